/*
 * Tests two dispatchers that tell systems about transforms. In TransformChangeDispatch, setters
 * such as SetLocalPosition leave a bit per interested system on the affected slots and put the
 * block on a list of changed blocks; a later gather delivers the slots, clears the requested bits
 * and drops blocks with nothing left to deliver. TransformHierarchyChangeDispatch keeps nothing
 * pending and calls the handlers during the notification. The fixture works on the global change
 * dispatcher, so what a test registers there has to be taken out again, while the registry tests
 * use local ones.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <vector>

#include "Runtime/Objects/ClassTable.h"
#include "Runtime/Transform/TransformChangeDispatch.h"
#include "Runtime/Transform/TransformHierarchy.h"
#include "Runtime/Transform/TransformHierarchyChangeDispatch.h"
#include "Runtime/Transform/TransformSpatial.h"
#include "Tests/Runtime/Transform/TransformTestHierarchy.h"
#include "Runtime/Jobs/JobScheduling.h"
#include "Tests/Support/JobSystemScope.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/Objects/ObjectTestEnvironment.h"

using namespace orvan::test;

namespace
{
class TransformChangeDispatchTest : public testing::Test
{
protected:
    void SetUp() override
    {
        EnsureObjectSystemStarted();
        system = Dispatch().RegisterSystem("positions", 1u << kTransformChangeTranslation);
        other = Dispatch().RegisterSystem("rotations", 1u << kTransformChangeRotation);
    }
    // Blocks go first, so none of their slots still carries the bits of the two systems when those
    // indices are freed for reuse.
    void TearDown() override
    {
        for (TransformHierarchy* h : blocks)
            DestroyTransformHierarchy(h);
        Dispatch().UnregisterSystem(system);
        Dispatch().UnregisterSystem(other);
    }
    static TransformChangeDispatch& Dispatch() { return *GetTransformChangeDispatch(); }

    // A chain whose every slot wants both test systems.
    TransformHierarchy* AddBlock(int count)
    {
        TransformHierarchy* h = MakeTestChain(count);
        RefreshCachedKindMasks(*h);
        // The shifts use 1ull because a system index can be as high as 63, which would overflow a
        // 32-bit one. The fixture owns the block from here and destroys it in TearDown.
        SetInterestEverywhere(*h, (1ull << system) | (1ull << other));
        blocks.push_back(h);
        return h;
    }

    int system = -1;
    int other = -1;
    std::vector<TransformHierarchy*> blocks;
};

struct BatchLog
{
    std::vector<uint32_t> sizes;
    std::vector<TransformAccess> transforms;
    std::vector<uint64_t> masks;
    int completions = 0;

    // Static, so it can be passed as a plain function pointer with the log travelling as userData.
    // It appends without a lock and therefore suits gathers whose batches do not overlap in time;
    // the worker test counts with atomics instead.
    static void Collect(void* userData, uint32_t, const TransformAccess* transforms, const uint64_t* masks, uint32_t count)
    {
        BatchLog& log = *static_cast<BatchLog*>(userData);
        log.sizes.push_back(count);
        // Both vectors grow by the same count, so transforms[i] and masks[i] stay a pair across
        // batches.
        log.transforms.insert(log.transforms.end(), transforms, transforms + count);
        log.masks.insert(log.masks.end(), masks, masks + count);
    }
    static void Complete(void* userData) { ++static_cast<BatchLog*>(userData)->completions; }
};
}

TEST(TransformChangeDispatchRegistry, SixtyFifthSystemIsRefused)
{
    TransformChangeDispatch dispatch;
    // Each system owns one bit of a 64-bit mask, so indices run from 0 to 63 and are handed out in
    // ascending order.
    for (int i = 0; i < 64; ++i)
        ASSERT_EQ(dispatch.RegisterSystem("s", 1), i);
    LogCapture log;
    EXPECT_EQ(dispatch.RegisterSystem("one too many", 1), -1);
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"Only up to 64 systems are supported in TransformChangeDispatch"});
}

TEST(TransformChangeDispatchRegistry, FreedIndexIsReusedAndItsBitsCleared)
{
    TransformChangeDispatch dispatch;
    int indices[5];
    for (int& index : indices)
        index = dispatch.RegisterSystem("s", (1u << kTransformChangeTranslation) | (1u << kTransformChangeScale));
    // UnregisterSystem takes the index by reference and resets it to -1, so the value 3 is saved
    // first for the shift below.
    int third = indices[3];
    dispatch.UnregisterSystem(indices[3]);
    EXPECT_EQ(indices[3], -1);
    EXPECT_EQ(dispatch.GetSystemsForKinds(1u << kTransformChangeScale) & (1ull << third), 0u);
    EXPECT_EQ(dispatch.RegisterSystem("again", 1), 3);
    EXPECT_EQ(dispatch.GetSystemName(3), "again");
    // Unregistering -1 is accepted and must not disturb the registered systems, as the next check
    // confirms.
    int none = -1;
    dispatch.UnregisterSystem(none);
    // A system is returned when it shares at least one kind with the mask. Systems 0, 1, 2 and 4
    // still have their two kinds and the new system 3 has kind bit 0, so all five answer.
    EXPECT_EQ(dispatch.GetSystemsForKinds(0b101), 0b11111u);
}

TEST(TransformChangeDispatchRegistry, TypeRegistrationCoversConcreteDerivedTypes)
{
    EnsureObjectSystemStarted();
    TransformChangeDispatch dispatch;
    int renderers = dispatch.RegisterSystemForType("renderers", GetClassType(kClassRow_Renderer), 1);
    uint64_t bit = 1ull << renderers;
    // Interest is looked up by exact type index, so registering for the base type has to set the
    // bit for derived types such as SpriteRenderer too. Camera does not derive from Renderer and
    // stays at 0.
    EXPECT_EQ(dispatch.GetTypeInterest(GetClassType(kClassRow_Renderer)->typeIndex), bit);
    EXPECT_EQ(dispatch.GetTypeInterest(GetClassType(kClassRow_SpriteRenderer)->typeIndex), bit);
    EXPECT_EQ(dispatch.GetTypeInterest(GetClassType(kClassRow_Camera)->typeIndex), 0u);
    EXPECT_EQ(dispatch.GetTypeFilteredSystems(), bit);
    dispatch.UnregisterSystem(renderers);
    // Unregistering has to clear the derived types' entries as well, or the next system given this
    // index would inherit their interest.
    EXPECT_EQ(dispatch.GetTypeInterest(GetClassType(kClassRow_SpriteRenderer)->typeIndex), 0u);
    EXPECT_EQ(dispatch.GetTypeFilteredSystems(), 0u);
}

TEST_F(TransformChangeDispatchTest, GatherWithNothingPendingStillCompletes)
{
    BatchLog log;
    Dispatch().GatherChanges(1ull << system, &BatchLog::Collect, &log, &BatchLog::Complete);
    // The completion callback runs once even though no batch was delivered, so a caller can rely
    // on it as the end signal.
    EXPECT_EQ(log.completions, 1);
    EXPECT_TRUE(log.sizes.empty());
    dynamic_array<TransformAccess> changed(kMemTempAlloc);
    EXPECT_EQ(Dispatch().GetChangedTransforms(system, changed), 0u);
}

TEST_F(TransformChangeDispatchTest, ThirtyThreeChangesArriveAsBatchesOfThirtyTwoAndOne)
{
    TransformHierarchy* h = AddBlock(33);
    // In a chain, moving slot 0 also moves the 32 slots below it, so this one call makes 33
    // changes, one more than a batch holds.
    SetLocalPosition(*h, 0, Vector3f(1, 0, 0));
    BatchLog log;
    Dispatch().GatherChanges(1ull << system, &BatchLog::Collect, &log, &BatchLog::Complete);
    EXPECT_EQ(log.sizes, (std::vector<uint32_t>{32, 1}));
    EXPECT_EQ(log.completions, 1);
    // Slots arrive in ascending order across the batch border: entry 32 is the single one of the
    // second batch.
    for (uint32_t i = 0; i < 33; ++i)
        EXPECT_EQ(log.transforms[i], (TransformAccess{h, i}));
    EXPECT_EQ(log.masks[0], 1ull << system);
}

TEST_F(TransformChangeDispatchTest, GatherClearsOnlyTheRequestedSystems)
{
    TransformHierarchy* h = AddBlock(2);
    SetLocalRotation(*h, 1, Quaternionf(0, 1, 0, 0));   // rotation on slot 1 only
    // Moving the parent changes the position of both slots, while the rotation above concerns slot
    // 1 alone. That gives two changes for system and one for other.
    SetLocalPosition(*h, 0, Vector3f(1, 0, 0));
    dynamic_array<TransformAccess> changed(kMemTempAlloc);
    EXPECT_EQ(Dispatch().GetChangedTransforms(system, changed), 2u);
    EXPECT_EQ(h->changedListIndex, 0);   // the rotation is still pending
    EXPECT_EQ(Dispatch().GetChangedTransforms(system, changed), 0u);
    EXPECT_EQ(Dispatch().GetChangedTransforms(other, changed), 1u);
    // The array was filled by an earlier gather and is reused; its first entry is already the new
    // result, so each gather replaces the old contents.
    EXPECT_EQ(changed[0], (TransformAccess{h, 1}));
    // With the last pending bit gone the block leaves the list, and -1 marks it as not listed.
    EXPECT_EQ(h->changedListIndex, -1);
    EXPECT_TRUE(Dispatch().GetChangedHierarchies().empty());
}

TEST_F(TransformChangeDispatchTest, HasChangedBitAloneNeitherListsNorSurvives)
{
    // The Transform class may have installed its own has-changed system already: put it back after.
    const uint64_t classSystem = Dispatch().GetHasChangedSystem();
    int hasChanged = Dispatch().RegisterSystem("has changed", 1u << kTransformChangeTranslation);
    Dispatch().SetHasChangedSystem(hasChanged);
    TransformHierarchy* h = AddBlock(1);
    SetInterestEverywhere(*h, 1ull << hasChanged);
    // Assigned rather than or-ed, so the interest in the fixture's two systems that AddBlock set
    // is dropped. With the bit of system still there, the move would list the block.
    h->systemInterested[0] = 1ull << hasChanged;
    SetLocalPosition(*h, 0, Vector3f(1, 0, 0));
    EXPECT_EQ(h->changedListIndex, -1);
    EXPECT_EQ(h->systemChanged[0], 1ull << hasChanged);

    h->systemInterested[0] |= 1ull << system;
    SetLocalPosition(*h, 0, Vector3f(2, 0, 0));
    EXPECT_EQ(h->changedListIndex, 0);
    dynamic_array<TransformAccess> changed(kMemTempAlloc);
    EXPECT_EQ(Dispatch().GetChangedTransforms(system, changed), 1u);
    // The has-changed bit is still set, yet it does not count as something left to deliver, so the
    // block is dropped from the list.
    EXPECT_EQ(h->changedListIndex, -1);
    EXPECT_EQ(h->systemChanged[0], 1ull << hasChanged);   // never gathered
    EXPECT_EQ(Dispatch().GetChangedTransforms(hasChanged, changed), 0u);
    Dispatch().UnregisterSystem(hasChanged);
    // Unregistering also resets the has-changed mask, so the earlier system has to be installed
    // again explicitly.
    EXPECT_EQ(Dispatch().GetHasChangedSystem(), 0u);
    // The getter returns a mask but the setter takes an index, so the bit is turned back into its
    // position. __builtin_ctzll is undefined for 0, hence the separate -1 for no system.
    Dispatch().SetHasChangedSystem(classSystem != 0 ? __builtin_ctzll(classSystem) : -1);
}

TEST_F(TransformChangeDispatchTest, TwoSetsBeforeAGatherDeliverOnce)
{
    TransformHierarchy* h = AddBlock(1);
    SetLocalPosition(*h, 0, Vector3f(1, 0, 0));
    SetLocalPosition(*h, 0, Vector3f(2, 0, 0));
    dynamic_array<TransformAccess> changed(kMemTempAlloc);
    dynamic_array<uint64_t> masks(kMemTempAlloc);
    // A change is a bit, not a counter: the second set finds it already on. Both systems are asked
    // for, but the mask names just the one whose kind changed.
    EXPECT_EQ(Dispatch().GetChangedTransformsWithMasks((1ull << system) | (1ull << other), changed, masks), 1u);
    EXPECT_EQ(masks[0], 1ull << system);
}

TEST_F(TransformChangeDispatchTest, ConsumeAnyChangedReportsOnce)
{
    TransformHierarchy* h = AddBlock(3);
    SetLocalPosition(*h, 1, Vector3f(1, 0, 0));
    // Moving slot 1 also changes slot 2. The first call has to clear both, or the second would
    // still find one pending.
    EXPECT_TRUE(Dispatch().ConsumeAnyChanged(1ull << system));
    EXPECT_FALSE(Dispatch().ConsumeAnyChanged(1ull << system));
}

TEST_F(TransformChangeDispatchTest, GatherKeepsTheListCompactAcrossManyBlocks)
{
    // Changes in alternating blocks of both kinds: after gathering one kind, the survivors fill
    // the front of the list and know their positions.
    for (int i = 0; i < 40; ++i)
    {
        TransformHierarchy* h = AddBlock(2);
        if (i % 2)
            SetLocalRotation(*h, 1, Quaternionf(0, 1, 0, 0));
        else
            SetLocalPosition(*h, 0, Vector3f(1, 0, 0));
    }
    dynamic_array<TransformAccess> changed(kMemTempAlloc);
    // The 20 even blocks were moved at their root, which changes both slots: 20 * 2 = 40. The 20
    // odd ones have just a rotation on slot 1 and stay listed.
    EXPECT_EQ(Dispatch().GetChangedTransforms(system, changed), 40u);
    const dynamic_array<TransformHierarchy*>& list = Dispatch().GetChangedHierarchies();
    ASSERT_EQ(list.size(), 20u);
    // Position and changedListIndex must agree for each survivor; a stale index would point at
    // another block's entry or past the end.
    for (size_t i = 0; i < list.size(); ++i)
        EXPECT_EQ(list[i]->changedListIndex, static_cast<int32_t>(i));
    EXPECT_EQ(Dispatch().GetChangedTransforms(other, changed), 20u);
    EXPECT_TRUE(Dispatch().GetChangedHierarchies().empty());
}

TEST_F(TransformChangeDispatchTest, InterestFollowsComponentTypes)
{
    int renderers = Dispatch().RegisterSystemForType("renderers", GetClassType(kClassRow_Renderer), 1u << kTransformChangeTranslation);
    TransformHierarchy* h = AddBlock(1);
    h->systemInterested[0] = 1ull << system;                  // explicit interest of an untyped system
    h->systemChanged[0] = (1ull << system) | (1ull << renderers);
    // The pointer is not a real Transform and must not be dereferenced. The function installed
    // below ignores its Transform argument, so here it merely marks the slot as owned.
    h->transforms[0] = reinterpret_cast<Transform*>(h);      // any non-null owner
    // Static, so the lambda can use it without a capture; a capturing lambda would not convert to
    // the plain function pointer that is expected.
    static const TypeDescriptor* s_Components[2];
    const TransformInterestTypesFunction classFunction = GetTransformInterestTypesFunction();
    s_Components[0] = GetClassType(kClassRow_SpriteRenderer);
    s_Components[1] = nullptr;
    SetTransformInterestTypesFunction([](Transform*, TransformTypeVisitor visit, void* context) {
        for (const TypeDescriptor* type : s_Components)
            visit(context, type);
    });
    TransformChangeDispatch::InitializeTransformInterest(*h, 0);
    // The renderer bit comes from the sprite renderer in the list, and the null entry beside it is
    // tolerated. The explicit bit of the untyped system is kept rather than rebuilt from the
    // types.
    EXPECT_EQ(h->systemInterested[0], (1ull << system) | (1ull << renderers));

    // The list is changed before the call, so a look at the remaining components finds a camera,
    // which gives no reason to keep the renderer interest.
    s_Components[0] = GetClassType(kClassRow_Camera);
    TransformChangeDispatch::OnComponentRemoved(*h, 0, GetClassType(kClassRow_SpriteRenderer));
    EXPECT_EQ(h->systemInterested[0], 1ull << system);
    // Losing the interest also drops that system's pending change, while the bit of the untyped
    // system stays.
    EXPECT_EQ(h->systemChanged[0], 1ull << system);

    TransformChangeDispatch::OnComponentAdded(*h, 0, GetClassType(kClassRow_MeshRenderer));
    EXPECT_EQ(h->systemInterested[0], (1ull << system) | (1ull << renderers));
    EXPECT_EQ(h->systemChanged[0], 1ull << system);            // adding sets no changed bits
    // The interest function is global, so the saved one is put back for the tests that follow. The
    // false owner is removed as well, before TearDown destroys the block.
    SetTransformInterestTypesFunction(classFunction);
    h->transforms[0] = nullptr;
    Dispatch().UnregisterSystem(renderers);
}

TEST_F(TransformChangeDispatchTest, SetSystemInterestedOffClearsPendingBit)
{
    TransformHierarchy* h = AddBlock(1);
    SetLocalPosition(*h, 0, Vector3f(1, 0, 0));
    EXPECT_TRUE(Dispatch().IsSystemInterested(*h, 0, system));
    Dispatch().SetSystemInterested(*h, 0, system, false);
    EXPECT_FALSE(Dispatch().IsSystemInterested(*h, 0, system));
    dynamic_array<TransformAccess> changed(kMemTempAlloc);
    // The move was pending before the interest was withdrawn; without clearing it, the system
    // would still be told about a slot it gave up.
    EXPECT_EQ(Dispatch().GetChangedTransforms(system, changed), 0u);
}

namespace
{
// The handler gets no user data, so events are collected in a global that tests clear before each
// check. One inner vector stands for one handler call.
std::vector<std::vector<TransformAccess>> s_Events;
void RecordEvent(const TransformAccess* transforms, uint32_t count)
{
    s_Events.emplace_back(transforms, transforms + count);
}
}

TEST(TransformHierarchyChangeDispatchTest, ThirtySecondSystemIsRefused)
{
    TransformHierarchyChangeDispatch dispatch;
    for (int i = 0; i < 31; ++i)
        ASSERT_EQ(dispatch.RegisterSystem("s", kTransformHierarchyMoved, &RecordEvent), i);
    LogCapture log;
    EXPECT_EQ(dispatch.RegisterSystem("one too many", kTransformHierarchyMoved, &RecordEvent), -1);
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"TransformHierarchyChangeDispatch only supports up to 31 systems"});
    int five = 5;
    dispatch.UnregisterSystem(five);
    // Index 5 is the only free one among 0 to 30, so a full table becomes usable again through the
    // gap.
    EXPECT_EQ(dispatch.RegisterSystem("again", kTransformHierarchyMoved, &RecordEvent), 5);
}

TEST(TransformHierarchyChangeDispatchTest, EventsReachInterestedTransformsInOrder)
{
    EnsureObjectSystemStarted();
    TransformHierarchyChangeDispatch dispatch;
    int children = dispatch.RegisterSystem("children", kTransformHierarchyChildrenChanged, &RecordEvent);
    int moved = dispatch.RegisterSystem("moved", kTransformHierarchyMoved | kTransformHierarchyDestroyed, &RecordEvent);
    // 0 { 1 { 2 { 3 } }, 4 }
    TransformHierarchy* h = MakeTestHierarchy({-1, 0, 1, 2, 0});
    for (uint32_t i = 0; i < 5; ++i)
    {
        dispatch.SetSystemInterested(*h, i, children, true);
        // Slot 2 is left out on purpose, in the middle of the path from 1 to 3, to show how a walk
        // treats a slot without interest.
        dispatch.SetSystemInterested(*h, i, moved, i != 2);
    }
    s_Events.clear();
    dispatch.NotifyAncestors(*h, 3, kTransformHierarchyChildrenChanged);
    ASSERT_EQ(s_Events.size(), 1u);
    // The walk starts with the slot itself and climbs to the root; slot 4 lies on another branch
    // and is absent. All four arrive in one call.
    EXPECT_EQ(s_Events[0], (std::vector<TransformAccess>{{h, 3}, {h, 2}, {h, 1}, {h, 0}}));

    s_Events.clear();
    dispatch.NotifySubtree(*h, 1, kTransformHierarchyMoved);
    ASSERT_EQ(s_Events.size(), 1u);
    // Slot 2 is skipped, but the walk goes on below it and still reaches 3. The children system is
    // not called, as it did not register for moves.
    EXPECT_EQ(s_Events[0], (std::vector<TransformAccess>{{h, 1}, {h, 3}}));

    s_Events.clear();
    dispatch.NotifyTransform(*h, 2, kTransformHierarchyDestroyed);
    dispatch.NotifySubtree(*h, 4, kTransformHierarchyParentChanged);
    // Slot 2 has no interest in the system that takes destructions, and no system takes parent
    // changes. Neither case may lead to a call with an empty list.
    EXPECT_TRUE(s_Events.empty());
    DestroyTransformHierarchy(h);
}

TEST(TransformHierarchyChangeDispatchTest, LongNotificationListsLeaveTheStack)
{
    EnsureObjectSystemStarted();
    TransformHierarchyChangeDispatch dispatch;
    int moved = dispatch.RegisterSystem("moved", kTransformHierarchyMoved, &RecordEvent);
    TransformHierarchy* h = MakeTestChain(300);
    for (uint32_t i = 0; i < 300; ++i)
        dispatch.SetSystemInterested(*h, i, moved, true);
    s_Events.clear();
    dispatch.NotifySubtree(*h, 0, kTransformHierarchyMoved);
    dispatch.NotifyAncestors(*h, 299, kTransformHierarchyMoved);
    // All 300 slots arrive in one call per notification, without being split into batches. The
    // climb starts at the deepest slot, 299, so the root comes last.
    ASSERT_EQ(s_Events.size(), 2u);
    EXPECT_EQ(s_Events[0].size(), 300u);
    EXPECT_EQ(s_Events[1].size(), 300u);
    EXPECT_EQ(s_Events[1].back(), (TransformAccess{h, 0}));
    DestroyTransformHierarchy(h);
}

namespace
{
struct FenceWork
{
    TransformHierarchy* h;
    uint64_t bits;
};

void MarkLastSlotInAJob(void* data)
{
    FenceWork& work = *static_cast<FenceWork*>(data);
    // deepChildCount[0] includes the root itself, so a chain of 40 gives slot 39, the same slot
    // the test rotates and, in the first block, moves.
    MarkTransformChanged(*work.h, work.h->deepChildCount[0] - 1, work.bits, 0);
}
}

TEST_F(TransformChangeDispatchTest, GatherOnWorkersWaitsForFencesAndKeepsTheListCompact)
{
    orvan::test::JobSystemScope jobs;
    std::vector<FenceWork> work;
    // The jobs keep pointers to elements of this vector. Without the reserve, a later push_back
    // could move the elements while a job is still reading them.
    work.reserve(64);
    for (int i = 0; i < 64; ++i)
    {
        TransformHierarchy* h = AddBlock(40);
        SetLocalRotation(*h, 39, Quaternionf(0, 1, 0, 0));   // keeps every block listed
        if (i == 0)
            SetLocalPosition(*h, 39, Vector3f(1, 0, 0));   // makes the system pending
        work.push_back(FenceWork{h, 1ull << system});
        ScheduleJob(h->fence, &MarkLastSlotInAJob, &work.back());
    }
    // Batches may be delivered on several workers at once, so the totals have to be atomic.
    std::atomic<int> calls{0};
    std::atomic<int> delivered{0};
    struct Counters
    {
        std::atomic<int>* calls;
        std::atomic<int>* delivered;
    } counters{&calls, &delivered};
    Dispatch().GatherChanges(1ull << system, [](void* userData, uint32_t, const TransformAccess*, const uint64_t*, uint32_t count) {
        Counters& c = *static_cast<Counters*>(userData);
        c.calls->fetch_add(1);
        c.delivered->fetch_add(static_cast<int>(count));
    }, &counters, nullptr);
    // One delivery per block: in the first block the direct move and the job mark the same bit on
    // slot 39 and count once.
    EXPECT_EQ(delivered.load(), 64);   // each job's change was in place before its range ran
    // The gather waits for each block's job and leaves its fence empty.
    for (TransformHierarchy* h : blocks)
        EXPECT_TRUE(h->fence.IsNull());
    const dynamic_array<TransformHierarchy*>& list = Dispatch().GetChangedHierarchies();
    // The rotations are still pending in all 64 blocks, so none may be lost from the list although
    // the blocks were processed in parallel.
    ASSERT_EQ(list.size(), 64u);
    for (size_t i = 0; i < list.size(); ++i)
        EXPECT_EQ(list[i]->changedListIndex, static_cast<int32_t>(i));
    dynamic_array<TransformAccess> changed(kMemTempAlloc);
    EXPECT_EQ(Dispatch().GetChangedTransforms(other, changed), 64u);
    EXPECT_TRUE(Dispatch().GetChangedHierarchies().empty());
}
