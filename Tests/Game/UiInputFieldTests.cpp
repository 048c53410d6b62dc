// The text field over the real runtime: content kinds and their settings, the character filters on assignment
// (with Latin-1 case changes), value events, the touch-keyboard loop of the iOS player (open, per-frame text,
// done, cancel, ordered selection), the in-place key path from the GUI event queue (keys, modifiers, clipboard) and
// the visible window that follows the caret.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Managed/Engine/CoreModule/RectTransform.h"
#include "Managed/Engine/UIModule/UIModule.h"
#include "Managed/UI/UiEventSystem.h"
#include "Managed/UI/UiInputField.h"
#include "Managed/UI/UiInputFieldWindow.h"
#include "Managed/UI/UiText.h"
#include "Runtime/Misc/GUIEventManager.h"
#include "Runtime/TextRendering/Font.h"
#include "Tests/Game/GameTestFixture.h"
#include "Tests/Game/TextFieldFakes.h"

namespace GameTests {

ZORBEL_IMAGE_DECL(GameTestImage)

namespace {

namespace FieldUi = Managed::OrvanEngine::UI;
using zorbel::Ref;
using FieldString = Managed::System::String;

Ref<FieldString> FieldText(const char* s) { return FieldString::FromUtf8(s); }

}  // namespace

// A field where text is edited in place, as on a player without a touch keyboard.
class InPlaceInputField final : public FieldUi::UiInputField {
    ZORBEL_CLASS(InPlaceInputField, FieldUi::UiInputField)
    bool TouchKeyboardSupported() override { return false; }
};

ZORBEL_CLASS_BEGIN(InPlaceInputField, "GameTests", "InPlaceInputField", GameTestImage)
ZORBEL_CLASS_END()

void FillTextFieldTestScripts(zorbel::ImageBuilder& b) { b.Add<InPlaceInputField>(); }

namespace {

class UiInputFieldTest : public GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        TextFieldFakes::Reset();
        GetGUIEventManager().Clear();
        Journal().clear();
        root = Make("Canvas");
        root->AddComponent<Managed::OrvanEngine::RectTransform>();
        root->AddComponent<Managed::OrvanEngine::Canvas>();
        field = inPlace ? Ref<FieldUi::UiInputField>(Make("Field", nullptr, root)->AddComponent<InPlaceInputField>().Get())
                        : Make("Field", nullptr, root)->AddComponent<FieldUi::UiInputField>();
        field->ValueChangedEvent()->AddListener(Managed::OrvanEngine::Events::EventAction<Ref<FieldString>>::FromLambda(
            [](Ref<FieldString> v) { Journal().push_back("changed:" + v->ToUtf8()); }));
        field->EndEditEvent()->AddListener(Managed::OrvanEngine::Events::EventAction<Ref<FieldString>>::FromLambda(
            [](Ref<FieldString> v) { Journal().push_back("ended:" + v->ToUtf8()); }));
    }
    void TearDown() override
    {
        GetGUIEventManager().Clear();
        // The objects go first, so that the text view stops tracking its font.
        GameTest::TearDown();
        if (font)
            Managed::OrvanEngine::Object::DestroyImmediate(font);
    }
    // A text view with a dynamic font and an event system, so that the field can take focus.
    void MakeEditable()
    {
        font = zorbel::New<Managed::OrvanEngine::Font>();
        if (auto* native = reinterpret_cast<TextRendering::Font*>(font->m_CachedPtr.value))
            native->m_ConvertCase = TextRendering::kDynamicFontConvertCase;
        Ref<Managed::OrvanEngine::GameObject> label = Make("Label", nullptr, root);
        label->AddComponent<Managed::OrvanEngine::RectTransform>()->set_sizeDelta(Managed::OrvanEngine::Vector2{200, 40});
        label->AddComponent<Managed::OrvanEngine::CanvasRenderer>();
        Ref<FieldUi::UiText> view = label->AddComponent<FieldUi::UiText>();
        view->SetFont(font);
        field->SetTextView(view);
        Make("EventSystem")->AddComponent<FieldUi::UiEventSystem>();
    }
    void Focus()
    {
        Ref<FieldUi::PointerEventInfo> click = zorbel::New<FieldUi::PointerEventInfo>(Ref<FieldUi::UiBehaviourBase>());
        click->button = FieldUi::PointerButton::Left;
        field->HandlePointerClick(click);
        field->LateUpdate();
    }
    static void Key(uint16_t code, int16_t character, int32_t modifiers = 0)
    {
        GUIInputEvent e;
        e.type = kGUIEventKeyDown;
        e.keyCode = code;
        e.character = character;
        e.modifiers = modifiers;
        GetGUIEventManager().QueueEvent(e);
    }
    void Type(const char* text)
    {
        for (const char* c = text; *c != 0; ++c)
            Key(0, *c);
        field->ProcessQueuedEvents(nullptr);
    }
    std::string Value() { return field->Value()->ToUtf8(); }

    Ref<Managed::OrvanEngine::GameObject> root;
    Ref<FieldUi::UiInputField> field;
    Ref<Managed::OrvanEngine::Font> font;
    bool inPlace = false;
};

class UiInPlaceInputFieldTest : public UiInputFieldTest
{
protected:
    void SetUp() override
    {
        inPlace = true;
        UiInputFieldTest::SetUp();
    }
};

TEST_F(UiInputFieldTest, ContentKindsSetTheirSettingsAndOwnChangesMakeThemUserDefined)
{
    using K = FieldUi::InputContentKind;
    struct Case
    {
        K kind;
        FieldUi::InputEntryKind entry;
        int32_t keyboard;
        FieldUi::CharFilter filter;
    };
    const Case cases[] = {
        {K::AutoCorrected, FieldUi::InputEntryKind::AutoCorrectEntry, 0, FieldUi::CharFilter::NoFilter},
        {K::WholeNumber, FieldUi::InputEntryKind::PlainEntry, 4, FieldUi::CharFilter::IntegerFilter},
        {K::DecimalNumber, FieldUi::InputEntryKind::PlainEntry, 2, FieldUi::CharFilter::DecimalFilter},
        {K::LettersAndDigits, FieldUi::InputEntryKind::PlainEntry, 1, FieldUi::CharFilter::AlphanumericFilter},
        {K::PersonName, FieldUi::InputEntryKind::PlainEntry, 6, FieldUi::CharFilter::NameFilter},
        {K::MailAddress, FieldUi::InputEntryKind::PlainEntry, 7, FieldUi::CharFilter::EmailFilter},
        {K::Secret, FieldUi::InputEntryKind::HiddenEntry, 0, FieldUi::CharFilter::NoFilter},
        {K::SecretDigits, FieldUi::InputEntryKind::HiddenEntry, 4, FieldUi::CharFilter::IntegerFilter},
    };
    for (const Case& c : cases)
    {
        field->SetLineMode(FieldUi::InputLineMode::MultiLineEnterBreaks);
        field->SetContentKind(K::PlainText);
        field->SetContentKind(c.kind);
        EXPECT_EQ(field->EntryKind(), c.entry) << static_cast<int>(c.kind);
        EXPECT_EQ(field->KeyboardKind(), c.keyboard) << static_cast<int>(c.kind);
        EXPECT_EQ(field->Filter(), c.filter) << static_cast<int>(c.kind);
        EXPECT_EQ(field->LineMode(), c.kind == K::AutoCorrected ? FieldUi::InputLineMode::MultiLineEnterBreaks
                                                                : FieldUi::InputLineMode::OneLine)
            << static_cast<int>(c.kind);
    }
    field->SetContentKind(K::WholeNumber);
    field->SetFilter(FieldUi::CharFilter::AlphanumericFilter);
    EXPECT_EQ(field->ContentKind(), K::UserDefined);
    field->SetContentKind(K::PlainText);
    field->SetLineMode(FieldUi::InputLineMode::MultiLineEnterBreaks);
    EXPECT_EQ(field->ContentKind(), K::PlainText);
    field->SetContentKind(K::WholeNumber);
    field->SetLineMode(FieldUi::InputLineMode::MultiLineEnterBreaks);
    EXPECT_EQ(field->ContentKind(), K::UserDefined);
}

TEST_F(UiInputFieldTest, FiltersShapeAssignedTextAndNamesChangeCaseBeyondAscii)
{
    struct Case
    {
        FieldUi::CharFilter filter;
        const char* given;
        const char* stored;
    };
    const Case cases[] = {
        {FieldUi::CharFilter::IntegerFilter, "12-3", "123"},
        {FieldUi::CharFilter::IntegerFilter, "-12", "-12"},
        {FieldUi::CharFilter::DecimalFilter, "1.2.3", "1.23"},
        {FieldUi::CharFilter::AlphanumericFilter, "a-b_c9", "abc9"},
        {FieldUi::CharFilter::NameFilter, "jOHN o'NEIL", "John O'Neil"},
        {FieldUi::CharFilter::NameFilter, "ann  mary''x", "Ann Mary'x"},
        {FieldUi::CharFilter::NameFilter, "\xC3\xA9LODIE \xC3\xBF\xC3\x80", "\xC3\x89lodie \xC5\xB8\xC3\xA0"},
        {FieldUi::CharFilter::EmailFilter, "a@b@c..d+e", "a@bc.d+e"},
    };
    for (const Case& c : cases)
    {
        field->SetFilter(c.filter);
        field->SetValue(FieldString::Empty());
        field->SetValue(FieldText(c.given));
        EXPECT_EQ(Value(), c.stored) << c.given;
    }
    // The limit counts characters offered; a hook replaces the filter; a disabled field passes everything.
    field->SetFilter(FieldUi::CharFilter::IntegerFilter);
    field->SetMaxChars(3);
    field->SetValue(FieldText("1a234"));
    EXPECT_EQ(Value(), "12");
    field->SetValidateHook(FieldUi::ValidateInputHook::FromLambda(
        [](Ref<FieldString>, int32_t, char16_t c) -> char16_t { return c == u'x' ? u'\0' : c; }));
    field->SetValue(FieldText("axbc"));
    EXPECT_EQ(Value(), "ab");
    field->SetValidateHook(nullptr);
    field->set_enabled(false);
    field->SetValue(FieldText("ab12"));
    EXPECT_EQ(Value(), "ab1");
}

TEST_F(UiInputFieldTest, OnlyADifferentValueRaisesOneEvent)
{
    field->SetValue(FieldText("Level"));
    field->SetValue(FieldText("Level"));
    field->SetValue(FieldText("Level 2"));
    EXPECT_EQ(Journal(), (std::vector<std::string>{"changed:Level", "changed:Level 2"}));
}

TEST_F(UiInputFieldTest, TheTouchKeyboardOpensSyncsEachFrameAndClosesWithDone)
{
    MakeEditable();
    field->SetContentKind(FieldUi::InputContentKind::WholeNumber);
    field->SetMaxChars(5);
    field->SetValue(FieldText("12"));
    Journal().clear();
    Focus();
    ASSERT_TRUE(field->Focused());
    EXPECT_EQ(TextFieldFakes::Get().opened, 1);
    EXPECT_EQ(TextFieldFakes::Get().keyboardType, 4);
    EXPECT_EQ(TextFieldFakes::Get().characterLimit, 5);
    EXPECT_EQ(TextFieldFakes::Get().text, "12");
    // The keyboard's text reaches the field only through the per-frame comparison, filtered and cut.
    TextFieldFakes::Get().text = "12a3456";
    EXPECT_EQ(Value(), "12");
    field->LateUpdate();
    EXPECT_EQ(Value(), "12345");
    EXPECT_EQ(TextFieldFakes::Get().text, "12345");
    TextFieldFakes::Get().status = 1;
    field->LateUpdate();
    EXPECT_FALSE(field->Focused());
    EXPECT_FALSE(TextFieldFakes::Get().active);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"changed:12345", "ended:12345"}));
}

TEST_F(UiInputFieldTest, ACancelledKeyboardTakesItsTextThenRestoresTheOldValue)
{
    MakeEditable();
    field->SetValue(FieldText("Old"));
    Journal().clear();
    Focus();
    TextFieldFakes::Get().text = "New";
    TextFieldFakes::Get().status = 2;
    field->LateUpdate();
    EXPECT_TRUE(field->Cancelled());
    EXPECT_EQ(Value(), "Old");
    EXPECT_EQ(Journal(), (std::vector<std::string>{"changed:New", "changed:Old", "ended:Old"}));
}

TEST_F(UiInputFieldTest, ABackwardSelectionReachesTheKeyboardInOrder)
{
    MakeEditable();
    field->SetHideSystemInput(true);
    field->SetValue(FieldText("abcdef"));
    Focus();
    field->keyboard->m_CanSetSelection = true;
    field->anchorIndex = 5;
    field->focusIndex = 2;
    field->LateUpdate();
    EXPECT_EQ(TextFieldFakes::Get().selectionWrites, 1);
    EXPECT_EQ(TextFieldFakes::Get().selectionStart, 2);
    EXPECT_EQ(TextFieldFakes::Get().selectionLength, 3);
    // With a multi-line field that submits on Enter, a typed line break ends editing and is not kept.
    field->SetLineMode(FieldUi::InputLineMode::MultiLineEnterSubmits);
    TextFieldFakes::Get().text = "abc\ndef";
    field->LateUpdate();
    EXPECT_FALSE(field->Focused());
    EXPECT_EQ(Value(), "abc");
}

TEST_F(UiInPlaceInputFieldTest, KeysEditMoveAndUseTheClipboard)
{
    MakeEditable();
    field->SetValue(FieldText("ab"));
    Focus();
    ASSERT_TRUE(field->Focused());
    EXPECT_EQ(field->SelectionAnchor(), 2);  // everything selected
    EXPECT_EQ(field->SelectionFocus(), 0);
    Key(279, 0);  // end
    field->ProcessQueuedEvents(nullptr);
    Type("c\td");  // a tab is ignored on one line
    EXPECT_EQ(Value(), "abcd");
    // Anchor 2, focus 4: left without shift collapses to 2; with shift the focus moves.
    field->anchorIndex = 2;
    field->focusIndex = 4;
    Key(276, 0);
    field->ProcessQueuedEvents(nullptr);
    EXPECT_EQ(field->CaretPosition(), 2);
    field->focusIndex = 4;
    Key(276, 0, 1);
    field->ProcessQueuedEvents(nullptr);
    EXPECT_EQ(field->SelectionAnchor(), 2);
    EXPECT_EQ(field->SelectionFocus(), 3);
    Key(99, 'c', 2);  // copy "c"
    Key(120, 'x', 2);  // cut it
    Key(279, 0);
    Key(118, 'v', 2);  // paste at the end
    field->ProcessQueuedEvents(nullptr);
    EXPECT_EQ(TextFieldFakes::Get().clipboard, "c");
    EXPECT_EQ(Value(), "abdc");
    Key(278, 0);
    Key(8, 0);  // backspace at 0: nothing
    field->ProcessQueuedEvents(nullptr);
    EXPECT_EQ(Value(), "abdc");
    Journal().clear();
    Key(27, 0);  // escape: cancelled, restored, ended
    field->ProcessQueuedEvents(nullptr);
    EXPECT_FALSE(field->Focused());
    EXPECT_EQ(Value(), "ab");
    EXPECT_EQ(Journal(), (std::vector<std::string>{"changed:ab", "ended:ab"}));
    // A hidden field copies nothing.
    field->SetContentKind(FieldUi::InputContentKind::Secret);
    Focus();
    Key(99, 'c', 2);
    field->ProcessQueuedEvents(nullptr);
    EXPECT_EQ(TextFieldFakes::Get().clipboard, "");
}

TEST_F(UiInPlaceInputFieldTest, TypingStopsAtTheCharacterLimit)
{
    MakeEditable();
    field->SetValue(FieldString::New(std::u16string(16381, u'a')));
    Focus();
    Key(279, 0);
    Type("bc");
    EXPECT_EQ(field->ValueLength(), 16382);
}

TEST_F(UiInputFieldTest, TheCaretObjectAndMeshAreMadeOnceAndTheCaretBlinksFromItsLastShow)
{
    MakeEditable();
    field->SetHideSystemInput(true);  // on the iOS player the field then draws its own caret
    field->SetValue(FieldText("abc"));
    Focus();
    Managed::OrvanEngine::Canvas::SendWillRenderCanvases();
    ASSERT_FALSE(zorbel::IsNull(field->caretRenderer));
    Ref<Managed::OrvanEngine::GameObject> caret = field->caretRect->get_gameObject();
    EXPECT_EQ(caret->get_name()->ToUtf8(), "Field Caret");
    EXPECT_EQ(field->caretRect->GetSiblingIndex(), 0);  // drawn before the text view
    Ref<Managed::OrvanEngine::Mesh> mesh = field->caretMesh;
    ASSERT_FALSE(zorbel::IsNull(mesh));
    field->MarkCaretDirty();
    Managed::OrvanEngine::Canvas::SendWillRenderCanvases();
    EXPECT_EQ(field->caretMesh.Get(), mesh.Get());
    EXPECT_EQ(field->caretRect->get_gameObject().Get(), caret.Get());
    // Shown for the first half of each 1 / 0.85 s period from the last show; steady with a rate of 0.
    std::vector<bool> shown;
    for (int i = 0; i < 12; ++i)
    {
        Frame(0.1);
        shown.push_back(field->caretShown);
    }
    EXPECT_EQ(shown, (std::vector<bool>{true, true, true, true, true, false, false, false, false, false, false, true}));
    field->SetBlinkRate(0.0f);
    Frames(8, 0.1);
    EXPECT_TRUE(field->caretShown);
    // Unfocused: the mesh goes with disabling, the object stays.
    field->set_enabled(false);
    EXPECT_TRUE(zorbel::IsNull(field->caretMesh));
    EXPECT_TRUE(Managed::OrvanEngine::Object::EngineObjectIsAlive(caret.Get()));
}

// The window over a one-line field 100 units wide holding 30 characters of advance 10.
TEST(UiInputFieldWindow, TheOneLineWindowFollowsTheCaretOnlyPastItsEnds)
{
    FieldUi::InputFieldLayout layout;
    layout.advances.assign(31, 10.0f);
    layout.lines.push_back(Managed::OrvanEngine::UILineInfo{0, 10, 0.0f, 0.0f});
    layout.visibleCount = 30;
    layout.width = 100.0f;
    int32_t start = 0, end = 10;
    FieldUi::FitWindowToCaret(layout, false, 11, start, end);
    EXPECT_EQ(start, 1);
    EXPECT_EQ(end, 11);
    FieldUi::FitWindowToCaret(layout, false, 0, start, end);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, 10);
    // The caret at the end of the long text while the window starts at 0: the beginning stays shown.
    start = 0;
    end = 30;
    FieldUi::FitWindowToCaret(layout, false, 5, start, end);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, 10);
}

TEST(UiInputFieldWindow, TheMultiLineWindowKeepsWholeLinesAroundTheCaret)
{
    // Five lines of four characters, 10 high, in a view 25 high: two lines fit.
    FieldUi::InputFieldLayout layout;
    for (int32_t i = 0; i < 5; ++i)
        layout.lines.push_back(Managed::OrvanEngine::UILineInfo{i * 4, 10, -10.0f * static_cast<float>(i), 0.0f});
    layout.visibleCount = 20;
    layout.height = 25.0f;
    int32_t start = 0, end = 7;
    FieldUi::FitWindowToCaret(layout, true, 13, start, end);
    EXPECT_EQ(start, 8);
    EXPECT_EQ(end, 15);
    FieldUi::FitWindowToCaret(layout, true, 2, start, end);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, 7);
}

// Three lines of five characters, advance 10 from x 0, 20 high, drawn at 2 pixels a unit in a rect to x 100.
FieldUi::InputFieldLayout ThreeLineLayout()
{
    FieldUi::InputFieldLayout layout;
    for (int32_t i = 0; i < 16; ++i)
    {
        layout.cursorX.push_back(static_cast<float>((i % 5) * 10));
        layout.advances.push_back(10.0f);
    }
    for (int32_t line = 0; line < 3; ++line)
        layout.lines.push_back(Managed::OrvanEngine::UILineInfo{line * 5, 20, -20.0f * static_cast<float>(line), 0.0f});
    layout.visibleCount = 15;
    return layout;
}

TEST(UiInputFieldSelection, ASelectionOverThreeLinesGivesOneRectanglePerLine)
{
    const FieldUi::InputFieldLayout layout = ThreeLineLayout();
    // From the second character of the first line to the third of the last, given backward.
    const std::vector<FieldUi::SelectionBox> boxes = FieldUi::SelectionBoxes(layout, 13, 1, 2.0f, -50.0f, 100.0f);
    ASSERT_EQ(boxes.size(), 3u);
    const float expected[3][4] = {{5, -10, 25, 0}, {0, -20, 25, -10}, {0, -30, 15, -20}};
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(boxes[i].x0, expected[i][0]) << i;
        EXPECT_EQ(boxes[i].y0, expected[i][1]) << i;
        EXPECT_EQ(boxes[i].x1, expected[i][2]) << i;
        EXPECT_EQ(boxes[i].y1, expected[i][3]) << i;
    }
    // An end past the rect's right edge is drawn at the edge.
    EXPECT_EQ(FieldUi::SelectionBoxes(layout, 0, 5, 0.4f, -50.0f, 100.0f).front().x1, 100.0f);
}

TEST(UiInputFieldSelection, PointsFindTheNearestCharacterBoundaryOnTheirLine)
{
    const FieldUi::InputFieldLayout layout = ThreeLineLayout();
    struct Case
    {
        float x, y;
        bool multiLine;
        int32_t index;
    };
    const Case cases[] = {
        {1.0f, -2.0f, false, 0},   // left half of the first character
        {4.0f, -2.0f, false, 1},   // its right half
        {40.0f, -2.0f, false, 4},  // past the line's last start: its end
        {7.0f, -15.0f, true, 6},   // second line
        {7.0f, 30.0f, true, 0},    // far above the text
        {7.0f, -40.0f, true, 15},  // below the last line
    };
    for (const Case& c : cases)
        EXPECT_EQ(FieldUi::CharIndexAtPoint(layout, c.multiLine, c.x, c.y, 2.0f), c.index) << c.x << ", " << c.y;
}

}  // namespace
}  // namespace GameTests
