#pragma once
// The motion part of one clip evaluation (root-motion delta, root transform, foot goals and foot speeds) and how
// such records copy, accumulate, normalise and blend under a body mask; the velocities derived from it; the
// four root transforms a generic clip's root bone gives; and the mapping of a playable time onto a clip's time.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "Runtime/Animation/Stridel/HumanPose.h"
#include "Runtime/Animation/Stridel/Xform.h"

namespace stridel
{
struct alignas(16) MotionOutput
{
    float deltaTime = 0.0f;
    float4 deltaT{0.0f, 0.0f, 0.0f, 0.0f};
    float4 deltaQ{0.0f, 0.0f, 0.0f, 1.0f};
    float deltaScalar = 0.0f;
    xform leftFootX1;
    xform rightFootX1;
    xform leftFootX2;
    xform rightFootX2;
    float humanScalar = 0.0f;
    float leftFootValue1 = 0.0f;
    float leftFootValue2 = 0.0f;
    float rightFootValue1 = 0.0f;
    float rightFootValue2 = 0.0f;
    xform rootX;
};

struct alignas(16) XformQuad
{
    xform previousX;
    xform currentX;
    xform stopX;
    xform startX;
    uint8_t hasPosition = 0;
    uint8_t hasRotation = 0;
};

void MotionOutputInit(MotionOutput& motion);
// As MotionOutputInit, deltaScalar and humanScalar kept.
void MotionOutputInitTransforms(MotionOutput& motion);
void XformQuadInit(XformQuad& quad);
// A generic character (humanoid false) always takes the root group; a humanoid one the groups its mask selects
// (root bit 0, feet bits 56 and 57) and humanScalar.
void MotionOutputCopy(MotionOutput& destination, const MotionOutput& source, bool humanoid, const HumanPoseMask& mask);
void MotionOutputClearForSum(MotionOutput& motion, bool humanoid);
void MotionOutputWeightedAdd(MotionOutput& accumulator, const MotionOutput& source, bool humanoid, const HumanPoseMask& mask, float weight);
void MotionOutputNormalizeWeightedSum(MotionOutput& accumulator, bool humanoid, const HumanPoseMask& mask, float totalWeight);
void MotionOutputBlend(MotionOutput& destination, const MotionOutput& source, bool humanoid, const HumanPoseMask& mask, float weight);

float4 MotionOutputGetDeltaT(const MotionOutput& motion);
float4 MotionOutputGetDeltaQ(const MotionOutput& motion);
xform MotionOutputGetDeltaX(const MotionOutput& motion);
void MotionOutputSetDeltaT(MotionOutput& motion, const float4& t);
void MotionOutputSetDeltaX(MotionOutput& motion, const xform& x);
// deltaT per second, 0 when the step took no time.
float4 MotionOutputVelocity(const MotionOutput& motion);
// deltaQ's axis times its angle per second (w carries nothing), 0 when the step took no time.
float4 MotionOutputAngularVelocity(const MotionOutput& motion);

namespace motion_output_detail
{
// std::modf's results without a library call: below 2^23 the truncation fits an int and the fraction is exact;
// above it (and for infinities) the value is whole; a NaN gives NaN twice.
inline float SplitWhole(float value, float& whole)
{
    if (!(std::fabs(value) < 8388608.0f))
    {
        whole = value;
        return value != value ? value : std::copysign(0.0f, value);
    }
    whole = std::copysign(static_cast<float>(static_cast<int32_t>(value)), value);
    return std::copysign(value - whole, value);
}
}

// The clip time of a playable time: looping takes the fraction of (time + offset) and counts the cycles, a clip
// that does not loop clamps to [0, 1]; a negative time on a loop reads one cycle on, a negative direction backwards.
// Inline: every clip sampling computes one.
inline float ComputeClipTime(bool loop, float time, float start, float stop, float cycleOffset, float direction, bool negativeTime,
    float& normalizedTime, float& cycles)
{
    float whole = 0.0f;
    const float fraction = motion_output_detail::SplitWhole(time + cycleOffset, whole);
    cycles = loop ? whole : 0.0f;
    float n = loop ? fraction : std::clamp(time, 0.0f, 1.0f);
    if (loop && negativeTime)
        n += 1.0f;
    if (std::signbit(direction))
        n = 1.0f - n;
    normalizedTime = n;
    return start + (stop - start) * n;
}
}
