// The mixer's costs: a runtime at rest against one in a transition over 200 parameters (only changed values reach
// the kit), a fader at gain 1 without meters against a memcpy of its block, and the fast dB-to-gain against the
// library's power.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "Bench/Runtime/Core/RatioBenchmark.h"
#include "Kits/AudioKit/AudioKit.h"
#include "Modules/Audio/Public/AudioHeapAllocator.h"
#include "Modules/Audio/Public/mixer/AudioMixerConstant.h"
#include "Modules/Audio/Public/mixer/AudioMixerEffects.h"
#include "Modules/Audio/Public/mixer/AudioMixerRuntime.h"
#include "Tests/Support/Audio/MixerConstantBytes.h"
#include "Tests/Support/MemoryStreamTransfers.h"

namespace
{
// Two groups (4 values) and 28 compressors of 7 parameters each: 200 parameters, every one different in the
// second snapshot.
orvan::test::mixer::TestMixer TwoHundredParameterMixer()
{
    orvan::test::mixer::TestMixer mixer;
    mixer.groups = {{-1, 0, 1}, {0, 2, 3}};
    mixer.groupNames = {"Master", "Busy"};
    std::vector<float> first = {0.0f, 1.0f, 0.0f, 1.0f};
    std::vector<float> second = {-6.0f, 1.0f, -12.0f, 0.5f};
    for (uint32_t e = 0; e < 28; ++e)
    {
        orvan::test::mixer::TestEffect effect{-5, 1};
        const float low[7] = {-30.0f, 2.0f, 0.1f, 0.3f, 0.0f, 10.0f, 1.0f};
        const float high[7] = {-10.0f, 4.0f, 0.2f, 0.6f, 6.0f, 20.0f, 0.5f};
        for (int k = 0; k < 7; ++k)
        {
            effect.parameterIndices.push_back(static_cast<uint32_t>(first.size()));
            first.push_back(low[k]);
            second.push_back(high[k]);
        }
        mixer.effects.push_back(effect);
    }
    mixer.sideChainBuffers = 28;
    mixer.snapshots = {{"Calm", first, {}, {}}, {"Busy", second, {}, {}}};
    return mixer;
}

// ratio = an update at rest / an update halfway through a new transition.
void BM_MixerUpdateAtRestVsInTransition(benchmark::State& state)
{
    audiokit::System* system = nullptr;
    audiokit::System_Create(&system);
    system->setOutput(audiokit::OUTPUTTYPE_MANUAL);
    system->init(64, audiokit::INIT_NORMAL, nullptr);
    audio::memory::HeapAllocator allocator(kMemAudio);
    AudioMixerConstant* constant = CreateEmptyAudioMixerConstant(allocator);
    orvan::test::MemoryReadTransfer reader(orvan::test::mixer::StoredConstant(TwoHundredParameterMixer()));
    TransferAudioMixerConstant(reader, *constant, allocator);
    if (reader.HadError() || !constant->IsValid() || constant->snapshots[0].valueCount != 200)
    {
        state.SkipWithError("the benchmark's mixer did not read");
        return;
    }
    AudioMixerRuntime* resting = CreateAudioMixerRuntime(*constant, system, allocator, 0, false);
    AudioMixerRuntime* moving = CreateAudioMixerRuntime(*constant, system, allocator, 0, false);
    int32_t target = 1;
    orvan::bench::RunAgainstBaseline(
        state, 200, [&] { UpdateAudioMixerRuntime(*constant, *resting, system, 0.25f, 0.0f); },
        [&] {
            BeginSnapshotTransition(*moving, target, 1.0f);
            target = 1 - target;
            UpdateAudioMixerRuntime(*constant, *moving, system, 0.5f, 0.0f);
        });
    DestroyAudioMixerRuntime(resting, *constant, system, allocator);
    DestroyAudioMixerRuntime(moving, *constant, system, allocator);
    FreeAudioMixerConstant(constant, allocator);
    system->release();
}

// ratio = a fader at gain 1 without meters or level over a stereo block of 1024 frames / a memcpy of the block.
void BM_FaderAtGainOneVsMemcpy(benchmark::State& state)
{
    constexpr unsigned kFrames = 1024;
    std::vector<float> input(kFrames * 2), output(kFrames * 2), copy(kFrames * 2);
    for (size_t i = 0; i < input.size(); ++i)
        input[i] = static_cast<float>(i % 101) * 0.01f;
    GroupFaderState fader{};
    fader.flags = kFaderApplyGain;
    fader.targetGain = 1.0f;
    fader.currentGain = 1.0f;
    NativeEffectState effect{};
    effect.effectData = &fader;
    orvan::bench::RunAgainstBaseline(
        state, 100,
        [&] {
            FaderProcess(&effect, input.data(), output.data(), kFrames, 2, 2);
            benchmark::ClobberMemory();
        },
        [&] {
            std::memcpy(copy.data(), input.data(), copy.size() * sizeof(float));
            benchmark::ClobberMemory();
        });
    benchmark::DoNotOptimize(output.data());
    benchmark::DoNotOptimize(copy.data());
}

// ratio = the mixer's fast dB-to-gain / std::pow(10, x / 20).
void BM_DecibelToGainVsLibraryPower(benchmark::State& state)
{
    float a = -79.0f, b = -79.0f;
    volatile float sink = 0.0f;
    orvan::bench::RunAgainstBaseline(
        state, 1000,
        [&] {
            a = a < 20.0f ? a + 0.037f : -79.0f;
            sink = MixerDecibelToGain(a);
        },
        [&] {
            b = b < 20.0f ? b + 0.037f : -79.0f;
            sink = std::pow(10.0f, b / 20.0f);
        });
}
}

BENCHMARK(BM_MixerUpdateAtRestVsInTransition);
BENCHMARK(BM_FaderAtGainOneVsMemcpy);
BENCHMARK(BM_DecibelToGainVsLibraryPower);
