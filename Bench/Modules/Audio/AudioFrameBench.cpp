// The audio frame's costs: the fast powers of two against the library's, and the manager's update with
// ten thousand unrelated objects alive against none (it walks only its own lists).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <vector>

#include "Bench/Runtime/Core/RatioBenchmark.h"
#include "Kits/AudioKit/AudioKit.h"
#include "Modules/Audio/Public/AudioFastMath.h"
#include "Modules/Audio/Public/AudioManager.h"
#include "Runtime/Core/CommandLine.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GlobalManagers.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Tests/Support/Objects/ObjectTestEnvironment.h"

namespace
{
// Inputs that step through a range, so neither side can fold its calls into one.
struct Sweep
{
    float value = -10.0f;
    // The limit is tested before the step is added, so values start at -9.987, may end slightly
    // above 10 and then restart at exactly -10.
    float Next()
    {
        value = value < 10.0f ? value + 0.013f : -10.0f;
        return value;
    }
};

void BM_FastExp2VsLibrary(benchmark::State& state)
{
    // One sweep for each side, so both walk the same sequence of inputs however their runs are
    // interleaved. The volatile sink keeps every result from being optimised away.
    Sweep a, b;
    volatile float sink = 0.0f;
    orvan::bench::RunAgainstBaseline(
        state, 1000, [&] { sink = audio::fastmath::Exp2(a.Next()); }, [&] { sink = std::exp2(b.Next()); });
}

void BM_FastLog2VsLibrary(benchmark::State& state)
{
    // Adding 10.5 moves the sweep to about 0.5 to 20.5, which keeps the logarithm's input above
    // zero.
    Sweep a, b;
    volatile float sink = 0.0f;
    orvan::bench::RunAgainstBaseline(
        state, 1000, [&] { sink = audio::fastmath::Log2(a.Next() + 10.5f); }, [&] { sink = std::log2(b.Next() + 10.5f); });
}

void BM_OneMinusPowRateVsLibrary(benchmark::State& state)
{
    // The library side computes 1 - 0.5^(1/x): 0.5 for x = 1 and about 0.293 for x = 2. The same
    // shift by 10.5 keeps x away from a division by zero.
    Sweep a, b;
    volatile float sink = 0.0f;
    orvan::bench::RunAgainstBaseline(
        state, 1000,
        [&] { sink = audio::fastmath::OneMinusPowRate(0.5f, a.Next() + 10.5f); },
        [&] { sink = 1.0f - std::pow(0.5f, 1.0f / (b.Next() + 10.5f)); });
}

// ratio = the update's time with 10,000 game objects alive / its time with none.
void BM_UpdateBesideUnrelatedObjects(benchmark::State& state)
{
    EnsureObjectSystemStarted();
    SetBatchMode(true);
    // This setting outlives the manager, so it is put back to automatic detection at the end.
    audiokit::SetAutoDetectOutput(audiokit::OUTPUTTYPE_MANUAL, nullptr);
    AudioManager* manager = CreateObject<AudioManager>(kMemResource);
    manager->Reset();
    SetGlobalManager(kAudioManagerIndex, manager);
    manager->AwakeAfterLoad(kDefaultAwakeFromLoad);
    using Clock = std::chrono::steady_clock;
    constexpr int kUpdates = 200;
    // Returns the seconds taken by 200 updates, read from its own clock. The ratio therefore does
    // not depend on the benchmark library's pausing.
    const auto time = [&] {
        const Clock::time_point start = Clock::now();
        for (int i = 0; i < kUpdates; ++i)
            manager->Update();
        return std::chrono::duration<double>(Clock::now() - start).count();
    };
    double alone = 0.0, beside = 0.0;
    std::vector<GameObject*> objects;
    for (auto _ : state)
    {
        alone += time();
        state.PauseTiming();
        for (int i = 0; i < 10000; ++i)
            objects.push_back(CreateObject<GameObject>());
        state.ResumeTiming();
        beside += time();
        state.PauseTiming();
        // Without this, the next iteration would measure its "alone" half with the objects still
        // alive.
        for (GameObject* object : objects)
            DeleteObject(object);
        objects.clear();
        state.ResumeTiming();
    }
    // Both sums cover all iterations, and the lower bound prevents a division by zero.
    state.counters["ratio"] = beside / std::max(alone, 1e-12);
    manager->ShutdownSoundSystem();
    // The global slot is cleared before the manager is deleted, so it never points to a dead
    // object.
    SetGlobalManager(kAudioManagerIndex, nullptr);
    DeleteObject(manager);
    audiokit::SetAutoDetectOutput(audiokit::OUTPUTTYPE_AUTODETECT, nullptr);
}
}

BENCHMARK(BM_FastExp2VsLibrary);
BENCHMARK(BM_FastLog2VsLibrary);
BENCHMARK(BM_OneMinusPowRateVsLibrary);
// The count is fixed because each iteration also creates and deletes 10,000 objects in paused
// time, which the library's own choice of iterations would not take into account.
BENCHMARK(BM_UpdateBesideUnrelatedObjects)->Iterations(5);
