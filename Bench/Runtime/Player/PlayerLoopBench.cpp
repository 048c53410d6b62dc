// One frame of the player loop (the 120-node tree, trivial functions in all 112 slots, one fixed
// step per frame) against a flat loop over the same 112 function pointers; and a time query
// against a plain field read.
#include <benchmark/benchmark.h>

#include <cstring>

#include "Bench/Runtime/Core/RatioBenchmark.h"
#include "Bench/Runtime/Player/BenchTimeManager.h"
#include "Runtime/Objects/GlobalManagers.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/PlayerLoop/PlayerLoop.h"
#include "Runtime/PlayerLoop/TimeManager.h"
#include "Tests/Support/Objects/ObjectTestEnvironment.h"

namespace
{
// Both benchmarks load a time manager on the hand-driven clock and unload it at the end, so
// neither depends on real time passing. The first fills the shared callback table and must clear
// it again, since the table outlives the function; the second reads two values through a pointer
// on each side.
int gCalls = 0;

__attribute__((noinline)) void CountCall()
{
    benchmark::DoNotOptimize(++gCalls);
}

using orvan::bench::gBenchRawNow;

void BM_PlayerLoopFrameAgainstFlatLoop(benchmark::State& state)
{
    TimeManager& time = orvan::bench::LoadBenchTimeManager();
    PlayerLoopCallbacks& callbacks = GetPlayerLoopCallbacks();
    for (PlayerLoopUpdateFunction& slot : callbacks.updates)
        slot = &CountCall;
    // An untimed first frame keeps any one-time work of the loop out of the measurement.
    PlayerLoop();
    PlayerLoopUpdateFunction flat[kPlayerLoopSystemCount];
    std::memcpy(flat, callbacks.updates, sizeof(flat));

    orvan::bench::RunAgainstBaseline(
        state, 16,
        [&] {
            gBenchRawNow += 0.02;
            // The slots hold only CountCall, so time is advanced here by hand. The flat side does
            // the same, which leaves the walk itself as the difference.
            time.AdvanceFrame();
            PlayerLoop();
        },
        [&] {
            gBenchRawNow += 0.02;
            time.AdvanceFrame();
            for (PlayerLoopUpdateFunction function : flat)
            {
                // Hides the pointer's value from the compiler, so the call stays indirect as it is
                // in the loop.
                benchmark::DoNotOptimize(function);
                function();
            }
        });

    CleanupPlayerLoop();
    std::memset(&callbacks, 0, sizeof(callbacks));
    orvan::bench::UnloadBenchTimeManager(time);
}
BENCHMARK(BM_PlayerLoopFrameAgainstFlatLoop);

struct PlainClock
{
    double time;
    float delta;
};

void BM_TimeQueryAgainstPlainFieldRead(benchmark::State& state)
{
    TimeManager& time = orvan::bench::LoadBenchTimeManager();
    gBenchRawNow += 0.02;
    time.AdvanceFrame();
    TimeManager* manager = &time;
    PlainClock plain{1.0, 0.02f};
    PlainClock* plainPointer = &plain;
    // Both pointers are made opaque, so the compiler can't replace the reads with the known values
    // 1.0 and 0.02.
    benchmark::DoNotOptimize(manager);
    benchmark::DoNotOptimize(plainPointer);
    orvan::bench::RunAgainstBaseline(
        state, 256,
        [&] {
            benchmark::DoNotOptimize(manager->GetDeltaTime());
            benchmark::DoNotOptimize(manager->GetCurrentTime());
        },
        [&] {
            benchmark::DoNotOptimize(plainPointer->delta);
            benchmark::DoNotOptimize(plainPointer->time);
        });
    orvan::bench::UnloadBenchTimeManager(time);
}
BENCHMARK(BM_TimeQueryAgainstPlainFieldRead);
}
