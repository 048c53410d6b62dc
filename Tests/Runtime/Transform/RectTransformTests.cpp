/*
 * Checks how a RectTransform's rect, local position and anchored position stay in step, on live
 * objects built by the fixture's Rect helper. A write to the anchor values updates the local
 * position at once, while a write to the local position only sets a pending bit that a later read,
 * flush or reparent turns into an anchored position. Getters therefore change state, so the tests
 * look at HasPendingBit before calling one. Set-up often reads rects to settle pending work and
 * then clears the journal, which leaves only the messages of the step under test. Later tests
 * cover waking, deactivation and resets, with doubles installed globally and removed again at the
 * end.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GlobalManagers.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Transform/RectTransform.h"
#include "Runtime/Transform/RectTransformFlushHook.h"
#include "Runtime/Transform/RectTransformManagedCalls.h"
#include "Runtime/Transform/TransformHierarchy.h"
#include "Tests/Runtime/Transform/RectTransformTestObjects.h"
#include "Tests/Support/JobSystemScope.h"
#include "Tests/Support/Objects/TestObjectClasses.h"

using namespace orvan::test;
using UI::RectTransform;

namespace
{
// Compares each field with EXPECT_FLOAT_EQ, which allows four units in the last place, so rounding
// in the anchor arithmetic does not fail a test.
void ExpectRect(const Rectf& r, float x, float y, float w, float h)
{
    EXPECT_FLOAT_EQ(r.x, x);
    EXPECT_FLOAT_EQ(r.y, y);
    EXPECT_FLOAT_EQ(r.width, w);
    EXPECT_FLOAT_EQ(r.height, h);
}

// Steps through adjacent floats towards positive infinity. A negative input would move towards
// zero, so callers that want a negative value further from zero negate the result, as in
// -UlpsAway(1.0f, 10).
float UlpsAway(float value, int ulps)
{
    for (int i = 0; i < ulps; ++i)
        value = std::nextafter(value, INFINITY);
    return value;
}
}

TEST_F(RectTransformTest, ARootWithDefaultsHasTheHundredSquareAroundItsPivot)
{
    RectTransform* rt = Rect("root");
    // The rect is relative to the pivot: its corner is minus pivot times size, here -0.5 * 100 =
    // -50.
    ExpectRect(rt->GetRect(), -50, -50, 100, 100);
    EXPECT_EQ(rt->GetLocalPosition(), Vector3f(0, 0, 0));
    EXPECT_FALSE(rt->IsRectDirty());
    EXPECT_EQ(RectTransform::GetUpdateDepth(), 0);
}

TEST_F(RectTransformTest, RectAndLocalPositionFollowAnchorsPivotAndSize)
{
    // The fourth row shows every term at work. Horizontally the anchors span half of the parent's
    // 100, and 50 - 10 gives width 40; vertically 100 + 20 gives 120. Pivot (1, 0.5) puts the
    // corner at (-40, -60). The local position starts from the point between the anchors chosen by
    // the pivot: x is 0.75 of the parent, -50 + 75 = 25, and y is its middle, 0.
    struct Case
    {
        Vector2f anchorMin, anchorMax, anchoredPosition, sizeDelta, pivot;
        Rectf rect;
        Vector2f local;
    };
    // Under a parent rect of (-50, -50, 100, 100).
    const Case cases[] = {
        {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100}, {0.5f, 0.5f}, {-50, -50, 100, 100}, {0, 0}},
        {{0, 0}, {1, 1}, {0, 0}, {0, 0}, {0.5f, 0.5f}, {-50, -50, 100, 100}, {0, 0}},
        {{0, 0}, {0, 0}, {10, 20}, {30, 40}, {0, 0}, {0, 0, 30, 40}, {-40, -30}},
        {{0.25f, 0}, {0.75f, 1}, {0, 0}, {-10, 20}, {1, 0.5f}, {-40, -60, 40, 120}, {25, 0}},
        {{1, 1}, {1, 1}, {-5, -5}, {10, 10}, {1, 1}, {-10, -10, 10, 10}, {45, 45}},
    };
    RectTransform* parent = Rect("parent");
    for (const Case& c : cases)
    {
        // A new child for each row, so no value carries over from the row before; the earlier
        // children stay under the parent without affecting it.
        RectTransform* child = Rect("child", parent);
        child->SetAnchorMin(c.anchorMin);
        child->SetAnchorMax(c.anchorMax);
        child->SetAnchoredPosition(c.anchoredPosition);
        child->SetSizeDelta(c.sizeDelta);
        child->SetPivot(c.pivot);
        ExpectRect(child->GetRect(), c.rect.x, c.rect.y, c.rect.width, c.rect.height);
        EXPECT_EQ(child->GetLocalPosition(), Vector3f(c.local.x, c.local.y, 0)) << c.local.x << ", " << c.local.y;
    }
}

TEST_F(RectTransformTest, ARootIsPlacedAgainstAnEmptyParentRect)
{
    // With an empty parent rect the anchors contribute nothing: the size is sizeDelta alone and
    // the local position equals the anchored position. Pivot (0, 1) puts the origin at the top
    // left, hence y = -1 * 50.
    RectTransform* rt = Rect("root");
    rt->SetPivot(Vector2f(0, 1));
    rt->SetSizeDelta(Vector2f(200, 50));
    rt->SetAnchoredPosition(Vector2f(5, 6));
    ExpectRect(rt->GetRect(), 0, -50, 200, 50);
    EXPECT_EQ(rt->GetLocalPosition(), Vector3f(5, 6, 0));
}

TEST_F(RectTransformTest, ValuesWithinTenUnitsInTheLastPlaceCountAsEqual)
{
    struct Case
    {
        float a, b;
        bool equal;
    };
    const float tiny = std::numeric_limits<float>::denorm_min();
    const Case cases[] = {
        {1.0f, UlpsAway(1.0f, 10), true},
        {1.0f, UlpsAway(1.0f, 11), false},
        {-1.0f, -UlpsAway(1.0f, 10), true},
        {0.0f, -0.0f, true},
        {tiny, -tiny, false},   // two units apart, but of different sign
        {100.0f, 100.0f, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UI::RectValueCloseEnough(c.a, c.b), c.equal) << c.a << " vs " << c.b;

    // The setter uses the same tolerance and drops a value that is close enough. The stored value
    // stays exactly 1 after the first attempt, so the next one is again measured from 1 and, at 11
    // units, is taken.
    RectTransform* rt = Rect("root");
    rt->SetAnchoredPosition(Vector2f(1, 1));
    rt->SetAnchoredPosition(Vector2f(UlpsAway(1.0f, 10), 1));
    EXPECT_EQ(rt->GetAnchoredPosition(), Vector2f(1, 1));
    rt->SetAnchoredPosition(Vector2f(UlpsAway(1.0f, 11), 1));
    EXPECT_EQ(rt->GetAnchoredPosition(), Vector2f(UlpsAway(1.0f, 11), 1));
}

TEST_F(RectTransformTest, SettingTheAnchoredPositionMovesTheLocalPositionWithoutMarkingItPending)
{
    RectTransform* parent = Rect("parent");
    RectTransform* child = Rect("child", parent);
    Stretch(*child, Vector2f(0, 0));
    // The z value is not derived from the anchors, so 3 has to survive both the rect read and the
    // later anchored move.
    child->SetLocalPosition(Vector3f(0, 0, 3));
    // This read also applies the pending bit left by SetLocalPosition; otherwise the check further
    // down could not tell that SetAnchoredPosition sets none.
    ExpectRect(child->GetRect(), -50, -50, 100, 100);
    EXPECT_EQ(child->GetLocalPosition(), Vector3f(0, 0, 3));
    TestJournal().clear();

    child->SetAnchoredPosition(Vector2f(10, 0));
    EXPECT_EQ(child->GetLocalPosition(), Vector3f(10, 0, 3));
    EXPECT_FALSE(HasPendingBit(*child));
    // Only the position moved: the rectangle is the same, so no message.
    EXPECT_TRUE(DimensionMessages().empty());
}

TEST_F(RectTransformTest, MovingTheLocalPositionMovesTheAnchoredPosition)
{
    RectTransform* parent = Rect("parent");
    RectTransform* child = Rect("child", parent);
    Stretch(*child, Vector2f(0, 0));
    child->SetLocalPosition(Vector3f(20, 0, 3));
    // Must come before GetAnchoredPosition, which applies the change and clears the bit.
    EXPECT_TRUE(HasPendingBit(*child));
    EXPECT_EQ(child->GetAnchoredPosition(), Vector2f(20, 0));
    EXPECT_FALSE(HasPendingBit(*child));
    EXPECT_EQ(child->GetLocalPosition(), Vector3f(20, 0, 3));
}

TEST_F(RectTransformTest, ApplyingStartsAtTheHighestPendingAncestor)
{
    RectTransform* parent = Rect("parent");
    parent->SetAnchoredPosition(Vector2f(1, 1));
    RectTransform* child = Rect("child", parent);
    // Settles both transforms, so the bits asserted below can only come from the parent's move,
    // which marks its child as well.
    parent->GetRect();
    child->GetRect();
    parent->SetLocalPosition(Vector3f(7, 0, 0));
    ASSERT_TRUE(HasPendingBit(*parent));
    ASSERT_TRUE(HasPendingBit(*child));

    // Called for its side effect: reading the child has to apply the parent's change first,
    // because the child's placement depends on the parent's rect.
    child->GetAnchoredPosition();
    EXPECT_FALSE(HasPendingBit(*parent));
    EXPECT_FALSE(HasPendingBit(*child));
    EXPECT_EQ(parent->GetAnchoredPosition(), Vector2f(7, 0));
}

// A read applies what is pending in the reader's subtree (from its highest pending ancestor) and nothing outside it:
// a leaf with nothing pending has nothing to do, a parent reads its moved child's change in.
TEST_F(RectTransformTest, AReadAppliesThePendingChangesOfItsOwnSubtreeOnly)
{
    // The values index the all array below, so both must keep the same order.
    enum Who { kRoot, kParent, kChild, kSibling };
    struct Case {
        const char* what;
        Who moved;
        Who reader;
        bool movedStillPending;
    } cases[] = {
        {"a lone root reads its own move", kRoot, kRoot, false},
        {"a leaf reads its own move", kChild, kChild, false},
        {"a parent reads its child's move", kChild, kParent, false},
        {"a leaf leaves its sibling's move", kSibling, kChild, true},
        {"a leaf reads its parent's move", kParent, kChild, false},
    };
    for (const Case& c : cases)
    {
        // Has no children and is not related to the other three, which form a hierarchy of their
        // own under parent.
        RectTransform* root = Rect("root");
        RectTransform* parent = Rect("parent");
        RectTransform* child = Rect("child", parent);
        RectTransform* sibling = Rect("sibling", parent);
        RectTransform* all[] = {root, parent, child, sibling};
        for (RectTransform* rt : all)
            rt->GetRect();
        all[c.moved]->SetLocalPosition(Vector3f(20, 5, 0));
        ASSERT_TRUE(HasPendingBit(*all[c.moved])) << c.what;
        all[c.reader]->GetRect();
        EXPECT_EQ(HasPendingBit(*all[c.moved]), c.movedStillPending) << c.what;
        // Skipped for a move that is still pending, since GetAnchoredPosition would apply it. The
        // expected value equals the local position because centred anchors and pivots put the
        // reference point at (0, 0).
        if (!c.movedStillPending)
        {
            EXPECT_EQ(all[c.moved]->GetAnchoredPosition(), Vector2f(20, 5)) << c.what;
        }
    }
}

TEST_F(RectTransformTest, TheFlushHookAppliesEveryPendingChange)
{
    JobSystemScope jobs;
    RectTransform* parent = Rect("parent");
    RectTransform* child = Rect("child", parent);
    // A second hierarchy, so the flush has to reach more than one.
    RectTransform* other = Rect("other");
    child->GetRect();
    other->GetRect();
    child->SetLocalPosition(Vector3f(20, 5, 0));
    other->SetLocalPosition(Vector3f(-3, 4, 0));

    ASSERT_NE(GetRectTransformFlushHook(), nullptr);
    FlushPendingRectTransformUpdates();
    // Both bits are checked before either anchored position is read; the getters would apply the
    // changes themselves and hide a flush that did nothing.
    EXPECT_FALSE(HasPendingBit(*child));
    EXPECT_FALSE(HasPendingBit(*other));
    EXPECT_EQ(child->GetAnchoredPosition(), Vector2f(20, 5));
    EXPECT_EQ(other->GetAnchoredPosition(), Vector2f(-3, 4));
}

TEST_F(RectTransformTest, ReparentingFlushesPendingChangesFirst)
{
    // Created before b, so the TearDown loop over roots reaches it before the parent it hangs from
    // by then.
    RectTransform* a = Rect("a");
    RectTransform* b = Rect("b");
    RectTransform* other = Rect("other");
    other->GetRect();
    other->SetLocalPosition(Vector3f(9, 8, 0));
    ASSERT_TRUE(HasPendingBit(*other));

    // Neither a nor b is related to other, so its pending move is applied only if reparenting
    // flushes beyond the transforms it touches.
    ASSERT_TRUE(a->SetParent(b, false));
    EXPECT_FALSE(HasPendingBit(*other));
    EXPECT_EQ(other->GetAnchoredPosition(), Vector2f(9, 8));
}

TEST_F(RectTransformTest, ChildrenAreToldBeforeTheirParent)
{
    RectTransform* parent = Rect("parent");
    RectTransform* child = Rect("child", parent);
    Stretch(*child, Vector2f(-10, -10));
    ExpectRect(child->GetRect(), -45, -45, 90, 90);
    TestJournal().clear();

    // The child's anchors span the parent, so its width follows: 200 - 10 = 190, with the corner
    // at -95. Both rects change, and each object gets one message.
    parent->SetSizeDelta(Vector2f(200, 100));
    ExpectRect(child->GetRect(), -95, -45, 190, 90);
    EXPECT_EQ(DimensionMessages(), (std::vector<std::string>{"OnRectTransformDimensionsChange child", "OnRectTransformDimensionsChange parent"}));
}

TEST_F(RectTransformTest, ANewParentRecomputesTheRectAndTellsTheGameObject)
{
    RectTransform* a = Rect("a");
    RectTransform* b = Rect("b");
    b->SetSizeDelta(Vector2f(200, 50));
    RectTransform* child = Rect("child", a);
    Stretch(*child, Vector2f(0, 0));
    ExpectRect(child->GetRect(), -50, -50, 100, 100);
    TestJournal().clear();

    // Stretched with no sizeDelta, the child takes over b's rect of 200 x 50. Neither parent's own
    // rect changes, so only the child is told.
    ASSERT_TRUE(child->SetParent(b, false));
    ExpectRect(child->GetRect(), -100, -25, 200, 50);
    EXPECT_EQ(DimensionMessages(), (std::vector<std::string>{"OnRectTransformDimensionsChange child"}));
}

TEST_F(RectTransformTest, ReparentingKeepsTheWorldPositionAndTheRectSize)
{
    RectTransform* a = Rect("a");
    RectTransform* b = Rect("b");
    b->SetSizeDelta(Vector2f(200, 50));
    b->SetPivot(Vector2f(0, 0));
    b->SetAnchoredPosition(Vector2f(30, 40));
    b->SetLocalScale(Vector3f(2, 2, 1));
    RectTransform* child = Rect("child", a);
    Stretch(*child, Vector2f(-20, -20));
    child->SetAnchoredPosition(Vector2f(5, 5));
    ASSERT_EQ(child->GetPosition(), Vector3f(5, 5, 0));

    // The child stays 80 x 80, so under b's 200 x 50 its sizeDelta becomes (80 - 200, 80 - 50) =
    // (-120, 30). World (5, 5) is ((5 - 30) / 2, (5 - 40) / 2) = (-12.5, -17.5) in b's space, and
    // b's centre lies at (100, 25) from its corner pivot, which leaves (-112.5, -42.5).
    ASSERT_TRUE(child->SetParent(b, true));
    const Vector3f world = child->GetPosition();
    EXPECT_NEAR(world.x, 5, 1e-4);
    EXPECT_NEAR(world.y, 5, 1e-4);
    ExpectRect(child->GetRect(), -40, -40, 80, 80);
    EXPECT_EQ(child->GetSizeDelta(), Vector2f(-120, 30));
    const Vector2f anchored = child->GetAnchoredPosition();
    EXPECT_NEAR(anchored.x, -112.5f, 1e-4);
    EXPECT_NEAR(anchored.y, -42.5f, 1e-4);
}

TEST_F(RectTransformTest, BecomingAScaledRootKeepsTheWorldPosition)
{
    RectTransform* a = Rect("a");
    a->SetAnchoredPosition(Vector2f(10, 0));
    RectTransform* child = Rect("child", a);
    Stretch(*child, Vector2f(100, 100));
    child->SetAnchoredPosition(Vector2f(5, 5));
    child->SetLocalScale(Vector3f(2, 2, 1));
    ASSERT_EQ(child->GetPosition(), Vector3f(15, 5, 0));

    ASSERT_TRUE(child->SetParent(nullptr, true));
    // Rect listed only a as a root. The detached child is no longer part of that tree, so it must
    // be added here for TearDown to destroy it.
    roots.push_back(child);
    EXPECT_EQ(child->GetPosition(), Vector3f(15, 5, 0));
    EXPECT_EQ(child->GetAnchoredPosition(), Vector2f(15, 5));
    // The size is in the transform's own units, 100 + 100 from the stretched anchors, so the scale
    // of 2 does not show in it.
    ExpectRect(child->GetRect(), -100, -100, 200, 200);
}

TEST_F(RectTransformTest, RememberedPlacementCanBeRestoredOnAnotherTransform)
{
    RectTransform* a = Rect("a");
    RectTransform* source = Rect("source", a);
    Stretch(*source, Vector2f(-60, 0));
    source->SetAnchoredPosition(Vector2f(3, 4));
    const UI::RectTransformWorldPlacement placement = source->RememberWorldPlacement();
    EXPECT_EQ(placement.size, Vector2f(40, 100));
    EXPECT_EQ(placement.worldPosition, Vector3f(3, 4, 0));

    RectTransform* clone = Rect("clone");
    // The clone is a root with centred anchors, unlike the stretched source, so it can match only
    // through the resolved size, 100 - 60 = 40 by 100, and the world position.
    clone->RestoreWorldPlacement(placement);
    ExpectRect(clone->GetRect(), -20, -50, 40, 100);
    EXPECT_EQ(clone->GetPosition(), Vector3f(3, 4, 0));
}

TEST_F(RectTransformTest, WakingAndDeactivationAskDriversToReapplyWhenScriptingRuns)
{
    RecordingManagedCalls managed;
    UI::SetRectTransformManagedCalls(&managed);
    RectTransform* rt = Rect("rt");
    RectTransform* child = Rect("child", rt);
    (void)child;

    rt->AwakeAfterLoad(kActivateAwakeFromLoad);
    EXPECT_TRUE(managed.calls.empty()) << "no scripting manager: nothing is called";

    GameManager* previous = GetGlobalManager(kMonoManagerIndex);
    FakeMonoManager* mono = CreateObject<FakeMonoManager>();
    SetGlobalManager(kMonoManagerIndex, mono);
    struct Row
    {
        int mode;
        size_t calls;
    };
    // A mode with the instantiate flag makes no call even when combined with the activate flag,
    // and neither does loading from disk; the other rows make exactly one.
    for (Row row : {Row{kActivateAwakeFromLoad, 1}, Row{kInstantiateOrCreateFromCodeAwakeFromLoad, 0}, Row{kDidLoadFromDisk, 0},
             Row{kDefaultAwakeFromLoad, 1}, Row{16, 1}, Row{kActivateAwakeFromLoad | kInstantiateOrCreateFromCodeAwakeFromLoad, 0}})
    {
        managed.calls.clear();
        rt->AwakeAfterLoad(static_cast<AwakeFromLoadMode>(row.mode));
        EXPECT_EQ(managed.calls.size(), row.calls) << "mode " << row.mode;
    }

    managed.calls.clear();
    TestJournal().clear();
    rt->Deactivate(kComponentBeingDestroyedDeactivate);
    // Removal messages run parent first, the reverse of dimension changes. The managed call is
    // made for rt alone, not for its child.
    EXPECT_EQ(DimensionMessages(), (std::vector<std::string>{"OnRectTransformRemoved rt", "OnRectTransformRemoved child"}));
    EXPECT_EQ(managed.calls, (std::vector<int32_t>{rt->GetInstanceID()}));
    TestJournal().clear();
    rt->Deactivate(kNormalDeactivate);
    EXPECT_TRUE(DimensionMessages().empty());
    // The recorded calls were not cleared after the first deactivation, so 2 means that this one
    // added a single call although it sent no message.
    EXPECT_EQ(managed.calls.size(), 2u);

    // The previous manager goes back before mono is deleted, so the global slot does not refer to
    // a destroyed object.
    SetGlobalManager(kMonoManagerIndex, previous);
    DeleteObject(mono);
    // The managed object is local to this test, so the global pointer to it must be cleared before
    // returning.
    UI::SetRectTransformManagedCalls(nullptr);
}

TEST_F(RectTransformTest, AwakeningAfterLoadTakesTheAnchorsOverTheLocalPosition)
{
    RectTransform* parent = Rect("parent");
    RectTransform* child = Rect("child", parent);
    child->SetAnchoredPosition(Vector2f(4, 2));
    child->SetLocalPosition(Vector3f(30, 30, 0));

    // No getter may run between SetLocalPosition and this call: it would carry (30, 30) into the
    // anchored position, and there would be no older anchored value left to win.
    child->AwakeAfterLoad(kDefaultAwakeFromLoad);
    EXPECT_EQ(child->GetLocalPosition(), Vector3f(4, 2, 0));
    EXPECT_EQ(child->GetAnchoredPosition(), Vector2f(4, 2));
}

TEST_F(RectTransformTest, ReplacingATransformResetsOnlyTheRectValues)
{
    RectTransform* rt = Rect("rt");
    Stretch(*rt, Vector2f(3, 3));
    rt->SetPivot(Vector2f(0, 0));
    rt->SetAnchoredPosition(Vector2f(7, 8));
    // Clears the dirty flag, so IsRectDirty below shows that the reset itself set it.
    rt->GetRect();

    rt->ResetAfterTransformReplaced();
    EXPECT_TRUE(rt->IsRectDirty());
    EXPECT_EQ(rt->GetAnchorMin(), Vector2f(0.5f, 0.5f));
    EXPECT_EQ(rt->GetAnchorMax(), Vector2f(0.5f, 0.5f));
    EXPECT_EQ(rt->GetSizeDelta(), Vector2f(100, 100));
    EXPECT_EQ(rt->GetPivot(), Vector2f(0.5f, 0.5f));
    EXPECT_EQ(rt->GetAnchoredPosition(), Vector2f(7, 8));
}

TEST_F(RectTransformTest, ResettingWithContextSizesTheRectAfterTheSprite)
{
    TestSpriteSizingSource sprites;
    UI::SetSpriteSizingSource(&sprites);
    struct Case
    {
        bool hasRenderer;
        bool hasSprite;
        UI::SpriteSizing sprite;
        Vector2f sizeDelta;
        Vector2f pivot;
    };
    // In the sprite rows the pivot is where the origin falls inside the bounds: 0.5 / 2 and 0.25 /
    // 1 both give 0.25. A renderer without a sprite gets a unit square, and no renderer gets the
    // usual 100 x 100.
    const Case cases[] = {
        {false, false, {}, {100, 100}, {0.5f, 0.5f}},
        {true, false, {}, {1, 1}, {0.5f, 0.5f}},
        // 64 x 32 pixels at 32 per unit: 2 x 1 units; bounds from (-0.5, -0.25).
        {true, true, {64, 32, 32, {-0.5f, -0.25f}}, {2, 1}, {0.25f, 0.25f}},
        // A sprite without width keeps the pivot.
        {true, true, {0, 32, 32, {0, -0.5f}}, {0, 1}, {0.5f, 0.5f}},
    };
    for (const Case& c : cases)
    {
        RectTransform* rt = Rect("rt");
        if (c.hasRenderer)
        {
            TestSpriteRenderer* renderer = CreateObject<TestSpriteRenderer>();
            renderer->hasSprite = c.hasSprite;
            renderer->sprite = c.sprite;
            // The renderer has to be attached before ResetWithContext, which picks the size from
            // what the GameObject holds at that moment.
            rt->GetGameObject().AppendComponent(*renderer);
        }
        rt->ResetWithContext();
        EXPECT_EQ(rt->GetSizeDelta(), c.sizeDelta);
        EXPECT_EQ(rt->GetPivot(), c.pivot);
    }
    // Clears the global pointer to sprites before that local goes out of scope.
    UI::SetSpriteSizingSource(nullptr);
}
