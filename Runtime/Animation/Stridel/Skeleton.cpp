/*
 * Creates and destroys poses and masks, converts poses between local and global space and between
 * xforms and matrices, and maps nodes of one skeleton onto another by identifier. The whole-pose
 * conversions are single forward passes that read a parent's finished global, so they depend on
 * the parent order IsSkeletonWellFormed checks; the chain versions touch one node's ancestors
 * instead. For remapping, SkeletonBuildIndexArray produces the table that SkeletonPoseCopyRemapped
 * reads. Objects come from the caller's allocator in two blocks, header and elements, and have to
 * be destroyed with that same allocator.
 */
#include "Runtime/Animation/Stridel/Skeleton.h"

#include <algorithm>
#include <cstring>

namespace stridel
{
namespace
{
template<class T>
SkeletonPoseT<T>* CreatePoseOf(const Skeleton* skeleton, RuntimeBaseAllocator& alloc)
{
    auto* pose = static_cast<SkeletonPoseT<T>*>(alloc.Allocate(sizeof(SkeletonPoseT<T>), alignof(SkeletonPoseT<T>)));
    if (pose == nullptr)
        return nullptr;
    new (pose) SkeletonPoseT<T>();
    // A null or empty skeleton gives a valid pose with count 0 and null elements, not a failure.
    pose->count = skeleton != nullptr ? skeleton->nodeCount : 0;
    if (pose->count == 0)
        return pose;
    auto* elements = static_cast<T*>(alloc.Allocate(sizeof(T) * pose->count, 16));
    if (elements == nullptr)
    {
        // The header block is given back here, so a null result leaves nothing for the caller to
        // free.
        alloc.Deallocate(pose);
        return nullptr;
    }
    for (uint32_t i = 0; i < pose->count; ++i)
        new (&elements[i]) T();
    pose->elements = elements;
    return pose;
}

template<class T>
void DestroyPoseOf(SkeletonPoseT<T>* pose, RuntimeBaseAllocator& alloc)
{
    if (pose == nullptr)
        return;
    // The elements go first: their address is stored as an offset inside the pose block, so it
    // can't be read once that block is released.
    if (!pose->elements.IsNull())
        alloc.Deallocate(pose->elements.Get());
    alloc.Deallocate(pose);
}

int32_t ParentOf(const Skeleton* skeleton, int32_t node)
{
    return skeleton->nodes[static_cast<size_t>(node)].parentIndex;
}
}

SkeletonPose* SkeletonPoseCreate(const Skeleton* skeleton, RuntimeBaseAllocator& alloc)
{
    return CreatePoseOf<xform>(skeleton, alloc);
}

SkeletonMatrixPose* SkeletonPoseCreateAffine(const Skeleton* skeleton, RuntimeBaseAllocator& alloc)
{
    return CreatePoseOf<affineX>(skeleton, alloc);
}

void SkeletonPoseDestroy(SkeletonPose* pose, RuntimeBaseAllocator& alloc)
{
    DestroyPoseOf(pose, alloc);
}

void SkeletonPoseDestroyAffine(SkeletonMatrixPose* pose, RuntimeBaseAllocator& alloc)
{
    DestroyPoseOf(pose, alloc);
}

void SkeletonPoseCopy(const SkeletonPose* source, SkeletonPose* destination)
{
    // Poses of different sizes share their leading nodes; surplus destination elements keep their
    // values. The zero check below keeps the null elements of an empty pose away from memcpy, and
    // the two element blocks must not overlap.
    const uint32_t count = std::min(source->count, destination->count);
    if (count != 0)
        std::memcpy(static_cast<void*>(destination->elements.Get()), source->elements.Get(), sizeof(xform) * count);
}

void SkeletonPoseCopyRemapped(const SkeletonPose* source, SkeletonPose* destination, uint32_t count, const int32_t* index)
{
    // The index array must hold at least this many entries. With index {2, -1, 0}, source 0 lands
    // in destination 2, source 1 is dropped and source 2 lands in destination 0. Unmapped
    // destination elements stay as they were, and when two entries name the same target the later
    // one wins.
    count = std::min(count, source->count);
    for (uint32_t i = 0; i < count; ++i)
        if (index[i] >= 0 && static_cast<uint32_t>(index[i]) < destination->count)
            destination->elements[static_cast<size_t>(index[i])] = source->elements[i];
}

// Builds the columns of the rotation matrix of q, which has to be of unit length, and multiplies
// each by its own axis scale, so scaling acts before rotation. A quarter turn about z with scale
// (2, 1, 1) gives rs0 = (0, 2, 0): the x axis ends on y at twice its length.
affineX XformToAffine(const xform& x)
{
    const float4& q = x.q;
    affineX m;
    m.rs0 = Scale({1.0f - 2.0f * (q.y * q.y + q.z * q.z), 2.0f * (q.x * q.y + q.w * q.z), 2.0f * (q.x * q.z - q.w * q.y), 0.0f}, x.s.x);
    m.rs1 = Scale({2.0f * (q.x * q.y - q.w * q.z), 1.0f - 2.0f * (q.z * q.z + q.x * q.x), 2.0f * (q.y * q.z + q.w * q.x), 0.0f}, x.s.y);
    m.rs2 = Scale({2.0f * (q.x * q.z + q.w * q.y), 2.0f * (q.y * q.z - q.w * q.x), 1.0f - 2.0f * (q.x * q.x + q.y * q.y), 0.0f}, x.s.z);
    m.t = x.t;
    return m;
}

affineX AffineMul(const affineX& p, const affineX& c)
{
    // Takes v as a direction: the parent's translation is left out and added for c.t alone.
    auto apply = [&p](const float4& v) { return Add(Add(Scale(p.rs0, v.x), Scale(p.rs1, v.y)), Scale(p.rs2, v.z)); };
    affineX r;
    r.rs0 = apply(c.rs0);
    r.rs1 = apply(c.rs1);
    r.rs2 = apply(c.rs2);
    r.t = Add(p.t, apply(c.t));
    // The fourth component of the translation is carried over from the parent, whatever the sum
    // above put there.
    r.t.w = p.t.w;
    return r;
}

void SkeletonPoseToAffine(const SkeletonPose* source, SkeletonMatrixPose* destination)
{
    const uint32_t count = std::min(source->count, destination->count);
    for (uint32_t i = 0; i < count; ++i)
        destination->elements[i] = XformToAffine(source->elements[i]);
}

void SkeletonPoseLocalToGlobal(const Skeleton* skeleton, const SkeletonPose* local, SkeletonPose* global)
{
    if (skeleton->nodeCount == 0)
        return;
    global->elements[0] = local->elements[0];
    // Parents have lower indices, so the parent's global is final when node i reads it. Local and
    // global may be the same pose, because element i is still local until this step overwrites it.
    for (uint32_t i = 1; i < skeleton->nodeCount; ++i)
        global->elements[i] = XformMul(global->elements[static_cast<size_t>(ParentOf(skeleton, static_cast<int32_t>(i)))], local->elements[i]);
}

void SkeletonPoseAffineLocalToGlobal(const Skeleton* skeleton, const SkeletonMatrixPose* local, SkeletonMatrixPose* global)
{
    if (skeleton->nodeCount == 0)
        return;
    global->elements[0] = local->elements[0];
    for (uint32_t i = 1; i < skeleton->nodeCount; ++i)
        global->elements[i] = AffineMul(global->elements[static_cast<size_t>(ParentOf(skeleton, static_cast<int32_t>(i)))], local->elements[i]);
}

// Climbs by recursion and multiplies on the way back, parents first. With the chain 0, 1, 2, 5,
// node 5 and stop 2, it writes global 2 from the existing global 1, then global 5 from global 2. A
// stop node that isn't an ancestor of node has no effect and the walk goes up to the root.
void SkeletonPoseLocalToGlobalChain(const Skeleton* skeleton, const SkeletonPose* local, SkeletonPose* global, int32_t node, int32_t stop)
{
    const int32_t parent = ParentOf(skeleton, node);
    if (parent == -1)
    {
        global->elements[static_cast<size_t>(node)] = local->elements[static_cast<size_t>(node)];
        return;
    }
    if (node != stop)
        SkeletonPoseLocalToGlobalChain(skeleton, local, global, parent, stop);
    global->elements[static_cast<size_t>(node)] = XformMul(global->elements[static_cast<size_t>(parent)], local->elements[static_cast<size_t>(node)]);
}

void SkeletonPoseGlobalToLocalChain(const Skeleton* skeleton, const SkeletonPose* global, SkeletonPose* local, int32_t node, int32_t stop)
{
    int32_t a = node;
    while (true)
    {
        const int32_t parent = ParentOf(skeleton, a);
        if (parent == -1)
        {
            local->elements[static_cast<size_t>(a)] = global->elements[static_cast<size_t>(a)];
            return;
        }
        // Going child first keeps this usable with one pose as both arguments: the parent's
        // element is still global when the child divides it out.
        local->elements[static_cast<size_t>(a)] = XformInvMul(global->elements[static_cast<size_t>(parent)], global->elements[static_cast<size_t>(a)]);
        if (a == stop)
            return;
        a = parent;
    }
}

SkeletonMask* SkeletonMaskCreate(uint32_t count, const SkeletonMaskElement* elements, RuntimeBaseAllocator& alloc)
{
    auto* mask = static_cast<SkeletonMask*>(alloc.Allocate(sizeof(SkeletonMask), alignof(SkeletonMask)));
    if (mask == nullptr)
        return nullptr;
    new (mask) SkeletonMask();
    mask->count = count;
    if (count == 0)
        return mask;
    auto* data = static_cast<SkeletonMaskElement*>(alloc.Allocate(sizeof(SkeletonMaskElement) * count, 4));
    if (data == nullptr)
    {
        alloc.Deallocate(mask);
        return nullptr;
    }
    // The elements are copied, so the caller keeps ownership of its array; with a count of 0 it
    // isn't read at all.
    std::memcpy(static_cast<void*>(data), elements, sizeof(SkeletonMaskElement) * count);
    mask->m_Data = data;
    return mask;
}

void SkeletonMaskDestroy(SkeletonMask* mask, RuntimeBaseAllocator& alloc)
{
    if (mask == nullptr)
        return;
    if (!mask->m_Data.IsNull())
        alloc.Deallocate(mask->m_Data.Get());
    alloc.Deallocate(mask);
}

// Linear search; when an identifier occurs twice the lowest node index is returned.
int32_t SkeletonFindNode(const Skeleton* skeleton, uint32_t id)
{
    for (uint32_t i = 0; i < skeleton->nodeCount; ++i)
        if (skeleton->ids[i] == id)
            return static_cast<int32_t>(i);
    return -1;
}

// The output needs one entry per source node. Each entry costs a full search of the target, so the
// work grows with the product of both node counts.
void SkeletonBuildIndexArray(int32_t* output, const Skeleton* source, const Skeleton* target)
{
    for (uint32_t i = 0; i < source->nodeCount; ++i)
        output[i] = SkeletonFindNode(target, source->ids[i]);
}

void SkeletonBuildReverseIndexArray(int32_t* output, const int32_t* index, const Skeleton* source, const Skeleton* target)
{
    // Cleared first because the loop below writes just the target nodes that some source node maps
    // to. With index {1, -1, 1} and three target nodes the output is {-1, 2, -1}.
    for (uint32_t k = 0; k < target->nodeCount; ++k)
        output[k] = -1;
    for (uint32_t i = 0; i < source->nodeCount; ++i)
        if (index[i] >= 0 && static_cast<uint32_t>(index[i]) < target->nodeCount)
            output[index[i]] = static_cast<int32_t>(i);
}

bool IsSkeletonWellFormed(const Skeleton* skeleton)
{
    // Null and empty skeletons pass, as there is no parent link to break.
    if (skeleton == nullptr || skeleton->nodeCount == 0)
        return true;
    if (skeleton->nodes.IsNull() || skeleton->ids.IsNull() || skeleton->nodes[0].parentIndex != -1)
        return false;
    for (uint32_t i = 1; i < skeleton->nodeCount; ++i)
    {
        const int32_t parent = skeleton->nodes[i].parentIndex;
        // A parent below its child rules out cycles and self-parenting, so every walk up the
        // parents ends at node 0.
        if (parent < 0 || static_cast<uint32_t>(parent) >= i)
            return false;
    }
    return true;
}
}
