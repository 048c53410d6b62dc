// A humanoid clip's root motion and human pose for a frame against sampling its curves at the frame's two times,
// and the look-at and goal pass (look-at and four goals) against the retarget of a pose onto the test figure.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "Bench/Runtime/Core/RatioBenchmark.h"
#include "Runtime/Animation/StreamedClipBuilder.h"
#include "Runtime/Animation/Stridel/ClipHumanPose.h"
#include "Runtime/Animation/Stridel/ClipPrecompute.h"
#include "Runtime/Animation/Stridel/ClipRootMotion.h"
#include "Runtime/Animation/Stridel/ClipSampling.h"
#include "Runtime/Animation/Stridel/HumanBody.h"
#include "Runtime/Animation/Stridel/HumanLookAtAndGoals.h"
#include "Runtime/Animation/Stridel/HumanRetarget.h"
#include "Runtime/Animation/Stridel/StridelAllocators.h"
#include "Tests/Support/Animation/TestClipConstant.h"
#include "Tests/Support/Animation/TestHumanFigure.h"
#include "Tests/Support/Objects/ObjectTestEnvironment.h"

namespace
{
using namespace stridel;

// A humanoid clip as one is recorded: root, the four goals, every body and finger muscle, keyed at 30 frames a
// second over one second.
void BM_ClipRootMotionAndPoseVsSamplingBothTimes(benchmark::State& state)
{
    EnsureObjectSystemStarted();
    orvan::test::TestClipConstant clip;
    std::vector<int> positions;
    // Each position from kRootCurveGroup through 136 gets a streamed curve of its own. The list
    // keeps the position, and the index in the list becomes the curve's number in the clip.
    for (int p = kRootCurveGroup; p < 137; ++p)
        positions.push_back(p);
    memory::ChainedAllocator chain{65536, kMemAnimation};
    Clip* data = CreateClip(chain);
    // 31 keys at 1/30 second put the first at 0 and the last at 30/30 = 1, so both ends of the
    // second are keyed.
    constexpr int kKeys = 31;
    StreamedClipBuilder builder(static_cast<uint32_t>(positions.size()), kKeys * positions.size());
    for (size_t i = 0; i < positions.size(); ++i)
    {
        // The positions below 42 are taken in groups of seven, and the seventh of each, at offsets
        // 6, 13, 20 and so on from kRootCurveGroup, is a rotation's w. It is held at 1 so that the
        // quaternion stays well away from zero length while its other parts swing by at most 0.3.
        const bool rotationW = (positions[i] - kRootCurveGroup) % 7 == 6 && positions[i] < 42;
        Keyframe keys[kKeys];
        for (int k = 0; k < kKeys; ++k)
        {
            const float t = static_cast<float>(k) / 30.0f;
            // One full sine turn per second gives the first and last key the same value up to
            // rounding, which suits the looping set below. The phase grows by 0.1 per curve so
            // that neighbouring curves differ.
            keys[k] = Keyframe(t, rotationW ? 1.0f : 0.3f * std::sin(6.2831853f * t + 0.1f * static_cast<float>(i)));
        }
        AnimationCurve curve;
        curve.Assign(keys, kKeys);
        builder.AddFloatCurve(static_cast<uint32_t>(i), curve);
        // The evaluators look values up by position, so this table has to agree with the number
        // the curve was added under: the first entry maps kRootCurveGroup to curve 0.
        clip->m_IndexArray[positions[i]] = static_cast<int32_t>(i);
    }
    builder.Finish(data->m_StreamedClip, chain);
    clip->m_Clip.Set(data);
    clip->m_ValueArrayCount = static_cast<uint32_t>(positions.size());
    clip->m_LoopTime = clip->m_LoopBlend = true;
    clip->m_HeightFromFeet = true;
    // This comes after the curves, the index table and the loop flags, since it works from the
    // finished clip constant.
    PrecomputeClipEnds(*clip, true);

    memory::HeapAllocator heap{kMemAnimation};
    // The two sampled times have a cache each, so each cache sees a time that moves on by one
    // frame per pass. One shared cache would be stepped back and forth between the two times.
    ClipSampleCache* previousCache = CreateClipSampleCache(*data, heap);
    ClipSampleCache* currentCache = CreateClipSampleCache(*data, heap);
    ClipSampleBuffer* previous = CreateClipSampleBuffer(*data, heap);
    ClipSampleBuffer* current = CreateClipSampleBuffer(*data, heap);
    ClipSampleInput input;
    MotionOutput motion;
    ClipRootMotion root;
    HumanPose pose;
    HumanPoseInit(pose);
    float time = 0.0f;
    // Both buffers are filled once at time 0, so the measured side reads sampled values even if it
    // runs before the first baseline pass.
    SampleClipCurves(*data, 0.0f, *previousCache, *previous);
    SampleClipCurves(*data, 0.0f, *currentCache, *current);
    orvan::bench::RunAgainstBaseline(
        state, 64,
        [&] {
            // This side does not advance the time. It takes the pair of times the baseline sampled
            // last, which keeps the input in step with the values in the two buffers.
            input.previousTime = time;
            input.time = time + 1.0f / 60.0f;
            EvaluateClipRootMotion(*clip, input, previous->values, current->values, nullptr, motion, root, true, false);
            // The pose is evaluated second because it takes the root that the root motion call is
            // handed just before.
            EvaluateClipHumanPose(*clip, input, current->values, root, pose);
            benchmark::DoNotOptimize(&motion);
            benchmark::DoNotOptimize(&pose);
        },
        [&] {
            // The wrap keeps the earlier time below 1, the clip's length; the later sample lies
            // 1/60 second after it.
            time = std::fmod(time + 1.0f / 60.0f, 1.0f);
            SampleClipCurves(*data, time, *previousCache, *previous);
            SampleClipCurves(*data, time + 1.0f / 60.0f, *currentCache, *current);
            benchmark::DoNotOptimize(current->values);
        });
    DestroyClipSampleBuffer(current, heap);
    DestroyClipSampleBuffer(previous, heap);
    DestroyClipSampleCache(currentCache, heap);
    DestroyClipSampleCache(previousCache, heap);
    // The clip and its streamed data live in the chain, so it is released last, after the caches
    // and buffers made from the clip.
    chain.Release();
}
BENCHMARK(BM_ClipRootMotionAndPoseVsSamplingBothTimes);

void BM_HumanSolveLookAtAndGoalsVsRetarget(benchmark::State& state)
{
    orvan::test::TestHumanFigure figure;
    constexpr uint32_t kNodes = orvan::test::TestHumanFigure::kNodeCount;
    orvan::test::TestPoseBuffer rest(kNodes), local(kNodes), global(kNodes), scratch(kNodes);
    for (uint32_t i = 0; i < kNodes; ++i)
        rest[i] = figure.referenceElements[i];
    // Knees and elbows a little bent, as a walking pose has them.
    for (int bone : {3, 4, 16, 17})
        rest[static_cast<size_t>(orvan::test::TestHumanFigure::NodeOf(bone))].q = {0.0f, std::sin(0.2f), 0.0f, std::cos(0.2f)};
    // The global pose of the bent figure is needed here already, because the goals below are
    // placed relative to its end bones.
    SkeletonPoseLocalToGlobal(&figure.skeleton, &rest.pose, &global.pose);

    HumanPose pose;
    HumanPoseInit(pose);
    pose.m_LookAtPosition = {0.5f, 1.8f, 2.0f, 0.0f};
    pose.m_LookAtWeight = {0.5f, 0.5f, 0.8f, 1.0f};
    for (int g = 0; g < kHumanGoalCount; ++g)
    {
        const float4 at = global[static_cast<size_t>(orvan::test::TestHumanFigure::NodeOf(HumanGoalChainOf(g).endBone))].t;
        // Each goal sits about 0.12 units from where its end bone already is (the length of 0.05,
        // 0.1, 0.05), so every limb has a small correction to solve.
        pose.m_GoalArray[g].m_X.t = {at.x + 0.05f, at.y + 0.1f, at.z + 0.05f, 0.0f};
        // The sine and cosine of 0.3 are those of a half angle, so this is a unit quaternion
        // turning 0.6 radians about y.
        pose.m_GoalArray[g].m_X.q = {0.0f, std::sin(0.3f), 0.0f, std::cos(0.3f)};
        pose.m_GoalArray[g].m_WeightT = pose.m_GoalArray[g].m_WeightR = 1.0f;
        pose.m_GoalArray[g].m_HintWeightT = 0.5f;
        pose.m_GoalArray[g].m_HintT = {at.x, at.y + 0.5f, at.z + 1.0f, 0.0f};
    }
    HumanPose source, working;
    HumanPoseInit(source);
    source.m_RootX.t = {0.0f, 1.0f, 0.0f, 0.0f};
    // The muscles get small uneven values from 0 to 0.06 in a cycle of seven; muscle 9, for
    // example, gets 0.02.
    for (int m = 0; m < kHumanMuscleCount; ++m)
        source.m_DoFArray[m] = 0.01f * static_cast<float>(m % 7);
    xform avatarX;
    orvan::bench::RunAgainstBaseline(
        state, 32,
        [&] {
            // The solve works on the local and global poses in place, so both are rebuilt from the
            // rest pose on every pass. Without that, later passes would start from limbs already
            // moved to their goals.
            SkeletonPoseCopy(&rest.pose, &local.pose);
            SkeletonPoseLocalToGlobal(&figure.skeleton, &local.pose, &global.pose);
            HumanSolveLookAtAndGoals(figure.human, pose, local.pose, global.pose, scratch.pose);
            benchmark::DoNotOptimize(&local[0]);
        },
        [&] {
            // The baseline starts with the same copy, so its cost falls on both sides.
            SkeletonPoseCopy(&rest.pose, &local.pose);
            HumanRetargetToSkeleton(figure.human, source, nullptr, avatarX, working, local.pose, global.pose);
            benchmark::DoNotOptimize(&local[0]);
        });
}
BENCHMARK(BM_HumanSolveLookAtAndGoalsVsRetarget);
}
