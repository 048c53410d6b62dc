// A TextureID take and give-back against a bare atomic add and subtract: the pool's lock should
// cost about that when uncontended. Compare the two per thread count.
#include <benchmark/benchmark.h>

#include <atomic>

#include "Runtime/GfxDevice/TextureIDPool.h"

namespace
{
std::atomic<uint32_t> s_Counter{0};

void BM_AtomicAddSubtractPair(benchmark::State& state)
{
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(s_Counter.fetch_add(1, std::memory_order_acquire));
        benchmark::DoNotOptimize(s_Counter.fetch_sub(1, std::memory_order_release));
    }
}
BENCHMARK(BM_AtomicAddSubtractPair)->Threads(1)->Threads(2);

void BM_AllocateReleaseTextureID(benchmark::State& state)
{
    TextureIDPool& pool = GetTextureIDPool();
    for (auto _ : state)
    {
        const TextureID id = pool.Allocate();
        benchmark::DoNotOptimize(id);
        pool.Release(id);
    }
}
BENCHMARK(BM_AllocateReleaseTextureID)->Threads(1)->Threads(2);
}
