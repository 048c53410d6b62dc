#pragma once
// A bone's own rotation frame and range of motion, and the conversions between a node's local rotation and its
// muscle values (-1 and +1 are the ends of each axis's range). Also the rotation-only chain updates the limb
// passes run, the global rotation under mirroring scales and the realignment of a bone after its twist changed.
// Plain functions over caller records: nothing allocates, nothing logs.
#include <cstdint>

#include "Runtime/Animation/Stridel/Skeleton.h"

namespace stridel
{
enum SkeletonAxesKind : int32_t
{
    kAxesHalfAngle = 0,
    kAxesSwingAfterTwist = 1,
    kAxesTwistAfterSwing = 2,
    kAxesEuler = 3,
};

struct alignas(16) SkeletonAxes
{
    float4 preRotation{0.0f, 0.0f, 0.0f, 1.0f};
    float4 postRotation{0.0f, 0.0f, 0.0f, 1.0f};
    // Only the sign bits of x, y, z count: a set bit reverses that axis.
    float4 sign{1.0f, 1.0f, 1.0f, 1.0f};
    float4 limitMin{-1.0f, -1.0f, -1.0f, 0.0f};
    float4 limitMax{1.0f, 1.0f, 1.0f, 0.0f};
    float length = 0.0f;
    int32_t kind = kAxesHalfAngle;
};

// The node's axes, or null when it has none.
const SkeletonAxes* SkeletonAxesOf(const Skeleton* skeleton, int32_t node);

// Muscle values x, y, z of the node's rotation in the pose (w carries nothing).
float4 SkeletonRotationToMuscles(const Skeleton* skeleton, const SkeletonPose* pose, int32_t node);
// The node's rotation in the pose from muscle values x, y, z.
void SkeletonMusclesToRotation(const Skeleton* skeleton, SkeletonPose* pose, const float4& muscles, int32_t node);
// The same two conversions for one axes record, on a rotation rather than a pose element.
float4 AxesRotationToMuscles(const SkeletonAxes& axes, const float4& rotation);
float4 AxesMusclesToRotation(const SkeletonAxes& axes, const float4& muscles);

// Rotations only: from the stop node (or the root) down to the node; the stop node's parent must be current.
void SkeletonPoseLocalToGlobalRotationChain(const Skeleton* skeleton, const SkeletonPose* local, SkeletonPose* global, int32_t node, int32_t stop);
// Rotations only: the node and its ancestors up to and including the stop node (or the root).
void SkeletonPoseGlobalToLocalRotationChain(const Skeleton* skeleton, const SkeletonPose* global, SkeletonPose* local, int32_t node, int32_t stop);
// The node's rotation composed up to the root, each ancestor's negative scales mirroring what lies below it.
float4 SkeletonPoseGlobalRotation(const Skeleton* skeleton, const SkeletonPose* local, int32_t node);
// Turns rotation so that the node's bone points where it points under reference, keeping its twist.
void SkeletonRealignBoneAxis(const Skeleton* skeleton, const float4& reference, float4& rotation, int32_t node);

// The bone axis (the frame's x axis) of a node whose rotation is q.
float4 AxesBoneAxis(const SkeletonAxes& axes, const float4& q);
// The shortest rotation taking u onto v; a half turn about an axis perpendicular to u when they are opposite.
float4 QuatFromTo(const float4& u, const float4& v);
}
