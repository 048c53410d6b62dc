#pragma once
// Times a subject and its baseline in the same benchmark run, interleaved, and reports
// ratio = subject time / baseline time, so results compare across machines.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

namespace orvan::bench
{
template<typename Subject, typename Baseline>
void RunAgainstBaseline(benchmark::State& state, int callsPerIteration, Subject&& subject, Baseline&& baseline)
{
    using Clock = std::chrono::steady_clock;
    double subjectSeconds = 0.0;
    double baselineSeconds = 0.0;
    for (auto _ : state)
    {
        Clock::time_point start = Clock::now();
        for (int i = 0; i < callsPerIteration; ++i)
            subject();
        Clock::time_point middle = Clock::now();
        for (int i = 0; i < callsPerIteration; ++i)
            baseline();
        Clock::time_point end = Clock::now();
        subjectSeconds += std::chrono::duration<double>(middle - start).count();
        baselineSeconds += std::chrono::duration<double>(end - middle).count();
    }
    double calls = static_cast<double>(state.iterations()) * callsPerIteration;
    // Each thread of a multi-threaded run reports its own figures; averaging them keeps the
    // printed values per thread instead of summed over the threads.
    constexpr benchmark::Counter::Flags kPerThread = benchmark::Counter::kAvgThreads;
    state.counters["ratio"] = benchmark::Counter(subjectSeconds / std::max(baselineSeconds, 1e-12), kPerThread);
    state.counters["subject_ns"] = benchmark::Counter(calls > 0 ? subjectSeconds * 1e9 / calls : 0.0, kPerThread);
    state.counters["baseline_ns"] = benchmark::Counter(calls > 0 ? baselineSeconds * 1e9 / calls : 0.0, kPerThread);
}
}
