// Automatic layout over the real runtime: the priority rule of size queries, where requests are queued and how a
// frame's requests merge, the order of the four passes, linear and grid groups placing children, the fitters, and
// the pinned one-frame delay of a group changed while the layout stages run.
#include <gc/gc.h>
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "Managed/Engine/CoreModule/RectTransform.h"
#include "Managed/Engine/UIModule/UIModule.h"
#include "Managed/UI/CanvasUpdateQueue.h"
#include "Managed/UI/LayoutFitters.h"
#include "Managed/UI/LayoutGroups.h"
#include "Managed/UI/LayoutRebuildTask.h"
#include "Managed/UI/UiGraphics.h"
#include "Managed/UI/UiGridLayoutGroup.h"
#include "Tests/Game/GameTestFixture.h"

namespace GameTests {
namespace {

namespace LayoutUi = Managed::OrvanEngine::UI;
using zorbel::Ref;
using LayoutRect = Managed::OrvanEngine::RectTransform;
using LayoutObject = Managed::OrvanEngine::GameObject;
using LayoutVector = Managed::OrvanEngine::Vector2;

// Helpers here work against the single CanvasUpdateQueue returned by get_Instance. A test either
// calls MarkForRebuild and lets SendWillRenderCanvases drain the queue, or calls RebuildNow and
// reads the sizes straight after it.
class UiLayoutTest : public GameTest
{
protected:
    void TearDown() override
    {
        // Some tests end with a request still queued. It is dropped here, before the base
        // teardown, so it neither outlasts the objects it refers to nor adds to the next test's
        // Queued().
        LayoutUi::CanvasUpdateQueue::get_Instance()->layoutList->Clear();
        GameTest::TearDown();
    }
    // The size goes into sizeDelta, which equals the real width and height while the two anchors
    // coincide. Once a test stretches the anchors, the same field holds a difference from the
    // parent's size instead.
    Ref<LayoutRect> Rect(const char* name, Ref<LayoutObject> parent, LayoutVector size = {100, 100})
    {
        Ref<LayoutObject> o = Make(name, nullptr, parent);
        Ref<LayoutRect> rect = o->AddComponent<LayoutRect>();
        rect->set_sizeDelta(size);
        return rect;
    }
    // A child whose only size source is an override of the given min and preferred width and height.
    Ref<LayoutRect> SizedChild(Ref<LayoutObject> parent, float minimum, float preferred, float flexible = -1)
    {
        // Both axes get the same numbers, so one child serves a test of a group's main axis as
        // well as one of its cross axis.
        Ref<LayoutRect> rect = Rect("Child", parent);
        Ref<LayoutUi::LayoutSizeOverride> o = rect->get_gameObject()->AddComponent<LayoutUi::LayoutSizeOverride>();
        o->SetMinWidth(minimum);
        o->SetPreferredWidth(preferred);
        // A negative value offers nothing, so with the default of -1 the child has no flexible
        // weight of its own and any growth past its preferred size comes from the group's expand
        // setting.
        o->SetFlexibleWidth(flexible);
        o->SetMinHeight(minimum);
        o->SetPreferredHeight(preferred);
        o->SetFlexibleHeight(flexible);
        return rect;
    }
    // The anchored position is that of the pivot, so the pivot's share of the width is taken off
    // to reach the left edge: position 60, width 100 and pivot 0.5 give 10. The result counts from
    // the anchor, which the groups put at the parent's left edge.
    static float LeftOf(Ref<LayoutRect> r) { return r->get_anchoredPosition().x - r->get_pivot().x * r->get_sizeDelta().x; }
    static float TopOf(Ref<LayoutRect> r)
    {
        // Y grows upwards, so the part of the height above the pivot is added to reach the top
        // edge, and the sign is turned to give a distance down from the parent's top. Position
        // -33, height 50 and pivot 0.5 give 8.
        return -(r->get_anchoredPosition().y + (1.0f - r->get_pivot().y) * r->get_sizeDelta().y);
    }
    // Counts tasks, not requests: requests that end at the same root share one entry.
    static int32_t Queued() { return LayoutUi::CanvasUpdateQueue::get_Instance()->layoutList->get_Count(); }
    // Entries stand in the order their roots were first requested, which the two-root check below
    // relies on.
    static Ref<LayoutUi::RebuildableElement> QueuedAt(int32_t i)
    {
        return LayoutUi::CanvasUpdateQueue::get_Instance()->layoutList->get_Item(i);
    }
};

TEST_F(UiLayoutTest, TheHighestPriorityOfferingAValueWinsAndTiesTakeTheLargest)
{
    struct Source
    {
        int32_t priority;
        float preferred;
        bool enabled;
    };
    struct Case
    {
        std::vector<Source> sources;
        float preferredWidth;
    };
    const Case cases[] = {
        {{{0, 500, true}, {1, 300, true}}, 300},     // an override outranks a text-like source
        {{{0, 500, true}, {1, 300, false}}, 500},    // ... until it is disabled
        {{{0, 120, true}, {0, 80, true}}, 120},      // equal priority: the larger value
        {{{0, 80, true}, {0, 120, true}}, 120},
        {{{0, 50, true}, {1, 0, true}}, 0},          // higher priority offering 0 wins
        {{{0, 50, true}, {1, -1, true}}, 50},        // offering nothing does not
        {{}, 0},
    };
    for (const Case& c : cases)
    {
        Ref<LayoutRect> rect = Rect("Sources", nullptr);
        for (const Source& s : c.sources)
        {
            // Several overrides on one object stand in for the different kinds of source a real
            // element can carry.
            Ref<LayoutUi::LayoutSizeOverride> o = rect->get_gameObject()->AddComponent<LayoutUi::LayoutSizeOverride>();
            o->SetPriority(s.priority);
            o->SetPreferredWidth(s.preferred);
            o->set_enabled(s.enabled);
        }
        EXPECT_EQ(LayoutUi::LayoutQuery::PreferredWidth(rect), c.preferredWidth) << c.sources.size();
        // No source sets a flexible width, and the query answers 0 rather than passing on the
        // negative value that means nothing is offered.
        EXPECT_EQ(LayoutUi::LayoutQuery::FlexibleWidth(rect), 0.0f);
        // The groups' one-walk form answers the same.
        float minimum = -5, preferred = -5, flexible = -5;
        // The outputs start at -5, which no case can produce, so one left unwritten would fail the
        // comparisons below. Axis 0 is the width.
        LayoutUi::LayoutQuery::AxisSizes(rect, 0, minimum, preferred, flexible);
        EXPECT_EQ(minimum, LayoutUi::LayoutQuery::MinWidth(rect));
        EXPECT_EQ(preferred, c.preferredWidth);
        EXPECT_EQ(flexible, 0.0f);
    }
    // Min above preferred lifts the preferred answer; a missing rect answers 0 whatever the default.
    Ref<LayoutRect> rect = SizedChild(nullptr, 200, 150);
    // The answer is the larger of the two sizes, max(200, 150) = 200, so a caller never gets a
    // preferred size below the minimum.
    EXPECT_EQ(LayoutUi::LayoutQuery::PreferredWidth(rect), 200.0f);
    // The getter would give 7 and the default is 9, so an answer of 0 shows that neither was used.
    EXPECT_EQ(LayoutUi::LayoutQuery::QueryProperty(nullptr, [](LayoutUi::LayoutSizeSource&) { return 7.0f; }, 9.0f), 0.0f);
    // One query runs before the counter is read, so that anything set up on first use is not
    // charged to the hundred calls that follow.
    LayoutUi::LayoutQuery::PreferredWidth(rect);
    // This is the collector's running total of bytes handed out. A collection does not lower it,
    // so equal readings mean nothing was allocated from the collected heap in between.
    const size_t before = GC_get_total_bytes();
    for (int i = 0; i < 100; ++i)
        LayoutUi::LayoutQuery::PreferredHeight(rect);
    EXPECT_EQ(GC_get_total_bytes(), before) << "queries allocate";
}

TEST_F(UiLayoutTest, ARequestQueuesTheTopmostEnabledGroupOncePerFrame)
{
    // The tree is a vertical group holding a horizontal group, which holds two plain leaves. A
    // request from either leaf has two groups above it to choose from.
    Ref<LayoutRect> outer = Rect("Outer", nullptr, {300, 300});
    Ref<LayoutUi::VerticalLayoutGroup> outerGroup = outer->get_gameObject()->AddComponent<LayoutUi::VerticalLayoutGroup>();
    Ref<LayoutRect> inner = Rect("Inner", outer->get_gameObject());
    inner->get_gameObject()->AddComponent<LayoutUi::HorizontalLayoutGroup>();
    Ref<LayoutRect> leaf = Rect("Leaf", inner->get_gameObject());
    Ref<LayoutRect> sibling = Rect("Sibling", inner->get_gameObject());
    Ref<LayoutRect> loose = Rect("Loose", nullptr);
    // Building the tree can queue requests of its own. They are drained first, so that the counts
    // below come from the explicit marks alone.
    Managed::OrvanEngine::Canvas::SendWillRenderCanvases();
    ASSERT_EQ(Queued(), 0);

    // The counter runs on across tests, so the check uses the difference from this reading.
    const int64_t rebuildsBefore = LayoutUi::LayoutRebuildTask::rebuildCount;
    for (int i = 0; i < 3; ++i)
    {
        // Both leaves climb through the inner group to the outer one, so these six requests name
        // the same root and merge into one task.
        LayoutUi::LayoutRebuildTask::MarkForRebuild(leaf);
        LayoutUi::LayoutRebuildTask::MarkForRebuild(sibling);
    }
    LayoutUi::LayoutRebuildTask::MarkForRebuild(loose);  // no driver, no group above: nothing
    ASSERT_EQ(Queued(), 1);
    EXPECT_EQ(QueuedAt(0)->ElementTransform().Get(), static_cast<Managed::OrvanEngine::Transform*>(outer.Get()));
    // Read after the marks, while the one task is out of the pool. Its return then raises the
    // count by exactly 1, and returning it twice would show as 2.
    const int32_t idle = LayoutUi::LayoutRebuildTask::TaskPool()->get_countInactive();
    Managed::OrvanEngine::Canvas::SendWillRenderCanvases();
    EXPECT_EQ(LayoutUi::LayoutRebuildTask::rebuildCount - rebuildsBefore, 1);
    EXPECT_EQ(LayoutUi::LayoutRebuildTask::TaskPool()->get_countInactive(), idle + 1) << "the task goes back once";

    // A disabled group ends the walk: the inner group is the root now. Two roots are two tasks.
    outerGroup->set_enabled(false);
    // Disabling the group can itself queue a rebuild, which must be gone before the next requests
    // are looked at.
    Managed::OrvanEngine::Canvas::SendWillRenderCanvases();
    LayoutUi::LayoutRebuildTask::MarkForRebuild(leaf);
    Ref<LayoutRect> other = Rect("Other", nullptr);
    // Like the loose rect, this one has no group above it, but its own fitter is enough for a
    // request on it to be kept.
    other->get_gameObject()->AddComponent<LayoutUi::SizeFitter>();
    // Clears the leaf's mark from above and whatever adding the fitter queued, so the two marks
    // that follow are the only ones counted.
    Managed::OrvanEngine::Canvas::SendWillRenderCanvases();
    LayoutUi::LayoutRebuildTask::MarkForRebuild(leaf);
    LayoutUi::LayoutRebuildTask::MarkForRebuild(other);
    ASSERT_EQ(Queued(), 2);
    EXPECT_EQ(QueuedAt(0)->ElementTransform().Get(), static_cast<Managed::OrvanEngine::Transform*>(inner.Get()));
    EXPECT_EQ(QueuedAt(1)->ElementTransform().Get(), static_cast<Managed::OrvanEngine::Transform*>(other.Get()));
    Managed::OrvanEngine::Canvas::SendWillRenderCanvases();

    // The engine's reapply notification is a request too.
    LayoutRect::SendReapplyDrivenProperties(leaf);
    EXPECT_EQ(Queued(), 1);
}

TEST_F(UiLayoutTest, AGraphicsLayoutRequestsQueueItsGroup)
{
    Ref<LayoutRect> group = Rect("Group", nullptr, {300, 300});
    group->get_gameObject()->AddComponent<LayoutUi::VerticalLayoutGroup>();
    Ref<LayoutRect> child = Rect("Graphic", group->get_gameObject());
    child->get_gameObject()->AddComponent<Managed::OrvanEngine::CanvasRenderer>();
    Ref<LayoutUi::UiGraphic> graphic = child->get_gameObject()->AddComponent<LayoutUi::UiGraphic>();
    // Adding the group and the graphic can queue the same root already. Without this drain the
    // count of 1 below would prove nothing about MarkLayoutDirty.
    Managed::OrvanEngine::Canvas::SendWillRenderCanvases();
    ASSERT_EQ(Queued(), 0);
    // Asked for layout, and disabled: each time the group above is queued.
    graphic->MarkLayoutDirty();
    ASSERT_EQ(Queued(), 1);
    EXPECT_EQ(QueuedAt(0)->ElementTransform().Get(), static_cast<Managed::OrvanEngine::Transform*>(group.Get()));
    // The first request has to leave the queue before the graphic is disabled. Otherwise the
    // second would merge into it and the count would be 1 either way.
    Managed::OrvanEngine::Canvas::SendWillRenderCanvases();
    graphic->set_enabled(false);
    ASSERT_EQ(Queued(), 1);
    EXPECT_EQ(QueuedAt(0)->ElementTransform().Get(), static_cast<Managed::OrvanEngine::Transform*>(group.Get()));
}

TEST_F(UiLayoutTest, LinearGroupsShareSpaceBetweenMinAndPreferredAndSurplusByWeight)
{
    struct Case
    {
        const char* name;
        float width;
        bool expand;
        int32_t anchor;
        float childWidth;
        float lefts[3];
    };
    // At width 300 the children get (300 - 180) / (330 - 180) = 0.8 of the way from minimum to
    // preferred: 50 + 0.8 * 50 = 90. At 400 there are 70 units beyond the preferred total. With
    // expansion each child takes a third, 100 + 23.33. Without it they stay at 100 and anchor 1
    // puts half of the 70 in front, so the run starts at 10 + 35 = 45.
    const Case cases[] = {
        {"shrunk", 300, false, 0, 90, {10, 105, 200}},
        {"expanded", 400, true, 0, 123.333336f, {10, 138.333328f, 266.666656f}},
        {"centred run", 400, false, 1, 100, {45, 150, 255}},
    };
    for (const Case& c : cases)
    {
        Ref<LayoutRect> row = Rect("Row", nullptr, {c.width, 100});
        Ref<LayoutUi::HorizontalLayoutGroup> group = row->get_gameObject()->AddComponent<LayoutUi::HorizontalLayoutGroup>();
        group->Margins()->set_left(10);
        group->Margins()->set_right(10);
        group->SetItemSpacing(5);
        // The children offer no flexible width, so this switch alone decides whether surplus width
        // goes to them or stays as empty space.
        group->SetExpandWidth(c.expand);
        group->SetChildAnchor(c.anchor);
        Ref<LayoutRect> children[3] = {SizedChild(row->get_gameObject(), 50, 100), SizedChild(row->get_gameObject(), 50, 100),
                                       SizedChild(row->get_gameObject(), 50, 100)};
        LayoutUi::LayoutRebuildTask::RebuildNow(row);
        // Margins and gaps count in full in both totals: 3 * 50 + 2 * 5 + 20 = 180 for the
        // minimum, and 3 * 100 + 2 * 5 + 20 = 330 for the preferred size. Neither depends on the
        // row's own width.
        EXPECT_EQ(group->TotalMin(0), 180.0f) << c.name;
        EXPECT_EQ(group->TotalPreferred(0), 330.0f) << c.name;
        for (int i = 0; i < 3; ++i)
        {
            // Thirds of the surplus have no exact float value, so these comparisons allow a few
            // units in the last place. The totals above are whole numbers and are compared
            // exactly.
            EXPECT_FLOAT_EQ(children[i]->get_sizeDelta().x, c.childWidth) << c.name << i;
            EXPECT_FLOAT_EQ(LeftOf(children[i]), c.lefts[i]) << c.name << i;
        }
    }
}

TEST_F(UiLayoutTest, TheCrossAxisClampsIntoMinAndPreferredOrFillsWhenFlexible)
{
    for (bool expand : {false, true})
    {
        Ref<LayoutRect> row = Rect("Row", nullptr, {300, 100});
        Ref<LayoutUi::HorizontalLayoutGroup> group = row->get_gameObject()->AddComponent<LayoutUi::HorizontalLayoutGroup>();
        // Height is the cross axis of a horizontal group, so the child is measured against the
        // full 100 and shares it with no sibling.
        group->SetExpandHeight(expand);
        // Anchor 3 is the middle of the left edge, so leftover height is split evenly above and
        // below the child.
        group->SetChildAnchor(3);
        Ref<LayoutRect> child = SizedChild(row->get_gameObject(), 20, 40);
        LayoutUi::LayoutRebuildTask::RebuildNow(row);
        // Without expansion the available 100 is clamped into 20 to 40, giving 40, and the 60 left
        // over puts the top at 30. With expansion the child fills all 100 and starts at 0.
        EXPECT_EQ(child->get_sizeDelta().y, expand ? 100.0f : 40.0f);
        EXPECT_EQ(TopOf(child), expand ? 0.0f : 30.0f);
    }
}

TEST_F(UiLayoutTest, AVerticalGroupStacksDownwardsAndSkipsExcludedAndInactiveChildren)
{
    Ref<LayoutRect> column = Rect("Column", nullptr, {200, 400});
    Ref<LayoutUi::VerticalLayoutGroup> group = column->get_gameObject()->AddComponent<LayoutUi::VerticalLayoutGroup>();
    group->Margins()->set_top(8);
    group->SetItemSpacing(4);
    // With height expansion on, the spare space of the 400 tall column would go to the children,
    // and they would no longer show their preferred 50.
    group->SetExpandHeight(false);
    Ref<LayoutRect> first = SizedChild(column->get_gameObject(), 30, 50);
    Ref<LayoutRect> excluded = SizedChild(column->get_gameObject(), 30, 50);
    Ref<LayoutUi::LayoutSizeOverride> exclusion = excluded->get_gameObject()->GetComponent<LayoutUi::LayoutSizeOverride>();
    exclusion->SetExcludeFromLayout(true);
    exclusion->set_enabled(false);  // a disabled exclusion still excludes
    Ref<LayoutRect> hidden = SizedChild(column->get_gameObject(), 30, 50);
    hidden->get_gameObject()->SetActive(false);
    Ref<LayoutRect> second = SizedChild(column->get_gameObject(), 30, 50);
    // An odd size no layout here would produce, so that any attempt by the group to size this
    // child shows up in the check on its width.
    excluded->set_sizeDelta(LayoutVector{7, 7});
    LayoutUi::LayoutRebuildTask::RebuildNow(column);
    // The excluded child and the inactive one are both left out while the group gathers its
    // children, before any size is asked for.
    EXPECT_EQ(group->layoutChildren->get_Count(), 2);
    EXPECT_EQ(TopOf(first), 8.0f);
    // The second child starts at 8 + 50 + 4 = 62. The two skipped children between them add
    // neither height nor a gap.
    EXPECT_EQ(TopOf(second), 62.0f);
    EXPECT_EQ(second->get_sizeDelta().y, 50.0f);
    EXPECT_EQ(second->get_sizeDelta().x, 200.0f) << "widths expand across";
    EXPECT_EQ(excluded->get_sizeDelta().x, 7.0f) << "an excluded child is not moved";

    // All excluded: the totals are the margins alone.
    first->get_gameObject()->SetActive(false);
    second->get_gameObject()->SetActive(false);
    LayoutUi::LayoutRebuildTask::RebuildNow(column);
    // Axis 1 is the height. With no children there are no gaps to count, and none are subtracted
    // either, so both totals stay at the top margin of 8.
    EXPECT_EQ(group->TotalMin(1), 8.0f);
    EXPECT_EQ(group->TotalPreferred(1), 8.0f);
    EXPECT_EQ(group->TotalFlexible(1), 0.0f);
}

TEST_F(UiLayoutTest, SizesAreAskedOncePerChildPassAndAxis)
{
    Ref<LayoutRect> row = Rect("Row", nullptr, {300, 100});
    row->get_gameObject()->AddComponent<LayoutUi::HorizontalLayoutGroup>();
    for (int i = 0; i < 3; ++i)
        SizedChild(row->get_gameObject(), 50, 100);
    // The counter goes up once per walk over a child's sources, not once per size. Asking for
    // minimum, preferred and flexible separately would cost 36 here instead of 12.
    const int64_t before = LayoutUi::LayoutQuery::queryCount;
    LayoutUi::LayoutRebuildTask::RebuildNow(row);
    // Four passes, three children, one walk for the axis's three sizes each.
    EXPECT_EQ(LayoutUi::LayoutQuery::queryCount - before, 4 * 3);
}

TEST_F(UiLayoutTest, AFitterOnAGroupChildReplacesTheGroupsSizeButKeepsItsPosition)
{
    Ref<LayoutRect> row = Rect("Row", nullptr, {300, 100});
    Ref<LayoutUi::HorizontalLayoutGroup> group = row->get_gameObject()->AddComponent<LayoutUi::HorizontalLayoutGroup>();
    group->Margins()->set_left(10);
    // Keeps the child at its preferred 100 in the group's own placing. Expansion would widen it
    // and move the centre that is checked below.
    group->SetExpandWidth(false);
    Ref<LayoutRect> child = SizedChild(row->get_gameObject(), 50, 100);
    // Mode 1 fits to the minimum, 50 here, and mode 2, used further down, to the preferred size.
    child->get_gameObject()->AddComponent<LayoutUi::SizeFitter>()->SetWidthFit(1);
    LayoutUi::LayoutRebuildTask::RebuildNow(row);
    EXPECT_EQ(child->get_sizeDelta().x, 50.0f);
    // The group placed the child's left edge at 10 for its own width 100; the fitter keeps that centre.
    EXPECT_EQ(child->get_anchoredPosition().x, 60.0f);

    // On a group's own object the fitter runs first, whatever the component order: the group sees the final size.
    Ref<LayoutRect> column = Rect("Column", nullptr, {10, 10});
    // The group is added before the fitter on purpose, so a plain walk in component order would
    // run them the wrong way round.
    column->get_gameObject()->AddComponent<LayoutUi::VerticalLayoutGroup>();
    Ref<LayoutUi::SizeFitter> fitter = column->get_gameObject()->AddComponent<LayoutUi::SizeFitter>();
    fitter->SetWidthFit(2);
    fitter->SetHeightFit(2);
    Ref<LayoutRect> item = SizedChild(column->get_gameObject(), 40, 80);
    LayoutUi::LayoutRebuildTask::RebuildNow(column);
    // The column starts at 10 by 10 and the fitter grows it to its child's preferred 80. The item
    // can reach 80 as well because the group lays it out in the column after that growth.
    EXPECT_EQ(column->get_sizeDelta(), (LayoutVector{80, 80}));
    EXPECT_EQ(item->get_sizeDelta(), (LayoutVector{80, 80}));
}

TEST_F(UiLayoutTest, SizeAndAspectFittersSizeTheirOwnRect)
{
    // Preferred width 180 under stretched anchors in a 100-wide parent; no source at all gives 0.
    Ref<LayoutRect> parent = Rect("Parent", nullptr, {100, 100});
    Ref<LayoutRect> stretched = SizedChild(parent->get_gameObject(), 10, 180);
    stretched->set_anchorMin(LayoutVector{0, 0});
    stretched->set_anchorMax(LayoutVector{1, 1});
    stretched->get_gameObject()->AddComponent<LayoutUi::SizeFitter>()->SetWidthFit(2);
    Ref<LayoutRect> empty = Rect("Empty", parent->get_gameObject());
    empty->get_gameObject()->AddComponent<LayoutUi::SizeFitter>()->SetWidthFit(1);
    LayoutUi::LayoutRebuildTask::RebuildNow(stretched);
    LayoutUi::LayoutRebuildTask::RebuildNow(empty);
    // Under stretched anchors sizeDelta is what gets added to the parent's width, so a real width
    // of 180 in a parent of 100 is stored as 80.
    EXPECT_EQ(stretched->get_sizeDelta().x, 80.0f);
    EXPECT_EQ(empty->get_sizeDelta().x, 0.0f);

    struct Case
    {
        int32_t mode;
        float ratio;
        LayoutVector ownSize;
        LayoutVector expected;
    };
    // The ratio is width over height. Mode 1 keeps the width, 300 / 2 = 150, and mode 2 keeps the
    // height, 300 * 2 = 600. Against the 400 by 200 frame at ratio 1, mode 3 gives the largest
    // size that fits inside, 200, and mode 4 the smallest that covers it, 400. Mode 0 leaves the
    // rect alone.
    const Case cases[] = {
        {1, 2, {300, 10}, {300, 150}},
        {2, 2, {10, 300}, {600, 300}},
        {3, 1, {10, 10}, {200, 200}},
        {4, 1, {10, 10}, {400, 400}},
        {0, 1, {10, 20}, {10, 20}},
    };
    Ref<LayoutRect> frame = Rect("Frame", nullptr, {400, 200});
    for (const Case& c : cases)
    {
        Ref<LayoutRect> rect = Rect("Aspect", frame->get_gameObject(), c.ownSize);
        Ref<LayoutUi::AspectFitter> fitter = rect->get_gameObject()->AddComponent<LayoutUi::AspectFitter>();
        // No rebuild or frame follows these two setters: the fitter resizes its rect as soon as
        // they change it.
        fitter->SetAspectRatio(c.ratio);
        fitter->SetAspectMode(c.mode);
        // The real rect is compared, not sizeDelta, because the modes that follow the parent
        // stretch the anchors and sizeDelta is then only a difference.
        const Managed::OrvanEngine::Rect r = rect->get_rect();
        EXPECT_EQ((LayoutVector{r.m_Width, r.m_Height}), c.expected) << c.mode;
    }
    // Without a rect parent the stretched modes have nothing to fit: size 0.
    Ref<LayoutRect> orphan = Rect("Orphan", nullptr, {50, 50});
    Ref<LayoutUi::AspectFitter> lonely = orphan->get_gameObject()->AddComponent<LayoutUi::AspectFitter>();
    lonely->SetAspectMode(4);
    EXPECT_EQ(orphan->get_rect().m_Width, 0.0f);
}

TEST_F(UiLayoutTest, GridCountsFollowTheModeAndPlacementStartsAtTheFirstCorner)
{
    struct Case
    {
        int32_t countMode, fixedCount, children;
        float width;
        float minWidth, preferredWidth, minHeight;
    };
    // Cells are 100 by 100 without gaps. In the first row the minimum is one column, the preferred
    // count is sqrt(5) = 2.24 rounded up to 3, and 250 wide holds 2 columns, so 5 children need 3
    // rows. Its fixed count of 2 plays no part. In the last row two fixed rows need 5 / 2 rounded
    // up to 3 columns.
    const Case cases[] = {
        {0, 2, 5, 250, 100, 300, 300},   // flexible: sqrt rounds up to 3 columns preferred, 2 fit
        {1, 3, 7, 500, 300, 300, 300},
        {1, 3, 6, 500, 300, 300, 200},   // 6 / 3 - 0.001 still rounds up to 2
        {2, 2, 5, 500, 300, 300, 200},
    };
    for (const Case& c : cases)
    {
        Ref<LayoutRect> grid = Rect("Grid", nullptr, {c.width, 1000});
        Ref<LayoutUi::UiGridLayoutGroup> group = grid->get_gameObject()->AddComponent<LayoutUi::UiGridLayoutGroup>();
        group->SetCountMode(c.countMode);
        group->SetFixedCount(c.fixedCount);
        for (int i = 0; i < c.children; ++i)
            Rect("Cell", grid->get_gameObject(), {1, 1});
        LayoutUi::LayoutRebuildTask::RebuildNow(grid);
        EXPECT_EQ(group->TotalMin(0), c.minWidth) << c.countMode << c.children;
        EXPECT_EQ(group->TotalPreferred(0), c.preferredWidth) << c.countMode << c.children;
        EXPECT_EQ(group->TotalMin(1), c.minHeight) << c.countMode << c.children;
        // A grid passes on -1, meaning it offers no flexible size to a group above it.
        EXPECT_EQ(group->TotalFlexible(0), -1.0f);
    }

    // Two rows fixed, columns first: 0 and 1 down the first column. From the lower right corner, rows first,
    // child 0 takes the bottom-right used cell.
    struct Placement
    {
        int32_t corner, fillAxis, countMode, fixedCount;
        float lefts[5], tops[5];
    };
    // In the first row child 2 opens the second column at left 100, top 0, and child 4 starts the
    // third. In the second row child 0 sits at 200, 100, the next two run leftwards to 0, and
    // child 3 starts again at the right in the row above, at 200, 0.
    const Placement placements[] = {
        {0, 1, 2, 2, {0, 0, 100, 100, 200}, {0, 100, 0, 100, 0}},
        {3, 0, 1, 3, {200, 100, 0, 200, 100}, {100, 100, 100, 0, 0}},
    };
    for (const Placement& p : placements)
    {
        // Exactly the three columns and two rows in use, so no leftover space can shift the cells
        // away from the corner under test.
        Ref<LayoutRect> grid = Rect("Grid", nullptr, {300, 200});
        Ref<LayoutUi::UiGridLayoutGroup> group = grid->get_gameObject()->AddComponent<LayoutUi::UiGridLayoutGroup>();
        group->SetFirstCorner(p.corner);
        group->SetFillAxis(p.fillAxis);
        group->SetCountMode(p.countMode);
        group->SetFixedCount(p.fixedCount);
        std::vector<Ref<LayoutRect>> cells;
        for (int i = 0; i < 5; ++i)
            cells.push_back(Rect("Cell", grid->get_gameObject(), {1, 1}));
        LayoutUi::LayoutRebuildTask::RebuildNow(grid);
        for (int i = 0; i < 5; ++i)
        {
            // The children were made 1 by 1, so a size of 100 shows that the grid imposes its cell
            // size and ignores their own.
            EXPECT_EQ(cells[i]->get_sizeDelta(), (LayoutVector{100, 100})) << p.corner << i;
            EXPECT_EQ(LeftOf(cells[i]), p.lefts[i]) << p.corner << i;
            EXPECT_EQ(TopOf(cells[i]), p.tops[i]) << p.corner << i;
        }
    }
    Ref<LayoutUi::UiGridLayoutGroup> clamped = Rect("Grid", nullptr)->get_gameObject()->AddComponent<LayoutUi::UiGridLayoutGroup>();
    // The fixed count divides the number of children, so anything below 1 is raised to 1.
    clamped->SetFixedCount(-4);
    EXPECT_EQ(clamped->FixedCount(), 1);
    // Converting a float outside the int range, or a NaN, to int is undefined in C++. The helpers
    // therefore pin large values to the int limit and turn NaN into 0 before any conversion.
    EXPECT_EQ(LayoutUi::grid_detail::SaturatingCeil(3e10f), 2147483647);
    EXPECT_EQ(LayoutUi::grid_detail::SaturatingFloor(std::numeric_limits<float>::quiet_NaN()), 0);
}

TEST_F(UiLayoutTest, AGroupChangedWhileTheLayoutStagesRunMarksItselfAFrameLater)
{
    Ref<LayoutRect> column = Rect("Column", nullptr, {200, 400});
    Ref<LayoutUi::VerticalLayoutGroup> group = column->get_gameObject()->AddComponent<LayoutUi::VerticalLayoutGroup>();
    Managed::OrvanEngine::Canvas::SendWillRenderCanvases();
    ASSERT_EQ(Queued(), 0);
    Ref<LayoutUi::CanvasUpdateQueue> queue = LayoutUi::CanvasUpdateQueue::get_Instance();
    // Setting the flag by hand puts the queue in the state it has while its layout stages run,
    // without needing a callback from inside a real pass.
    queue->inLayoutPass = true;
    group->SetItemSpacing(12);
    // The queue is shared, so a flag left set would also delay the marks made later in this test
    // and in others.
    queue->inLayoutPass = false;
    EXPECT_EQ(Queued(), 0);
    // The postponed mark arrives during this frame and is still queued when the frame ends.
    Frame();
    EXPECT_EQ(Queued(), 1);
    // Outside the stages the mark is immediate; the same value again marks nothing.
    Managed::OrvanEngine::Canvas::SendWillRenderCanvases();
    // The spacing is already 12 from the delayed change, so the setter finds nothing new and
    // leaves the queue alone.
    group->SetItemSpacing(12);
    EXPECT_EQ(Queued(), 0);
    group->SetItemSpacing(3);
    EXPECT_EQ(Queued(), 1);
}

}  // namespace
}  // namespace GameTests
