// Each parallel phase of a GI update costs one signal and one wait per parked worker: one phase of
// trivial tasks on the thread group against starting and joining one thread per worker for it.
#include <benchmark/benchmark.h>

#include <atomic>
#include <thread>
#include <vector>

#include "Bench/Runtime/Core/RatioBenchmark.h"
#include "Kits/GIKit/KitThreadGroup.h"
#include "Runtime/GI/Enlighten/HLRTThreadGroup.h"
#include "Runtime/Logging/ConsolePrint.h"

namespace
{
void CountTask(void* user, size_t, int32_t)
{
    static_cast<std::atomic<int64_t>*>(user)->fetch_add(1, std::memory_order_relaxed);
}

void BM_ThreadGroupPhase(benchmark::State& state)
{
    const int32_t workers = int32_t(state.range(0));
    // The group announces its workers on the console; the benchmark's output stays its own.
    SetConsolePrintHook([](int, const char*, va_list) { return false; });
    HLRTThreadGroup* group = CreateHLRTThreadGroup(workers);
    group->StartThreads();
    Enlighten::TaskWorker worker;
    std::vector<Enlighten::TaskProcessor> processors(static_cast<size_t>(workers));
    for (int32_t i = 0; i < workers; ++i)
    {
        processors[size_t(i)].worker = &worker;
        processors[size_t(i)].threadIndex = i;
    }
    std::atomic<int64_t> done{0};
    orvan::bench::RunAgainstBaseline(
        state, 1,
        [&] {
            worker.BeginPhase(size_t(workers), &CountTask, &done);
            group->RunOnAllThreads(processors.data(), "Enlighten Solvers");
        },
        [&] {
            worker.BeginPhase(size_t(workers), &CountTask, &done);
            std::vector<std::thread> threads;
            for (int32_t i = 0; i < workers; ++i)
                threads.emplace_back([&worker, i] { while (Enlighten::ExecuteTaskStep(&worker, i)) {} });
            for (std::thread& thread : threads)
                thread.join();
        });
    benchmark::DoNotOptimize(done.load());
    group->Release();
    SetConsolePrintHook(nullptr);
}
BENCHMARK(BM_ThreadGroupPhase)->Arg(1)->Arg(2)->UseRealTime();
}
