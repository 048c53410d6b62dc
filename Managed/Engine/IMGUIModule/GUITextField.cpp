// GUI's text field: the control that keeps a TextEditor per control ID, its on-screen keyboard handler and its
// pointer-and-keyboard handler, and the masking of password fields.
#include <string>

#include "Managed/Engine/CoreModule/Input.h"
#include "Managed/Engine/IMGUIModule/Event.h"
#include "Managed/Engine/IMGUIModule/GUI.h"
#include "Managed/Engine/IMGUIModule/GUISkin.h"
#include "Managed/Engine/IMGUIModule/GUIStyle.h"
#include "Managed/Engine/IMGUIModule/GUIUtility.h"
#include "Managed/Engine/IMGUIModule/TextEditor.h"
#include "Managed/Engine/TextRenderingModule/TextComponents.h"
#include "Zorbel/Corlib/Type.h"
#include "Zorbel/Exception.h"

namespace Managed::OrvanEngine {

namespace {
constexpr char16_t kTab = u'\t';
constexpr char16_t kLineFeed = u'\n';
// Tab is tested twice in the key handler, as this key code and as the character kTab, so an event
// carrying either one is left alone.
constexpr int32_t kTabKey = 9;
// A touch keyboard with this status is still up. Any other status ends the edit in
// HandleTouchTextField.
constexpr int32_t kKeyboardVisible = 0;

// Raises when no event is current, so the handlers can use the result without a null test of their
// own.
Ref<Event> Current() {
    Ref<Event> current = Event::GetCurrent();
    if (zorbel::IsNull(current)) zorbel::RaiseNullReference();
    return current;
}

// The first maximum-length UTF-16 units; below 0 no limit.
Ref<System::String> CutToLength(Ref<System::String> text, int32_t maxLength) {
    if (zorbel::IsNull(text)) zorbel::RaiseNullReference();
    // Text within the limit comes back as the same object, and a new string is made just for a
    // real cut. With maxLength 3, "abcd" becomes "abc"; with 0 the result is empty; with -1 the
    // text passes whole.
    if (maxLength < 0 || text->get_Length() <= maxLength) return text;
    return System::String::New(text->View().substr(0, static_cast<size_t>(maxLength)));
}

// GetControlState answers with an object of exactly the class asked for, stored or new, so the
// cast holds. Caret and selection survive from one event to the next because the same ID finds the
// same editor.
Ref<TextEditor> EditorOf(int32_t id) {
    Ref<System::Type> type = Ref<System::Type>::FromObject(zorbel::TypeObjectOf(&TextEditor::StaticClass()));
    return zorbel::Cast<TextEditor>(GUIUtility::GetControlState(type, id));
}

// The style's font, else the current skin's; no font has no glyphs.
bool FontHasGlyph(Ref<GUIStyle> style, char16_t c) {
    Ref<Font> font = style->get_font();
    // The test is for a live engine object, not just a non-null handle, so the skin's font also
    // stands in when the style's font is no longer alive.
    if (!OrvanEngine::Object::EngineObjectIsAlive(font.Get())) {
        Ref<GUISkin> skin = GUI::get_skin();
        if (zorbel::IsNull(skin)) zorbel::RaiseNullReference();
        font = skin->get_font();
    }
    return OrvanEngine::Object::EngineObjectIsAlive(font.Get()) && font->HasCharacter(c);
}
}  // namespace

bool GUI::OnScreenKeyboardSupported() {
    // When set, this function pointer decides instead of the platform. TextFieldControl asks on
    // each call, so a changed answer switches handlers at the next event.
    if (s_OnScreenKeyboardSupport != nullptr) return s_OnScreenKeyboardSupport();
    return TouchScreenKeyboard::get_isSupported();
}

void GUI::TextFieldControl(Rect position, int32_t id, Ref<GUIContent> content, bool multiline, int32_t maxLength, Ref<GUIStyle> style) {
    // A null secure text marks the field as not secret; the mask character then goes unused.
    TextFieldControl(position, id, content, multiline, maxLength, style, Ref<System::String>(), 0);
}

void GUI::TextFieldControl(Rect position, int32_t id, Ref<GUIContent> content, bool multiline, int32_t maxLength, Ref<GUIStyle> style,
                           Ref<System::String> secureText) {
    TextFieldControl(position, id, content, multiline, maxLength, style, secureText, 0);
}

// The other overloads end here. The caller's content is the source of the text: it is cut, copied
// into the editor on each event, and written back by the handler when edited. secureText and
// maskChar go to the touch handler alone.
void GUI::TextFieldControl(Rect position, int32_t id, Ref<GUIContent> content, bool multiline, int32_t maxLength, Ref<GUIStyle> style,
                           Ref<System::String> secureText, char16_t maskChar) {
    GUIUtility::EnsureInsideGUIPass();
    if (zorbel::IsNull(content) || zorbel::IsNull(style)) zorbel::RaiseNullReference();
    // The cut is written back to the content, so a caller passing text that is too long gets the
    // shortened text even when nothing was typed.
    content->m_Text = CutToLength(content->m_Text, maxLength);
    Ref<TextEditor> editor = EditorOf(id);
    // A reused editor still holds the values of the previous event, so text, rectangle, style and
    // owner are refreshed before the focus check and the handler work with them.
    editor->set_text(content->m_Text);
    editor->set_fieldRect(position);
    editor->editorStyle = style;
    editor->allowsLineBreaks = multiline;
    editor->ownerControlID = id;
    editor->RunFocusCheck();
    if (OnScreenKeyboardSupported())
        HandleTouchTextField(position, id, content, multiline, maxLength, style, secureText, maskChar, editor);
    else
        HandleDesktopTextField(position, id, content, multiline, maxLength, style, editor);
    // Comes after the handler, so the view offset is worked out from the caret position this event
    // produced.
    editor->UpdateViewOffsetUnlessDrawing(Current());
}

Ref<System::String> GUI::MaskedText(Ref<System::String> text, char16_t maskChar) {
    const EventType type = Current()->get_type();
    // Other events get the real text back, so key editing never works on mask characters. Drawing
    // and mouse presses see the mask.
    if (type != EventType::Repaint && type != EventType::MouseDown) return text;
    if (zorbel::IsNull(text)) zorbel::RaiseNullReference();
    // One mask character stands for each UTF-16 unit, so "abc" with '*' gives "***" and a caret
    // index means the same place in both strings.
    return System::String::New(std::u16string(static_cast<size_t>(text->get_Length()), maskChar));
}

// A press opens the keyboard, and later repaints copy its text into the content. Other event types
// are ignored, so typed text reaches the caller during Repaint.
void GUI::HandleTouchTextField(Rect position, int32_t id, Ref<GUIContent> content, bool multiline, int32_t maxLength, Ref<GUIStyle> style,
                               Ref<System::String> secureText, char16_t maskChar, Ref<TextEditor> editor) {
    Ref<Event> current = Current();
    const bool secure = !zorbel::IsNull(secureText);
    switch (current->get_type()) {
        case EventType::MouseDown: {
            if (!position.Contains(current->get_mousePosition())) return;
            GUIUtility::set_hotControl(id);
            // One keyboard at a time: the field that had it lets it go without closing it.
            if (hotTextField != -1 && hotTextField != id) EditorOf(hotTextField)->touchKeyboard = Ref<TouchScreenKeyboard>();
            hotTextField = id;
            if (GUIUtility::get_keyboardControl() != id) GUIUtility::set_keyboardControl(id);
            // A secure field hands the keyboard the real text, because the content may hold
            // something else to show.
            editor->touchKeyboard = TouchScreenKeyboard::Open(secure ? secureText : content->m_Text, 0, true, multiline, secure);
            current->Consume();
            return;
        }
        case EventType::Repaint: {
            if (!zorbel::IsNull(editor->touchKeyboard)) {
                content->m_Text = CutToLength(editor->touchKeyboard->get_text(), maxLength);
                // The text was copied just above, before the keyboard is let go, so the final
                // input is kept. The changed flag is raised once, when the keyboard leaves the
                // visible state, and not for each character typed.
                if (editor->touchKeyboard->get_status() != kKeyboardVisible) {
                    editor->touchKeyboard = Ref<TouchScreenKeyboard>();
                    set_changed(true);
                }
            }
            // The mask is in the content just for the Draw call. Putting the kept text back stops
            // the caller from reading mask characters as the field's value.
            Ref<System::String> kept = content->m_Text;
            if (secure) content->m_Text = MaskedText(kept, maskChar);
            style->Draw(position, content, id);
            content->m_Text = kept;
            return;
        }
        default: return;
    }
}

// Cases that break reach the shared steps after the switch; cases that return skip them and leave
// the event unconsumed.
void GUI::HandleDesktopTextField(Rect position, int32_t id, Ref<GUIContent> content, bool multiline, int32_t maxLength, Ref<GUIStyle> style,
                                 Ref<TextEditor> editor) {
    Ref<Event> current = Current();
    bool changed = false;
    switch (current->get_type()) {
        case EventType::MouseDown: {
            if (!position.Contains(current->get_mousePosition())) break;
            // Taking the hot control lets this field recognise the later drag and release as its
            // own, even when the pointer has left the rectangle.
            GUIUtility::set_hotControl(id);
            GUIUtility::set_keyboardControl(id);
            editor->focused = true;
            // The caret must be placed first, since the word and paragraph selections below start
            // from it.
            editor->PlaceCaretAt(current->get_mousePosition());
            Ref<GUISkin> skin = get_skin();
            if (zorbel::IsNull(skin) || zorbel::IsNull(skin->get_settings())) zorbel::RaiseNullReference();
            Ref<GUISettings> settings = skin->get_settings();
            const int32_t clicks = current->get_clickCount();
            // The click count is matched exactly: 2 selects a word, 3 a paragraph, and 4 just
            // places the caret. The drag origin is read after the selection, so it is the caret
            // position the selection left.
            if (clicks == 2 && settings->get_doubleClickSelectsWord()) {
                editor->SelectWordAtCaret();
                editor->SetDragSnap(TextEditor::DragSnap::Words);
                editor->dragByWords = true;
                editor->dragOriginIndex = editor->get_caretIndex();
            }
            if (clicks == 3 && settings->get_tripleClickSelectsLine()) {
                editor->SelectParagraphAtCaret();
                editor->dragByWords = true;
                editor->dragOriginIndex = editor->get_caretIndex();
                editor->SetDragSnap(TextEditor::DragSnap::Paragraphs);
            }
            current->Consume();
            break;
        }
        case EventType::MouseUp:
            // A release belongs to the field that took the press; other fields must not clear its
            // hot control.
            if (GUIUtility::get_hotControl() != id) break;
            editor->SetDragByWords(false);
            GUIUtility::set_hotControl(0);
            current->Consume();
            break;
        case EventType::MouseDrag:
            if (GUIUtility::get_hotControl() != id) break;
            if (current->get_modifier1Held())
                editor->PlaceCaretAt(current->get_mousePosition());
            else
                editor->DragCaretTo(current->get_mousePosition());
            current->Consume();
            break;
        case EventType::KeyDown: {
            if (GUIUtility::get_keyboardControl() != id) return;
            // A key the editor handles itself counts as a change without comparing the text before
            // and after.
            if (editor->ApplyKeyEvent(current)) {
                current->Consume();
                content->m_Text = editor->get_text();
                changed = true;
                break;
            }
            const char16_t c = current->get_character();
            // Tab belongs to focus navigation.
            if (static_cast<int32_t>(current->get_keyCode()) == kTabKey || c == kTab) return;
            // A line feed in a single-line field is left unconsumed, so other code can still react
            // to it. Holding modifier 4 lets it into the text.
            if (c == kLineFeed && !multiline && !current->get_modifier4Held()) return;
            // A line feed needs no glyph. Any other character missing from the font is not
            // inserted, and its event stays unconsumed.
            if (c == kLineFeed || FontHasGlyph(style, c)) {
                editor->ReplaceSelectionWith(System::String::New(std::u16string_view(&c, 1)));
                changed = true;
            } else if (c == 0) {
                // Character 0 means the key produced no text. While an input method is composing,
                // the selection is removed to make room for the composition; the event is consumed
                // in both cases.
                Ref<System::String> composition = Input::get_compositionString();
                if (!System::String::IsNullOrEmpty(composition)) {
                    editor->ReplaceSelectionWith(System::String::Empty());
                    changed = true;
                }
                current->Consume();
            }
            break;
        }
        case EventType::Repaint:
            // The field with keyboard focus is drawn by its editor, which knows the caret and
            // selection; the others need just the style.
            if (GUIUtility::get_keyboardControl() == id)
                editor->DrawCaret(content->m_Text);
            else
                style->Draw(position, content, id);
            break;
        default: break;
    }
    if (GUIUtility::get_keyboardControl() == id) GUIUtility::set_textFieldInput(true);
    if (changed) {
        set_changed(true);
        // The limit is applied after the edit. With maxLength 5, typing "f" after "abcde" leaves
        // "abcdef" in the editor but "abcde" in the content, which resets the editor at the next
        // event.
        content->m_Text = CutToLength(editor->get_text(), maxLength);
        current->Consume();
    }
}

}  // namespace Managed::OrvanEngine
