#pragma once
// Arithmetic on human poses: reset, accumulation, add and subtract, weight, mirror, masked blend and additive
// blend, masked clear. Goal transforms and the root combine as xforms with sign-corrected quaternions; muscles
// and translations component by component. In place on caller records; nothing allocates.
#include "Runtime/Animation/Stridel/HumanPose.h"

namespace stridel
{
// Root and goal transforms identity, look-at 0, every muscle and translation 0; goal weights, hints, the hands'
// grab transforms and scalars stay.
void HumanPoseReset(HumanPose& pose);
// An accumulator: root and goals t 0, q all zero, s 1; muscles and translations 0; look-at and weights untouched.
void HumanPoseClearForSum(HumanPose& pose);
void HumanPoseAdd(HumanPose& destination, const HumanPose& pose, const HumanPose& delta);
void HumanPoseSub(HumanPose& destination, const HumanPose& pose, const HumanPose& reference);
void HumanPoseWeight(HumanPose& destination, const HumanPose& source, float weight);
void HumanPoseMirror(HumanPose& pose);
void HumanPoseWeightedAdd(HumanPose& accumulator, const HumanPose& pose, float weight);
// The identity fills the weight missing below 1, then every rotation is normalised.
void HumanPoseNormalizeWeightedSum(HumanPose& accumulator, float totalWeight);
void HumanPoseBlendMasked(HumanPose& destination, const HumanPose& source, const HumanPoseMask& mask, float weight);
void HumanPoseAddMasked(HumanPose& destination, const HumanPose& source, const HumanPoseMask& mask, float weight);
void HumanPoseClearMasked(HumanPose& pose, const HumanPoseMask& mask);

// b negated when its four-component dot product with a is negative.
float4 QuatAlignedTo(const float4& a, const float4& b);
// normalize(k x, k y, k z, w): the angle scaled, the real part kept.
float4 QuatWeighted(const float4& q, float k);
}
