/*
 * Implements the editors and the system keyboard around two globals: the editor that has the focus
 * and an optional frame that overrides the computed one. The keyboard counts as shown exactly
 * while some editor has the focus, so taking and giving up focus is what posts its notifications.
 * Typed text passes the focus check and the delegate before it changes the editor.
 */
#include "Host/UIKit/TextInput.h"

#include <algorithm>
#include <optional>

#include "Host/Foundation/NotificationCenter.h"
#include "Host/UIKit/Application.h"

namespace host::uikit
{
namespace
{
constexpr double kKeyboardHeight = 216;

TextEditor* gFirstResponder = nullptr;
std::optional<Rect> gKeyboardFrame;

void PostKeyboard(const char* name, const Rect& frame)
{
    foundation::DefaultNotificationCenter().Post(name, nullptr, {{kKeyboardFrameEndUserInfoKey, frame}});
}

// The keyboard's frame once it has left the screen: just below its bottom edge.
Rect OffscreenFrame()
{
    Rect frame = SystemKeyboardFrame();
    // With the default frame on a 667-point-high screen, y goes from 451 to 667.
    frame.origin.y += frame.size.height;
    return frame;
}
}

void TextEditor::SetText(std::u16string text)
{
    m_Text = std::move(text);
    m_Selection = {static_cast<int64_t>(m_Text.size()), 0};
}

void TextEditor::SetSelection(TextRange range)
{
    const int64_t size = static_cast<int64_t>(m_Text.size());
    range.location = std::clamp<int64_t>(range.location, 0, size);
    // The location is clamped first because the room for the length depends on it: in a text of 5,
    // {3, 10} becomes {3, 2} and {9, 1} becomes {5, 0}.
    range.length = std::clamp<int64_t>(range.length, 0, size - range.location);
    m_Selection = range;
}

TextEditor::~TextEditor()
{
    // Keeps the global from pointing at a destroyed editor; no notification is posted.
    if (gFirstResponder == this)
        gFirstResponder = nullptr;
}

bool TextEditor::IsFirstResponder() const
{
    return gFirstResponder == this;
}

bool TextEditor::BecomeFirstResponder()
{
    if (IsFirstResponder())
        return true;
    if (shouldBeginEditing && !shouldBeginEditing())
        return false;
    const bool keyboardWasUp = gFirstResponder != nullptr;
    // Set before posting, so observers already see the keyboard as shown.
    gFirstResponder = this;
    if (!keyboardWasUp)
    {
        const Rect frame = SystemKeyboardFrame();
        PostKeyboard(kKeyboardWillShowNotification, frame);
        PostKeyboard(kKeyboardDidChangeFrameNotification, frame);
        PostKeyboard(kKeyboardDidShowNotification, frame);
    }
    return true;
}

void TextEditor::ResignFirstResponder()
{
    if (!IsFirstResponder())
        return;
    gFirstResponder = nullptr;
    if (dynamic_cast<TextField*>(this))
        foundation::DefaultNotificationCenter().Post(kTextFieldTextDidEndEditingNotification, this);
    // An observer of the end of editing may have focused another editor; the keyboard then stays
    // up and no hide is posted.
    if (gFirstResponder == nullptr)
    {
        const Rect gone = OffscreenFrame();
        PostKeyboard(kKeyboardWillHideNotification, gone);
        PostKeyboard(kKeyboardDidChangeFrameNotification, gone);
    }
}

bool Toolbar::Press(BarItem::Kind kind)
{
    for (const BarItem& item : items)
        if (item.kind == kind)
        {
            if (item.action)
                item.action();
            // An item without an action still counts as pressed.
            return true;
        }
    return false;
}

bool TypeInto(TextEditor& editor, TextRange range, const std::u16string& replacement)
{
    if (!editor.IsFirstResponder())
        return false;
    if (editor.shouldChange && !editor.shouldChange(range, replacement))
        return false;
    std::u16string text = editor.Text();
    // Negative values become 0 before the cast, which would otherwise turn them into huge sizes.
    const size_t location = std::min<size_t>(static_cast<size_t>(std::max<int64_t>(range.location, 0)), text.size());
    const size_t length = std::min<size_t>(static_cast<size_t>(std::max<int64_t>(range.length, 0)), text.size() - location);
    text.replace(location, length, replacement);
    editor.SetText(std::move(text));
    // SetText left the caret at the end, so it is placed after the insertion here: replacing {1,
    // 3} of "hello" by "a" gives "hao" with the caret at 2.
    editor.SetSelection({static_cast<int64_t>(location + replacement.size()), 0});
    return true;
}

void PressReturn(TextField& field)
{
    if (field.IsFirstResponder() && (!field.shouldReturn || field.shouldReturn()))
        field.ResignFirstResponder();
}

void SetSystemKeyboardFrame(const Rect& frame)
{
    gKeyboardFrame = frame;
}

Rect SystemKeyboardFrame()
{
    if (gKeyboardFrame)
        return *gKeyboardFrame;
    Size screen{375, 667};
    if (Application* application = Application::Shared(); application && !application->Screens().empty())
        screen = application->Screens().front()->Bounds().size;
    // The bounds follow the orientation: a 375 by 667 screen in landscape gives y = 375 - 216 =
    // 159 and a width of 667.
    return {{0, screen.height - kKeyboardHeight}, {screen.width, kKeyboardHeight}};
}

bool IsSystemKeyboardShown()
{
    return gFirstResponder != nullptr;
}

void MoveSystemKeyboard(const Rect& frame)
{
    // Kept even while the keyboard is hidden, so it next comes up at this frame.
    gKeyboardFrame = frame;
    if (gFirstResponder)
        PostKeyboard(kKeyboardDidChangeFrameNotification, frame);
}

void ResetSystemKeyboard()
{
    gFirstResponder = nullptr;
    gKeyboardFrame.reset();
}
}
