// The deferred paths' sort of 10,000 opaque objects (the sort job's body) against std::sort with the same comparison
// (the goal: at most 1.2 times the standard sort's time).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

#include "Bench/Runtime/Core/RatioBenchmark.h"
#include "Runtime/GfxDevice/RenderNodeRecord.h"
#include "Runtime/RenderPaths/DeferredObjects.h"

namespace
{
void BM_SortDeferredObjectsAgainstStdSort(benchmark::State& state)
{
    constexpr size_t kCount = 10000;
    std::mt19937 random(7);
    std::vector<RenderNode> nodes(kCount);
    std::vector<RenderObject> input(kCount);
    for (size_t i = 0; i < kCount; ++i)
    {
        // A few queues, materials and lightmaps over many distances, some objects statically batched.
        nodes[i].sortKeys.staticBatchSubMeshCount = uint16_t(random() % 10 == 0);
        nodes[i].sortKeys.meshID = int32_t(random() % 64);
        nodes[i].sortKeys.lightmapIndices = random() % 4 == 0 ? 0xFFFF0000u | (random() % 3) : 0xFFFFFFFFu;
        RenderObject& object = input[i];
        object.nodeIndex = int32_t(i);
        object.queue = int16_t(2000 + random() % 3);
        object.materialSortKey = uint32_t(random() % 32) << 20;
        object.sortDistance = -float(random() % 5000) * 0.01f;
    }
    const DeferredSortContext context{true, nodes.data()};
    std::vector<RenderObject> a, b;
    orvan::bench::RunAgainstBaseline(
        state, 1,
        [&] {
            a = input;
            SortDeferredObjects(a.data(), a.size(), context);
            benchmark::DoNotOptimize(a.data());
        },
        [&] {
            b = input;
            std::sort(b.begin(), b.end(), [&](const RenderObject& x, const RenderObject& y) { return CompareDeferredObjects(context, x, y); });
            benchmark::DoNotOptimize(b.data());
        });
}
BENCHMARK(BM_SortDeferredObjectsAgainstStdSort);
}
