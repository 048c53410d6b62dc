// The automatic-layout controls through real layout and repaint passes: the option factories, fixed and stretching
// spaces, the box behind rows and columns, and a focused text field sized with the pending composition.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "Managed/Engine/IMGUIModule/Event.h"
#include "Managed/Engine/IMGUIModule/GUI.h"
#include "Managed/Engine/IMGUIModule/GUIAutoLayout.h"
#include "Managed/Engine/IMGUIModule/GUILayoutUtility.h"
#include "Managed/Engine/IMGUIModule/GUISkin.h"
#include "Managed/Engine/IMGUIModule/GUIStyle.h"
#include "Managed/Engine/IMGUIModule/GUIUtility.h"
#include "Managed/Engine/IMGUIModule/TextEditor.h"
#include "Modules/IMGUI/GUIDispatcher.h"
#include "Modules/IMGUI/GUIState.h"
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

// Runs test bodies as the OnGUI hook of one probe behaviour, so that a single repaint of display 0
// visits a body twice, first with a Layout event and then with a Repaint event. Declared sizes are
// read from the open layout group during the layout visit, solved rectangles during the repaint
// visit. Bodies write what they see into locals captured by reference, and the expectations run
// after Frame returns. The skin, the text layouts and the text field doubles belong to the fixture
// and serve both visits.
LayoutOptions Options(std::initializer_list<Ref<LayoutOption>> list)
{
    LayoutOptions options = Managed::System::Array<Ref<LayoutOption>>::New(int32_t(list.size()));
    int32_t i = 0;
    for (const Ref<LayoutOption>& option : list)
        options->Data()[i++] = option;
    return options;
}

bool IsLayout() { return Event::GetCurrent()->get_type() == EventType::Layout; }
bool IsRepaint() { return Event::GetCurrent()->get_type() == EventType::Repaint; }

// Returns the entry added last to the innermost open group. Call it right after the control in
// question and before the group is closed. The group must hold at least one entry, because an
// empty one would give index -1.
Ref<GUILayoutEntry> LastEntry()
{
    Ref<GUILayoutGroup> group = GUILayoutUtility::Working()->topGroup;
    return group->entries->get_Item(group->entries->get_Count() - 1);
}

class AutoLayoutTest : public IMGUITest
{
protected:
    // The base fixture goes first, since the probe is added to what it sets up. The log capture
    // lives until the end of SetUp, so messages from building the skin and refreshing its styles
    // end there.
    void SetUp() override
    {
        IMGUITest::SetUp();
        AddProbe("Layouter");
        // Text fields take the pointer-and-keyboard path here.
        GUI::s_OnScreenKeyboardSupport = [] { return false; };
        orvan::test::LogCapture quiet;
        skin = zorbel::New<GUISkin>();
        skin->RefreshStyles();
    }
    // The hook is shared by whoever uses the probe, so it is cleared here even if a test left one
    // set. A hook that survived would hold references to locals of a finished test.
    void TearDown() override
    {
        GuiProbe::Hook() = nullptr;
        IMGUITest::TearDown();
    }
    // One frame's layout and repaint over the body, with the test's skin current.
    void Frame(const std::function<void()>& body)
    {
        // The skin is set inside the hook, so it is current in the layout visit as well as the
        // repaint visit. The lambda refers to body by reference, which is why the hook is reset
        // before Frame returns.
        GuiProbe::Hook() = [&](::MonoBehaviour&) {
            GUI::currentSkin = skin;
            body();
        };
        RepaintDisplayGUI(0);
        GuiProbe::Hook() = nullptr;
    }

    // Each character is 8 wide, which makes expected widths plain multiples: two characters give
    // 16, four give 32. As members, the layouts and doubles exist before SetUp and outlive
    // TearDown.
    orvan::test::FixedAdvanceTextLayouts layouts{8.0f, 20.0f};
    orvan::test::text_field::Scope doubles;
    Ref<GUISkin> skin;
};
}  // namespace

TEST_F(AutoLayoutTest, OptionFactoriesMakeTheirKindsAndValues)
{
    // isFloat selects the accessor that is compared. The other value column is filler and is not
    // checked.
    struct Case
    {
        Ref<LayoutOption> option;
        int32_t kind;
        float floatValue;
        int32_t intValue;
        bool isFloat;
    };
    // The expand options carry their bool as an integer, 1 for true and 0 for false, whereas the
    // size options carry a float.
    const Case cases[] = {
        {GUIAutoLayout::WidthOption(12.5f), LayoutOption::FixedWidth, 12.5f, 0, true},
        {GUIAutoLayout::HeightOption(7.0f), LayoutOption::FixedHeight, 7.0f, 0, true},
        {GUIAutoLayout::MinWidthOption(3.0f), LayoutOption::MinWidth, 3.0f, 0, true},
        {GUIAutoLayout::ExpandWidthOption(true), LayoutOption::StretchWidth, 0, 1, false},
        {GUIAutoLayout::ExpandHeightOption(false), LayoutOption::StretchHeight, 0, 0, false},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.option->kind, c.kind);
        if (c.isFloat)
            EXPECT_EQ(c.option->FloatValue(), c.floatValue) << c.kind;
        else
            EXPECT_EQ(c.option->IntValue(), c.intValue) << c.kind;
    }
}

// A space has extent only along the direction of its group: 10 in a column is 0 wide and 10 high,
// in a row 10 wide and 0 high. The column runs first, so declared[0] is the column's space and
// declared[1] the row's.
TEST_F(AutoLayoutTest, FixedSpacesAddTheirSizeWithoutMarginsAlongTheirGroup)
{
    struct Declared
    {
        float minWidth, minHeight;
        bool usesMargins;
    };
    std::vector<Declared> declared;
    Frame([&] {
        for (bool column : {true, false})
        {
            if (column)
                GUIAutoLayout::BeginColumn(LayoutOptions());
            else
                GUIAutoLayout::BeginRow(LayoutOptions());
            GUIAutoLayout::FixedSpace(10);
            // Without the layout check the repaint visit would record too, giving four records
            // instead of two. The entry is read before the group ends, while that group is still
            // the top one.
            if (IsLayout())
                declared.push_back({LastEntry()->minWidth, LastEntry()->minHeight, LastEntry()->usesMargins});
            if (column)
                GUIAutoLayout::EndColumn();
            else
                GUIAutoLayout::EndRow();
        }
    });
    ASSERT_EQ(declared.size(), 2u);
    EXPECT_EQ(declared[0].minWidth, 0.0f);
    EXPECT_EQ(declared[0].minHeight, 10.0f);
    EXPECT_FALSE(declared[0].usesMargins);
    EXPECT_EQ(declared[1].minWidth, 10.0f);
    EXPECT_EQ(declared[1].minHeight, 0.0f);
    EXPECT_FALSE(declared[1].usesMargins);
}

// The row is 200 wide and both buttons are fixed at 40, so the space takes 200 - 40 - 40 = 120 and
// the second button starts at 40 + 120 = 160.
TEST_F(AutoLayoutTest, AStretchingSpaceBetweenTwoButtonsPushesTheSecondToTheRowsEnd)
{
    std::vector<Rect> buttons;
    int32_t weight = 0;
    bool spaceUsesMargins = true;
    Frame([&] {
        GUIAutoLayout::BeginRow(Options({GUIAutoLayout::WidthOption(200)}));
        GUIAutoLayout::LayoutButton(Managed::System::String::FromUtf8("A"), Options({GUIAutoLayout::WidthOption(40)}));
        GUIAutoLayout::StretchSpace();
        if (IsLayout())
        {
            weight = LastEntry()->stretchWidth;
            spaceUsesMargins = LastEntry()->usesMargins;
        }
        GUIAutoLayout::LayoutButton(Managed::System::String::FromUtf8("B"), Options({GUIAutoLayout::WidthOption(40)}));
        // Rectangles are read in the repaint visit, once the layout visit has declared the sizes
        // they are solved from. Entry 1 is the space, so the buttons are entries 0 and 2.
        if (IsRepaint())
        {
            Ref<GUILayoutGroup> row = GUILayoutUtility::Working()->topGroup;
            buttons.push_back(row->entries->get_Item(0)->rect);
            buttons.push_back(row->entries->get_Item(2)->rect);
        }
        GUIAutoLayout::EndRow();
    });
    // This is the share the space claims when spare width is divided, not a width.
    EXPECT_EQ(weight, 10000);
    EXPECT_FALSE(spaceUsesMargins);
    ASSERT_EQ(buttons.size(), 2u);
    EXPECT_EQ(buttons[0].m_XMin, 0.0f);
    EXPECT_EQ(buttons[1].m_XMin, 160.0f);
    EXPECT_EQ(buttons[1].m_Width, 40.0f);
}

TEST_F(AutoLayoutTest, ARowDrawsABoxUnlessItIsGivenExactlyTheEmptyContentAndStyle)
{
    // A box takes a control ID: the ID after the row shows whether one was drawn.
    struct Case
    {
        const char* what;
        std::function<void()> begin;
        bool boxed;
    };
    Ref<Managed::OrvanEngine::GUIStyle> other = zorbel::New<Managed::OrvanEngine::GUIStyle>();
    // Each boxed case differs from the unboxed one in a single argument. The second passes a
    // content that is just as empty but is a separate object, so being empty is not enough to skip
    // the box.
    const Case cases[] = {
        {"none and the empty style", [] { GUIAutoLayout::BeginRow(LayoutOptions()); }, false},
        {"an empty content of its own", [] { GUIAutoLayout::BeginRow(zorbel::New<GUIContent>(), Managed::OrvanEngine::GUIStyle::get_none(), LayoutOptions()); }, true},
        {"another style", [&] { GUIAutoLayout::BeginColumn(GUIContent::get_none(), other, LayoutOptions()); }, true},
    };
    for (const Case& c : cases)
    {
        int32_t before = 0, after = 0;
        // Both visits overwrite before and after, so the values checked come from the repaint.
        // Without a box the two IDs are neighbours, such as 5 and 6; a box between them makes it 5
        // and 7, a difference above 1.
        Frame([&] {
            before = GUIUtility::GetControlID(FocusType::NotFocusable);
            c.begin();
            after = GUIUtility::GetControlID(FocusType::NotFocusable);
            GUILayoutUtility::CloseGroup();
        });
        EXPECT_EQ(after - before > 1, c.boxed) << c.what;
    }
}

// Two frames run the same body. The first measures "ab" without focus at 2 * 8 = 16; the second
// has focus and the composition "XY", so it measures four characters, 32. The returned text must
// stay "ab" in all visits, because a pending composition is not yet part of the value.
TEST_F(AutoLayoutTest, AFocusedFieldIsSizedWithTheCompositionButEditsTheTextAlone)
{
    std::vector<float> widths;
    std::vector<std::u16string> returned;
    int32_t focus = 0;
    auto body = [&] {
        // While focus is 0 the keyboard control is left alone, which keeps the first frame
        // unfocused.
        if (focus != 0) GUIUtility::set_keyboardControl(focus);
        Ref<Managed::System::String> text =
            GUIAutoLayout::LayoutTextField(Managed::System::String::FromUtf8("ab"), Managed::OrvanEngine::GUIStyle::get_none(), LayoutOptions());
        if (IsLayout()) widths.push_back(LastEntry()->minWidth);
        returned.push_back(std::u16string(text->View()));
    };
    Frame(body);
    ASSERT_EQ(widths.size(), 1u);
    EXPECT_EQ(widths[0], 16.0f);
    // The field's ID is its editor's owner.
    int32_t id = 0;
    // The search stops at the first ID with stored state. The field is the only control the body
    // makes, and 0 means that no ID was found.
    for (int32_t candidate = 1; candidate < 20 && id == 0; ++candidate)
    {
        Ref<Managed::System::Object> stored;
        if (GUIUtility::s_ControlStateCache->TryGetValue(candidate, stored)) id = candidate;
    }
    ASSERT_NE(id, 0);
    focus = id;
    doubles.SetComposition("XY");
    {
        // The focused field draws its cursor, whose white texture is a built-in resource this process lacks.
        orvan::test::LogCapture log;
        Frame(body);
        EXPECT_TRUE(log.HasMessage("DrawGUITexture: texture is null"));
    }
    ASSERT_EQ(widths.size(), 2u);
    EXPECT_EQ(widths[1], 32.0f);
    for (const std::u16string& text : returned)
        EXPECT_EQ(text, u"ab");
}
