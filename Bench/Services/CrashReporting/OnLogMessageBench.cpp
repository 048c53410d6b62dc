// A repeat of an exception already reported (a hash, a table lookup and an increment under the
// lock) against hashing the same bytes alone. A manager counts at most 10000 repeats of one
// exception, so each round starts a fresh one (outside the timing) after 5000 repeats.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>

#include "Runtime/Core/HashFunctions.h"
#include "Services/Connect/OrvanConnectSettings.h"
#include "Services/CrashReporting/CrashReportingManager.h"
#include "Services/WebRequest/OrvanWebRequestManager.h"

namespace
{
using namespace OrvanEngine::CrashReporting;

// Type and stack stay the same for the whole run, which is what makes each later call a repeat
// rather than a new exception.
constexpr const char* kType = "NullReferenceException";
constexpr const char* kStack = "at Game.Level.Update () [0x00012] in Level.cs:42\nat Game.Loop.Tick () [0x00004] in Loop.cs:17\n";

// Returns a running manager that has already seen the entry once, so the timed loop never pays for
// a first occurrence. The caller has to stop it before dropping it.
std::unique_ptr<CrashReportingManager> StartedManager(const LogEntry& entry)
{
    auto manager = std::make_unique<CrashReportingManager>(CrashReportingSources{});
    CrashReportingSettings settings;
    settings.m_Enabled = true;
    settings.m_EventUrl = "http://127.0.0.1/crash";
    manager->Start(settings);
    // The first occurrence is the upload; what follows are repeats.
    manager->OnLogMessage(entry, LogType_Exception);
    return manager;
}

void BM_OnLogMessageRepeatedException(benchmark::State& state)
{
    GetWebRequestManager().Initialize();
    LogEntry entry;
    entry.message = "Object reference not set to an instance of an object";
    entry.exceptionClassName = kType;
    entry.stackTrace = kStack;
    // The baseline hashes the type followed directly by the stack. The message is left out of
    // these bytes.
    const std::string bytes = std::string(kType) + kStack;
    constexpr int kRepeats = 5000;

    using Clock = std::chrono::steady_clock;
    // The two halves are summed from separate clock readings, because the library's own time for a
    // round covers both loops and could not give a ratio.
    double subjectSeconds = 0, baselineSeconds = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        std::unique_ptr<CrashReportingManager> manager = StartedManager(entry);
        state.ResumeTiming();
        const Clock::time_point start = Clock::now();
        for (int i = 0; i < kRepeats; ++i)
            manager->OnLogMessage(entry, LogType_Exception);
        const Clock::time_point middle = Clock::now();
        for (int i = 0; i < kRepeats; ++i)
        {
            // Both words are cleared before each hash, so every pass starts from the same values
            // and does the same work.
            uint64_t h1 = 0, h2 = 0;
            ComputeHash128(bytes.data(), bytes.size(), &h1, &h2);
            benchmark::DoNotOptimize(h1);
            benchmark::DoNotOptimize(h2);
        }
        const Clock::time_point end = Clock::now();
        subjectSeconds += std::chrono::duration<double>(middle - start).count();
        baselineSeconds += std::chrono::duration<double>(end - middle).count();
        state.PauseTiming();
        // Stopping and destroying the manager happen while the library's timer is paused. They
        // also come after the last clock reading, so they reach neither sum.
        manager->Stop();
        manager.reset();
        state.ResumeTiming();
    }
    // Each round makes 5000 calls per side. Three rounds give 15000 calls, and 0.0015 s spent on
    // them is reported as 100 ns per call. With no rounds the counters below fall back to 0
    // instead of dividing by zero.
    const double calls = static_cast<double>(state.iterations()) * kRepeats;
    state.counters["ratio"] = benchmark::Counter(subjectSeconds / std::max(baselineSeconds, 1e-12));
    state.counters["subject_ns"] = benchmark::Counter(calls > 0 ? subjectSeconds * 1e9 / calls : 0.0);
    state.counters["baseline_ns"] = benchmark::Counter(calls > 0 ? baselineSeconds * 1e9 / calls : 0.0);
}
BENCHMARK(BM_OnLogMessageRepeatedException);
}
