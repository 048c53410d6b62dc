// Box transforms without and with a corner loop, and culling against plane blocks against
// plain planes (6 planes x 10^4 boxes).
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "Bench/Runtime/Core/RatioBenchmark.h"
#include "Runtime/Geometry/BoxUtility.h"
#include "Runtime/Geometry/CullingPlaneBlocks.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Math/QuaternionOperations.h"

namespace
{
// Two pairs of equivalent routines are timed on fixed inputs. The first transforms one box by a
// matrix, directly or through its corners; the second tests the same boxes against the same six
// planes, packed into blocks or as a plain array. Results are handed to DoNotOptimize so that the
// work can't be dropped.
void BM_TransformAABB(benchmark::State& state)
{
    Matrix4x4f m;
    // The quaternion's squared length is 0.95, not 1, hence the Normalize before it is used as a
    // rotation.
    m.SetTRS(Vector3f(1, 2, 3), Normalize(Quaternionf(0.2f, 0.3f, 0.1f, 0.9f)), Vector3f(2, 1, 0.5f));
    AABB box(Vector3f(0.5f, -1, 2), Vector3f(1, 2, 3));
    AABB out;
    orvan::bench::RunAgainstBaseline(
        state, 1000,
        [&] {
            // Giving away the address makes the compiler assume the box may have changed, so it
            // can't compute the result once and reuse it for later calls.
            benchmark::DoNotOptimize(&box);
            TransformAABB(box, m, out);
            benchmark::DoNotOptimize(&out);
        },
        [&] {
            benchmark::DoNotOptimize(&box);
            TransformAABBViaCorners(box, m, out);
            benchmark::DoNotOptimize(&out);
        });
}
BENCHMARK(BM_TransformAABB);

void BM_IntersectAABBPlaneBlocks(benchmark::State& state)
{
    constexpr int kBoxes = 10000;
    Plane planes[6];
    for (int i = 0; i < 6; ++i)
        planes[i] = Plane(Normalize(Vector3f(std::sin(i * 1.3f), std::cos(i * 0.7f), 0.5f - i * 0.2f)), 20.0f);
    PlaneBlock blocks[2];
    // The returned count goes with the blocks and is what the block test takes, while the plain
    // test takes 6.
    const int rounded = BuildPlaneBlocks(planes, 6, blocks);
    std::vector<AABB> boxes(kBoxes);
    // Centres range over -40 to 40 on each axis, while the planes lie at distance 20, which gives
    // the tests varied input.
    for (int i = 0; i < kBoxes; ++i)
        boxes[i] = AABB(Vector3f(std::sin(i * 0.9f) * 40, std::cos(i * 1.7f) * 40, std::sin(i * 0.3f) * 40), Vector3f(1, 2, 1));
    orvan::bench::RunAgainstBaseline(
        state, 1,
        [&] {
            // Summing the outcomes makes each test's result matter; both sides count the same way,
            // so the summing costs them alike.
            int visible = 0;
            for (const AABB& box : boxes)
                visible += IntersectAABBPlaneBlocks(box, blocks, rounded) ? 1 : 0;
            benchmark::DoNotOptimize(visible);
        },
        [&] {
            int visible = 0;
            for (const AABB& box : boxes)
                visible += IntersectAABBPlanes(box, planes, 6) ? 1 : 0;
            benchmark::DoNotOptimize(visible);
        });
}
BENCHMARK(BM_IntersectAABBPlaneBlocks);
}
