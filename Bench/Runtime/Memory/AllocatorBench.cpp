// TempAlloc and job-temporary allocation against malloc, and the default allocator's ownership
// test with few against many live blocks (the lookup walks a fixed-depth tree, so it stays flat).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

#include "Bench/Runtime/Core/RatioBenchmark.h"
#include "Runtime/Memory/AllocatorRegistry.h"
#include "Runtime/Memory/LowLevelAllocator.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Memory/OrvanDefaultAllocator.h"
#include "Runtime/Threads/CurrentThread.h"

namespace
{
constexpr int kCallsPerIteration = 100;

void EnsureAllocators()
{
    static const bool ready = [] {
        SetCurrentThreadAsMainThread();
        InitializeMainThreadAllocators();
        return true;
    }();
    (void)ready;
}

void MallocAndFree()
{
    void* ptr = std::malloc(64);
    benchmark::DoNotOptimize(ptr);
    std::free(ptr);
}

void BM_TempAllocAllocateFree(benchmark::State& state)
{
    EnsureAllocators();
    orvan::bench::RunAgainstBaseline(
        state, kCallsPerIteration,
        [] {
            void* ptr = ORVAN_MALLOC(kMemTempAlloc, 64);
            benchmark::DoNotOptimize(ptr);
            ORVAN_FREE(kMemTempAlloc, ptr);
        },
        MallocAndFree);
}
BENCHMARK(BM_TempAllocAllocateFree);

// Every thread has a stack of its own, reached through the one thread-temp allocator that all
// threads share; the per-thread cost should stay that of one thread.
void BM_TempAllocAllocateFreeOnThreads(benchmark::State& state)
{
    EnsureAllocators();
    const bool ownStack = !IsMainThread();
    if (ownStack)
        AllocatorRegistry::ThreadInitialize(65536);
    BM_TempAllocAllocateFree(state);
    if (ownStack)
        AllocatorRegistry::ThreadCleanup();
}
BENCHMARK(BM_TempAllocAllocateFreeOnThreads)->Threads(1)->Threads(4)->UseRealTime();

void BM_JobTempAllocateFree(benchmark::State& state)
{
    EnsureAllocators();
    orvan::bench::RunAgainstBaseline(
        state, kCallsPerIteration,
        [] {
            void* ptr = ORVAN_MALLOC(kMemTempJobAlloc, 64);
            benchmark::DoNotOptimize(ptr);
            ORVAN_FREE(kMemTempJobAlloc, ptr);
        },
        MallocAndFree);
}
BENCHMARK(BM_JobTempAllocateFree)->Threads(1)->Threads(2)->Threads(4)->UseRealTime();

// Live blocks of one default allocator, visited in a shuffled order.
struct LiveBlocks
{
    explicit LiveBlocks(size_t count)
    {
        pointers.reserve(count);
        for (size_t i = 0; i < count; ++i)
            pointers.push_back(allocator.Allocate(16, 16));
        std::shuffle(pointers.begin(), pointers.end(), std::mt19937(7));
    }
    ~LiveBlocks()
    {
        for (void* ptr : pointers)
            allocator.Deallocate(ptr);
    }

    OrvanDefaultAllocator<LowLevelAllocator> allocator{"BENCH"};
    std::vector<void*> pointers;
};

void BM_DefaultAllocatorContains(benchmark::State& state)
{
    EnsureAllocators();
    static LiveBlocks few(1000);
    LiveBlocks many(static_cast<size_t>(state.range(0)));
    size_t nextMany = 0;
    size_t nextFew = 0;
    orvan::bench::RunAgainstBaseline(
        state, kCallsPerIteration,
        [&] {
            benchmark::DoNotOptimize(many.allocator.Contains(many.pointers[nextMany]));
            nextMany = nextMany + 1 == many.pointers.size() ? 0 : nextMany + 1;
        },
        [&] {
            benchmark::DoNotOptimize(few.allocator.Contains(few.pointers[nextFew]));
            nextFew = nextFew + 1 == few.pointers.size() ? 0 : nextFew + 1;
        });
}
BENCHMARK(BM_DefaultAllocatorContains)->Arg(1000)->Arg(1000000)->Unit(benchmark::kNanosecond);
}
