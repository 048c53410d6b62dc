#pragma once
// The on-screen keyboard scripts open for text entry: one shared controller that owns a one-line
// field on a toolbar and a multi-line view, shows the editor in use just above the system keyboard,
// keeps to a character limit, refuses emoji, and reports a status the engine polls
// (0 editing, 1 done, 2 canceled, 3 lost focus). Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Host/Foundation/NotificationCenter.h"
#include "Host/UIKit/TextInput.h"

struct KeyboardParam
{
    const char* text = nullptr;
    const char* placeholder = nullptr;
    int64_t keyboardType = 0;
    int64_t autocorrectionType = 0;
    int64_t appearance = 0;
    bool multiline = false;
    bool secure = false;
    int32_t characterLimit = 0;
};

class KeyboardDelegate
{
public:
    KeyboardDelegate();
    ~KeyboardDelegate();
    KeyboardDelegate(const KeyboardDelegate&) = delete;
    KeyboardDelegate& operator=(const KeyboardDelegate&) = delete;

    // Creates the instance at launch; a second call reports a programming error and keeps it.
    static void Initialize();
    // The instance, made on first use.
    static KeyboardDelegate* Instance();
    // The instance if one was made.
    static KeyboardDelegate* Existing();
    // Ends the instance (tests).
    static void Destroy();
    static void StartReorientation();
    static void FinishReorientation();

    void setKeyboardParams(const KeyboardParam& param);
    void show();
    void hide();
    void textInputDone();
    void textInputCancel();
    void textInputLostFocus();
    std::u16string getText() const;
    void setText(const std::u16string& text);
    host::uikit::TextRange querySelection() const;
    void assignSelection(host::uikit::TextRange range);
    host::uikit::Rect queryArea() const;
    void updateInputHidden();

    bool active() const { return _active; }
    int32_t status() const { return _status; }
    int32_t characterLimit() const { return _characterLimit; }
    void setCharacterLimit(int32_t limit) { _characterLimit = limit; }

    // The editors and bars (what the system shows).
    const std::shared_ptr<host::uikit::TextField>& textField() const { return _textField; }
    const std::shared_ptr<host::uikit::TextView>& textView() const { return _textView; }
    const std::shared_ptr<host::uikit::Toolbar>& fieldToolbar() const { return _fieldToolbar; }
    const std::shared_ptr<host::uikit::View>& editView() const { return _editView; }
    bool inputHidden() const { return _inputHidden; }

    // Where the editor is placed and how dense the screen is; the shell's by default.
    std::function<std::shared_ptr<host::uikit::View>()> renderingView;
    std::function<float()> screenDPI;

    // Whether `replacement` holds an emoji (one of its composed characters).
    static bool ContainsEmoji(const std::u16string& replacement);

private:
    std::shared_ptr<host::uikit::Toolbar> createToolbarWithView(const std::shared_ptr<host::uikit::View>& view);
    void showUI();
    void hideUI();
    void hideUIDelayed();
    void systemHideKeyboard();
    void positionInput(const host::uikit::Rect& keyboard, double x, double y);
    void shouldHideInput(bool hide);
    bool shouldChange(host::uikit::TextEditor& editor, host::uikit::TextRange range, const std::u16string& replacement);
    host::uikit::TextEditor& inputEditor() const;
    host::uikit::Rect keyboardRectInView(const host::foundation::Notification& notification, bool& found) const;

    std::shared_ptr<host::uikit::TextView> _textView;
    std::shared_ptr<host::uikit::Toolbar> _viewToolbar;
    std::shared_ptr<host::uikit::TextField> _textField;
    std::shared_ptr<host::uikit::Toolbar> _fieldToolbar;
    std::shared_ptr<host::uikit::View> _editView;
    KeyboardParam _cachedKeyboardParam;
    host::uikit::Rect _area;
    std::u16string _initialText;
    bool _multiline = false;
    bool _inputHidden = false;
    bool _active = false;
    bool _rotating = false;
    int32_t _status = 0;
    int32_t _characterLimit = 0;
    std::vector<host::foundation::NotificationCenter::ObserverToken> _observers;
};

// The engine's side (main thread).
void KeyboardShowWithParams(int keyboardType, bool autocorrection, bool multiline, bool secure, bool alert,
                            const char* text, const char* placeholder, int characterLimit);
void KeyboardShow();
void KeyboardLoseFocus();
void KeyboardSetText(const char* text);
// UTF-8; empty without an instance.
std::string KeyboardGetText();
bool KeyboardIsActive();
int KeyboardGetStatus();
void KeyboardSetInputHidden(bool hidden);
void KeyboardSetCharacterLimit(int limit);
void KeyboardGetSelection(int* location, int* length);
void KeyboardSetSelection(int location, int length);
