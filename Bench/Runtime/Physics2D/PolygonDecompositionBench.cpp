// Decomposing a 64-point concave outline into polygon shapes against the raw tessellation of the
// same contour into triangles: the ratio is the cost of placing, welding, joining into convex
// pieces and checking each piece.
#include <cmath>

#include <benchmark/benchmark.h>

#include "Bench/Runtime/Core/RatioBenchmark.h"
#include "Kits/Tess/Tesselator.h"
#include "Runtime/Physics2D/PolygonDecomposition2D.h"

namespace
{
constexpr int kOutlinePoints = 64;

void BM_DecomposeConcaveOutlineAgainstRawTessellation(benchmark::State& state)
{
    Polygon2D outline(kMemTempAlloc);
    Polygon2D::Path path(kMemTempAlloc);
    for (int i = 0; i < kOutlinePoints; ++i)
    {
        const float angle = 6.2831853f * static_cast<float>(i) / kOutlinePoints;
        const float radius = (i % 2 == 0) ? 10.0f : 8.0f;
        path.push_back(Vector2f(radius * std::cos(angle), radius * std::sin(angle)));
    }
    outline.SetPath(0, path);
    Matrix4x4f identity;
    identity.SetIdentity();
    ColliderShapeList2D shapes(kMemPhysics2D);
    shapes.reserve(kOutlinePoints);
    orvan::bench::RunAgainstBaseline(
        state, 1,
        [&] {
            shapes.clear();
            benchmark::DoNotOptimize(orvan::physics2d::DecomposePolygonPaths(outline, identity, Vector2f(0, 0), 0.01f, shapes));
        },
        [&] {
            TESStesselator* tess = tessNewTess(nullptr);
            tessAddContour(tess, 2, path.data(), sizeof(Vector2f), kOutlinePoints);
            benchmark::DoNotOptimize(tessTesselate(tess, TESS_WINDING_ODD, TESS_POLYGONS, 3, 2, nullptr));
            tessDeleteTess(tess);
        });
    state.counters["pieces"] = static_cast<double>(shapes.size());
}
BENCHMARK(BM_DecomposeConcaveOutlineAgainstRawTessellation);
}
