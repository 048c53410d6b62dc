#pragma once
// The limb solvers of the humanoid goal pass, on a three-node limb (top, mid, end) of the human skeleton: the
// reach stretch, the position solve (bend the mid, swing the top), the turn about the limb axis towards a hint,
// and the end rotation with its twist moved into the mid bone. Local and global poses of the human skeleton;
// nothing allocates, nothing fails: a straight, folded or zero-length limb and an opposite hint change nothing
// they cannot define.
#include <cstdint>

#include "Runtime/Animation/Stridel/Human.h"
#include "Runtime/Animation/Stridel/Skeleton.h"

namespace stridel
{
// normalize(cross(u, v), dot(u, v) + |u||v|): the identity where that has no direction (opposite, to within
// 1e-4 rad, or zero vectors).
float4 LimbFromTo(const float4& u, const float4& v);

void HumanLimbReachStretch(const Skeleton* skeleton, int32_t top, int32_t mid, int32_t end, const float4& target, float stretch,
    SkeletonPose& local, SkeletonPose& global);
void HumanLimbSolveReach(const Skeleton* skeleton, int32_t top, int32_t mid, int32_t end, const xform& goal, SkeletonPose& local,
    SkeletonPose& global, float weight);
void HumanLimbAimHint(const Skeleton* skeleton, int32_t top, int32_t mid, int32_t end, const float4& hint, SkeletonPose& local,
    SkeletonPose& global, float weight, float thresholdRatio);
void HumanLimbSetEndRotation(const Human& human, const float4& target, int goal, SkeletonPose& local, SkeletonPose& global,
    SkeletonPose& scratch);
// midBone and endBone are human bone numbers; threshold in degrees.
void HumanLimbUntwistEnd(const Human& human, SkeletonPose& local, SkeletonPose& scratch, int midBone, int endBone, int iterations,
    float threshold);
}
