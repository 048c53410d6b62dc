// Taking and returning pooled read buffers against malloc and free of the same sizes: once the
// pool holds a buffer of the bucket, a request costs a lock and a deque operation, not an allocation.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "Runtime/VideoBackend/VideoReadBufferPool.h"

namespace
{
const int64_t kSizes[] = {131072, 1048576, 4194304};

void Malloc_Free(benchmark::State& state)
{
    const size_t size = static_cast<size_t>(state.range(0));
    for (auto _ : state)
    {
        void* buffer = std::malloc(size);
        benchmark::DoNotOptimize(buffer);
        // Touch one byte, as a read into the buffer would.
        static_cast<volatile char*>(buffer)[0] = 1;
        std::free(buffer);
    }
}

void AcquireRelease_ReadBuffer(benchmark::State& state)
{
    const uint64_t size = static_cast<uint64_t>(state.range(0));
    ReleaseReadBuffer(AcquireReadBuffer(size), size);
    for (auto _ : state)
    {
        void* buffer = AcquireReadBuffer(size);
        benchmark::DoNotOptimize(buffer);
        static_cast<volatile char*>(buffer)[0] = 1;
        ReleaseReadBuffer(buffer, size);
    }
    ClearReadBufferPool();
}
}

BENCHMARK(Malloc_Free)->Arg(kSizes[0])->Arg(kSizes[1])->Arg(kSizes[2]);
BENCHMARK(AcquireRelease_ReadBuffer)->Arg(kSizes[0])->Arg(kSizes[1])->Arg(kSizes[2]);
