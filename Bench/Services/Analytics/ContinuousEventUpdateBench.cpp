// One sample per update of a continuous float event (which also times its collector with the
// tick clock) against a plain Welford loop over the same samples (goal: at most 2x), and against
// the same loop with the two clock reads each timed sample takes, which bounds what the event
// itself can reach.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <vector>

#include "Bench/Runtime/Core/RatioBenchmark.h"
#include "Services/Analytics/ContinuousEventData.h"

namespace
{
using namespace OrvanEngine::Analytics::ContinuousEvent;

std::vector<float> Samples()
{
    std::vector<float> samples(1024);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = 10.0f + static_cast<float>((i * 37) % 101) * 0.25f;
    return samples;
}

const std::vector<float> s_Samples = Samples();
size_t s_Next = 0;

float NextSample()
{
    return s_Samples[s_Next++ & 1023];
}

class NextSampleCollector final : public CollectorT<float>
{
public:
    float Collect() override { return NextSample(); }
};

class NoDispatch final : public IEventDataDispatcher
{
public:
    void DispatchEventData(EventData&) override {}
};

struct WelfordLoop
{
    int32_t count = 0;
    float mean = 0, m2 = 0, low = 3.4e38f, high = -3.4e38f;

    void Add(float v)
    {
        low = v < low ? v : low;
        high = v > high ? v : high;
        ++count;
        const float d = v - mean;
        mean += d / static_cast<float>(count);
        m2 += d * (v - mean);
        benchmark::DoNotOptimize(m2);
    }
};

uint64_t ClockNanoseconds()
{
    return static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count());
}

template<typename Baseline>
void RunFloatUpdateAgainst(benchmark::State& state, Baseline&& baseline)
{
    NextSampleCollector* collector = new NextSampleCollector;
    EventDataT<float>* event = new EventDataT<float>(collector);
    collector->ReleaseRef();
    OrvanEngine::Analytics::EventDataConfig config;
    config.interval = 0;
    config.period = 1e30f;
    event->Configure(core::string("bench"), true, config);
    NoDispatch dispatcher;
    orvan::bench::RunAgainstBaseline(state, 1000, [&] { event->Update(dispatcher, 0.016f); }, baseline);
    benchmark::DoNotOptimize(event->mean);
    event->ReleaseRef();
}

void BM_ContinuousFloatUpdate(benchmark::State& state)
{
    WelfordLoop loop;
    RunFloatUpdateAgainst(state, [&] { loop.Add(NextSample()); });
}
BENCHMARK(BM_ContinuousFloatUpdate);

void BM_ContinuousFloatUpdateAgainstTimedWelford(benchmark::State& state)
{
    WelfordLoop loop;
    uint64_t timed = 0;
    RunFloatUpdateAgainst(state, [&] {
        const uint64_t before = ClockNanoseconds();
        const float v = NextSample();
        timed += ClockNanoseconds() - before;
        loop.Add(v);
    });
    benchmark::DoNotOptimize(timed);
}
BENCHMARK(BM_ContinuousFloatUpdateAgainstTimedWelford);
}
