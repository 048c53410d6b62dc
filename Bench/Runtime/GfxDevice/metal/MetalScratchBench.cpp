// Scratch allocation is a bump under one uncontended mutex: Allocate(64) against malloc(64) with
// its free (should be no slower), and against the bare lock/unlock pair it takes (should cost
// little more). Frames advance and complete now and then, so chunks are reused as in a game.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <mutex>

#include "Host/Metal/Device.h"
#include "Runtime/GfxDevice/metal/MetalFrameClock.h"
#include "Runtime/GfxDevice/metal/MetalScratchBuffer.h"

namespace
{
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
}
