// The constraint job's polynomial power against the library's, over the bases and exponents scale constraints see.
// The job raises the three axes of a scale in one four-lane call, so the 256 powers are taken four at a time.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "Bench/Runtime/Core/RatioBenchmark.h"
#include "Runtime/Animation/Constraints/ConstraintJob.h"

namespace
{
void BM_ConstraintPowVsStdPow(benchmark::State& state)
{
    std::vector<float> bases, exponents;
    for (int i = 0; i < 256; ++i)
    {
        bases.push_back(0.1f + 0.05f * float(i));
        exponents.push_back(0.25f + 0.01f * float(i % 97));
    }
    std::vector<float> out(bases.size());
    orvan::bench::RunAgainstBaseline(
        state, 8,
        [&] {
            for (size_t i = 0; i < bases.size(); i += 4)
                _mm_storeu_ps(&out[i], ConstraintPow4(_mm_loadu_ps(&bases[i]), _mm_loadu_ps(&exponents[i])));
            benchmark::DoNotOptimize(out.data());
            benchmark::ClobberMemory();
        },
        [&] {
            for (size_t i = 0; i < bases.size(); ++i)
                out[i] = std::pow(bases[i], exponents[i]);
            benchmark::DoNotOptimize(out.data());
            benchmark::ClobberMemory();
        });
}
BENCHMARK(BM_ConstraintPowVsStdPow);
}
