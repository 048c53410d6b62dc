// Ten thousand slowly moving positions looked up in a tetrahedralization of about ten thousand cells: each walk
// starting from the cell the previous position ended in, against every walk starting at cell 0.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "Bench/Runtime/Core/RatioBenchmark.h"
#include "Runtime/Cameras/LightProbeInterpolation.h"
#include "Tests/Support/Cameras/LightProbeGrid.h"

namespace
{
void BM_LightProbeWalkFromCachedCellAgainstCellZero(benchmark::State& state)
{
    // 12 x 12 x 12 cubes of six cells: 10368 cells.
    LightProbeData data;
    BuildLightProbeGrid(data, Vector3f(0, 0, 0), Vector3f(1, 1, 1), 13, 13, 13);
    constexpr int kPositions = 10000;
    std::vector<Vector3f> path(kPositions);
    for (int i = 0; i < kPositions; ++i)
    {
        const float t = float(i) / float(kPositions);
        path[size_t(i)] = Vector3f(6.0f + 5.5f * std::sin(6.28f * t), 6.0f + 5.5f * std::cos(12.56f * t), 0.5f + 11.0f * t);
    }
    float weights[4];
    orvan::bench::RunAgainstBaseline(
        state, 1,
        [&] {
            int32_t cell = 0;
            for (const Vector3f& p : path)
                FindTetrahedron(data, p, cell, weights);
            benchmark::DoNotOptimize(cell);
        },
        [&] {
            int32_t last = 0;
            for (const Vector3f& p : path)
            {
                int32_t cell = 0;
                FindTetrahedron(data, p, cell, weights);
                last = cell;
            }
            benchmark::DoNotOptimize(last);
        });
}
BENCHMARK(BM_LightProbeWalkFromCachedCellAgainstCellZero)->UseRealTime();
}
