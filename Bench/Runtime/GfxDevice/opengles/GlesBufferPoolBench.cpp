// Taking a 4 KB dynamic vertex buffer from the pool and giving it back, against malloc and free
// of the same size: in steady state the pool should cost about as much as the allocator.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "Bench/Runtime/Core/RatioBenchmark.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/GlesApi.h"
#include "Runtime/GfxDevice/opengles/GlesBufferPool.h"
#include "Tests/Support/GLES/RecordingGL.h"

namespace
{
int gPoolBenchContext;

void BM_PoolAcquireReleaseAgainstMalloc(benchmark::State& state)
{
    orvan::test::RecordingGL gl;
    gl.ScriptES3Driver();
    GraphicsCaps caps;
    GlesApi api;
    GlesContextLevel level = kGlesLevelES3;
    api.Init(caps, level, &gPoolBenchContext);
    GlesBufferPool& pool = GlesBufferPool::Get();
    pool.Release(pool.Acquire(4096, kDataBufferVertexDynamic, false));
    orvan::bench::RunAgainstBaseline(
        state, 1000,
        [&] { pool.Release(pool.Acquire(4096, kDataBufferVertexDynamic, false)); },
        [&] {
            void* block = std::malloc(4096);
            benchmark::DoNotOptimize(block);
            std::free(block);
        });
    GlesBufferPool::Destroy();
}
BENCHMARK(BM_PoolAcquireReleaseAgainstMalloc);
}
