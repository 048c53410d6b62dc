#pragma once
// Skeleton poses filled from animated values and back, the re-rooting of a generic avatar's root-motion bone, and
// the avatar's matrix pose of the frame.
#include <cstdint>

#include "Runtime/Animation/Stridel/AvatarConstant.h"
#include "Runtime/Animation/Stridel/AvatarRecords.h"
#include "Runtime/Animation/Stridel/Skeleton.h"
#include "Runtime/Animation/Stridel/ValueArray.h"

namespace stridel
{
// Per avatar node: its position, quaternion and scale value indices, -1 for a part no value drives.
struct SkeletonTQSMap
{
    int32_t m_TIndex = -1;
    int32_t m_QIndex = -1;
    int32_t m_SIndex = -1;
};

// Nodes firstNode .. count-1 whose skip entry is -1 (all of them without a skip map): each part from its value
// (quaternions normalised), or from the reference pose where the map has no value. Indices past a value group
// count as no value.
void SkeletonPoseFromValues(const Skeleton* skeleton, const SkeletonPose* reference, const ValueArray* values, const SkeletonTQSMap* map,
    SkeletonPose* output, const int32_t* skipMap, uint32_t firstNode);
// Each node's parts into the values its map entry names.
void SkeletonPoseToValues(const Skeleton* skeleton, const SkeletonPose* pose, const SkeletonTQSMap* map, ValueArray* values);

// Re-expresses the motion bone's animated transform under a chain of the root xform and the rest pose of the bones
// between, writing the chain's values back; chain nodes that map to no avatar node keep the identity.
void RootMotionChainReroot(const AvatarConstant& constant, const SkeletonTQSMap* map, const xform& rootX, ValueArray* values,
    SkeletonPose* chainLocal, SkeletonPose* chainGlobal);

// The avatar skeleton pose from the values (node 0 the avatar xform for a generic avatar), its matrices made
// global, and the state's pose-ready flag set.
void ComputeAvatarMatrixPose(const AvatarConstant& constant, const SkeletonTQSMap* map, AvatarState& state, AvatarEvalBuffers& buffers);
}
