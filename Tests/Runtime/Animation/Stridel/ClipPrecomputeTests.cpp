// What a clip's constant works out once: the values and body root at both ends, the start pose relative to the
// stop pose and the feet at the start, the average speed and turn rate; the curve count and the humanoid query.
// And the clip sample as a human pose.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Runtime/Animation/StreamedClipBuilder.h"
#include "Runtime/Animation/Stridel/ClipHumanPose.h"
#include "Runtime/Animation/Stridel/ClipPrecompute.h"
#include "Runtime/Animation/Stridel/StridelAllocators.h"
#include "Tests/Support/Animation/TestClipConstant.h"
#include "Tests/Support/Objects/ObjectTestEnvironment.h"

namespace
{
using namespace stridel;
using orvan::test::TestClipConstant;
using orvan::test::XformOf;

// A curve through (time, value(time)) every quarter second over [0, 1] with the given slope function.
template<class Value, class Slope>
AnimationCurve SampledCurve(Value value, Slope slope)
{
    // The keys fall at 0, 0.25, 0.5, 0.75 and 1, all exact in binary, so the end keys hold
    // value(0) and value(1) unrounded and a test may compare a clip's ends with EXPECT_EQ.
    std::vector<Keyframe> keys;
    for (int i = 0; i <= 4; ++i)
    {
        const float t = 0.25f * static_cast<float>(i);
        Keyframe key(t, value(t));
        // With its true slope on both sides of every key a straight line is reproduced between the
        // keys too; sine and cosine are only approximated there, hence the wider tolerance on the
        // turn rate.
        key.inSlope = key.outSlope = slope(t);
        keys.push_back(key);
    }
    AnimationCurve curve;
    curve.Assign(keys.data(), static_cast<int>(keys.size()));
    return curve;
}

class ClipPrecomputeTest : public testing::Test
{
protected:
    void SetUp() override { EnsureObjectSystemStarted(); }
    void TearDown() override { chain.Release(); }

    // Streams one curve per entry of the table into value slots 0.., and maps the given curve positions onto them.
    void Build(const std::vector<std::pair<int, AnimationCurve>>& curves)
    {
        Clip* built = CreateClip(chain);
        StreamedClipBuilder builder(static_cast<uint32_t>(curves.size()), 16);
        for (size_t i = 0; i < curves.size(); ++i)
        {
            builder.AddFloatCurve(static_cast<uint32_t>(i), curves[i].second);
            // The table's first number is a curve position and i is the value slot it reads: the
            // second entry of a table stores 1 at its position.
            clip->m_IndexArray[curves[i].first] = static_cast<int32_t>(i);
        }
        ASSERT_TRUE(builder.Finish(built->m_StreamedClip, chain));
        clip->m_Clip.Set(built);
        clip->m_ValueArrayCount = static_cast<uint32_t>(curves.size());
    }

    memory::ChainedAllocator chain{4096, kMemAnimation};
    TestClipConstant clip;
};

TEST_F(ClipPrecomputeTest, AClipMovingAlongZAtOneUnitASecond)
{
    Build({{kMotionCurveGroup + 2, SampledCurve([](float t) { return t; }, [](float) { return 1.0f; })}});
    PrecomputeClipEnds(*clip, false);
    EXPECT_EQ(clip.deltas[0].m_Start, 0.0f);
    EXPECT_EQ(clip.deltas[0].m_Stop, 1.0f);
    ComputeAverageSpeeds(*clip, kAverageSpeedIntervals);
    EXPECT_NEAR(clip->m_AverageSpeed.z, 1.0f, 1e-5f);
    EXPECT_NEAR(clip->m_AverageSpeed.x, 0.0f, 1e-6f);
    EXPECT_EQ(clip->m_AverageAngularSpeed, 0.0f);
    // With the horizontal position baked into the pose none of it counts as root motion, so the
    // speed is exactly 0.
    clip->m_LoopBlendPositionXZ = true;
    ComputeAverageSpeeds(*clip, kAverageSpeedIntervals);
    EXPECT_EQ(clip->m_AverageSpeed.z, 0.0f);

    // No intervals, or a clip whose stop is its start: no motion rather than a division by zero.
    clip->m_LoopBlendPositionXZ = false;
    for (int32_t n : {0, -3})
    {
        ComputeAverageSpeeds(*clip, n);
        EXPECT_EQ(clip->m_AverageSpeed.z, 0.0f) << n;
    }
    clip->m_StopTime = clip->m_StartTime;
    ComputeAverageSpeeds(*clip, kAverageSpeedIntervals);
    EXPECT_EQ(clip->m_AverageSpeed.z, 0.0f);
    EXPECT_EQ(clip->m_AverageAngularSpeed, 0.0f);
}

TEST_F(ClipPrecomputeTest, ARootTurningAtOneRadianASecondWithTheOffsetMirrorAndBakedOrientation)
{
    // Entry 0 is the x translation, 4 and 6 are the y and w of the rotation. With y = sin(t/2) and
    // w = cos(t/2) the root has turned t radians at time t, one radian a second, while x advances
    // by 0.5.
    Build({{kRootCurveGroup + 0, SampledCurve([](float t) { return 0.5f * t; }, [](float) { return 0.5f; })},
        {kRootCurveGroup + 4, SampledCurve([](float t) { return std::sin(0.5f * t); }, [](float t) { return 0.5f * std::cos(0.5f * t); })},
        {kRootCurveGroup + 6, SampledCurve([](float t) { return std::cos(0.5f * t); }, [](float t) { return -0.5f * std::sin(0.5f * t); })}});
    PrecomputeClipEnds(*clip, false);
    EXPECT_NEAR(clip->m_StopX.t.x, 0.5f, 1e-6f);
    EXPECT_NEAR(clip->m_StopX.q.y, std::sin(0.5f), 1e-6f);
    ComputeAverageSpeeds(*clip, kAverageSpeedIntervals);
    EXPECT_NEAR(clip->m_AverageAngularSpeed, 1.0f, 1e-3f);
    const float forwardX = clip->m_AverageSpeed.x;
    EXPECT_GT(forwardX, 0.0f);
    // A constant offset turns every sample alike: the turn rate stays.
    clip->m_OrientationOffsetY = 90.0f;
    ComputeAverageSpeeds(*clip, kAverageSpeedIntervals);
    EXPECT_NEAR(clip->m_AverageAngularSpeed, 1.0f, 1e-3f);
    // The offset goes back to 0 so that mirroring is tested by itself. It reverses both the
    // sideways motion and the turn, 1 to -1.
    clip->m_OrientationOffsetY = 0.0f;
    clip->m_Mirror = true;
    ComputeAverageSpeeds(*clip, kAverageSpeedIntervals);
    EXPECT_NEAR(clip->m_AverageAngularSpeed, -1.0f, 1e-3f);
    EXPECT_NEAR(clip->m_AverageSpeed.x, -forwardX, 1e-5f);
    clip->m_Mirror = false;
    clip->m_LoopBlendOrientation = true;
    ComputeAverageSpeeds(*clip, kAverageSpeedIntervals);
    EXPECT_EQ(clip->m_AverageAngularSpeed, 0.0f);
}

TEST_F(ClipPrecomputeTest, AHumanoidClipKeepsItsDeltaPoseAndFootStarts)
{
    // Position 14 starts the left foot goal, 21 the right one and 42 the muscles. Over the clip
    // the left foot rises from -0.9 to -0.8 and muscle 3 goes from 0.2 to 0.6.
    Build({{kRootCurveGroup + 1, SampledCurve([](float) { return 1.0f; }, [](float) { return 0.0f; })},
        {14 + 1, SampledCurve([](float t) { return -0.9f + 0.1f * t; }, [](float) { return 0.1f; })},
        {21 + 0, SampledCurve([](float) { return 0.1f; }, [](float) { return 0.0f; })},
        {42 + 3, SampledCurve([](float t) { return 0.2f + 0.4f * t; }, [](float) { return 0.4f; })}});
    PrecomputeClipEnds(*clip, true);
    EXPECT_NEAR(clip->m_StartX.t.y, 1.0f, 1e-6f);
    // The foot start is the goal curve's own value, relative to the body root: -0.9, not the 0.1
    // that adding the root's height of 1 would give.
    EXPECT_NEAR(clip->m_LeftFootStartX.t.y, -0.9f, 1e-6f);
    EXPECT_NEAR(clip->m_RightFootStartX.t.x, 0.1f, 1e-6f);
    // The start relative to the stop: muscles start - stop, the left foot goal 0.1 lower.
    EXPECT_NEAR(clip->m_DeltaPose.m_DoFArray[3], -0.4f, 1e-6f);
    EXPECT_NEAR(clip->m_DeltaPose.m_GoalArray[kLeftFootGoal].m_X.t.y, -0.1f, 1e-6f);
    EXPECT_NEAR(clip->m_DeltaPose.m_GoalArray[kRightFootGoal].m_X.t.x, 0.0f, 1e-6f);

    Build({{kRootCurveGroup + 1, SampledCurve([](float) { return 1.0f; }, [](float) { return 0.0f; })}});
    // The humanoid call left -0.4 in this field; clearing it lets the check see whether a call
    // without the flag writes it.
    clip->m_DeltaPose.m_DoFArray[3] = 0.0f;
    PrecomputeClipEnds(*clip, false);
    EXPECT_EQ(clip->m_DeltaPose.m_DoFArray[3], 0.0f);
}

TEST(ClipConstantQueriesTest, CurveCountAndHumanoidCurves)
{
    TestClipConstant clip;
    // A constant without a clip has no curves; the query must not read through the null pointer.
    EXPECT_EQ(ClipCurveCount(*clip), 0u);
    Clip data;
    data.m_StreamedClip.curveCount = 3;
    data.m_DenseClip.m_CurveCount = 2;
    data.m_ConstantClip.curveCount = 4;
    clip->m_Clip.Set(&data);
    EXPECT_EQ(ClipCurveCount(*clip), 9u);

    clip.MapGroup(kMotionCurveGroup);
    clip.MapGroup(kRootCurveGroup);
    EXPECT_TRUE(HasMotionCurves(*clip));
    EXPECT_TRUE(HasRootCurves(*clip));
    EXPECT_FALSE(HasHumanoidCurves(*clip));
    // 14 is the first goal curve, 42 the first muscle and 199 the last position of the index
    // array. One mapped curve is enough, and a new constant for each position keeps the earlier
    // ones from deciding the answer.
    for (int position : {14, 42, 199})
    {
        TestClipConstant humanoid;
        humanoid.MapCurve(position);
        EXPECT_TRUE(HasHumanoidCurves(*humanoid)) << position;
        EXPECT_FALSE(HasRootCurves(*humanoid));
    }
}

class ClipHumanPoseTest : public testing::Test
{
protected:
    void Evaluate()
    {
        // The pose is reset for every call, so a test that evaluates twice does not see the
        // earlier result.
        HumanPoseInit(pose);
        EvaluateClipHumanPose(*clip, input, clip.current.data(), root, pose);
    }
    TestClipConstant clip;
    ClipSampleInput input;
    ClipRootMotion root;
    HumanPose pose;
};

TEST_F(ClipHumanPoseTest, CurvesFillThePoseAndAnAbsentWGivesOne)
{
    // Positions 16 and 20, the goal's z and its rotation's w, stay unmapped. The rotation is then
    // read as (0.5, 0, 0, 1) and normalised by sqrt(1.25), giving x about 0.447 and w about 0.894.
    for (int position : {14, 15, 17, 18, 19})
        clip.MapCurve(position);
    // These are the first and last positions of the groups: 42 to 96 are the 55 body muscles, 97
    // to 136 the two hands with 20 each, and 137 to 199 the 21 translations of three values each.
    for (int position : {42, 96, 97, 136, 137, 199})
        clip.MapCurve(position);
    float* v = clip.current.data();
    v[14] = 0.1f;
    v[15] = -0.9f;
    v[17] = 0.5f;
    v[42] = 0.25f;
    v[96] = -0.5f;
    v[97] = 0.75f;
    v[136] = -0.125f;
    v[137] = 0.3f;
    v[199] = 0.4f;
    HumanPose read;
    HumanPoseInit(read);
    // No mapped curve carries the weight, so reading the values must leave what the caller set.
    read.m_GoalArray[kLeftFootGoal].m_WeightT = 0.6f;
    HumanPoseFromValues(*clip, v, read);
    const float n = std::sqrt(1.25f);
    EXPECT_NEAR(read.m_GoalArray[kLeftFootGoal].m_X.q.x, 0.5f / n, 1e-6f);
    EXPECT_NEAR(read.m_GoalArray[kLeftFootGoal].m_X.q.w, 1.0f / n, 1e-6f);
    EXPECT_EQ(read.m_GoalArray[kLeftFootGoal].m_WeightT, 0.6f);
    EXPECT_EQ(read.m_DoFArray[0], 0.25f);
    EXPECT_EQ(read.m_DoFArray[54], -0.5f);
    EXPECT_EQ(read.m_LeftHandPose.m_DoFArray[0], 0.75f);
    EXPECT_EQ(read.m_RightHandPose.m_DoFArray[19], -0.125f);
    EXPECT_EQ(read.m_TDoFArray[0].x, 0.3f);
    EXPECT_EQ(read.m_TDoFArray[20].z, 0.4f);

    clip.deltas[42].m_Start = -0.75f;
    HumanPoseFromDeltaStart(*clip, clip.deltas.data(), read);
    EXPECT_EQ(read.m_DoFArray[0], -0.75f);

    // Goals land in motion space through the body root: (0.1, -0.9, 0) below a root at y 1 is (0.1, 0.1, 0).
    root.poseRootX = XformOf(0.0f, 1.0f, 0.0f);
    Evaluate();
    EXPECT_NEAR(pose.m_GoalArray[kLeftFootGoal].m_X.t.x, 0.1f, 1e-6f);
    EXPECT_NEAR(pose.m_GoalArray[kLeftFootGoal].m_X.t.y, 0.1f, 1e-6f);
    EXPECT_NEAR(pose.m_GoalArray[kLeftFootGoal].m_X.t.z, 0.0f, 1e-6f);
    EXPECT_EQ(pose.m_RootX.t.y, 1.0f);
}

TEST_F(ClipHumanPoseTest, MirroringOnceAndTheLoopBlendDrift)
{
    clip.MapCurve(14);
    clip.current[14] = 0.1f;
    clip.MapCurve(42 + 3);
    clip.current[45] = 0.5f;
    clip->m_Mirror = true;
    Evaluate();
    // Mirrored: the left foot's goal moved to the right, x negated.
    EXPECT_NEAR(pose.m_GoalArray[kRightFootGoal].m_X.t.x, -0.1f, 1e-6f);
    // The clip's flag and the request cancel each other, so the goal is back on the left foot with
    // x positive.
    input.mirror = 1;
    Evaluate();
    EXPECT_NEAR(pose.m_GoalArray[kLeftFootGoal].m_X.t.x, 0.1f, 1e-6f);

    input.mirror = 0;
    clip->m_Mirror = false;
    clip->m_LoopTime = true;
    clip->m_DeltaPose.m_DoFArray[3] = 0.4f;
    input.time = 1.25f;
    Evaluate();
    EXPECT_FLOAT_EQ(pose.m_DoFArray[3], 0.5f);
    // The delta pose is start minus stop, so adding all of it at the end of the cycle would bring
    // the stop pose onto the start pose. Time 1.25 is phase 0.25 of the loop, so a quarter is
    // added: 0.5 + 0.1 = 0.6.
    clip->m_LoopBlend = true;
    Evaluate();
    EXPECT_FLOAT_EQ(pose.m_DoFArray[3], 0.5f + 0.25f * 0.4f);
}
}
