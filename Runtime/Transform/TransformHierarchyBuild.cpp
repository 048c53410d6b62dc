/*
 * Moves whole trees of transforms between storage forms: from stored local values into a fresh
 * block, from one block into another of a different capacity, and back into the transforms. A
 * transform's node names its block and slot while the block points back at the transform, so a
 * replacement is filled and the nodes repointed before the old block is freed. Functions that
 * replace or free a block first wait for the fence of the block they give up. The new block is
 * queued with the change dispatch before the hierarchy systems are called back.
 */
#include "Runtime/Transform/TransformHierarchyBuild.h"

#include <algorithm>

#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformChangeDispatch.h"
#include "Runtime/Transform/TransformHierarchy.h"
#include "Runtime/Transform/TransformHierarchyChangeDispatch.h"
#include "Runtime/Transform/TransformSpatial.h"

namespace
{
void QueueBlock(TransformHierarchy& h)
{
    if (TransformChangeDispatch* dispatch = GetTransformChangeDispatch())
        dispatch->QueueHierarchy(h);
}

void NotifyMoved(TransformHierarchy& h)
{
    if (TransformHierarchyChangeDispatch* dispatch = GetTransformHierarchyChangeDispatch())
        dispatch->NotifySubtree(h, 0, kTransformHierarchyMoved);
}

// A negative index gives an empty mask, because shifting by it would be undefined; index 3 gives
// 8.
uint64_t HasChangedBit()
{
    int system = GetHasChangedSystem();
    return system >= 0 ? 1ull << system : 0;
}
}

// Parents come before their children in the list, so a father's node already names its new slot
// when a child reads it for parentIndices. For a start other than 0 the father of the start lies
// outside the walked subtree, and its node must already be right.
void RelinkSubtreeNodes(TransformHierarchy& h, int32_t start)
{
    uint32_t count = h.deepChildCount[start];
    int32_t i = start;
    for (uint32_t k = 0; k < count; ++k, i = h.nextIndices[i])
    {
        Transform* t = h.transforms[i];
        if (t == nullptr)
            continue;
        TransformInternal::SetNode(*t, &h, static_cast<uint32_t>(i));
        Transform* father = t->GetParent();
        h.parentIndices[i] = (i == start && start == 0) || father == nullptr ? -1 : static_cast<int32_t>(father->GetIndexUnsynced());
    }
}

void RebuildClonedLinks(TransformHierarchy& h, Transform* const* sources, const int32_t* sourceToCloneSlot, int32_t start)
{
    for (int32_t i = start; i != -1; i = h.nextIndices[i])
    {
        Transform* clone = h.transforms[i];
        const Transform* original = sources[i];
        if (clone == nullptr || original == nullptr)
            continue;
        TransformInternal::SetNode(*clone, &h, static_cast<uint32_t>(i));
        int32_t parent = h.parentIndices[i];
        TransformInternal::SetFather(*clone, parent == -1 ? nullptr : h.transforms[parent]);
        dynamic_array<Transform*>& children = TransformInternal::Children(*clone);
        const dynamic_array<Transform*>& originalChildren = original->GetChildren();
        children.resize_uninitialized(originalChildren.size());
        // The child order comes from the original, each entry going from original slot to clone
        // slot to transform: an original child in slot 7 with sourceToCloneSlot[7] = 2 becomes
        // transforms[2].
        for (size_t k = 0; k < originalChildren.size(); ++k)
            children[k] = h.transforms[sourceToCloneSlot[originalChildren[k]->GetIndexUnsynced()]];
    }
}

void SetHierarchyCapacity(Transform& t, uint32_t capacity)
{
    TransformHierarchy* old = t.GetHierarchyUnsynced();
    if (old == nullptr)
        return;
    SyncTransformJobFence(old->fence);
    // An unchanged capacity needs no copy, and one below the transform count could not hold the
    // tree, so both leave the block in place.
    if (capacity == old->transformCapacity || capacity < GetTransformCount(*old))
        return;
    Transform* root = old->transforms[0];
    TransformHierarchy* h = CreateTransformHierarchy(capacity, root ? root->GetMemoryLabel() : old->label);
    if (h == nullptr)
        return;
    CopySubtreeToNewHierarchy(*old, 0, *h, 0, 0, 0, false);
    // The nodes must leave the old block before it is freed, or the transforms would refer to
    // released memory.
    RelinkSubtreeNodes(*h, 0);
    DestroyTransformHierarchy(old);
    QueueBlock(*h);
    NotifyMoved(*h);
}

void EnsureHierarchyCapacity(Transform& parent, uint32_t incoming)
{
    TransformHierarchy* h = parent.GetHierarchyUnsynced();
    if (h == nullptr)
        return;
    SyncTransformJobFence(h->fence);
    // With 5 transforms in a block of 6 and 3 incoming, 8 are needed and the new capacity is 16.
    // The spare half keeps a run of single additions from copying the block each time.
    uint32_t needed = GetTransformCount(*h) + incoming;
    if (h->transformCapacity < needed)
        SetHierarchyCapacity(parent, 2 * needed);
}

void BuildHierarchyForRoot(Transform& t)
{
    // Links come from stored data, which a damaged file can leave disagreeing: each transform
    // on the way up and in the tree gets its links repaired first, and a loop of parents is
    // broken where it closes, so the block holds each transform once and only under its parent.
    Transform* root = &t;
    dynamic_array<Transform*> above(kMemTempAlloc);
    for (;;)
    {
        root->RepairHierarchyLinks();
        above.push_back(root);
        Transform* parent = root->GetParent();
        if (parent == nullptr)
            break;
        // With A under B and B under A, a walk from A collects both and then meets A again: B
        // leaves A's children, loses its father and becomes the root with A below it.
        if (std::find(above.begin(), above.end(), parent) != above.end())
        {
            ErrorStringObject("A transform's parents loop back to it; it becomes a root.", root->GetInstanceID());
            dynamic_array<Transform*>& siblings = TransformInternal::Children(*parent);
            siblings.resize_uninitialized(static_cast<size_t>(std::remove(siblings.begin(), siblings.end(), root) - siblings.begin()));
            TransformInternal::SetFather(*root, nullptr);
            break;
        }
        root = parent;
    }
    TransformHierarchy* old = root->GetHierarchyUnsynced();
    if (old != nullptr)
        SyncTransformJobFence(old->fence);

    // Pre-order with an explicit stack, so deep loaded trees cannot exhaust the thread's stack.
    struct Pending
    {
        Transform* transform;
        int32_t parentSlot;
    };
    dynamic_array<Pending> stack(kMemTempAlloc);
    // The first pass only repairs links and counts, so the parent slots pushed here stay at -1 and
    // are not read.
    uint32_t n = 0;
    stack.push_back(Pending{root, -1});
    while (!stack.empty())
    {
        Transform* current = stack.back().transform;
        stack.pop_back();
        ++n;
        current->RepairHierarchyLinks();
        for (Transform* child : current->GetChildren())
            if (child != nullptr)
                stack.push_back(Pending{child, -1});
    }

    TransformHierarchy* h = CreateTransformHierarchy(n, root->GetMemoryLabel());
    if (h == nullptr)
        return;
    // All n slots get used, so no free list remains. The loop below does not write nextIndices:
    // the links the new block came with serve as the depth-first order, which requires them to run
    // in ascending slot order.
    h->firstFreeIndex = -1;
    const uint64_t hasChanged = HasChangedBit();
    uint32_t counter = 0;
    stack.push_back(Pending{root, -1});
    while (!stack.empty())
    {
        Pending current = stack.back();
        stack.pop_back();
        Transform& node = *current.transform;
        const int32_t s = static_cast<int32_t>(counter++);
        // Read before SetNode overwrites the node, which is the only way back to the transform's
        // previous slot.
        TransformHierarchy* from = node.GetHierarchyUnsynced();
        const uint32_t fromIndex = node.GetIndexUnsynced();
        TransformInternal::SetNode(node, h, static_cast<uint32_t>(s));
        h->parentIndices[s] = current.parentSlot;
        h->transforms[s] = &node;
        // A slot counts itself. Summed up from the last slot, a chain of three goes from 1, 1, 1
        // to 1, 2, 1 and then 3, 2, 1.
        h->deepChildCount[s] = 1;
        if (from != nullptr)
        {
            NoteTransformPlacementChanged();
            h->localTransforms[s] = from->localTransforms[fromIndex];
            h->transformType[s] = from->transformType[fromIndex];
            h->systemChanged[s] = from->systemChanged[fromIndex];
            h->systemInterested[s] = from->systemInterested[fromIndex];
            h->hierarchySystemInterested[s] = from->hierarchySystemInterested[fromIndex];
        }
        else
        {
            WriteLocalTRS(*h, static_cast<uint32_t>(s), node.GetSerializedLocalPosition(), node.GetSerializedLocalRotation(), node.GetSerializedLocalScale());
            h->systemChanged[s] = hasChanged;
            // Set before the interest is initialized, because that step keeps the bits of untyped
            // systems and then cuts systemChanged down to the resulting interest.
            h->systemInterested[s] = hasChanged;
            h->hierarchySystemInterested[s] = 0;
            TransformChangeDispatch::InitializeTransformInterest(*h, static_cast<uint32_t>(s));
        }
        h->combinedSystemChanged |= h->systemChanged[s];
        h->combinedSystemInterest |= h->systemInterested[s];
        const dynamic_array<Transform*>& children = node.GetChildren();
        // Pushed in reverse so that the first child is popped first and gets the next slot.
        for (size_t k = children.size(); k-- > 0;)
            if (children[k] != nullptr)
                stack.push_back(Pending{children[k], s});
    }
    // Slots are in pre-order, so each subtree size is complete before its parent's is summed.
    for (int32_t s = static_cast<int32_t>(n) - 1; s > 0; --s)
        h->deepChildCount[h->parentIndices[s]] += h->deepChildCount[s];

    if (TransformChangeDispatch* dispatch = GetTransformChangeDispatch())
        dispatch->QueueHierarchy(*h);
    if (old != nullptr && old != h)
        DestroyTransformHierarchy(old);
    // Callbacks run inside this call, so it waits until nodes, subtree sizes and masks are
    // complete.
    NotifyMoved(*h);
}

void DetachHierarchy(Transform& t)
{
    TransformHierarchy* h = t.GetHierarchyUnsynced();
    if (h == nullptr)
        return;
    SyncTransformJobFence(h->fence);
    for (int32_t i = 0; i != -1; i = h->nextIndices[i])
    {
        Transform* owner = h->transforms[i];
        if (owner == nullptr)
            continue;
        owner->SetSerializedLocalValues(GetLocalPosition(*h, i), GetLocalRotation(*h, i), GetLocalScale(*h, i));
        // With no block set, a later BuildHierarchyForRoot takes the stored values written above
        // instead of reading a slot.
        TransformInternal::SetNode(*owner, nullptr, 0);
    }
    DestroyTransformHierarchy(h);
}

// In pre-order a subtree ends with the last descendant of its last child, so following last
// children gets there without walking the slots. A leaf yields its own slot.
int32_t GetLastDescendantIndex(const Transform& t)
{
    const Transform* last = &t;
    while (!last->GetChildren().empty())
        last = last->GetChildren().back();
    return static_cast<int32_t>(last->GetIndexUnsynced());
}
