// TextEditor's state, index rules, searches, caret and selection moves, pointer placement and focus.
#include <algorithm>

#include "Managed/Engine/IMGUIModule/Event.h"
#include "Managed/Engine/IMGUIModule/GUIStyle.h"
#include "Managed/Engine/IMGUIModule/GUIUtility.h"
#include "Managed/Engine/IMGUIModule/TextEditor.h"
#include "Zorbel/Exception.h"

namespace Managed::OrvanEngine {

namespace {
constexpr int32_t kWordClass = 0;
constexpr int32_t kSymbolClass = 1;
constexpr int32_t kSpaceClass = 3;
// Added to the x of a caret position so that the hit test lands far to the right of the line's
// last character.
constexpr float kVisualLineReach = 5000.0f;
// Pixels added to one line height when moving down, so the hit test falls inside the next line and
// not on its upper edge.
constexpr float kLineDownSlack = 5.0f;

bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }
bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }

bool InRange(uint32_t c, uint32_t first, uint32_t last) { return c >= first && c <= last; }

// The runtime's white space: the control spaces, the space separators and the line and paragraph separators.
bool IsWhiteSpace(uint32_t c) {
    return InRange(c, 0x09, 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 || InRange(c, 0x2000, 0x200A) || c == 0x2028 ||
           c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// Letters and decimal digits. Below U+0370 exactly; above it every code point but the punctuation, symbol,
// combining-mark and private-use blocks counts as a letter (a compact table instead of the full character database).
bool IsLetterOrDigit(uint32_t c) {
    if (c < 0x80) return InRange(c, '0', '9') || InRange(c, 'A', 'Z') || InRange(c, 'a', 'z');
    if (c < 0x370)
        return c == 0xAA || c == 0xB5 || c == 0xBA || InRange(c, 0xC0, 0xD6) || InRange(c, 0xD8, 0xF6) || InRange(c, 0xF8, 0x2C1) ||
               InRange(c, 0x2C6, 0x2D1) || InRange(c, 0x2E0, 0x2E4) || c == 0x2EC || c == 0x2EE;
    // Inclusive ranges, scanned one by one. The range from 0xD800 takes in the surrogates, so an
    // unpaired half is classed as a symbol and not as a letter.
    static constexpr uint32_t kNotLetters[][2] = {
        {0x037E, 0x037E}, {0x0387, 0x0387}, {0x0482, 0x0489}, {0x055A, 0x055F}, {0x0589, 0x05C7}, {0x0600, 0x061F},
        {0x064B, 0x065F}, {0x066A, 0x066D}, {0x06D4, 0x06D4}, {0x0964, 0x0965}, {0x0E3F, 0x0E3F}, {0x1AB0, 0x1AFF},
        {0x1DC0, 0x1DFF}, {0x2000, 0x2BFF}, {0x2E00, 0x2E7F}, {0x3000, 0x3004}, {0x3007, 0x3030}, {0xD800, 0xF8FF},
        {0xFE00, 0xFE6F}, {0xFF00, 0xFF0F}, {0xFF1A, 0xFF20}, {0xFF3B, 0xFF40}, {0xFF5B, 0xFF65}, {0xFFF0, 0xFFFF},
        {0x1F000, 0x1FAFF}, {0xE0000, 0x10FFFF},
    };
    for (const auto& range : kNotLetters)
        if (InRange(c, range[0], range[1])) return false;
    return true;
}
}  // namespace

void TextEditor::ctor() {
    editorStyle = GUIStyle::get_none();
    editedContent = zorbel::New<GUIContent>();
    dragSnap = DragSnap::Words;
    System::Object::ctor();
}

// The result can be null when the content holds no text; Length counts that as 0.
Ref<System::String> TextEditor::get_text() {
    if (zorbel::IsNull(editedContent)) zorbel::RaiseNullReference();
    return editedContent->m_Text;
}

// The text is replaced first because NormalizeIndex measures the new one: a caret at 8 becomes 3
// when the text is now "abc".
void TextEditor::set_text(Ref<System::String> value) {
    if (zorbel::IsNull(editedContent)) zorbel::RaiseNullReference();
    editedContent->m_Text = zorbel::IsNull(value) ? System::String::Empty() : value;
    caretIndex = NormalizeIndex(caretIndex);
    anchorIndex = NormalizeIndex(anchorIndex);
}

void TextEditor::set_fieldRect(Rect value) {
    if (value == fieldRect) return;
    fieldRect = value;
    UpdateViewOffset();
}

// The comparison uses the normalized value, so a request that ends on the present index neither
// calls CaretMoved nor asks for scrolling. revealCaret stays set until UpdateViewOffset uses it.
void TextEditor::set_caretIndex(int32_t value) {
    const int32_t before = caretIndex;
    caretIndex = NormalizeIndex(value);
    if (caretIndex == before) return;
    revealCaret = true;
    CaretMoved();
}

void TextEditor::set_anchorIndex(int32_t value) {
    const int32_t before = anchorIndex;
    anchorIndex = NormalizeIndex(value);
    if (anchorIndex != before) AnchorMoved();
}

// The drag origin is the caret at the time of this call, so the caret has to be placed before word
// dragging is switched on.
void TextEditor::SetDragByWords(bool value) {
    dragByWords = value;
    dragOriginIndex = caretIndex;
}

int32_t TextEditor::Length() {
    Ref<System::String> text = get_text();
    return zorbel::IsNull(text) ? 0 : text->get_Length();
}

// Does no range check of its own: i must be at least 0 and below Length().
char16_t TextEditor::At(int32_t i) { return get_text()->View()[static_cast<size_t>(i)]; }

// The caret goes first, so CaretMoved runs while the anchor still has its old value.
void TextEditor::SetBoth(int32_t i) {
    set_caretIndex(i);
    set_anchorIndex(i);
}

int32_t TextEditor::ClampIndex(int32_t i) { return std::clamp(i, 0, Length()); }

bool TextEditor::IsCodePointStart(int32_t i) {
    const int32_t len = Length();
    if (i < 0 || i > len) return false;
    if (i == 0 || i == len) return true;
    return !IsLowSurrogate(At(i));
}

// Steps over low surrogates. With a pair at units 1 and 2, index 1 leads to 3; at the end of the
// text i comes back unchanged.
int32_t TextEditor::NextCodePoint(int32_t i) {
    const int32_t len = Length();
    if (i < len) {
        ++i;
        while (i < len && IsLowSurrogate(At(i))) ++i;
    }
    return i;
}

int32_t TextEditor::PreviousCodePoint(int32_t i) {
    if (i > 0) {
        --i;
        while (i > 0 && IsLowSurrogate(At(i))) --i;
    }
    return i;
}

// Clamping comes first so that the surrogate test reads inside the text. An index between the
// halves of a pair moves forward, behind the pair, not back.
int32_t TextEditor::NormalizeIndex(int32_t i) {
    i = ClampIndex(i);
    return IsCodePointStart(i) ? i : NextCodePoint(i);
}

int32_t TextEditor::ClassifyChar(int32_t i) {
    const int32_t len = Length();
    // The end of the text counts as a symbol, so a word scan stops there.
    if (i < 0 || i >= len) return kSymbolClass;
    uint32_t c = At(i);
    // A pair is joined before it is classified: D83D DE00 gives 0x10000 + 0xF400 + 0x200 =
    // 0x1F600, which the table lists as no letter.
    if (IsHighSurrogate(static_cast<char16_t>(c)) && i + 1 < len && IsLowSurrogate(At(i + 1)))
        c = 0x10000 + ((c - 0xD800) << 10) + (At(i + 1) - 0xDC00u);
    if (IsWhiteSpace(c)) return kSpaceClass;
    if (c == u'\'' || IsLetterOrDigit(c)) return kWordClass;
    return kSymbolClass;
}

// Answers the index of the line feed itself, so a caret put there stays on its line. An i already
// on a line feed is returned as it is, and the last line ends at the text length.
int32_t TextEditor::LineEndFrom(int32_t i) {
    const std::u16string_view text = get_text()->View();
    const size_t found = text.find(u'\n', static_cast<size_t>(std::max(i, 0)));
    return found == std::u16string_view::npos ? static_cast<int32_t>(text.size()) : static_cast<int32_t>(found);
}

int32_t TextEditor::LastLineFeedAtOrBefore(int32_t i) {
    // Without this test a negative i would turn into a huge size_t and the search would cover the
    // whole text.
    if (i < 0) return -1;
    const std::u16string_view text = get_text()->View();
    const size_t found = text.rfind(u'\n', static_cast<size_t>(i));
    return found == std::u16string_view::npos ? -1 : static_cast<int32_t>(found);
}

// Finds the edge of the run of same-class characters around i. Forward gives the index behind the
// run, backward its first index: in "ab  cd" index 4 gives 6 forward and 4 backward. An i at the
// end of the text stands for the last code point.
int32_t TextEditor::FindRunEnd(int32_t i, int32_t direction) {
    const int32_t len = Length();
    if (len == 0) return 0;
    if (i >= len) i = PreviousCodePoint(len);
    const int32_t c = ClassifyChar(i);
    const bool forward = direction == 0;
    do {
        if (forward) {
            i = NextCodePoint(i);
            if (i >= len) return len;
        } else {
            i = PreviousCodePoint(i);
            // Index 0 has to end the loop here, because PreviousCodePoint(0) stays 0 and the class
            // would match for ever.
            if (i == 0) return ClassifyChar(0) == c ? 0 : NextCodePoint(0);
        }
    } while (ClassifyChar(i) == c);
    return forward ? i : NextCodePoint(i);
}

// Skips everything that is not a word, then the word itself: in "ab, cd" index 2 leads to 6.
int32_t TextEditor::WordForwardEnd(int32_t i) {
    const int32_t len = Length();
    i = ClampIndex(i);
    while (i < len && ClassifyChar(i) != kWordClass) i = NextCodePoint(i);
    while (i < len && ClassifyChar(i) == kWordClass) i = NextCodePoint(i);
    return i;
}

// The mirror of WordForwardEnd: in "ab, cd" index 4 passes the space and the comma and gives 0,
// while 6 gives 4. With no word before i the answer is 0.
int32_t TextEditor::WordBackStart(int32_t i) {
    i = ClampIndex(i);
    if (i == 0) return 0;
    i = PreviousCodePoint(i);
    while (ClassifyChar(i) != kWordClass) {
        if (i == 0) return 0;
        i = PreviousCodePoint(i);
    }
    while (i > 0 && ClassifyChar(i) == kWordClass) i = PreviousCodePoint(i);
    // The loop ends either at 0 inside the word or on the character before it; the second case
    // needs one step forward.
    return ClassifyChar(i) != kWordClass ? NextCodePoint(i) : i;
}

// Despite its name it gives the start of the run before i, after skipping spaces: in "ab cd" index
// 5 gives 3 and 3 gives 0. Punctuation forms runs of its own, so in "ab, cd" index 4 gives 2.
int32_t TextEditor::PrevWordEndFrom(int32_t i) {
    i = ClampIndex(i);
    if (i == 0) return 0;
    i = PreviousCodePoint(i);
    // Only U+0020 is skipped: a tab ends the search.
    while (At(i) == u' ' && i > 0) i = PreviousCodePoint(i);
    const int32_t c = ClassifyChar(i);
    if (c == kSpaceClass) return i;
    while (i > 0 && ClassifyChar(PreviousCodePoint(i)) == c) i = PreviousCodePoint(i);
    return i;
}

// Passes the run at i and then the white space behind it: in "ab  cd" both 0 and 2 lead to 4. A
// tab or line feed at i is passed alone, and one right after the run stops the move, so "ab\tcd"
// goes from 0 to 2.
int32_t TextEditor::NextWordStartFrom(int32_t i) {
    const int32_t len = Length();
    if (i >= len) return len;
    i = std::max(i, 0);
    const int32_t c = ClassifyChar(i);
    int32_t j = i;
    if (c == kSpaceClass) {
        if (At(i) == u'\t' || At(i) == u'\n') return NextCodePoint(i);
    } else {
        while (j < len && ClassifyChar(j) == c) j = NextCodePoint(j);
    }
    if (j >= len) return len;
    if (At(j) == u' ') {
        while (j < len && ClassifyChar(j) == kSpaceClass) j = NextCodePoint(j);
    }
    return j;
}

// Wrapped lines are known only to the style's layout, so the index is turned into a pixel
// position, moved to the left edge and turned back into an index.
int32_t TextEditor::VisualLineStart(int32_t i) {
    Vector2 p = editorStyle->GetCursorPixelPosition(LayoutRect(), editedContent, i);
    p.x = 0.0f;
    return editorStyle->GetCursorStringIndex(LayoutRect(), editedContent, p);
}

int32_t TextEditor::VisualLineEnd(int32_t i) {
    Vector2 p = editorStyle->GetCursorPixelPosition(LayoutRect(), editedContent, i);
    p.x += kVisualLineReach;
    return editorStyle->GetCursorStringIndex(LayoutRect(), editedContent, p);
}

void TextEditor::RefreshCaretPixelPos() { caretPixelPos = editorStyle->GetCursorPixelPosition(LayoutRect(), editedContent, caretIndex); }

// Caret moves

void TextEditor::CaretLeft() {
    // A range collapses to its smaller index without a further step: caret 5 and anchor 2 both end
    // at 2. Only an empty range moves by a code point.
    const int32_t c = caretIndex, a = anchorIndex;
    if (c == a) {
        set_caretIndex(PreviousCodePoint(a));
        set_anchorIndex(caretIndex);
    } else if (c < a) {
        set_anchorIndex(c);
    } else {
        set_caretIndex(a);
    }
}

void TextEditor::CaretRight() {
    const int32_t c = caretIndex, a = anchorIndex;
    if (c == a) {
        set_caretIndex(NextCodePoint(a));
        // The focus check may move both indices through GainFocus, so the anchor is set from
        // caretIndex as it stands afterwards.
        CheckFocusChange();
        set_anchorIndex(caretIndex);
    } else if (c < a) {
        set_caretIndex(a);
    } else {
        set_anchorIndex(c);
    }
}

void TextEditor::CaretUp() {
    // A range collapses to its larger index before the move; CaretDown collapses to the smaller
    // one.
    if (anchorIndex < caretIndex)
        set_anchorIndex(caretIndex);
    else
        set_caretIndex(anchorIndex);
    RefreshCaretPixelPos();
    // The position is the top of the caret's line, so one pixel higher belongs to the line above.
    caretPixelPos.y -= 1.0f;
    SetBoth(editorStyle->GetCursorStringIndex(LayoutRect(), editedContent, caretPixelPos));
}

void TextEditor::CaretDown() {
    if (anchorIndex > caretIndex)
        set_anchorIndex(caretIndex);
    else
        set_caretIndex(anchorIndex);
    RefreshCaretPixelPos();
    caretPixelPos.y += editorStyle->get_lineHeight() + kLineDownSlack;
    SetBoth(editorStyle->GetCursorStringIndex(LayoutRect(), editedContent, caretPixelPos));
}

void TextEditor::CaretLineStart() {
    const int32_t from = std::min(caretIndex, anchorIndex);
    // Searching from the index before the caret leaves out a line feed right at the caret. With no
    // line feed found, -1 + 1 gives the text start.
    SetBoth(from == 0 ? 0 : LastLineFeedAtOrBefore(from - 1) + 1);
}

void TextEditor::CaretLineEnd() { SetBoth(LineEndFrom(std::max(caretIndex, anchorIndex))); }
void TextEditor::CaretTextStart() { SetBoth(0); }
void TextEditor::CaretTextEnd() { SetBoth(Length()); }
void TextEditor::CaretVisualLineStart() { SetBoth(VisualLineStart(std::min(caretIndex, anchorIndex))); }
void TextEditor::CaretVisualLineEnd() { SetBoth(VisualLineEnd(std::max(caretIndex, anchorIndex))); }

void TextEditor::CaretWordBack() {
    set_caretIndex(std::min(caretIndex, anchorIndex));
    set_caretIndex(WordBackStart(caretIndex));
    set_anchorIndex(caretIndex);
}

void TextEditor::CaretWordForward() {
    set_caretIndex(std::max(caretIndex, anchorIndex));
    SetBoth(WordForwardEnd(caretIndex));
}

void TextEditor::CaretParagraphForward() {
    set_caretIndex(std::max(caretIndex, anchorIndex));
    // Starting one further on lets a caret that stands on a line feed reach the end of the next
    // paragraph: in "ab\ncd\nef" 2 leads to 5.
    if (caretIndex < Length()) SetBoth(LineEndFrom(caretIndex + 1));
}

void TextEditor::CaretParagraphBack() {
    set_caretIndex(std::min(caretIndex, anchorIndex));
    // Going back by 2 skips the line feed just before a caret at a paragraph start: in "ab\ncd" 3
    // leads to 0, while 5 leads to 3.
    SetBoth(caretIndex <= 1 ? 0 : LastLineFeedAtOrBefore(caretIndex - 2) + 1);
}

void TextEditor::CaretNextWordStart() {
    if (HasSelectionRange())
        CaretRight();
    else
        SetBoth(NextWordStartFrom(caretIndex));
}

void TextEditor::CaretPrevWordEnd() {
    if (HasSelectionRange())
        CaretLeft();
    else
        SetBoth(PrevWordEndFrom(caretIndex));
}

// Selection moves

void TextEditor::ExtendLeft() {
    // Right after a word selection the range grows on the side of the key pressed: with anchor 2
    // and caret 5 the two are swapped and the caret goes on to 1. Clearing the flag makes the next
    // call move the caret alone. ExtendRight mirrors this.
    if (wordJustSelected && anchorIndex < caretIndex) {
        const int32_t c = caretIndex, a = anchorIndex;
        set_caretIndex(a);
        set_anchorIndex(c);
    }
    wordJustSelected = false;
    set_caretIndex(PreviousCodePoint(caretIndex));
}

void TextEditor::ExtendRight() {
    if (wordJustSelected && caretIndex < anchorIndex) {
        const int32_t c = caretIndex, a = anchorIndex;
        set_caretIndex(a);
        set_anchorIndex(c);
    }
    wordJustSelected = false;
    set_caretIndex(NextCodePoint(caretIndex));
}

void TextEditor::ExtendUp() {
    RefreshCaretPixelPos();
    caretPixelPos.y -= 1.0f;
    set_caretIndex(editorStyle->GetCursorStringIndex(LayoutRect(), editedContent, caretPixelPos));
}

void TextEditor::ExtendDown() {
    RefreshCaretPixelPos();
    caretPixelPos.y += editorStyle->get_lineHeight() + kLineDownSlack;
    set_caretIndex(editorStyle->GetCursorStringIndex(LayoutRect(), editedContent, caretPixelPos));
}

void TextEditor::ExtendTextStart() { set_caretIndex(0); }
void TextEditor::ExtendTextEnd() { set_caretIndex(Length()); }

// Keeps the far end of the range and takes in the line start: caret 7 and anchor 4 on a line
// starting at 0 become caret 0 and anchor 7.
void TextEditor::ExtendAroundVisualLineStart() {
    const int32_t c = caretIndex, a = anchorIndex;
    if (c < a) {
        set_caretIndex(VisualLineStart(c));
    } else {
        set_caretIndex(VisualLineStart(a));
        set_anchorIndex(c);
    }
}

void TextEditor::ExtendAroundVisualLineEnd() {
    const int32_t c = caretIndex, a = anchorIndex;
    if (a < c) {
        set_caretIndex(VisualLineEnd(c));
    } else {
        set_caretIndex(VisualLineEnd(a));
        set_anchorIndex(c);
    }
}

void TextEditor::ExtendVisualLineStart() { set_caretIndex(VisualLineStart(caretIndex)); }
void TextEditor::ExtendVisualLineEnd() { set_caretIndex(VisualLineEnd(caretIndex)); }

// CaretWordBack starts from the smaller index and moves both, so the anchor is first put on the
// caret and restored afterwards. AnchorMoved can run for these passing changes too.
void TextEditor::ExtendWordBack() {
    const int32_t c = caretIndex, a = anchorIndex;
    set_anchorIndex(c);
    CaretWordBack();
    set_anchorIndex(a);
    // The caret does not cross the anchor.
    if (a < c) set_caretIndex(std::max(caretIndex, anchorIndex));
}

void TextEditor::ExtendWordForward() {
    const int32_t c = caretIndex, a = anchorIndex;
    set_anchorIndex(c);
    CaretWordForward();
    set_anchorIndex(a);
    if (c < a) set_caretIndex(std::min(caretIndex, anchorIndex));
}

void TextEditor::ExtendPrevWordEnd() { set_caretIndex(PrevWordEndFrom(caretIndex)); }
void TextEditor::ExtendNextWordStart() { set_caretIndex(NextWordStartFrom(caretIndex)); }

void TextEditor::ExtendParagraphBack() {
    const int32_t c = caretIndex, a = anchorIndex;
    if (c < 2) {
        SetBoth(0);
        return;
    }
    set_caretIndex(LastLineFeedAtOrBefore(c - 2) + 1);
    // A caret that started behind the anchor stops on it, which leaves an empty range instead of
    // turning the range round.
    if (a < c && caretIndex < anchorIndex) set_caretIndex(anchorIndex);
}

void TextEditor::ExtendParagraphForward() {
    const int32_t c = caretIndex, a = anchorIndex;
    if (c >= Length()) return;
    set_caretIndex(LineEndFrom(c + 1));
    if (c < a && caretIndex > anchorIndex) set_caretIndex(anchorIndex);
}

void TextEditor::SelectEverything() {
    set_caretIndex(0);
    set_anchorIndex(Length());
}

void TextEditor::SelectNothing() { set_anchorIndex(caretIndex); }

// Pointer

void TextEditor::PlaceCaretAt(Vector2 point) {
    Ref<Event> current = Event::GetCurrent();
    const bool extend = !zorbel::IsNull(current) && current->get_modifier1Held();
    // Adding viewOffset turns a point in the scrolled view into one in the unscrolled layout.
    set_anchorIndex(editorStyle->GetCursorStringIndex(LayoutRect(), editedContent, point + viewOffset));
    if (!extend) set_caretIndex(anchorIndex);
    // When this check gains focus, GainFocus replaces the indices just placed.
    CheckFocusChange();
}

void TextEditor::DragCaretTo(Vector2 point) {
    int32_t p = editorStyle->GetCursorStringIndex(LayoutRect(), editedContent, point + viewOffset);
    if (!dragByWords) {
        set_caretIndex(p);
        return;
    }
    p = NormalizeIndex(p);
    // The text may have changed since the origin was recorded, so it is brought back into range
    // first.
    dragOriginIndex = NormalizeIndex(dragOriginIndex);
    const int32_t origin = dragOriginIndex;
    const int32_t len = Length();
    // Whole runs are taken at both ends: in "one two" with origin 1 and p 5 the caret goes to 7
    // and the anchor to 0. Dragging from 5 back to 1 gives caret 0 and anchor 7.
    if (dragSnap == DragSnap::Words) {
        if (p >= origin) {
            set_caretIndex(FindRunEnd(p, 0));
            set_anchorIndex(FindRunEnd(origin, 1));
        } else {
            set_caretIndex(FindRunEnd(p, 1));
            set_anchorIndex(FindRunEnd(origin, 0));
        }
        return;
    }
    if (p >= origin) {
        set_caretIndex(p < len ? LineEndFrom(p) : len);
        // An origin right after a line feed, where SelectParagraphAtCaret leaves the caret, counts
        // for the paragraph before it: in "ab\ncd" origin 3 gives anchor 0.
        set_anchorIndex(LastLineFeedAtOrBefore(std::max(0, origin - 2)) + 1);
    } else {
        set_caretIndex(p < 1 ? 0 : LastLineFeedAtOrBefore(std::max(0, p - 2)) + 1);
        set_anchorIndex(LastLineFeedAtOrBefore(origin));
    }
}

// Both edges are searched from the saved caret, since the first setter changes it. The caret keeps
// its side of the range: in "one two" with both at 5 it ends at 7 and the anchor at 4.
void TextEditor::SelectWordAtCaret() {
    const int32_t c = caretIndex, a = anchorIndex;
    set_caretIndex(FindRunEnd(c, c < a ? 1 : 0));
    set_anchorIndex(FindRunEnd(c, c >= a ? 1 : 0));
    wordJustSelected = true;
}

void TextEditor::SelectParagraphAtCaret() {
    // The line feed is included. On the last line this is one past the text, and the setter clamps
    // it.
    if (caretIndex < Length()) set_caretIndex(LineEndFrom(caretIndex) + 1);
    if (anchorIndex != 0) set_anchorIndex(LastLineFeedAtOrBefore(anchorIndex - 1) + 1);
}

// Focus

void TextEditor::CheckFocusChange() {
    const int32_t keyboard = GUIUtility::get_keyboardControl();
    // Losing is tested before gaining, and ownerControlID is compared with the same keyboard
    // value, so at most one of the two runs.
    if (focused && ownerControlID != keyboard) LoseFocus();
    if (!focused && ownerControlID == keyboard) GainFocus();
}

void TextEditor::GainFocus() {
    if (allowsLineBreaks)
        SetBoth(0);
    else
        SelectEverything();
    focused = true;
}

// The selection stays as it was; only the scroll position goes back to the start.
void TextEditor::LoseFocus() {
    focused = false;
    viewOffset = Vector2{0.0f, 0.0f};
}

}  // namespace Managed::OrvanEngine
