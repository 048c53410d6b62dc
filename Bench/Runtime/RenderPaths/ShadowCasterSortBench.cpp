// The shadow-caster draw-item sort on 10,000 items against std::sort with the same key (the goal:
// at most 1.2 times the standard sort's time).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

#include "Bench/Runtime/Core/RatioBenchmark.h"
#include "Runtime/RenderPaths/ShadowCasterDrawing.h"

namespace
{
void BM_ShadowCasterSortAgainstStdSort(benchmark::State& state)
{
    constexpr size_t kCount = 10000;
    std::mt19937_64 random(3);
    std::vector<ShadowCasterDrawItem> input(kCount);
    for (size_t i = 0; i < kCount; ++i)
        // A few shaders and states over many depths, as a scene's casters give.
        input[i] = ShadowCasterDrawItem{((random() % 8) << 40) | (random() % 16384), uint32_t(i), 0};
    std::vector<ShadowCasterDrawItem> a, b;
    orvan::bench::RunAgainstBaseline(
        state, 1,
        [&] {
            a = input;
            SortShadowCasterDrawItems(a.data(), a.size());
            benchmark::DoNotOptimize(a.data());
        },
        [&] {
            b = input;
            std::sort(b.begin(), b.end(), [](const ShadowCasterDrawItem& x, const ShadowCasterDrawItem& y) { return x.key < y.key; });
            benchmark::DoNotOptimize(b.data());
        });
}
BENCHMARK(BM_ShadowCasterSortAgainstStdSort);
}
