// One batch-mode frame of the full player loop with the player's own systems installed and the
// time and input managers loaded, against the same frame with those 45 systems emptied (the walk
// of the 120-node tree alone). After the first frame a frame must not allocate: the frames of a
// warm-up are counted and the run fails when any of them allocated.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstring>
#include <pthread.h>

#include "Bench/Runtime/Core/RatioBenchmark.h"
#include "Runtime/Core/CommandLine.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Memory/AllocationObserver.h"
#include "Runtime/Objects/GlobalManagers.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Player/Frame/InstallPlayerLoopCallbacks.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/TimeManager.h"
#include "Tests/Support/Objects/ObjectTestEnvironment.h"

namespace
{
double gRawNow = 0.0;
double BenchRawClock()
{
    return gRawNow;
}

void EmptySystem() {}

// Counts the benchmark thread's allocations only: the preload thread may allocate meanwhile.
class CountingObserver final : public AllocationObserver
{
public:
    void OnAllocate(MemLabelId, const void*, size_t) override { Count(); }
    void OnReallocate(MemLabelId, const void*, const void*, size_t) override { Count(); }
    void OnFree(MemLabelId, const void*) override {}
    std::atomic<int> count{0};

private:
    void Count()
    {
        if (pthread_equal(pthread_self(), owner))
            count.fetch_add(1, std::memory_order_relaxed);
    }
    pthread_t owner = pthread_self();
};

void BM_BatchModePlayerFrameAgainstEmptySystems(benchmark::State& state)
{
    EnsureObjectSystemStarted();
    SetTimeManagerRawClock(&BenchRawClock);
    TimeManager* time = CreateObject<TimeManager>(kMemResource);
    time->Reset();
    time->AwakeAfterLoad(kDefaultAwakeFromLoad);
    SetGlobalManager(kTimeManagerIndex, time);
    time->RestartClocks(true);
    InputManager* input = CreateObject<InputManager>(kMemResource);
    input->Reset();
    SetGlobalManager(kInputManagerIndex, input);
    NullGfxDevice device;
    SetGfxDeviceInstance(&device);
    SetBatchMode(true);

    PlayerLoopCallbacks& callbacks = GetPlayerLoopCallbacks();
    std::memset(&callbacks, 0, sizeof(callbacks));
    InstallPlayerLoopCallbacks();
    PlayerLoopUpdateFunction playerSystems[kPlayerLoopSystemCount];
    PlayerLoopUpdateFunction emptySystems[kPlayerLoopSystemCount];
    std::memcpy(playerSystems, callbacks.updates, sizeof(playerSystems));
    for (int i = 0; i < kPlayerLoopSystemCount; ++i)
        emptySystems[i] = playerSystems[i] != nullptr ? &EmptySystem : nullptr;

    // One fixed step per frame.
    auto frame = [&](const PlayerLoopUpdateFunction* systems) {
        std::memcpy(callbacks.updates, systems, sizeof(callbacks.updates));
        gRawNow += 0.02;
        PlayerLoop();
    };

    frame(playerSystems);
    CountingObserver observer;
    SetAllocationObserver(&observer);
    for (int i = 0; i < 100; ++i)
        frame(playerSystems);
    SetAllocationObserver(nullptr);

    orvan::bench::RunAgainstBaseline(
        state, 16, [&] { frame(playerSystems); }, [&] { frame(emptySystems); });

    state.counters["allocations_after_first_frame"] = observer.count.load();
    if (observer.count.load() != 0)
        state.SkipWithError("a batch-mode frame after the first one allocated");

    CleanupPlayerLoop();
    std::memset(&callbacks, 0, sizeof(callbacks));
    SetBatchMode(false);
    SetGfxDeviceInstance(nullptr);
    SetGlobalManager(kInputManagerIndex, nullptr);
    DeleteObject(input);
    SetGlobalManager(kTimeManagerIndex, nullptr);
    DeleteObject(time);
    SetTimeManagerRawClock(nullptr);
}
BENCHMARK(BM_BatchModePlayerFrameAgainstEmptySystems);
}
