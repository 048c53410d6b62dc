// One batch-mode frame of the full player loop with the player's own systems installed and the
// time and input managers loaded, against the same frame with those 45 systems emptied (the walk
// of the 120-node tree alone). After the first frame a frame must not allocate: the frames of a
// warm-up are counted and the run fails when any of them allocated.
#include <benchmark/benchmark.h>

#include <cstring>

#include "Bench/Runtime/Core/RatioBenchmark.h"
#include "Bench/Runtime/Core/ThreadAllocationCounter.h"
#include "Bench/Runtime/Player/BenchTimeManager.h"
#include "Runtime/Core/CommandLine.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Objects/GlobalManagers.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Player/Frame/InstallPlayerLoopCallbacks.h"
#include "Runtime/PlayerLoop/PlayerLoop.h"

namespace
{
void EmptySystem() {}

void BM_BatchModePlayerFrameAgainstEmptySystems(benchmark::State& state)
{
    TimeManager& time = orvan::bench::LoadBenchTimeManager();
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
        orvan::bench::gBenchRawNow += 0.02;
        PlayerLoop();
    };

    frame(playerSystems);
    orvan::bench::ThreadAllocationCounter observer;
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
    orvan::bench::UnloadBenchTimeManager(time);
}
BENCHMARK(BM_BatchModePlayerFrameAgainstEmptySystems);
}
