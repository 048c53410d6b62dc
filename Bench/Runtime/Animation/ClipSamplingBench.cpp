// Clip sampling: 100 streamed curves of 1,000 keys sampled by SampleClipCurves while stepping forward in time,
// against evaluating the same curves one by one with AnimationCurve::Evaluate at the same times (each with its
// own cache; goal at most 1x); and the same clip sampled at random times against stepping forward (a jump back
// restarts the stream; goal at most 3x).
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "Bench/Runtime/Core/RatioBenchmark.h"
#include "Runtime/Animation/StreamedClipBuilder.h"
#include "Runtime/Animation/Stridel/ClipSampling.h"
#include "Runtime/Animation/Stridel/StridelAllocators.h"
#include "Tests/Support/Objects/ObjectTestEnvironment.h"

namespace
{
constexpr int kCurves = 100;
constexpr int kKeys = 1000;
// The last key lies at 999 * 0.1 = 99.9 seconds. At 60 frames a second a key interval lasts six
// frames, so most forward steps stay between the same two keys.
constexpr float kKeySpacing = 0.1f;
constexpr float kFrameStep = 1.0f / 60.0f;

// Holds the same random curves in two forms, as separate AnimationCurve objects and as one
// streamed clip, so that both ways of sampling work on equal data.
struct SampledClipFixture
{
    SampledClipFixture()
    {
        EnsureObjectSystemStarted();
        // The fixed seed gives both benchmarks, and every run, the same curves.
        std::mt19937 random(7);
        std::uniform_real_distribution<float> value(-1.0f, 1.0f);
        curves.resize(kCurves);
        for (AnimationCurve& curve : curves)
        {
            std::vector<Keyframe> keys;
            for (int k = 0; k < kKeys; ++k)
            {
                Keyframe key(static_cast<float>(k) * kKeySpacing, value(random));
                // Equal slopes on both sides of a key keep the curve smooth through it.
                key.inSlope = key.outSlope = value(random);
                keys.push_back(key);
            }
            curve.Assign(keys.data(), kKeys);
            // Clamping holds the end values outside the keys. The clocks need this, as they run on
            // to 100 seconds, just past the last key.
            curve.SetPreInfinity(kWrapClamp);
            curve.SetPostInfinity(kWrapClamp);
        }
        clip = stridel::CreateClip(chain);
        StreamedClipBuilder builder(kCurves, kCurves * (kKeys + 1));
        for (int c = 0; c < kCurves; ++c)
            builder.AddFloatCurve(static_cast<uint32_t>(c), curves[c]);
        builder.Finish(clip->m_StreamedClip, chain);
        // The cache is made from the clip, so the streamed data has to be finished first.
        cache = stridel::CreateClipSampleCache(*clip, heap);
        output.resize(kCurves);
    }
    // Only the cache is given back by hand, to the heap it came from; the clip was allocated from
    // the chain.
    ~SampledClipFixture() { stridel::DestroyClipSampleCache(cache, heap); }

    stridel::memory::ChainedAllocator chain{1 << 20, kMemAnimation};
    stridel::memory::HeapAllocator heap{kMemAnimation};
    std::vector<AnimationCurve> curves;
    stridel::Clip* clip = nullptr;
    stridel::ClipSampleCache* cache = nullptr;
    std::vector<float> output;
};

// Forward times that wrap round at the end of the keys.
struct ForwardClock
{
    float time = 0.0f;
    float Next()
    {
        time += kFrameStep;
        // The clock starts again at exactly 0 once it passes 100 seconds, after roughly 6,000
        // steps. That is its only step backwards.
        if (time > kKeys * kKeySpacing)
            time = 0.0f;
        return time;
    }
};

void BM_SampleClipCurvesForwardVsCurveEvaluate(benchmark::State& state)
{
    SampledClipFixture fixture;
    // With a clock each, both sides go through the same sequence of times, however their passes
    // are interleaved.
    ForwardClock sampled, evaluated;
    orvan::bench::RunAgainstBaseline(
        state, 64,
        [&] {
            stridel::SampleClipCurves(*fixture.clip, sampled.Next(), *fixture.cache, fixture.output.data());
            benchmark::DoNotOptimize(fixture.output.data());
        },
        [&] {
            const float time = evaluated.Next();
            // Each curve is searched and evaluated separately here, where the clip samples all 100
            // in one call.
            for (int c = 0; c < kCurves; ++c)
                fixture.output[c] = fixture.curves[c].Evaluate(time);
            benchmark::DoNotOptimize(fixture.output.data());
        });
}
BENCHMARK(BM_SampleClipCurvesForwardVsCurveEvaluate);

void BM_SampleClipCurvesRandomVsForward(benchmark::State& state)
{
    SampledClipFixture fixture;
    // The forward side needs its own cache. Sharing the fixture's would leave it wherever the last
    // random time put it, and the forward steps would then pay for the jumps.
    stridel::ClipSampleCache* forwardCache = stridel::CreateClipSampleCache(*fixture.clip, fixture.heap);
    std::mt19937 random(11);
    // The random times cover the same 0 to 100 seconds as the forward clock.
    std::uniform_real_distribution<float> anyTime(0.0f, kKeys * kKeySpacing);
    ForwardClock forward;
    orvan::bench::RunAgainstBaseline(
        state, 64,
        [&] {
            stridel::SampleClipCurves(*fixture.clip, anyTime(random), *fixture.cache, fixture.output.data());
            benchmark::DoNotOptimize(fixture.output.data());
        },
        [&] {
            stridel::SampleClipCurves(*fixture.clip, forward.Next(), *forwardCache, fixture.output.data());
            benchmark::DoNotOptimize(fixture.output.data());
        });
    // The cache has to go back before the function ends, while the fixture that owns its heap is
    // still alive.
    stridel::DestroyClipSampleCache(forwardCache, fixture.heap);
}
BENCHMARK(BM_SampleClipCurvesRandomVsForward);
}
