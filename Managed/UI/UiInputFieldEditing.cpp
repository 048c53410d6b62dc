// The text field's editing: focus and its two paths (the touch keyboard, synchronised every frame, and in-place key
// events of the immediate-mode GUI queue), key commands and the clipboard, insertion and deletion, and caret and
// selection movement by keys, pointer and drag.
#include <algorithm>
#include <string>

#include "Managed/Engine/CoreModule/DeviceQueries.h"
#include "Managed/Engine/TextRenderingModule/TextComponents.h"
#include "Managed/UI/UiEventSystem.h"
#include "Managed/UI/UiGraphics.h"
#include "Managed/UI/UiInputField.h"
#include "Managed/UI/UiInputFieldWindow.h"
#include "Managed/UI/UiInputModules.h"
#include "Managed/UI/UiText.h"

namespace Managed::OrvanEngine::UI {

namespace input_editing_detail {
std::u16string Chars(Ref<System::String> s) { return zorbel::IsNull(s) ? std::u16string() : std::u16string(s->View()); }

// A space, common punctuation and line breaks delimit words.
Ref<System::Array<char16_t>> WordSeparators() {
    // Built on first use and kept for all fields. The array is filled completely before it is
    // published in the static.
    if (zorbel::IsNull(UiInputField::wordSeparators)) {
        static constexpr char16_t kSeparators[6] = {u' ', u'.', u',', u'\t', u'\r', u'\n'};
        Ref<System::Array<char16_t>> made = System::Array<char16_t>::New(6);
        for (int32_t i = 0; i < 6; ++i) (*made)[i] = kSeparators[i];
        UiInputField::wordSeparators = made;
    }
    return UiInputField::wordSeparators;
}

bool IsSeparator(char16_t c) {
    Ref<System::Array<char16_t>> separators = WordSeparators();
    for (int32_t i = 0; i < separators->get_Length(); ++i)
        if ((*separators)[i] == c) return true;
    return false;
}

// Characters beyond U+FFFF arrive as two UTF-16 halves in this range. AppendChar takes one unit at
// a time and refuses both halves, so such a character is dropped whole instead of being split:
// U+1F600 comes as D83D and DE00, and neither is inserted.
bool IsSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDFFF; }
}  // namespace input_editing_detail

namespace ied = input_editing_detail;

// --- positions --------------------------------------------------------------------------------------------------

Ref<UiInputSource> UiInputField::ActiveInputSource() {
    // Each step may have no answer: no current event system, no live module. Callers must handle
    // null, and CompositionString then falls back to the global Input.
    Ref<UiEventSystem> system = UiEventSystem::get_current();
    if (zorbel::IsNull(system)) return nullptr;
    Ref<UiInputModuleBase> module = system->get_activeModule();
    if (!Object::EngineObjectIsAlive(module.Get())) return nullptr;
    return module->InputSource();
}

Ref<System::String> UiInputField::CompositionString() {
    Ref<UiInputSource> source = ActiveInputSource();
    return zorbel::IsNull(source) ? Input::get_compositionString() : source->get_compositionString();
}

int32_t UiInputField::CompositionLength() {
    Ref<System::String> composition = CompositionString();
    return zorbel::IsNull(composition) ? 0 : composition->get_Length();
}

// The upper bound is inclusive, since the caret may stand after the last character: for "abc", -1
// becomes 0 and 9 becomes 3. Because the bound is the present length, value must be updated before
// an index is moved into newly added text.
void UiInputField::SetAnchorRaw(int32_t i) { anchorIndex = std::clamp(i, 0, ValueLength()); }
void UiInputField::SetFocusRaw(int32_t i) { focusIndex = std::clamp(i, 0, ValueLength()); }

void UiInputField::SetCaretPosition(int32_t p) {
    SetSelectionAnchor(p);
    SetSelectionFocus(p);
}

void UiInputField::SetSelectionAnchor(int32_t p) {
    // While an input method is composing, display positions differ from the raw indices by the
    // composition's length, so a position from outside is ignored until the composition is
    // finished.
    if (CompositionLength() != 0) return;
    SetAnchorRaw(p);
}

void UiInputField::SetSelectionFocus(int32_t p) {
    if (CompositionLength() != 0) return;
    SetFocusRaw(p);
}

bool UiInputField::IsSelectionInView() {
    // Both ends must lie within the window; an end exactly at viewEnd still counts as in view.
    const int32_t a = AnchorDisplay(), f = FocusDisplay();
    return viewStart <= a && viewStart <= f && a <= viewEnd && f <= viewEnd;
}

// --- focus ------------------------------------------------------------------------------------------------------

void UiInputField::RequestEditing() {
    if (zorbel::IsNull(textView) || zorbel::IsNull(textView->GetFont()) || !IsActive() || !IsInteractive()) return;
    // The field still has its session but the keyboard has gone inactive, so the same keyboard is
    // brought back with the current value instead of a new one being opened.
    if (focused && !zorbel::IsNull(keyboard) && !keyboard->get_active()) {
        keyboard->set_active(true);
        keyboard->set_text(value);
    }
    // Nothing starts here. Editing begins in LateUpdate, after the event that asked for it has
    // been handled.
    activatePending = true;
}

void UiInputField::HandleSelect(Ref<UiSystemEventData> e) {
    UiSelectable::HandleSelect(e);
    if (ActivatesOnSelect()) RequestEditing();
}

void UiInputField::HandlePointerClick(Ref<PointerEventInfo> e) {
    if (e->button != PointerButton::Left) return;
    RequestEditing();
}

void UiInputField::HandleSubmit(Ref<UiSystemEventData>) {
    if (IsActive() && IsInteractive() && !focused) activatePending = true;
}

void UiInputField::HandleDeselect(Ref<UiSystemEventData> e) {
    // Editing ends before the base class reacts, because StopEditing clears focusLook; until then
    // EnterVisualState would turn any state into Highlighted.
    StopEditing();
    UiSelectable::HandleDeselect(e);
}

void UiInputField::EnterVisualState(UiVisualState state, bool instant) {
    // The first press is still shown as Pressed and sets the flag; each later state is replaced by
    // Highlighted until StopEditing clears it.
    if (focusLook) state = UiVisualState::Highlighted;
    else if (state == UiVisualState::Pressed) focusLook = true;
    UiSelectable::EnterVisualState(state, instant);
}

void UiInputField::StartEditing() {
    Ref<UiEventSystem> system = UiEventSystem::get_current();
    if (zorbel::IsNull(system)) return;
    // Selects this object if something else is selected, since keys and deselection reach the
    // field through the selection.
    if (!Object::EngineObjectCompare(Ref<Object>(system->get_selectedObject().Get()), Ref<Object>(get_gameObject().Get())))
        system->SetSelectedObject(get_gameObject());
    if (TouchKeyboardSupported()) {
        Ref<UiInputSource> source = ActiveInputSource();
        if (!zorbel::IsNull(source) && source->get_touchSupported()) TouchScreenKeyboard::set_hideInput(HidesSystemInput());
        keyboard = TouchScreenKeyboard::Open(value, keyboardKind, entryKind == InputEntryKind::AutoCorrectEntry, IsMultiLine(),
                                             entryKind == InputEntryKind::HiddenEntry, false, System::String::Empty(), maxChars);
        // The caret goes to the end here, whereas in-place editing below starts with all text
        // selected.
        MoveToEnd(false);
    } else {
        // Switches the input method on for the session; StopEditing sets the mode back to 0.
        if (Ref<UiInputSource> source = ActiveInputSource(); !zorbel::IsNull(source)) source->set_imeCompositionMode(1);
        SelectEverything();
    }
    // Has to be set before the two calls at the end: ShowCaret returns at once without focus, and
    // RefreshLabel would reset the window to the whole value.
    focused = true;
    textBeforeEdit = value;
    cancelled = false;
    ShowCaret();
    RefreshLabel();
}

void UiInputField::StopEditing() {
    // Makes a second call harmless. focused is cleared before the text is restored and listeners
    // run, so a deselect raised by one of them ends here.
    if (!focused) return;
    focusLook = false;
    focused = false;
    if (!zorbel::IsNull(placeholder)) placeholder->set_enabled(System::String::IsNullOrEmpty(value));
    if (!zorbel::IsNull(textView) && IsInteractive()) {
        // The old text is put back before the end-edit notification, so listeners run after the
        // restoration and not on the abandoned input.
        if (cancelled) AssignText(textBeforeEdit);
        NotifyEditEnded();
        if (!zorbel::IsNull(keyboard)) {
            keyboard->set_active(false);
            keyboard = nullptr;
        }
        anchorIndex = focusIndex = 0;
        if (Ref<UiInputSource> source = ActiveInputSource(); !zorbel::IsNull(source)) source->set_imeCompositionMode(0);
    }
    // With focused now false, the queued rebuild yields an empty mesh and the caret disappears.
    MarkCaretDirty();
}

void UiInputField::LateUpdate() {
    if (activatePending) {
        // Cleared before anything else, so a request made while the field already has focus is
        // used up here without restarting the session or replacing textBeforeEdit.
        activatePending = false;
        if (!focused) {
            StartEditing();
            return;
        }
    }
    // In-place editing needs nothing per frame: its keys arrive through ProcessQueuedEvents.
    if (!TouchKeyboardSupported() || !focused) return;
    FollowTextRect();
    SyncTouchKeyboard();
}

void UiInputField::SyncTouchKeyboard() {
    // Any status but 0 ends the session. The keyboard's last text is taken first; if the status is
    // 2, cancelled is set afterwards, and StopEditing, reached through HandleDeselect, then
    // replaces that text with textBeforeEdit.
    if (zorbel::IsNull(keyboard) || keyboard->get_status() != 0) {
        if (!zorbel::IsNull(keyboard)) {
            if (!isReadOnly) AssignText(keyboard->get_text());
            if (keyboard->get_status() == 2) cancelled = true;
        }
        HandleDeselect(nullptr);
        return;
    }
    Ref<System::String> typed = keyboard->get_text();
    if (!System::String::Equals(value, typed)) {
        if (isReadOnly) {
            // A read-only field overwrites what was typed, so keyboard and value agree again by
            // the next comparison.
            keyboard->set_text(value);
        } else {
            const std::u16string t = ied::Chars(typed);
            std::u16string built;
            // The value is rebuilt from nothing, one character at a time, so the hook or filter
            // sees the prefix accepted so far and a position at its end, as if the text were being
            // typed. If it returns 0 for the "a" in "1a2", the result is "12".
            value = System::String::Empty();
            for (char16_t c : t) {
                // Carriage return and code 3 become line feeds before any check, so the Enter test
                // below has a single value to look for.
                if (c == 13 || c == 3) c = 10;
                if (!zorbel::IsNull(validateHook)) c = validateHook->Invoke(value, value->get_Length(), c);
                else if (charFilter != CharFilter::NoFilter) c = FilterChar(value, value->get_Length(), c);
                // Enter submits: the keyboard gets the text accepted before the line feed, and the
                // session ends without looking at the rest.
                if (lineMode == InputLineMode::MultiLineEnterSubmits && c == 10) {
                    keyboard->set_text(value);
                    HandleDeselect(nullptr);
                    return;
                }
                if (c != 0) {
                    built.push_back(c);
                    value = System::String::New(built);
                }
            }
            // The limit is applied once the whole text is filtered, so dropped characters do not
            // count: with a limit of 5, "abcdefg" becomes "abcde".
            if (maxChars > 0 && value->get_Length() > maxChars) value = System::String::New(value->View().substr(0, static_cast<size_t>(maxChars)));
            if (keyboard->get_canGetSelection()) CaretFromKeyboard();
            else anchorIndex = focusIndex = value->get_Length();
            // Writes the filtered text back. Otherwise the keyboard would still differ from value
            // on the next frame, and the same text would be filtered and announced again.
            if (!System::String::Equals(value, typed)) keyboard->set_text(value);
            NotifyValueChanged();
            RefreshLabel();
        }
    } else if (hideSystemInput) {
        // With the system's input box hidden, the field owns the selection and hands it to the
        // keyboard. An anchor of 7 and a focus of 3 go over as start 3, length 4.
        if (keyboard->get_canSetSelection()) {
            // A backward selection is handed over in order: the keyboard refuses a negative length.
            const int32_t a = AnchorDisplay(), f = FocusDisplay();
            keyboard->set_selection(IntRange{std::min(a, f), std::abs(f - a)});
        }
    } else if (keyboard->get_canGetSelection()) {
        // With the system's input box visible the direction is reversed, and the user's caret
        // movements there are followed here.
        CaretFromKeyboard();
    }
    // Checked again because a listener called above may have ended the session, which sets
    // keyboard to null, or the keyboard may have closed meanwhile.
    if (!zorbel::IsNull(keyboard) && keyboard->get_status() != 0) {
        if (keyboard->get_status() == 2) cancelled = true;
        HandleDeselect(nullptr);
    }
}

void UiInputField::CaretFromKeyboard() {
    // The keyboard gives a start and a length, which map to anchor and focus: start 2, length 3
    // gives 2 and 5. The label is refreshed only on a change, so a resting caret goes on blinking
    // instead of being relit every frame.
    const IntRange selection = keyboard->get_selection();
    const int32_t end = selection.start + selection.length;
    bool changed = false;
    if (AnchorDisplay() != selection.start) {
        anchorIndex = selection.start;
        changed = true;
    }
    if (FocusDisplay() != end) {
        focusIndex = end;
        changed = true;
    }
    if (changed) {
        blinkStart = Time::get_unscaledTime();
        RefreshLabel();
    }
}

// --- in-place keys ----------------------------------------------------------------------------------------------

void UiInputField::ProcessQueuedEvents(Ref<UiSystemEventData> eventData) {
    if (!focused) return;
    // One event object is kept and refilled by PopEvent, so reading the queue needs no new one per
    // event.
    if (zorbel::IsNull(eventScratch)) eventScratch = zorbel::New<Event>();
    bool consumed = false;
    bool ranEmpty = true;
    // Drains the queue in one go and refreshes the label once afterwards, which is why the caret
    // movement cases in HandleKey can leave the label alone.
    while (Event::PopEvent(eventScratch)) {
        if (eventScratch->get_rawType() == Event::kKeyDown) {
            consumed = true;
            if (HandleKey(eventScratch) == EditOutcome::EndEditing) {
                // The refresh after StopEditing runs without focus and therefore resets the window
                // to the whole value. ranEmpty then skips the usual refresh below.
                StopEditing();
                RefreshLabel();
                ranEmpty = false;
                break;
            }
        }
        // Select-all can also arrive as an editor command instead of a key. It is acted on for the
        // validate event as well as for the execute event; selecting twice gives the same result.
        const int32_t type = static_cast<int32_t>(eventScratch->get_type());
        if ((type == Event::kValidateCommand || type == Event::kExecuteCommand) &&
            eventScratch->get_commandName()->ToUtf8() == kSelectAllCommand) {
            SelectEverything();
            consumed = true;
        }
    }
    if (ranEmpty && consumed) RefreshLabel();
    if (!zorbel::IsNull(eventData)) eventData->MarkUsed();
}

EditOutcome UiInputField::HandleKey(Ref<Event> e) {
    const int32_t modifiers = static_cast<int32_t>(e->get_modifiers());
    // The modifier bit for shortcuts is 8 on operating system family 1 and 2 elsewhere. The same
    // bit makes the left and right arrows jump by words.
    const int32_t shortcut = SystemInfo::get_operatingSystemFamily() == 1 ? 8 : 2;
    const bool ctrl = (modifiers & shortcut) != 0;
    const bool shift = (modifiers & 1) != 0;
    const bool alt = (modifiers & 4) != 0;
    // Shortcuts need the shortcut key alone. With Shift or Alt also held, the letter cases below
    // break out to the character handling at the end.
    const bool ctrlOnly = ctrl && !shift && !alt;
    auto copyOut = [this] {
        // A hidden entry puts an empty string on the clipboard, so neither the secret nor its mask
        // can be pasted elsewhere; what was on the clipboard before is replaced.
        GUIUtility::set_systemCopyBuffer(entryKind == InputEntryKind::HiddenEntry ? System::String::Empty() : SelectedText());
    };
    switch (static_cast<int32_t>(e->get_keyCode())) {
        case 8: DeleteBackward(); return EditOutcome::KeepEditing;
        case 127: DeleteForward(); return EditOutcome::KeepEditing;
        case 278: MoveToStart(shift); return EditOutcome::KeepEditing;
        case 279: MoveToEnd(shift); return EditOutcome::KeepEditing;
        // 97, 99, 118 and 120 are the letters a, c, v and x. Without the shortcut they break out
        // of the switch and are typed as normal characters.
        case 97:
            if (ctrlOnly) {
                SelectEverything();
                return EditOutcome::KeepEditing;
            }
            break;
        case 99:
            if (ctrlOnly) {
                copyOut();
                return EditOutcome::KeepEditing;
            }
            break;
        case 118:
            if (ctrlOnly) {
                AppendText(GUIUtility::get_systemCopyBuffer());
                return EditOutcome::KeepEditing;
            }
            break;
        case 120:
            if (ctrlOnly) {
                copyOut();
                DeleteSelection();
                NotifyValueChanged();
                RefreshLabel();
                return EditOutcome::KeepEditing;
            }
            break;
        case 276: MoveCaretLeft(shift, ctrl); return EditOutcome::KeepEditing;
        case 275: MoveCaretRight(shift, ctrl); return EditOutcome::KeepEditing;
        case 273: MoveCaretUp(shift, true); return EditOutcome::KeepEditing;
        case 274: MoveCaretDown(shift, true); return EditOutcome::KeepEditing;
        case 13:
        case 271:
            // When Enter breaks lines, the key goes on to the character handling below, which
            // turns a carriage return into a line feed and inserts it.
            if (lineMode != InputLineMode::MultiLineEnterBreaks) return EditOutcome::EndEditing;
            break;
        // The flag must be set before the session ends, since StopEditing reads it to decide
        // whether to restore the old text.
        case 27: cancelled = true; return EditOutcome::EndEditing;
        default: break;
    }
    char16_t c = e->get_character();
    if (!IsMultiLine()) {
        // A one-line field swallows tab and line breaks but keeps editing.
        if (c == 9 || c == 10 || c == 13) return EditOutcome::KeepEditing;
        if (c == 3) c = 10;
    } else if (c == 13 || c == 3) {
        c = 10;
    }
    if (AcceptsChar(c)) AppendChar(c);
    // Keys that feed an input method carry no character. The refresh lets the label show the
    // composition as it grows.
    if (c == 0 && CompositionLength() != 0) RefreshLabel();
    return EditOutcome::KeepEditing;
}

// Tab and line feed are accepted without asking the font, as they need no glyph. Code 127 is
// refused because deletion is handled by its key code, and other characters need a glyph in the
// text view's font.
bool UiInputField::AcceptsChar(char16_t c) {
    if (c == 127) return false;
    if (c == 9 || c == 10) return true;
    return !zorbel::IsNull(textView) && !zorbel::IsNull(textView->GetFont()) && textView->GetFont()->HasCharacter(c);
}

void UiInputField::AppendText(Ref<System::String> s) {
    // Pasted text goes through AppendChar one character at a time, so the hook, the filter and the
    // length limits apply to it as to typing. Control characters other than tab and the two line
    // breaks are left out.
    if (isReadOnly || TouchKeyboardSupported()) return;
    for (char16_t c : ied::Chars(s))
        if (c >= 32 || c == 9 || c == 10 || c == 13) AppendChar(c);
}

void UiInputField::AppendChar(char16_t c) {
    if (ied::IsSurrogate(c) || isReadOnly || ValueLength() > kInPlaceCharLimit - 1 || TouchKeyboardSupported()) return;
    // InsertChar removes the selection first, so the new character lands at its left end; that is
    // the position the hook or filter is told. They still see the value with the selection in it.
    const int32_t pos = std::min(AnchorDisplay(), FocusDisplay());
    if (!zorbel::IsNull(validateHook)) c = validateHook->Invoke(value, pos, c);
    else if (charFilter != CharFilter::NoFilter) c = FilterChar(value, pos, c);
    if (c != 0) InsertChar(c);
}

void UiInputField::InsertChar(char16_t c) {
    if (isReadOnly) return;
    // Removing the selection before the limit check lets a full field be overtyped: with a limit
    // of 5 and "ell" selected in "hello", typing "x" leaves "ho" and then gives "hxo".
    DeleteSelection();
    if (maxChars > 0 && ValueLength() >= maxChars) return;
    std::u16string text = ied::Chars(value);
    const size_t at = static_cast<size_t>(std::clamp(anchorIndex, 0, static_cast<int32_t>(text.size())));
    text.insert(text.begin() + static_cast<std::ptrdiff_t>(at), c);
    // Worked out before the change but applied after value is replaced, because the setters clamp
    // to the current length. With "abc" and the caret at 3, the target 4 would be cut back to 3 if
    // it were set first.
    const int32_t next = AnchorDisplay() + 1;
    value = System::String::New(text);
    SetAnchorRaw(next);
    SetFocusRaw(next);
    NotifyValueChanged();
}

// Neither notifies nor refreshes, so that InsertChar can announce one change for a replacement;
// other callers do both themselves.
void UiInputField::DeleteSelection() {
    if (isReadOnly || !HasSelection()) return;
    std::u16string text = ied::Chars(value);
    const int32_t length = static_cast<int32_t>(text.size());
    const int32_t a = std::clamp(AnchorDisplay(), 0, length), f = std::clamp(FocusDisplay(), 0, length);
    // The end on the right is moved to the left one, which leaves a bare caret where the text was.
    // "hello" with 1 and 4 becomes "ho" with both at 1; the other branch does the same for a
    // backward selection.
    if (a < f) {
        text.erase(static_cast<size_t>(a), static_cast<size_t>(f - a));
        value = System::String::New(text);
        SetFocusRaw(a);
    } else {
        text.erase(static_cast<size_t>(f), static_cast<size_t>(a - f));
        value = System::String::New(text);
        SetAnchorRaw(f);
    }
}

void UiInputField::DeleteBackward() {
    if (isReadOnly) return;
    if (HasSelection()) {
        DeleteSelection();
    } else {
        const int32_t a = AnchorDisplay();
        // Nothing stands before the caret at 0, and a position past the value has no character to
        // remove. In these cases no change is announced.
        if (a <= 0 || a > ValueLength()) return;
        std::u16string text = ied::Chars(value);
        // "abc" with the caret at 2 loses the "b" and leaves the caret at 1.
        text.erase(static_cast<size_t>(a - 1), 1);
        value = System::String::New(text);
        SetAnchorRaw(a - 1);
        SetFocusRaw(a - 1);
    }
    NotifyValueChanged();
    RefreshLabel();
}

void UiInputField::DeleteForward() {
    if (isReadOnly) return;
    if (HasSelection()) {
        DeleteSelection();
    } else {
        const int32_t a = AnchorDisplay();
        // At the end of the value there is nothing to the right to remove, so the method returns
        // without a notification.
        if (a < 0 || a >= ValueLength()) return;
        std::u16string text = ied::Chars(value);
        // The caret index stays the same, because the following text moves up to it: "abc" with
        // the caret at 1 becomes "ac", still at 1.
        text.erase(static_cast<size_t>(a), 1);
        value = System::String::New(text);
    }
    NotifyValueChanged();
    RefreshLabel();
}

Ref<System::String> UiInputField::SelectedText() {
    if (!HasSelection()) return System::String::Empty();
    const std::u16string text = ied::Chars(value);
    const int32_t length = static_cast<int32_t>(text.size());
    // Smaller end first, so a backward selection gives the same text. Display positions include
    // the composition and can pass the end of value, hence the clamp before substr.
    const int32_t s = std::clamp(std::min(AnchorDisplay(), FocusDisplay()), 0, length);
    const int32_t e = std::clamp(std::max(AnchorDisplay(), FocusDisplay()), 0, length);
    return System::String::New(std::u16string_view(text).substr(static_cast<size_t>(s), static_cast<size_t>(e - s)));
}

// --- caret movement ---------------------------------------------------------------------------------------------

void UiInputField::MoveCaretLeft(bool shift, bool ctrl) {
    // Without Shift, an existing selection is given up and the caret goes to its left edge without
    // a further step: with 1 and 4 selected it lands at 1, not 0.
    if (HasSelection() && !shift) {
        const int32_t p = std::min(AnchorDisplay(), FocusDisplay());
        SetAnchorRaw(p);
        SetFocusRaw(p);
        return;
    }
    // Can be -1 at the start of the text; the raw setters bring it back to 0. With Shift only the
    // focus moves, which grows or shrinks the selection.
    const int32_t p = ctrl ? PreviousWordStart() : FocusDisplay() - 1;
    if (!shift) SetAnchorRaw(p);
    SetFocusRaw(p);
}

void UiInputField::MoveCaretRight(bool shift, bool ctrl) {
    // Mirror of the leftward case: the selection collapses to its right edge, and the step past it
    // is skipped.
    if (HasSelection() && !shift) {
        const int32_t p = std::max(AnchorDisplay(), FocusDisplay());
        SetAnchorRaw(p);
        SetFocusRaw(p);
        return;
    }
    const int32_t p = ctrl ? NextWordStart() : FocusDisplay() + 1;
    if (!shift) SetAnchorRaw(p);
    SetFocusRaw(p);
}

void UiInputField::MoveCaretUp(bool shift, bool toFirst) {
    // Unlike the sideways moves there is no return here: the selection collapses to its left edge,
    // and the caret then goes up a line from there.
    if (HasSelection() && !shift) {
        const int32_t p = std::min(AnchorDisplay(), FocusDisplay());
        SetAnchorRaw(p);
        SetFocusRaw(p);
    }
    const int32_t p = IsMultiLine() ? CharAboveIndex(FocusDisplay(), toFirst) : 0;
    if (!shift) SetAnchorRaw(p);
    SetFocusRaw(p);
}

void UiInputField::MoveCaretDown(bool shift, bool toLast) {
    // Collapses to the right edge, so that the line below is counted from the end of the
    // selection.
    if (HasSelection() && !shift) {
        const int32_t p = std::max(AnchorDisplay(), FocusDisplay());
        SetAnchorRaw(p);
        SetFocusRaw(p);
    }
    const int32_t p = IsMultiLine() ? CharBelowIndex(FocusDisplay(), toLast) : ValueLength();
    SetFocusRaw(p);
    if (!shift) SetAnchorRaw(p);
}

void UiInputField::MoveToStart(bool shift) {
    if (shift) {
        SetFocusRaw(0);
    } else {
        SetAnchorRaw(0);
        SetFocusRaw(AnchorDisplay());
    }
    RefreshLabel();
}

void UiInputField::MoveToEnd(bool shift) {
    const int32_t length = ValueLength();
    if (shift) {
        SetFocusRaw(length);
    } else {
        SetAnchorRaw(length);
        SetFocusRaw(AnchorDisplay());
    }
    RefreshLabel();
}

void UiInputField::SelectEverything() {
    // The anchor is at the end and the focus at 0. RefreshLabel fits the window to the focus, so a
    // text longer than the field shows its beginning when everything is selected.
    SetAnchorRaw(ValueLength());
    SetFocusRaw(0);
}

int32_t UiInputField::NextWordStart() {
    const std::u16string text = ied::Chars(value);
    const int32_t length = static_cast<int32_t>(text.size());
    const int32_t f = FocusDisplay();
    // The result is the position just after the next separator. In "one two" from 0 the space at 3
    // gives 4; from 4 no separator follows, so the result is the length, 7.
    if (f + 1 >= length) return length;
    for (int32_t i = f + 1; i < length; ++i)
        if (ied::IsSeparator(text[static_cast<size_t>(i)])) return i + 1;
    return length;
}

int32_t UiInputField::PreviousWordStart() {
    const std::u16string text = ied::Chars(value);
    const int32_t f = FocusDisplay();
    // The search starts two characters back, so a separator directly before the caret is passed
    // over. In "one two", 7 leads to 4 by way of the space at 3, and 4 leads to 0. The upper limit
    // on the start index covers a focus pushed past the value by a composition.
    if (f - 2 < 0) return 0;
    for (int32_t i = std::min(f - 2, static_cast<int32_t>(text.size()) - 1); i >= 0; --i)
        if (ied::IsSeparator(text[static_cast<size_t>(i)])) return i + 1;
    return 0;
}

namespace input_editing_detail {
int32_t LineOfChar(Ref<System::Collections::Generic::List<UILineInfo>> lines, int32_t i) {
    const int32_t count = lines->get_Count();
    for (int32_t k = 0; k + 1 < count; ++k)
        if (i < lines->get_Item(k + 1).startCharIdx) return k;
    return std::max(0, count - 1);
}
int32_t LineEndIndex(Ref<TextGenerator> g, int32_t line) {
    Ref<System::Collections::Generic::List<UILineInfo>> lines = g->get_lines();
    line = std::max(line, 0);
    if (line + 1 < lines->get_Count()) return lines->get_Item(line + 1).startCharIdx - 1;
    return g->get_characterCountVisible();
}
int32_t LineStartIndex(Ref<TextGenerator> g, int32_t line) {
    Ref<System::Collections::Generic::List<UILineInfo>> lines = g->get_lines();
    if (lines->get_Count() == 0) return 0;
    return lines->get_Item(std::clamp(line, 0, lines->get_Count() - 1)).startCharIdx;
}
}  // namespace input_editing_detail

int32_t UiInputField::CharAboveIndex(int32_t i, bool toFirst) {
    // Uses the layout of the whole text, so the line above can be found even when it is scrolled
    // out of view. The indices it takes and returns need no viewStart.
    Ref<TextGenerator> g = InputGenerator();
    Ref<System::Collections::Generic::List<UICharInfo>> chars = g->get_characters();
    Ref<System::Collections::Generic::List<UILineInfo>> lines = g->get_lines();
    if (i >= chars->get_Count() || i < 0) return 0;
    const float x = chars->get_Item(i).cursorPos.x;
    const int32_t line = ied::LineOfChar(lines, i);
    if (line <= 0) return toFirst ? 0 : i;
    const int32_t lineStart = lines->get_Item(line).startCharIdx;
    // Picks the first character of the line above whose cursor is at or to the right of x. With
    // cursors at 0, 10, 20 and 30, an x of 15 gives the third one. If that line is shorter, its
    // last position is returned.
    for (int32_t j = lines->get_Item(line - 1).startCharIdx; j < lineStart - 1; ++j)
        if (chars->get_Item(j).cursorPos.x >= x) return j;
    return lineStart - 1;
}

int32_t UiInputField::CharBelowIndex(int32_t i, bool toLast) {
    Ref<TextGenerator> g = InputGenerator();
    Ref<System::Collections::Generic::List<UICharInfo>> chars = g->get_characters();
    Ref<System::Collections::Generic::List<UILineInfo>> lines = g->get_lines();
    // At or past the end of the laid-out text there is no line to go down to, so the caret goes to
    // the end of the value.
    if (i >= g->get_characterCountVisible() || i < 0) return ValueLength();
    const float x = chars->get_Item(i).cursorPos.x;
    const int32_t line = ied::LineOfChar(lines, i);
    if (line + 1 >= lines->get_Count()) return toLast ? ValueLength() : i;
    const int32_t end = ied::LineEndIndex(g, line + 1);
    // The same column search as for the line above, stopping at the last position of the line
    // below when that line is shorter.
    for (int32_t j = lines->get_Item(line + 1).startCharIdx; j < end; ++j)
        if (chars->get_Item(j).cursorPos.x >= x) return j;
    return end;
}

// --- pointer selection ------------------------------------------------------------------------------------------

bool UiInputField::CanDrag(Ref<PointerEventInfo> e) {
    // Once a touch keyboard exists, pointer selection is allowed only if the system's input box is
    // hidden; otherwise SyncTouchKeyboard takes the selection from the keyboard.
    return IsActive() && IsInteractive() && e->button == PointerButton::Left && !zorbel::IsNull(textView) &&
           (zorbel::IsNull(keyboard) || hideSystemInput);
}

Vector2 UiInputField::DragLocalPoint(Ref<PointerEventInfo> e) {
    Vector2 local{0.0f, 0.0f};
    // Uses the camera of the press, so the whole drag is measured in one view even if the pointer
    // moves over something else.
    RectTransformUtility::ScreenPointToLocalOnRectPlane(textView->GetRectTransform(), e->position, e->PressCamera(), local);
    return local;
}

void UiInputField::HandleDragBegin(Ref<PointerEventInfo> e) {
    if (CanDrag(e)) dragActive = true;
}

void UiInputField::HandleDragEnd(Ref<PointerEventInfo> e) {
    if (CanDrag(e)) dragActive = false;
}

void UiInputField::HandleDrag(Ref<PointerEventInfo> e) {
    if (!CanDrag(e)) return;
    // Only the focus moves; the anchor stays where the press put it. The hit index counts from the
    // window's start, so index 3 in a window starting at 10 is position 13.
    SetFocusRaw(viewStart + CharIndexAt(DragLocalPoint(e)));
    MarkCaretDirty();
    dragOutside = !RectTransformUtility::ContainsScreenPoint(textView->GetRectTransform(), e->position, e->PressCamera());
    // One scroll routine at a time: further drag events update dragOutside, and the running
    // routine sees it at its next step.
    if (dragOutside && zorbel::IsNull(dragRoutine)) {
        dragRoutine = DragScrollRoutine(e);
        StartCoroutine(dragRoutine);
    }
    e->MarkUsed();
}

void UiInputField::HandlePointerDown(Ref<PointerEventInfo> e) {
    if (!CanDrag(e)) return;
    if (Ref<UiEventSystem> system = UiEventSystem::get_current(); !zorbel::IsNull(system))
        system->SetSelectedObject(get_gameObject(), Ref<System::Object>(e));
    // Remembered from before the base class handles the press. A press on an unfocused field
    // leaves the caret alone, so the selection made by StartEditing stands; only a press on a
    // field already being edited places the caret.
    const bool wasFocused = focused;
    UiSelectable::HandlePointerDown(e);
    // With no active touch keyboard, the press counts as a selection of the field and no caret is
    // placed.
    if (TouchKeyboardSupported() && (zorbel::IsNull(keyboard) || !keyboard->get_active())) {
        HandleSelect(Ref<UiSystemEventData>(e.Get()));
        return;
    }
    if (wasFocused) {
        const int32_t at = viewStart + CharIndexAt(DragLocalPoint(e));
        SetAnchorRaw(at);
        SetFocusRaw(at);
    }
    RefreshLabel();
    e->MarkUsed();
}

namespace input_editing_detail {
// Layout of the text as drawn, for finding the character under the pointer. It leaves width and
// height unfilled, unlike the layout used for fitting the window.
InputFieldLayout DrawnLayout(Ref<TextGenerator> g) {
    InputFieldLayout layout;
    Ref<System::Collections::Generic::List<UICharInfo>> chars = g->get_characters();
    for (int32_t i = 0; i < chars->get_Count(); ++i) {
        const UICharInfo info = chars->get_Item(i);
        layout.advances.push_back(info.charWidth);
        layout.cursorX.push_back(info.cursorPos.x);
    }
    Ref<System::Collections::Generic::List<UILineInfo>> lines = g->get_lines();
    for (int32_t i = 0; i < lines->get_Count(); ++i) layout.lines.push_back(lines->get_Item(i));
    layout.visibleCount = g->get_characterCountVisible();
    return layout;
}
}  // namespace input_editing_detail

int32_t UiInputField::CharIndexAt(Vector2 local) {
    return CharIndexAtPoint(ied::DrawnLayout(textView->DrawGenerator()), IsMultiLine(), local.x, local.y, textView->PixelsPerUnit());
}

int32_t UiInputField::LineAt(Vector2 local) {
    if (!IsMultiLine()) return 0;
    // Line tops are in the generator's pixels, so the local height is scaled up by the pixels per
    // unit before the comparison.
    return LineAtHeight(ied::DrawnLayout(textView->DrawGenerator()), local.y * textView->PixelsPerUnit());
}

zorbel::Enumerator UiInputField::DragScrollRoutine(Ref<PointerEventInfo> e) {
    // Ends when the drag ends or a drag event finds the pointer back inside, where HandleDrag
    // alone sets the focus again.
    while (dragActive && dragOutside) {
        const Vector2 local = DragLocalPoint(e);
        const Rect rect = textView->GetRectTransform()->get_rect();
        if (IsMultiLine()) {
            // The first argument acts as a held Shift, so each step extends the selection from its
            // anchor. A multi-line field scrolls up and down only, a one-line field sideways only.
            if (local.y > rect.get_yMax()) MoveCaretUp(true, true);
            else if (local.y < rect.get_yMin()) MoveCaretDown(true, true);
        } else {
            if (local.x < rect.get_xMin()) MoveCaretLeft(true, false);
            else if (local.x > rect.get_xMax()) MoveCaretRight(true, false);
        }
        // Fits the window to the moved focus; this is what scrolls the text, since HandleDrag only
        // redraws the selection.
        RefreshLabel();
        const float seconds = IsMultiLine() ? kDragScrollSecondsMultiLine : kDragScrollSecondsOneLine;
        // The wait object is made once and given the current interval again on later steps, so a
        // change of line mode takes effect.
        if (zorbel::IsNull(dragWait)) dragWait = zorbel::New<WaitForRealSeconds>(seconds);
        else dragWait->set_seconds(seconds);
        co_yield Ref<System::Object>(dragWait);
    }
    // Lets HandleDrag start a new routine when the pointer next leaves the rectangle.
    dragRoutine = nullptr;
}

Vector2 UiInputField::ScreenPointToTextLocal(Vector2 p) {
    Ref<Canvas> canvas = textView->GetCanvas();
    if (zorbel::IsNull(canvas)) return p;
    Ref<Transform> view = textView->get_transform();
    // In render mode 0 the screen point is used directly as a world point and needs no camera.
    if (canvas->get_renderMode() == 0) {
        const Vector3 local = view->InverseTransformPoint(Vector3{p.x, p.y, 0.0f});
        return Vector2{local.x, local.y};
    }
    Ref<Camera> camera = canvas->get_worldCamera();
    if (zorbel::IsNull(camera)) return Vector2{0.0f, 0.0f};
    const Ray ray = camera->ScreenPointToRay(Vector3{p.x, p.y, 0.0f});
    Plane plane{};
    // With a camera, the point under the pointer is where its ray meets the plane of the text,
    // which passes through the view's position and faces along its forward axis. The hit is then
    // converted to the view's local space.
    plane.ctor(view->get_forward(), view->get_position());
    float distance = 0.0f;
    plane.Raycast(ray, distance);
    const Vector3 local = view->InverseTransformPoint(ray.GetPoint(distance));
    return Vector2{local.x, local.y};
}

}  // namespace Managed::OrvanEngine::UI
