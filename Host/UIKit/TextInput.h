#pragma once
// Text entry on the host: editors (a one-line field and a multi-line view) that hold UTF-16 text, a
// selection and their input traits, toolbars with bar items, and the system keyboard. Nobody types
// at the host's screen, so tests and scripts call TypeInto, which asks the editor's delegate first,
// as the platform does. While an editor is first responder the system keyboard is up: it posts the
// will-show / did-show / did-change-frame notifications on the default centre when it comes, and
// will-hide / did-change-frame when it goes, with its frame in window coordinates. Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Host/UIKit/View.h"

namespace host::uikit
{
inline constexpr const char* kKeyboardWillShowNotification = "UIKeyboardWillShowNotification";
inline constexpr const char* kKeyboardDidShowNotification = "UIKeyboardDidShowNotification";
inline constexpr const char* kKeyboardWillHideNotification = "UIKeyboardWillHideNotification";
inline constexpr const char* kKeyboardDidChangeFrameNotification = "UIKeyboardDidChangeFrameNotification";
inline constexpr const char* kTextFieldTextDidEndEditingNotification = "UITextFieldTextDidEndEditingNotification";
// User-info key of the keyboard notifications: the keyboard's final frame (a Rect).
inline constexpr const char* kKeyboardFrameEndUserInfoKey = "UIKeyboardFrameEndUserInfoKey";

// Trait values the shell sets.
enum class Autocorrection : int64_t
{
    Default = 0,
    No = 1,
};
enum class KeyboardAppearance : int64_t
{
    Default = 0,
    Alert = 1,
};
enum class Autocapitalization : int64_t
{
    None = 0,
    Sentences = 1,
};
enum class ReturnKey : int64_t
{
    Default = 0,
    Done = 1,
};

struct TextInputTraits
{
    int64_t keyboardType = 0;
    Autocorrection autocorrection = Autocorrection::Default;
    bool secure = false;
    KeyboardAppearance appearance = KeyboardAppearance::Default;
    Autocapitalization autocapitalization = Autocapitalization::Sentences;
    ReturnKey returnKey = ReturnKey::Default;
};

struct TextRange
{
    int64_t location = 0;
    int64_t length = 0;
};

class TextEditor : public View
{
public:
    using View::View;
    ~TextEditor() override;

    const std::u16string& Text() const { return m_Text; }
    // Setting the text puts the caret at its end.
    void SetText(std::u16string text);
    const TextRange& Selection() const { return m_Selection; }
    // Clamped to the text.
    void SetSelection(TextRange range);

    TextInputTraits traits;
    std::u16string placeholder;
    double fontSize = 0;
    std::shared_ptr<View> inputAccessoryView;

    // The delegate: whether an edit of `range` by `replacement` goes in as typed; return pressed
    // (one-line editors); editing about to begin (multi-line editors). Unset: yes.
    std::function<bool(TextRange range, const std::u16string& replacement)> shouldChange;
    std::function<bool()> shouldReturn;
    std::function<bool()> shouldBeginEditing;

    bool IsFirstResponder() const;
    // Takes the keyboard focus (the system keyboard comes up when none had it); false when the
    // delegate refuses.
    bool BecomeFirstResponder();
    // Gives the focus up; the system keyboard goes when nobody else has it.
    void ResignFirstResponder();

private:
    std::u16string m_Text;
    TextRange m_Selection;
};

// A one-line field; pressing return asks its delegate and ends editing.
class TextField : public TextEditor
{
public:
    using TextEditor::TextEditor;
    bool clearButtonWhileEditing = false;
    bool roundedBorder = false;
    // The width constraint the field is laid out with; 0 when none is added.
    double widthConstraint = 0;
};

class TextView : public TextEditor
{
public:
    using TextEditor::TextEditor;
};

struct BarItem
{
    enum class Kind
    {
        CustomView,
        Done,
        Cancel,
    };
    Kind kind = Kind::CustomView;
    std::shared_ptr<View> view;
    std::function<void()> action;
};

class Toolbar : public View
{
public:
    using View::View;
    std::vector<BarItem> items;
    // Presses the first item of that kind; false when there is none.
    bool Press(BarItem::Kind kind);
};

// What the host does when someone types: replaces `range` by `replacement` if the delegate agrees.
// False when the delegate refused or the editor is not first responder.
bool TypeInto(TextEditor& editor, TextRange range, const std::u16string& replacement);
// Return pressed in the focused field.
void PressReturn(TextField& field);

// The system keyboard's frame while shown, in window coordinates; from the main screen's bounds
// (the bottom 216 points) unless set.
void SetSystemKeyboardFrame(const Rect& frame);
Rect SystemKeyboardFrame();
bool IsSystemKeyboardShown();
// Moves the shown keyboard (an undocking or a split keyboard does this), posting a frame change.
void MoveSystemKeyboard(const Rect& frame);
// Drops the focus and the frame (tests).
void ResetSystemKeyboard();
}

namespace host::uikit
{
// A hardware-keyboard command: the input it answers (a character, one of the special inputs
// below, or empty for a modifier alone) and the modifier flags it needs.
inline constexpr uint32_t kKeyModifierAlphaShift = 1u << 0;
inline constexpr uint32_t kKeyModifierShift = 1u << 1;
inline constexpr uint32_t kKeyModifierControl = 1u << 2;
inline constexpr uint32_t kKeyModifierAlternate = 1u << 3;
inline constexpr uint32_t kKeyModifierCommand = 1u << 4;
inline constexpr uint32_t kKeyModifierNumericPad = 1u << 5;
// The special inputs, as private-use characters the host keyboard sends for them.
inline constexpr const char16_t* kKeyInputUpArrow = u"\uE700";
inline constexpr const char16_t* kKeyInputDownArrow = u"\uE701";
inline constexpr const char16_t* kKeyInputLeftArrow = u"\uE702";
inline constexpr const char16_t* kKeyInputRightArrow = u"\uE703";
inline constexpr const char16_t* kKeyInputEscape = u"\uE704";

struct KeyCommand
{
    std::u16string input;
    uint32_t modifierFlags = 0;
    bool operator==(const KeyCommand&) const = default;
};
}
