#include "Runtime/Animation/Stridel/MotionOutput.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Animation/Stridel/HumanPoseOperations.h"
#include "Runtime/Math/Simd/SimdApproximations.h"

namespace stridel
{
namespace
{
constexpr float4 kZeroQ = {0.0f, 0.0f, 0.0f, 0.0f};
constexpr float4 kUnitS = {1.0f, 1.0f, 1.0f, 1.0f};

struct MotionGroups
{
    bool root, leftFoot, rightFoot, human;
};

MotionGroups GroupsOf(bool humanoid, const HumanPoseMask& mask)
{
    if (!humanoid)
        return {true, false, false, false};
    return {mask.Test(HumanPoseMask::kRootBit), HumanPoseMaskHasLeftFootGoal(mask), HumanPoseMaskHasRightFootGoal(mask), true};
}

void AccumulateTQ(xform& a, const xform& s, float w)
{
    a.t = Add(a.t, Scale(s.t, w));
    a.q = Add(a.q, QuatAlignedTo(a.q, Scale(s.q, w)));
}

float4 MotionLerp(const float4& a, const float4& b, float w)
{
    return Add(a, Scale(Sub(b, a), w));
}

float4 BlendQ(const float4& a, const float4& b, float w)
{
    return QuatNormalize(MotionLerp(a, QuatAlignedTo(a, b), w));
}

void BlendX(xform& d, const xform& s, float w)
{
    d.t = MotionLerp(d.t, s.t, w);
    d.q = BlendQ(d.q, s.q, w);
    d.s = MotionLerp(d.s, s.s, w);
}

float4 FillRotation(const float4& q, float r)
{
    return QuatNormalize(float4{q.x, q.y, q.z, q.w + r});
}

void ClearX(xform& x)
{
    x.t = kZeroQ;
    x.q = kZeroQ;
    x.s = kUnitS;
}
}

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
    const MotionGroups groups = GroupsOf(humanoid, mask);
    if (groups.root)
    {
        d.deltaT = s.deltaT;
        d.deltaQ = s.deltaQ;
        d.deltaScalar = s.deltaScalar;
        d.rootX = s.rootX;
    }
    if (groups.leftFoot)
    {
        d.leftFootX1 = s.leftFootX1;
        d.leftFootX2 = s.leftFootX2;
        d.leftFootValue1 = s.leftFootValue1;
        d.leftFootValue2 = s.leftFootValue2;
    }
    if (groups.rightFoot)
    {
        d.rightFootX1 = s.rightFootX1;
        d.rightFootX2 = s.rightFootX2;
        d.rightFootValue1 = s.rightFootValue1;
        d.rightFootValue2 = s.rightFootValue2;
    }
    if (groups.human)
        d.humanScalar = s.humanScalar;
}

void MotionOutputClearForSum(MotionOutput& m, bool humanoid)
{
    m.deltaT = kZeroQ;
    m.deltaQ = kZeroQ;
    m.deltaScalar = 0.0f;
    m.rootX.t = kZeroQ;
    m.rootX.q = kZeroQ;
    m.rootX.s = kUnitS;
    if (!humanoid)
        return;
    ClearX(m.leftFootX1);
    ClearX(m.leftFootX2);
    ClearX(m.rightFootX1);
    ClearX(m.rightFootX2);
    m.humanScalar = 0.0f;
    m.leftFootValue1 = m.leftFootValue2 = m.rightFootValue1 = m.rightFootValue2 = 0.0f;
}

void MotionOutputWeightedAdd(MotionOutput& a, const MotionOutput& s, bool humanoid, const HumanPoseMask& mask, float w)
{
    const MotionGroups groups = GroupsOf(humanoid, mask);
    if (groups.root)
    {
        a.deltaT = Add(a.deltaT, Scale(s.deltaT, w));
        a.deltaQ = Add(a.deltaQ, QuatAlignedTo(a.deltaQ, Scale(s.deltaQ, w)));
        a.deltaScalar += w * s.deltaScalar;
        AccumulateTQ(a.rootX, s.rootX, w);
    }
    if (groups.leftFoot)
    {
        AccumulateTQ(a.leftFootX1, s.leftFootX1, w);
        AccumulateTQ(a.leftFootX2, s.leftFootX2, w);
        a.leftFootValue1 = std::max(a.leftFootValue1, s.leftFootValue1);
        a.leftFootValue2 = std::max(a.leftFootValue2, s.leftFootValue2);
    }
    if (groups.rightFoot)
    {
        AccumulateTQ(a.rightFootX1, s.rightFootX1, w);
        AccumulateTQ(a.rightFootX2, s.rightFootX2, w);
        a.rightFootValue1 = std::max(a.rightFootValue1, s.rightFootValue1);
        a.rightFootValue2 = std::max(a.rightFootValue2, s.rightFootValue2);
    }
    if (groups.human)
        a.humanScalar += w * s.humanScalar;
}

void MotionOutputNormalizeWeightedSum(MotionOutput& a, bool humanoid, const HumanPoseMask& mask, float total)
{
    const MotionGroups groups = GroupsOf(humanoid, mask);
    const float r = std::clamp(1.0f - total, 0.0f, 1.0f);
    if (groups.root)
    {
        a.deltaQ = FillRotation(a.deltaQ, r);
        a.rootX.q = FillRotation(a.rootX.q, r);
        if (total > 0.0f)
            a.deltaScalar /= total;
    }
    if (groups.leftFoot)
    {
        a.leftFootX1.q = FillRotation(a.leftFootX1.q, r);
        a.leftFootX2.q = FillRotation(a.leftFootX2.q, r);
    }
    if (groups.rightFoot)
    {
        a.rightFootX1.q = FillRotation(a.rightFootX1.q, r);
        a.rightFootX2.q = FillRotation(a.rightFootX2.q, r);
    }
    if (groups.human && total > 0.0f)
        a.humanScalar /= total;
}

void MotionOutputBlend(MotionOutput& d, const MotionOutput& s, bool humanoid, const HumanPoseMask& mask, float w)
{
    if (w >= 1.0f)
    {
        MotionOutputCopy(d, s, humanoid, mask);
        return;
    }
    const MotionGroups groups = GroupsOf(humanoid, mask);
    if (groups.root)
    {
        d.deltaT = MotionLerp(d.deltaT, s.deltaT, w);
        d.deltaQ = BlendQ(d.deltaQ, s.deltaQ, w);
        d.deltaScalar += w * (s.deltaScalar - d.deltaScalar);
        BlendX(d.rootX, s.rootX, w);
    }
    if (groups.leftFoot)
    {
        BlendX(d.leftFootX1, s.leftFootX1, w);
        BlendX(d.leftFootX2, s.leftFootX2, w);
        d.leftFootValue1 = std::max(d.leftFootValue1, s.leftFootValue1);
        d.leftFootValue2 = std::max(d.leftFootValue2, s.leftFootValue2);
    }
    if (groups.rightFoot)
    {
        BlendX(d.rightFootX1, s.rightFootX1, w);
        BlendX(d.rightFootX2, s.rightFootX2, w);
        d.rightFootValue1 = std::max(d.rightFootValue1, s.rightFootValue1);
        d.rightFootValue2 = std::max(d.rightFootValue2, s.rightFootValue2);
    }
    if (groups.human)
        d.humanScalar += w * (s.humanScalar - d.humanScalar);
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

float ComputeClipTime(bool loop, float time, float start, float stop, float cycleOffset, float direction, bool negativeTime,
    float& normalizedTime, float& cycles)
{
    float whole = 0.0f;
    const float fraction = std::modf(time + cycleOffset, &whole);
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
