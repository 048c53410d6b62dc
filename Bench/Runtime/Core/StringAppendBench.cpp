// Building a text one character at a time: the engine string against std::string, over sizes,
// with the growth expected to stay amortised linear.
#include <benchmark/benchmark.h>

#include <string>

#include "Bench/Runtime/Core/RatioBenchmark.h"
#include "Runtime/Core/CoreString.h"

namespace
{
void BM_StringAppendCharacters(benchmark::State& state)
{
    const size_t length = static_cast<size_t>(state.range(0));
    orvan::bench::RunAgainstBaseline(
        state, 1,
        [length] {
            core::string s;
            for (size_t i = 0; i < length; ++i)
                s += static_cast<char>('a' + i % 26);
            benchmark::DoNotOptimize(s.data());
        },
        [length] {
            std::string s;
            for (size_t i = 0; i < length; ++i)
                s += static_cast<char>('a' + i % 26);
            benchmark::DoNotOptimize(s.data());
        });
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_StringAppendCharacters)->RangeMultiplier(4)->Range(16, 1 << 16)->Complexity(benchmark::oN);
}
