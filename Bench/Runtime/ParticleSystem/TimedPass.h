#pragma once
// Wall time of one pass, for benchmarks that time a subject and its baseline in the same iteration.
#include <chrono>

template<class F>
double TimedPass(F&& pass)
{
    const auto start = std::chrono::steady_clock::now();
    pass();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}
