// The ribbon record sort against std::sort with a descending comparator on 10^3 to 10^5 records
// (random, sorted, reversed, organ-pipe, all-equal and grouped keys): it should stay within 1.2 of
// std::sort and fit n log n. The per-particle trail update of 10^3 moving particles against a plain
// ring push of the same points over the same storage: at most 3 times its time per particle.
#include <algorithm>
#include <bit>
#include <random>
#include <vector>

#include <benchmark/benchmark.h>

#include "Bench/Runtime/ParticleSystem/TimedPass.h"
#include "Runtime/ParticleSystem/Geometry/RibbonRecordSort.h"
#include "Runtime/ParticleSystem/Modules/TrailModule.h"
#include "Runtime/ParticleSystem/ParticleBuffer.h"
#include "Runtime/ParticleSystem/ParticleSystemReadOnlyState.h"
#include "Runtime/ParticleSystem/ParticleSystemState.h"

namespace
{
enum RibbonKeyShape
{
    kRibbonRandom,
    kRibbonSorted,
    kRibbonReversed,
    kRibbonOrganPipe,
    kRibbonAllEqual,
    kRibbonGroups,
};

std::vector<RibbonSortRecord> RibbonBenchInput(int shape, uint32_t n)
{
    std::vector<RibbonSortRecord> records(n);
    std::mt19937 random(12345);
    std::uniform_real_distribution<float> age(0.0f, 500.0f);
    for (uint32_t i = 0; i < n; ++i)
    {
        uint64_t key = 0;
        switch (shape)
        {
            case kRibbonRandom: key = std::bit_cast<uint32_t>(age(random)); break;
            case kRibbonSorted: key = std::bit_cast<uint32_t>(float(n - i)); break;
            case kRibbonReversed: key = std::bit_cast<uint32_t>(float(i)); break;
            case kRibbonOrganPipe: key = std::bit_cast<uint32_t>(float(std::min(i, n - i))); break;
            case kRibbonAllEqual: key = 7; break;
            default: key = (uint64_t(random() % 8) << 32) | std::bit_cast<uint32_t>(age(random)); break;
        }
        records[i] = {i, key};
    }
    return records;
}

void BM_SortRibbonRecords(benchmark::State& state)
{
    const std::vector<RibbonSortRecord> input = RibbonBenchInput(int(state.range(1)), uint32_t(state.range(0)));
    std::vector<RibbonSortRecord> work(input.size());
    for (auto _ : state)
    {
        state.PauseTiming();
        work = input;
        state.ResumeTiming();
        SortRibbonRecords(work.data(), work.data() + work.size(), ptrdiff_t(work.size()));
        benchmark::DoNotOptimize(work.data());
    }
    state.SetComplexityN(state.range(0));
    state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0));
}

void BM_RibbonStdSortBaseline(benchmark::State& state)
{
    const std::vector<RibbonSortRecord> input = RibbonBenchInput(int(state.range(1)), uint32_t(state.range(0)));
    std::vector<RibbonSortRecord> work(input.size());
    for (auto _ : state)
    {
        state.PauseTiming();
        work = input;
        state.ResumeTiming();
        std::sort(work.begin(), work.end(), [](const RibbonSortRecord& a, const RibbonSortRecord& b) { return a.key > b.key; });
        benchmark::DoNotOptimize(work.data());
    }
    state.SetComplexityN(state.range(0));
    state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0));
}

void RibbonBenchArguments(benchmark::internal::Benchmark* b)
{
    for (int shape = kRibbonRandom; shape <= kRibbonGroups; ++shape)
        for (int64_t n : {1000, 10000, 100000})
            b->Args({n, shape});
}

// Both passes over the same kind of storage: n particles moving 0.1 a step, rings of 64 points
// living 0.5 s at 60 steps a second, so every step drops one point and adds one.
void BM_TrailUpdateAgainstRingPush(benchmark::State& state)
{
    const size_t n = size_t(state.range(0));
    ParticleBuffer buffer(kMemParticles);
    buffer.Reserve(n);
    buffer.EnableTrailHistory();
    buffer.Resize(n);
    buffer.trailHistory.Resize(n, 64);
    for (size_t i = 0; i < n; ++i)
    {
        buffer.lifePercent[i] = 10.0f;
        buffer.startLifetimeReciprocal[i] = 0.5f;
        buffer.randomSeed[i] = uint32_t(i * 2654435761u);
        buffer.position.x[i] = buffer.position.y[i] = buffer.position.z[i] = 0.0f;
    }
    ParticleSystemReadOnlyState ro(kMemParticles);
    ParticleSystemState systemState;
    TrailModule trail(kMemParticles);
    MinMaxCurveReset(trail.lifetime, kMinMaxStateConstant, 0.25f);
    std::vector<ParticleTrailPoint> plain(n * 64);
    std::vector<uint64_t> plainHead(n, 63);
    double subject = 0.0, baseline = 0.0;
    float t = 0.0f;
    for (auto _ : state)
    {
        for (size_t i = 0; i < n; ++i)
            buffer.position.x[i] += 0.1f;
        subject += TimedPass([&] { trail.Update(ro, systemState, buffer, 0, n, 1.0f / 60.0f); });
        t += 1.0f / 60.0f;
        baseline += TimedPass([&] {
            for (size_t i = 0; i < n; ++i)
            {
                plainHead[i] = (plainHead[i] + 1) & 63;
                plain[i * 64 + plainHead[i]] = {buffer.position.x[i], buffer.position.y[i], buffer.position.z[i], t};
            }
        });
        benchmark::DoNotOptimize(buffer.trailHistory.storage.data());
        benchmark::DoNotOptimize(plain.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(n));
    state.counters["ratio"] = baseline > 0.0 ? subject / baseline : 0.0;
}
}

BENCHMARK(BM_SortRibbonRecords)->Apply(RibbonBenchArguments)->Complexity(benchmark::oNLogN);
BENCHMARK(BM_RibbonStdSortBaseline)->Apply(RibbonBenchArguments)->Complexity(benchmark::oNLogN);
BENCHMARK(BM_TrailUpdateAgainstRingPush)->Arg(1000);
