/*
 * Tests the block functions directly on bare hierarchies: slot lists, subtree copies, scale types,
 * change bits and the dispatch's list of changed blocks. The used order and the free list run
 * through the same next and prev arrays, so a chain has to leave one list before it enters the
 * other. Linking and counting are separate steps, which is why the tests adjust deepChildCount
 * themselves after moving a chain. Each test destroys the blocks it makes.
 */
#include <gtest/gtest.h>

#include "Runtime/Transform/TransformChangeDispatch.h"
#include "Runtime/Transform/TransformHierarchy.h"
#include "Tests/Runtime/Transform/TransformTestHierarchy.h"
#include "Tests/Support/AllocationCounter.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/Objects/ObjectTestEnvironment.h"

using namespace orvan::test;

namespace
{
class TransformHierarchyTest : public testing::Test
{
protected:
    void SetUp() override { EnsureObjectSystemStarted(); }
};

// Checks that prev links mirror next links along a list.
void ExpectListLinks(const TransformHierarchy& h, const std::vector<int>& order)
{
    // The order was read along the next links. For {0, 3, 1, 2} this asks for prev[0] = -1,
    // prev[3] = 0, prev[1] = 3 and prev[2] = 1.
    for (size_t k = 0; k < order.size(); ++k)
        EXPECT_EQ(h.prevIndices[order[k]], k == 0 ? -1 : order[k - 1]) << "slot " << order[k];
}
}

TEST_F(TransformHierarchyTest, CreatedBlockHasEverySlotOnTheFreeListAndIsNotListed)
{
    TransformHierarchy* h = CreateTransformHierarchy(4, kMemTransform);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->transformCapacity, 4u);
    EXPECT_EQ(FreeOrder(*h), (std::vector<int>{0, 1, 2, 3}));
    ExpectListLinks(*h, FreeOrder(*h));
    // -1 means the block is not in the dispatch's list of changed hierarchies; otherwise this is
    // its position there.
    EXPECT_EQ(h->changedListIndex, -1);
    EXPECT_EQ(h->combinedSystemChanged, 0u);
    EXPECT_EQ(h->combinedSystemInterest, 0u);
    EXPECT_EQ(h->label.identifier, kMemTransform.identifier);
    // The transform array has to start on a 16-byte boundary.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(h->localTransforms) % 16, 0u);
    DestroyTransformHierarchy(h);
}

TEST_F(TransformHierarchyTest, BlockIsOneAllocationFreedUnderItsLabel)
{
    AllocationCounter counter;
    TransformHierarchy* h = CreateTransformHierarchy(10, kMemTransform);
    // All per-slot arrays share a single allocation, so destroying a block has one thing to free.
    EXPECT_EQ(counter.Allocations(kMemTransform), 1);
    DestroyTransformHierarchy(h);
    EXPECT_EQ(counter.LiveBlocks(kMemTransform), 0);
    // Null is accepted and ignored.
    DestroyTransformHierarchy(nullptr);
}

TEST_F(TransformHierarchyTest, ZeroCapacityIsRefused)
{
    LogCapture log;
    EXPECT_EQ(CreateTransformHierarchy(0, kMemTransform), nullptr);
    EXPECT_EQ(log.CountOfType(LogType_Error), 1u);
}

TEST_F(TransformHierarchyTest, ScaleClassification)
{
    struct Case
    {
        Vector3f scale;
        uint32_t type;
    };
    // The result is a set of bits: 1 for uniform scale, 2 for non-uniform, 4 for mirrored. An odd
    // number of negative axes mirrors, so (-1, -1, -1) gives 2 + 4 = 6 but (-1, -1, 1) just 2.
    // Negative zero counts as negative, and values very close to 1 count as unscaled.
    const Case cases[] = {
        {Vector3f(-1, 1, 1), 6}, {Vector3f(-1, -1, -1), 6}, {Vector3f(-1, -1, 1), 2}, {Vector3f(2, 2, 2), 1},
        {Vector3f(1, 1.00005f, 1), 0}, {Vector3f(1, 2, 1), 2}, {Vector3f(1.00008f, 1.00015f, 1.00012f), 0},
        {Vector3f(1, 1, 1), 0}, {Vector3f(-0.0f, 1, 1), 6}, {Vector3f(2, 2, 1.00005f), 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ComputeTransformType(c.scale), c.type) << c.scale.x << " " << c.scale.y << " " << c.scale.z;
}

TEST_F(TransformHierarchyTest, WorldTypeOrsScaleAndXorsMirrors)
{
    struct Case
    {
        Vector3f parent;
        Vector3f child;
        uint32_t world;
    };
    // First row: both types are 6, the scale bits combine to 2 and the mirror bits cancel, leaving
    // 2. Third row: 1 and 2 would combine to 3, but uniform is dropped once non-uniform is set.
    const Case cases[] = {
        {Vector3f(-1, 1, 1), Vector3f(-1, 1, 1), 2},    // two mirrors cancel; non-uniform stays
        {Vector3f(2, 2, 2), Vector3f(1, 1, 1), 1},
        {Vector3f(2, 2, 2), Vector3f(1, 3, 1), 2},      // non-uniform clears uniform
        {Vector3f(-1, 1, 1), Vector3f(1, 1, 1), 6},
    };
    for (const Case& c : cases)
    {
        TransformHierarchy* h = MakeTestChain(2);
        // Position and rotation are neutral, so the scales alone decide the type.
        WriteLocalTRS(*h, 0, Vector3f(0, 0, 0), Quaternionf::identity(), c.parent);
        WriteLocalTRS(*h, 1, Vector3f(0, 0, 0), Quaternionf::identity(), c.child);
        EXPECT_EQ(GetWorldTransformType(*h, 1), c.world);
        DestroyTransformHierarchy(h);
    }
}

TEST_F(TransformHierarchyTest, WriteLocalTRSStoresZeroFourthFloats)
{
    TransformHierarchy* h = MakeTestChain(1);
    // A leftover value in the fourth float, so the check shows that the write really resets it.
    h->localTransforms[0].position.w = 5;
    WriteLocalTRS(*h, 0, Vector3f(1, 2, 3), Quaternionf(0, 0, 0, 1), Vector3f(2, 2, 2));
    EXPECT_EQ(h->localTransforms[0].position, Vector4f(1, 2, 3, 0));
    EXPECT_EQ(h->localTransforms[0].scale, Vector4f(2, 2, 2, 0));
    // The write also refreshes the slot's scale type; (2, 2, 2) is uniform.
    EXPECT_EQ(h->transformType[0], 1u);
    DestroyTransformHierarchy(h);
}

TEST_F(TransformHierarchyTest, ChainMovesBetweenOrderAndFreeList)
{
    // 0 { 1 { 2 }, 3 } with two spare slots.
    TransformHierarchy* h = MakeTestHierarchy({-1, 0, 1, 0}, 6);
    EXPECT_EQ(FreeOrder(*h), (std::vector<int>{4, 5}));

    // Slots 1 and 2 are a complete subtree and adjacent in the list, which lets them move as one
    // chain given by its first and last slot.
    UnlinkChain(*h, 1, 2);
    // Unlinking leaves the counts alone, so the two departed slots are taken off the root here: 4
    // - 2 = 2.
    AddToDeepChildCount(*h, 0, -2);
    EXPECT_EQ(UsedOrder(*h), (std::vector<int>{0, 3}));
    EXPECT_EQ(h->deepChildCount[0], 2u);

    LinkChainAfter(*h, 3, 1, 2);
    EXPECT_EQ(UsedOrder(*h), (std::vector<int>{0, 3, 1, 2}));
    ExpectListLinks(*h, UsedOrder(*h));

    // The chain must be out of the used order before its release, since releasing rewrites the
    // same links.
    UnlinkChain(*h, 1, 2);
    ReleaseChainToFreeList(*h, 1, 2);
    // A released chain goes to the front of the free list and keeps its inner order.
    EXPECT_EQ(FreeOrder(*h), (std::vector<int>{1, 2, 4, 5}));
    ExpectListLinks(*h, FreeOrder(*h));
    EXPECT_EQ(UsedOrder(*h), (std::vector<int>{0, 3}));
    DestroyTransformHierarchy(h);
}

TEST_F(TransformHierarchyTest, CopyIntoFreeSlotsReusesFreedSlotsInFreeListOrder)
{
    TransformHierarchy* target = MakeTestHierarchy({-1, 0, 1, 0}, 6);
    UnlinkChain(*target, 1, 2);
    AddToDeepChildCount(*target, 0, -2);
    ReleaseChainToFreeList(*target, 1, 2);   // free: 1, 2, 4, 5

    TransformHierarchy* source = MakeTestHierarchy({-1, 0, 0});
    WriteLocalTRS(*source, 2, Vector3f(7, 0, 0), Quaternionf::identity(), Vector3f(1, 1, 1));
    // The three source slots take the first three free ones, 1, 2 and 4, so the range is not a run
    // of consecutive numbers.
    SlotRange range = CopySubtreeIntoFreeSlots(*source, 0, *target, 0, 0, 0, false);
    EXPECT_EQ(range.first, 1);
    EXPECT_EQ(range.last, 4);
    EXPECT_EQ(FreeOrder(*target), (std::vector<int>{5}));
    // Slot 5 is now the head of the free list, so its link back to slot 4 has to be cut.
    EXPECT_EQ(target->prevIndices[5], -1);
    // Source slot 2 is third in the list and lands in the third free slot, 4.
    EXPECT_EQ(target->localTransforms[4].position.x, 7.0f);
    EXPECT_EQ(target->deepChildCount[1], 3u);

    // The copied slots are off the free list but not yet in the used order until they are linked
    // here.
    LinkChainAfter(*target, 3, range.first, range.last);
    // The change is applied to slot 3 and upwards to its ancestors: slot 3 goes from 1 to 4, the
    // root from 2 to 5.
    AddToDeepChildCount(*target, 3, 3);
    EXPECT_EQ(UsedOrder(*target), (std::vector<int>{0, 3, 1, 2, 4}));
    EXPECT_EQ(target->deepChildCount[0], 5u);
    DestroyTransformHierarchy(source);
    DestroyTransformHierarchy(target);
}

TEST_F(TransformHierarchyTest, CopyIntoTooFewFreeSlotsChangesNothing)
{
    LogCapture log;
    TransformHierarchy* target = MakeTestHierarchy({-1}, 2);
    TransformHierarchy* source = MakeTestHierarchy({-1, 0});
    source->systemChanged[0] = source->systemInterested[0] = 1;   // would mark the target if copied
    // Two slots are needed and one is free. The copy has to notice this before it writes anything,
    // the combined mask included.
    SlotRange range = CopySubtreeIntoFreeSlots(*source, 0, *target, 0, 0, 0, false);
    // Copying the single child succeeds and gets slot 1, which shows that the failed attempt did
    // not use up the free slot.
    SlotRange copied = CopySubtreeIntoFreeSlots(*source, 1, *target, 0, 0, 0, false);
    EXPECT_EQ(range.first, -1);
    EXPECT_EQ(log.CountOfType(LogType_Error), 1u);
    EXPECT_EQ(copied.first, 1);
    EXPECT_EQ(target->combinedSystemChanged, 0u);
    DestroyTransformHierarchy(source);
    DestroyTransformHierarchy(target);
}

TEST_F(TransformHierarchyTest, CopyToNewHierarchyRenumbersInListOrder)
{
    // Slot numbers out of order: list 0 -> 2 -> 1 (slot 2 is the child, slot 1 the grandchild).
    TransformHierarchy* source = MakeTestHierarchy({-1, 0, 1});
    UnlinkChain(*source, 1, 2);
    // Relinked by hand to 0, 2, 1, with the counts below changed to match, so that list order and
    // slot numbers disagree.
    source->nextIndices[0] = 2; source->prevIndices[2] = 0;
    source->nextIndices[2] = 1; source->prevIndices[1] = 2; source->nextIndices[1] = -1;
    source->deepChildCount[2] = 2; source->deepChildCount[1] = 1;
    WriteLocalTRS(*source, 2, Vector3f(2, 0, 0), Quaternionf::identity(), Vector3f(1, 1, 1));
    WriteLocalTRS(*source, 1, Vector3f(1, 0, 0), Quaternionf::identity(), Vector3f(1, 1, 1));

    TransformHierarchy* target = CreateTransformHierarchy(5, kMemTransform);
    // The position in the list becomes the new slot number: source slot 2 goes to 1 and source
    // slot 1 goes to 2.
    ASSERT_TRUE(CopySubtreeToNewHierarchy(*source, 0, *target, 0, 0, 0, false));
    EXPECT_EQ(UsedOrder(*target), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(FreeOrder(*target), (std::vector<int>{3, 4}));
    EXPECT_EQ(target->prevIndices[3], -1);
    EXPECT_EQ(target->localTransforms[1].position.x, 2.0f);
    EXPECT_EQ(target->localTransforms[2].position.x, 1.0f);
    // The subtree size travels with its slot: source slot 2 had a count of 2.
    EXPECT_EQ(target->deepChildCount[1], 2u);
    DestroyTransformHierarchy(source);
    DestroyTransformHierarchy(target);
}

TEST_F(TransformHierarchyTest, CloneFormKeepsOnlyTypeDerivedInterest)
{
    TransformHierarchy* source = MakeTestHierarchy({-1, 0});
    source->systemInterested[1] = 0b1111;
    source->systemChanged[1] = 0b0101;
    source->hierarchySystemInterested[1] = 0b110;
    struct Case
    {
        bool clone;
        uint64_t extraChanged;
        uint64_t interest;
        uint64_t changed;
        uint32_t hierarchyInterest;
    };
    // The extra bits are added before the limit is applied. Last row: 0b0101 | 0b1010 = 0b1111,
    // cut by the type filter 0b0011 to 0b0011. Hierarchy interest is 0b110 & 0b011 = 0b010.
    const Case cases[] = {
        {false, 0, 0b1111, 0b0101, 0b110},
        {false, 0b1000, 0b1111, 0b1101, 0b110},
        {true, 0, 0b0011, 0b0001, 0b010},        // type-filtered: systems 0b0011, hierarchy 0b011
        {true, 0b1010, 0b0011, 0b0011, 0b010},
    };
    for (const Case& c : cases)
    {
        TransformHierarchy* target = CreateTransformHierarchy(2, kMemTransform);
        // Copying starts at slot 1, a leaf, which becomes slot 0 of the target. The combined masks
        // therefore equal those of this one slot.
        CopySubtreeToNewHierarchy(*source, 1, *target, 0b0011, c.extraChanged, 0b011, c.clone);
        EXPECT_EQ(target->systemInterested[0], c.interest);
        EXPECT_EQ(target->systemChanged[0], c.changed);
        EXPECT_EQ(target->hierarchySystemInterested[0], c.hierarchyInterest);
        EXPECT_EQ(target->combinedSystemChanged, c.changed);
        EXPECT_EQ(target->combinedSystemInterest, c.interest);
        EXPECT_EQ(FreeOrder(*target), (std::vector<int>{1}));
        DestroyTransformHierarchy(target);
    }
    DestroyTransformHierarchy(source);
}

TEST_F(TransformHierarchyTest, MarkChangedLimitsBitsToInterestAndSubtree)
{
    // 0 { 1 { 2 }, 3 }
    TransformHierarchy* h = MakeTestHierarchy({-1, 0, 1, 0});
    SetInterestEverywhere(*h, 0b011);
    h->systemInterested[2] = 0b001;
    // The first mask is for the slot itself, the second for its descendants, each cut to the
    // slot's interest: slot 1 gets 0b110 & 0b011 = 0b010, slot 2 gets 0b101 & 0b001 = 0b001.
    MarkTransformChanged(*h, 1, 0b110, 0b101);
    EXPECT_EQ(h->systemChanged[0], 0u);
    EXPECT_EQ(h->systemChanged[1], 0b010u);
    EXPECT_EQ(h->systemChanged[2], 0b001u);
    EXPECT_EQ(h->systemChanged[3], 0u);
    // The block's combined mask gathers both results: 0b010 | 0b001.
    EXPECT_EQ(h->combinedSystemChanged, 0b011u);
    DestroyTransformHierarchy(h);
}

TEST_F(TransformHierarchyTest, DestroyingAListedBlockFixesTheEntryThatTakesItsPlace)
{
    TransformChangeDispatch& dispatch = *GetTransformChangeDispatch();
    int system = dispatch.RegisterSystem("test", 1);
    TransformHierarchy* blocks[3];
    for (TransformHierarchy*& h : blocks)
    {
        h = MakeTestChain(1);
        SetInterestEverywhere(*h, 1ull << system);
        MarkTransformChanged(*h, 0, 1ull << system, 0);
        dispatch.QueueHierarchy(*h);
    }
    ASSERT_EQ(blocks[2]->changedListIndex, 2);
    // The last entry moves into the vacated place, so blocks[2] must have its stored index changed
    // from 2 to 0. With a stale index, its own removal later would address the wrong entry.
    DestroyTransformHierarchy(blocks[0]);
    EXPECT_EQ(blocks[2]->changedListIndex, 0);
    EXPECT_EQ(dispatch.GetChangedHierarchies().size(), 2u);
    EXPECT_EQ(dispatch.GetChangedHierarchies()[0], blocks[2]);
    DestroyTransformHierarchy(blocks[1]);
    DestroyTransformHierarchy(blocks[2]);
    EXPECT_TRUE(dispatch.GetChangedHierarchies().empty());
    dispatch.UnregisterSystem(system);
}
