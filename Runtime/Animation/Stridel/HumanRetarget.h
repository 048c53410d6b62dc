#pragma once
// A human pose onto an avatar's human skeleton: root and goals into avatar space, every bone's rotation from its
// muscles, the translation degrees of freedom, and the hips placed so that the body frame lands where the pose
// says. The limb twist pass then moves each limb's twist into its lower segments by the avatar's shares.
#include "Runtime/Animation/Stridel/Human.h"
#include "Runtime/Animation/Stridel/HumanPose.h"

namespace stridel
{
// The working pose keeps the source's look-at, goal weights and hints, with root and goals in avatar space; with
// a muscle pose the goals and every bone but the hips follow it.
void HumanRetargetToSkeleton(const Human& human, const HumanPose& source, const HumanPose* musclePose, const xform& avatarX,
    HumanPose& working, SkeletonPose& local, SkeletonPose& global);
// Offsets each translation bone from its reference place in its parent bone's frame; global is scratch.
void HumanApplyTranslationDoF(const Human& human, const HumanPose& pose, const SkeletonPose& reference, SkeletonPose& local, SkeletonPose& global);

// Keeps share of the bone's twist in it and hands the rest to the child bone; scratch is overwritten.
void HumanTransferTwist(const Human& human, SkeletonPose& local, SkeletonPose& scratch, int bone, int childBone, const float* share);
void HumanDistributeLimbTwist(const Human& human, SkeletonPose& local, SkeletonPose& scratch);
}
