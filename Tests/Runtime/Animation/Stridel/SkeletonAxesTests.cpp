// Muscles to rotations and back through each axes kind, the limit and wrap rules of one axis, nodes without
// axes, the rotation chains, the mirrored global rotation and the realignment of a bone after a twist.
#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/Animation/Stridel/SkeletonAxes.h"
#include "Tests/Support/AllocationCounter.h"
#include "Tests/Support/Animation/TestHumanFigure.h"
#include "Tests/Support/Animation/TestSkeleton.h"

namespace
{
using namespace stridel;
using orvan::test::TestPoseBuffer;
using orvan::test::TestThreeBoneLimb;

// The axis need not have unit length, since s divides by its length n, but a zero axis would
// divide by zero. For axis (0, 1, 1) and 1.1 rad, n is 1.41421 and the result is about (0, 0.3696,
// 0.3696, 0.8525).
float4 AxisAngleQ(float x, float y, float z, float angle)
{
    const float n = std::sqrt(x * x + y * y + z * z);
    const float s = std::sin(0.5f * angle) / n;
    return {x * s, y * s, z * s, std::cos(0.5f * angle)};
}

// Only x, y and z are compared, so a test that cares about w checks it separately.
void ExpectNear4(const float4& a, const float4& b, float tolerance, const char* what)
{
    EXPECT_NEAR(a.x, b.x, tolerance) << what;
    EXPECT_NEAR(a.y, b.y, tolerance) << what;
    EXPECT_NEAR(a.z, b.z, tolerance) << what;
}

// q and -q are the same rotation.
void ExpectSameRotation(const float4& a, const float4& b, float tolerance, const char* what)
{
    // For unit quaternions this is the cosine of half the angle between the two rotations. It is
    // flat near 1, so a tolerance of 1e-6 still lets about 0.003 rad through.
    const float d = std::fabs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w);
    EXPECT_NEAR(d, 1.0f, tolerance) << what;
}

TEST(SkeletonAxes, MusclesWrittenReadBackForEveryContinuousKindAndFrame)
{
    // Each of x, y and z takes both signs, so the lower and the upper limit of an axis both come
    // into play.
    const float4 muscles[] = {{0.0f, 0.0f, 0.0f, 0.0f}, {0.5f, -0.25f, 0.75f, 0.0f}, {-1.0f, 1.0f, -0.9f, 0.0f}, {0.95f, 0.6f, 1.0f, 0.0f},
        {-0.3f, -1.0f, 0.2f, 0.0f}};
    // The Euler kind is left out because it writes angles but reads muscles, so its values do not
    // come back unchanged.
    for (int32_t kind : {kAxesHalfAngle, kAxesSwingAfterTwist, kAxesTwistAfterSwing})
    {
        // A new limb for each kind keeps the sign change below from leaking into the next one. The
        // z sign is -0.0f: a plain product with it would lose the muscle, so reading 0.75 back
        // needs the sign bit to be what counts.
        TestThreeBoneLimb limb(kind);
        // Negative signs on some axes of the middle node.
        limb.axes[1].sign = {-1.0f, 1.0f, -0.0f, 1.0f};
        TestPoseBuffer pose(3);
        for (int32_t node = 0; node < 3; ++node)
            for (const float4& m : muscles)
            {
                // Each write replaces the node's rotation, so the read must follow before the next
                // muscle is written.
                SkeletonMusclesToRotation(&limb.skeleton, &pose.pose, m, node);
                const float4 back = SkeletonRotationToMuscles(&limb.skeleton, &pose.pose, node);
                EXPECT_NEAR(back.x, m.x, 2e-4f) << "kind " << kind << " node " << node;
                EXPECT_NEAR(back.y, m.y, 2e-4f) << "kind " << kind << " node " << node;
                EXPECT_NEAR(back.z, m.z, 2e-4f) << "kind " << kind << " node " << node;
            }
    }
}

TEST(SkeletonAxes, OneAxisAngleFollowsItsLimitOnTheSideTakenAndWraps)
{
    struct Case
    {
        // Muscles below zero go with limitMin and those above with limitMax. A limit on its proper
        // side scales the muscle, -0.6 * 0.5 = -0.3; one on the wrong side of zero leaves it as an
        // angle, -0.6; a zero limit gives 0.
        float limitMin, limitMax, muscle, angle;
    };
    const Case cases[] = {
        {-0.5f, 1.0f, -0.6f, -0.3f},
        {0.5f, 1.0f, -0.6f, -0.6f},
        {0.0f, 1.0f, -0.6f, 0.0f},
        {-0.5f, 0.8f, 0.5f, 0.4f},
        {-0.5f, -0.8f, 0.5f, 0.5f},
        // 4 rad is wrapped to 4 - 2 pi.
        {-0.5f, 1.0f, 4.0f, 4.0f - 6.2831853f},
    };
    for (const Case& c : cases)
    {
        // The pre and post rotations keep their defaults, which must be the identity for q.x and
        // q.w to give the angle directly.
        SkeletonAxes axes;
        axes.kind = kAxesHalfAngle;
        axes.limitMin = {c.limitMin, -1.0f, -1.0f, 0.0f};
        axes.limitMax = {c.limitMax, 1.0f, 1.0f, 0.0f};
        const float4 q = AxesMusclesToRotation(axes, float4{c.muscle, 0.0f, 0.0f, 0.0f});
        // An unwrapped 4 rad would show here: sin 2 and cos 2 give atan2 = 2, which doubles to 4
        // and not to -2.2832.
        EXPECT_NEAR(2.0f * std::atan2(q.x, q.w), c.angle, 2e-5f) << c.limitMin << " " << c.muscle;
        EXPECT_NEAR(q.y, 0.0f, 1e-7f);
    }
    // A reversed axis turns the other way.
    SkeletonAxes reversed;
    // The limits stay at their defaults, so the expected -0.5 also needs those to pass 0.5 through
    // unscaled.
    reversed.sign = {-1.0f, 1.0f, 1.0f, 1.0f};
    const float4 q = AxesMusclesToRotation(reversed, float4{0.5f, 0.0f, 0.0f, 0.0f});
    EXPECT_NEAR(2.0f * std::atan2(q.x, q.w), -0.5f, 2e-5f);
}

TEST(SkeletonAxes, TheEulerKindTakesAnglesAndReadsThemBackOverTheLimits)
{
    TestThreeBoneLimb limb(kAxesEuler);
    TestPoseBuffer pose(3);
    // These values are radians and are not scaled by the limits on the way in.
    SkeletonMusclesToRotation(&limb.skeleton, &pose.pose, float4{0.3f, -0.4f, 0.5f, 0.0f}, 1);
    const float4 back = SkeletonRotationToMuscles(&limb.skeleton, &pose.pose, 1);
    // The way back divides by the limit of the side taken: 0.3 / 0.9, -0.4 / 0.8 and 0.5 / 0.7.
    ExpectNear4(back, float4{0.3333333f, -0.5f, 0.7142857f, 0.0f}, 2e-4f, "angles over the limits");
    // x applied first, then y, then z.
    const SkeletonAxes& a = limb.axes[1];
    // Products apply from right to left, so the x turn sits innermost. The pre rotation goes on
    // the left and the conjugate of the post rotation on the right.
    const float4 expected = QuatMul(QuatMul(a.preRotation, QuatMul(AxisAngleQ(0, 0, 1, 0.5f), QuatMul(AxisAngleQ(0, 1, 0, -0.4f), AxisAngleQ(1, 0, 0, 0.3f)))),
        QuatConj(a.postRotation));
    ExpectSameRotation(pose[1].q, expected, 1e-5f, "Qz Qy Qx in the axes frame");
}

TEST(SkeletonAxes, ANodeWithoutAxesStoresTheHalfAngleVector)
{
    // With no axes there are no limits or signs to apply. The 9 passed as w below must be ignored,
    // since w is taken as 1 before normalising.
    orvan::test::TestSkeleton bare({-1, 0}, {1, 2});
    TestPoseBuffer pose(2);
    // |(0.6, -0.2, 0.2, 1)| = 1.2.
    SkeletonMusclesToRotation(&bare.skeleton, &pose.pose, float4{0.6f, -0.2f, 0.2f, 9.0f}, 1);
    ExpectNear4(pose[1].q, float4{0.6f / 1.2f, -0.2f / 1.2f, 0.2f / 1.2f, 0.0f}, 1e-6f, "normalize(m, 1)");
    EXPECT_NEAR(pose[1].q.w, 1.0f / 1.2f, 1e-6f);
    // Dividing by w undoes the normalisation: 0.5 / 0.8333 = 0.6, and w over itself gives the 1
    // expected below.
    const float4 back = SkeletonRotationToMuscles(&bare.skeleton, &pose.pose, 1);
    ExpectNear4(back, float4{0.6f, -0.2f, 0.2f, 0.0f}, 1e-6f, "x / w");
    EXPECT_FLOAT_EQ(back.w, 1.0f);
}

TEST(SkeletonAxes, RotationChainsMatchTheWholePoseAndInvertEachOther)
{
    TestThreeBoneLimb limb(kAxesSwingAfterTwist);
    TestPoseBuffer local(3), global(3), back(3), whole(3);
    local[0].q = AxisAngleQ(0, 1, 0, 0.4f);
    local[1].q = AxisAngleQ(1, 0, 1, -0.7f);
    local[2].q = AxisAngleQ(0, 1, 1, 1.1f);
    SkeletonPoseLocalToGlobal(&limb.skeleton, &local.pose, &whole.pose);
    // A stop node of -1 takes the chain all the way up to and including the root.
    SkeletonPoseLocalToGlobalRotationChain(&limb.skeleton, &local.pose, &global.pose, 2, -1);
    for (int i = 0; i < 3; ++i)
        ExpectSameRotation(global[i].q, whole[i].q, 1e-6f, "chain from the root");
    // Only the node itself when it is the stop node.
    TestPoseBuffer single(3);
    // The chain that stops at node 2 reads its parent's global rotation from the output pose, so
    // that must be filled in first.
    single[1].q = whole[1].q;
    SkeletonPoseLocalToGlobalRotationChain(&limb.skeleton, &local.pose, &single.pose, 2, 2);
    ExpectSameRotation(single[2].q, whole[2].q, 1e-6f, "from the parent's current global");
    // Node 0 still holds the starting identity, which shows that the walk did not go above the
    // stop node.
    EXPECT_EQ(single[0].q.w, 1.0f);

    SkeletonPoseGlobalToLocalRotationChain(&limb.skeleton, &global.pose, &back.pose, 2, -1);
    for (int i = 0; i < 3; ++i)
        ExpectSameRotation(back[i].q, local[i].q, 1e-6f, "back to locals");
    EXPECT_EQ(back[2].t.x, 0.0f) << "translations are not written";
}

TEST(SkeletonAxes, NegativeParentScalesMirrorTheGlobalRotation)
{
    TestThreeBoneLimb limb(kAxesHalfAngle);
    TestPoseBuffer local(3);
    local[0].q = AxisAngleQ(0, 1, 0, 0.4f);
    local[1].q = AxisAngleQ(1, 0, 0, 0.3f);
    local[2].q = AxisAngleQ(0, 1, 0, 0.8f);
    const float4 plain = QuatMul(local[0].q, QuatMul(local[1].q, local[2].q));
    ExpectSameRotation(SkeletonPoseGlobalRotation(&limb.skeleton, &local.pose, 2), plain, 1e-6f, "positive scales");
    // Only the ancestors of node 2 get negative scales, and each mirror acts at its own level on
    // the rotation accumulated below it.
    local[0].s = {-1.0f, 1.0f, 1.0f, 1.0f};
    local[1].s = {1.0f, -1.0f, 1.0f, 1.0f};
    const float4 mirrored = SkeletonPoseGlobalRotation(&limb.skeleton, &local.pose, 2);
    const float d = std::fabs(mirrored.x * plain.x + mirrored.y * plain.y + mirrored.z * plain.z + mirrored.w * plain.w);
    // A dot product of 0.999 is about 0.09 rad apart, far beyond rounding. The difference comes
    // from the root's mirror: node 2 turns about y, so it has no x or z for node 1 to flip.
    EXPECT_LT(d, 0.999f);
    // By hand: under (1, -1, 1) the child's x and z flip; under (-1, 1, 1) the result's y and z flip.
    const float4 r1 = QuatMul(local[1].q, float4{-local[2].q.x, local[2].q.y, -local[2].q.z, local[2].q.w});
    const float4 r0 = QuatMul(local[0].q, float4{r1.x, -r1.y, -r1.z, r1.w});
    ExpectSameRotation(mirrored, r0, 1e-6f, "mirrored by hand");
}

TEST(SkeletonAxes, RealigningKeepsTheTwistAndPointsTheBoneLikeTheReference)
{
    TestThreeBoneLimb limb(kAxesSwingAfterTwist);
    const SkeletonAxes& axes = limb.axes[1];
    const float4 reference = AxisAngleQ(0.2f, 1.0f, -0.4f, 0.9f);
    const float4 boneAxis = AxesBoneAxis(axes, reference);
    struct Case
    {
        const char* what;
        float4 rotation;
        bool unchanged;
    };
    // A twist about the bone applied after the reference: the same bone axis.
    const float4 twisted = QuatMul(AxisAngleQ(boneAxis.x, boneAxis.y, boneAxis.z, 0.7f), reference);
    // (y, -x, 0) is perpendicular to the bone axis, so half a turn about it reverses the bone. No
    // single shortest turn leads back from there, which is the case most likely to give NaN.
    const float4 opposite = QuatMul(AxisAngleQ(boneAxis.y, -boneAxis.x, 0.0f, 3.14159265f), reference);
    const Case cases[] = {
        {"twisted only", twisted, true},
        {"turned", AxisAngleQ(1.0f, 0.0f, 0.3f, -1.2f), false},
        {"opposite", opposite, false},
    };
    for (const Case& c : cases)
    {
        // The call changes the rotation in place, so it works on a copy and the case keeps the
        // value to compare with.
        float4 rotation = c.rotation;
        SkeletonRealignBoneAxis(&limb.skeleton, reference, rotation, 1);
        ExpectNear4(AxesBoneAxis(axes, rotation), boneAxis, 1e-4f, c.what);
        if (c.unchanged)
            ExpectSameRotation(rotation, c.rotation, 1e-5f, c.what);
        // ExpectNear4 does not look at w, so a NaN there needs its own check.
        EXPECT_FALSE(std::isnan(rotation.w)) << c.what;
    }
}

TEST(SkeletonAxes, TheConversionsAllocateNothing)
{
    TestThreeBoneLimb limb(kAxesTwistAfterSwing);
    TestPoseBuffer local(3), global(3);
    // The counter starts after the limb and the poses are built, so their own allocations are not
    // counted.
    orvan::test::AllocationCounter counter;
    SkeletonMusclesToRotation(&limb.skeleton, &local.pose, float4{0.1f, 0.2f, 0.3f, 0.0f}, 2);
    float4 m = SkeletonRotationToMuscles(&limb.skeleton, &local.pose, 2);
    SkeletonPoseLocalToGlobalRotationChain(&limb.skeleton, &local.pose, &global.pose, 2, -1);
    SkeletonPoseGlobalToLocalRotationChain(&limb.skeleton, &global.pose, &local.pose, 2, -1);
    m = SkeletonPoseGlobalRotation(&limb.skeleton, &local.pose, 2);
    SkeletonRealignBoneAxis(&limb.skeleton, local[1].q, m, 2);
    // The whole-pose operations they sit beside.
    SkeletonPoseCopy(&local.pose, &global.pose);
    // Entry i names the target node of source i: source 0 goes to node 2, source 1 is skipped and
    // source 2 goes to node 0.
    const int32_t remap[3] = {2, -1, 0};
    SkeletonPoseCopyRemapped(&local.pose, &global.pose, 3, remap);
    SkeletonPoseLocalToGlobal(&limb.skeleton, &local.pose, &global.pose);
    SkeletonPoseLocalToGlobalChain(&limb.skeleton, &local.pose, &global.pose, 2, -1);
    SkeletonPoseGlobalToLocalChain(&limb.skeleton, &global.pose, &local.pose, 2, -1);
    EXPECT_EQ(SkeletonFindNode(&limb.skeleton, 3), 2);
    EXPECT_EQ(counter.Allocations(), 0);
}
}
