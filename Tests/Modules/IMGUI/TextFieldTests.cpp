// The text field through real GUI passes, on both paths: with an on-screen keyboard (one open at a time, its text
// taken on repaint, password fields drawn masked) and with pointer and keys (clicks selecting words and lines, the
// tab and line-feed rules, the glyph test, the composition), the maximum length, MaskedText and textFieldInput.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Managed/Engine/IMGUIModule/Event.h"
#include "Managed/Engine/IMGUIModule/GUI.h"
#include "Managed/Engine/IMGUIModule/GUISkin.h"
#include "Managed/Engine/IMGUIModule/GUIStyle.h"
#include "Managed/Engine/IMGUIModule/GUIUtility.h"
#include "Managed/Engine/IMGUIModule/TextEditor.h"
#include "Managed/Engine/TextRenderingModule/TextComponents.h"
#include "Modules/IMGUI/GUIState.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/TextRendering/Font.h"
#include "Tests/Modules/IMGUI/GuiTestScripts.h"
#include "Tests/Modules/IMGUI/IMGUITestFixture.h"
#include "Tests/Modules/IMGUI/TextFieldDoubles.h"
#include "Tests/Support/IMGUI/FixedAdvanceTextLayouts.h"
#include "Tests/Support/LogCapture.h"
#include "Zorbel/Corlib/Type.h"
#include "Zorbel/InternalCall.h"

namespace
{
using namespace Managed::OrvanEngine;
using GuiTestScripts::GuiProbe;
using zorbel::Ref;
using Keyboards = orvan::test::text_field::State;

bool gTouch = false;
// Reads the flag at each call, so a test can switch to the on-screen keyboard path after SetUp has
// installed the function.
bool TouchSeam() { return gTouch; }

// Fields in one OnGUI: each has its rectangle, content and options; the pass records what the fields did.
struct Field
{
    Rect rect;
    Ref<GUIContent> content;
    bool multiline = false;
    int32_t maxLength = -1;
    Ref<Managed::System::String> secure;
    // Written by the hook in each pass, so it means nothing until a first event has been sent.
    int32_t id = 0;
};

// Drives GUI::TextFieldControl through dispatched events: tests fill `fields`, send an event, and
// the probe's OnGUI hook draws the fields in order. The doubles are a member, so they are in place
// before SetUp and outlast TearDown.
class TextFieldTest : public IMGUITest
{
protected:
    void SetUp() override
    {
        IMGUITest::SetUp();
        AddProbe("Fields", false);
        GUI::s_OnScreenKeyboardSupport = &TouchSeam;
        style = zorbel::New<Managed::OrvanEngine::GUIStyle>();
        {
            orvan::test::LogCapture quiet;
            skin = zorbel::New<GUISkin>();
            skin->RefreshStyles();
        }
        // The hook captures the fixture, which is why TearDown has to clear it before the fixture
        // goes away.
        GuiProbe::Hook() = [this](::MonoBehaviour&) {
            GUI::currentSkin = skin;
            for (Field& field : fields)
            {
                // Asked for afresh in each pass, in field order, and kept so that tests can find
                // the field's editor and compare it with the focused control.
                field.id = GUIUtility::GetControlID(0, FocusType::Keyboard);
                GUI::TextFieldControl(field.rect, field.id, field.content, field.multiline, field.maxLength, style, field.secure, u'*');
            }
            // Runs after the fields in the same pass, so it sees the GUI state just as they left
            // it.
            if (extra) extra();
        };
    }
    void TearDown() override
    {
        GuiProbe::Hook() = nullptr;
        GUI::s_OnScreenKeyboardSupport = nullptr;
        gTouch = false;
        IMGUITest::TearDown();
    }

    // The reference points into the vector, and a later Add may move the elements. Use it at once,
    // as in Add(...).maxLength = 5, or take references only after the last Add.
    Field& Add(Rect rect, const std::u16string& text)
    {
        Field field;
        field.rect = rect;
        field.content = zorbel::New<GUIContent>(Managed::System::String::New(text));
        fields.push_back(field);
        return fields.back();
    }

    // Works on its own copy of the event and returns it after the dispatch; a type of
    // kGUIEventUsed then tells that a control consumed it.
    GUIInputEvent Send(GUIInputEvent event, bool input = true)
    {
        DispatchGUIEvent(Dispatcher(), event, input);
        return event;
    }
    // Sends the mouse down alone. A test that needs the release sends a mouse up itself.
    GUIInputEvent Press(float x, float y, int32_t clicks = 1)
    {
        GUIInputEvent event = MakeGUIEvent(kGUIEventMouseDown);
        event.mousePosition = Vector2f(x, y);
        event.clickCount = clicks;
        return Send(event);
    }
    // One key-down event carries both the character and the key code; a key code of 0 leaves just
    // the character, and a character of 0 just the key.
    GUIInputEvent Type(char16_t character, int32_t modifiers = 0, uint16_t keyCode = 0)
    {
        GUIInputEvent event = MakeKeyDown(keyCode, modifiers);
        event.character = character;
        return Send(event);
    }
    GUIInputEvent Repaint() { return Send(MakeGUIEvent(7), false); }

    // Looks up the control state by managed type and id, so the test inspects the very editor that
    // the field works with.
    Ref<TextEditor> EditorOf(int32_t id)
    {
        Ref<Managed::System::Type> type = Ref<Managed::System::Type>::FromObject(zorbel::TypeObjectOf(&TextEditor::StaticClass()));
        return zorbel::Cast<TextEditor>(GUIUtility::GetControlState(type, id));
    }

    // A font that has every glyph from the space on.
    void GiveSkinAFont(bool allGlyphs)
    {
        // With allGlyphs false the skin still gets a font, but one whose glyph test fails for
        // letters.
        Ref<Font> font = zorbel::New<Font>();
        if (allGlyphs)
            static_cast<TextRendering::Font*>(InstanceIdToObject(font->GetInstanceID()))->m_ConvertCase = TextRendering::kDynamicFontConvertCase;
        skin->m_Font = font;
    }

    static std::u16string TextOf(const Field& field) { return std::u16string(field.content->get_text()->View()); }

    // Each character advances 8 units, so a click's x divided by 8 gives its place in the text: x
    // 20 falls in the third character.
    orvan::test::FixedAdvanceTextLayouts layouts{8.0f, 20.0f};
    orvan::test::text_field::Scope doubles;
    Ref<Managed::OrvanEngine::GUIStyle> style;
    Ref<GUISkin> skin;
    std::vector<Field> fields;
    std::function<void()> extra;
};
}  // namespace

TEST_F(TextFieldTest, TheMaximumLengthCutsTheTextBeforeEditingAndAfterEachChange)
{
    GiveSkinAFont(true);
    Add(Rect{0, 0, 200, 20}, u"abcdefgh").maxLength = 5;
    Repaint();
    EXPECT_EQ(TextOf(fields[0]), u"abcde");
    // A press gives the field the keyboard; typing at the end keeps five units.
    Press(10, 10);
    EXPECT_EQ(Display().keyboardControl, fields[0].id);
    // Puts back a text longer than the limit. The next key cuts it to "abcde", inserts x after the
    // first character, where the press at x 10 left the caret, and cuts "axbcde" to "axbcd".
    fields[0].content->set_text(Managed::System::String::New(u"abcdefgh"));
    Type(u'x');
    EXPECT_EQ(TextOf(fields[0]), u"axbcd");
}

TEST_F(TextFieldTest, MaskedTextMasksOnlyDuringRepaintAndMouseDown)
{
    std::vector<std::u16string> seen;
    // Adds one entry per OnGUI pass, so the five entries expected below also show that each event
    // runs a single pass.
    extra = [&] { seen.push_back(std::u16string(GUI::MaskedText(Managed::System::String::New(u"secret"), u'*')->View())); };
    for (int32_t type : std::initializer_list<int32_t>{7, kGUIEventMouseDown, kGUIEventMouseUp, kGUIEventKeyDown, kGUIEventMouseDrag})
    {
        GUIInputEvent event = MakeGUIEvent(type);
        event.mousePosition = Vector2f(-50, -50);
        Send(event, type != 7);
    }
    EXPECT_EQ(seen, (std::vector<std::u16string>{u"******", u"******", u"secret", u"secret", u"secret"}));
}

TEST_F(TextFieldTest, OnScreenKeyboardsOpenOneAtATimeAndTheirTextArrivesOnRepaint)
{
    gTouch = true;
    Add(Rect{0, 0, 100, 20}, u"first");
    Add(Rect{0, 30, 100, 20}, u"pw").secure = Managed::System::String::New(u"pw");
    // The State is static, so this reference holds for the whole test. The vector inside grows
    // with each opened keyboard, so keyboards are reached by index and not by a kept reference.
    Keyboards& keyboards = orvan::test::text_field::Doubles();

    EXPECT_EQ(Press(10, 10).type, kGUIEventUsed);
    ASSERT_EQ(keyboards.keyboards.size(), 1u);
    EXPECT_EQ(keyboards.keyboards[0].text, "first");
    EXPECT_FALSE(keyboards.keyboards[0].secure);
    EXPECT_EQ(GUI::hotTextField, fields[0].id);
    EXPECT_EQ(Display().keyboardControl, fields[0].id);
    EXPECT_FALSE(zorbel::IsNull(EditorOf(fields[0].id)->touchKeyboard));

    // The second field's press abandons the first keyboard without closing it.
    Press(10, 40);
    ASSERT_EQ(keyboards.keyboards.size(), 2u);
    EXPECT_TRUE(keyboards.keyboards[1].secure);
    EXPECT_EQ(keyboards.keyboards[1].text, "pw");
    EXPECT_TRUE(zorbel::IsNull(EditorOf(fields[0].id)->touchKeyboard));
    EXPECT_EQ(GUI::hotTextField, fields[1].id);

    // Typing shows only from the next repaint, masked in the drawing but not in the content.
    keyboards.keyboards[1].text = "abc";
    // Changes the abandoned keyboard too: if the first field still listened to it, its text would
    // no longer be "first" after the repaint.
    keyboards.keyboards[0].text = "ignored";
    // On this path the key event leaves the content alone; the text comes from the keyboard's own
    // state.
    Type(u'z');
    EXPECT_EQ(TextOf(fields[1]), u"pw");
    Repaint();
    EXPECT_EQ(TextOf(fields[1]), u"abc");
    EXPECT_EQ(TextOf(fields[0]), u"first");
    // The layouts record which strings were prepared for drawing, so "abc" has to turn up there as
    // three mask characters and not as itself.
    bool drewMask = false, drewSecret = false;
    for (const auto& layout : layouts.layouts)
    {
        drewMask = drewMask || layout->text == u"***";
        drewSecret = drewSecret || layout->text == u"abc";
    }
    EXPECT_TRUE(drewMask);
    EXPECT_FALSE(drewSecret);

    // A keyboard the user closed is let go on the next repaint, which marks the GUI changed.
    int32_t changed = 0;
    // Taken inside the pass, after the fields have run, because the flag belongs to the pass being
    // processed.
    extra = [&] { changed = Display().vars.changed; };
    // Status 0 means visible, so a different value is enough to make the field drop its keyboard.
    keyboards.keyboards[1].status = 1;
    Repaint();
    EXPECT_TRUE(zorbel::IsNull(EditorOf(fields[1].id)->touchKeyboard));
    EXPECT_NE(changed, 0);
}

TEST_F(TextFieldTest, DoubleAndTripleClicksSelectWordsAndLinesAndTheDragFollowsByWords)
{
    Add(Rect{0, 0, 400, 20}, u"hello big world").multiline = true;
    // x 20 lies in "hello", so the double click selects units 0 to 5 and leaves the editor
    // dragging by words.
    Press(20, 10, 2);
    Ref<TextEditor> editor = EditorOf(fields[0].id);
    EXPECT_EQ(editor->get_anchorIndex(), 0);
    EXPECT_EQ(editor->get_caretIndex(), 5);
    EXPECT_TRUE(editor->dragByWords);
    GUIInputEvent drag = MakeGUIEvent(kGUIEventMouseDrag);
    // x 60 is 7.5 characters in, inside "big", which covers units 6 to 8. Dragging by words takes
    // the caret to the word's end at 9 instead of stopping at 7 or 8.
    drag.mousePosition = Vector2f(60, 10);
    EXPECT_EQ(Send(drag).type, kGUIEventUsed);
    EXPECT_EQ(editor->get_caretIndex(), 9);
    GUIInputEvent up = MakeGUIEvent(kGUIEventMouseUp);
    EXPECT_EQ(Send(up).type, kGUIEventUsed);
    EXPECT_FALSE(editor->dragByWords);
    EXPECT_EQ(GetGUISharedState().hotControl, 0);

    // A third click takes the whole line, 15 units, and a drag would now snap to paragraphs.
    Press(20, 10, 3);
    EXPECT_EQ(editor->get_anchorIndex(), 0);
    EXPECT_EQ(editor->get_caretIndex(), 15);
    EXPECT_EQ(editor->dragSnap, TextEditor::DragSnap::Paragraphs);
}

TEST_F(TextFieldTest, KeysEditThroughBindingsGlyphsLineFeedsAndTheCompositionButTabIsLeftAlone)
{
    GiveSkinAFont(true);
    Add(Rect{0, 0, 200, 20}, u"ab");
    Add(Rect{0, 30, 200, 20}, u"cd").multiline = true;
    const Field& single = fields[0];
    InputManager& input = *GetInputManagerPtr();
    Press(100, 10);
    ASSERT_EQ(Display().keyboardControl, single.id);
    Ref<TextEditor> editor = EditorOf(single.id);
    // Caret and anchor together mean an empty selection, here at the end of "ab", so that the
    // first letter is appended and replaces nothing.
    editor->set_caretIndex(2);
    editor->set_anchorIndex(2);

    // One key and what it must leave behind. The steps share one field, so each starts from the
    // text of the step before: the line feed makes "abx\n" and the backspace after it returns to
    // "abx".
    struct Step
    {
        const char* what;
        char16_t character;
        int32_t modifiers;
        uint16_t keyCode;
        bool used;
        std::u16string text;
        bool textFieldInput;
    };
    // Consuming the event and reporting text field input are separate results. The character the
    // font lacks reports input but leaves the event unused, while character 0 is used without
    // changing the text.
    const Step steps[] = {
        {"a letter", u'x', 0, 0, true, u"abx", true},
        {"tab", u'\t', 0, 9, false, u"abx", false},
        {"the tab key without a character", 0, 0, 9, false, u"abx", false},
        {"a line feed in a single-line field", u'\n', 0, 0, false, u"abx", false},
        {"a line feed with flag 4", u'\n', 4, 0, true, u"abx\n", true},
        {"backspace through its binding", 0, 64, 8, true, u"abx", true},
        {"a character the font lacks", u'\x01', 0, 0, false, u"abx", true},
        {"character 0 without a composition", 0, 0, 0, true, u"abx", true},
    };
    for (const Step& step : steps)
    {
        // Cleared before each key, or a true left by the previous step would pass for this one's
        // result.
        input.SetTextFieldInput(false);
        const GUIInputEvent event = Type(step.character, step.modifiers, step.keyCode);
        EXPECT_EQ(event.type == kGUIEventUsed, step.used) << step.what;
        EXPECT_EQ(TextOf(single), step.text) << step.what;
        EXPECT_EQ(input.GetTextFieldInput(), step.textFieldInput) << step.what;
    }
    // A pending composition: character 0 removes the selection.
    editor->set_anchorIndex(0);
    doubles.SetComposition("k");
    EXPECT_EQ(Type(0).type, kGUIEventUsed);
    EXPECT_EQ(TextOf(single), u"");
    // Ends the composition so that the keys below are handled without one.
    doubles.SetComposition("");

    // Without glyphs a letter is ignored and the event stays; a multi-line field takes line feeds.
    GiveSkinAFont(false);
    EXPECT_NE(Type(u'y').type, kGUIEventUsed);
    EXPECT_EQ(TextOf(single), u"");
    Press(100, 40);
    Ref<TextEditor> multi = EditorOf(fields[1].id);
    multi->set_caretIndex(2);
    multi->set_anchorIndex(2);
    // The font still has no glyphs here, so the line feed gets in without the glyph test that
    // stopped the letter.
    EXPECT_EQ(Type(u'\n').type, kGUIEventUsed);
    EXPECT_EQ(TextOf(fields[1]), u"cd\n");
}

namespace
{
// The style's two measuring calls, counted: their binding slots are swapped for counting forwarders.
using Obj = Managed::System::Object*;
using SizeCall = zorbel::InternalCall<"OrvanEngine.GUIStyle::Internal_CalcSize_Injected(OrvanEngine.GUIContent,OrvanEngine.Vector2&)",
    void(Obj, Obj, void*)>;
using HeightCall = zorbel::InternalCall<"OrvanEngine.GUIStyle::Internal_CalcHeight(OrvanEngine.GUIContent,System.Single)", float(Obj, Obj, float)>;
int gMeasures = 0;
void (*gSize)(Obj, Obj, void*) = nullptr;
float (*gHeight)(Obj, Obj, float) = nullptr;
// Counts, then calls the saved function, so the field still gets real measurements and behaves as
// usual.
void CountedSize(Obj self, Obj content, void* result)
{
    ++gMeasures;
    gSize(self, content, result);
}
float CountedHeight(Obj self, Obj content, float width)
{
    ++gMeasures;
    return gHeight(self, content, width);
}
// Swaps the slots for its lifetime. Two of these must not overlap: the second would save the
// counting functions as the originals, and they would then call themselves without end.
struct CountMeasures
{
    CountMeasures()
    {
        // The originals have to be saved before the slots are overwritten, since the forwarders
        // call them through these pointers.
        gSize = SizeCall::Get();
        gHeight = HeightCall::Get();
        SizeCall::slot.store(&CountedSize);
        HeightCall::slot.store(&CountedHeight);
    }
    ~CountMeasures()
    {
        SizeCall::slot.store(gSize);
        HeightCall::slot.store(gHeight);
    }
};
}  // namespace

TEST_F(TextFieldTest, AFocusedFieldMeasuresItsTextForTheViewOnlyOutsideRepaintAndLayout)
{
    // The text is 28 characters, 224 units, in a field 40 wide, so the view has something to
    // scroll. The press that gives focus comes before the counting.
    Add(Rect{0, 0, 40, 20}, u"a text longer than its field");
    Press(10, 10);
    ASSERT_EQ(Display().keyboardControl, fields[0].id);
    struct Case
    {
        int32_t type;
        bool measures;
    };
    // The repaint comes again after the key up, to show that a measuring event doesn't make later
    // repaints measure.
    for (const Case c : {Case{7, false}, Case{8, false}, Case{kGUIEventKeyUp, true}, Case{7, false}})
    {
        orvan::test::LogCapture log;
        CountMeasures counting;
        gMeasures = 0;
        Send(MakeGUIEvent(c.type), c.type != 7 && c.type != 8);
        // The view's update measures the text's size and height once each.
        EXPECT_EQ(gMeasures, c.measures ? 2 : 0) << "event " << c.type;
        // The message shows that the repaint did reach the drawing, so a count of 0 doesn't just
        // mean that nothing ran.
        if (c.type == 7)
        {
            EXPECT_TRUE(log.HasMessage("DrawGUITexture: texture is null"));
        }
    }
}
