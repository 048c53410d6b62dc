#pragma once
// A hierarchy the runtime animates: flat nodes, every parent before its children, node 0 the root, each node known
// by a 32-bit identifier (its path hash). Poses hold one transform per node, as xforms or as affine matrices, and
// the kernels here convert, copy and remap them in place; none of them allocates except create.
#include <cstdint>

#include "Runtime/Animation/Stridel/OffsetPtr.h"
#include "Runtime/Animation/Stridel/Xform.h"
#include "Runtime/Memory/RuntimeBaseAllocator.h"

namespace stridel
{
struct SkeletonAxes;

struct SkeletonNode
{
    int32_t parentIndex = -1;
    int32_t axesIndex = -1;
};

struct Skeleton
{
    uint32_t nodeCount = 0;
    OffsetPtr<SkeletonNode> nodes;
    OffsetPtr<uint32_t> ids;
    uint32_t axesCount = 0;
    OffsetPtr<SkeletonAxes> axes;
};

// Rotation-scale columns rs0..rs2 (fourth component 0) and the translation t.
struct alignas(16) affineX
{
    float4 rs0{1.0f, 0.0f, 0.0f, 0.0f};
    float4 rs1{0.0f, 1.0f, 0.0f, 0.0f};
    float4 rs2{0.0f, 0.0f, 1.0f, 0.0f};
    float4 t{0.0f, 0.0f, 0.0f, 0.0f};
};

template<class T>
struct SkeletonPoseT
{
    uint32_t count = 0;
    OffsetPtr<T> elements;
};
using SkeletonPose = SkeletonPoseT<xform>;
using SkeletonMatrixPose = SkeletonPoseT<affineX>;

struct SkeletonMaskElement
{
    uint32_t m_PathHash = 0;
    float m_Weight = 0.0f;
};

struct SkeletonMask
{
    uint32_t count = 0;
    OffsetPtr<SkeletonMaskElement> m_Data;
};

// Every element the identity; null when an allocation failed (nothing is left allocated then).
SkeletonPose* SkeletonPoseCreate(const Skeleton* skeleton, RuntimeBaseAllocator& alloc);
SkeletonMatrixPose* SkeletonPoseCreateAffine(const Skeleton* skeleton, RuntimeBaseAllocator& alloc);
void SkeletonPoseDestroy(SkeletonPose* pose, RuntimeBaseAllocator& alloc);
void SkeletonPoseDestroyAffine(SkeletonMatrixPose* pose, RuntimeBaseAllocator& alloc);

void SkeletonPoseCopy(const SkeletonPose* source, SkeletonPose* destination);
// destination[index[i]] = source[i] for i < count where index[i] is not -1 and inside the destination.
void SkeletonPoseCopyRemapped(const SkeletonPose* source, SkeletonPose* destination, uint32_t count, const int32_t* index);
void SkeletonPoseToAffine(const SkeletonPose* source, SkeletonMatrixPose* destination);
affineX XformToAffine(const xform& x);
affineX AffineMul(const affineX& parent, const affineX& child);

// Both poses hold at least the skeleton's node count.
void SkeletonPoseLocalToGlobal(const Skeleton* skeleton, const SkeletonPose* local, SkeletonPose* global);
void SkeletonPoseAffineLocalToGlobal(const Skeleton* skeleton, const SkeletonMatrixPose* local, SkeletonMatrixPose* global);
// The globals of the chain from the stop node (whose parent counts as already global) or the root down to node.
void SkeletonPoseLocalToGlobalChain(const Skeleton* skeleton, const SkeletonPose* local, SkeletonPose* global, int32_t node, int32_t stop);
// The locals of node and its ancestors up to and including the stop node (or the root), child first.
void SkeletonPoseGlobalToLocalChain(const Skeleton* skeleton, const SkeletonPose* global, SkeletonPose* local, int32_t node, int32_t stop);

SkeletonMask* SkeletonMaskCreate(uint32_t count, const SkeletonMaskElement* elements, RuntimeBaseAllocator& alloc);
void SkeletonMaskDestroy(SkeletonMask* mask, RuntimeBaseAllocator& alloc);

int32_t SkeletonFindNode(const Skeleton* skeleton, uint32_t id);
// output[i] = the target node with source node i's identifier, or -1.
void SkeletonBuildIndexArray(int32_t* output, const Skeleton* source, const Skeleton* target);
// output[k] = the last source node mapped to target node k, or -1.
void SkeletonBuildReverseIndexArray(int32_t* output, const int32_t* index, const Skeleton* source, const Skeleton* target);

// Parents before children, node 0 without parent: what every kernel above relies on.
bool IsSkeletonWellFormed(const Skeleton* skeleton);
}
