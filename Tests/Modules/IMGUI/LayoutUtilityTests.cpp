// The layout utility: rectangles declared in the layout event come back placed in later events, a used event gets the
// placeholder, groups open and close against the layout event's tree, and owners keep separate caches.
#include <gtest/gtest.h>

#include <vector>

#include "Managed/Engine/IMGUIModule/Event.h"
#include "Managed/Engine/IMGUIModule/GUILayoutUtility.h"
#include "Modules/IMGUI/GUIState.h"
#include "Modules/IMGUI/GUIWindows.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Tests/Modules/IMGUI/GuiTestScripts.h"
#include "Tests/Modules/IMGUI/IMGUITestFixture.h"
#include "Tests/Modules/IMGUI/LayoutTestEntries.h"
#include "Tests/Support/LogCapture.h"
#include "Zorbel/Corlib/Exceptions.h"

namespace
{
using namespace LayoutTestEntries;
using GuiTestScripts::GuiProbe;
using LayoutUtilityTest = IMGUITest;

// Makes display 0's master event current, then overwrites its type. The layout utility branches on
// the current event's type, so a test can walk through Layout, Used and Repaint by hand without
// dispatching anything.
void SetCurrentType(EventType type)
{
    Event::Internal_MakeMasterEventCurrent(0);
    Event::GetCurrent()->set_type(type);
}

// The size counts when the entry is declared in the layout event. In a later event the entry is
// found by its position in the call order and its placed rectangle comes back, which is why the
// tests then pass 0, 0.
Rect Reserve(float width, float height)
{
    return GUILayoutUtility::ReserveRect(width, height, GUILayoutUtility::get_spacerStyle(), LayoutOptions());
}

Ref<Managed::System::Type> TypeOf(const zorbel::Class& c)
{
    return Ref<Managed::System::Type>::FromObject(zorbel::TypeObjectOf(&c));
}

// Compares the floats exactly. The rectangles expected in this file are whole numbers, so no
// tolerance is needed.
bool Same(Rect a, Rect b)
{
    return a.m_XMin == b.m_XMin && a.m_YMin == b.m_YMin && a.m_Width == b.m_Width && a.m_Height == b.m_Height;
}
}  // namespace

TEST_F(LayoutUtilityTest, AnOwnersRectanglesAreDeclaredInTheLayoutEventAndReadBackPlacedInTheRepaint)
{
    AddProbe("Layouter");
    std::vector<std::pair<int32_t, Rect>> seen;
    // One repaint of the display runs this hook twice, first for Layout and then for Repaint. Two
    // reservations a run give the four recorded rectangles. Both runs must reserve in the same
    // order, because entries are matched by order.
    GuiProbe::Hook() = [&](::MonoBehaviour&) {
        Ref<Managed::OrvanEngine::GUIStyle> style = LeafStyle({});
        Ref<GUIContent> content = zorbel::New<GUIContent>(Managed::System::String::FromUtf8(""));
        const int32_t type = static_cast<int32_t>(Event::GetCurrent()->get_type());
        seen.emplace_back(type, GUILayoutUtility::ReserveRect(content, style, Options({Option(LayoutOption::FixedWidth, 20.0f),
                                                                   Option(LayoutOption::FixedHeight, 10.0f)})));
        seen.emplace_back(type, Reserve(30, 5));
    };
    RepaintDisplayGUI(0);
    // Asserts rather than expects, since the checks below index up to element 3.
    ASSERT_EQ(seen.size(), 4u);
    const Rect placeholder{0, 0, 1, 1};
    EXPECT_EQ(seen[0].first, static_cast<int32_t>(EventType::Layout));
    EXPECT_TRUE(Same(seen[0].second, placeholder));
    EXPECT_TRUE(Same(seen[1].second, placeholder));
    EXPECT_EQ(seen[2].first, static_cast<int32_t>(EventType::Repaint));
    // The screen of this process is 0 x 0: the root gets no space, its fixed-size children keep theirs.
    EXPECT_TRUE(Same(seen[2].second, (Rect{0, 0, 20, 10})));
    // The root stacks its children vertically: the first entry is 10 high, so the second starts at
    // y = 10 with its own 30 by 5 size.
    EXPECT_TRUE(Same(seen[3].second, (Rect{0, 10, 30, 5})));
}

TEST_F(LayoutUtilityTest, AUsedEventGetsThePlaceholderAndConsumesNoEntry)
{
    SetCurrentType(EventType::Layout);
    // The number is the owner's key. Beginning the same owner again in the repaint finds the tree
    // declared here and starts reading at its first entry.
    GUILayoutUtility::BeginOwnerLayout(501);
    Reserve(40, 8);
    Reserve(50, 8);
    // Turns the declared sizes into positions: 40 by 8 goes to y = 0 and 50 by 8 below it to y =
    // 8. It has to run before the repaint reads the rectangles.
    GUILayoutUtility::RunLayoutPass();

    SetCurrentType(EventType::Repaint);
    GUILayoutUtility::BeginOwnerLayout(501);
    EXPECT_TRUE(Same(Reserve(0, 0), (Rect{0, 0, 40, 8})));
    // Switching to Used between two reads shows that the read position stays put: the next repaint
    // read returns the second entry, at y = 8, and does not run past the end.
    SetCurrentType(EventType::Used);
    EXPECT_TRUE(Same(Reserve(0, 0), (Rect{0, 0, 1, 1})));
    SetCurrentType(EventType::Repaint);
    EXPECT_TRUE(Same(Reserve(0, 0), (Rect{0, 8, 50, 8})));
    // Two entries were declared, so a third read finds none left. It raises instead of returning a
    // placeholder.
    EXPECT_TRUE(RaisesExactly<Managed::System::ArgumentException>([] { Reserve(0, 0); }));
}

TEST_F(LayoutUtilityTest, GroupsOpenInTheLayoutEventAreFoundAgainAndAnUnbalancedCloseLogs)
{
    SetCurrentType(EventType::Layout);
    GUILayoutUtility::BeginOwnerLayout(502);
    Ref<GUILayoutGroup> row = GUILayoutUtility::OpenGroup(Managed::OrvanEngine::GUIStyle::get_none(), LayoutOptions(),
                                                          TypeOf(GUILayoutGroup::StaticClass()));
    // Makes the group lay its children side by side, so the 15 wide entry lands at x = 10, right
    // after the 10 wide one.
    row->vertical = false;
    Reserve(10, 10);
    Reserve(15, 10);
    // Closing returns to the root, so the 5 by 5 entry becomes the root's second child, beside the
    // group and not inside it. The mismatch check in the repaint relies on that.
    GUILayoutUtility::CloseGroup();
    Reserve(5, 5);
    // The requested type must be a layout group. GUIContent is not one, so the call is refused
    // with an argument exception.
    EXPECT_TRUE(RaisesExactly<Managed::System::ArgumentException>(
        [] { GUILayoutUtility::OpenGroup(Managed::OrvanEngine::GUIStyle::get_none(), LayoutOptions(), TypeOf(GUIContent::StaticClass())); }));
    GUILayoutUtility::RunLayoutPass();

    SetCurrentType(EventType::Repaint);
    GUILayoutUtility::BeginOwnerLayout(502);
    Ref<GUILayoutGroup> again = GUILayoutUtility::OpenGroup(Managed::OrvanEngine::GUIStyle::get_none(), LayoutOptions(),
                                                            TypeOf(GUILayoutGroup::StaticClass()));
    // Opening a group in the repaint creates nothing: the very object made in the layout event
    // comes back, already placed.
    EXPECT_EQ(again.Get(), row.Get());
    EXPECT_TRUE(Same(Reserve(0, 0), (Rect{0, 0, 10, 10})));
    EXPECT_TRUE(Same(Reserve(0, 0), (Rect{10, 0, 15, 10})));
    GUILayoutUtility::CloseGroup();
    // Asking for a group where a plain entry was declared is a mismatch.
    EXPECT_TRUE(RaisesExactly<Managed::System::ArgumentException>(
        [] { GUILayoutUtility::OpenGroup(Managed::OrvanEngine::GUIStyle::get_none(), LayoutOptions(), TypeOf(GUILayoutGroup::StaticClass())); }));

    // Closing the root leaves a fresh group; closing once more logs and changes nothing.
    GUILayoutUtility::CloseGroup();
    Ref<GUILayoutGroup> fresh = GUILayoutUtility::Working()->topGroup;
    EXPECT_EQ(fresh->entries->get_Count(), 0);
    // Starts capturing after the first close, so the count below covers the unbalanced close
    // alone.
    orvan::test::LogCapture log;
    GUILayoutUtility::CloseGroup();
    EXPECT_EQ(log.CountOfType(LogType_Error), 1u);
    EXPECT_EQ(GUILayoutUtility::Working()->topGroup.Get(), fresh.Get());
}

TEST_F(LayoutUtilityTest, TwoOwnersKeepSeparateCachesAndTheSpacerNeverStretches)
{
    SetCurrentType(EventType::Layout);
    GUILayoutUtility::BeginOwnerLayout(601);
    Reserve(11, 1);
    GUILayoutUtility::RunLayoutPass();
    GUILayoutUtility::BeginOwnerLayout(602);
    Reserve(22, 2);
    Reserve(23, 2);
    GUILayoutUtility::RunLayoutPass();

    SetCurrentType(EventType::Repaint);
    // Owner 601 is read after 602 was laid out last, so a single shared tree would give 22 by 2
    // here instead of 11 by 1.
    GUILayoutUtility::BeginOwnerLayout(601);
    EXPECT_TRUE(Same(Reserve(0, 0), (Rect{0, 0, 11, 1})));
    GUILayoutUtility::BeginOwnerLayout(602);
    EXPECT_TRUE(Same(Reserve(0, 0), (Rect{0, 0, 22, 2})));
    // 601 declared one entry and 602 declared two, so a count of 1 shows that nothing leaked
    // between the caches.
    EXPECT_EQ(GUILayoutUtility::SelectLayoutCache(601, false)->topGroup->entries->get_Count(), 1);

    Ref<Managed::OrvanEngine::GUIStyle> spacer = GUILayoutUtility::get_spacerStyle();
    // The spacer is one shared style, so a caller could leave it stretching. The getter hands back
    // the same object with the flag cleared, and for that reason it is called again before the
    // flag is checked.
    spacer->set_stretchWidth(true);
    EXPECT_EQ(GUILayoutUtility::get_spacerStyle().Get(), spacer.Get());
    EXPECT_FALSE(spacer->get_stretchWidth());
}

TEST_F(LayoutUtilityTest, AWindowGroupIsPlacedAtItsWindowAndGrowsTheWindowToItsMinimum)
{
    GUIDisplayState& display = Display();
    // Window 5 starts at (7, 9) with a size of 10 by 10, smaller than the content its layout group
    // will hold.
    DeclareWindow(display, 5, 0, Rectf(7, 9, 10, 10), nullptr, NativeGUIContent(), nullptr, nullptr, 0);
    Ref<GUILayoutGroup> windows = zorbel::New<GUILayoutGroup>();
    Ref<GUILayoutGroup> group = zorbel::New<GUILayoutGroup>();
    group->windowGroup = true;
    // The id ties the layout group to the declared window, whose position the placing reads and
    // whose size it writes back.
    group->windowId = 5;
    group->AddEntry(Leaf(40, 40, {}, false, 30, 30));
    windows->AddEntry(group);
    // Moves the cursor off zero on purpose, so that the check for 0 below proves that placing
    // rewinds it.
    windows->cursor = 1;
    GUILayoutUtility::PlaceWindowGroups(windows);
    EXPECT_EQ(windows->cursor, 0);
    // The position comes from the window and the size from the content's minimum: the width grows
    // from 10 to 40 and the height from 10 to 30.
    EXPECT_TRUE(Same(group->rect, (Rect{7, 9, 40, 30})));
    // Read back from the display's state, to show that the window itself has grown and not just
    // the layout group.
    const Rectf moved = GetWindowRect(display, 5);
    EXPECT_EQ(moved.x, 7.0f);
    EXPECT_EQ(moved.y, 9.0f);
    EXPECT_EQ(moved.width, 40.0f);
    EXPECT_EQ(moved.height, 30.0f);

    // A plain entry among the window groups is a cast error.
    windows->AddEntry(Leaf(1, 1, {}));
    EXPECT_THROW(GUILayoutUtility::PlaceWindowGroups(windows), zorbel::ManagedException);
}
