#pragma once
// A loaded time manager for the player benchmarks, on a raw clock the benchmark advances itself
// (gBenchRawNow, in seconds), restarted as the player does for its first scene.
#include "Runtime/Objects/GlobalManagers.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/PlayerLoop/TimeManager.h"
#include "Tests/Support/Objects/ObjectTestEnvironment.h"

namespace orvan::bench
{
inline double gBenchRawNow = 0.0;

inline double BenchRawClock()
{
    return gBenchRawNow;
}

inline TimeManager& LoadBenchTimeManager()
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

inline void UnloadBenchTimeManager(TimeManager& time)
{
    SetGlobalManager(kTimeManagerIndex, nullptr);
    DeleteObject(&time);
    SetTimeManagerRawClock(nullptr);
}
}
