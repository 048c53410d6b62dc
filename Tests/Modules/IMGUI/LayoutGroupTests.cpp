// Layout entries and groups: sizing options, margin collapsing in rows and columns, padding against the group's own
// margin, shares of the space (scale and stretch), whole units along the direction, and running out of entries.
#include <gtest/gtest.h>

#include "Managed/Engine/IMGUIModule/GUILayoutEntry.h"
#include "Managed/Engine/IMGUIModule/GUIStyle.h"
#include "Tests/Modules/IMGUI/IMGUITestFixture.h"
#include "Tests/Modules/IMGUI/LayoutTestEntries.h"
#include "Zorbel/Corlib/Exceptions.h"

namespace
{
using namespace Managed::OrvanEngine;
using namespace LayoutTestEntries;
using zorbel::Ref;
using LayoutGroupTest = IMGUITest;

// A (widths 10 to 20, margins 4 and 4) then B (30, margins 2 and 6), in a row or a column with the empty style.
Ref<GUILayoutGroup> TwoEntryGroup(bool vertical, bool firstStretches = false)
{
    // Order matters: A is first, so in a row its left margin and B's right margin are the outer
    // ones, while A's right and B's left margin meet in the middle.
    Ref<GUILayoutGroup> group = zorbel::New<GUILayoutGroup>();
    group->vertical = vertical;
    group->AddEntry(Leaf(10, 20, {4, 4}, firstStretches));
    group->AddEntry(Leaf(30, 30, {2, 6}));
    return group;
}

// Reads the rect stored in the entry, so it is meaningful only after the group has been placed.
Rect RectOf(Ref<GUILayoutGroup> group, int32_t index) { return group->entries->get_Item(index)->rect; }
}  // namespace

TEST_F(LayoutGroupTest, ARowAddsWidthsWithCollapsedMarginsAndAColumnTakesTheWidest)
{
    // The margins that meet, 4 and 2, collapse to the larger one: 10 + 4 + 30 = 44 at least and 20
    // + 4 + 30 = 54 at most.
    Ref<GUILayoutGroup> row = TwoEntryGroup(false);
    row->MeasureWidth();
    EXPECT_EQ(row->contentMinWidth, 44.0f);
    EXPECT_EQ(row->contentMaxWidth, 54.0f);
    EXPECT_EQ(row->minWidth, 44.0f);
    EXPECT_EQ(row->maxWidth, 54.0f);
    // The children's outer margins move out to a group without a style of its own.
    EXPECT_EQ(row->GetMargin()->get_left(), 4);
    EXPECT_EQ(row->GetMargin()->get_right(), 6);

    // A column hands out the smallest margin on each side, min(4, 2) = 2 on the left and min(4, 6)
    // = 4 on the right. What a child has beyond that counts as content: A needs 10 + 2 = 12 to 20
    // + 2 = 22, B needs 30 + 2 = 32, and the widest wins.
    Ref<GUILayoutGroup> column = TwoEntryGroup(true);
    column->MeasureWidth();
    EXPECT_EQ(column->contentMinWidth, 32.0f);
    EXPECT_EQ(column->contentMaxWidth, 32.0f);
    EXPECT_EQ(column->GetMargin()->get_left(), 2);
    EXPECT_EQ(column->GetMargin()->get_right(), 4);
}

TEST_F(LayoutGroupTest, PlacingTheTwoEntriesSharesTheSpaceAndRoundsAlongTheDirectionOnly)
{
    struct Case
    {
        const char* name;
        bool vertical;
        bool firstStretches;
        float x, width;
        float ax, aw, bx, bw;
    };
    // For the quarter case, (46.5 - 44) / (54 - 44) = 0.25, so A gets 10 + 0.25 * 10 = 12.5 and B
    // starts at 12.5 + 4 = 16.5. These are exact in a float, so they are true ties. With
    // stretching, A takes the 100 - 54 = 46 left over on top of its 20. In the columns, A is inset
    // by 4 - 2 = 2 and B loses 6 - 4 = 2 on the right: at width 20 both are offered 18, which
    // suits A, but B keeps its minimum of 30.
    const Case cases[] = {
        {"row at its maximum and beyond", false, false, 0, 100, 0, 20, 24, 30},
        {"row a quarter of the way: 12.5 and 16.5 go to the even neighbour", false, false, 0, 46.5f, 0, 12, 16, 30},
        {"row narrower than its minimum runs past its edge", false, false, 0, 30, 0, 10, 14, 30},
        {"row with a stretching first entry takes all that is left", false, true, 0, 100, 0, 66, 70, 30},
        {"column at x 10", true, false, 10, 50, 12, 20, 10, 30},
        {"column narrower than an entry's minimum", true, false, 10, 20, 12, 18, 10, 30},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Ref<GUILayoutGroup> group = TwoEntryGroup(c.vertical, c.firstStretches);
        // Placement shares the space between the measured minimum and maximum, so measuring has to
        // come first. Each case builds a fresh group, so no earlier placement carries over.
        group->MeasureWidth();
        group->PlaceHorizontally(c.x, c.width);
        EXPECT_EQ(group->rect.m_XMin, c.x);
        EXPECT_EQ(group->rect.m_Width, c.width);
        EXPECT_EQ(RectOf(group, 0).m_XMin, c.ax);
        EXPECT_EQ(RectOf(group, 0).m_Width, c.aw);
        EXPECT_EQ(RectOf(group, 1).m_XMin, c.bx);
        EXPECT_EQ(RectOf(group, 1).m_Width, c.bw);
    }
}

TEST_F(LayoutGroupTest, HeightsRunDownAColumnWithSpacingAndARowAddsNoVerticalMargins)
{
    // Across a row the tallest child sets the height, and the smallest top and bottom margins go
    // to the group: min(5, 1) = 1 and min(5, 3) = 3.
    Ref<GUILayoutGroup> row = zorbel::New<GUILayoutGroup>();
    row->vertical = false;
    row->AddEntry(Leaf(10, 10, {0, 0, 5, 5}, false, 10, 10));
    row->AddEntry(Leaf(10, 10, {0, 0, 1, 3}, false, 20, 20));
    row->MeasureHeight();
    EXPECT_EQ(row->contentMinHeight, 20.0f);
    EXPECT_EQ(row->GetMargin()->get_top(), 1);
    EXPECT_EQ(row->GetMargin()->get_bottom(), 3);

    // A column with spacing 3: 10, then the larger of the margins 5 and 1 and the spacing, then 20.
    Ref<GUILayoutGroup> column = zorbel::New<GUILayoutGroup>();
    column->ApplyOptions(Options({Option(LayoutOption::Spacing, int32_t{3})}));
    EXPECT_EQ(column->spacing, 3.0f);
    column->AddEntry(Leaf(10, 10, {0, 0, 5, 5}, false, 10, 10));
    column->AddEntry(Leaf(10, 10, {0, 0, 1, 3}, false, 20, 20));
    // The spacing is added to the collapsed margin instead of competing with it: 10 + (5 + 3) + 20
    // = 38. Placed at 100, the second entry therefore starts at 100 + 10 + 8 = 118.
    column->MeasureHeight();
    EXPECT_EQ(column->minHeight, 38.0f);
    column->PlaceVertically(100, 38);
    EXPECT_EQ(RectOf(column, 0).m_YMin, 100.0f);
    EXPECT_EQ(RectOf(column, 1).m_YMin, 118.0f);
    EXPECT_EQ(RectOf(column, 1).m_Height, 20.0f);
}

TEST_F(LayoutGroupTest, AGroupWithAStyleKeepsItsPaddingAndAnEmptyOneMeasuresToIt)
{
    Ref<Managed::OrvanEngine::GUIStyle> boxStyle = zorbel::New<Managed::OrvanEngine::GUIStyle>();
    boxStyle->set_stretchWidth(false);
    Ref<RectOffset> padding = boxStyle->get_padding();
    padding->set_left(3);
    padding->set_right(4);
    padding->set_top(5);
    padding->set_bottom(6);

    // With no entries only the padding counts: 3 + 4 = 7 wide and 5 + 6 = 11 high. Placing still
    // takes the height it is given, 50, and does not hold the group to 11.
    Ref<GUILayoutGroup> empty = zorbel::New<GUILayoutGroup>();
    empty->set_style(boxStyle);
    empty->MeasureWidth();
    empty->MeasureHeight();
    EXPECT_EQ(empty->minWidth, 7.0f);
    EXPECT_EQ(empty->maxWidth, 7.0f);
    EXPECT_EQ(empty->minHeight, 11.0f);
    empty->PlaceVertically(9, 50);
    EXPECT_EQ(empty->rect.m_YMin, 9.0f);
    EXPECT_EQ(empty->rect.m_Height, 50.0f);

    // Padding 3 meets A's left margin 4 and 4 meets B's right margin 6: 4 + 44 + 6.
    Ref<GUILayoutGroup> row = TwoEntryGroup(false);
    row->set_style(boxStyle);
    row->MeasureWidth();
    EXPECT_EQ(row->minWidth, 54.0f);
    EXPECT_EQ(row->GetMargin()->get_left(), 0);
    // 64 is the row's maximum, 4 + 54 + 6, so A gets its full 20 and B starts at 4 + 20 + 4 = 28.
    row->PlaceHorizontally(0, 64);
    EXPECT_EQ(RectOf(row, 0).m_XMin, 4.0f);
    EXPECT_EQ(RectOf(row, 0).m_Width, 20.0f);
    EXPECT_EQ(RectOf(row, 1).m_XMin, 28.0f);
}

TEST_F(LayoutGroupTest, OptionsSetSizesAndAWidthOptionKeepsThePaddingOnlyForHeights)
{
    Ref<GUILayoutEntry> entry = Leaf(10, 20, {}, true);
    EXPECT_EQ(entry->stretchWidth, 1);
    // A minimum above the current maximum pulls the maximum up with it, here from 20 to 50, and
    // leaves stretching alone.
    entry->ApplyOptions(Options({Option(LayoutOption::MinWidth, 50.0f)}));
    EXPECT_EQ(entry->minWidth, 50.0f);
    EXPECT_EQ(entry->maxWidth, 50.0f);
    EXPECT_EQ(entry->stretchWidth, 1);
    // The reverse holds for a maximum below the minimum, which drops from 50 to 5; a maximum also
    // turns stretching off.
    entry->ApplyOptions(Options({Option(LayoutOption::MaxWidth, 5.0f)}));
    EXPECT_EQ(entry->minWidth, 5.0f);
    EXPECT_EQ(entry->maxWidth, 5.0f);
    EXPECT_EQ(entry->stretchWidth, 0);
    // A fixed height sets both limits. The entry of kind 42 leaves the values checked here
    // undisturbed.
    entry->ApplyOptions(Options({Option(LayoutOption::FixedHeight, 12.0f), Option(LayoutOption::StretchWidth, int32_t{3}), Option(42, 1.0f)}));
    EXPECT_EQ(entry->minHeight, 12.0f);
    EXPECT_EQ(entry->maxHeight, 12.0f);
    EXPECT_EQ(entry->stretchWidth, 3);
    entry->ApplyOptions(LayoutOptions());

    Ref<GUILayoutGroup> group = TwoEntryGroup(true);
    // A and B have no height and no vertical margins, so the content is the third entry's top
    // margin 7 plus its height 5, which makes 12. The padding then adds the first top margin 0 and
    // the last bottom margin 2, giving 14.
    group->AddEntry(Leaf(10, 10, {3, 3, 7, 2}, false, 5, 5));
    group->ApplyOptions(Options({Option(LayoutOption::MinWidth, 1.0f)}));
    EXPECT_TRUE(group->widthOptionGiven);
    EXPECT_FALSE(group->heightOptionGiven);
    group->MeasureWidth();
    group->MeasureHeight();
    // Widths still hand the children's margins out; heights pad with the first top and the last bottom margin.
    EXPECT_EQ(group->GetMargin()->get_left(), 2);
    EXPECT_EQ(group->GetMargin()->get_top(), 0);
    EXPECT_EQ(group->GetMargin()->get_bottom(), 0);
    EXPECT_EQ(group->GetMargin()->get_right(), 3);
    EXPECT_EQ(group->contentMinHeight, 12.0f);
    EXPECT_EQ(group->minHeight, 14.0f);
}

TEST_F(LayoutGroupTest, ANewGroupStartsWithItsDefaultsAndNextEntryRaisesPastTheEnd)
{
    // These are the values before any measuring; the sums and content sizes are starting values,
    // not results.
    Ref<GUILayoutGroup> group = zorbel::New<GUILayoutGroup>();
    EXPECT_TRUE(group->vertical);
    EXPECT_EQ(group->windowId, -1);
    EXPECT_EQ(group->stretchSumX, 100);
    EXPECT_EQ(group->contentMaxHeight, 100.0f);
    EXPECT_EQ(group->get_style().Get(), Managed::OrvanEngine::GUIStyle::get_none().Get());
    EXPECT_TRUE(group->usesMargins);

    // NextEntry walks a cursor through the entries in the order they were added. After two calls
    // the third raises, and resetting the cursor hands out the same first entry again, not a copy.
    Ref<GUILayoutGroup> two = TwoEntryGroup(false);
    Ref<GUILayoutEntry> first = two->NextEntry();
    two->NextEntry();
    EXPECT_TRUE(RaisesExactly<Managed::System::ArgumentException>([&] { two->NextEntry(); }));
    two->ResetCursor();
    EXPECT_EQ(two->NextEntry().Get(), first.Get());

    // The constructor with options needs a style.
    EXPECT_THROW(zorbel::New<GUILayoutEntry>(0.0f, 0.0f, 0.0f, 0.0f, Ref<Managed::OrvanEngine::GUIStyle>(), LayoutOptions()), zorbel::ManagedException);
}
