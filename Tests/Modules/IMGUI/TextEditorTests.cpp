// The text editor over a fixed-advance text double (8 pixels a character, 20 a line): code-point boundaries, the
// word and paragraph searches, caret and selection moves, word drags, edits and the clipboard, the operation table
// and its key bindings, the view offset and the drawing of a composition.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Managed/Engine/IMGUIModule/Event.h"
#include "Managed/Engine/IMGUIModule/GUIStyle.h"
#include "Managed/Engine/IMGUIModule/TextEditor.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Tests/Modules/IMGUI/GuiTestScripts.h"
#include "Tests/Modules/IMGUI/IMGUITestFixture.h"
#include "Tests/Modules/IMGUI/TextFieldDoubles.h"
#include "Tests/Support/IMGUI/FixedAdvanceTextLayouts.h"
#include "Tests/Support/LogCapture.h"

namespace
{
using namespace Managed::OrvanEngine;
using GuiTestScripts::GuiProbe;
using zorbel::Ref;
using Op = TextEditor::EditOp;

class TextEditorTest : public IMGUITest
{
protected:
    void SetUp() override
    {
        // The base fixture is set up first, because the probe is added to what it creates.
        IMGUITest::SetUp();
        AddProbe("Editor", false);
    }

    // Runs the body inside one GUI pass (a key-up event, which nothing here handles).
    void InPass(const std::function<void()>& body)
    {
        // The hook refers to the caller's body by reference, so it is cleared again before this
        // function returns and cannot be called later with a body that is gone.
        GuiProbe::Hook() = [&](::MonoBehaviour&) { body(); };
        GUIInputEvent event = MakeGUIEvent(kGUIEventKeyUp);
        DispatchGUIEvent(Dispatcher(), event, true);
        GuiProbe::Hook() = nullptr;
    }

    // Builds an editor in a known state. The text must be set before the indices, because the
    // index setters clamp to the current text: with an empty text both would end at 0.
    Ref<TextEditor> Editor(const std::u16string& text, int32_t caret, int32_t anchor)
    {
        Ref<TextEditor> editor = zorbel::New<TextEditor>();
        // Not the keyboard control's ID (0 here), so that no move makes the editor gain focus and select everything.
        editor->ownerControlID = 12345;
        // Set directly: the setter measures, which needs a GUI pass.
        editor->fieldRect = Rect{0, 0, 400, 20};
        editor->set_text(Managed::System::String::New(text));
        editor->set_caretIndex(caret);
        editor->set_anchorIndex(anchor);
        return editor;
    }

    // With these sizes the expected positions can be worked out by hand: character n starts at x =
    // 8 * n, so "hello world" is 88 pixels wide.
    orvan::test::FixedAdvanceTextLayouts layouts{8.0f, 20.0f};
    orvan::test::text_field::Scope doubles;
};

// Copies the characters into a string of its own, so the result stays valid when the editor's text
// is replaced afterwards.
std::u16string TextOf(Ref<TextEditor> editor) { return std::u16string(editor->get_text()->View()); }

// U+1F600 as its two UTF-16 units.
const std::u16string kSmile = u"\xD83D\xDE00";
}  // namespace

// The text is four UTF-16 units long: "a" at 0, the pair at 1 and 2, "b" at 3. Index 2 is the only
// position inside it that is not the start of a code point.
TEST_F(TextEditorTest, IndicesStayOnCodePointStartsAndSurrogatePairsMoveAndDeleteAsOne)
{
    const std::u16string text = u"a" + kSmile + u"b";
    Ref<TextEditor> editor = Editor(text, 1, 1);
    struct Case
    {
        int32_t set, caret;
    };
    // Between the two units the caret goes past the pair; outside the text it is clamped.
    for (const Case c : {Case{2, 3}, Case{-4, 0}, Case{9, 4}, Case{3, 3}})
    {
        editor->set_caretIndex(c.set);
        EXPECT_EQ(editor->get_caretIndex(), c.caret) << "set " << c.set;
    }
    editor->set_caretIndex(1);
    editor->set_anchorIndex(1);
    // From 1 the caret passes both units of the pair and lands on 3. With nothing selected the
    // anchor moves along. Moving left takes the same step back to 1.
    editor->CaretRight();
    EXPECT_EQ(editor->get_caretIndex(), 3);
    EXPECT_EQ(editor->get_anchorIndex(), 3);
    editor->CaretLeft();
    EXPECT_EQ(editor->get_caretIndex(), 1);
    editor->set_caretIndex(3);
    editor->set_anchorIndex(3);
    // Deleting at 3 must remove both units. Removing one would leave half a pair in the text and
    // the caret at 2 instead of 1.
    EXPECT_TRUE(editor->DeleteBackward());
    EXPECT_EQ(TextOf(editor), u"ab");
    EXPECT_EQ(editor->get_caretIndex(), 1);
    // A shorter text keeps caret and anchor inside it.
    editor->set_caretIndex(2);
    // The caret stood at 2, the end of "ab", and is pulled back to 1, the length of the new text.
    editor->set_text(Managed::System::String::New(u"x"));
    EXPECT_EQ(editor->get_caretIndex(), 1);
    // A null string is accepted and reads back as empty text, with the caret at 0.
    editor->set_text(Ref<Managed::System::String>());
    EXPECT_EQ(TextOf(editor), u"");
    EXPECT_EQ(editor->get_caretIndex(), 0);
}

// These searches take their start index as an argument and return an index, so each case can be
// checked without moving the caret.
TEST_F(TextEditorTest, WordSearchesFollowTheCharacterClasses)
{
    struct Case
    {
        const char* what;
        std::u16string text;
        std::function<int32_t(TextEditor&)> search;
        int32_t expected;
    };
    // Some cases pack several results into one number, a decimal digit for each. In the first, 301
    // means class 0 for the letter, 3 for the space, 0 for the apostrophe and 1 for the full stop;
    // the second gives 3 for a tab, 0 for an accented letter and 1 for the first unit of a
    // surrogate pair. In the last, 25 means line ends at 2 and 5. The second argument of
    // FindRunEnd is the direction, 0 forward and 1 backward.
    const std::vector<Case> cases = {
        {"classes", u"a 1'.\t\u00e9", [](TextEditor& e) { return e.ClassifyChar(0) * 1000 + e.ClassifyChar(1) * 100 + e.ClassifyChar(3) * 10 + e.ClassifyChar(4); }, 301},
        {"tab space class and letters beyond ASCII", u"\t\u00e9" + kSmile, [](TextEditor& e) { return e.ClassifyChar(0) * 100 + e.ClassifyChar(1) * 10 + e.ClassifyChar(2); }, 301},
        {"prev word end stops before a tab", u"a\t", [](TextEditor& e) { return e.PrevWordEndFrom(2); }, 1},
        {"prev word end skips spaces", u"ab  ", [](TextEditor& e) { return e.PrevWordEndFrom(4); }, 0},
        {"prev word end over symbols", u"ab..", [](TextEditor& e) { return e.PrevWordEndFrom(4); }, 2},
        {"next word start at a carriage return stays", u"a\rb", [](TextEditor& e) { return e.NextWordStartFrom(1); }, 1},
        {"next word start after a tab", u"a\tb", [](TextEditor& e) { return e.NextWordStartFrom(1); }, 2},
        {"next word start over a word and its spaces", u"ab  cd", [](TextEditor& e) { return e.NextWordStartFrom(0); }, 4},
        {"an apostrophe is inside a word forward", u"don't stop", [](TextEditor& e) { return e.WordForwardEnd(0); }, 5},
        {"and backward", u"don't stop", [](TextEditor& e) { return e.WordBackStart(5); }, 0},
        {"word back start from a word's end", u"ab cd", [](TextEditor& e) { return e.WordBackStart(5); }, 3},
        {"word forward over leading symbols", u"..ab cd", [](TextEditor& e) { return e.WordForwardEnd(0); }, 4},
        {"run end forward", u"ab  cd", [](TextEditor& e) { return e.FindRunEnd(2, 0); }, 4},
        {"run end backward", u"ab  cd", [](TextEditor& e) { return e.FindRunEnd(5, 1); }, 4},
        {"run end backward to the start", u"ab  cd", [](TextEditor& e) { return e.FindRunEnd(1, 1); }, 0},
        {"run end from the end steps back first", u"ab  cd", [](TextEditor& e) { return e.FindRunEnd(6, 1); }, 4},
        {"line end", u"ab\ncd", [](TextEditor& e) { return e.LineEndFrom(0) * 10 + e.LineEndFrom(3); }, 25},
    };
    for (const Case& c : cases)
    {
        // A new editor for each case, so no case depends on the one before. Caret and anchor are 0
        // because the searches are given their own start.
        Ref<TextEditor> editor = Editor(c.text, 0, 0);
        EXPECT_EQ(c.search(*editor.Get()), c.expected) << c.what;
    }
}

// Each row gives caret and anchor before and after one move. Plain moves leave both at the same
// index; extending moves keep the anchor unless a row says that the selection collapses.
TEST_F(TextEditorTest, CaretAndSelectionMovesCollapseExtendAndKeepTheAnchorWhereTheyShould)
{
    struct Case
    {
        const char* what;
        std::u16string text;
        int32_t caret, anchor;
        std::function<void(TextEditor&)> move;
        int32_t expectedCaret, expectedAnchor;
    };
    // The line breaks are at 3 and 7 and the length is 13, so the lines start at 0, 4 and 8. The
    // line and paragraph rows below are counted from these numbers.
    const std::u16string lines = u"one\ntwo\nthree";
    // Extending by a paragraph or a word stops at the anchor when the target lies beyond it. With
    // the caret at 10 and the anchor at 9, the paragraph starts at 8 but the caret stops at 9.
    // Selecting a word puts the caret at its end and the anchor at its start, and selecting a
    // paragraph takes in its line break, as in 4 to 8.
    const std::vector<Case> cases = {
        {"left collapses a selection to its left end", u"abcdef", 4, 1, [](TextEditor& e) { e.CaretLeft(); }, 1, 1},
        {"left with the caret first", u"abcdef", 1, 4, [](TextEditor& e) { e.CaretLeft(); }, 1, 1},
        {"right collapses to the right end", u"abcdef", 1, 4, [](TextEditor& e) { e.CaretRight(); }, 4, 4},
        {"line start", lines, 6, 6, [](TextEditor& e) { e.CaretLineStart(); }, 4, 4},
        {"line end from the later end", lines, 1, 5, [](TextEditor& e) { e.CaretLineEnd(); }, 7, 7},
        {"text end", lines, 1, 1, [](TextEditor& e) { e.CaretTextEnd(); }, 13, 13},
        {"paragraph forward", lines, 1, 1, [](TextEditor& e) { e.CaretParagraphForward(); }, 3, 3},
        {"paragraph back", lines, 9, 9, [](TextEditor& e) { e.CaretParagraphBack(); }, 8, 8},
        {"paragraph back from 1", lines, 1, 1, [](TextEditor& e) { e.CaretParagraphBack(); }, 0, 0},
        {"word back", u"ab cd", 5, 5, [](TextEditor& e) { e.CaretWordBack(); }, 3, 3},
        {"word forward", u"ab cd", 0, 0, [](TextEditor& e) { e.CaretWordForward(); }, 2, 2},
        {"next word start with a selection moves right", u"ab cd", 0, 2, [](TextEditor& e) { e.CaretNextWordStart(); }, 2, 2},
        {"extend left", u"abcdef", 3, 3, [](TextEditor& e) { e.ExtendLeft(); }, 2, 3},
        {"extend right", u"abcdef", 3, 3, [](TextEditor& e) { e.ExtendRight(); }, 4, 3},
        {"extend paragraph back at 1 collapses to 0", lines, 1, 3, [](TextEditor& e) { e.ExtendParagraphBack(); }, 0, 0},
        {"extend paragraph back stops at the anchor", lines, 10, 9, [](TextEditor& e) { e.ExtendParagraphBack(); }, 9, 9},
        {"extend paragraph forward stops at the anchor", lines, 1, 2, [](TextEditor& e) { e.ExtendParagraphForward(); }, 2, 2},
        {"extend word back does not cross the anchor", u"ab cd", 4, 3, [](TextEditor& e) { e.ExtendWordBack(); }, 3, 3},
        {"extend word forward does not cross the anchor", u"ab cd", 0, 1, [](TextEditor& e) { e.ExtendWordForward(); }, 1, 1},
        {"extend prev word end", u"ab cd", 5, 5, [](TextEditor& e) { e.ExtendPrevWordEnd(); }, 3, 5},
        {"select everything", u"abc", 1, 1, [](TextEditor& e) { e.SelectEverything(); }, 0, 3},
        {"select nothing", u"abc", 1, 3, [](TextEditor& e) { e.SelectNothing(); }, 1, 1},
        {"word at the caret", u"ab cd", 4, 4, [](TextEditor& e) { e.SelectWordAtCaret(); }, 5, 3},
        {"paragraph at the caret", lines, 5, 5, [](TextEditor& e) { e.SelectParagraphAtCaret(); }, 8, 4},
    };
    for (const Case& c : cases)
    {
        Ref<TextEditor> editor = Editor(c.text, c.caret, c.anchor);
        c.move(*editor.Get());
        EXPECT_EQ(editor->get_caretIndex(), c.expectedCaret) << c.what;
        EXPECT_EQ(editor->get_anchorIndex(), c.expectedAnchor) << c.what;
    }
    // A word just selected turns around when extended the other way.
    Ref<TextEditor> editor = Editor(u"ab cd ef", 4, 4);
    editor->SelectWordAtCaret();
    // Selecting "cd" leaves the anchor at 3 and the caret at 5. Extending left first swaps the two
    // ends and then steps from 3 to 2, so the whole word stays selected. Without the swap the
    // caret would only go back to 4.
    editor->ExtendLeft();
    EXPECT_EQ(editor->get_caretIndex(), 2);
    EXPECT_EQ(editor->get_anchorIndex(), 5);
}

// The whole body runs inside a GUI pass, because turning a point into an index and finding visual
// lines both measure text.
TEST_F(TextEditorTest, PointerPlacementDragsByWordsAndVisualLinesMeasureThroughTheStyle)
{
    InPass([&] {
        Ref<TextEditor> editor = Editor(u"hello world", 0, 0);
        // 17 pixels lie just past the start of the third character (16), so the caret goes to 2,
        // and the anchor goes with it.
        editor->PlaceCaretAt(Vector2{17, 5});
        EXPECT_EQ(editor->get_caretIndex(), 2);
        EXPECT_EQ(editor->get_anchorIndex(), 2);
        // Word dragging keeps the word that was hit selected as a whole. The caret was placed in
        // "hello" (0 to 5), so dragging to its left puts the anchor at 5, and dragging to its
        // right puts the anchor at 0.
        editor->SetDragByWords(true);
        editor->DragCaretTo(Vector2{0, 5});
        EXPECT_EQ(editor->get_caretIndex(), 0);
        EXPECT_EQ(editor->get_anchorIndex(), 5);
        // 80 pixels is the start of the last character, inside "world" (6 to 11). The caret snaps
        // to the word's far end, 11, not to the character that was hit.
        editor->DragCaretTo(Vector2{80, 5});
        EXPECT_EQ(editor->get_caretIndex(), 11);
        EXPECT_EQ(editor->get_anchorIndex(), 0);
        // Without word dragging only the caret follows.
        editor->SetDragByWords(false);
        // 24 pixels is the start of character 3, and the anchor stays at the 0 that the word drag
        // left behind.
        editor->DragCaretTo(Vector2{24, 5});
        EXPECT_EQ(editor->get_caretIndex(), 3);
        EXPECT_EQ(editor->get_anchorIndex(), 0);

        // A line shorter than 5000 pixels: its visual end is the text's end, its start 0.
        EXPECT_EQ(editor->VisualLineEnd(3), 11);
        EXPECT_EQ(editor->VisualLineStart(7), 0);
        // With a selection from 2 to 4, the plain move to the visual line's end goes to 11, the
        // length of the text.
        editor->set_caretIndex(4);
        editor->set_anchorIndex(2);
        editor->CaretVisualLineEnd();
        EXPECT_EQ(editor->get_caretIndex(), 11);
        // Up starts from the later end of a selection.
        editor->set_caretIndex(3);
        editor->set_anchorIndex(6);
        editor->CaretUp();
        EXPECT_EQ(editor->get_caretIndex(), 6);
        EXPECT_EQ(editor->get_anchorIndex(), 6);
        // The previous move collapsed the selection, so it is set up again. There is no line below
        // either, and the caret is still at 3 afterwards.
        editor->set_caretIndex(3);
        editor->set_anchorIndex(6);
        editor->CaretDown();
        EXPECT_EQ(editor->get_caretIndex(), 3);
    });
}

// These moves go through RunEditOp instead of being called directly, so the rows also check that
// each operation number leads to the right method.
TEST_F(TextEditorTest, VisualLineAndVerticalMovesAroundASelectionMeasureFromTheRightEnd)
{
    struct Case
    {
        const char* what;
        int32_t caret, anchor;
        Op op;
        int32_t expectedCaret, expectedAnchor;
    };
    // One visual line of "hello world" (88 pixels).
    const Case cases[] = {
        {"visual line start from the earlier end", 7, 4, Op::CaretVisualLineStart, 0, 0},
        {"extend visual line end", 3, 1, Op::ExtendVisualLineEnd, 11, 1},
        {"extend visual line start", 3, 5, Op::ExtendVisualLineStart, 0, 5},
        {"around the start with the caret first", 2, 6, Op::ExtendAroundVisualLineStart, 0, 6},
        {"around the start with the anchor first", 6, 2, Op::ExtendAroundVisualLineStart, 0, 6},
        {"around the end with the anchor first", 6, 2, Op::ExtendAroundVisualLineEnd, 11, 2},
        {"around the end with the caret first", 2, 6, Op::ExtendAroundVisualLineEnd, 11, 2},
        {"extend up stays on the only line", 4, 1, Op::ExtendUp, 4, 1},
        {"extend down stays on the only line", 4, 1, Op::ExtendDown, 4, 1},
        {"text start", 4, 6, Op::CaretTextStart, 0, 0},
        {"extend text end", 4, 4, Op::ExtendTextEnd, 11, 4},
        {"extend text start", 4, 6, Op::ExtendTextStart, 0, 6},
        {"extend next word start", 0, 0, Op::ExtendNextWordStart, 6, 0},
        {"prev word end", 11, 11, Op::CaretPrevWordEnd, 6, 6},
        {"line end", 2, 2, Op::CaretLineEnd, 11, 11},
    };
    // One pass is enough for all rows, since each builds its own editor.
    InPass([&] {
        for (const Case& c : cases)
        {
            Ref<TextEditor> editor = Editor(u"hello world", c.caret, c.anchor);
            // The result tells whether the text changed, so it is false for every move here even
            // when the caret goes somewhere else.
            EXPECT_FALSE(editor->RunEditOp(int32_t(c.op))) << c.what;
            EXPECT_EQ(editor->get_caretIndex(), c.expectedCaret) << c.what;
            EXPECT_EQ(editor->get_anchorIndex(), c.expectedAnchor) << c.what;
        }
    });
}

// The first part checks the deletions, then follow copying and cutting, pasting, and operation
// numbers that have no implementation.
TEST_F(TextEditorTest, EditsRemoveWhatTheyShouldAndTheClipboardRespectsMaskingAndSingleLines)
{
    struct Case
    {
        const char* what;
        std::u16string text;
        int32_t caret, anchor;
        Op op;
        bool changed;
        std::u16string result;
        int32_t caretAfter;
    };
    // Deleting a word backward from 5 in "ab cd" leaves the space, while deleting forward from 0
    // in "ab  cd" takes the spaces after the word as well. Deleting to the line's start does
    // nothing when the caret is already there, so it does not join two lines.
    const std::vector<Case> cases = {
        {"delete forward", u"abc", 1, 1, Op::DeleteForward, true, u"ac", 1},
        {"delete forward at the end", u"abc", 3, 3, Op::DeleteForward, false, u"abc", 3},
        {"delete backward at 0", u"abc", 0, 0, Op::DeleteBackward, false, u"abc", 0},
        {"delete backward over a selection", u"abcdef", 4, 1, Op::DeleteBackward, true, u"aef", 1},
        {"delete word backward", u"ab cd", 5, 5, Op::DeleteWordBackward, true, u"ab ", 3},
        {"delete word forward", u"ab  cd", 0, 0, Op::DeleteWordForward, true, u"cd", 0},
        {"delete to line start", u"ab\ncd", 5, 5, Op::DeleteToLineStart, true, u"ab\n", 3},
        {"delete to line start at a line start", u"ab\ncd", 3, 3, Op::DeleteToLineStart, false, u"ab\ncd", 3},
        {"a move reports no change", u"abc", 1, 1, Op::CaretRight, false, u"abc", 2},
        {"select everything reports no change", u"abc", 1, 1, Op::SelectEverything, false, u"abc", 0},
    };
    for (const Case& c : cases)
    {
        Ref<TextEditor> editor = Editor(c.text, c.caret, c.anchor);
        EXPECT_EQ(editor->RunEditOp(int32_t(c.op)), c.changed) << c.what;
        EXPECT_EQ(TextOf(editor), c.result) << c.what;
        EXPECT_EQ(editor->get_caretIndex(), c.caretAfter) << c.what;
    }

    auto& clipboard = orvan::test::text_field::Doubles().clipboard;
    // Caret 6 and anchor 0 select the whole word, so copying and cutting have something to work
    // on.
    Ref<TextEditor> editor = Editor(u"secret", 6, 0);
    editor->masksText = true;
    // A known value, so that a masked copy which wrote anything, even an empty string, would be
    // noticed.
    clipboard = "kept";
    editor->RunEditOp(int32_t(Op::CopyText));
    // A masked cut must also leave the text alone. Otherwise the characters would be deleted
    // without having reached the clipboard.
    EXPECT_FALSE(editor->RunEditOp(int32_t(Op::CutText)));
    EXPECT_EQ(clipboard, "kept");
    EXPECT_EQ(TextOf(editor), u"secret");
    editor->masksText = false;
    // The refused cut left the selection in place, so the same editor can cut once masking is off.
    EXPECT_TRUE(editor->RunEditOp(int32_t(Op::CutText)));
    EXPECT_EQ(clipboard, "secret");
    EXPECT_EQ(TextOf(editor), u"");

    struct Paste
    {
        std::string clipboard;
        bool multiline;
        std::u16string result;
    };
    // In a single-line field each line break becomes one space, and a carriage return with its
    // line feed counts as one break: "a\r\nb\rc" pastes as "a b c". A multiline field keeps the
    // break. An empty clipboard changes nothing and reports false.
    for (const Paste& p : {Paste{"a\nb", false, u"xa by"}, Paste{"a\r\nb\rc", false, u"xa b cy"}, Paste{"a\nb", true, u"xa\nby"},
             Paste{"", false, u"xy"}})
    {
        Ref<TextEditor> target = Editor(u"xy", 1, 1);
        target->allowsLineBreaks = p.multiline;
        clipboard = p.clipboard;
        EXPECT_EQ(target->RunEditOp(int32_t(Op::PasteText)), !p.clipboard.empty()) << p.clipboard;
        EXPECT_EQ(TextOf(target), p.result) << p.clipboard;
    }

    // These numbers are not handled: each one logs an error naming the number and reports no
    // change. The capture is made anew for each number, so a message is matched only against the
    // call that produced it.
    for (int32_t reserved : {8, 9, 24, 25, 46, -1})
    {
        orvan::test::LogCapture log;
        EXPECT_FALSE(editor->RunEditOp(reserved));
        EXPECT_TRUE(log.HasMessage("Text editing operation " + std::to_string(reserved) + " is not implemented")) << reserved;
    }
}

TEST_F(TextEditorTest, KeyBindingsAreBuiltOnceAndIgnoreFlag32WhichTheEventKeeps)
{
    struct Binding
    {
        const char* key;
        Op op;
    };
    // Every bound key and the operation it runs; several operations have two keys.
    const Binding bindings[] = {
        {"left", Op::CaretLeft}, {"right", Op::CaretRight}, {"up", Op::CaretUp}, {"down", Op::CaretDown},
        {"#left", Op::ExtendLeft}, {"#right", Op::ExtendRight}, {"#up", Op::ExtendUp}, {"#down", Op::ExtendDown},
        {"delete", Op::DeleteForward}, {"backspace", Op::DeleteBackward}, {"#backspace", Op::DeleteBackward},
        {"%left", Op::CaretVisualLineStart}, {"%right", Op::CaretVisualLineEnd}, {"&left", Op::CaretWordBack},
        {"&right", Op::CaretWordForward}, {"&up", Op::CaretParagraphBack}, {"&down", Op::CaretParagraphForward},
        {"^left", Op::CaretPrevWordEnd}, {"^right", Op::CaretNextWordStart}, {"^up", Op::CaretParagraphBack},
        {"^down", Op::CaretParagraphForward}, {"#^left", Op::ExtendPrevWordEnd}, {"#^right", Op::ExtendNextWordStart},
        {"#&up", Op::ExtendParagraphBack}, {"#&down", Op::ExtendParagraphForward}, {"#%left", Op::ExtendVisualLineStart},
        {"#%right", Op::ExtendVisualLineEnd}, {"&delete", Op::DeleteWordForward}, {"&backspace", Op::DeleteWordBackward},
        {"%backspace", Op::DeleteToLineStart}, {"%a", Op::SelectEverything}, {"%x", Op::CutText}, {"%c", Op::CopyText},
        {"%v", Op::PasteText}, {"^x", Op::CutText}, {"^c", Op::CopyText}, {"^v", Op::PasteText},
    };
    Ref<TextEditor::KeyMap> map = TextEditor::EditKeyMap();
    // Read after the map was first requested, so it holds 1 whether this test or an earlier one in
    // the process caused the build.
    const int32_t builds = TextEditor::s_KeyMapBuilds;
    EXPECT_EQ(map->get_Count(), int32_t(std::size(bindings)));
    for (const Binding& b : bindings)
    {
        int32_t op = -1;
        // The event is created fresh for each lookup, so finding it shows that the map compares
        // keys by their content and not by object.
        EXPECT_TRUE(map->TryGetValue(Event::FromKeyString(Managed::System::String::FromUtf8(b.key)), op)) << b.key;
        EXPECT_EQ(op, int32_t(b.op)) << b.key;
    }

    Ref<TextEditor> editor = Editor(u"abc", 1, 1);
    Ref<Event> left = Event::FromKeyString(Managed::System::String::FromUtf8("left"));
    // Adds flag 32 to the event's own modifiers. The lookup must still find "left", and the event
    // must come back with the flag set, so ignoring it may not leave a lasting change on the
    // caller's event.
    const int32_t withFlag = int32_t(left->get_modifiers()) | 32;
    left->set_modifiers(EventModifiers(withFlag));
    EXPECT_TRUE(editor->ApplyKeyEvent(left));
    EXPECT_EQ(editor->get_caretIndex(), 0);
    EXPECT_EQ(int32_t(left->get_modifiers()), withFlag);
    // A key without a binding reports false, which lets the caller treat it as ordinary input.
    Ref<Event> unbound = Event::FromKeyString(Managed::System::String::FromUtf8("f5"));
    EXPECT_FALSE(editor->ApplyKeyEvent(unbound));
    // Other flags and other event types are other keys.
    editor->set_caretIndex(2);
    editor->set_anchorIndex(2);
    // Flag 1 is not ignored: it turns "left" into "#left". The caret goes from 2 to 1 and the
    // anchor stays at 2, which is extending and not moving.
    left->set_modifiers(EventModifiers(withFlag | 1));
    EXPECT_TRUE(editor->ApplyKeyEvent(left));
    EXPECT_EQ(editor->get_caretIndex(), 1);
    EXPECT_EQ(editor->get_anchorIndex(), 2);
    // Only the event type differs now, and that is enough for the lookup to miss.
    left->set_type(EventType::KeyUp);
    EXPECT_FALSE(editor->ApplyKeyEvent(left));
    // Bound but changing nothing is still handled.
    EXPECT_TRUE(editor->ApplyKeyEvent(Event::FromKeyString(Managed::System::String::FromUtf8("%c"))));
    // Handling all these keys returned the same map object and did not build another.
    EXPECT_EQ(TextEditor::EditKeyMap().Get(), map.Get());
    EXPECT_EQ(TextEditor::s_KeyMapBuilds, builds);
    EXPECT_EQ(builds, 1);
}

// The view offset depends on the text width, the field width and whether the caret has moved since
// the last update.
TEST_F(TextEditorTest, TheViewScrollsOnlyForTextLongerThanTheFieldAndKeepsTheCaretInside)
{
    InPass([&] {
        Ref<TextEditor> editor = Editor(u"short", 0, 0);
        // The setter can be used here because it is called inside a GUI pass. It makes the field
        // 100 pixels wide.
        editor->set_fieldRect(Rect{0, 0, 100, 20});
        // "short" is 40 pixels wide and fits, so the view stays at the origin for a caret at the
        // end, at the start and in between.
        for (int32_t caret : {5, 0, 3})
        {
            editor->set_caretIndex(caret);
            editor->UpdateViewOffset();
            EXPECT_EQ(editor->viewOffset, (Vector2{0, 0}));
        }
        // 30 characters are 240 pixels: the caret at the end pulls the view to 240 - 100.
        editor->set_text(Managed::System::String::New(std::u16string(30, u'x')));
        editor->set_caretIndex(30);
        editor->UpdateViewOffset();
        EXPECT_EQ(editor->viewOffset.x, 140.0f);
        // Without a reveal the view stays; moving the caret back to the start reveals it again.
        editor->UpdateViewOffset();
        EXPECT_EQ(editor->viewOffset.x, 140.0f);
        editor->set_caretIndex(0);
        editor->UpdateViewOffset();
        EXPECT_EQ(editor->viewOffset.x, 0.0f);
    });
}

// The hook is set by hand because this test needs another kind of event than the key-up that
// InPass sends.
TEST_F(TextEditorTest, TheCompositionReplacesTheSelectionWhenDrawnAndTheTextComesBack)
{
    GuiProbe::Hook() = [&](::MonoBehaviour&) {
        // The anchor before the caret: the characters between them are drawn once, replaced by the composition.
        Ref<TextEditor> editor = Editor(u"abcdef", 4, 2);
        // The composition is put into the text only for drawing, so the editor's own text must be
        // unchanged right after the call.
        editor->DrawCaret(Managed::System::String::New(u"abcdef"));
        EXPECT_EQ(TextOf(editor), u"abcdef");
        // Four characters of 8 pixels. The caret sits after "abXY" in the drawn string, which is
        // as wide as "abcd" in the stored text.
        EXPECT_EQ(editor->caretPixelPos.x, 32.0f);
    };
    // Set before the event is sent, since the hook that draws runs during the dispatch.
    doubles.SetComposition("XY");
    GUIInputEvent repaint = MakeGUIEvent(7);
    DispatchGUIEvent(Dispatcher(), repaint, false);
    GuiProbe::Hook() = nullptr;
    std::vector<std::u16string> drawn;
    for (const auto& layout : layouts.layouts)
        drawn.push_back(layout->text);
    EXPECT_NE(std::find(drawn.begin(), drawn.end(), u"abXYef"), drawn.end());
    // This string would come from putting the composition in at the caret (4) while taking the
    // rest of the text from the anchor (2), so that "cd" appears on both sides of it.
    EXPECT_EQ(std::find(drawn.begin(), drawn.end(), u"abcdXYcdef"), drawn.end());
}
