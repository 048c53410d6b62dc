/*
 * Resets motion records, hands their copying, summing and blending to motion_arithmetic, and
 * derives velocities from a record's step delta. A weighted average takes three calls in order:
 * clear the accumulator, add each source with its weight, then normalise by the total weight, with
 * the same humanoid flag and mask so that the calls agree on the groups.
 */
#include "Runtime/Animation/Stridel/MotionOutput.h"

#include <algorithm>
#include <cmath>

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
    // Both scalars are read out first because the assignment below resets the whole record,
    // deltaTime and foot values included.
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

// The scale of x is dropped: the delta is stored as translation and rotation alone.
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
    // Tangent of half the angle, the cosine taken from the unit length. For deltaQ = (0, 0.7071,
    // 0, 0.7071) and dt = 0.5, u is 1, theta is pi / 2 and the result's y is pi radians per
    // second.
    const float u = s / std::sqrt(1.0f - s * s);
    const float theta = 2.0f * simd_approx::AtanPositive(u);
    const float k = theta / s / dt;
    return {q.x * k, q.y * k, q.z * k, 0.0f};
}

}
