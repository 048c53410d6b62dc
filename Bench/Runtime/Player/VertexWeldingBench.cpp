// Welding about a million vertices (random positions, each appearing twice, shuffled) against
// sorting the same positions: the weld is one hashed pass, so its ratio must stay well below the
// n log n sort's and must not grow with n.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

#include "Bench/Runtime/Core/RatioBenchmark.h"
#include "Runtime/PlayerLoop/VertexWelding.h"

namespace
{
std::vector<Vector3f> MakePositions(size_t count)
{
    std::vector<Vector3f> positions;
    positions.reserve(count);
    std::mt19937 random(7);
    std::uniform_real_distribution<float> coordinate(-10.0f, 10.0f);
    for (size_t i = 0; i < count / 2; ++i)
        positions.push_back(Vector3f(coordinate(random), coordinate(random), coordinate(random)));
    for (size_t i = count / 2; i < count; ++i)
        positions.push_back(positions[i - count / 2]);
    std::shuffle(positions.begin(), positions.end(), random);
    return positions;
}

void BM_WeldVerticesAgainstSort(benchmark::State& state)
{
    const size_t count = static_cast<size_t>(state.range(0));
    const std::vector<Vector3f> source = MakePositions(count);
    dynamic_array<Vector3f> positions(kMemDynamicArray);
    dynamic_array<uint32_t> indices(kMemDynamicArray);
    dynamic_array<uint32_t> remap(kMemDynamicArray);
    std::vector<Vector3f> sorted;

    orvan::bench::RunAgainstBaseline(
        state, 1,
        [&] {
            positions.resize_uninitialized(count);
            std::copy(source.begin(), source.end(), positions.begin());
            indices.resize_uninitialized(count);
            for (size_t i = 0; i < count; ++i)
                indices[i] = static_cast<uint32_t>(i);
            benchmark::DoNotOptimize(WeldVertexPositions(positions, indices, remap));
        },
        [&] {
            sorted.assign(source.begin(), source.end());
            std::sort(sorted.begin(), sorted.end(), [](const Vector3f& a, const Vector3f& b) {
                return a.x != b.x ? a.x < b.x : a.y != b.y ? a.y < b.y : a.z < b.z;
            });
            benchmark::DoNotOptimize(sorted.data());
        });
}
BENCHMARK(BM_WeldVerticesAgainstSort)->Arg(1 << 16)->Arg(1 << 20)->Unit(benchmark::kMillisecond);
}
