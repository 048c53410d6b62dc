// One sample per update of a continuous float event (which also times its collector with the
// tick clock) against a plain Welford loop over the same samples.
#include <benchmark/benchmark.h>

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

void BM_ContinuousFloatUpdate(benchmark::State& state)
{
    NextSampleCollector* collector = new NextSampleCollector;
    EventDataT<float>* event = new EventDataT<float>(collector);
    collector->ReleaseRef();
    OrvanEngine::Analytics::EventDataConfig config;
    config.interval = 0;
    config.period = 1e30f;
    event->Configure(core::string("bench"), true, config);
    NoDispatch dispatcher;

    int32_t count = 0;
    float mean = 0, m2 = 0, low = 3.4e38f, high = -3.4e38f;
    orvan::bench::RunAgainstBaseline(
        state, 1000,
        [&] { event->Update(dispatcher, 0.016f); },
        [&] {
            const float v = NextSample();
            low = v < low ? v : low;
            high = v > high ? v : high;
            ++count;
            const float d = v - mean;
            mean += d / static_cast<float>(count);
            m2 += d * (v - mean);
            benchmark::DoNotOptimize(m2);
        });
    benchmark::DoNotOptimize(event->mean);
    event->ReleaseRef();
}
BENCHMARK(BM_ContinuousFloatUpdate);
}
