/*
 * Covers how arrays of transform accesses stay correct while transforms move between hierarchy
 * blocks or are destroyed. AddToArray ties a transform to an array in two ways: an entry in the
 * global registry and interest bits on the transform's slot. A later SetParent or
 * DestroyTransformTree reaches the array through both, since interest makes the callback run and
 * the entry names the array and element to rewrite and mark dirty. The tests then compare
 * elements, dirty flags, entries and bits.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformAccessArray.h"
#include "Runtime/Transform/TransformHierarchy.h"
#include "Runtime/Transform/TransformHierarchyChangeDispatch.h"
#include "Tests/Runtime/Transform/TransformTestObjects.h"

using namespace orvan::test;

namespace
{
class TransformAccessArrayTest : public TransformObjectTest
{
protected:
    void TearDown() override
    {
        TransformObjectTest::TearDown();
        // The arrays are locals of the test bodies and are gone by now, so an entry still present
        // would hold a pointer to a destroyed array.
        EXPECT_TRUE(GetTransformAccessArrayRegistry().GetEntries().empty());
    }
};

// What adding a transform to an array does: the element, its number, the registry entry and the
// two systems' interest. Element numbers run backwards through the table so a mix-up shows.
void AddToArray(TransformAccessArray& array, Transform& t)
{
    dynamic_array<TransformAccess>& elements = array.GetElementsInternal();
    dynamic_array<uint32_t>& numbers = array.GetElementIndicesInternal();
    elements.push_back(t.GetTransformAccess());
    // After adding a, b and c the elements lie as c, b, a and the position table reads 2, 1, 0.
    // Shifting the old positions before appending 0 keeps element 0 on a.
    std::rotate(elements.begin(), elements.end() - 1, elements.end());
    for (uint32_t& position : numbers)
        ++position;
    numbers.push_back(0);
    // The entry stores the element's number, not its position, because positions shift with each
    // further add. One transform can have several entries under its ID, one for each array it was
    // added to.
    GetTransformAccessArrayRegistry().GetEntries().insert({t.GetInstanceID(), {&array, static_cast<uint32_t>(numbers.size() - 1)}});
    TransformHierarchyChangeDispatch& dispatch = *GetTransformHierarchyChangeDispatch();
    dispatch.SetSystemInterested(*t.GetHierarchyUnsynced(), t.GetIndexUnsynced(), GetTransformAccessArrayChangeSystem(), true);
    dispatch.SetSystemInterested(*t.GetHierarchyUnsynced(), t.GetIndexUnsynced(), GetTransformAccessArrayDestroySystem(), true);
}

size_t EntryCount(const Transform& t)
{
    return GetTransformAccessArrayRegistry().GetEntries().count(t.GetInstanceID());
}
}

TEST_F(TransformAccessArrayTest, TheTwoSystemsAreRegisteredAtStartUp)
{
    const TransformHierarchyChangeDispatch& dispatch = *GetTransformHierarchyChangeDispatch();
    ASSERT_GE(GetTransformAccessArrayChangeSystem(), 0);
    ASSERT_GE(GetTransformAccessArrayDestroySystem(), 0);
    EXPECT_EQ(dispatch.GetSystemName(GetTransformAccessArrayChangeSystem()), "kTransformAccessArrayChangeHandle");
    EXPECT_EQ(dispatch.GetSystemName(GetTransformAccessArrayDestroySystem()), "kTransformAccessArrayDestroyHandle");
}

TEST_F(TransformAccessArrayTest, WithoutEntriesMovesAndDestructionChangeNothing)
{
    // Interest set but no entries: the callbacks run and find nothing.
    Transform* r = Root("r");
    Transform* a = MakeTransformObject("a", r);
    TransformAccessArray unused;
    AddToArray(unused, *a);
    GetTransformAccessArrayRegistry().GetEntries().clear();
    // With the flag cleared here, a dirty array at the end could only come from the move or the
    // destruction.
    unused.SetDirty(false);

    Transform* other = Root("other");
    ASSERT_TRUE(a->SetParent(other, false));
    DestroyTransformTree(a);
    EXPECT_TRUE(GetTransformAccessArrayRegistry().GetEntries().empty());
    EXPECT_FALSE(unused.IsDirty());
}

TEST_F(TransformAccessArrayTest, MovedTransformsUpdateEveryArrayThatHoldsThem)
{
    Transform* r = Root("r");
    Transform* a = MakeTransformObject("a", r);
    Transform* a1 = MakeTransformObject("a1", a);
    Transform* b = MakeTransformObject("b", r);
    TransformAccessArray first, second, untouched;
    AddToArray(first, *a);
    AddToArray(first, *a1);
    AddToArray(second, *a1);
    AddToArray(untouched, *b);

    // Across blocks: a and a1 get new slots in other's block (which grows first).
    Transform* other = Root("other");
    ASSERT_TRUE(a->SetParent(other, false));
    EXPECT_EQ(first.GetElement(0), a->GetTransformAccess());
    EXPECT_EQ(first.GetElement(1), a1->GetTransformAccess());
    EXPECT_EQ(second.GetElement(0), a1->GetTransformAccess());
    EXPECT_EQ(a->GetHierarchyUnsynced(), other->GetHierarchyUnsynced());
    EXPECT_TRUE(first.IsDirty());
    EXPECT_TRUE(second.IsDirty());
    EXPECT_FALSE(untouched.IsDirty());
    EXPECT_EQ(untouched.GetElement(0), b->GetTransformAccess());
    // The interest travelled with the slots: the next move is seen too.
    first.SetDirty(false);
    ASSERT_TRUE(a->SetParent(nullptr, false));
    // a has become a root of its own and no longer goes down with other's tree, so it is entered
    // in roots.
    roots.push_back(a);
    // The detached transform heads a new block, hence slot 0.
    EXPECT_EQ(first.GetElement(0), (TransformAccess{a->GetHierarchyUnsynced(), 0}));
    EXPECT_TRUE(first.IsDirty());
}

TEST_F(TransformAccessArrayTest, DestroyedTransformsLeaveTheirArraysAndTheRegistry)
{
    Transform* r = Root("r");
    Transform* a = MakeTransformObject("a", r);
    Transform* a1 = MakeTransformObject("a1", a);
    Transform* b = MakeTransformObject("b", r);
    TransformAccessArray array, other;
    AddToArray(array, *a);
    AddToArray(array, *a1);
    AddToArray(array, *b);
    AddToArray(other, *a1);
    TransformHierarchy& block = *r->GetHierarchyUnsynced();
    // Slots and ID are read now because a and a1 are gone after the destruction, while the block
    // lives on with r.
    const uint32_t slotOfA = a->GetIndexUnsynced();
    const uint32_t slotOfA1 = a1->GetIndexUnsynced();
    const int32_t idOfA1 = a1->GetInstanceID();

    // A subtree leaving its parent for destruction: the parent's block stays.
    DestroyTransformTree(a);
    EXPECT_EQ(array.GetElement(0), (TransformAccess{nullptr, 0}));
    EXPECT_EQ(array.GetElement(1), (TransformAccess{nullptr, 0}));
    EXPECT_EQ(other.GetElement(0), (TransformAccess{nullptr, 0}));
    EXPECT_EQ(array.GetElement(2), b->GetTransformAccess());
    EXPECT_TRUE(array.IsDirty());
    EXPECT_TRUE(other.IsDirty());
    EXPECT_EQ(GetTransformAccessArrayRegistry().GetEntries().count(idOfA1), 0u);
    EXPECT_EQ(EntryCount(*b), 1u);
    // Both bits must be gone from the former slots as well, or interest would outlast the
    // transforms it was set for.
    for (uint32_t slot : {slotOfA, slotOfA1})
        EXPECT_EQ(block.hierarchySystemInterested[slot] &
                      ((1u << GetTransformAccessArrayChangeSystem()) | (1u << GetTransformAccessArrayDestroySystem())),
            0u);

    // A whole block destroyed with its root.
    array.SetDirty(false);
    // r is destroyed by the test itself, so it must not stay in roots as a dangling pointer.
    roots.clear();
    DestroyTransformTree(r);
    EXPECT_EQ(array.GetElement(2), (TransformAccess{nullptr, 0}));
    EXPECT_TRUE(array.IsDirty());
}

TEST_F(TransformAccessArrayTest, AnArrayGoneFirstTakesItsEntriesWithIt)
{
    Transform* r = Root("r");
    TransformAccessArray kept;
    AddToArray(kept, *r);
    {
        TransformAccessArray shortLived;
        AddToArray(shortLived, *r);
        EXPECT_EQ(EntryCount(*r), 2u);
    }
    EXPECT_EQ(EntryCount(*r), 1u);
    Transform* other = Root("other");
    ASSERT_TRUE(r->SetParent(other, false));   // the move reaches only the array still alive
    // r is now a child of other and goes down with it. As the first root made, it is the first in
    // the list.
    roots.erase(roots.begin());
    EXPECT_EQ(kept.GetElement(0), r->GetTransformAccess());
}

TEST_F(TransformAccessArrayTest, DestructionClearsInterestWhereTheTransformIsEvenWhenItsElementIsStale)
{
    Transform* r = Root("r");
    Transform* a = MakeTransformObject("a", r);
    TransformAccessArray array;
    AddToArray(array, *a);
    array.GetElement(0) = TransformAccess{nullptr, 0};   // the array's own copy went out of date
    TransformHierarchy& block = *r->GetHierarchyUnsynced();
    const uint32_t slot = a->GetIndexUnsynced();

    // A null element leads to no block, so the bits can be cleared only through the transform's
    // own block and slot. The registry entry must still lead to the array, which is marked dirty
    // all the same.
    DestroyTransformTree(a);
    EXPECT_EQ(block.hierarchySystemInterested[slot] & (1u << GetTransformAccessArrayDestroySystem()), 0u);
    EXPECT_EQ(block.hierarchySystemInterested[slot] & (1u << GetTransformAccessArrayChangeSystem()), 0u);
    EXPECT_TRUE(array.IsDirty());
    EXPECT_TRUE(GetTransformAccessArrayRegistry().GetEntries().empty());
}
