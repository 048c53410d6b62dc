// A sample provider's ring against memcpy: a producer thread queues ten seconds of 48 kHz stereo in blocks of 1024
// frames while this thread consumes them as they come, against copying the same blocks in and out of a buffer of
// the ring's size. The provider's side counts the time spent inside its queue and consume calls (both threads),
// not the waiting for the other thread. The two sides' and the baseline's microseconds per run are reported too:
// the ring's cost is the samples crossing between cores, which the machine's other load makes vary.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "Modules/Audio/Public/AudioSampleProvider.h"
#include "Tests/Support/Objects/ObjectTestEnvironment.h"

namespace
{
constexpr uint32_t kRate = 48000;
constexpr uint16_t kChannels = 2;
constexpr uint32_t kBlockFrames = 1024;
constexpr int kBlocks = 470;

void BM_SampleProviderThroughputVsMemcpy(benchmark::State& state)
{
    EnsureObjectSystemStarted();
    AudioSampleProviderRef provider;
    if (!AcquireAudioSampleProvider(RegisterAudioSampleProvider(kChannels, kRate), provider))
    {
        state.SkipWithError("no provider");
        return;
    }
    provider->SetSilencePadding(false);
    const std::vector<float> source(size_t(kBlockFrames) * kChannels, 0.5f);
    std::vector<float> block(source.size());
    // The baseline passes the blocks through a buffer of the ring's size, so both touch the same amount of memory.
    std::vector<float> staging(size_t(kRate) * kChannels);
    using Clock = std::chrono::steady_clock;
    double subjectSeconds = 0.0, baselineSeconds = 0.0, producingTotal = 0.0, consumingTotal = 0.0;
    for (auto _ : state)
    {
        double producing = 0.0, consuming = 0.0;
        std::thread producer([&] {
            for (int b = 0; b < kBlocks; ++b)
            {
                // Never more than the ring holds: the producer waits for room instead of dropping.
                while (provider->QueuedSamples() + source.size() > size_t(kRate) * kChannels)
                    std::this_thread::yield();
                const Clock::time_point before = Clock::now();
                provider->QueueSampleFrames(source.data(), kBlockFrames);
                producing += std::chrono::duration<double>(Clock::now() - before).count();
            }
        });
        // A paced consumer: it takes a block once a whole one is queued, as the mixer does with a producer ahead.
        for (int b = 0; b < kBlocks - 1; ++b)
        {
            while (provider->QueuedSamples() < block.size())
                std::this_thread::yield();
            const Clock::time_point before = Clock::now();
            provider->ConsumeSampleFrames(block.data(), block.size());
            consuming += std::chrono::duration<double>(Clock::now() - before).count();
        }
        producer.join();
        while (provider->ConsumeSampleFrames(block.data(), block.size()) != 0)
        {
        }
        benchmark::DoNotOptimize(block.data());
        const Clock::time_point middle = Clock::now();
        size_t at = 0;
        for (int b = 0; b < kBlocks; ++b)
        {
            if (at + source.size() > staging.size())
                at = 0;
            std::memcpy(staging.data() + at, source.data(), source.size() * sizeof(float));
            benchmark::ClobberMemory();
            std::memcpy(block.data(), staging.data() + at, source.size() * sizeof(float));
            benchmark::ClobberMemory();
            at += source.size();
        }
        benchmark::DoNotOptimize(block.data());
        const Clock::time_point end = Clock::now();
        subjectSeconds += producing + consuming;
        producingTotal += producing;
        consumingTotal += consuming;
        baselineSeconds += std::chrono::duration<double>(end - middle).count();
    }
    state.counters["ratio"] = subjectSeconds / std::max(baselineSeconds, 1e-12);
    state.counters["queue_us"] = producingTotal * 1e6 / double(state.iterations());
    state.counters["consume_us"] = consumingTotal * 1e6 / double(state.iterations());
    state.counters["memcpy_us"] = baselineSeconds * 1e6 / double(state.iterations());
}
BENCHMARK(BM_SampleProviderThroughputVsMemcpy)->Unit(benchmark::kMillisecond);
}
