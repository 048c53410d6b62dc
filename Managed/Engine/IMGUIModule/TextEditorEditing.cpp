// TextEditor's edits, the clipboard, the edit-operation table and its key bindings, the view offset that keeps the
// caret visible, and the drawing of the text with its selection, caret and composition.
#include <algorithm>
#include <string>

#include "Managed/Engine/CoreModule/Debug.h"
#include "Managed/Engine/CoreModule/Input.h"
#include "Managed/Engine/IMGUIModule/Event.h"
#include "Managed/Engine/IMGUIModule/GUIStyle.h"
#include "Managed/Engine/IMGUIModule/GUIUtility.h"
#include "Managed/Engine/IMGUIModule/TextEditor.h"
#include "Managed/Engine/EngineImages.h"
#include "Zorbel/Exception.h"
#include "Zorbel/Metadata.h"

namespace Managed::OrvanEngine {

namespace {
using Op = TextEditor::EditOp;

// The key strings ('#' shift, '^' control, '&' alternate, '%' command) and the operation each runs, in binding order.
struct KeyBinding {
    const char* key;
    Op op;
};
// Operations without an entry, such as CaretLineStart or SelectNothing, can still be run through
// RunEditOp. Two strings that give the same key would leave only the later operation in the maps.
constexpr KeyBinding kKeyBindings[] = {
    {"left", Op::CaretLeft},
    {"right", Op::CaretRight},
    {"up", Op::CaretUp},
    {"down", Op::CaretDown},
    {"#left", Op::ExtendLeft},
    {"#right", Op::ExtendRight},
    {"#up", Op::ExtendUp},
    {"#down", Op::ExtendDown},
    {"delete", Op::DeleteForward},
    {"backspace", Op::DeleteBackward},
    {"#backspace", Op::DeleteBackward},
    {"%left", Op::CaretVisualLineStart},
    {"%right", Op::CaretVisualLineEnd},
    {"&left", Op::CaretWordBack},
    {"&right", Op::CaretWordForward},
    {"&up", Op::CaretParagraphBack},
    {"&down", Op::CaretParagraphForward},
    {"^left", Op::CaretPrevWordEnd},
    {"^right", Op::CaretNextWordStart},
    {"^up", Op::CaretParagraphBack},
    {"^down", Op::CaretParagraphForward},
    {"#^left", Op::ExtendPrevWordEnd},
    {"#^right", Op::ExtendNextWordStart},
    {"#&up", Op::ExtendParagraphBack},
    {"#&down", Op::ExtendParagraphForward},
    {"#%left", Op::ExtendVisualLineStart},
    {"#%right", Op::ExtendVisualLineEnd},
    {"&delete", Op::DeleteWordForward},
    {"&backspace", Op::DeleteWordBackward},
    {"%backspace", Op::DeleteToLineStart},
    {"%a", Op::SelectEverything},
    {"%x", Op::CutText},
    {"%c", Op::CopyText},
    {"%v", Op::PasteText},
    {"^x", Op::CutText},
    {"^c", Op::CopyText},
    {"^v", Op::PasteText},
};
// The count has to be changed together with the table.
static_assert(std::size(kKeyBindings) == 37);

constexpr int32_t kEqualityIgnoredModifier = Event::kEqualityIgnoredModifier;

// Two key events are equal when type, key code and flags other than 32 are: their identities without flag 32.
int64_t KeyIndexOf(Event& e) { return e.KeyIdentity() & ~static_cast<int64_t>(kEqualityIgnoredModifier); }

// Drops the position, so pixel positions measured with the result are relative to the field's
// upper left corner.
Rect SizedAtOrigin(Rect rect) { return Rect{0.0f, 0.0f, rect.m_Width, rect.m_Height}; }

// Copies the half-open range [from, to) into a new string.
Ref<System::String> Slice(std::u16string_view text, size_t from, size_t to) { return System::String::New(text.substr(from, to - from)); }
}  // namespace

// Edits

void TextEditor::RemoveRange(int32_t from, int32_t to) {
    // Needs 0 <= from <= to <= the length. Caret and anchor are not touched, so the caller moves
    // whichever index stood behind from. The new text is complete before m_Text is replaced,
    // because the view reads the old string.
    const std::u16string_view text = get_text()->View();
    std::u16string kept(text.substr(0, static_cast<size_t>(from)));
    kept.append(text.substr(static_cast<size_t>(to)));
    editedContent->m_Text = System::String::New(kept);
}

bool TextEditor::RemoveSelection() {
    // The smaller index is already where the gap closes, so only the larger one has to move: caret
    // 2 and anchor 5 in "abcdef" leave "abf" with both at 2.
    const int32_t c = caretIndex, a = anchorIndex;
    if (c == a) return false;
    if (c < a) {
        RemoveRange(c, a);
        set_anchorIndex(c);
    } else {
        RemoveRange(a, c);
        set_caretIndex(a);
    }
    return true;
}

void TextEditor::ReplaceSelectionWith(Ref<System::String> text) {
    // Null is refused before the selection is removed, so the text is still whole when this
    // raises.
    if (zorbel::IsNull(text)) zorbel::RaiseNullReference();
    RemoveSelection();
    // The view is taken after RemoveSelection, which replaces the string, and both indices are
    // equal by then.
    const std::u16string_view current = get_text()->View();
    const int32_t at = caretIndex;
    std::u16string joined(current.substr(0, static_cast<size_t>(at)));
    joined.append(text->View());
    joined.append(current.substr(static_cast<size_t>(at)));
    editedContent->m_Text = System::String::New(joined);
    // The caret ends behind the inserted text: "XY" over units 1 to 3 of "abcd" gives "aXYd" with
    // the caret at 3.
    SetBoth(at + text->get_Length());
}

// A surrogate pair can come as two calls: the caret stands behind the high half after the first,
// and the low half joins it there.
void TextEditor::InsertChar(char16_t character) { ReplaceSelectionWith(System::String::New(std::u16string_view(&character, 1))); }

bool TextEditor::DeleteForward() {
    if (HasSelectionRange()) return RemoveSelection();
    if (caretIndex >= Length()) return false;
    // NextCodePoint makes a surrogate pair go as a whole. Caret and anchor are equal here and
    // already stand at the start of the gap.
    RemoveRange(caretIndex, NextCodePoint(caretIndex));
    return true;
}

bool TextEditor::DeleteBackward() {
    if (HasSelectionRange()) return RemoveSelection();
    if (caretIndex <= 0) return false;
    const int32_t p = PreviousCodePoint(caretIndex);
    RemoveRange(p, caretIndex);
    // The indices are set after the removal so that they are normalized against the shortened
    // text.
    SetBoth(p);
    return true;
}

// Uses the same search as CaretPrevWordEnd, so the key removes what that move would cross: "ab cd"
// with the caret at 5 becomes "ab " with the caret at 3.
bool TextEditor::DeleteWordBackward() {
    if (HasSelectionRange()) return RemoveSelection();
    const int32_t p = PrevWordEndFrom(caretIndex);
    if (p == caretIndex) return false;
    RemoveRange(p, caretIndex);
    SetBoth(p);
    return true;
}

// Takes the spaces after the word along: "ab cd" with the caret at 0 becomes "cd". The caret stays
// where it is.
bool TextEditor::DeleteWordForward() {
    if (HasSelectionRange()) return RemoveSelection();
    const int32_t p = NextWordStartFrom(caretIndex);
    if (caretIndex >= Length()) return false;
    RemoveRange(caretIndex, p);
    return true;
}

bool TextEditor::DeleteToLineStart() {
    if (HasSelectionRange()) return RemoveSelection();
    // Stops behind the previous line feed, which is kept, so a caret already at a line start
    // changes nothing and the answer is false. This follows line feeds, not wrapped lines.
    int32_t p = caretIndex;
    while (p > 0 && At(p - 1) != u'\n') --p;
    if (p == caretIndex) return false;
    RemoveRange(p, caretIndex);
    SetBoth(p);
    return true;
}

void TextEditor::CopyText() {
    // With an empty range or masked text the clipboard keeps what it had.
    if (caretIndex == anchorIndex || masksText) return;
    const std::u16string_view text = get_text()->View();
    GUIUtility::set_systemCopyBuffer(
        Slice(text, static_cast<size_t>(std::min(caretIndex, anchorIndex)), static_cast<size_t>(std::max(caretIndex, anchorIndex))));
}

bool TextEditor::CutText() {
    // Masked text is neither copied nor removed. With an empty range CopyText does nothing and
    // RemoveSelection answers false.
    if (masksText) return false;
    CopyText();
    return RemoveSelection();
}

bool TextEditor::PasteText() {
    Ref<System::String> pasted = GUIUtility::get_systemCopyBuffer();
    // An empty clipboard returns before the selection is touched, so pasting nothing does not
    // delete the selected text.
    if (zorbel::IsNull(pasted) || pasted->get_Length() == 0) return false;
    if (!allowsLineBreaks) pasted = FlattenLineBreaks(pasted);
    ReplaceSelectionWith(pasted);
    return true;
}

Ref<System::String> TextEditor::FlattenLineBreaks(Ref<System::String> text) {
    std::u16string flat(text->View());
    // A CR LF pair is one line break, so it becomes one space.
    for (size_t at = flat.find(u"\r\n"); at != std::u16string::npos; at = flat.find(u"\r\n", at)) flat.replace(at, 2, u"\n");
    // The pairs are single line feeds by now, so "a\r\nb\rc" becomes "a b c". A carriage return
    // standing alone is handled by the next line.
    std::replace(flat.begin(), flat.end(), u'\n', u' ');
    std::replace(flat.begin(), flat.end(), u'\r', u' ');
    return System::String::New(flat);
}

// The operation table

bool TextEditor::RunEditOp(int32_t op) {
    // Set for each operation, even one that leaves the caret in place such as CopyText, so the
    // next UpdateViewOffset brings the caret back into view.
    revealCaret = true;
    switch (static_cast<Op>(op)) {
        case Op::CaretLeft: CaretLeft(); return false;
        case Op::CaretRight: CaretRight(); return false;
        case Op::CaretUp: CaretUp(); return false;
        case Op::CaretDown: CaretDown(); return false;
        case Op::CaretLineStart: CaretLineStart(); return false;
        case Op::CaretLineEnd: CaretLineEnd(); return false;
        case Op::CaretTextStart: CaretTextStart(); return false;
        case Op::CaretTextEnd: CaretTextEnd(); return false;
        case Op::CaretVisualLineStart: CaretVisualLineStart(); return false;
        case Op::CaretVisualLineEnd: CaretVisualLineEnd(); return false;
        case Op::CaretWordBack: CaretWordBack(); return false;
        case Op::CaretWordForward: CaretWordForward(); return false;
        case Op::CaretParagraphForward: CaretParagraphForward(); return false;
        case Op::CaretParagraphBack: CaretParagraphBack(); return false;
        case Op::CaretNextWordStart: CaretNextWordStart(); return false;
        case Op::CaretPrevWordEnd: CaretPrevWordEnd(); return false;
        case Op::ExtendLeft: ExtendLeft(); return false;
        case Op::ExtendRight: ExtendRight(); return false;
        case Op::ExtendUp: ExtendUp(); return false;
        case Op::ExtendDown: ExtendDown(); return false;
        case Op::ExtendTextStart: ExtendTextStart(); return false;
        case Op::ExtendTextEnd: ExtendTextEnd(); return false;
        case Op::ExtendAroundVisualLineStart: ExtendAroundVisualLineStart(); return false;
        case Op::ExtendAroundVisualLineEnd: ExtendAroundVisualLineEnd(); return false;
        case Op::ExtendVisualLineStart: ExtendVisualLineStart(); return false;
        case Op::ExtendVisualLineEnd: ExtendVisualLineEnd(); return false;
        case Op::ExtendWordBack: ExtendWordBack(); return false;
        case Op::ExtendWordForward: ExtendWordForward(); return false;
        case Op::ExtendPrevWordEnd: ExtendPrevWordEnd(); return false;
        case Op::ExtendNextWordStart: ExtendNextWordStart(); return false;
        case Op::ExtendParagraphBack: ExtendParagraphBack(); return false;
        case Op::ExtendParagraphForward: ExtendParagraphForward(); return false;
        case Op::DeleteForward: return DeleteForward();
        case Op::DeleteBackward: return DeleteBackward();
        case Op::DeleteWordBackward: return DeleteWordBackward();
        case Op::DeleteWordForward: return DeleteWordForward();
        case Op::DeleteToLineStart: return DeleteToLineStart();
        case Op::CutText: return CutText();
        case Op::CopyText: CopyText(); return false;
        case Op::PasteText: return PasteText();
        case Op::SelectEverything: SelectEverything(); return false;
        case Op::SelectNothing: SelectNothing(); return false;
    }
    // Reached by numbers without a case, such as 8, 9, 24 and 25, which the enumeration leaves
    // out. They are logged and change no text.
    Debug::Log(Ref<System::Object>(System::String::FromUtf8("Text editing operation " + std::to_string(op) + " is not implemented")));
    return false;
}

// Builds both maps on the first call and hands out the same map afterwards. s_EditKeyMap is what
// marks them as built.
Ref<TextEditor::KeyMap> TextEditor::EditKeyMap() {
    if (!zorbel::IsNull(s_EditKeyMap)) return s_EditKeyMap;
    Ref<KeyMap> map = zorbel::New<KeyMap>();
    Ref<KeyIndex> index = zorbel::New<KeyIndex>();
    for (const KeyBinding& binding : kKeyBindings) {
        Ref<Event> key = Event::FromKeyString(System::String::FromUtf8(binding.key));
        map->set_Item(key, static_cast<int32_t>(binding.op));
        index->set_Item(KeyIndexOf(*key.Get()), static_cast<int32_t>(binding.op));
    }
    // The statics are set only after the loop, so a key string that raises leaves nothing half
    // built and the next call starts again.
    ++s_KeyMapBuilds;
    s_EditKeyIndex = index;
    s_EditKeyMap = map;
    return map;
}

bool TextEditor::ApplyKeyEvent(Ref<Event> e) {
    if (zorbel::IsNull(e)) zorbel::RaiseNullReference();
    // Called for its side effect: it fills s_EditKeyIndex, which the lookup below needs.
    EditKeyMap();
    // Looked up by the event's type, key code and flags with flag 32 left out, as the event equality matches; the
    // event itself keeps its flags.
    int32_t op = 0;
    if (!s_EditKeyIndex->TryGetValue(KeyIndexOf(*e.Get()), op)) return false;
    // The result is dropped on purpose of the return value: true here means the key was bound, not
    // that the text changed, so a caller that needs to know must compare the text.
    RunEditOp(op);
    return true;
}

// Scrolling

void TextEditor::UpdateViewOffset() {
    Ref<GUIStyle> style = editorStyle;
    if (zorbel::IsNull(style) || zorbel::IsNull(editedContent)) zorbel::RaiseNullReference();
    // Measured from the field's corner without scrolling, the same coordinates viewOffset is kept
    // in.
    caretPixelPos = style->GetCursorPixelPosition(SizedAtOrigin(fieldRect), editedContent, caretIndex);
    Ref<RectOffset> padding = style->get_padding();
    const Rect inner = padding->Remove(fieldRect);
    const float padLeft = static_cast<float>(padding->get_left());
    const float padTop = static_cast<float>(padding->get_top());
    const float padBottom = static_cast<float>(padding->get_bottom());
    // The width is that of the content by itself, the height that of the content laid out at the
    // field's width.
    const Vector2 size{style->CalcSize(editedContent).x, style->CalcHeight(editedContent, fieldRect.m_Width)};
    const float lineHeight = style->get_lineHeight();

    // Content narrower than the field needs no sideways scrolling, so any old offset is dropped.
    if (size.x < fieldRect.m_Width) {
        viewOffset.x = 0.0f;
    } else if (revealCaret) {
        // Moves just far enough to show the caret: with an inner width of 100 and offset 0, a
        // caret at x 130 gives offset 30.
        if (caretPixelPos.x + 1.0f > viewOffset.x + inner.m_Width) viewOffset.x = caretPixelPos.x - inner.m_Width;
        // The left side works the same way: with offset 30 and a left padding of 4, a caret at x
        // 20 gives offset 16.
        if (caretPixelPos.x < viewOffset.x + padLeft) viewOffset.x = caretPixelPos.x - padLeft;
    }

    if (size.y < inner.m_Height) {
        viewOffset.y = 0.0f;
    } else {
        if (revealCaret) {
            // Puts the bottom of the caret's line on the lower inner edge: caret y 120, line
            // height 15, inner height 100 and top padding 3 give 120 - 100 - 3 + 15 = 32.
            if (caretPixelPos.y + lineHeight > viewOffset.y + inner.m_Height + padTop)
                viewOffset.y = caretPixelPos.y - inner.m_Height - padTop + lineHeight;
            if (caretPixelPos.y < viewOffset.y + padTop) viewOffset.y = caretPixelPos.y - padTop;
        }
        // Runs without revealCaret too, so the view follows when the text gets shorter and no gap
        // stays below it: height 150, inner height 100 and paddings of 3 limit the offset to 44.
        if (viewOffset.y > 0.0f && size.y - viewOffset.y < inner.m_Height + padTop + padBottom)
            viewOffset.y = size.y - inner.m_Height - padTop - padBottom;
        // Text higher than the inner area by less than the two paddings makes the line above go
        // negative: height 104 with those numbers gives -2.
        if (viewOffset.y < 0.0f) viewOffset.y = 0.0f;
    }
    // The request counts once, so later calls do not pull the view back to a caret that has not
    // moved.
    revealCaret = false;
}

void TextEditor::UpdateViewOffsetUnlessDrawing(Ref<Event> e) {
    const EventType type = e->get_type();
    // Drawing and layout events leave the offset alone, and a pending revealCaret waits for the
    // next event of another type.
    if (type == EventType::Repaint || type == EventType::Layout) return;
    UpdateViewOffset();
}

// Drawing

void TextEditor::DrawCaret(Ref<System::String> shownText) {
    // The style measures and draws editedContent, so the shown text is put into it for the time of
    // this call and the real text is put back at the end.
    Ref<System::String> kept = editedContent->m_Text;
    Ref<System::String> composition = Input::get_compositionString();
    const int32_t compositionLength = zorbel::IsNull(composition) ? 0 : composition->get_Length();
    // The composition stands in for the selection: shown text before the selection, the composition, shown text after it.
    const int32_t first = std::min(caretIndex, anchorIndex);
    int32_t p = caretIndex;
    if (compositionLength > 0) {
        const std::u16string_view shown = shownText->View();
        // Caret and anchor belong to the edited text, while shownText comes from the caller, so
        // both cuts are limited to its length.
        const size_t before = std::min(static_cast<size_t>(first), shown.size());
        const size_t after = std::min(static_cast<size_t>(std::max(caretIndex, anchorIndex)), shown.size());
        std::u16string joined(shown.substr(0, before));
        joined.append(composition->View());
        joined.append(shown.substr(after));
        editedContent->m_Text = System::String::New(joined);
        // The caret is drawn behind the composition: a selection from 2 to 5 with a composition of
        // 3 units gives 2 + 3 = 5. caretIndex itself does not change.
        p = first + compositionLength;
    } else {
        editedContent->m_Text = shownText;
    }
    // Measured after the swap, because the position has to fit the text that is drawn.
    caretPixelPos = editorStyle->GetCursorPixelPosition(SizedAtOrigin(fieldRect), editedContent, p);
    const Vector2 keptOffset = editorStyle->get_contentOffset();
    // Shifts the text against the scroll direction. The old offset was saved because the style
    // object outlives this call and is set back below.
    editorStyle->set_contentOffset(keptOffset - viewOffset);
    editorStyle->set_Internal_clipOffset(viewOffset);
    // Gives the point under the caret's line in the coordinates of the field's rectangle: caret
    // (40, 20), field at (10, 5), line height 15 and view offset (30, 0) give (20, 40).
    Input::set_compositionCursorPos(caretPixelPos + Vector2{fieldRect.m_XMin, fieldRect.m_YMin + editorStyle->get_lineHeight()} - viewOffset);
    // While composing, the range passed is the composition and not the selection, whose text is
    // left out of the joined string.
    if (compositionLength > 0)
        editorStyle->DrawWithTextSelection(fieldRect, editedContent, ownerControlID, first, first + compositionLength, true);
    else
        editorStyle->DrawWithTextSelection(fieldRect, editedContent, ownerControlID, caretIndex, anchorIndex, false);
    editorStyle->set_contentOffset(keptOffset);
    editorStyle->set_Internal_clipOffset(Vector2{0.0f, 0.0f});
    // Needed before returning: otherwise the shown text or the composition would become the edited
    // text.
    editedContent->m_Text = kept;
}

// The access stated here is separate from the C++ one: fieldRect and caretIndex are listed as
// private although the class declares them public. dragSnap and s_KeyMapBuilds have no entry.
ZORBEL_CLASS_BEGIN(TextEditor, "OrvanEngine", "TextEditor", IMGUIModuleImage)
    ZORBEL_FIELD(touchKeyboard, zorbel::kPublic)
    ZORBEL_FIELD(ownerControlID, zorbel::kPublic)
    ZORBEL_FIELD(editorStyle, zorbel::kPublic)
    ZORBEL_FIELD(allowsLineBreaks, zorbel::kPublic)
    ZORBEL_FIELD(masksText, zorbel::kPublic)
    ZORBEL_FIELD(focused, zorbel::kPublic)
    ZORBEL_FIELD(viewOffset, zorbel::kPublic)
    ZORBEL_FIELD(editedContent, zorbel::kPublic)
    ZORBEL_FIELD(fieldRect, zorbel::kPrivate)
    ZORBEL_FIELD(caretIndex, zorbel::kPrivate)
    ZORBEL_FIELD(anchorIndex, zorbel::kPrivate)
    ZORBEL_FIELD(revealCaret, zorbel::kPrivate)
    ZORBEL_FIELD(caretPixelPos, zorbel::kAssembly)
    ZORBEL_FIELD(dragByWords, zorbel::kPrivate)
    ZORBEL_FIELD(dragOriginIndex, zorbel::kPrivate)
    ZORBEL_FIELD(wordJustSelected, zorbel::kPrivate)
    ZORBEL_STATIC_FIELD(s_EditKeyMap, zorbel::kPrivate)
    ZORBEL_STATIC_FIELD(s_EditKeyIndex, zorbel::kPrivate)
    ZORBEL_METHOD_SIG_NAMED(ctor, ".ctor", void (Self::*)(), zorbel::kPublic)
    ZORBEL_METHOD(get_text, zorbel::kPublic)
    ZORBEL_METHOD(set_text, zorbel::kPublic)
    ZORBEL_METHOD(get_caretIndex, zorbel::kPublic)
    ZORBEL_METHOD(set_caretIndex, zorbel::kPublic)
    ZORBEL_METHOD(get_anchorIndex, zorbel::kPublic)
    ZORBEL_METHOD(set_anchorIndex, zorbel::kPublic)
    ZORBEL_METHOD(ApplyKeyEvent, zorbel::kPublic)
    ZORBEL_METHOD(RunEditOp, zorbel::kPublic)
ZORBEL_CLASS_END()

}  // namespace Managed::OrvanEngine
