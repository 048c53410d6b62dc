#pragma once
// The project's named input axes, which turn keys, mouse movement and joystick values into
// smoothed values, and the key, mouse and joystick state the platform layer feeds in. Loaded with
// the global managers.
#include <array>
#include <bitset>
#include <cstdint>

#include "Runtime/Core/CoreString.h"
#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Input/KeyNames.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Objects/GameManager.h"

class InputManager;

struct InputAxis
{
    InputAxis();
    explicit InputAxis(const char* name);

    void SetName(const char* name);
    const core::string& GetName() const { return m_Name; }
    uint32_t GetNameHash() const { return m_NameHash; }

    template<class TTransfer>
    void Transfer(TTransfer& transfer);
    static const char* GetTypeString() { return "InputAxis"; }

    core::string m_Name;
    uint32_t m_NameHash = 0;
    core::string descriptiveName;
    core::string descriptiveNegativeName;
    int32_t positiveButton = 0;
    int32_t negativeButton = 0;
    int32_t altPositiveButton = 0;
    int32_t altNegativeButton = 0;
    int32_t joyNum = 0;
    int32_t type = 0;
    float value = 0.0f;
    float rawValue = 0.0f;
    int32_t axis = 0;
    float gravity = 0.0f;
    float dead = 0.001f;
    float sensitivity = 0.1f;
    bool snap = false;
    bool invert = false;

    // One frame's step of the axis from the manager's current input; dt is the frame's scaled delta time.
    void Update(const InputManager& input, float dt);
};

// 32-bit FNV-1a of the name's bytes.
uint32_t InputAxisNameHash(const core::string& name);

class InputManager : public GlobalGameManager
{
    ORVAN_DECLARE_OBJECT_CLASS(InputManager)
public:
    InputManager(MemLabelId label, ObjectCreationMode mode);

    static void InitializeClass();
    static void CleanupClass();

    static constexpr int kJoystickRowCount = 17;
    static constexpr int kJoystickAxisCount = 28;

    // The default axes.
    void Reset() override;
    // Loaded data starts from rest.
    void CheckConsistency() override { ResetInputAxes(); }
    void TransferWrite(StreamWriteTransfer& transfer) override;
    void TransferRead(StreamReadTransfer& transfer) override;
    void TransferTypeTree(TypeTreeBuilderTransfer& transfer) override;
    void TransferConvertingRead(ConvertingReadTransfer& transfer) override;

    const dynamic_array<InputAxis>& GetAxes() const { return m_Axes; }
    dynamic_array<InputAxis>& GetAxes() { return m_Axes; }

    // Codes outside 0..669 are ignored.
    void SetKeyState(int key, bool down);
    bool GetKey(int key) const { return IsKeyCode(key) && m_KeysHeld.test(static_cast<size_t>(key)); }
    bool GetKeyDown(int key) const { return IsKeyCode(key) && m_KeysDown.test(static_cast<size_t>(key)); }
    bool GetKeyUp(int key) const { return IsKeyCode(key) && m_KeysUp.test(static_cast<size_t>(key)); }
    // Rows 0..16 (0 combines all joysticks), columns 0..27; anything else is ignored or reads 0.
    void SetJoystickAxis(int row, int column, float value);
    float GetJoystickAxis(int row, int column) const;
    Vector2f GetMouseDelta() const { return m_MouseDelta; }
    void SetMouseDelta(Vector2f delta) { m_MouseDelta = delta; }
    Vector2f GetScrollDelta() const { return m_ScrollDelta; }
    void SetScrollDelta(Vector2f delta) { m_ScrollDelta = delta; }

    // Every axis, key, joystick value and this frame's pointer movement back to rest.
    void ResetInputAxes();
    // The per-frame update: combines the joysticks into row 0, then steps every axis by dt.
    void ProcessInput(float dt);
    // Clears what only lasts one frame: keys down and up, mouse and scroll movement, typed text.
    void InputEndFrame();

    // The characters typed this frame, in order.
    const core::string& GetInputString() const { return m_InputString; }
    void AppendInputCharacter(char character) { m_InputString.push_back(character); }
    // Releases every held key, as if each went up now.
    void ReleaseHeldKeys();

    // A GUI text field has keyboard focus.
    bool GetTextFieldInput() const { return m_TextFieldInput; }
    void SetTextFieldInput(bool focused) { m_TextFieldInput = focused; }

    // Set while the player is asked to quit; a script that refuses the quit clears both.
    void SetQuitFlags(bool quitRequested, bool quitting)
    {
        m_QuitRequested = quitRequested;
        m_Quitting = quitting;
    }
    bool IsQuitRequested() const { return m_QuitRequested; }
    bool IsQuitting() const { return m_Quitting; }

private:
    using KeySet = std::bitset<kKeyCodeCount>;
    static bool IsKeyCode(int key) { return key >= 0 && key < kKeyCodeCount; }

    void MakeDefaultAxes();
    // The two "Submit" axes and "Cancel"; also the upgrade of data from before they existed.
    void AddSubmitAndCancelAxes();

    dynamic_array<InputAxis> m_Axes;
    KeySet m_KeysHeld;
    KeySet m_KeysDown;
    KeySet m_KeysUp;
    Vector2f m_MouseDelta{0, 0};
    Vector2f m_ScrollDelta{0, 0};
    core::string m_InputString;
    std::array<std::array<float, kJoystickAxisCount>, kJoystickRowCount> m_JoystickValues{};
    bool m_TextFieldInput = false;
    bool m_QuitRequested = false;
    bool m_Quitting = false;
};

InputManager* GetInputManagerPtr();
