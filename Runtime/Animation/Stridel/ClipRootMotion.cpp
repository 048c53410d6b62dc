/*
 * Turns two sets of sampled curve values, previous and current, into the motion between them and
 * the pose's root and feet relative to that motion. The source is the motion curves if mapped,
 * else the root curves reduced to yaw, offset and baked, else the transforms passed in by the
 * caller. Phases and cycle counts come from the normalized times; they weight the loop correction
 * and carry the current transform across loop ends. Mirroring comes after the delta is taken, and
 * foot speeds last, since they need the final delta and feet. The start and stop values must
 * already be stored in the constant.
 */
#include "Runtime/Animation/Stridel/ClipRootMotion.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "Runtime/Animation/Stridel/HumanPoseOperations.h"

namespace stridel
{
namespace
{
constexpr float kRootMotionPi = 3.14159274f;
constexpr float kRootMotionTwoPi = 6.28318548f;
constexpr float kDegreesToRadians = 0.017453292f;
constexpr float kOffsetHalfAngleLimit = 1.5707954f;
constexpr float kDeltaWFloor = 1e-6f;

// Seven consecutive index entries hold translation x, y, z and rotation x, y, z, w. An unmapped
// entry (-1) keeps its identity value, so a group with only z mapped gives (0, 0, z) and no
// rotation.
template<class Read>
xform XformFromGroup(const ClipMuscleConstant& constant, int group, Read read)
{
    float parts[7] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f};
    for (int k = 0; k < 7; ++k)
    {
        const int32_t index = constant.m_IndexArray[group + k];
        if (index != -1)
            parts[k] = read(index);
    }
    xform x;
    x.t = {parts[0], parts[1], parts[2], 0.0f};
    x.q = QuatNormalize(float4{parts[3], parts[4], parts[5], parts[6]});
    return x;
}

bool HasGroup(const ClipMuscleConstant& constant, int group)
{
    for (int k = 0; k < 7; ++k)
        if (constant.m_IndexArray[group + k] != -1)
            return true;
    return false;
}

xform XformInverseOf(const xform& x)
{
    return XformInvMul(x, XformIdentity());
}

// (k D.t, D.q weighted by k, scale 1): a fraction of a transform.
xform WeightedXform(const xform& d, float k)
{
    xform r;
    r.t = Scale(d.t, k);
    r.q = QuatWeighted(d.q, k);
    return r;
}

// Keeps a divisor away from zero near a half turn; larger values pass with their sign.
float DeltaW(float w)
{
    return std::fabs(w) < kDeltaWFloor ? kDeltaWFloor : w;
}

// The same rotation with w made positive; the mask keeps the components of the vector part that may turn.
float4 CleanDeltaRotation(const float4& q, const float4& keep)
{
    // Dividing by w gives the same result for q and -q. With only y kept, (0.1, 0.2, 0, 0.97)
    // becomes (0, 0.206, 0, 1), normalized to (0, 0.202, 0, 0.979).
    const float d = DeltaW(q.w);
    return QuatNormalize(float4{q.x / d * keep.x, q.y / d * keep.y, q.z / d * keep.z, 1.0f});
}

// Length of the per-axis angles over dt, which must not be zero: 90 degrees about y in 0.5 seconds
// is 1.571 / 0.5 = 3.14 radians per second.
float AngularSpeed(const float4& q, float dt)
{
    const float d = DeltaW(q.w);
    const float4 v{2.0f * std::atan(q.x / d), 2.0f * std::atan(q.y / d), 2.0f * std::atan(q.z / d), 0.0f};
    return Length3(v) / dt;
}

float4 MirrorT(const float4& t)
{
    return {-t.x, t.y, t.z, t.w};
}
float4 MirrorQ(const float4& q)
{
    return {q.x, -q.y, -q.z, q.w};
}
void MirrorXform(xform& x)
{
    x.t = MirrorT(x.t);
    x.q = MirrorQ(x.q);
}
// Adds a half turn about the foot's own y axis to the plain mirror; the caller also swaps left and
// right.
xform MirrorFoot(const xform& x)
{
    xform r = x;
    r.t = MirrorT(x.t);
    r.q = QuatNormalize(QuatMul(MirrorQ(x.q), float4{0.0f, 1.0f, 0.0f, 0.0f}));
    return r;
}

// t.y lowered to the lower of the two feet when a foot lies below it.
void LowerToFeet(xform& x, const xform& left, const xform& right)
{
    x.t.y = std::min(x.t.y, std::min(left.t.y, right.t.y));
}

int32_t TruncatedCycles(float cycles)
{
    return static_cast<int32_t>(std::trunc(cycles));
}
}

xform XformFromValues(const ClipMuscleConstant& constant, const float* values, int group)
{
    return XformFromGroup(constant, group, [values](int32_t i) { return values[i]; });
}

// The delta array must have an entry for each mapped index of the group.
xform XformFromDeltaStart(const ClipMuscleConstant& constant, int group)
{
    const ValueDelta* deltas = constant.m_ValueArrayDelta.Get();
    return XformFromGroup(constant, group, [deltas](int32_t i) { return deltas[i].m_Start; });
}

xform XformFromDeltaStop(const ClipMuscleConstant& constant, int group)
{
    const ValueDelta* deltas = constant.m_ValueArrayDelta.Get();
    return XformFromGroup(constant, group, [deltas](int32_t i) { return deltas[i].m_Stop; });
}

bool HasMotionCurves(const ClipMuscleConstant& constant)
{
    return HasGroup(constant, kMotionCurveGroup);
}

bool HasRootCurves(const ClipMuscleConstant& constant)
{
    return HasGroup(constant, kRootCurveGroup);
}

float4 QuatYaw(const float4& q)
{
    const float length2 = q.y * q.y + q.w * q.w;
    // A half turn about x or z has y = w = 0 and no yaw to extract; the negated test catches NaN
    // too.
    if (!(length2 > kNormalizeEpsilon))
        return {0.0f, 0.0f, 0.0f, 1.0f};
    const float k = 1.0f / std::sqrt(length2);
    return {0.0f, q.y * k, 0.0f, q.w * k};
}

float4 OrientationOffsetRotation(float degrees)
{
    float a = degrees * kDegreesToRadians;
    a = std::copysign(std::fmod(std::fabs(a) + kRootMotionPi, kRootMotionTwoPi) - kRootMotionPi, a);
    // The limit lies just under half of pi, which keeps the cosine positive. An offset of 90
    // degrees gives h = 0.785 and (0, 0.707, 0, 0.707).
    const float h = std::clamp(a * 0.5f, -kOffsetHalfAngleLimit, kOffsetHalfAngleLimit);
    return {0.0f, std::sin(h), 0.0f, std::cos(h)};
}

// When looping, time 2.3 without offset gives phase 0.3 and 2 cycles, and -0.25 gives -0.25 + 1 =
// 0.75. Otherwise time is clamped and cycles stays 0. A negative speed, -0.0 included, reverses
// the phase.
float ClipPhase(const ClipMuscleConstant& constant, float normalizedTime, float cycleOffset, bool negativeTime, float speed,
    float& cycles)
{
    float f;
    cycles = 0.0f;
    if (constant.m_LoopTime)
        f = std::modf(cycleOffset + normalizedTime, &cycles);
    else
        f = std::clamp(normalizedTime, 0.0f, 1.0f);
    if (constant.m_LoopTime && negativeTime)
        f += 1.0f;
    if (std::signbit(speed))
        f = 1.0f - f;
    return f;
}

xform XformPower(const xform& delta, int32_t n)
{
    xform r;
    for (int32_t i = 0; i < n; ++i)
    {
        // The step is rotated by the turn gathered so far, so the translation must be updated
        // before r.q. Two steps of (0, 0, 1) with a 90 degree yaw end at (1, 0, 1).
        r.t = Add(r.t, QuatRotate(r.q, delta.t));
        r.q = QuatMul(r.q, delta.q);
    }
    return r;
}

xform AddLoopCycles(const xform& x, const xform& start, const xform& stop, int32_t cycles, float direction)
{
    if (cycles == 0)
        return x;
    const bool backward = (cycles < 0) != (direction < 0.0f);
    // The cycle transform carries start onto stop, or back again, and is applied on the left so
    // that each cycle begins where the last ended. From z = 0 to z = 2, three cycles move z = 0.5
    // to 6.5. A negative direction flips the sense.
    const xform cycle = backward ? XformMul(start, XformInverseOf(stop)) : XformMul(stop, XformInverseOf(start));
    return XformMul(XformPower(cycle, std::abs(cycles)), x);
}

void ApplyRootOffsetAndBake(xform& x, const float4& offset, const float4& rotation, const xform& reference, bool keepOrientation,
    bool keepY, bool keepXZ)
{
    x.t = Add(x.t, offset);
    x.q = QuatNormalize(QuatMul(rotation, x.q));
    if (keepOrientation)
        x.q = reference.q;
    if (keepY)
        x.t.y = reference.t.y;
    if (keepXZ)
    {
        x.t.x = reference.t.x;
        x.t.z = reference.t.z;
    }
}

void EvaluateClipRootMotion(const ClipMuscleConstant& k, const ClipSampleInput& input, const float* previous, const float* current,
    const XformQuad* quad, MotionOutput& motion, ClipRootMotion& rootMotion, bool humanoid, bool ignoreCurves)
{
    const bool hasMotion = !ignoreCurves && HasMotionCurves(k);
    const bool hasRoot = !ignoreCurves && HasRootCurves(k);
    MotionOutputInit(motion);
    rootMotion = ClipRootMotion{};
    if (!hasMotion && !hasRoot && quad == nullptr)
        return;

    const float cycleOffset = k.m_CycleOffset + input.cycleOffset;
    const bool negativeTime = input.time < 0.0f;
    float nu = 0.0f, nv = 0.0f;
    const float u = ClipPhase(k, input.time, cycleOffset, negativeTime, input.speed, nu);
    const float v = ClipPhase(k, input.previousTime, cycleOffset, negativeTime, input.speed, nv);

    // Read even when ignoreCurves is set, so both value arrays must cover the mapped root curves.
    const xform rootPrev = XformFromValues(k, previous, kRootCurveGroup);
    const xform rootCur = XformFromValues(k, current, kRootCurveGroup);
    xform footCurL, footCurR, footPrevL, footPrevR;
    if (humanoid)
    {
        footCurL = XformFromValues(k, current, kLeftFootGoalCurveGroup);
        footCurR = XformFromValues(k, current, kRightFootGoalCurveGroup);
        footPrevL = XformFromValues(k, previous, kLeftFootGoalCurveGroup);
        footPrevR = XformFromValues(k, previous, kRightFootGoalCurveGroup);
    }
    const xform& g0 = k.m_DeltaPose.m_GoalArray[kLeftFootGoal].m_X;
    const xform& g1 = k.m_DeltaPose.m_GoalArray[kRightFootGoal].m_X;

    xform s, e, cur, prev;
    bool hasPosition = true, hasRotation = true;
    if (hasMotion)
    {
        s = XformFromDeltaStart(k, kMotionCurveGroup);
        e = XformFromDeltaStop(k, kMotionCurveGroup);
        cur = XformFromValues(k, current, kMotionCurveGroup);
        prev = XformFromValues(k, previous, kMotionCurveGroup);
    }
    else if (hasRoot)
    {
        s = XformFromDeltaStart(k, kRootCurveGroup);
        e = XformFromDeltaStop(k, kRootCurveGroup);
        cur = rootCur;
        prev = rootPrev;
        // Only yaw belongs to the motion; the tilt left out here remains in the root relative to
        // it, computed below.
        for (xform* x : {&s, &e, &cur, &prev})
            x->q = QuatYaw(x->q);
        if (humanoid && k.m_HeightFromFeet)
        {
            LowerToFeet(s, XformMul(k.m_StartX, k.m_LeftFootStartX), XformMul(k.m_StartX, k.m_RightFootStartX));
            // The feet at the stop are not stored: they are the start feet with the start-to-stop
            // difference undone.
            LowerToFeet(e, XformMul(k.m_StopX, XformMul(k.m_LeftFootStartX, XformInverseOf(g0))),
                XformMul(k.m_StopX, XformMul(k.m_RightFootStartX, XformInverseOf(g1))));
            LowerToFeet(cur, XformMul(rootCur, footCurL), XformMul(rootCur, footCurR));
            LowerToFeet(prev, XformMul(rootPrev, footPrevL), XformMul(rootPrev, footPrevR));
        }
        float4 offset{0.0f, k.m_Level, 0.0f, 0.0f};
        float4 rotation = OrientationOffsetRotation(k.m_OrientationOffsetY);
        // Uses s before it is offset: a start height of 0.9 with level 0.1 gives -0.8, putting the
        // start at 0.1.
        if (k.m_KeepOriginalPositionY)
            offset.y = k.m_Level - s.t.y;
        if (k.m_KeepOriginalPositionXZ)
        {
            offset.x = -s.t.x;
            offset.z = -s.t.z;
        }
        if (k.m_KeepOriginalOrientation)
            rotation = QuatNormalize(QuatMul(rotation, QuatConj(s.q)));
        // s goes first because the others take their baked parts from the finished s.
        ApplyRootOffsetAndBake(s, offset, rotation, s, false, false, k.m_LoopBlendPositionXZ);
        for (xform* x : {&e, &cur, &prev})
            ApplyRootOffsetAndBake(*x, offset, rotation, s, k.m_LoopBlendOrientation, k.m_LoopBlendPositionY, k.m_LoopBlendPositionXZ);
        motion.humanScalar = k.m_LoopBlendPositionXZ ? 0.0f : 1.0f;
    }
    else
    {
        s = quad->startX;
        e = quad->stopX;
        cur = quad->currentX;
        prev = quad->previousX;
        hasPosition = quad->hasPosition != 0;
        hasRotation = quad->hasRotation != 0;
    }

    const bool curveSource = hasMotion || hasRoot;
    xform rootRelCur = curveSource ? XformInvMul(cur, rootCur) : rootCur;
    xform rootRelPrev = curveSource ? XformInvMul(prev, rootPrev) : rootPrev;

    if (k.m_LoopTime && k.m_LoopBlend)
    {
        // What the root at the stop lacks to match the root at the start, each relative to its
        // motion. Weighted by phase, it adds nothing at 0 and closes the gap at 1.
        const xform err = XformInvMul(XformInvMul(e, k.m_StopX), XformInvMul(s, k.m_StartX));
        rootRelCur = XformMul(rootRelCur, WeightedXform(err, u));
        if (humanoid)
        {
            footCurL = XformMul(footCurL, WeightedXform(g0, u));
            footCurR = XformMul(footCurR, WeightedXform(g1, u));
            rootRelPrev = XformMul(rootRelPrev, WeightedXform(err, v));
            footPrevL = XformMul(footPrevL, WeightedXform(g0, v));
            footPrevR = XformMul(footPrevR, WeightedXform(g1, v));
        }
    }

    xform fCurL, fCurR, fPrevL, fPrevR;
    if (humanoid)
    {
        fCurL = XformMul(rootRelCur, footCurL);
        fCurR = XformMul(rootRelCur, footCurR);
        fPrevL = XformMul(rootRelPrev, footPrevL);
        fPrevR = XformMul(rootRelPrev, footPrevR);
    }

    xform d;
    if (k.m_LoopTime)
        d = XformInvMul(prev, AddLoopCycles(cur, s, e, TruncatedCycles(nu - nv), input.speed));
    else if (input.previousTime != input.time)
        d = XformInvMul(prev, cur);
    float4 keep{1.0f, 1.0f, 1.0f, 0.0f};
    if (hasRoot && !hasMotion)
    {
        if (k.m_LoopBlendPositionY)
            d.t.y = 0.0f;
        if (k.m_LoopBlendPositionXZ)
            d.t.x = d.t.z = 0.0f;
        keep = {0.0f, k.m_LoopBlendOrientation ? 0.0f : 1.0f, 0.0f, 0.0f};
    }
    float4 dq = CleanDeltaRotation(d.q, keep);
    // Stored before cycles are accumulated and before mirroring, so these three hold neither.
    rootMotion.currentMotionX = cur;
    rootMotion.stopMotionX = e;
    rootMotion.startMotionX = s;
    rootMotion.hasPosition = hasPosition ? 1 : 0;
    rootMotion.hasRotation = hasRotation ? 1 : 0;
    if (k.m_LoopTime && input.accumulateCycles)
        cur = AddLoopCycles(cur, s, e, TruncatedCycles(nu), 0.0f);

    // Two mirrors cancel out.
    const bool mirrored = k.m_Mirror != (input.mirror != 0);
    if (humanoid && mirrored)
    {
        for (xform* x : {&cur, &s, &e, &rootRelCur})
            MirrorXform(*x);
        d.t = MirrorT(d.t);
        dq = MirrorQ(dq);
        const xform curL = fCurL, prevL = fPrevL;
        fCurL = MirrorFoot(fCurR);
        fCurR = MirrorFoot(curL);
        fPrevL = MirrorFoot(fPrevR);
        fPrevR = MirrorFoot(prevL);
    }

    // Times are fractions of the clip: from 0.25 to 0.5 of 2 seconds at speed 2 gives 0.25
    // seconds. Speed 0 gives 0, which skips the divisions below.
    motion.deltaTime = input.speed == 0.0f ? 0.0f : (input.time - input.previousTime) * (k.m_StopTime - k.m_StartTime) / std::fabs(input.speed);
    motion.deltaT = d.t;
    motion.deltaQ = dq;
    rootMotion.poseRootX = rootRelCur;
    if (humanoid)
    {
        motion.leftFootX1 = fCurL;
        motion.rightFootX1 = fCurR;
    }
    rootMotion.motionX = input.relativeToStart ? XformInvMul(s, cur) : cur;
    if (motion.deltaTime != 0.0f && humanoid)
    {
        xform delta;
        delta.t = d.t;
        delta.q = dq;
        // Foot movement with the body's travel included: if the body advances 0.1 while the foot
        // slides from 0.3 to 0.2 relative to it, the result is 0, a planted foot.
        motion.leftFootX2 = XformInvMul(fPrevL, XformMul(delta, fCurL));
        motion.rightFootX2 = XformInvMul(fPrevR, XformMul(delta, fCurR));
        motion.leftFootValue1 = Length3(motion.leftFootX2.t) / motion.deltaTime;
        motion.leftFootValue2 = AngularSpeed(motion.leftFootX2.q, motion.deltaTime);
        motion.rightFootValue1 = Length3(motion.rightFootX2.t) / motion.deltaTime;
        motion.rightFootValue2 = AngularSpeed(motion.rightFootX2.q, motion.deltaTime);
    }
}
}
