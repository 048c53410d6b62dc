// One clip's root motion for a frame: loop phases and cycles, the three motion sources, offsets and baking of the
// root-curve source, height from feet, loop blend, mirroring, the foot transforms and speeds.
#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/Animation/Stridel/ClipHumanPose.h"
#include "Runtime/Animation/Stridel/ClipRootMotion.h"
#include "Tests/Support/AllocationCounter.h"
#include "Tests/Support/Animation/TestClipConstant.h"

namespace
{
using namespace stridel;
using orvan::test::TestClipConstant;
using orvan::test::YawTurn;
using orvan::test::XformOf;

void ExpectMotionNear4(const float4& a, const float4& b, float tolerance = 1e-5f)
{
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
    EXPECT_NEAR(a.w, b.w, tolerance);
}

class ClipRootMotionTest : public testing::Test
{
protected:
    // A looping clip whose root walks along +x by one unit a cycle: start 0, stop 1.
    void WalkingRoot(int group)
    {
        clip.MapGroup(group);
        clip->m_LoopTime = true;
        clip.WriteStart(group, XformOf(0.0f, 0.0f, 0.0f));
        clip.WriteStop(group, XformOf(1.0f, 0.0f, 0.0f));
    }
    void Evaluate(float previousTime, float time, bool humanoid = false, const XformQuad* quad = nullptr, bool ignoreCurves = false)
    {
        input.previousTime = previousTime;
        input.time = time;
        EvaluateClipRootMotion(*clip, input, clip.previous.data(), clip.current.data(), quad, motion, root, humanoid, ignoreCurves);
    }

    TestClipConstant clip;
    ClipSampleInput input;
    MotionOutput motion;
    ClipRootMotion root;
};

TEST(ClipPhaseTest, LoopsCountCyclesAndTheSignsOfTimeAndSpeedTurnThePhase)
{
    TestClipConstant clip;
    struct Case
    {
        bool loop;
        float time, cycleOffset;
        bool negativeTime;
        float speed, phase, cycles;
    } cases[] = {
        {true, 1.25f, 0.0f, false, 1.0f, 0.25f, 1.0f},
        {true, 0.75f, 0.0f, false, 1.0f, 0.75f, 0.0f},
        {true, 0.5f, 0.25f, false, 1.0f, 0.75f, 0.0f},
        // A negative current time adds 1 to both phases, the previous one too even when it is not negative.
        {true, -0.25f, 0.0f, true, 1.0f, 0.75f, 0.0f},
        {true, 0.5f, 0.0f, true, 1.0f, 1.5f, 0.0f},
        {true, 0.25f, 0.0f, false, -1.0f, 0.75f, 0.0f},
        {true, 0.25f, 0.0f, false, -0.0f, 0.75f, 0.0f},
        {false, 1.5f, 0.0f, false, 1.0f, 1.0f, 0.0f},
        {false, -0.5f, 0.0f, true, 1.0f, 0.0f, 0.0f},
        {false, 0.3f, 0.0f, false, -2.0f, 0.7f, 0.0f},
    };
    for (const Case& c : cases)
    {
        clip->m_LoopTime = c.loop;
        float cycles = -1.0f;
        EXPECT_NEAR(ClipPhase(*clip, c.time, c.cycleOffset, c.negativeTime, c.speed, cycles), c.phase, 1e-6f) << c.time;
        EXPECT_EQ(cycles, c.cycles) << c.time;
    }
}

TEST(ClipRootMotionOperationsTest, OffsetRotationPowersAndLoopCycles)
{
    const float h = 0.7071068f;
    ExpectMotionNear4(OrientationOffsetRotation(90.0f), {0.0f, h, 0.0f, h});
    ExpectMotionNear4(OrientationOffsetRotation(450.0f), {0.0f, h, 0.0f, h});
    ExpectMotionNear4(OrientationOffsetRotation(-90.0f), {0.0f, -h, 0.0f, h});
    ExpectMotionNear4(OrientationOffsetRotation(0.0f), {0.0f, 0.0f, 0.0f, 1.0f});
    // A half turn is kept just inside a quarter turn of half angle: finite, nearly (0, 1, 0, 0).
    EXPECT_NEAR(OrientationOffsetRotation(180.0f).y, 1.0f, 1e-6f);

    const xform step = XformOf(1.0f, 0.0f, 0.0f, YawTurn(1.5707964f));
    const xform three = XformPower(step, 3);
    // Walk one, turn left a quarter, three times: (1, 0, 0), then (1, 0, -1), then (0, 0, -1).
    ExpectMotionNear4(three.t, {0.0f, 0.0f, -1.0f, 0.0f});
    ExpectMotionNear4(three.q, YawTurn(3.0f * 1.5707964f));
    ExpectMotionNear4(XformPower(step, 0).q, {0.0f, 0.0f, 0.0f, 1.0f});
    ExpectMotionNear4(XformPower(step, -2).t, {0.0f, 0.0f, 0.0f, 0.0f});

    const xform start = XformOf(0.0f, 0.0f, 0.0f), stop = XformOf(2.0f, 0.0f, 0.0f), x = XformOf(0.5f, 0.0f, 0.0f);
    EXPECT_FLOAT_EQ(AddLoopCycles(x, start, stop, 0, 1.0f).t.x, 0.5f);
    EXPECT_FLOAT_EQ(AddLoopCycles(x, start, stop, 2, 1.0f).t.x, 4.5f);
    // Cycles and direction of the same sign go forward; of different signs (-0 counts as positive) backward.
    EXPECT_FLOAT_EQ(AddLoopCycles(x, start, stop, -1, -1.0f).t.x, 2.5f);
    EXPECT_FLOAT_EQ(AddLoopCycles(x, start, stop, -1, 1.0f).t.x, -1.5f);
    EXPECT_FLOAT_EQ(AddLoopCycles(x, start, stop, 1, -0.0f).t.x, 2.5f);

    xform baked = XformOf(1.0f, 2.0f, 3.0f, YawTurn(0.4f));
    const xform reference = XformOf(-1.0f, -2.0f, -3.0f, YawTurn(-0.3f));
    ApplyRootOffsetAndBake(baked, {0.5f, 0.5f, 0.5f, 0.0f}, YawTurn(0.2f), reference, false, true, false);
    ExpectMotionNear4(baked.t, {1.5f, -2.0f, 3.5f, 0.0f});
    ExpectMotionNear4(baked.q, YawTurn(0.6f));
    ApplyRootOffsetAndBake(baked, {0.0f, 0.0f, 0.0f, 0.0f}, YawTurn(0.2f), reference, true, false, true);
    ExpectMotionNear4(baked.t, {-1.0f, -2.0f, -3.0f, 0.0f});
    ExpectMotionNear4(baked.q, reference.q);
}

// Previous 0.75, current 1.25 of a looping clip: one cycle crossed, so the delta is Prev⁻¹ × (E × S⁻¹) × Cur and a
// clip walking forward keeps walking forward across the loop point, from each of the three sources.
TEST(ClipRootMotionLoopTest, ALoopCrossingKeepsWalkingForwardFromEverySource)
{
    for (int source = 0; source < 3; ++source)
    {
        TestClipConstant clip;
        clip->m_LoopTime = true;
        XformQuad quad;
        XformQuadInit(quad);
        if (source < 2)
        {
            const int group = source == 0 ? kMotionCurveGroup : kRootCurveGroup;
            clip.MapGroup(group);
            clip.WriteStart(group, XformOf(0.0f, 0.0f, 0.0f));
            clip.WriteStop(group, XformOf(1.0f, 0.0f, 0.0f));
            TestClipConstant::Write(clip.previous.data(), group, XformOf(0.75f, 0.0f, 0.0f));
            TestClipConstant::Write(clip.current.data(), group, XformOf(0.25f, 0.0f, 0.0f));
        }
        else
        {
            quad.previousX = XformOf(0.75f, 0.0f, 0.0f);
            quad.currentX = XformOf(0.25f, 0.0f, 0.0f);
            quad.stopX = XformOf(1.0f, 0.0f, 0.0f);
            quad.hasPosition = 1;
        }
        ClipSampleInput input;
        input.previousTime = 0.75f;
        input.time = 1.25f;
        MotionOutput motion;
        ClipRootMotion root;
        const XformQuad* q = source == 2 ? &quad : nullptr;
        EvaluateClipRootMotion(*clip, input, clip.previous.data(), clip.current.data(), q, motion, root, false, false);
        EXPECT_NEAR(motion.deltaT.x, 0.5f, 1e-6f) << source;
        ExpectMotionNear4(motion.deltaQ, {0.0f, 0.0f, 0.0f, 1.0f});
        EXPECT_FLOAT_EQ(motion.deltaTime, 0.5f);
        EXPECT_EQ(root.hasPosition, 1);
        EXPECT_EQ(root.hasRotation, source == 2 ? 0 : 1);
        EXPECT_NEAR(root.motionX.t.x, 0.25f, 1e-6f);
        EXPECT_NEAR(root.stopMotionX.t.x, 1.0f, 1e-6f);

        input.accumulateCycles = 1;
        EvaluateClipRootMotion(*clip, input, clip.previous.data(), clip.current.data(), q, motion, root, false, false);
        EXPECT_NEAR(root.motionX.t.x, 1.25f, 1e-6f) << source;
        EXPECT_NEAR(root.currentMotionX.t.x, 0.25f, 1e-6f);
    }
}

TEST_F(ClipRootMotionTest, WithoutASourceOrWithCurvesIgnoredTheOutputsStayInitialised)
{
    Evaluate(0.0f, 0.5f);
    EXPECT_EQ(motion.deltaTime, 0.0f);
    WalkingRoot(kMotionCurveGroup);
    TestClipConstant::Write(clip.current.data(), kMotionCurveGroup, XformOf(0.5f, 0.0f, 0.0f));
    Evaluate(0.0f, 0.5f, true, nullptr, true);
    EXPECT_EQ(motion.deltaTime, 0.0f);
    EXPECT_EQ(motion.deltaT.x, 0.0f);
    EXPECT_EQ(root.motionX.t.x, 0.0f);
    EXPECT_EQ(root.hasPosition, 0);

    // Without looping, equal times give no delta and no time, so no foot speeds.
    clip->m_LoopTime = false;
    TestClipConstant::Write(clip.previous.data(), kMotionCurveGroup, XformOf(0.2f, 0.0f, 0.0f, YawTurn(0.5f)));
    Evaluate(0.5f, 0.5f, true);
    ExpectMotionNear4(motion.deltaT, {0.0f, 0.0f, 0.0f, 0.0f});
    ExpectMotionNear4(motion.deltaQ, {0.0f, 0.0f, 0.0f, 1.0f});
    EXPECT_EQ(motion.deltaTime, 0.0f);
    EXPECT_EQ(motion.leftFootValue1, 0.0f);
}

TEST_F(ClipRootMotionTest, RootCurvesTakeTheYawTheOffsetsAndTheBakedComponents)
{
    clip.MapGroup(kRootCurveGroup);
    const float4 tilt = QuatNormalize(float4{0.3f, 0.0f, 0.0f, 1.0f});
    clip.WriteStart(kRootCurveGroup, XformOf(0.0f, 0.9f, 0.0f, tilt));
    clip.WriteStop(kRootCurveGroup, XformOf(0.0f, 0.9f, 2.0f));
    TestClipConstant::Write(clip.previous.data(), kRootCurveGroup, XformOf(0.1f, 0.95f, 0.5f, YawTurn(0.2f)));
    TestClipConstant::Write(clip.current.data(), kRootCurveGroup, XformOf(0.1f, 0.85f, 1.0f, QuatMul(YawTurn(0.6f), tilt)));
    clip->m_OrientationOffsetY = 90.0f;
    Evaluate(0.25f, 0.5f);
    const float4 quarter{0.0f, 0.7071068f, 0.0f, 0.7071068f};
    // Only the yaw of the root turns the motion, the offset multiplies it on the left, translations stay.
    ExpectMotionNear4(root.startMotionX.q, quarter);
    ExpectMotionNear4(root.currentMotionX.q, QuatMul(quarter, YawTurn(0.6f)));
    ExpectMotionNear4(root.currentMotionX.t, {0.1f, 0.85f, 1.0f, 0.0f});
    ExpectMotionNear4(motion.deltaQ, YawTurn(0.4f));
    EXPECT_EQ(motion.humanScalar, 1.0f);
    // The body root relative to the motion keeps what the yaw left out, less the offset.
    ExpectMotionNear4(root.poseRootX.q, QuatMul(QuatConj(quarter), tilt));

    clip->m_KeepOriginalPositionY = true;
    clip->m_KeepOriginalPositionXZ = true;
    clip->m_Level = 0.25f;
    Evaluate(0.25f, 0.5f);
    EXPECT_FLOAT_EQ(root.startMotionX.t.y, 0.25f);
    EXPECT_EQ(root.startMotionX.t.x, 0.0f);
    EXPECT_EQ(root.startMotionX.t.z, 0.0f);
    EXPECT_NEAR(root.currentMotionX.t.y, 0.2f, 1e-6f);

    clip->m_OrientationOffsetY = 0.0f;
    clip->m_LoopBlendOrientation = true;
    clip->m_LoopBlendPositionY = true;
    Evaluate(0.25f, 0.5f);
    EXPECT_EQ(motion.deltaQ.x, 0.0f);
    EXPECT_EQ(motion.deltaQ.y, 0.0f);
    EXPECT_EQ(motion.deltaQ.z, 0.0f);
    EXPECT_EQ(motion.deltaQ.w, 1.0f);
    EXPECT_EQ(motion.deltaT.y, 0.0f);
    EXPECT_NEAR(motion.deltaT.z, 0.5f, 1e-6f);
    EXPECT_EQ(motion.humanScalar, 1.0f);
    clip->m_LoopBlendPositionXZ = true;
    Evaluate(0.25f, 0.5f);
    EXPECT_EQ(motion.deltaT.x, 0.0f);
    EXPECT_EQ(motion.deltaT.z, 0.0f);
    EXPECT_EQ(motion.humanScalar, 0.0f);
}

TEST_F(ClipRootMotionTest, HeightFromFeetLowersTheMotionToTheLowerFoot)
{
    clip.MapGroup(kRootCurveGroup);
    clip.MapGroup(kLeftFootGoalCurveGroup);
    clip.MapGroup(kRightFootGoalCurveGroup);
    clip->m_HeightFromFeet = true;
    TestClipConstant::Write(clip.current.data(), kRootCurveGroup, XformOf(0.0f, 1.0f, 0.0f));
    TestClipConstant::Write(clip.current.data(), kLeftFootGoalCurveGroup, XformOf(0.0f, -0.8f, 0.0f));
    TestClipConstant::Write(clip.current.data(), kRightFootGoalCurveGroup, XformOf(0.0f, -1.2f, 0.0f));
    TestClipConstant::Write(clip.previous.data(), kRootCurveGroup, XformOf(0.0f, 1.0f, 0.0f));
    clip->m_StartX = XformOf(0.0f, 1.0f, 0.0f);
    clip->m_LeftFootStartX = XformOf(0.0f, -0.9f, 0.0f);
    clip->m_RightFootStartX = XformOf(0.0f, -0.5f, 0.0f);
    Evaluate(0.0f, 0.5f, true);
    EXPECT_NEAR(root.currentMotionX.t.y, -0.2f, 1e-6f);
    EXPECT_NEAR(root.startMotionX.t.y, 0.0f, 1e-6f);
    // The previous feet have no values, so they stand at the root: the previous motion stays at 1.
    EXPECT_NEAR(motion.deltaT.y, -1.2f, 1e-6f);
    // Without the humanoid flag the feet are not read.
    Evaluate(0.0f, 0.5f, false);
    EXPECT_NEAR(root.currentMotionX.t.y, 1.0f, 1e-6f);
}

// The body root's mismatch between stop and start is spread over the cycle: at half the cycle half of it.
TEST_F(ClipRootMotionTest, LoopBlendSpreadsTheRootMismatchOverTheCycle)
{
    WalkingRoot(kMotionCurveGroup);
    clip.MapGroup(kRootCurveGroup);
    clip->m_LoopBlend = true;
    clip->m_StartX = XformOf(0.0f, 1.0f, 0.0f);
    clip->m_StopX = XformOf(1.0f, 1.1f, 0.0f);
    TestClipConstant::Write(clip.current.data(), kMotionCurveGroup, XformOf(0.5f, 0.0f, 0.0f));
    TestClipConstant::Write(clip.current.data(), kRootCurveGroup, XformOf(0.5f, 1.05f, 0.0f));
    Evaluate(0.25f, 0.5f);
    EXPECT_NEAR(root.poseRootX.t.y, 1.05f - 0.05f, 1e-6f);
    clip->m_LoopBlend = false;
    Evaluate(0.25f, 0.5f);
    EXPECT_NEAR(root.poseRootX.t.y, 1.05f, 1e-6f);
}

TEST_F(ClipRootMotionTest, FeetSpeedsInMotionSpaceAndMirroringSwapsTheFeet)
{
    clip.MapGroup(kMotionCurveGroup);
    clip.MapGroup(kRootCurveGroup);
    clip.MapGroup(kLeftFootGoalCurveGroup);
    clip.MapGroup(kRightFootGoalCurveGroup);
    for (std::vector<float>* values : {&clip.previous, &clip.current})
        TestClipConstant::Write(values->data(), kRootCurveGroup, XformOf(0.0f, 1.0f, 0.0f));
    TestClipConstant::Write(clip.previous.data(), kLeftFootGoalCurveGroup, XformOf(-0.1f, -0.9f, 0.0f));
    TestClipConstant::Write(clip.current.data(), kLeftFootGoalCurveGroup, XformOf(-0.1f, -0.9f, 0.1f, YawTurn(0.1f)));
    TestClipConstant::Write(clip.previous.data(), kRightFootGoalCurveGroup, XformOf(0.1f, -0.9f, 0.0f));
    TestClipConstant::Write(clip.current.data(), kRightFootGoalCurveGroup, XformOf(0.1f, -0.9f, 0.0f));
    TestClipConstant::Write(clip.current.data(), kMotionCurveGroup, XformOf(0.2f, 0.0f, 0.0f));
    Evaluate(0.1f, 0.2f, true);
    EXPECT_FLOAT_EQ(motion.deltaTime, 0.1f);
    ExpectMotionNear4(motion.leftFootX1.t, {-0.3f, 0.1f, 0.1f, 0.0f});
    // The left foot moved 0.1 along z and turned 0.1 rad in 0.1 s; the right one stood still on the ground while
    // the motion moved on and the body root stayed behind it.
    EXPECT_NEAR(motion.leftFootValue1, 1.0f, 1e-4f);
    EXPECT_NEAR(motion.leftFootValue2, 1.0f, 1e-4f);
    EXPECT_NEAR(motion.rightFootValue1, 0.0f, 1e-5f);
    EXPECT_NEAR(motion.rightFootValue2, 0.0f, 1e-5f);

    clip->m_Mirror = true;
    Evaluate(0.1f, 0.2f, true);
    EXPECT_NEAR(motion.deltaT.x, -0.2f, 1e-6f);
    // The right foot's transform in the left field, mirrored: x negated, the rotation turned about y.
    EXPECT_NEAR(motion.leftFootX1.t.x, 0.1f, 1e-6f);
    EXPECT_NEAR(motion.rightFootX1.t.x, 0.3f, 1e-6f);
    EXPECT_NEAR(motion.rightFootX1.t.z, 0.1f, 1e-6f);
    EXPECT_NEAR(motion.rightFootValue2, 1.0f, 1e-4f);
    EXPECT_NEAR(std::fabs(motion.leftFootX1.q.y), 1.0f, 1e-6f);
    EXPECT_NEAR(root.motionX.t.x, -0.2f, 1e-6f);

    // Mirrored twice (clip and request) is not mirrored; a clip not driving a humanoid is never mirrored.
    input.mirror = 1;
    Evaluate(0.1f, 0.2f, true);
    EXPECT_NEAR(motion.deltaT.x, 0.2f, 1e-6f);
    input.mirror = 0;
    Evaluate(0.1f, 0.2f, false);
    EXPECT_NEAR(motion.deltaT.x, 0.2f, 1e-6f);
    EXPECT_EQ(motion.leftFootX1.t.x, 0.0f);
}

TEST_F(ClipRootMotionTest, ASpeedOfZeroTakesNoTimeAndANegativeSpeedDividesByItsSize)
{
    WalkingRoot(kMotionCurveGroup);
    clip->m_StopTime = 2.0f;
    input.speed = 0.0f;
    Evaluate(0.25f, 0.5f);
    EXPECT_EQ(motion.deltaTime, 0.0f);
    input.speed = -2.0f;
    Evaluate(0.25f, 0.5f);
    EXPECT_FLOAT_EQ(motion.deltaTime, 0.25f);
}

TEST_F(ClipRootMotionTest, RootMotionAndTheClipPoseAllocateNothing)
{
    WalkingRoot(kRootCurveGroup);
    clip.MapGroup(kLeftFootGoalCurveGroup);
    clip->m_LoopBlend = true;
    clip->m_HeightFromFeet = true;
    clip->m_Mirror = true;
    HumanPose pose;
    HumanPoseInit(pose);
    orvan::test::AllocationCounter counter;
    Evaluate(0.75f, 1.25f, true);
    EvaluateClipHumanPose(*clip, input, clip.current.data(), root, pose);
    EXPECT_EQ(counter.Allocations(), 0);
}
}
