#pragma once
// The engine's on-screen keyboard on this platform: one record per keyboard a script opens, over the
// shell's single keyboard delegate (through the bridge hooks). Opening sets the delegate's parameters
// at once and defers the show to the next repaint. Without the shell's hooks a keyboard is inactive,
// reads as canceled (status 2) with empty text, and changes nothing. Main thread only.
#include <cstdint>
#include <string>

class KeyboardWrapper
{
public:
    KeyboardWrapper(const char* text, uint32_t keyboardType, bool autocorrection, bool multiline, bool secure, bool alert,
                    const char* placeholder, int32_t characterLimit);

    bool IsActive() const;
    // 0 editing, 1 done, 2 canceled, 3 lost focus.
    int32_t GetStatus() const;
    std::string GetText() const;
    void SetText(const char* text);
    // True shows the keyboard, false takes its focus away.
    void SetActive(bool active);
    void Hide();
    void SetCharacterLimit(int32_t limit);
    int32_t GetCharacterLimit() const { return m_CharacterLimit; }
    uint32_t GetKeyboardType() const { return m_KeyboardType; }

    static void SetInputHidden(bool hidden);
    // (0, 0) without a keyboard.
    static void GetSelection(int32_t& start, int32_t& length);
    static void SetSelection(int32_t start, int32_t length);

private:
    std::string m_Text;
    uint32_t m_KeyboardType;
    bool m_Autocorrection;
    bool m_Multiline;
    bool m_Secure;
    bool m_Alert;
    int32_t m_CharacterLimit;
};

// The scripts' TouchScreenKeyboard calls over KeyboardWrapper records.
void RegisterKeyboardBindings();
