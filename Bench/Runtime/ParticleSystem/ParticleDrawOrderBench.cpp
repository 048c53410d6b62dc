// The draw-order sort against std::sort with the same unsigned-bits comparison, on 10^3 to 10^5
// records in random, sorted, reversed, organ-pipe and all-equal orders. The hybrid sort should stay
// within 1.2 of std::sort and fit n log n on every order (its budget hands runaway ranges to a heap
// sort). Each pass sorts a fresh copy of the input, copied before the clock starts; the paired form
// times both sorts in the same iteration and reports their ratio.
#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include <benchmark/benchmark.h>

#include "Bench/Runtime/ParticleSystem/TimedPass.h"

#include "Runtime/ParticleSystem/Rendering/ParticleDrawOrder.h"

namespace
{
enum DrawOrderShape
{
    kShapeRandom,
    kShapeSorted,
    kShapeReversed,
    kShapeOrganPipe,
    kShapeAllEqual,
};

std::vector<ParticleSortEntry> DrawOrderBenchInput(int shape, uint32_t n)
{
    std::vector<ParticleSortEntry> entries(n);
    std::mt19937 random(12345);
    std::uniform_real_distribution<float> value(0.0f, 500.0f);
    for (uint32_t i = 0; i < n; ++i)
    {
        float key = 0.0f;
        switch (shape)
        {
            case kShapeRandom: key = value(random); break;
            case kShapeSorted: key = float(i); break;
            case kShapeReversed: key = float(n - i); break;
            case kShapeOrganPipe: key = float(std::min(i, n - i)); break;
            default: key = 1.0f; break;
        }
        entries[i] = {i, key};
    }
    return entries;
}

uint32_t DrawOrderBenchBits(const ParticleSortEntry& e)
{
    uint32_t bits;
    std::memcpy(&bits, &e.key, 4);
    return bits;
}

void SortDrawOrderBenchEntries(std::vector<ParticleSortEntry>& work)
{
    SortParticleDrawOrder(work.data(), uint32_t(work.size()), true);
}

void StdSortDrawOrderBenchEntries(std::vector<ParticleSortEntry>& work)
{
    std::sort(work.begin(), work.end(), [](const ParticleSortEntry& a, const ParticleSortEntry& b) { return DrawOrderBenchBits(a) > DrawOrderBenchBits(b); });
}

template<class TSort>
void RunDrawOrderSortBench(benchmark::State& state, TSort sort)
{
    const std::vector<ParticleSortEntry> input = DrawOrderBenchInput(int(state.range(1)), uint32_t(state.range(0)));
    std::vector<ParticleSortEntry> work(input.size());
    for (auto _ : state)
        state.SetIterationTime(TimedSortOfCopy(input, work, sort));
    state.SetComplexityN(state.range(0));
    state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0));
}

void BM_ParticleDrawOrderSort(benchmark::State& state)
{
    RunDrawOrderSortBench(state, SortDrawOrderBenchEntries);
}

void BM_StdSortBaseline(benchmark::State& state)
{
    RunDrawOrderSortBench(state, StdSortDrawOrderBenchEntries);
}

// Both sorts in every iteration, so load on the machine falls on both alike; the manual time is
// the draw-order sort's.
void BM_ParticleDrawOrderSortAgainstStdSort(benchmark::State& state)
{
    const std::vector<ParticleSortEntry> input = DrawOrderBenchInput(int(state.range(1)), uint32_t(state.range(0)));
    std::vector<ParticleSortEntry> work(input.size());
    double subject = 0.0, baseline = 0.0;
    for (auto _ : state)
    {
        const double pass = TimedSortOfCopy(input, work, SortDrawOrderBenchEntries);
        baseline += TimedSortOfCopy(input, work, StdSortDrawOrderBenchEntries);
        subject += pass;
        state.SetIterationTime(pass);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0));
    state.counters["ratio"] = baseline > 0.0 ? subject / baseline : 0.0;
}

void DrawOrderBenchArguments(benchmark::internal::Benchmark* b)
{
    for (int shape = kShapeRandom; shape <= kShapeAllEqual; ++shape)
        for (int64_t n : {1000, 10000, 100000})
            b->Args({n, shape});
}
}

BENCHMARK(BM_ParticleDrawOrderSort)->Apply(DrawOrderBenchArguments)->UseManualTime()->Complexity(benchmark::oNLogN);
BENCHMARK(BM_StdSortBaseline)->Apply(DrawOrderBenchArguments)->UseManualTime()->Complexity(benchmark::oNLogN);
BENCHMARK(BM_ParticleDrawOrderSortAgainstStdSort)->Apply(DrawOrderBenchArguments)->UseManualTime();
