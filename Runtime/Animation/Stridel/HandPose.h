#pragma once
// The hand of a humanoid pose: the words that name its fingers, phalanges and degrees of freedom, its rest value,
// and the step that turns its degrees of freedom into finger bone rotations.
#include <cstdint>

#include "Runtime/Animation/Stridel/HumanPose.h"
#include "Runtime/Animation/Stridel/Skeleton.h"

namespace stridel
{
inline constexpr int kFingerCount = 5;
inline constexpr int kPhalangeCount = 3;
inline constexpr int kFingerDoFCount = 4;
inline constexpr int kHandBoneCount = kFingerCount * kPhalangeCount;

// Callers pass valid indices.
const char* GetFingerName(int finger);
const char* GetPhalangeName(int phalange);
const char* GetFingerDoFName(int degree);

void InitHandPose(HandPose& pose);
// Only the twenty degrees of freedom; the destination's grab transform and scalars stay.
void CopyHandPoseDoF(const HandPose& source, HandPose& destination);
// Per finger and phalange whose bone map entry (finger-major, 15 entries, -1 for a missing bone) names a node of
// the pose: the node's rotation from the muscle vector (0, spread on the proximal phalange only, stretch, 0).
void HandPoseToSkeletonPose(const int32_t* boneMap, const Skeleton& skeleton, const HandPose& hand, SkeletonPose& pose);
}
