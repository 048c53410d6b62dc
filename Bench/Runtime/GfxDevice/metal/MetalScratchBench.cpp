// Scratch allocation is a bump under one uncontended lock: Allocate(64) against malloc(64) with
// its free (should be no slower), and the scratch buffer's lock/unlock pair against std::mutex's
// (should cost at most a little more). Frames advance and complete now and then, so chunks are
// reused as in a game. The engine always runs with threads of its own, and glibc takes its locks
// (std::mutex, malloc's) without atomic operations while a process has only one thread, so the
// program starts a thread before it measures.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <mutex>
#include <thread>

#include "Host/Metal/Device.h"
#include "Runtime/GfxDevice/metal/MetalFrameClock.h"
#include "Runtime/GfxDevice/metal/MetalScratchBuffer.h"
#include "Runtime/Threads/ReadWriteSpinLock.h"

namespace
{
// Once a process has made a thread, glibc counts it as multi-threaded for good.
[[maybe_unused]] const bool gMultiThreaded = [] {
    std::thread([] {}).join();
    return true;
}();

void BM_ScratchAllocate64(benchmark::State& state)
{
    MetalFrameClock clock;
    RetiredScratchChunks retired;
    MetalScratchEnvironment environment;
    environment.device = host::metal::Device::Create();
    environment.clock = &clock;
    environment.retired = &retired;
    MetalScratchBuffer scratch(0, MetalScratchBuffer::kDefaultChunkSize, 16, 4, environment);
    clock.BeginFrame();
    int count = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(scratch.Allocate(64, nullptr, 16));
        if (++count == 50000)
        {
            state.PauseTiming();
            count = 0;
            clock.PublishCompleted(clock.FrameCounter());
            clock.BeginFrame();
            scratch.UpdateFrame();
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_ScratchAllocate64);

void BM_Malloc64(benchmark::State& state)
{
    for (auto _ : state)
    {
        void* memory = std::malloc(64);
        benchmark::DoNotOptimize(memory);
        std::free(memory);
    }
}
BENCHMARK(BM_Malloc64);

void BM_MutexLockUnlock(benchmark::State& state)
{
    std::mutex mutex;
    for (auto _ : state)
    {
        mutex.lock();
        benchmark::ClobberMemory();
        mutex.unlock();
    }
}
BENCHMARK(BM_MutexLockUnlock);

// The lock each scratch buffer takes around an allocation.
void BM_ScratchLockUnlock(benchmark::State& state)
{
    ReadWriteSpinLock lock;
    for (auto _ : state)
    {
        lock.AcquireWrite();
        benchmark::ClobberMemory();
        lock.ReleaseWrite();
    }
}
BENCHMARK(BM_ScratchLockUnlock);
}
