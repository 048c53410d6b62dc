// The clip leaf: its defaults, clip times, one sampling per frame shared by both passes, values taken from the
// layers beneath when it does not write defaults, and its event records; the pose leaf's capture and replay.
#include "Tests/Runtime/Animation/Playables/AnimationGraphFixture.h"

#include <cstring>
#include <vector>

#include "Runtime/Animation/ClipStartStopValues.h"
#include "Runtime/Animation/MuscleClipBuilder.h"
#include "Runtime/Animation/Stridel/AvatarConstant.h"
#include "Tests/Support/Animation/TestSkeleton.h"

namespace
{
using animgraph_test::AnimationGraphTest;

// Bit for bit, so -0 and NaN payloads count; empty lists have no data to compare.
template<class T>
bool SameBytes(const std::vector<T>& a, const std::vector<T>& b)
{
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

TEST_F(AnimationGraphTest, AClipNodeStartsWithItsDocumentedDefaults)
{
    AnimationClipPlayable* node = ClipNode(nullptr);
    EXPECT_EQ(node->GetClipSpeed(), 1.0f);
    EXPECT_TRUE(node->GetFootIK());
    EXPECT_TRUE(node->GetWriteDefaultValues());
    EXPECT_EQ(node->GetPreviousStateTime(), -1.0f);
    EXPECT_EQ(node->GetCurrentStateTime(), -1.0f);
    EXPECT_FALSE(node->GetPlayableIK());
    EXPECT_FALSE(node->GetMirror());
    EXPECT_EQ(node->GetCycleOffset(), 0.0f);
    EXPECT_EQ(node->factoryValue, 3);
}

TEST_F(AnimationGraphTest, SetTimeAndAdvanceBothKeepTheTimeBeforeAsThePreviousTime)
{
    AnimationClipPlayable* node = ClipNode(RampClip({{"a", 0.0f, 1.0f}}));
    node->SetTime(0.25);
    node->SetTime(0.5);
    EXPECT_FLOAT_EQ(node->GetClipPreviousTime(), 0.25f);
    node->SetFlag(kPlayableTimeSet, false);
    node->AdvanceTime(0.125);
    EXPECT_FLOAT_EQ(node->GetClipPreviousTime(), 0.5f);
    EXPECT_DOUBLE_EQ(node->GetTime(), 0.625);
    // A time set this frame stays the previous time through the advance.
    node->SetTime(0.75);
    node->AdvanceTime(0.125);
    EXPECT_FLOAT_EQ(node->GetClipPreviousTime(), 0.625f);
}

TEST_F(AnimationGraphTest, BothPassesShareOneSamplingAtTheClipTime)
{
    AnimationClip* clip = RampClip({{"a", 0.0f, 2.0f}, {"b", 1.0f, 0.0f}});
    struct Case
    {
        double time;
        float a;
        float b;
    };
    for (const Case& c : {Case{0.25, 0.5f, 0.75f}, Case{0.5, 1.0f, 0.5f}, Case{1.5, 2.0f, 0.0f}})
    {
        AnimationClipPlayable* node = ClipNode(clip, c.time);
        Rig().Prepare(*node);
        Rig().RunRootMotion(*node);
        EXPECT_TRUE(node->IsSampled());
        Rig().RunAnimation(*node);
        EXPECT_FALSE(node->IsSampled());
        EXPECT_NEAR(Value("a"), c.a, 1e-5f) << c.time;
        EXPECT_NEAR(Value("b"), c.b, 1e-5f) << c.time;
        EXPECT_TRUE(Written("a"));
    }
}

TEST_F(AnimationGraphTest, AnAnimationPassWithoutARootMotionPassSamplesByItself)
{
    AnimationClipPlayable* node = ClipNode(RampClip({{"a", 0.0f, 1.0f}}), 0.75);
    Rig().Prepare(*node);
    Rig().RunAnimation(*node);
    EXPECT_NEAR(Value("a"), 0.75f, 1e-5f);
}

TEST_F(AnimationGraphTest, ALoopingClipWrapsItsTimeAndAClampedOneHoldsItsEnd)
{
    AnimationClip* looping = RampClip({{"a", 0.0f, 1.0f}}, true);
    AnimationClip* clamped = RampClip({{"b", 0.0f, 1.0f}});
    AnimationClipPlayable* loopNode = ClipNode(looping, 2.25);
    AnimationClipPlayable* clampNode = ClipNode(clamped, 2.25);
    Rig().Prepare(*loopNode);
    Rig().Prepare(*clampNode);
    Rig().RunAnimation(*loopNode);
    EXPECT_NEAR(Value("a"), 0.25f, 1e-5f);
    EXPECT_NEAR(loopNode->GetCyclePosition(), 0.25f, 1e-5f);
    Rig().RunAnimation(*clampNode);
    EXPECT_NEAR(Value("b"), 1.0f, 1e-5f);
}

TEST_F(AnimationGraphTest, WithoutAClipAndWithoutWritingDefaultsTheValuesBeneathPassThrough)
{
    RampClip({{"a", 0.0f, 1.0f}});
    orvan::test::AnimationPassRig& rig = Rig();
    stridel::ValueArray* beneath = stridel::CreateValueArray(rig.constant.valueConstant, rig.heap);
    beneath->m_FloatValues[0] = 0.375f;
    AnimationEvalInput input = rig.animationInput;
    input.underlyingValues = beneath;

    AnimationClipPlayable* node = ClipNode(nullptr);
    AnimationEvalOutputRef ref = rig.Reference();
    node->SetWriteDefaultValues(false);
    node->ProcessAnimation(rig.constant, input, ref);
    EXPECT_TRUE(Written("a"));
    EXPECT_EQ(Value("a"), 0.375f);

    // Writing defaults, nothing is written and the Animator's defaults apply later.
    node->SetWriteDefaultValues(true);
    node->ProcessAnimation(rig.constant, input, ref);
    EXPECT_FALSE(Written("a"));
    stridel::DestroyValueArray(beneath, rig.heap);
}

TEST_F(AnimationGraphTest, EventRecordsCarryTheWrapAndTheStartOffsetInTheirFieldOrder)
{
    AnimationClip* clip = RampClip({{"a", 0.0f, 1.0f}}, true, true);
    AnimationClipPlayable* node = ClipNode(clip);
    node->GetStateInfo().nameID = 7;
    node->GetStateInfo().loop = true;
    Rig().Prepare(*node);

    // Starting this frame: the previous time is pulled back so an event at the start fires.
    node->SetTime(0.5);
    dynamic_array<ClipPlayableEventRecord> records(kMemTempAlloc);
    node->CollectClipEvents(records, 1.0f);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].clip, clip);
    EXPECT_NEAR(records[0].previousTime, -1e-6f, 1e-9f);
    EXPECT_NEAR(records[0].time, 0.5f, 1e-6f);
    EXPECT_EQ(records[0].nameID, 7u);
    EXPECT_EQ(records[0].loop, 1);
    EXPECT_EQ(records[0].clipInstanceID, clip->GetInstanceID());
    EXPECT_EQ(records[0].speed, 1.0f);
    EXPECT_TRUE(records[0].fireEvents);

    // Wrapping from 0.75 to 1.25: the current time runs past the length by the wrapped amount.
    node->SetTime(0.75);
    node->SetTime(1.25);
    records.clear();
    node->CollectClipEvents(records, 1.0f);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_NEAR(records[0].previousTime, 0.75f, 1e-6f);
    EXPECT_NEAR(records[0].time, 1.25f, 1e-6f);

    // State times given by the state machine take the place of the node's own.
    node->SetStateTimes(0.1f, 0.2f);
    records.clear();
    node->CollectClipEvents(records, 0.5f);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_NEAR(records[0].previousTime, 0.1f, 1e-6f);
    EXPECT_NEAR(records[0].time, 0.2f, 1e-6f);
    EXPECT_EQ(records[0].weight, 0.5f);
}

TEST_F(AnimationGraphTest, APoseNodeReplaysWhatItCapturedAndKeepsItWithoutANewRequest)
{
    RampClip({{"a", 0.0f, 1.0f}});
    orvan::test::AnimationPassRig& rig = Rig();
    AnimationPosePlayable* pose = CreateAnimationPlayable<AnimationPosePlayable>(*graph);
    rig.Prepare(*pose);
    ASSERT_NE(pose->GetStoredOutput(), nullptr);

    rig.destination->m_Values->m_FloatValues[0] = 0.625f;
    stridel::SetValueArrayMask(rig.destination->m_ValueMask, true);
    pose->RequestCapture();
    pose->CapturePose(rig.constant, rig.destination);
    EXPECT_FALSE(pose->IsCaptureRequested());

    // Without a request the old pose stays.
    rig.destination->m_Values->m_FloatValues[0] = 0.125f;
    pose->CapturePose(rig.constant, rig.destination);
    rig.destination->m_Values->m_FloatValues[0] = 0.0f;
    rig.RunAnimation(*pose);
    EXPECT_TRUE(Written("a"));
    EXPECT_EQ(Value("a"), 0.625f);
}
TEST_F(AnimationGraphTest, AClipWithRootCurvesReportsTheRootMotionBetweenItsTwoSampleTimes)
{
    AnimationClip* clip = RampClip({{"a", 0.0f, 1.0f}});
    // Entry 7 of the muscle-curve table is the root's x translation.
    clip->GetRuntimeClip()->m_IndexArray[7] = 0;
    AnimationClipPlayable* node = ClipNode(clip, 0.25);
    node->SetTime(0.75);
    Rig().rootMotionInput.computeRootMotion = true;
    Rig().Prepare(*node);
    EXPECT_TRUE(node->HasRootMotionCurves());
    Rig().RunRootMotion(*node);
    EXPECT_TRUE(Rig().destination->hasRootMotion);
    const stridel::RootMotionOutput& motion = *Rig().destination->m_RootMotion;
    EXPECT_NEAR(motion.m_DeltaT.x, 0.5f, 1e-5f);
    EXPECT_NEAR(motion.m_DeltaTime, 0.5f, 1e-6f);
    EXPECT_EQ(motion.m_DeltaQ.w, 1.0f);
    Rig().RunAnimation(*node);
    EXPECT_NEAR(Value("a"), 0.75f, 1e-5f);
    for (const orvan::test::CapturedLogEntry& entry : log.Entries())
        EXPECT_EQ(entry.message.find("not applied"), std::string::npos) << entry.message;
}
// A humanoid clip's muscle curves become the pass's human pose, its goals in the clip's motion space.
TEST_F(AnimationGraphTest, AHumanoidClipWritesItsHumanPose)
{
    AnimationClip* clip = RampClip({{"a", 0.0f, 1.0f}, {"b", 0.2f, 0.6f}});
    stridel::ClipMuscleConstant& constant = *clip->GetRuntimeClip();
    constant.m_IndexArray[42 + 3] = 0; // a body muscle
    constant.m_IndexArray[14 + 1] = 1; // the left foot goal's y
    AnimationClipPlayable* node = ClipNode(clip, 0.5);
    Rig().MakeHuman();
    Rig().Prepare(*node);
    Rig().RunAnimation(*node);
    ASSERT_NE(Rig().destination->m_HumanPose, nullptr);
    EXPECT_TRUE(Rig().destination->hasHumanPose);
    const stridel::HumanPose& pose = *Rig().destination->m_HumanPose;
    EXPECT_NEAR(pose.m_DoFArray[3], 0.5f, 1e-5f);
    EXPECT_NEAR(pose.m_GoalArray[stridel::kLeftFootGoal].m_X.t.y, 0.4f, 1e-5f);
    for (const orvan::test::CapturedLogEntry& entry : log.Entries())
        EXPECT_EQ(entry.message.find("not supported"), std::string::npos) << entry.message;
}
// A one-second stride of "hips" from x 2 to x 3 whose x curve is also the clip's root x curve, with the start
// and stop values root motion measures from.
AnimationClip* ClipPlayableStrideClip(std::vector<AnimationClip*>& owned)
{
    MuscleClipBuilder builder;
    builder.startTime = 0.0f;
    builder.stopTime = 1.0f;
    KeyframeVector3 keys[2] = {KeyframeVector3(0.0f, Vector3f(2, 0, 0)), KeyframeVector3(1.0f, Vector3f(3, 0, 0))};
    for (KeyframeVector3& key : keys)
        key.inSlope = key.outSlope = Vector3f(1, 0, 0);
    AnimationCurveVector3 stride;
    stride.Assign(keys, 2);
    AddPositionCurveToBuilder(builder, stride, core::string("hips"), false);
    AnimationClip* clip = CreateObject<AnimationClip>(kMemAnimation);
    owned.push_back(clip);
    CountMuscleClipCurves(builder);
    EXPECT_TRUE(clip->BuildRuntimeClipFrom(builder));
    // Entry 7 of the muscle-curve table is the root's x translation: the bone's own x curve.
    clip->GetRuntimeClip()->m_IndexArray[7] = 0;
    // The built clip holds its delta records already: this fills them, the root's start and stop among them.
    EXPECT_FALSE(clip->GetRuntimeClip()->m_ValueArrayDelta.IsNull());
    stridel::memory::HeapAllocator clipHeap(kMemAnimation);
    ComputeClipStartStopValues(*clip->GetRuntimeClip(), clipHeap, false);
    return clip;
}

// A generic avatar whose motion bone drives the root: with root motion on, the bone's values are re-expressed
// under the clip's motion since its start, so the bone holds its start place while the Animator moves.
TEST_F(AnimationGraphTest, AGenericMotionBoneIsRerootedUnderTheClipsMotionWhenRootMotionIsComputed)
{
    AnimationClip* clip = ClipPlayableStrideClip(clips);
    const int32_t hips = Rig().PositionIndex(animgraph_test::PathHash("hips"));
    ASSERT_GE(hips, 0);

    // Avatar root → hips, the motion bone; the chain is the same two nodes.
    orvan::test::TestSkeleton skeleton({-1, 0}, {1, 2});
    orvan::test::TestSkeleton chain({-1, 0}, {1, 2});
    orvan::test::TestPose pose(2), rest(2);
    stridel::memory::HeapAllocator heap(kMemAnimation);
    stridel::AvatarConstant* avatar =
        stridel::BuildAvatarConstant(&skeleton.skeleton, &pose.pose, &rest.pose, nullptr, &chain.skeleton, 1, stridel::XformIdentity(), heap);
    ASSERT_NE(avatar, nullptr);
    const int32_t nodeToValue[] = {-1, -1, -1, hips, -1, -1};

    struct Case
    {
        bool computeRootMotion;
        bool motionBone;
        float x;
    };
    for (const Case& c : {Case{true, true, 2.0f}, Case{false, true, 2.5f}, Case{true, false, 2.5f}})
    {
        Rig().constant.avatar = c.motionBone ? avatar : nullptr;
        Rig().constant.nodeToValue = c.motionBone ? nodeToValue : nullptr;
        Rig().rootMotionInput.computeRootMotion = c.computeRootMotion;
        Rig().animationInput.computeRootMotion = c.computeRootMotion;
        AnimationClipPlayable* node = ClipNode(clip, 0.25);
        node->SetTime(0.5);
        Rig().Prepare(*node);
        Rig().RunRootMotion(*node);
        Rig().RunAnimation(*node);
        const stridel::float4& at = Rig().destination->m_Values->m_PositionValues[hips];
        EXPECT_NEAR(at.x, c.x, 1e-5f) << c.computeRootMotion << c.motionBone;
        EXPECT_NEAR(at.y, 0.0f, 1e-6f);
        if (c.computeRootMotion)
        {
            EXPECT_NEAR(Rig().destination->m_RootMotion->m_DeltaT.x, 0.25f, 1e-5f);
        }
        node->DeallocateBindings();
    }
    Rig().constant.avatar = nullptr;
    Rig().constant.nodeToValue = nullptr;
    stridel::FreeAvatarConstant(avatar, heap);
}
// Target matching: the clip's root at the asked time, relative to its root now; only with root motion computed.
TEST_F(AnimationGraphTest, AMatchedTargetIsTheClipsRootAtTheTargetTimeRelativeToItsRootNow)
{
    AnimationClip* clip = ClipPlayableStrideClip(clips);
    struct Case
    {
        int32_t target;
        float time;
        bool computeRootMotion;
        float x;
    };
    const Case cases[] = {{0, 1.0f, true, 0.5f}, {0, 0.25f, true, -0.25f}, {-1, 1.0f, true, 0.0f}, {0, 1.0f, false, 0.0f}};
    for (const Case& c : cases)
    {
        const AnimationTargetMatch match{c.target, c.time};
        Rig().rootMotionInput.targetMatch = &match;
        Rig().rootMotionInput.computeRootMotion = c.computeRootMotion;
        AnimationClipPlayable* node = ClipNode(clip, 0.25);
        node->SetTime(0.5);
        Rig().Prepare(*node);
        Rig().RunRootMotion(*node);
        const stridel::xform& target = Rig().destination->m_RootMotion->m_TargetX;
        EXPECT_NEAR(target.t.x, c.x, 1e-5f) << c.target << " " << c.time << " " << c.computeRootMotion;
        EXPECT_NEAR(target.q.w, 1.0f, 1e-6f);
        EXPECT_NEAR(target.s.x, 1.0f, 1e-6f);
        // The root motion itself is still that of the two sample times.
        if (c.computeRootMotion)
        {
            EXPECT_NEAR(Rig().destination->m_RootMotion->m_DeltaT.x, 0.25f, 1e-5f);
        }
        Rig().RunAnimation(*node);
        EXPECT_NEAR(Rig().destination->m_Values->m_PositionValues[Rig().PositionIndex(animgraph_test::PathHash("hips"))].x, 2.5f, 1e-5f);
        node->DeallocateBindings();
    }
    Rig().rootMotionInput.targetMatch = nullptr;
}
// A human avatar matches its body or an IK goal: the root at the target time carries the goal placed there.
TEST_F(AnimationGraphTest, AHumanTargetIsTheBodyOrGoalAtTheTargetTimeRelativeToTheRootNow)
{
    AnimationClip* clip = RampClip({{"a", 0.0f, 1.0f}, {"b", 0.2f, 0.6f}});
    stridel::ClipMuscleConstant& muscles = *clip->GetRuntimeClip();
    muscles.m_IndexArray[7] = 0;      // the root's x
    muscles.m_IndexArray[14 + 1] = 1; // the left foot goal's y
    stridel::memory::HeapAllocator clipHeap(kMemAnimation);
    ASSERT_FALSE(muscles.m_ValueArrayDelta.IsNull()); // filled, not made, below
    ComputeClipStartStopValues(muscles, clipHeap, true);
    Rig().MakeHuman();
    Rig().rootMotionInput.computeRootMotion = true;
    struct Case
    {
        int32_t target;
        float x;
        float y;
    };
    for (const Case& c : {Case{0, 0.5f, 0.0f}, Case{1, 0.5f, 0.0f}, Case{2, 0.5f, 0.6f}})
    {
        const AnimationTargetMatch match{c.target, 1.0f};
        Rig().rootMotionInput.targetMatch = &match;
        AnimationClipPlayable* node = ClipNode(clip, 0.25);
        node->SetTime(0.5);
        Rig().Prepare(*node);
        Rig().RunRootMotion(*node);
        const stridel::xform& target = Rig().destination->m_RootMotion->m_TargetX;
        EXPECT_NEAR(target.t.x, c.x, 1e-5f) << c.target;
        EXPECT_NEAR(target.t.y, c.y, 1e-5f) << c.target;
        node->DeallocateBindings();
    }
    Rig().rootMotionInput.targetMatch = nullptr;
}

// A clip node whose root-motion pass reads no samples samples in the animation pass, straight into the pass's
// floats. Against the same clip sampled by the root-motion pass (its floats masked in, which makes it read the
// samples) and scattered afterwards: the same values and flags bit for bit, over floats the clip does not drive,
// a position and a constant curve, either default flag, a write mask that leaves one float out (that float
// keeps what the values held), enough constant curves (a negative zero among them) for the constants to be
// stored by fours and a remainder, and enough streamed curves for theirs to be stored by fours and a remainder.
struct StraightSamplingCase
{
    const char* name;
    bool position;
    bool constant;
    bool writeDefaults;
    bool maskOneOut;
    int extraConstants = 0;
    int extraStreamed = 0;
};

class StraightSamplingTest : public AnimationGraphTest
{
protected:
    AnimationClip* MixedClip(const StraightSamplingCase& c)
    {
        MuscleClipBuilder builder;
        builder.startTime = 0.0f;
        builder.stopTime = 1.0f;
        std::vector<AnimationCurve> curves(3);
        const animgraph_test::RampSpec ramps[] = {{"a", 0.0f, 2.0f}, {"b", 1.0f, -1.0f}, {"c", 0.5f, c.constant ? 0.5f : 3.0f}};
        for (int i = 0; i < 3; ++i)
        {
            curves[i].AddKey(Keyframe(0.0f, ramps[i].from));
            curves[i].AddKey(Keyframe(0.5f, ramps[i].from * 0.25f + ramps[i].to * 0.75f));
            curves[i].AddKey(Keyframe(1.0f, ramps[i].to));
            curves[i].SetLinearTangents();
            AddFloatCurveToBuilder(builder, curves[i], FloatBinding(ramps[i].attribute), false);
        }
        const char* const streamedNames[] = {"s0", "s1", "s2", "s3", "s4", "s5", "s6"};
        std::vector<AnimationCurve> streamed(static_cast<size_t>(c.extraStreamed));
        for (int k = 0; k < c.extraStreamed; ++k)
        {
            streamed[k].AddKey(Keyframe(0.0f, static_cast<float>(k + 1)));
            streamed[k].AddKey(Keyframe(0.5f, -0.5f * static_cast<float>(k)));
            streamed[k].AddKey(Keyframe(1.0f, 0.125f * static_cast<float>(k + 3)));
            streamed[k].SetLinearTangents();
            AddFloatCurveToBuilder(builder, streamed[k], FloatBinding(streamedNames[k]), false);
        }
        const char* const constantNames[] = {"k0", "k1", "k2", "k3", "k4", "k5", "k6"};
        std::vector<AnimationCurve> constants(static_cast<size_t>(c.extraConstants));
        for (int k = 0; k < c.extraConstants; ++k)
        {
            const float value = k == 2 ? -0.0f : 0.25f * static_cast<float>(k + 1);
            constants[k].AddKey(Keyframe(0.0f, value));
            constants[k].AddKey(Keyframe(1.0f, value));
            constants[k].SetLinearTangents();
            AddFloatCurveToBuilder(builder, constants[k], FloatBinding(constantNames[k]), false);
        }
        AnimationCurveVector3 move;
        move.AddKey(KeyframeVector3(0.0f, Vector3f(0.0f, 1.0f, 0.0f)));
        move.AddKey(KeyframeVector3(1.0f, Vector3f(2.0f, 1.0f, -4.0f)));
        if (c.position)
            AddPositionCurveToBuilder(builder, move, core::string("child"), false);
        AnimationClip* clip = CreateObject<AnimationClip>(kMemAnimation);
        clips.push_back(clip);
        CountMuscleClipCurves(builder);
        EXPECT_TRUE(clip->BuildRuntimeClipFrom(builder));
        clip->GetRuntimeClip()->m_LoopTime = true;
        EXPECT_GE(clip->GetRuntimeClip()->m_Clip->m_ConstantClip.curveCount, static_cast<uint32_t>(c.extraConstants));
        EXPECT_GE(clip->GetRuntimeClip()->m_Clip->m_StreamedClip.curveCount, static_cast<uint32_t>(2 + c.extraStreamed));
        return clip;
    }

    struct PassResult
    {
        std::vector<float> floats;
        std::vector<uint8_t> floatFlags;
        std::vector<stridel::float4> positions;
        std::vector<uint8_t> positionFlags;
    };

    // Both passes from values and flags set to a marker, the root-motion pass reading the samples or not.
    PassResult Run(AnimationClipPlayable& node, bool rootPassSamples)
    {
        stridel::AnimationEvalOutput& out = *Rig().destination;
        stridel::ValueArray& values = *out.m_Values;
        for (uint32_t i = 0; i < values.m_FloatCount; ++i)
            values.m_FloatValues[i] = 7.5f + static_cast<float>(i);
        for (uint32_t i = 0; i < values.m_PositionCount; ++i)
            values.m_PositionValues[i] = stridel::float4{9.0f, 9.0f, 9.0f, 0.0f};
        Rig().rootMotionInput.maskedFloats = rootPassSamples;
        Rig().RunRootMotion(node);
        Rig().rootMotionInput.maskedFloats = false;
        Rig().RunAnimation(node);
        PassResult result;
        result.floats.assign(values.m_FloatValues.Get(), values.m_FloatValues.Get() + values.m_FloatCount);
        result.floatFlags.assign(out.m_ValueMask->m_FloatValues.Get(), out.m_ValueMask->m_FloatValues.Get() + values.m_FloatCount);
        result.positions.assign(values.m_PositionValues.Get(), values.m_PositionValues.Get() + values.m_PositionCount);
        result.positionFlags.assign(out.m_ValueMask->m_PositionValues.Get(),
            out.m_ValueMask->m_PositionValues.Get() + values.m_PositionCount);
        return result;
    }
};

TEST_F(StraightSamplingTest, TheAnimationPassSamplesStraightIntoItsFloatsAsTheScatterWould)
{
    const StraightSamplingCase cases[] = {
        {"floats only", false, false, true, false},
        {"floats and a position", true, false, true, false},
        {"a constant float", false, true, true, false},
        {"no default flag", true, true, false, false},
        {"one float masked out", true, false, true, true},
        {"seven constant floats", false, true, true, false, 7},
        {"ten streamed floats", false, false, true, false, 0, 7},
        {"nine streamed and three constant floats, a position, no default flag", true, true, false, false, 2, 7},
    };
    for (const StraightSamplingCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        rig.reset();
        AnimationClip* clip = MixedClip(c);
        // A second clip of the set drives a float this one does not.
        RampClip({{"unrelated", 4.0f, 5.0f}});
        AnimationClipPlayable* straight = ClipNode(clip);
        AnimationClipPlayable* reference = ClipNode(clip);
        for (AnimationClipPlayable* node : {straight, reference})
        {
            node->SetWriteDefaultValues(c.writeDefaults);
            Rig().Prepare(*node);
        }
        stridel::ValueArrayMask* mask = stridel::CreateValueArrayMask(Rig().bindings->clipSet->m_ValueLayout, Rig().heap);
        stridel::SetValueArrayMask(mask, true);
        const int32_t maskedOut = Rig().FloatIndex(animgraph_test::PathHash("child"), animgraph_test::PathHash("b"));
        ASSERT_GE(maskedOut, 0);
        if (c.maskOneOut)
            mask->m_FloatValues[maskedOut] = 0;
        Rig().animationInput.mask = mask;
        for (const double time : {0.0, 0.3, 0.65, 1.0, 1.4, 0.2})
        {
            straight->SetTime(time);
            reference->SetTime(time);
            const PassResult got = Run(*straight, false);
            const PassResult want = Run(*reference, true);
            ASSERT_EQ(got.floats.size(), want.floats.size());
            EXPECT_TRUE(SameBytes(got.floats, want.floats)) << time;
            EXPECT_EQ(got.floatFlags, want.floatFlags) << time;
            ASSERT_EQ(got.positions.size(), want.positions.size());
            EXPECT_TRUE(SameBytes(got.positions, want.positions)) << time;
            EXPECT_EQ(got.positionFlags, want.positionFlags) << time;
            if (c.maskOneOut)
                EXPECT_EQ(got.floats[maskedOut], 7.5f + static_cast<float>(maskedOut)) << "a float outside the write mask keeps its value";
            else
                EXPECT_EQ(got.floatFlags[maskedOut], 1) << time;
        }
        Rig().animationInput.mask = Rig().everything;
        stridel::DestroyValueArrayMask(mask, Rig().heap);
        for (AnimationClipPlayable* node : {straight, reference})
            node->DeallocateBindings();
    }
}
}  // namespace
