// A hit in the Metal double cache on a 48-byte pipeline-shaped key against a bare xxHash32 of the
// same bytes, with one and two reader threads: the hit should cost about the hash plus a short
// probe (at most twice the hash) and must not slow down with a second reader.
#include <benchmark/benchmark.h>

#include <cstring>
#include <xxhash.h>

#include "Runtime/GfxDevice/GfxDoubleCache.h"
#include "Runtime/GfxDevice/metal/GfxBytesHash.h"

namespace
{
struct PipelineShapedKey
{
    uint64_t words[6];
};
static_assert(sizeof(PipelineShapedKey) == 48);

constexpr int kKeyCount = 64;

PipelineShapedKey Key(int i)
{
    PipelineShapedKey key;
    std::memset(&key, 0, sizeof(key));
    key.words[0] = 0x7f0000001000ull + static_cast<uint64_t>(i) * 64;
    key.words[1] = 0x7f0000200000ull;
    key.words[2] = static_cast<uint64_t>(i % 3);
    return key;
}

using Cache = GfxDoubleCache<PipelineShapedKey, int, GfxBytesHash<PipelineShapedKey>>;

Cache& FilledCache()
{
    static int values[kKeyCount];
    static Cache* cache = [] {
        auto* made = new Cache();
        for (int i = 0; i < kKeyCount; ++i)
            made->Get(Key(i), [](const PipelineShapedKey&) { return &values[0]; });
        return made;
    }();
    return *cache;
}

void BM_DoubleCacheGetHit(benchmark::State& state)
{
    Cache& cache = FilledCache();
    PipelineShapedKey keys[kKeyCount];
    for (int i = 0; i < kKeyCount; ++i)
        keys[i] = Key(i);
    int i = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(cache.Get(keys[i], [](const PipelineShapedKey&) -> int* { return nullptr; }));
        i = (i + 1) & (kKeyCount - 1);
    }
}
BENCHMARK(BM_DoubleCacheGetHit)->Threads(1)->Threads(2);

void BM_XXH32OfTheKey(benchmark::State& state)
{
    PipelineShapedKey keys[kKeyCount];
    for (int i = 0; i < kKeyCount; ++i)
        keys[i] = Key(i);
    int i = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(XXH32(&keys[i], sizeof(PipelineShapedKey), kGfxCacheHashSeed));
        i = (i + 1) & (kKeyCount - 1);
    }
}
BENCHMARK(BM_XXH32OfTheKey)->Threads(1)->Threads(2);
}
