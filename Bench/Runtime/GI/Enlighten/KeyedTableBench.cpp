// An unchanged table is recognised by its cached content hash: a second query against hashing
// all the keys again.
#include <benchmark/benchmark.h>

#include "Bench/Runtime/Core/RatioBenchmark.h"
#include "Runtime/GI/Enlighten/KeyedTable.h"

namespace
{
void BM_HashSetCachedContentHash(benchmark::State& state)
{
    HashSet cached;
    HashSet recomputed;
    for (int64_t i = 0; i < state.range(0); ++i)
    {
        Hash128 hash;
        hash.u64[0] = uint64_t(i) * 0x9E3779B97F4A7C15ull;
        hash.u64[1] = uint64_t(i);
        cached.Append(hash);
        recomputed.Append(hash);
    }
    cached.GetContentHash();
    recomputed.GetContentHash();
    orvan::bench::RunAgainstBaseline(
        state, 1, [&] { benchmark::DoNotOptimize(cached.GetContentHash()); },
        [&] {
            recomputed.MarkChanged();
            benchmark::DoNotOptimize(recomputed.GetContentHash());
        });
}
BENCHMARK(BM_HashSetCachedContentHash)->Arg(10000);
}
