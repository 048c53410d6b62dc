#pragma once
// One memory block per root transform holding, per slot, the local position, rotation and scale,
// the parent link, the subtree size, the depth-first order and the change-tracking bits.
// Slot 0 is always the root. Used slots form one list through nextIndices in depth-first
// pre-order; free slots form a second list through the same arrays, headed by firstFreeIndex.
// The subtree of slot i is i followed by the next deepChildCount[i] - 1 slots of the list.
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Memory/MemLabel.h"
#include "Runtime/Transform/TransformAccess.h"
#include "Runtime/Transform/TransformJobs.h"

class Transform;

// Local position (w = 0), rotation and scale (w = 0) of one slot.
struct alignas(16) TransformTRS
{
    Vector4f position;
    Quaternionf rotation;
    Vector4f scale;
};
static_assert(sizeof(TransformTRS) == 48);

struct TransformHierarchy
{
    TransformJobFence fence;
    uint32_t transformCapacity;
    int32_t firstFreeIndex;
    TransformTRS* localTransforms;
    int32_t* parentIndices;
    uint32_t* deepChildCount;
    Transform** transforms;
    int32_t changedListIndex;
    uint64_t combinedSystemChanged;
    // Cached masks of the change kinds "self local", translation, rotation and scale.
    uint64_t localChangeSystems;
    uint64_t translationSystems;
    uint64_t rotationSystems;
    uint64_t scaleSystems;
    uint64_t* systemChanged;
    uint64_t* systemInterested;
    uint64_t combinedSystemInterest;
    uint32_t* hierarchySystemInterested;
    uint32_t* transformType;
    int32_t* nextIndices;
    int32_t* prevIndices;
    MemLabelId label;
};

// Scale classification bits of transformType.
enum TransformTypeBits : uint32_t
{
    kNoScaleTransform = 0,
    kUniformScaleTransform = 1,
    kNonUniformScaleTransform = 2,
    kOddNegativeScaleTransform = 4,
};

// Null when capacity is 0 or the block cannot be allocated. Every slot starts on the free list.
TransformHierarchy* CreateTransformHierarchy(uint32_t capacity, MemLabelId label);
// Waits for the fence, leaves the change dispatch's list and frees the block. Null is ignored.
void DestroyTransformHierarchy(TransformHierarchy* hierarchy);

// Refreshes the four cached kind masks from the change dispatch (zero when there is none).
void RefreshCachedKindMasks(TransformHierarchy& hierarchy);

// Chain operations; a chain is a run of slots linked through nextIndices.
void UnlinkChain(TransformHierarchy& hierarchy, int32_t first, int32_t last);
void LinkChainAfter(TransformHierarchy& hierarchy, int32_t after, int32_t first, int32_t last);
void ReleaseChainToFreeList(TransformHierarchy& hierarchy, int32_t first, int32_t last);
void AddToDeepChildCount(TransformHierarchy& hierarchy, int32_t index, int32_t delta);

struct SlotRange
{
    int32_t first;
    int32_t last;
};

// Copies the subtree at sourceIndex into slots 0 .. n - 1 of a fresh target. In clone form only
// the interest that follows from component types survives (the type-filtered masks).
bool CopySubtreeToNewHierarchy(const TransformHierarchy& source, int32_t sourceIndex, TransformHierarchy& target,
    uint64_t typeFilteredSystems, uint64_t extraChanged, uint32_t typeFilteredHierarchySystems, bool cloneForm);
// Copies the subtree into the target's free slots in free-list order; the copied chain is left
// for the caller to link. {-1, -1} (and nothing copied) when the target lacks free slots.
SlotRange CopySubtreeIntoFreeSlots(const TransformHierarchy& source, int32_t sourceIndex, TransformHierarchy& target,
    uint64_t typeFilteredSystems, uint64_t extraChanged, uint32_t typeFilteredHierarchySystems, bool cloneForm);

// Stores position and scale with w = 0 and the rotation as given, and recomputes transformType.
void WriteLocalTRS(TransformHierarchy& hierarchy, uint32_t index, const Vector3f& position, const Quaternionf& rotation, const Vector3f& scale);
// Placement changes (any local position, rotation, scale or parent, any rectangle of a rect transform)
// raise one process-wide flag, so a reader can keep world-space values derived from transforms until the next
// change. Writers only store when the flag is clear: the line stays shared while changes stream in from jobs.
// Readers fold the flag into a generation number that only they advance.
extern std::atomic<uint32_t> g_TransformPlacementChanged;
inline void NoteTransformPlacementChanged()
{
    if (g_TransformPlacementChanged.load(std::memory_order_relaxed) == 0)
        g_TransformPlacementChanged.store(1, std::memory_order_relaxed);
}
// Starts at 1 (so 0 can stand for "never read") and grows by one each time the flag is found raised.
uint64_t TakeTransformPlacementGeneration();

// Records selfMask on the slot and descendantMask on the rest of its subtree, limited to interest.
void MarkTransformChanged(TransformHierarchy& hierarchy, uint32_t index, uint64_t selfMask, uint64_t descendantMask);

// Number of transforms in the hierarchy (the root's subtree).
inline uint32_t GetTransformCount(const TransformHierarchy& hierarchy) { return hierarchy.deepChildCount[0]; }

// Scale classification of a local scale, and of a slot combined with all its ancestors.
uint32_t ComputeTransformType(const Vector3f& scale);
uint32_t GetWorldTransformType(const TransformHierarchy& hierarchy, uint32_t index);
