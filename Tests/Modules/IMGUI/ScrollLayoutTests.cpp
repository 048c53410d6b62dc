// The scroll view's layout group (a small minimum, the scrollbars it needs, the width given back to a vertical bar)
// and the word-wrapping entry (text width limits rounded up, height measured at the placed width).
#include <gtest/gtest.h>

#include <cmath>

#include "Managed/Engine/IMGUIModule/GUIScrollGroup.h"
#include "Modules/IMGUI/GUIStyle.h"
#include "Tests/Modules/IMGUI/IMGUITestFixture.h"
#include "Tests/Modules/IMGUI/LayoutTestEntries.h"
#include "Tests/Support/IMGUI/FixedAdvanceTextLayouts.h"

namespace
{
using namespace LayoutTestEntries;
using ScrollLayoutTest = IMGUITest;
using ManagedStyle = Managed::OrvanEngine::GUIStyle;

::GUIStyle& RecordOf(Ref<ManagedStyle> style) { return *reinterpret_cast<::GUIStyle*>(style->m_Ptr.value); }

// A fixed size of 0 leaves that direction free. The margins are given as left, right, top, bottom.
// A bar takes up its fixed thickness plus the margin towards the content: 12 + 3 = 15 for the
// horizontal bar below and 15 + 2 = 17 for the vertical one.
Ref<ManagedStyle> BarStyle(float fixedWidth, float fixedHeight, int32_t marginLeft, int32_t marginTop)
{
    Ref<ManagedStyle> style = LeafStyle({marginLeft, 0, marginTop, 0});
    RecordOf(style).fixedWidth = fixedWidth;
    RecordOf(style).fixedHeight = fixedHeight;
    return style;
}

Ref<GUIScrollGroup> ScrollOver(Ref<GUILayoutEntry> content)
{
    Ref<GUIScrollGroup> group = zorbel::New<GUIScrollGroup>();
    group->horizontalBarStyle = BarStyle(0, 12, 0, 3);
    group->verticalBarStyle = BarStyle(15, 0, 2, 0);
    group->AddEntry(content);
    return group;
}
}  // namespace

TEST_F(ScrollLayoutTest, AScrollGroupReportsASmallMinimumUnlessAnOptionGivesOne)
{
    Ref<GUIScrollGroup> group = ScrollOver(Leaf(500, 500, {}));
    EXPECT_TRUE(group->horizontalScrollAllowed);
    EXPECT_TRUE(group->verticalScrollAllowed);
    // Since the content can scroll, the group tells its parent that 32 is enough. The content's
    // real minimum of 500 is kept in measuredMinWidth, to be compared with the width given later.
    group->MeasureWidth();
    EXPECT_EQ(group->minWidth, 32.0f);
    EXPECT_EQ(group->maxWidth, 500.0f);
    EXPECT_EQ(group->measuredMinWidth, 500.0f);

    Ref<GUIScrollGroup> sized = ScrollOver(Leaf(500, 500, {}));
    // An explicit minimum takes the place of the 32. Options have to be applied before measuring.
    sized->ApplyOptions(Options({Option(LayoutOption::MinWidth, 100.0f)}));
    sized->MeasureWidth();
    EXPECT_EQ(sized->minWidth, 100.0f);

    // Without scrolling the content's own sizes stand.
    Ref<GUIScrollGroup> fixed = ScrollOver(Leaf(500, 500, {}));
    fixed->horizontalScrollAllowed = false;
    fixed->MeasureWidth();
    EXPECT_EQ(fixed->minWidth, 500.0f);
}

TEST_F(ScrollLayoutTest, ContentWiderThanTheViewNeedsAHorizontalBarWhoseThicknessJoinsTheHeight)
{
    Ref<GUIScrollGroup> group = ScrollOver(Leaf(300, 300, {}, false, 50, 50));
    group->MeasureWidth();
    // The content needs 300 and gets a 200 wide view, so the bar is needed. The group keeps its
    // 200 while the content is laid out at its full 300.
    group->PlaceHorizontally(0, 200);
    EXPECT_TRUE(group->horizontalBarNeeded);
    EXPECT_EQ(group->rect.m_Width, 200.0f);
    EXPECT_EQ(group->viewWidth, 300.0f);
    EXPECT_EQ(group->entries->get_Item(0)->rect.m_Width, 300.0f);
    // Has to follow the horizontal placing, which decides whether the bar's height is added: 50 +
    // 12 + 3 = 65.
    group->MeasureHeight();
    // 50 of content and a bar of fixed height 12 with a top margin of 3.
    EXPECT_EQ(group->measuredMinHeight, 50.0f);
    EXPECT_EQ(group->minHeight, 32.0f);
    EXPECT_EQ(group->maxHeight, 65.0f);
    // 65 less the bar's 15 leaves 50, exactly what the content needs, so no vertical bar takes any
    // width.
    group->PlaceVertically(0, 65);
    EXPECT_EQ(group->viewHeight, 50.0f);
    EXPECT_EQ(group->entries->get_Item(0)->rect.m_Height, 50.0f);

    // Placing the same group again at 400 clears the flag, so the decision is made anew on each
    // placing.
    group->PlaceHorizontally(0, 400);
    EXPECT_FALSE(group->horizontalBarNeeded);
    EXPECT_EQ(group->viewWidth, 400.0f);
}

TEST_F(ScrollLayoutTest, ContentTooTallIsPlacedAgainBesideTheVerticalBar)
{
    // expectedContentWidth is the larger of 183 and the content's minimum. A minimum of 50 gives
    // 183, while 190 stays 190.
    struct Case
    {
        const char* name;
        float contentMinWidth;
        float expectedContentWidth;
    };
    // The bar is 15 wide with a left margin of 2: 200 - 17, but never below the content's minimum.
    const Case cases[] = {{"narrow content", 50, 183}, {"content as wide as the view", 190, 190}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Ref<GUIScrollGroup> group = ScrollOver(Leaf(c.contentMinWidth, 300, {}, false, 400, 400));
        group->MeasureWidth();
        group->PlaceHorizontally(0, 200);
        // Both minimums fit into 200, so any narrowing seen later comes from the vertical bar.
        ASSERT_FALSE(group->horizontalBarNeeded);
        EXPECT_EQ(group->entries->get_Item(0)->rect.m_Width, 200.0f);
        group->MeasureHeight();
        // 400 of content in a height of 100 needs the vertical bar. That is known only now, after
        // the widths were set, so this call also places the content horizontally a second time.
        group->PlaceVertically(0, 100);
        EXPECT_EQ(group->viewWidth, c.expectedContentWidth);
        EXPECT_EQ(group->entries->get_Item(0)->rect.m_Width, c.expectedContentWidth);
        // The bar takes its room inside the group, whose own rectangle stays at 200 by 100.
        EXPECT_EQ(group->rect.m_Width, 200.0f);
        EXPECT_EQ(group->rect.m_Height, 100.0f);
        EXPECT_EQ(group->viewHeight, 400.0f);
        EXPECT_EQ(group->entries->get_Item(0)->rect.m_Height, 400.0f);
    }
}

TEST_F(ScrollLayoutTest, AWordWrapEntryRoundsItsTextWidthsUpAndMeasuresItsHeightAtThePlacedWidth)
{
    // An advance of 5.1 makes \"ab\" 10.2 wide, a fraction that lets the rounding show.
    orvan::test::FixedAdvanceTextLayouts layouts(5.1f, 20.0f);
    Ref<ManagedStyle> style = LeafStyle({});
    Ref<GUIContent> content = zorbel::New<GUIContent>(Managed::System::String::FromUtf8("ab"));

    Ref<WordWrapEntry> entry = zorbel::New<WordWrapEntry>(style, content, LayoutOptions());
    // The entry keeps a copy of the content, so it does not depend on the caller's object staying
    // unchanged.
    EXPECT_NE(entry->content.Get(), content.Get());
    entry->MeasureWidth();
    EXPECT_EQ(entry->maxWidth, std::ceil(10.2f));
    EXPECT_EQ(entry->maxWidth, 11.0f);

    RecordOf(style).wordWrap = true;
    // The entry must have its width before its height is measured. One character of 5.1 fits into
    // 6 and two do not, so the text takes two lines of 20, which makes 40.
    entry->PlaceHorizontally(0, 6);
    const int32_t before = layouts.requests;
    entry->MeasureHeight();
    EXPECT_GT(layouts.requests, before);
    // One character a line at width 6.
    EXPECT_EQ(entry->minHeight, 40.0f);
    EXPECT_EQ(entry->maxHeight, 40.0f);

    Ref<WordWrapEntry> fixed = zorbel::New<WordWrapEntry>(style, content, Options({Option(LayoutOption::FixedHeight, 40.0f)}));
    // A fixed height answers without measuring the text, so the request count must not move.
    const int32_t requests = layouts.requests;
    fixed->MeasureHeight();
    EXPECT_EQ(layouts.requests, requests);
    EXPECT_EQ(fixed->minHeight, 40.0f);
    EXPECT_EQ(fixed->maxHeight, 40.0f);
}
