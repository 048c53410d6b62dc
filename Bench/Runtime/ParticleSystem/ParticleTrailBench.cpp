// The ribbon record sort against std::sort with a descending comparator on 10^3 to 10^5 records
// (random, sorted, reversed, organ-pipe, all-equal, grouped and pivot-killer keys): it should stay
// within 1.2 of std::sort and fit n log n. Each pass sorts a fresh copy of the input, copied before
// the clock starts; the paired form times both sorts in the same iteration and reports their ratio.
// The per-particle trail update of 10^3 moving particles against a plain ring push of the same
// points over the same storage: at most 3 times its time per particle, in the common form
// (constant lifetime, every particle) and in the forms that draw per particle (a ratio, a random
// lifetime between two constants, a lifetime curve scaled by size).
#include <algorithm>
#include <bit>
#include <random>
#include <utility>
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
    kRibbonPivotKiller,
};

// Keys are fixed only when a comparison needs them: two unfixed items compared fix the one that is
// not the current pivot candidate to the next smallest value, so every pivot the sort picks ends
// up near the bottom of its range (McIlroy's adversary). Unfixed items end above all fixed ones.
struct RibbonKillerAdversary
{
    std::vector<uint32_t> value;
    uint32_t unfixed;
    uint32_t nextFixed = 0;
    int64_t candidate = -1;

    explicit RibbonKillerAdversary(uint32_t n) : value(n, n), unfixed(n) {}
    bool Greater(uint32_t x, uint32_t y)
    {
        if (value[x] == unfixed && value[y] == unfixed)
            value[int64_t(x) == candidate ? x : y] = nextFixed++;
        if (value[x] == unfixed)
            candidate = x;
        else if (value[y] == unfixed)
            candidate = y;
        return value[x] > value[y];
    }
};

void RibbonKillerOrderThree(uint32_t* a, uint32_t* b, uint32_t* c, RibbonKillerAdversary& adversary)
{
    if (adversary.Greater(*b, *a))
        std::swap(*a, *b);
    if (adversary.Greater(*c, *b))
        std::swap(*b, *c);
    if (adversary.Greater(*b, *a))
        std::swap(*a, *b);
}

// The ribbon sort's pivot choice, partition and budget replayed on item numbers, comparing through
// the adversary; the short ranges left at the end no longer steer any pivot.
void RibbonKillerReplay(uint32_t* first, uint32_t* end, ptrdiff_t budget, RibbonKillerAdversary& adversary)
{
    while (end - first > 31 && budget >= 1)
    {
        uint32_t* last = end - 1;
        const ptrdiff_t n = last - first;
        uint32_t* mid = first + n / 2;
        if (n <= 64)
        {
            RibbonKillerOrderThree(first, mid, last, adversary);
        }
        else
        {
            const ptrdiff_t s = n / 8;
            RibbonKillerOrderThree(first, first + s, first + 2 * s, adversary);
            RibbonKillerOrderThree(mid - s, mid, mid + s, adversary);
            RibbonKillerOrderThree(last - 2 * s, last - s, last, adversary);
            RibbonKillerOrderThree(first + s, mid, last - s, adversary);
        }
        std::swap(*mid, *last);
        const uint32_t pivot = *last;
        uint32_t* i = first;
        uint32_t* j = last - 1;
        for (;;)
        {
            while (i < last && adversary.Greater(*i, pivot))
                ++i;
            while (j > first && adversary.Greater(pivot, *j))
                --j;
            if (i >= j)
                break;
            std::swap(*i, *j);
            ++i;
            --j;
        }
        std::swap(*i, *last);
        budget = budget / 2 + budget / 4;
        if (i - first < end - (i + 1))
        {
            RibbonKillerReplay(first, i, i - first, adversary);
            first = i + 1;
        }
        else
        {
            RibbonKillerReplay(i + 1, end, end - (i + 1), adversary);
            end = i;
        }
    }
}

std::vector<uint64_t> RibbonPivotKillerKeys(uint32_t n)
{
    RibbonKillerAdversary adversary(n);
    std::vector<uint32_t> items(n);
    for (uint32_t i = 0; i < n; ++i)
        items[i] = i;
    RibbonKillerReplay(items.data(), items.data() + n, ptrdiff_t(n), adversary);
    return std::vector<uint64_t>(adversary.value.begin(), adversary.value.end());
}

std::vector<RibbonSortRecord> RibbonBenchInput(int shape, uint32_t n)
{
    std::vector<RibbonSortRecord> records(n);
    std::mt19937 random(12345);
    std::uniform_real_distribution<float> age(0.0f, 500.0f);
    const std::vector<uint64_t> killer = shape == kRibbonPivotKiller ? RibbonPivotKillerKeys(n) : std::vector<uint64_t>();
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
            case kRibbonPivotKiller: key = std::bit_cast<uint32_t>(float(killer[i])); break;
            default: key = (uint64_t(random() % 8) << 32) | std::bit_cast<uint32_t>(age(random)); break;
        }
        records[i] = {i, key};
    }
    return records;
}

void SortRibbonBenchRecords(std::vector<RibbonSortRecord>& work)
{
    SortRibbonRecords(work.data(), work.data() + work.size(), ptrdiff_t(work.size()));
}

void StdSortRibbonBenchRecords(std::vector<RibbonSortRecord>& work)
{
    std::sort(work.begin(), work.end(), [](const RibbonSortRecord& a, const RibbonSortRecord& b) { return a.key > b.key; });
}

template<class TSort>
void RunRibbonSortBench(benchmark::State& state, TSort sort)
{
    const std::vector<RibbonSortRecord> input = RibbonBenchInput(int(state.range(1)), uint32_t(state.range(0)));
    std::vector<RibbonSortRecord> work(input.size());
    for (auto _ : state)
        state.SetIterationTime(TimedSortOfCopy(input, work, sort));
    state.SetComplexityN(state.range(0));
    state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0));
}

void BM_SortRibbonRecords(benchmark::State& state)
{
    RunRibbonSortBench(state, SortRibbonBenchRecords);
}

void BM_RibbonStdSortBaseline(benchmark::State& state)
{
    RunRibbonSortBench(state, StdSortRibbonBenchRecords);
}

// Both sorts in every iteration, so load on the machine falls on both alike; the manual time is
// the ribbon sort's.
void BM_SortRibbonRecordsAgainstStdSort(benchmark::State& state)
{
    const std::vector<RibbonSortRecord> input = RibbonBenchInput(int(state.range(1)), uint32_t(state.range(0)));
    std::vector<RibbonSortRecord> work(input.size());
    double subject = 0.0, baseline = 0.0;
    for (auto _ : state)
    {
        const double pass = TimedSortOfCopy(input, work, SortRibbonBenchRecords);
        baseline += TimedSortOfCopy(input, work, StdSortRibbonBenchRecords);
        subject += pass;
        state.SetIterationTime(pass);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0));
    state.counters["ratio"] = baseline > 0.0 ? subject / baseline : 0.0;
}

void RibbonBenchArguments(benchmark::internal::Benchmark* b)
{
    for (int shape = kRibbonRandom; shape <= kRibbonPivotKiller; ++shape)
        for (int64_t n : {1000, 10000, 100000})
            b->Args({n, shape});
}

enum TrailBenchForm
{
    kTrailEveryParticleConstantLifetime,
    kTrailHalfTheParticlesByRatio,
    kTrailLifetimeBetweenTwoConstants,
    kTrailLifetimeCurveScaledBySize,
};

// Both passes over the same kind of storage: n particles moving 0.25 a step (more than the 0.2
// spacing), rings of 64 points living about 0.5 s at 60 steps a second, so every step drops one
// point and adds one. The plain push records every particle in every form.
void BM_TrailUpdateAgainstRingPush(benchmark::State& state)
{
    const size_t n = size_t(state.range(0));
    const int form = int(state.range(1));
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
        buffer.size.x[i] = 1.0f;
    }
    ParticleSystemReadOnlyState ro(kMemParticles);
    ParticleSystemState systemState;
    TrailModule trail(kMemParticles);
    switch (form)
    {
        case kTrailHalfTheParticlesByRatio:
            MinMaxCurveReset(trail.lifetime, kMinMaxStateConstant, 0.25f);
            trail.ratio = 0.5f;
            break;
        case kTrailLifetimeBetweenTwoConstants:
            MinMaxCurveReset(trail.lifetime, kMinMaxStateTwoConstants, 0.3f);
            trail.lifetime.minScalar = 0.2f;
            break;
        case kTrailLifetimeCurveScaledBySize:
            // The 0 to 1 ramp read at age 0.1.
            MinMaxCurveReset(trail.lifetime, kMinMaxStateCurve, 2.5f);
            trail.sizeAffectsLifetime = true;
            break;
        default: MinMaxCurveReset(trail.lifetime, kMinMaxStateConstant, 0.25f); break;
    }
    std::vector<ParticleTrailPoint> plain(n * 64);
    std::vector<uint64_t> plainHead(n, 63);
    double subject = 0.0, baseline = 0.0;
    float t = 0.0f;
    for (auto _ : state)
    {
        for (size_t i = 0; i < n; ++i)
            buffer.position.x[i] += 0.25f;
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

BENCHMARK(BM_SortRibbonRecords)->Apply(RibbonBenchArguments)->UseManualTime()->Complexity(benchmark::oNLogN);
BENCHMARK(BM_RibbonStdSortBaseline)->Apply(RibbonBenchArguments)->UseManualTime()->Complexity(benchmark::oNLogN);
BENCHMARK(BM_SortRibbonRecordsAgainstStdSort)->Apply(RibbonBenchArguments)->UseManualTime();
BENCHMARK(BM_TrailUpdateAgainstRingPush)
    ->Args({1000, kTrailEveryParticleConstantLifetime})
    ->Args({1000, kTrailHalfTheParticlesByRatio})
    ->Args({1000, kTrailLifetimeBetweenTwoConstants})
    ->Args({1000, kTrailLifetimeCurveScaledBySize});
