/*
 * Stores trees of transforms as parallel arrays indexed by slot, all inside one memory block, and
 * edits the links between slots. The next and previous indices form either the free list or a
 * chain in which a subtree is a run of deepChildCount slots starting at its root, so copying and
 * change marking walk it without recursion. Moving a run takes UnlinkChain, then LinkChainAfter or
 * ReleaseChainToFreeList; AddToDeepChildCount corrects the counts separately. Pending changes are
 * system bits per slot, limited to interested systems and summarised in the combined masks.
 */
#include "Runtime/Transform/TransformHierarchy.h"

#include <cmath>
#include <cstddef>
#include <cstring>

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/BlockLayout.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Transform/TransformChangeDispatch.h"

// Header and arrays share one allocation, so the single free in DestroyTransformHierarchy releases
// them together. Returns null for zero capacity or a failed allocation.
TransformHierarchy* CreateTransformHierarchy(uint32_t capacity, MemLabelId label)
{
    if (capacity == 0)
    {
        ErrorString("A transform hierarchy needs at least one slot");
        return nullptr;
    }
    TransformHierarchy* h = nullptr;
    BlockLayout layout;
    int header = layout.AddMember(&h, 1, sizeof(TransformHierarchy), 8);
    layout.AddMemberInside(header, offsetof(TransformHierarchy, localTransforms), capacity, sizeof(TransformTRS), 16);
    layout.AddMemberInside(header, offsetof(TransformHierarchy, parentIndices), capacity, sizeof(int32_t), 4);
    layout.AddMemberInside(header, offsetof(TransformHierarchy, deepChildCount), capacity, sizeof(uint32_t), 4);
    layout.AddMemberInside(header, offsetof(TransformHierarchy, transforms), capacity, sizeof(Transform*), 8);
    layout.AddMemberInside(header, offsetof(TransformHierarchy, transformType), capacity, sizeof(uint32_t), 4);
    layout.AddMemberInside(header, offsetof(TransformHierarchy, systemChanged), capacity, sizeof(uint64_t), 8);
    layout.AddMemberInside(header, offsetof(TransformHierarchy, systemInterested), capacity, sizeof(uint64_t), 8);
    layout.AddMemberInside(header, offsetof(TransformHierarchy, hierarchySystemInterested), capacity, sizeof(uint32_t), 4);
    layout.AddMemberInside(header, offsetof(TransformHierarchy, nextIndices), capacity, sizeof(int32_t), 4);
    layout.AddMemberInside(header, offsetof(TransformHierarchy, prevIndices), capacity, sizeof(int32_t), 4);
    if (layout.Allocate(label) == nullptr)
        return nullptr;

    h->fence = TransformJobFence();
    h->transformCapacity = capacity;
    h->firstFreeIndex = 0;
    h->changedListIndex = -1;
    h->combinedSystemChanged = 0;
    h->combinedSystemInterest = 0;
    h->label = label;
    // All slots start free, in index order: capacity 4 ends with next 1, 2, 3, -1 and previous -1,
    // 0, 1, 2. CopySubtreeToNewHierarchy depends on this order.
    for (uint32_t i = 0; i < capacity; ++i)
    {
        h->nextIndices[i] = static_cast<int32_t>(i) + 1;
        h->prevIndices[i] = static_cast<int32_t>(i) - 1;
    }
    h->nextIndices[capacity - 1] = -1;
    RefreshCachedKindMasks(*h);
    return h;
}

void DestroyTransformHierarchy(TransformHierarchy* hierarchy)
{
    if (hierarchy == nullptr)
        return;
    // Jobs may still be using the arrays, so wait before unlisting and freeing.
    SyncTransformJobFence(hierarchy->fence);
    // The dispatch lists hierarchies by pointer; an entry left there would dangle after the free.
    if (hierarchy->changedListIndex != -1)
        if (TransformChangeDispatch* dispatch = GetTransformChangeDispatch())
            dispatch->RemoveHierarchy(*hierarchy);
    ORVAN_FREE(hierarchy->label, hierarchy);
}

// The masks are copies, so after registrations change they stay stale until this runs again.
// Without a dispatch they are 0.
void RefreshCachedKindMasks(TransformHierarchy& h)
{
    TransformChangeDispatch* dispatch = GetTransformChangeDispatch();
    h.localChangeSystems = dispatch ? dispatch->GetSystemsForKinds(1u << kTransformChangeSelfLocal) : 0;
    h.translationSystems = dispatch ? dispatch->GetSystemsForKinds(1u << kTransformChangeTranslation) : 0;
    h.rotationSystems = dispatch ? dispatch->GetSystemsForKinds(1u << kTransformChangeRotation) : 0;
    h.scaleSystems = dispatch ? dispatch->GetSystemsForKinds(1u << kTransformChangeScale) : 0;
}

// The slots from first to last must already be a linked run; its inner links stay. Unlinking 1 to
// 2 from 0-1-2-3 leaves 0-3. firstFreeIndex is not updated.
void UnlinkChain(TransformHierarchy& h, int32_t first, int32_t last)
{
    int32_t p = h.prevIndices[first];
    int32_t n = h.nextIndices[last];
    h.prevIndices[first] = -1;
    if (p != -1)
        h.nextIndices[p] = n;
    h.nextIndices[last] = -1;
    if (n != -1)
        h.prevIndices[n] = p;
}

// The run must be unlinked beforehand, since its outer links are overwritten without updating the
// old neighbours. Inserting 1-2 after 0 in 0-3 gives 0-1-2-3.
void LinkChainAfter(TransformHierarchy& h, int32_t after, int32_t first, int32_t last)
{
    int32_t old = h.nextIndices[after];
    h.nextIndices[after] = first;
    h.prevIndices[first] = after;
    h.nextIndices[last] = old;
    if (old != -1)
        h.prevIndices[old] = last;
}

// Puts an already unlinked run at the front, so the free list need not be in index order
// afterwards.
void ReleaseChainToFreeList(TransformHierarchy& h, int32_t first, int32_t last)
{
    int32_t old = h.firstFreeIndex;
    h.firstFreeIndex = first;
    h.prevIndices[first] = -1;
    h.nextIndices[last] = old;
    if (old != -1)
        h.prevIndices[old] = last;
}

// Starts at index itself and climbs to the root; -1 does nothing. A negative delta works through
// unsigned wraparound: a count of 5 with delta -2 becomes 3.
void AddToDeepChildCount(TransformHierarchy& h, int32_t index, int32_t delta)
{
    for (int32_t i = index; i != -1; i = h.parentIndices[i])
        h.deepChildCount[i] += static_cast<uint32_t>(delta);
}

namespace
{
void CopySlot(const TransformHierarchy& source, int32_t from, TransformHierarchy& target, int32_t to,
    uint64_t typeFilteredSystems, uint64_t extraChanged, uint32_t typeFilteredHierarchySystems, bool cloneForm)
{
    // A copy may place a transform under another parent (or make a clone): derived world values no longer hold.
    NoteTransformPlacementChanged();
    target.localTransforms[to] = source.localTransforms[from];
    target.transformType[to] = source.transformType[from];
    target.deepChildCount[to] = source.deepChildCount[from];
    target.transforms[to] = source.transforms[from];
    uint64_t interest = source.systemInterested[from];
    uint32_t hierarchyInterest = source.hierarchySystemInterested[from];
    if (cloneForm)
    {
        interest &= typeFilteredSystems;
        hierarchyInterest &= typeFilteredHierarchySystems;
    }
    // Only interested systems get bits: interest 0110, extra 0011 and source changes 0100 give
    // 0110. In clone form with filter 0010, interest and changes both shrink to 0010.
    uint64_t changed = interest & (extraChanged | source.systemChanged[from]);
    target.systemInterested[to] = interest;
    target.systemChanged[to] = changed;
    target.hierarchySystemInterested[to] = hierarchyInterest;
    target.combinedSystemChanged |= changed;
    target.combinedSystemInterest |= interest;
}
}

bool CopySubtreeToNewHierarchy(const TransformHierarchy& source, int32_t sourceIndex, TransformHierarchy& target,
    uint64_t typeFilteredSystems, uint64_t extraChanged, uint32_t typeFilteredHierarchySystems, bool cloneForm)
{
    uint32_t n = source.deepChildCount[sourceIndex];
    if (n > target.transformCapacity || target.firstFreeIndex != 0)
    {
        ErrorString("Cannot copy a transform subtree into a hierarchy that is too small or already used");
        return false;
    }
    // The first n free slots become the chain as they stand, so the k-th transform of the subtree
    // lands in slot k. With n = 3, slot 3 becomes the free head; with n equal to the capacity, the
    // free list is empty.
    int32_t rest = target.nextIndices[n - 1];
    target.firstFreeIndex = rest;
    if (rest != -1)
        target.prevIndices[rest] = -1;
    target.nextIndices[n - 1] = -1;
    int32_t from = sourceIndex;
    for (uint32_t k = 0; k < n; ++k, from = source.nextIndices[from])
        CopySlot(source, from, target, static_cast<int32_t>(k), typeFilteredSystems, extraChanged, typeFilteredHierarchySystems, cloneForm);
    return true;
}

SlotRange CopySubtreeIntoFreeSlots(const TransformHierarchy& source, int32_t sourceIndex, TransformHierarchy& target,
    uint64_t typeFilteredSystems, uint64_t extraChanged, uint32_t typeFilteredHierarchySystems, bool cloneForm)
{
    uint32_t n = source.deepChildCount[sourceIndex];
    // The free list must hold the whole subtree before anything is written.
    int32_t last = target.firstFreeIndex;
    // After n - 1 steps last is the final slot needed; -1 means the list ran out.
    for (uint32_t k = 1; k < n && last != -1; ++k)
        last = target.nextIndices[last];
    if (last == -1)
    {
        ErrorString("Not enough free transform slots to copy the subtree into");
        return SlotRange{-1, -1};
    }
    int32_t first = target.firstFreeIndex;
    int32_t to = first;
    int32_t from = sourceIndex;
    for (uint32_t k = 0; k < n; ++k)
    {
        CopySlot(source, from, target, to, typeFilteredSystems, extraChanged, typeFilteredHierarchySystems, cloneForm);
        from = source.nextIndices[from];
        if (k + 1 < n)
            to = target.nextIndices[to];
    }
    // Free list 5, 2, 7, 9 with n = 3 returns {5, 7} and leaves 9 as the head. The returned run is
    // not yet linked to the target's other slots.
    int32_t rest = target.nextIndices[last];
    target.firstFreeIndex = rest;
    if (rest != -1)
        target.prevIndices[rest] = -1;
    target.nextIndices[last] = -1;
    return SlotRange{first, last};
}

uint32_t ComputeTransformType(const Vector3f& s)
{
    // The sign bit also counts -0.0. An odd count means mirroring: (-1, 1, 1) gets the odd flag,
    // while (-1, -1, 1) goes on to the uniformity test and is non-uniform.
    int negatives = (std::signbit(s.x) ? 1 : 0) + (std::signbit(s.y) ? 1 : 0) + (std::signbit(s.z) ? 1 : 0);
    if (negatives & 1)
        return kNonUniformScaleTransform | kOddNegativeScaleTransform;
    const float kEpsilon = 1e-4f;
    bool uniform = std::fabs(s.x - s.y) <= kEpsilon && std::fabs(s.y - s.z) <= kEpsilon && std::fabs(s.z - s.x) <= kEpsilon;
    if (!uniform)
        return kNonUniformScaleTransform;
    bool scaled = std::fabs(s.x - 1.0f) > kEpsilon && std::fabs(s.y - 1.0f) > kEpsilon && std::fabs(s.z - 1.0f) > kEpsilon;
    return scaled ? kUniformScaleTransform : kNoScaleTransform;
}

uint32_t GetWorldTransformType(const TransformHierarchy& h, uint32_t index)
{
    uint32_t scaleBits = 0;
    uint32_t mirror = 0;
    for (int32_t i = static_cast<int32_t>(index); i != -1; i = h.parentIndices[i])
    {
        scaleBits |= h.transformType[i] & (kUniformScaleTransform | kNonUniformScaleTransform);
        // Two mirrored levels cancel out, hence XOR, whereas scale bits accumulate.
        mirror ^= h.transformType[i] & kOddNegativeScaleTransform;
    }
    if (scaleBits & kNonUniformScaleTransform)
        scaleBits &= ~kUniformScaleTransform;
    return scaleBits | mirror;
}

// Keeps transformType in step with the scale, which GetWorldTransformType relies on. It records no
// change bits; MarkTransformChanged does that.
void WriteLocalTRS(TransformHierarchy& h, uint32_t index, const Vector3f& position, const Quaternionf& rotation, const Vector3f& scale)
{
    NoteTransformPlacementChanged();
    TransformTRS& trs = h.localTransforms[index];
    trs.position = Vector4f(position, 0.0f);
    trs.rotation = rotation;
    trs.scale = Vector4f(scale, 0.0f);
    h.transformType[index] = ComputeTransformType(scale);
}

std::atomic<uint32_t> g_TransformPlacementChanged{0};

// Several changes between two calls count as one step: from 1, a set flag returns 2, and a
// following call with the flag clear returns 2 again. The exchange lets just one caller consume a
// set flag.
uint64_t TakeTransformPlacementGeneration()
{
    static std::atomic<uint64_t> generation{1};
    if (g_TransformPlacementChanged.exchange(0, std::memory_order_relaxed) != 0)
        return generation.fetch_add(1, std::memory_order_relaxed) + 1;
    return generation.load(std::memory_order_relaxed);
}

void MarkTransformChanged(TransformHierarchy& h, uint32_t index, uint64_t selfMask, uint64_t descendantMask)
{
    NoteTransformPlacementChanged();
    uint64_t all = h.systemInterested[index] & selfMask;
    h.systemChanged[index] |= all;
    uint32_t count = h.deepChildCount[index];
    int32_t j = h.nextIndices[index];
    // Starts at 1 because the count includes the slot itself, which was marked above with
    // selfMask.
    for (uint32_t k = 1; k < count; ++k, j = h.nextIndices[j])
    {
        uint64_t bits = h.systemInterested[j] & descendantMask;
        h.systemChanged[j] |= bits;
        all |= bits;
    }
    h.combinedSystemChanged |= all;
}
