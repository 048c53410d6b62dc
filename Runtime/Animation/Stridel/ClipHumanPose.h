#pragma once
// A humanoid clip's curve values as a human pose: the plain read-out of a value array or of the clip's start
// values, and the per-frame form with the loop-blend drift, mirroring and the root and goals in the clip's
// motion space. Nothing allocates.
#include "Runtime/Animation/Stridel/Clip.h"
#include "Runtime/Animation/Stridel/ClipRootMotion.h"
#include "Runtime/Animation/Stridel/HumanPose.h"

namespace stridel
{
// Root, the four goal transforms, body and finger muscles and translation offsets; the goals' scales, weights
// and hints, the look-at and the hands' other fields keep what the pose held.
void HumanPoseFromValues(const ClipMuscleConstant& constant, const float* values, HumanPose& pose);
void HumanPoseFromDeltaStart(const ClipMuscleConstant& constant, const ValueDelta* deltas, HumanPose& pose);
// After EvaluateClipRootMotion of the same clip and values: its poseRootX becomes the pose's root.
void EvaluateClipHumanPose(const ClipMuscleConstant& constant, const ClipSampleInput& input, const float* values,
    const ClipRootMotion& rootMotion, HumanPose& pose);
}
