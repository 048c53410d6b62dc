#pragma once
// Where a human pose meets its skeleton: the body frame (centre of mass and orientation), the folding of
// muscles of missing bones into their neighbours, muscles into bone rotations, and the goal frames and hints
// the IK pass starts from. Nothing allocates; callers pass an avatar whose human description was validated.
#include "Runtime/Animation/Stridel/Human.h"
#include "Runtime/Animation/Stridel/HumanPose.h"

namespace stridel
{
// Centre of mass and body orientation of a global pose of the human skeleton, scale 1.
xform HumanComputeBodyX(const Human& human, const SkeletonPose& global);
float4 HumanBoneMassCenter(const Human& human, const SkeletonPose& global, int bone);
float4 HumanComputeBodyOrientation(const Human& human, const SkeletonPose& global);
void HumanPoseAdjustForMissingBones(const Human& human, HumanPose& pose);
void HumanSetBoneFromMuscles(const Human& human, const HumanPose& pose, SkeletonPose& local, int bone);
// Bones 1..24 and the fingers of the hands the human has; the hips are placed by the retarget.
void HumanPoseToSkeletonPose(const Human& human, const HumanPose& pose, SkeletonPose& local);
float4 HumanGoalAxisRotation(int goal);
float4 HumanGoalHintPosition(const Human& human, const SkeletonPose& global, int goal);

struct HumanGoalChain
{
    int goalBone, upperBone, middleBone, endBone;
};
const HumanGoalChain& HumanGoalChainOf(int goal);
}
