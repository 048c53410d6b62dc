// The format usage test over every (format, usage) pair against the bare bit test it stands for:
// the two should cost about the same.
#include <benchmark/benchmark.h>

#include "Runtime/GfxDevice/GraphicsCaps.h"

namespace
{
// Both benchmarks walk the same table of usage bits and count the set ones, one by shifting and
// masking in place, the other by calling IsGraphicsFormatUsageSupported. The table is shared and
// filled on first use, so both read identical bits.
constexpr int kUsageCount = 13;

GraphicsCaps& BenchCaps()
{
    static GraphicsCaps caps;
    static bool filled = false;
    if (!filled)
    {
        // The product wraps at 32 bits, which gives the formats differing bit patterns: format 0
        // gets 0, format 1 gets 2654435761 and format 2 gets 1013904226.
        for (int format = 0; format < kGraphicsFormatCount; ++format)
            caps.formatUsage[format] = static_cast<uint32_t>(format) * 2654435761u;
        filled = true;
    }
    return caps;
}

void BM_RawUsageBitAllPairs(benchmark::State& state)
{
    const GraphicsCaps& caps = BenchCaps();
    for (auto _ : state)
    {
        int count = 0;
        for (int format = 0; format < kGraphicsFormatCount; ++format)
        {
            // Hides the format's value from the compiler, so it can't work out the lookups ahead
            // of time. The usage loop inside stays open to optimisation on both sides.
            benchmark::DoNotOptimize(format);
            for (int usage = 0; usage < kUsageCount; ++usage)
                count += static_cast<int>((caps.formatUsage[format] >> usage) & 1u);
        }
        benchmark::DoNotOptimize(count);
    }
}
BENCHMARK(BM_RawUsageBitAllPairs);

void BM_UsageTestAllPairs(benchmark::State& state)
{
    const GraphicsCaps& caps = BenchCaps();
    for (auto _ : state)
    {
        int count = 0;
        for (int format = 0; format < kGraphicsFormatCount; ++format)
        {
            benchmark::DoNotOptimize(format);
            for (int usage = 0; usage < kUsageCount; ++usage)
                count += IsGraphicsFormatUsageSupported(caps, static_cast<GraphicsFormat>(format), static_cast<FormatUsage>(usage), 0) ? 1 : 0;
        }
        benchmark::DoNotOptimize(count);
    }
}
BENCHMARK(BM_UsageTestAllPairs);
}
