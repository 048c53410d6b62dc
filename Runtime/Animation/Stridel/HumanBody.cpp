/*
 * Converts between humanoid muscle values and skeleton poses, and measures the body from a pose.
 * In one direction, the muscles of missing bones are first folded into neighbours, then each
 * bone's muscles become a node rotation and the hands follow. In the other, bone positions give
 * mass centres and a trunk frame, which together form the body transform. Functions taking a pose
 * g compare positions of different bones, so g has to hold them in one common space, while the
 * muscle functions write into local.
 */
#include "Runtime/Animation/Stridel/HumanBody.h"

#include <cassert>
#include <cstring>

#include "Runtime/Animation/Stridel/HandPose.h"
#include "Runtime/Animation/Stridel/HumanDescription.h"
#include "Runtime/Animation/Stridel/SkeletonAxes.h"

namespace stridel
{
namespace
{
// These values index boneIndex and boneMass; the goal chains and the numeric case labels below use
// the same numbering.
enum BodyBone
{
    kHips = 0,
    kLeftUpperLeg = 1,
    kRightUpperLeg = 2,
    kSpine = 7,
    kChest = 8,
    kUpperChest = 9,
    kNeck = 10,
    kHead = 11,
    kLeftShoulder = 12,
    kRightShoulder = 13,
    kLeftUpperArm = 14,
    kRightUpperArm = 15,
};

constexpr float kThird = 0.33333334f;

// One row per goal, feet before hands, each limb running from its upper bone through the middle
// one to the end, such as 1, 3, 5.
const HumanGoalChain kGoalChains[kHumanGoalCount] = {{5, 1, 3, 5}, {6, 2, 4, 6}, {18, 14, 16, 18}, {19, 15, 17, 19}};

bool Has(const Human& h, int bone)
{
    return h.boneIndex[bone] >= 0;
}

// The bone must be present: an index of -1 would become a huge offset once cast, and the assert
// disappears in release builds.
float4 P(const Human& h, const SkeletonPose& g, int bone)
{
    assert(Has(h, bone));
    return g.elements[static_cast<size_t>(h.boneIndex[bone])].t;
}

float4 Avg2(const float4& a, const float4& b)
{
    return Scale(Add(a, b), 0.5f);
}

float4 Normalize3(const float4& v)
{
    const float k = 1.0f / Length3(v);
    return {v.x * k, v.y * k, v.z * k, 0.0f};
}

float4 Cross(const float4& a, const float4& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x, 0.0f};
}

// The chest or upper chest under the neck and shoulders when they exist, else between the upper arms.
float4 UpperTrunkCenter(const Human& h, const SkeletonPose& g, int bone)
{
    if (Has(h, kNeck) && Has(h, kLeftShoulder) && Has(h, kRightShoulder))
        return Scale(Add(Add(P(h, g, bone), P(h, g, kNeck)), Add(P(h, g, kLeftShoulder), P(h, g, kRightShoulder))), 0.25f);
    return Scale(Add(Add(P(h, g, bone), P(h, g, kLeftUpperArm)), P(h, g, kRightUpperArm)), kThird);
}

// Clearing the source keeps its motion from being counted twice and makes a second adjustment of
// the same pose harmless.
void MoveMuscle(float* m, int to, int from, float share)
{
    m[to] += share * m[from];
    m[from] = 0.0f;
}

void ApplyHand([[maybe_unused]] const Human& human, const Skeleton* skeleton, const HumanHand* hand, const HandPose& pose, SkeletonPose& local)
{
    if (hand != nullptr)
        HandPoseToSkeletonPose(hand->handBoneIndex, *skeleton, pose, local);
}
}

const HumanGoalChain& HumanGoalChainOf(int goal)
{
    return kGoalChains[goal];
}

// Expects a present bone b; optional neighbours are tested here before their positions are read.
float4 HumanBoneMassCenter(const Human& h, const SkeletonPose& g, int b)
{
    switch (b)
    {
        case kHips:
            return Scale(Add(Add(P(h, g, kLeftUpperLeg), P(h, g, kRightUpperLeg)), P(h, g, kSpine)), kThird);
        case 1:
        case 2:
        case 3:
        case 4:
        case 12:
        case 13:
        case 14:
        case 15:
        case 16:
        case 17:
            // Upper leg to lower leg, lower leg to foot, shoulder to upper arm, upper to lower arm, lower arm to hand.
            return Avg2(P(h, g, b), P(h, g, b + 2));
        case kSpine:
            // Without a chest the spine's mass stands for the whole trunk, so the centre moves up:
            // 0.1 of the spine and 0.45 of each upper arm, weights that sum to 1.
            if (!Has(h, kChest))
                return Add(Scale(P(h, g, kSpine), 0.1f), Scale(Add(P(h, g, kLeftUpperArm), P(h, g, kRightUpperArm)), 0.45f));
            return Avg2(P(h, g, kSpine), P(h, g, kChest));
        case kChest:
            return Has(h, kUpperChest) ? Avg2(P(h, g, kChest), P(h, g, kUpperChest)) : UpperTrunkCenter(h, g, kChest);
        case kUpperChest:
            return UpperTrunkCenter(h, g, kUpperChest);
        case kNeck:
            return Avg2(P(h, g, kNeck), P(h, g, kHead));
        default:
            return P(h, g, b);
    }
}

float4 HumanComputeBodyOrientation(const Human& h, const SkeletonPose& g)
{
    const float4 up = Normalize3(Sub(Avg2(P(h, g, kLeftUpperArm), P(h, g, kRightUpperArm)), Avg2(P(h, g, kLeftUpperLeg), P(h, g, kRightUpperLeg))));
    // Hips and shoulders both contribute, so a twisted trunk faces between the two.
    const float4 right =
        Normalize3(Add(Sub(P(h, g, kRightUpperLeg), P(h, g, kLeftUpperLeg)), Sub(P(h, g, kRightUpperArm), P(h, g, kLeftUpperArm))));
    const float4 front = Cross(right, up);
    // Deriving right again from up and front removes its part along up, leaving three
    // perpendicular axes.
    const float4 r = Cross(up, front);
    const float m00 = r.x, m10 = r.y, m20 = r.z;
    const float m01 = up.x, m11 = up.y, m21 = up.z;
    const float m02 = front.x, m12 = front.y, m22 = front.z;
    float4 q;
    // The signs of the diagonal terms choose which quaternion component is built from the
    // diagonal. In each branch that component is at least 1, so the normalization below does not
    // divide by something near zero. Identity axes give (0, 0, 0, 4), which normalizes to (0, 0,
    // 0, 1).
    if (m00 >= 0.0f)
        q = m11 + m22 >= 0.0f ? float4{m21 - m12, m02 - m20, m10 - m01, 1.0f + m00 + m11 + m22}
                              : float4{1.0f + m00 - m11 - m22, m01 + m10, m02 + m20, m21 - m12};
    else
        q = m11 - m22 >= 0.0f ? float4{m01 + m10, 1.0f - m00 + m11 - m22, m12 + m21, m02 - m20}
                              : float4{m02 + m20, m12 + m21, 1.0f - m00 - m11 + m22, m10 - m01};
    // Measured relative to rootX: a trunk frame equal to rootX.q yields the identity.
    return QuatNormalize(QuatMul(QuatNormalize(q), QuatConj(h.rootX.q)));
}

xform HumanComputeBodyX(const Human& h, const SkeletonPose& g)
{
    float4 sum = {0.0f, 0.0f, 0.0f, 0.0f};
    float total = 0.0f;
    for (int b = 0; b < kHumanBodyBoneCount; ++b)
        if (Has(h, b))
        {
            sum = Add(sum, Scale(HumanBoneMassCenter(h, g, b), h.boneMass[b]));
            total += h.boneMass[b];
        }
    xform x;
    // ValidateHuman guarantees a total above 0. Masses 2 at x = 0 and 1 at x = 3 put the centre at
    // x = 1.
    x.t = Scale(sum, 1.0f / total);
    x.q = HumanComputeBodyOrientation(h, g);
    return x;
}

// Run this before HumanPoseToSkeletonPose, which skips missing bones and would lose their muscle
// values.
void HumanPoseAdjustForMissingBones(const Human& h, HumanPose& pose)
{
    float* m = pose.m_DoFArray;
    if (!Has(h, kNeck))
        for (int i = 0; i < 3; ++i)
            MoveMuscle(m, 12 + i, 9 + i, 1.0f);
    // The upper chest has to be folded before the chest, so that its share can travel on to the
    // spine. With both missing and values 0.1, 0.2 and 0.4 from spine to upper chest, the chest
    // becomes 0.4 and the spine ends at 0.5.
    if (!Has(h, kUpperChest))
        for (int i = 0; i < 3; ++i)
            MoveMuscle(m, 3 + i, 6 + i, 0.5f);
    if (!Has(h, kChest))
        for (int i = 0; i < 3; ++i)
            MoveMuscle(m, 0 + i, 3 + i, 1.0f);
    if (!Has(h, kLeftShoulder))
    {
        MoveMuscle(m, 39, 37, 0.15f);
        MoveMuscle(m, 40, 38, 0.28125f);
    }
    if (!Has(h, kRightShoulder))
    {
        MoveMuscle(m, 48, 46, 0.15f);
        MoveMuscle(m, 49, 47, 0.28125f);
    }
}

void HumanSetBoneFromMuscles(const Human& h, const HumanPose& pose, SkeletonPose& local, int bone)
{
    const int32_t node = h.boneIndex[bone];
    if (node == -1)
        return;
    const int32_t* muscles = HumanBoneMuscles(bone);
    auto value = [&pose](int32_t muscle) { return muscle < 0 ? 0.0f : pose.m_DoFArray[muscle]; };
    // The muscle list is stored in z, y, x order, hence the reversed indices; an axis without a
    // muscle gets 0.
    SkeletonMusclesToRotation(h.skeleton.Get(), &local, float4{value(muscles[2]), value(muscles[1]), value(muscles[0]), 0.0f}, node);
}

void HumanPoseToSkeletonPose(const Human& h, const HumanPose& pose, SkeletonPose& local)
{
    // Starts after the hips, whose rotation in local is left as the caller set it.
    for (int b = 1; b < kHumanBodyBoneCount; ++b)
        HumanSetBoneFromMuscles(h, pose, local, b);
    if (h.hasLeftHand)
        ApplyHand(h, h.skeleton.Get(), h.leftHand.Get(), pose.m_LeftHandPose, local);
    if (h.hasRightHand)
        ApplyHand(h, h.skeleton.Get(), h.rightHand.Get(), pose.m_RightHandPose, local);
}

float4 HumanGoalAxisRotation(int goal)
{
    uint32_t bits = 0x3F3504F7u;
    float k;
    // Copying the bits gives the float, about 0.707107, without an aliasing violation; two such
    // components make a quaternion of nearly unit length.
    std::memcpy(&k, &bits, sizeof(k));
    switch (goal)
    {
        case kLeftHandGoal:
            return {k, 0.0f, k, 0.0f};
        case kRightHandGoal:
            return {0.0f, k, 0.0f, k};
        default:
            return {0.5f, -0.5f, 0.5f, 0.5f};
    }
}

float4 HumanGoalHintPosition(const Human& h, const SkeletonPose& g, int goal)
{
    const HumanGoalChain& chain = kGoalChains[goal];
    const float4 middle = P(h, g, chain.middleBone);
    // An arm uses the elbow itself as its hint; the offset below applies to legs.
    if (goal >= kLeftHandGoal)
        return middle;
    const int32_t end = h.boneIndex[chain.endBone];
    const SkeletonAxes* axes = SkeletonAxesOf(h.skeleton.Get(), end);
    const float4 post = axes != nullptr ? axes->postRotation : float4{0.0f, 0.0f, 0.0f, 1.0f};
    const float4 r = QuatMul(g.elements[static_cast<size_t>(end)].q, post);
    // This is the y axis of rotation r, so an identity r gives (0, 1, 0).
    const float4 a = {2.0f * (r.x * r.y - r.z * r.w), 2.0f * (r.y * r.y + r.w * r.w) - 1.0f, 2.0f * (r.y * r.z + r.x * r.w), 0.0f};
    // The knee is shifted against that axis by a quarter of the human scale: at scale 1 with
    // identity r, a knee at y = 0.5 gives a hint at y = 0.25.
    return Sub(middle, Scale(a, 0.25f * h.scale));
}
}
