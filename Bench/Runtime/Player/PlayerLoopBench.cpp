// One frame of the player loop (the 120-node tree, trivial functions in all 112 slots, one fixed
// step per frame) against a flat loop over the same 112 function pointers; and a time query
// against a plain field read.
#include <benchmark/benchmark.h>

#include <cstring>

#include "Bench/Runtime/Core/RatioBenchmark.h"
#include "Runtime/Objects/GlobalManagers.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/TimeManager.h"
#include "Tests/Support/Objects/ObjectTestEnvironment.h"

namespace
{
int gCalls = 0;

__attribute__((noinline)) void CountCall()
{
    benchmark::DoNotOptimize(++gCalls);
}

double gRawNow = 0.0;
double BenchRawClock()
{
    return gRawNow;
}

// A loaded time manager on a clock the benchmark advances by exactly one fixed step per frame.
TimeManager& LoadTimeManager()
{
    EnsureObjectSystemStarted();
    SetTimeManagerRawClock(&BenchRawClock);
    TimeManager* time = CreateObject<TimeManager>(kMemResource);
    time->Reset();
    time->AwakeAfterLoad(kDefaultAwakeFromLoad);
    SetGlobalManager(kTimeManagerIndex, time);
    time->RestartClocks(true);
    return *time;
}

void UnloadTimeManager(TimeManager& time)
{
    SetGlobalManager(kTimeManagerIndex, nullptr);
    DeleteObject(&time);
    SetTimeManagerRawClock(nullptr);
}

void BM_PlayerLoopFrameAgainstFlatLoop(benchmark::State& state)
{
    TimeManager& time = LoadTimeManager();
    PlayerLoopCallbacks& callbacks = GetPlayerLoopCallbacks();
    for (PlayerLoopUpdateFunction& slot : callbacks.updates)
        slot = &CountCall;
    PlayerLoop();
    PlayerLoopUpdateFunction flat[kPlayerLoopSystemCount];
    std::memcpy(flat, callbacks.updates, sizeof(flat));

    orvan::bench::RunAgainstBaseline(
        state, 16,
        [&] {
            gRawNow += 0.02;
            time.AdvanceFrame();
            PlayerLoop();
        },
        [&] {
            gRawNow += 0.02;
            time.AdvanceFrame();
            for (PlayerLoopUpdateFunction function : flat)
            {
                benchmark::DoNotOptimize(function);
                function();
            }
        });

    CleanupPlayerLoop();
    std::memset(&callbacks, 0, sizeof(callbacks));
    UnloadTimeManager(time);
}
BENCHMARK(BM_PlayerLoopFrameAgainstFlatLoop);

struct PlainClock
{
    double time;
    float delta;
};

void BM_TimeQueryAgainstPlainFieldRead(benchmark::State& state)
{
    TimeManager& time = LoadTimeManager();
    gRawNow += 0.02;
    time.AdvanceFrame();
    TimeManager* manager = &time;
    PlainClock plain{1.0, 0.02f};
    PlainClock* plainPointer = &plain;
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
    UnloadTimeManager(time);
}
BENCHMARK(BM_TimeQueryAgainstPlainFieldRead);
}
