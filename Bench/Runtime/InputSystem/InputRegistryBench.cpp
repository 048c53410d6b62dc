// Queuing an event on the main thread against a plain copy of its bytes, and queuing from producer
// threads through the ring against the same producers pushing into a mutex-guarded vector.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "Runtime/Input/System/InputRegistry.h"

namespace
{
using Clock = std::chrono::steady_clock;

// Measures what it costs to hand an event to InputRegistry, first from the calling thread and then
// from spawned producers. Both benchmarks send the same prebuilt 60-byte event, read the clock
// themselves and add up subject and baseline seconds over the iterations before turning them into
// counters. The first alternates a batch of queue calls with a batch of copies, then drains the
// registry. The second runs a ring round and then a mutex round with equal event counts, so the
// two never compete for the processor.
constexpr uint32_t kTouchEvent = MakeFourCC("TOUC");
constexpr uint16_t kEventSize = 60;

std::vector<uint8_t> MakeEvent()
{
    std::vector<uint8_t> event(kEventSize, 0x5A);
    // QueueInputEvent receives a bare pointer with no length, so the size written in the header
    // has to agree with the buffer. The bytes after the header keep their 0x5A filling.
    const InputEventHeader header{kTouchEvent, kEventSize, 1, 0, 0.5};
    std::memcpy(event.data(), &header, sizeof(header));
    return event;
}

double Seconds(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double>(to - from).count();
}

void BM_QueueInputEventMainThreadAgainstMemcpy(benchmark::State& state)
{
    // 128 events of 60 bytes fit the preallocated buffer; the drain between rounds is not timed.
    constexpr int kCalls = 128;
    InputRegistry registry(kMemInput);
    dynamic_array<uint8_t> drained(kMemInput);
    drained.reserve(InputRegistry::kMainThreadBufferInitialSize);
    const std::vector<uint8_t> event = MakeEvent();
    // One slot per call, 128 * 60 = 7,680 bytes, so the copies move through memory instead of
    // hitting one address again and again.
    std::vector<uint8_t> copies(kCalls * kEventSize);
    double subject = 0.0;
    double baseline = 0.0;
    for (auto _ : state)
    {
        const Clock::time_point start = Clock::now();
        for (int i = 0; i < kCalls; ++i)
            benchmark::DoNotOptimize(registry.QueueInputEvent(event.data()));
        // This reading ends the subject's span and starts the baseline's, so no time falls between
        // the two.
        const Clock::time_point middle = Clock::now();
        for (int i = 0; i < kCalls; ++i)
        {
            std::memcpy(copies.data() + i * kEventSize, event.data(), kEventSize);
            benchmark::ClobberMemory();
        }
        const Clock::time_point end = Clock::now();
        subject += Seconds(start, middle);
        baseline += Seconds(middle, end);
        drained.clear();
        registry.DrainMainThreadEvents(drained);
    }
    const double calls = double(state.iterations()) * kCalls;
    // The floor keeps the division defined if the baseline time is zero. A ratio of 3 means a
    // queue call took three times as long as a copy.
    state.counters["ratio"] = subject / std::max(baseline, 1e-12);
    state.counters["subject_ns"] = calls > 0 ? subject * 1e9 / calls : 0.0;
    state.counters["baseline_ns"] = calls > 0 ? baseline * 1e9 / calls : 0.0;
}
BENCHMARK(BM_QueueInputEventMainThreadAgainstMemcpy);

// Producers queue kPerProducer events each while the main thread keeps draining; a producer that
// finds the ring full tries again, so every event gets through.
double RingRound(InputRegistry& registry, int producers, int perProducer, const std::vector<uint8_t>& event)
{
    std::atomic<int> finished{0};
    dynamic_array<uint8_t> drained(kMemInput);
    drained.reserve(1 << 16);
    const Clock::time_point start = Clock::now();
    std::vector<std::thread> threads;
    for (int p = 0; p < producers; ++p)
        threads.emplace_back([&] {
            // A full ring makes QueueInputEvent return false, and the same event is offered again
            // after a yield. The loop therefore ends only once the ring has accepted perProducer
            // events.
            for (int i = 0; i < perProducer; ++i)
                while (!registry.QueueInputEvent(event.data()))
                    std::this_thread::yield();
            // Counted after the last accepted event, so once the count reaches producers nothing
            // more will be queued.
            finished.fetch_add(1);
        });
    // Draining has to go on until the producers have finished. Joining them first could hang,
    // because a producer facing a full ring waits for room that this thread makes.
    while (finished.load() < producers)
    {
        drained.clear();
        registry.DrainCrossThreadEvents(drained);
    }
    for (std::thread& thread : threads)
        thread.join();
    // Events can arrive after the loop's last drain and before it sees the final count. This drain
    // collects them, and it is part of the measured time.
    drained.clear();
    registry.DrainCrossThreadEvents(drained);
    return Seconds(start, Clock::now());
}

// Counterpart of RingRound with the same thread start-up, event count and joins inside the timed
// span, so the difference comes from how events are handed over.
double MutexRound(int producers, int perProducer, const std::vector<uint8_t>& event)
{
    std::mutex mutex;
    std::vector<uint8_t> shared;
    std::vector<uint8_t> taken;
    std::atomic<int> finished{0};
    const Clock::time_point start = Clock::now();
    std::vector<std::thread> threads;
    for (int p = 0; p < producers; ++p)
        threads.emplace_back([&] {
            for (int i = 0; i < perProducer; ++i)
            {
                std::lock_guard<std::mutex> lock(mutex);
                shared.insert(shared.end(), event.begin(), event.end());
            }
            finished.fetch_add(1);
        });
    while (finished.load() < producers)
    {
        std::lock_guard<std::mutex> lock(mutex);
        // Swapping takes the whole batch without copying it, which keeps the lock short. The
        // previous batch comes back in shared, and clear() empties it but keeps its capacity for
        // the producers to reuse.
        taken.swap(shared);
        shared.clear();
    }
    for (std::thread& thread : threads)
        thread.join();
    benchmark::DoNotOptimize(taken.data());
    return Seconds(start, Clock::now());
}

void BM_QueueInputEventFromProducersAgainstMutexVector(benchmark::State& state)
{
    const int producers = int(state.range(0));
    constexpr int kPerProducer = 20000;
    InputRegistry registry(kMemInput);
    const std::vector<uint8_t> event = MakeEvent();
    double subject = 0.0;
    double baseline = 0.0;
    for (auto _ : state)
    {
        subject += RingRound(registry, producers, kPerProducer, event);
        baseline += MutexRound(producers, kPerProducer, event);
    }
    // Above 1 the ring moves more events per second than the guarded vector.
    state.counters["throughput_ratio"] = baseline / std::max(subject, 1e-12);
    // With 4 producers an iteration moves 4 * 20,000 = 80,000 events. The nanosecond counters are
    // elapsed time per event over all producers together, not the cost of one call.
    const double events = double(state.iterations()) * producers * kPerProducer;
    state.counters["subject_ns"] = events > 0 ? subject * 1e9 / events : 0.0;
    state.counters["baseline_ns"] = events > 0 ? baseline * 1e9 / events : 0.0;
}
// Real time is used because the main thread's CPU time would leave out the work done on the
// producer threads.
BENCHMARK(BM_QueueInputEventFromProducersAgainstMutexVector)->Arg(1)->Arg(2)->Arg(4)->UseRealTime();
}
