// Animation nodes against what they are built on: both passes of a clip node against sampling its clip's curves
// alone (the node samples once and scatters the samples into the pass's values), a mixer with one input of
// weight 1 against that input alone (it forwards the caller's output), and mixers of 2, 4 and 8 weighted inputs.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "Bench/Runtime/Core/RatioBenchmark.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Playables/AnimationClipPlayable.h"
#include "Runtime/Animation/Playables/AnimationMixerPlayable.h"
#include "Runtime/Core/Crc32.h"
#include "Runtime/Objects/ClassTable.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Playables/DirectorManager.h"
#include "Runtime/Playables/PlayableGraph.h"
#include "Tests/Support/AnimationPlayables/AnimationPassRig.h"
#include "Tests/Support/Objects/ObjectTestEnvironment.h"

namespace
{
constexpr int kBenchCurves = 100;
constexpr float kBenchClipLength = 10.0f;

// A ten-second looping clip of kBenchCurves float curves with a key every second (sparse keys: streamed curves).
struct BenchClipSet
{
    BenchClipSet()
    {
        EnsureObjectSystemStarted();
        GetDirectorManager();
        MuscleClipBuilder builder;
        builder.startTime = 0.0f;
        builder.stopTime = kBenchClipLength;
        curves.resize(kBenchCurves);
        for (int c = 0; c < kBenchCurves; ++c)
        {
            for (int k = 0; k <= 10; ++k)
                curves[c].AddKey(Keyframe(static_cast<float>(k), static_cast<float>((k * (c + 1)) % 7)));
            curves[c].SetLinearTangents();
            GenericBinding binding;
            binding.path = 1;
            const std::string attribute = "value" + std::to_string(c);
            binding.attribute = CRC32End(CRC32Feed(CRC32Begin(), attribute.data(), attribute.size()));
            binding.typeID = GetClassType(kClassRow_GameObject)->persistentTypeID;
            AddFloatCurveToBuilder(builder, curves[c], binding, false);
        }
        clip = CreateObject<AnimationClip>(kMemAnimation);
        CountMuscleClipCurves(builder);
        clip->BuildRuntimeClipFrom(builder);
        clip->GetRuntimeClip()->m_LoopTime = true;
        rig = new orvan::test::AnimationPassRig({clip});
        graph = CreateGraph("AnimationPlayablesBench");
    }
    ~BenchClipSet()
    {
        // The nodes give their buffers back before the bindings and the clip they point into go.
        DestroyGraph(GetGraphHandle(graph));
        ProcessGraphCommands();
        delete rig;
        DeleteObject(clip);
    }
    BenchClipSet(const BenchClipSet&) = delete;
    BenchClipSet& operator=(const BenchClipSet&) = delete;

    std::vector<AnimationCurve> curves;
    AnimationClip* clip = nullptr;
    orvan::test::AnimationPassRig* rig = nullptr;
    PlayableGraph* graph = nullptr;
};


AnimationClipPlayable* MakeClipNode(BenchClipSet& set)
{
    AnimationClipPlayable* node = CreateAnimationPlayable<AnimationClipPlayable>(*set.graph, set.clip);
    set.rig->Prepare(*node);
    return node;
}

void RunBothPasses(orvan::test::AnimationPassRig& rig, AnimationPlayable& node)
{
    rig.RunRootMotion(node);
    rig.RunAnimation(node);
    benchmark::DoNotOptimize(rig.destination->m_Values);
}

void BM_ClipNodePassesVsSampleClipCurves(benchmark::State& state)
{
    BenchClipSet set;
    AnimationClipPlayable* node = MakeClipNode(set);
    const stridel::Clip& curves = *set.clip->GetRuntimeClip()->m_Clip;
    stridel::ClipSampleCache* cache = stridel::CreateClipSampleCache(curves, set.rig->heap);
    stridel::ClipSampleBuffer* buffer = stridel::CreateClipSampleBuffer(curves, set.rig->heap);
    double nodeTime = 0.0;
    float sampleTime = 0.0f;
    orvan::bench::RunAgainstBaseline(
        state, 64,
        [&] {
            nodeTime += 1.0 / 60.0;
            node->SetTime(nodeTime);
            RunBothPasses(*set.rig, *node);
        },
        [&] {
            sampleTime += 1.0f / 60.0f;
            if (sampleTime >= kBenchClipLength)
                sampleTime -= kBenchClipLength;
            stridel::SampleClipCurves(curves, sampleTime, *cache, *buffer);
            benchmark::DoNotOptimize(buffer->values);
        });
    stridel::DestroyClipSampleBuffer(buffer, set.rig->heap);
    stridel::DestroyClipSampleCache(cache, set.rig->heap);
}
BENCHMARK(BM_ClipNodePassesVsSampleClipCurves);

void BM_MixerWithOneFullInputVsTheClipNodeAlone(benchmark::State& state)
{
    BenchClipSet set;
    AnimationClipPlayable* alone = MakeClipNode(set);
    AnimationClipPlayable* mixed = CreateAnimationPlayable<AnimationClipPlayable>(*set.graph, set.clip);
    AnimationMixerPlayable* mixer = CreateAnimationPlayable<AnimationMixerPlayable>(*set.graph);
    mixer->SetInputCount(1);
    ConnectInternal(mixed, mixer, 0, 0);
    mixer->SetInputWeight(0, 1.0f);
    set.rig->Prepare(*mixer);
    // Each node steps its own time: a node held at one time skips its key updates, so the one alone must move
    // through its keys as the mixed one does.
    double mixedTime = 0.0;
    double aloneTime = 0.0;
    orvan::bench::RunAgainstBaseline(
        state, 64,
        [&] {
            mixedTime += 1.0 / 60.0;
            mixed->SetTime(mixedTime);
            RunBothPasses(*set.rig, *mixer);
        },
        [&] {
            aloneTime += 1.0 / 60.0;
            alone->SetTime(aloneTime);
            RunBothPasses(*set.rig, *alone);
        });
}
BENCHMARK(BM_MixerWithOneFullInputVsTheClipNodeAlone);

// N weighted inputs against the N clip nodes evaluated one after the other without blending.
void BM_MixerOfWeightedInputsVsItsInputsAlone(benchmark::State& state)
{
    BenchClipSet set;
    const int32_t count = static_cast<int32_t>(state.range(0));
    AnimationMixerPlayable* mixer = CreateAnimationPlayable<AnimationMixerPlayable>(*set.graph);
    mixer->SetInputCount(count);
    std::vector<AnimationClipPlayable*> inputs;
    for (int32_t i = 0; i < count; ++i)
    {
        AnimationClipPlayable* node = CreateAnimationPlayable<AnimationClipPlayable>(*set.graph, set.clip);
        node->SetTime(0.1 * i);
        ConnectInternal(node, mixer, 0, i);
        mixer->SetInputWeight(i, 1.0f / static_cast<float>(count));
        inputs.push_back(node);
    }
    set.rig->Prepare(*mixer);
    orvan::bench::RunAgainstBaseline(
        state, 16,
        [&] { RunBothPasses(*set.rig, *mixer); },
        [&] {
            for (AnimationClipPlayable* node : inputs)
                RunBothPasses(*set.rig, *node);
        });
}
BENCHMARK(BM_MixerOfWeightedInputsVsItsInputsAlone)->Arg(2)->Arg(4)->Arg(8);
}  // namespace
