#pragma once
// Wall time of one pass, for benchmarks that time a subject and its baseline in the same iteration.
#include <algorithm>
#include <chrono>
#include <vector>

#include <benchmark/benchmark.h>

template<class F>
double TimedPass(F&& pass)
{
    const auto start = std::chrono::steady_clock::now();
    pass();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Seconds one sort of a fresh copy of the input takes; the copy is made before the clock starts.
template<class T, class TSort>
double TimedSortOfCopy(const std::vector<T>& input, std::vector<T>& work, TSort sort)
{
    std::copy(input.begin(), input.end(), work.begin());
    benchmark::ClobberMemory();
    const double seconds = TimedPass([&] { sort(work); });
    benchmark::DoNotOptimize(work.data());
    benchmark::ClobberMemory();
    return seconds;
}
