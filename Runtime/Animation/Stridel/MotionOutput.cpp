#include "Runtime/Animation/Stridel/MotionOutput.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "Runtime/Animation/Stridel/HumanPoseOperations.h"
#include "Runtime/Animation/Stridel/MotionArithmetic.h"
#include "Runtime/Math/Simd/SimdApproximations.h"

namespace stridel
{
void MotionOutputInit(MotionOutput& motion)
{
    motion = MotionOutput();
}

void MotionOutputInitTransforms(MotionOutput& motion)
{
    const float deltaScalar = motion.deltaScalar;
    const float humanScalar = motion.humanScalar;
    motion = MotionOutput();
    motion.deltaScalar = deltaScalar;
    motion.humanScalar = humanScalar;
}

void XformQuadInit(XformQuad& quad)
{
    quad = XformQuad();
}

void MotionOutputCopy(MotionOutput& d, const MotionOutput& s, bool humanoid, const HumanPoseMask& mask)
{
    motion_arithmetic::Copy(d, s, humanoid, mask);
}

void MotionOutputClearForSum(MotionOutput& m, bool humanoid)
{
    motion_arithmetic::ClearForSum(m, humanoid);
}

void MotionOutputWeightedAdd(MotionOutput& a, const MotionOutput& s, bool humanoid, const HumanPoseMask& mask, float w)
{
    motion_arithmetic::WeightedAdd(a, s, humanoid, mask, w);
}

void MotionOutputNormalizeWeightedSum(MotionOutput& a, bool humanoid, const HumanPoseMask& mask, float total)
{
    motion_arithmetic::NormalizeWeightedSum(a, humanoid, mask, total);
}

void MotionOutputBlend(MotionOutput& d, const MotionOutput& s, bool humanoid, const HumanPoseMask& mask, float w)
{
    motion_arithmetic::Blend(d, s, humanoid, mask, w);
}

float4 MotionOutputGetDeltaT(const MotionOutput& motion)
{
    return motion.deltaT;
}

float4 MotionOutputGetDeltaQ(const MotionOutput& motion)
{
    return motion.deltaQ;
}

xform MotionOutputGetDeltaX(const MotionOutput& motion)
{
    xform x;
    x.t = motion.deltaT;
    x.q = motion.deltaQ;
    return x;
}

void MotionOutputSetDeltaT(MotionOutput& motion, const float4& t)
{
    motion.deltaT = t;
}

void MotionOutputSetDeltaX(MotionOutput& motion, const xform& x)
{
    motion.deltaT = x.t;
    motion.deltaQ = x.q;
}

float4 MotionOutputVelocity(const MotionOutput& motion)
{
    if (motion.deltaTime == 0.0f)
        return {0.0f, 0.0f, 0.0f, 0.0f};
    return Scale(motion.deltaT, 1.0f / motion.deltaTime);
}

float4 MotionOutputAngularVelocity(const MotionOutput& motion)
{
    const float dt = motion.deltaTime;
    if (dt == 0.0f)
        return {0.0f, 0.0f, 0.0f, 0.0f};
    const float4 q = QuatNormalize(motion.deltaQ);
    const float s = Length3(q);
    if (s == 0.0f)
        return {0.0f, 0.0f, 0.0f, 0.0f};
    const float u = s / std::sqrt(1.0f - s * s);
    const float theta = 2.0f * simd_approx::AtanPositive(u);
    const float k = theta / s / dt;
    return {q.x * k, q.y * k, q.z * k, 0.0f};
}

namespace motion_output_detail
{
// std::modf's results without the library call every clip sampling made: below 2^23 the truncation fits an
// int and the fraction is exact; above it (and for infinities) the value is whole; a NaN gives NaN twice.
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

float ComputeClipTime(bool loop, float time, float start, float stop, float cycleOffset, float direction, bool negativeTime,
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
