#pragma once
// The pass after a human pose became a skeleton pose: the character looks at the pose's look-at point (cone,
// spine chain, neck and head, eyes), then its four limbs reach their position and hint goals, then their
// rotation goals. Changes the local pose of the human skeleton; the global pose must be current on entry and is
// working state. Nothing allocates.
#include "Runtime/Animation/Stridel/Human.h"
#include "Runtime/Animation/Stridel/HumanPose.h"

namespace stridel
{
// The rotation that turns a bone so that the gaze of frame (along -axis) from the look-from point meets target,
// weighted by w; the identity where look and want are exactly opposite.
float4 HumanAimBone(const float4& bonePosition, const float4& lookFrom, const float4& frame, const float4& axis, const float4& target,
    float weight);
void HumanSolveLookAtAndGoals(const Human& human, const HumanPose& pose, SkeletonPose& local, SkeletonPose& global, SkeletonPose& scratch);
}
