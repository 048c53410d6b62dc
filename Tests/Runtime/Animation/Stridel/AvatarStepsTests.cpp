// The avatar evaluation steps over a three-node human: the pivot correction and weight, the root motion
// applied to the avatar, foot stabilisation with its speed limits and the feet spacing, the IK step, the human
// pose written into the avatar skeleton, and no allocation on the way.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "Runtime/Animation/Stridel/AvatarSteps.h"
#include "Runtime/Animation/Stridel/StridelAllocators.h"
#include "Tests/Support/AllocationCounter.h"
#include "Tests/Support/Animation/TestSkeleton.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/Objects/ObjectTestEnvironment.h"

namespace
{
using namespace stridel;
using orvan::test::TestPose;
using orvan::test::TestSkeleton;

const float4 kQuarterAboutY = {0.0f, std::sqrt(0.5f), 0.0f, std::sqrt(0.5f)};
const float4 kQuarterAboutX = {std::sqrt(0.5f), 0.0f, 0.0f, std::sqrt(0.5f)};

xform At(float x, float y, float z)
{
    xform r;
    r.t = {x, y, z, 0.0f};
    return r;
}

// A human avatar: avatar root → spine → hips → leg; the human root sits on the spine, its hips and leg on the
// avatar's. Every record of one Animator, with the value buffers attached.
class AvatarStepsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        EnsureObjectSystemStarted();
        avatarPose[1] = At(0.0f, 1.0f, 0.0f);
        orvan::test::AttachTestHuman(human, humanSkeleton, humanPose, 2);
        human.scale = 2.0f;
        // Knees and elbows on the middle node, feet on the last: what the goal hints read.
        for (int bone : {3, 4, 16, 17})
            human.boneIndex[bone] = 1;
        constant = BuildAvatarConstant(&avatar.skeleton, &avatarPose.pose, &avatarPose.pose, &human, nullptr, -1, XformIdentity(), heap);
        ASSERT_NE(constant, nullptr);
        input = CreateAvatarEvalInput(heap);
        buffers = CreateAvatarEvalBuffers(*constant, false, heap);
        state = CreateAvatarState(heap);
        result = CreateAvatarResult(*constant, heap);
        values.m_Count = 0;
        ASSERT_TRUE(AttachAvatarEvalBufferValues(*buffers, &values, heap));
        state->m_FirstEvaluation = false;
        input->m_DeltaTime = 1.0f / 30.0f;
    }
    void TearDown() override
    {
        DestroyAvatarEvalBuffers(buffers, heap);
        DestroyAvatarResult(result, heap);
        DestroyAvatarState(state, heap);
        DestroyAvatarEvalInput(input, heap);
        FreeAvatarConstant(constant, heap);
    }
    AvatarStepRecords Records() { return AvatarStepRecords{*constant, *input, *buffers, *state, *result}; }
    RootMotionOutput& Motion() { return *buffers->m_RootMotion; }
    HumanGoal& Goal(int g) { return buffers->m_ResultPose->m_GoalArray[g]; }

    memory::HeapAllocator heap{kMemAnimation};
    TestSkeleton avatar{{-1, 0, 1, 2}, {1, 2, 10, 11}};
    TestSkeleton humanSkeleton{{-1, 0, 1}, {2, 10, 11}};
    TestPose avatarPose{4};
    TestPose humanPose{3};
    Human human;
    ValueArrayConstant values;
    AvatarConstant* constant = nullptr;
    AvatarEvalInput* input = nullptr;
    AvatarEvalBuffers* buffers = nullptr;
    AvatarState* state = nullptr;
    AvatarResult* result = nullptr;
};

TEST_F(AvatarStepsTest, ThePivotWeightFollowsTheFootThatMoves)
{
    struct Case
    {
        float left, right, pivotFactor, deltaTime, expected;
    };
    const Case cases[] = {
        {0.2f, 0.2f, 1.0f, 0.1f, 0.5f},
        {0.2f, 0.0f, 0.6f, 0.1f, 0.8f},
        {0.0f, 0.3f, 1.0f, 0.1f, 0.0f},
        {0.0f, 0.0f, 1.0f, 0.1f, 0.5f},
        // No time covered: the previous weight stays.
        {0.2f, 0.0f, 1.0f, 0.0f, 0.3f},
    };
    for (const Case& c : cases)
    {
        state->m_FirstEvaluation = true;
        state->m_PivotWeight = 0.3f;
        ResetRootMotionOutput(Motion());
        Motion().m_DeltaTime = c.deltaTime;
        Motion().m_PivotFactor = c.pivotFactor;
        Motion().m_LeftFootDeltaX.t = {c.left, 0.0f, 0.0f, 0.0f};
        Motion().m_RightFootDeltaX.t = {0.0f, 0.0f, c.right, 0.0f};
        Motion().m_LeftFootX.t = {-1.0f, 0.0f, 0.0f, 0.0f};
        Motion().m_RightFootX.t = {1.0f, 0.0f, 0.0f, 0.0f};
        AvatarRootMotionStep(Records());
        EXPECT_FLOAT_EQ(state->m_PivotWeight, c.expected) << c.left << " " << c.right;
        EXPECT_FLOAT_EQ(state->m_Pivot.x, -1.0f + 2.0f * c.expected);
    }
}

TEST_F(AvatarStepsTest, PlantedFeetCancelTheRootDeltaOnceTheFirstEvaluationIsOver)
{
    for (bool first : {true, false})
    {
        state->m_FirstEvaluation = first;
        state->m_Pivot = {0.0f, 0.0f, 0.0f, 0.0f};
        state->m_PivotWeight = 0.5f;
        ResetRootMotionOutput(Motion());
        Motion().m_DeltaT = {1.0f, 0.5f, 0.0f, 0.0f};
        Motion().m_PivotFactor = 1.0f;
        Motion().m_LeftFootX = At(-1.0f, 0.0f, 0.0f);
        Motion().m_RightFootX = At(1.0f, 0.0f, 0.0f);
        AvatarRootMotionStep(Records());
        // The feet did not move, so the pivot must stay where it was: only the vertical part of the delta is left.
        EXPECT_FLOAT_EQ(Motion().m_DeltaT.x, first ? 1.0f : 0.0f);
        EXPECT_FLOAT_EQ(Motion().m_DeltaT.y, 0.5f);
        // The predicted avatar moves by the delta times the human scale.
        EXPECT_FLOAT_EQ(result->m_OutputX.t.x, first ? 2.0f : 0.0f);
        EXPECT_FLOAT_EQ(result->m_OutputX.t.y, 1.0f);
    }
}

TEST_F(AvatarStepsTest, RootMotionMovesTheAvatarByTheDeltaTimesTheHumanScale)
{
    state->m_AvatarX = At(1.0f, 0.0f, 0.0f);
    Motion().m_DeltaT = {0.0f, 0.0f, 0.5f, 0.0f};
    Motion().m_DeltaQ = kQuarterAboutY;
    AvatarApplyRootMotion(Records());
    EXPECT_FLOAT_EQ(state->m_AvatarX.t.z, 1.0f);
    EXPECT_FLOAT_EQ(state->m_AvatarX.q.y, kQuarterAboutY.y);

    // A generic avatar moves by the delta itself.
    AvatarConstant* generic = BuildDefaultAvatarConstant(heap);
    AvatarStepRecords records{*generic, *input, *buffers, *state, *result};
    state->m_AvatarX = XformIdentity();
    Motion().m_DeltaQ = {0.0f, 0.0f, 0.0f, 1.0f};
    AvatarApplyRootMotion(records);
    EXPECT_FLOAT_EQ(state->m_AvatarX.t.z, 0.5f);
    FreeAvatarConstant(generic, heap);
}

TEST_F(AvatarStepsTest, StabilisedFeetMoveNoFasterThanTheBodyAllows)
{
    input->m_FootIK = true;
    input->m_StabilizeFeet = true;
    // At human scale 1 the retarget hands the goals on as the blended pose has them.
    human.scale = 1.0f;
    struct Case
    {
        const char* what;
        float bodyZ;
        float deltaTime;
        bool firstEvaluation;
        float expectedFootX;
    };
    const Case cases[] = {
        // Standing still, no foot speed from the clip: below 0.1 the foot may not move at all.
        {"standing", 0.0f, 1.0f / 30.0f, false, 0.0f},
        // Body speed 1.5 (above 1): the foot may move twice that, 3 units/s, 0.1 this frame.
        {"walking", 0.05f, 1.0f / 30.0f, false, 0.1f},
        // A frame that takes no time moves nothing, and produces no NaN.
        {"paused", 0.05f, 0.0f, false, 0.0f},
        // Nothing is held back on the first evaluation: the goal is where the pose put it.
        {"first", 0.0f, 1.0f / 30.0f, true, 1.0f},
    };
    for (const Case& c : cases)
    {
        state->m_FirstEvaluation = c.firstEvaluation;
        state->m_LeftFootX = XformIdentity();
        state->m_RightFootX = XformIdentity();
        state->m_AvatarX = XformIdentity();
        result->m_OutputX = At(0.0f, 0.0f, c.bodyZ);
        input->m_DeltaTime = c.deltaTime;
        HumanPoseInit(*buffers->m_BlendedPose);
        buffers->m_BlendedPose->m_GoalArray[kLeftFootGoal].m_X = At(1.0f, 0.0f, 0.0f);
        buffers->m_BlendedPose->m_GoalArray[kLeftFootGoal].m_X.q = kQuarterAboutY;
        AvatarRetargetStep(Records(), false);
        const HumanGoal& goal = Goal(kLeftFootGoal);
        EXPECT_FLOAT_EQ(goal.m_X.t.x, c.expectedFootX) << c.what;
        EXPECT_FALSE(std::isnan(state->m_LeftFootX.t.x)) << c.what;
        EXPECT_EQ(goal.m_WeightT, 1.0f) << c.what;
        EXPECT_EQ(goal.m_WeightR, 1.0f) << c.what;
        if (!c.firstEvaluation && c.bodyZ == 0.0f)
        {
            EXPECT_FLOAT_EQ(goal.m_X.q.w, 1.0f) << c.what << ": the rotation is held as well";
        }
    }
}

TEST_F(AvatarStepsTest, AFastTurningBodyDoublesTheAllowedFootRotation)
{
    input->m_FootIK = true;
    input->m_StabilizeFeet = true;
    input->m_DeltaTime = 0.1f;
    human.scale = 1.0f;
    // The body turns 0.2 rad in 0.1 s: 2 rad/s, above 1.74533, so the foot may turn 4 rad/s, 0.4 rad this frame.
    result->m_OutputX.q = {0.0f, std::sin(0.1f), 0.0f, std::cos(0.1f)};
    buffers->m_BlendedPose->m_GoalArray[kRightFootGoal].m_X.q = kQuarterAboutY;
    AvatarRetargetStep(Records(), true);
    const float turned = 2.0f * std::atan2(Goal(kRightFootGoal).m_X.q.y, Goal(kRightFootGoal).m_X.q.w);
    EXPECT_NEAR(turned, 0.4f, 1e-4f);
}

TEST_F(AvatarStepsTest, FeetAreSpreadAlongTheirOwnHorizontalDepthAxis)
{
    input->m_FootIK = true;
    human.feetSpacing = 0.25f;
    struct Case
    {
        float4 rotation;
        float4 leftOffset;
    };
    // Left by -scale × spacing (-0.5) along the goal's z axis, right by +0.5, the vertical part dropped.
    const Case cases[] = {
        {{0.0f, 0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, -0.5f, 0.0f}},
        {kQuarterAboutY, {-0.5f, 0.0f, 0.0f, 0.0f}},
        {kQuarterAboutX, {0.0f, 0.0f, 0.0f, 0.0f}},
    };
    for (const Case& c : cases)
    {
        for (int g : {kLeftFootGoal, kRightFootGoal})
        {
            buffers->m_BlendedPose->m_GoalArray[g].m_X = At(0.0f, 0.0f, 0.0f);
            buffers->m_BlendedPose->m_GoalArray[g].m_X.q = c.rotation;
        }
        AvatarRetargetStep(Records(), true);
        for (auto [g, sign] : {std::pair{kLeftFootGoal, 1.0f}, std::pair{kRightFootGoal, -1.0f}})
        {
            EXPECT_NEAR(Goal(g).m_X.t.x, sign * c.leftOffset.x, 1e-6f);
            EXPECT_NEAR(Goal(g).m_X.t.y, 0.0f, 1e-6f);
            EXPECT_NEAR(Goal(g).m_X.t.z, sign * c.leftOffset.z, 1e-6f);
        }
    }
}

TEST_F(AvatarStepsTest, TheIKStepPlacesHintsWhenAskedAndAlwaysRecordsTheFeet)
{
    HumanPose& pose = *buffers->m_ResultPose;
    struct Case
    {
        float goalWeight, lookAt;
        bool hints;
    };
    const Case cases[] = {{0.0f, 0.0f, false}, {0.5f, 0.0f, false}, {0.0f, 0.3f, true}, {0.0f, 0.0f, true}};
    orvan::test::LogCapture log;
    for (const Case& c : cases)
    {
        HumanPoseInit(pose);
        pose.m_GoalArray[kRightHandGoal].m_HintWeightT = c.goalWeight;
        pose.m_LookAtWeight.w = c.lookAt;
        pose.m_GoalArray[kLeftFootGoal].m_X = At(1.0f, 2.0f, 3.0f);
        pose.m_GoalArray[kRightFootGoal].m_X = At(4.0f, 5.0f, 6.0f);
        pose.m_RootX = At(0.0f, 7.0f, 0.0f);
        AvatarIKStep(Records(), c.hints);
        EXPECT_EQ(result->m_HumanLocalPose->elements[0].t.y, 7.0f);
        EXPECT_EQ(state->m_LeftFootX.t.z, 3.0f);
        EXPECT_EQ(state->m_RightFootX.t.x, 4.0f);
        EXPECT_EQ(pose.m_GoalArray[kRightHandGoal].m_HintWeightT, 0.0f);
        EXPECT_EQ(pose.m_LookAtWeight.w, 0.0f);
        // The elbow's place under the root is the hand's hint; the knee's is 0.25 x scale below it along the foot.
        EXPECT_EQ(pose.m_GoalArray[kRightHandGoal].m_HintT.y, c.hints ? 7.0f : 0.0f);
        EXPECT_FLOAT_EQ(pose.m_GoalArray[kLeftFootGoal].m_HintT.y, c.hints ? 6.5f : 0.0f);
    }
    // The solve runs on whatever limbs the human has, quietly.
    EXPECT_TRUE(log.Messages().empty());
}

TEST_F(AvatarStepsTest, TheHipsHangUnderTheAvatarBoneThatCarriesTheHumanRoot)
{
    state->m_AvatarX = At(0.0f, 0.0f, 5.0f);
    xform* local = result->m_HumanLocalPose->elements.Get();
    local[0] = At(0.0f, 3.0f, 5.0f);
    local[1] = At(0.0f, 0.5f, 0.0f);
    local[2] = At(0.0f, -1.0f, 0.0f);
    AvatarHumanToSkeletonStep(Records());
    const xform* pose = buffers->m_SkeletonPose->elements.Get();
    EXPECT_EQ(pose[0].t.z, 5.0f);
    EXPECT_FLOAT_EQ(pose[1].t.y, 1.0f) << "the bone of the human root keeps its local pose";
    // Spine at (0, 1, 5) in the world plus the hips' (0, 2.5, 0) puts them at the human's (0, 3.5, 5).
    EXPECT_FLOAT_EQ(pose[2].t.y, 2.5f);
    EXPECT_FLOAT_EQ(pose[2].t.z, 0.0f);
    EXPECT_FLOAT_EQ(pose[3].t.y, -1.0f);
}

TEST_F(AvatarStepsTest, AHumanRootWithoutAvatarBoneWritesOnlyTheMappedBones)
{
    TestSkeleton looseHuman({-1, 0, 1}, {77, 10, 11});
    human.skeleton = &looseHuman.skeleton;
    AvatarConstant* loose = BuildAvatarConstant(&avatar.skeleton, &avatarPose.pose, &avatarPose.pose, &human, nullptr, -1, XformIdentity(), heap);
    ASSERT_EQ(loose->m_HumanToAvatarIndex[0], -1);
    result->m_HumanLocalPose->elements[1] = At(0.0f, 0.5f, 0.0f);
    AvatarHumanToSkeletonStep(AvatarStepRecords{*loose, *input, *buffers, *state, *result});
    EXPECT_FLOAT_EQ(buffers->m_SkeletonPose->elements[1].t.y, 1.0f);
    EXPECT_FLOAT_EQ(buffers->m_SkeletonPose->elements[2].t.y, 0.5f);
    FreeAvatarConstant(loose, heap);
}

TEST_F(AvatarStepsTest, TheFiveStepsAllocateNothing)
{
    input->m_FootIK = true;
    input->m_StabilizeFeet = true;
    buffers->m_BlendedPose->m_GoalArray[kLeftHandGoal].m_WeightT = 1.0f;
    orvan::test::AllocationCounter counter;
    AvatarRootMotionStep(Records());
    AvatarApplyRootMotion(Records());
    AvatarRetargetStep(Records(), false);
    AvatarIKStep(Records(), true);
    AvatarHumanToSkeletonStep(Records());
    EXPECT_EQ(counter.Allocations(), 0);
    EXPECT_EQ(buffers->m_ResultPose->m_GoalArray[kLeftHandGoal].m_WeightT, 0.0f);
}

TEST_F(AvatarStepsTest, TheRetargetPutsTheRootIntoAvatarSpaceAtTheHumanScale)
{
    state->m_AvatarX = At(0.0f, 0.0f, 5.0f);
    buffers->m_BlendedPose->m_RootX = At(0.0f, 1.5f, 0.0f);
    orvan::test::LogCapture log;
    AvatarRetargetStep(Records(), true);
    EXPECT_FLOAT_EQ(buffers->m_ResultPose->m_RootX.t.y, 3.0f);
    EXPECT_FLOAT_EQ(buffers->m_ResultPose->m_RootX.t.z, 5.0f);
    EXPECT_FLOAT_EQ(result->m_HumanLocalPose->elements[0].t.y, 3.0f);
    EXPECT_TRUE(log.Messages().empty());
}
}
