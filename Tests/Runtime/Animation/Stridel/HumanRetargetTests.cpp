// A human pose onto the test figure: root and goals in avatar space with the feet moved back to the ankle, the
// hips placed from the body frame, a separate muscle pose, translation offsets; and the limb twist passes on a
// three-bone limb.
#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/Animation/Stridel/HumanBody.h"
#include "Runtime/Animation/Stridel/HumanRetarget.h"
#include "Tests/Support/AllocationCounter.h"
#include "Tests/Support/Animation/TestHumanFigure.h"

namespace
{
using namespace stridel;
using orvan::test::TestHumanFigure;
using orvan::test::TestPoseBuffer;
using orvan::test::TestThreeBoneLimb;

float4 TurnAbout(float x, float y, float z, float angle)
{
    const float n = std::sqrt(x * x + y * y + z * z);
    const float s = std::sin(0.5f * angle) / n;
    return {x * s, y * s, z * s, std::cos(0.5f * angle)};
}

float RotationDot(const float4& a, const float4& b)
{
    return std::fabs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w);
}

class HumanRetargetTest : public testing::Test
{
protected:
    void Retarget(const HumanPose& source, const HumanPose* muscles = nullptr)
    {
        HumanRetargetToSkeleton(figure.human, source, muscles, avatarX, working, local.pose, global.pose);
    }
    xform& Local(int bone) { return local[static_cast<size_t>(TestHumanFigure::NodeOf(bone))]; }

    TestHumanFigure figure;
    TestPoseBuffer local{TestHumanFigure::kNodeCount};
    TestPoseBuffer global{TestHumanFigure::kNodeCount};
    HumanPose working;
    xform avatarX;
};

TEST_F(HumanRetargetTest, RootAndGoalsLandInAvatarSpaceAtTheHumanScaleWithTheFeetAtTheAnkle)
{
    figure.human.scale = 2.0f;
    avatarX.t = {1.0f, 0.0f, 3.0f, 0.0f};
    avatarX.q = TurnAbout(0, 1, 0, 1.5707964f);
    HumanPose source;
    source.m_RootX.t = {0.0f, 0.5f, 0.25f, 0.0f};
    source.m_LookAtWeight = {0.5f, 0.0f, 0.0f, 0.0f};
    source.m_GoalArray[kRightHandGoal].m_X.t = {0.5f, 0.0f, 0.0f, 0.0f};
    source.m_GoalArray[kRightHandGoal].m_WeightT = 0.75f;
    Retarget(source);
    // (0, 1, 0.5) turned a quarter about y is (0.5, 1, 0), then moved by (1, 0, 3).
    EXPECT_NEAR(working.m_RootX.t.x, 1.5f, 1e-5f);
    EXPECT_NEAR(working.m_RootX.t.y, 1.0f, 1e-5f);
    EXPECT_NEAR(working.m_RootX.t.z, 3.0f, 1e-5f);
    EXPECT_NEAR(working.m_GoalArray[kRightHandGoal].m_X.t.z, 2.0f, 1e-5f);
    EXPECT_EQ(working.m_GoalArray[kRightHandGoal].m_WeightT, 0.75f);
    EXPECT_EQ(working.m_LookAtWeight.x, 0.5f);
    // An identity foot goal goes back along its own -x (turned to +z here) by the foot's length.
    const float footLength = figure.axes[5].length;
    EXPECT_NEAR(working.m_GoalArray[kLeftFootGoal].m_X.t.x, 1.0f, 1e-5f);
    EXPECT_NEAR(working.m_GoalArray[kLeftFootGoal].m_X.t.z, 3.0f + footLength, 1e-5f);
    // The root node carries the working root.
    EXPECT_NEAR(local[0].t.x, 1.5f, 1e-5f);
}

TEST_F(HumanRetargetTest, TheHipsArePlacedSoThatTheBodyFrameIsTheRoot)
{
    HumanPose source;
    source.m_RootX.t = {0.2f, 0.9f, -0.1f, 0.0f};
    source.m_RootX.q = TurnAbout(0.1f, 1.0f, 0.0f, 0.6f);
    source.m_DoFArray[0] = 0.4f;
    source.m_DoFArray[22] = -0.5f;
    source.m_DoFArray[48] = 0.7f;
    Retarget(source);
    SkeletonPoseLocalToGlobal(&figure.skeleton, &local.pose, &global.pose);
    const xform body = HumanComputeBodyX(figure.human, global.pose);
    EXPECT_NEAR(body.t.x, 0.2f, 1e-5f);
    EXPECT_NEAR(body.t.y, 0.9f, 1e-5f);
    EXPECT_NEAR(body.t.z, -0.1f, 1e-5f);
    // The frame is built from up and right vectors that bent muscles leave slightly off square, so the
    // orientation comes back close, not exact.
    EXPECT_NEAR(RotationDot(body.q, source.m_RootX.q), 1.0f, 2e-3f);
    // Bones other than the hips keep their reference translations.
    EXPECT_EQ(Local(7).t.y, figure.referenceElements[8].t.y);
}

TEST_F(HumanRetargetTest, AMusclePoseDrivesTheBonesWhileTheSourcePlacesTheHips)
{
    HumanPose source;
    source.m_DoFArray[0] = 0.6f;
    Retarget(source);
    const xform hipsFromSource = Local(0);
    const float4 spineFromSource = Local(7).q;

    HumanPose muscles;
    muscles.m_DoFArray[0] = -0.2f;
    muscles.m_GoalArray[kLeftHandGoal].m_X.t = {0.0f, 0.3f, 0.0f, 0.0f};
    Retarget(source, &muscles);
    EXPECT_NEAR(Local(0).t.y, hipsFromSource.t.y, 1e-6f);
    EXPECT_NEAR(RotationDot(Local(0).q, hipsFromSource.q), 1.0f, 1e-6f);
    EXPECT_LT(RotationDot(Local(7).q, spineFromSource), 0.999f);
    const float4 m = SkeletonRotationToMuscles(&figure.skeleton, &local.pose, TestHumanFigure::NodeOf(7));
    EXPECT_NEAR(m.z, -0.2f, 1e-4f);
    EXPECT_NEAR(working.m_GoalArray[kLeftHandGoal].m_X.t.y, 0.3f, 1e-6f) << "goals come from the muscle pose";
}

TEST_F(HumanRetargetTest, TranslationOffsetsMoveABoneInItsParentsFrame)
{
    HumanPose source;
    source.m_TDoFArray[0] = {0.05f, 0.0f, 0.0f, 0.0f};  // Spine, under the hips
    figure.human.scale = 2.0f;
    Retarget(source);
    EXPECT_EQ(Local(7).t.x, figure.referenceElements[8].t.x) << "ignored without translation degrees of freedom";

    figure.human.hasTranslationDoF = 1;
    HumanPose still;
    Retarget(still);
    for (int bone = 1; bone < kHumanBodyBoneCount; ++bone)
        EXPECT_NEAR(Local(bone).t.y, figure.referenceElements[static_cast<size_t>(bone + 1)].t.y, 1e-6f) << bone;

    Retarget(source);
    const float4 moved = Sub(Local(7).t, figure.referenceElements[8].t);
    EXPECT_NEAR(Length3(moved), 0.1f, 1e-5f) << "0.05 human units at scale 2";
    // Along the hips' bone frame x axis (the hips' global scale is 1).
    TestPoseBuffer g(TestHumanFigure::kNodeCount);
    SkeletonPoseLocalToGlobal(&figure.skeleton, &local.pose, &g.pose);
    const float4 hipsQ = g[1].q;
    const float4 frameX = QuatRotate(QuatNormalize(QuatMul(hipsQ, figure.axes[0].postRotation)), float4{1.0f, 0.0f, 0.0f, 0.0f});
    const float4 globalMove = QuatRotate(hipsQ, moved);
    EXPECT_NEAR(Dot3(globalMove, frameX), 0.1f, 1e-5f);

    // Without the spine's parent bone the offset is skipped.
    figure.RemoveBone(0);
    local[8].t = figure.referenceElements[8].t;
    HumanApplyTranslationDoF(figure.human, source, figure.reference, local.pose, global.pose);
    EXPECT_EQ(local[8].t.x, figure.referenceElements[8].t.x);
}

TEST_F(HumanRetargetTest, RetargetAndTwistAllocateNothing)
{
    figure.human.hasTranslationDoF = 1;
    HumanPose source, muscles;
    source.m_DoFArray[41] = 0.5f;
    TestPoseBuffer scratch(TestHumanFigure::kNodeCount);
    orvan::test::AllocationCounter counter;
    Retarget(source, &muscles);
    HumanDistributeLimbTwist(figure.human, local.pose, scratch.pose);
    EXPECT_EQ(counter.Allocations(), 0);
}

// The limb as a human arm: upper arm, lower arm and hand.
class HumanTwistTest : public testing::TestWithParam<int32_t>
{
protected:
    HumanTwistTest() : limb(GetParam())
    {
        human.skeleton = &limb.skeleton;
        human.boneIndex[14] = 0;
        human.boneIndex[16] = 1;
        human.boneIndex[18] = 2;
        local[0].q = AxesMusclesToRotation(limb.axes[0], float4{0.8f, 0.3f, -0.4f, 0.0f});
        local[1].q = AxesMusclesToRotation(limb.axes[1], float4{-0.6f, 0.5f, 0.2f, 0.0f});
        local[2].q = AxesMusclesToRotation(limb.axes[2], float4{0.4f, -0.2f, 0.3f, 0.0f});
        local[1].t = {0.3f, 0.0f, 0.0f, 0.0f};
    }

    TestThreeBoneLimb limb;
    Human human;
    TestPoseBuffer local{3};
    TestPoseBuffer scratch{3};
};

TEST_P(HumanTwistTest, AQuarterShareKeepsAQuarterOfTheTwistTheBoneAxisAndTheProduct)
{
    const float4 before0 = local[0].q, before1 = local[1].q;
    const float4 product = QuatMul(before0, before1);
    const float4 axis = AxesBoneAxis(limb.axes[0], before0);
    const float share = 0.25f;
    HumanTransferTwist(human, local.pose, scratch.pose, 14, 16, &share);
    // Swinging after the twist leaves the bone axis where it was, so only that kind keeps exactly the share of
    // the twist muscle; twisting after the swing moves the axis, and the realignment that brings it back adds
    // some twist of its own.
    const float4 after = AxesRotationToMuscles(limb.axes[0], local[0].q);
    if (GetParam() == kAxesSwingAfterTwist)
    {
        EXPECT_NEAR(after.x, 0.25f * 0.8f, 2e-4f);
    }
    const float4 axisAfter = AxesBoneAxis(limb.axes[0], local[0].q);
    EXPECT_NEAR(Dot3(axis, axisAfter), 1.0f, 1e-5f);
    EXPECT_NEAR(RotationDot(QuatMul(local[0].q, local[1].q), product), 1.0f, 1e-5f);
    EXPECT_EQ(local[1].t.x, 0.3f) << "translations are never written";
}

TEST_P(HumanTwistTest, AFullShareChangesNothingAndAbsentBonesAreSkipped)
{
    const float4 before0 = local[0].q, before1 = local[1].q;
    const float one = 1.0f;
    HumanTransferTwist(human, local.pose, scratch.pose, 14, 16, &one);
    EXPECT_NEAR(RotationDot(local[0].q, before0), 1.0f, 1e-5f);
    EXPECT_NEAR(RotationDot(local[1].q, before1), 1.0f, 1e-5f);

    const float none = 0.0f;
    human.boneIndex[16] = -1;
    HumanTransferTwist(human, local.pose, scratch.pose, 14, 16, &none);
    EXPECT_NEAR(RotationDot(local[0].q, before0), 1.0f, 1e-5f);
}

TEST_P(HumanTwistTest, TheLimbPassRunsTheLowerSegmentFirst)
{
    // Upper arm share 0, lower arm share 1: the upper arm's twist reaches the forearm but no further.
    human.upperArmTwistShare = 0.0f;
    human.lowerArmTwistShare = 1.0f;
    const float4 hand = local[2].q;
    HumanDistributeLimbTwist(human, local.pose, scratch.pose);
    if (GetParam() == kAxesSwingAfterTwist)
    {
        EXPECT_NEAR(AxesRotationToMuscles(limb.axes[0], local[0].q).x, 0.0f, 2e-4f);
    }
    EXPECT_NEAR(RotationDot(local[2].q, hand), 1.0f, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(SwingAndTwistKinds, HumanTwistTest, testing::Values(kAxesSwingAfterTwist, kAxesTwistAfterSwing));
}
