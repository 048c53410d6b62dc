/*
 * Solves a three-node limb analytically, by angles and distances instead of a search. The steps
 * read positions from the global pose and leave their result in the local pose, so global entries
 * below a changed node are stale until the caller runs the local-to-global chain again. The
 * intended order is stretch, reach, hint, then end rotation, because each step builds on the limb
 * shape the earlier one left. Partial weights blend quaternions linearly and normalise afterwards,
 * with signs matched first where two poses are mixed.
 */
#include "Runtime/Animation/Stridel/HumanLimbSolvers.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Animation/Stridel/HumanBody.h"
#include "Runtime/Animation/Stridel/SkeletonAxes.h"

namespace stridel
{
namespace
{
constexpr float kLimbDegreesPerRadian = 57.29578f;
// Directions closer than 1e-4 rad to opposite count as opposite (the squared sine of that angle).
constexpr float kOppositeCrossSquared = 1e-8f;

float4 LimbCross(const float4& a, const float4& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x, 0.0f};
}

float4 Position(const SkeletonPose& pose, int32_t node)
{
    const float4& t = pose.elements[node].t;
    return {t.x, t.y, t.z, 0.0f};
}

// Law of cosines for the inner angle at the mid, with both lengths above zero. Sides 1 and 1 with
// d = 1 give 60 degrees; the clamp turns a distance beyond l1 + l2 into 180, a straight limb.
float BendAngle(float l1, float l2, float d)
{
    return std::acos(std::clamp((l1 * l1 + l2 * l2 - d * d) / (l1 * l2) / 2.0f, -1.0f, 1.0f));
}

float4 QuatLerpTowards(const float4& from, const float4& to, float k)
{
    return Add(from, Scale(Sub(to, from), k));
}

// Q with its sign flipped when it lies in the other hemisphere from the reference.
float4 SameHemisphere(const float4& reference, const float4& q)
{
    const float d = reference.x * q.x + reference.y * q.y + reference.z * q.z + reference.w * q.w;
    return d < 0.0f ? Scale(q, -1.0f) : q;
}

// The twist about x is 2 * atan(x / w), returned without its sign: x equal to w gives 90 degrees.
// The floor on w keeps the division finite near a half turn.
float TwistDegrees(const float4& a)
{
    const float w = std::fabs(a.w) < 1e-6f ? 1e-6f : a.w;
    return std::fabs(2.0f * std::atan(a.x / w) * kLimbDegreesPerRadian);
}

// Inverse of FromAxesSpace, up to normalisation: a node at preRotation * conj(postRotation) comes
// out as the identity.
float4 AxesSpaceRotation(const SkeletonAxes& axes, const float4& q)
{
    return QuatNormalize(QuatMul(QuatMul(QuatConj(axes.preRotation), q), axes.postRotation));
}

float4 FromAxesSpace(const SkeletonAxes& axes, const float4& a)
{
    return QuatMul(QuatMul(axes.preRotation, a), QuatConj(axes.postRotation));
}

float4 TangentOf(const float4& q)
{
    const float w = std::fabs(q.w) < 1e-6f ? 1e-6f : q.w;
    return {q.x / w, q.y / w, q.z / w, 1.0f};
}
}

// Adding |u||v| to the dot product yields the half-angle quaternion without trigonometry. For u =
// (1,0,0) and v = (0,1,0) it is (0,0,1,1) before normalising, 90 degrees about z.
float4 LimbFromTo(const float4& u, const float4& v)
{
    const float4 c = LimbCross(u, v);
    const float lengths = Dot3(u, u) * Dot3(v, v);
    const float dot = Dot3(u, v);
    // Opposite directions (to float precision) leave the axis to rounding noise, zero vectors leave none: no turn.
    if (dot < 0.0f && Dot3(c, c) <= kOppositeCrossSquared * lengths)
        return {0.0f, 0.0f, 0.0f, 1.0f};
    return QuatNormalize(float4{c.x, c.y, c.z, dot + std::sqrt(lengths)});
}

void HumanLimbReachStretch(const Skeleton* skeleton, int32_t top, int32_t mid, int32_t end, const float4& target, float s,
    SkeletonPose& local, SkeletonPose& global)
{
    (void)skeleton;
    const float4 a = Position(global, top), b = Position(global, mid), c = Position(global, end);
    const float length = Length3(Sub(b, a)) + Length3(Sub(c, b));
    if (!(length > 0.0f) || !(s > 0.0f))
        return;
    const float u = Length3(Sub(target, a)) / length;
    if (u <= 1.0f - s)
        return;
    const float k = std::clamp((u - (1.0f - s)) / (2.0f * s), 0.0f, 1.0f);
    const float f = 1.0f + s * k * k;
    local.elements[mid].t = Scale(local.elements[mid].t, f);
    local.elements[end].t = Scale(local.elements[end].t, f);
}

void HumanLimbSolveReach(const Skeleton* skeleton, int32_t top, int32_t mid, int32_t end, const xform& goal, SkeletonPose& local,
    SkeletonPose& global, float w)
{
    const float4 qa0 = local.elements[top].q;
    const float4 qb0 = local.elements[mid].q;
    const float4 m = SkeletonRotationToMuscles(skeleton, &local, mid);
    // The solve starts from a mid without its y muscle and with z at nine tenths; the blend with
    // qb0 further down brings the original back in for weights below one.
    SkeletonMusclesToRotation(skeleton, &local, float4{m.x, 0.0f, 0.9f * m.z, 0.0f}, mid);
    SkeletonPoseLocalToGlobalChain(skeleton, &local, &global, end, mid);

    const float4 a = Position(global, top), b = Position(global, mid), c = Position(global, end);
    const float4 target{goal.t.x, goal.t.y, goal.t.z, 0.0f};
    const float l1 = Length3(Sub(b, a)), l2 = Length3(Sub(c, b));
    const float d = Length3(Sub(c, a)), dt = Length3(Sub(target, a));
    const float4 axis = LimbCross(Sub(b, a), Sub(c, b));
    const float axisLength = Length3(axis);
    // A straight or folded limb has no bend plane and a zero-length segment no angle: the mid is left as it is.
    if (l1 > 0.0f && l2 > 0.0f && axisLength > 1e-12f * l1 * l2)
    {
        // Turning about ab x bc by a positive angle closes the limb. With both segments 1, a
        // current distance of 1.414 (90 degrees) and a wanted one of 1 (60 degrees) give delta =
        // 30 degrees of extra bend.
        const float delta = BendAngle(l1, l2, d) - BendAngle(l1, l2, dt);
        const float4 n = Scale(axis, std::sin(0.5f * delta) / axisLength);
        const float4 r{n.x, n.y, n.z, std::cos(0.5f * delta)};
        global.elements[mid].q = QuatNormalize(QuatMul(r, global.elements[mid].q));
        SkeletonPoseGlobalToLocalChain(skeleton, &global, &local, mid, mid);
    }
    const float4 solvedMid = SameHemisphere(qb0, local.elements[mid].q);
    local.elements[mid].q = QuatNormalize(QuatLerpTowards(qb0, solvedMid, w));
    // The swing of the top needs the end position that the blended mid really reaches, not the
    // fully solved one.
    SkeletonPoseLocalToGlobalChain(skeleton, &local, &global, end, mid);

    const float4 reached = Position(global, end);
    global.elements[top].q = QuatMul(QuatFromTo(Sub(reached, a), Sub(target, a)), global.elements[top].q);
    SkeletonPoseGlobalToLocalChain(skeleton, &global, &local, top, top);
    const float4 solvedTop = local.elements[top].q;
    // The top keeps little of its old rotation even at moderate weights: w = 0.5 leaves 0.0625 of
    // it, w = 1 none.
    const float keep = std::pow(1.0f - w, 4.0f);
    local.elements[top].q = QuatNormalize(QuatLerpTowards(solvedTop, SameHemisphere(solvedTop, qa0), keep));
}

// Both g and n are perpendicular to the line from top to end, so the turn between them is about
// that line and the end stays where it is. A limb without bend, or a hint on the line, defines no
// direction and is left alone.
void HumanLimbAimHint(const Skeleton* skeleton, int32_t top, int32_t mid, int32_t end, const float4& hint, SkeletonPose& local,
    SkeletonPose& global, float w, float r)
{
    const float4 a = Position(global, top), b = Position(global, mid), c = Position(global, end);
    const float reach = Length3(Sub(c, a));
    if (!(reach > 0.0f))
        return;
    const float4 axis = Scale(Sub(c, a), 1.0f / reach);
    const float4 ab = Sub(b, a);
    const float4 g = Sub(ab, Scale(axis, Dot3(ab, axis)));
    const float bend = Length3(g);
    if (!(bend > 0.0f))
        return;
    const float4 ah = Sub(float4{hint.x, hint.y, hint.z, 0.0f}, a);
    const float4 n = Sub(ah, Scale(axis, Dot3(ah, axis)));
    if (!(Length3(n) > 0.0f))
        return;
    const float e = (Length3(ab) + Length3(Sub(c, b))) * r;
    if (bend <= e)
        return;
    const float4 q = LimbFromTo(g, n);
    // Fades the hint in so that a nearly straight limb does not flip. For a limb length of 1 and r
    // = 0.05, e is 0.05: a bend of 0.075 gets half of w, one above 0.1 the full w.
    const float f = bend > 2.0f * e ? w : w * (bend - e) / e;
    // Scaling the vector part scales the tangent of the half angle, so f = 0.5 makes a 90 degree
    // turn about 53 degrees.
    global.elements[top].q = QuatNormalize(QuatMul(float4{f * q.x, f * q.y, f * q.z, q.w}, global.elements[top].q));
    SkeletonPoseGlobalToLocalChain(skeleton, &global, &local, top, top);
}

// Expects the end bone to exist and its parent's global rotation to be current, since the target
// is global and is brought into the parent's space here.
void HumanLimbSetEndRotation(const Human& human, const float4& target, int goal, SkeletonPose& local, SkeletonPose& global,
    SkeletonPose& scratch)
{
    const Skeleton* skeleton = human.skeleton.Get();
    const HumanGoalChain& chain = HumanGoalChainOf(goal);
    const int32_t e = human.boneIndex[chain.endBone];
    const int32_t p = skeleton->nodes[e].parentIndex;
    const float4 parent = p >= 0 ? global.elements[p].q : float4{0.0f, 0.0f, 0.0f, 1.0f};
    local.elements[e].q = QuatNormalize(QuatMul(QuatConj(parent), target));
    HumanLimbUntwistEnd(human, local, scratch, chain.middleBone, chain.endBone, 1, 0.05f);
}

// Moves twist about the end's x axis into the mid while the end's rotation relative to the mid's
// parent stays the same. At most n passes run; scratch rotations from that parent down to the end
// are overwritten.
void HumanLimbUntwistEnd(const Human& human, SkeletonPose& local, SkeletonPose& scratch, int midBone, int endBone, int n, float threshold)
{
    const Skeleton* skeleton = human.skeleton.Get();
    const int32_t m = human.boneIndex[midBone], e = human.boneIndex[endBone];
    const SkeletonAxes* midAxes = SkeletonAxesOf(skeleton, m);
    const SkeletonAxes* endAxes = SkeletonAxesOf(skeleton, e);
    if (n <= 0 || m < 0 || e < 0 || midAxes == nullptr || endAxes == nullptr)
        return;
    const int32_t p = skeleton->nodes[m].parentIndex;
    // With an identity parent the chain below yields rotations in the parent's space, so the real
    // pose above the limb does not matter.
    if (p >= 0)
        scratch.elements[p].q = {0.0f, 0.0f, 0.0f, 1.0f};
    SkeletonPoseLocalToGlobalRotationChain(skeleton, &local, &scratch, e, m);
    const float4 endInParent = scratch.elements[e].q;
    float previous = 360.0f;
    for (int k = 0; k < n; ++k)
    {
        const float4 a = AxesSpaceRotation(*endAxes, local.elements[e].q);
        const float twist = TwistDegrees(a);
        if (twist < threshold || (k >= 2 && twist > previous))
            break;
        const float4 midStart = local.elements[m].q;
        if (k == 0)
        {
            // The first pass puts both bones at their axes-space identity, so the mid is rebuilt
            // from there instead of from its current twist.
            local.elements[m].q = QuatMul(midAxes->preRotation, QuatConj(midAxes->postRotation));
            local.elements[e].q = QuatMul(endAxes->preRotation, QuatConj(endAxes->postRotation));
        }
        else
        {
            const float4 t = TangentOf(a);
            // Splits the rotation into swing times twist about x and keeps the swing. Tangents (1,
            // 1, -1) give ty = 1 and tz = 0, a pure y swing.
            const float ty = (t.y - t.z * t.x) / (1.0f + t.x * t.x);
            const float tz = (t.z + t.y * t.x) / (1.0f + t.x * t.x);
            local.elements[e].q = FromAxesSpace(*endAxes, QuatNormalize(float4{0.0f, ty, tz, 1.0f}));
        }
        SkeletonPoseLocalToGlobalRotationChain(skeleton, &local, &scratch, e, m);
        // Turns the mid by whatever the twist-free end still lacks to match endInParent.
        local.elements[m].q = QuatMul(QuatMul(endInParent, QuatConj(scratch.elements[e].q)), scratch.elements[m].q);
        SkeletonRealignBoneAxis(skeleton, midStart, local.elements[m].q, m);
        SkeletonPoseLocalToGlobalRotationChain(skeleton, &local, &scratch, e, m);
        scratch.elements[e].q = endInParent;
        // Realigning may have changed the mid again, so the end's local rotation is derived anew
        // from the saved one.
        SkeletonPoseGlobalToLocalRotationChain(skeleton, &scratch, &local, e, e);
        previous = twist;
    }
}
}
