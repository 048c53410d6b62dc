// The packed-plane node loop against the same visibility and plane tests written one plane at a
// time, over 100,000 nodes and six planes.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "Bench/Runtime/Core/RatioBenchmark.h"
#include "Runtime/Cameras/BaseRenderer.h"
#include "Runtime/Cameras/CullingCore.h"
#include "Runtime/Geometry/Intersection.h"

namespace
{
// Builds a scene of random boxes from a fixed seed, then times two ways of collecting the indices
// of those that pass the visibility and plane tests. One scene object owns the nodes, boxes,
// planes and output array, and both timed bodies use it by reference, so they work on identical
// input. Each pass writes from index 0 again, so no result carries over from the pass before. The
// nodes share one stub renderer that builds no render node and reports no materials.
struct BenchRenderer final : BaseRenderer
{
    uint32_t BuildRenderNode(RenderNode*, const RenderNodePrepareContext&) override { return kNoRenderNode; }
    int32_t GetLayer() const override { return 0; }
    int32_t GetMaterialCount() const override { return 0; }
    int32_t GetMaterialID(int32_t) const override { return 0; }
};

// The nodes point to the renderer member, so the scene has to stay where it was built: the nodes
// of a copy would still point into the original.
struct BenchScene
{
    BenchRenderer renderer;
    std::vector<SceneNode> nodes;
    std::vector<AABB> bounds;
    std::vector<int32_t> output;
    CullingParameters parameters{};

    // The output gets one entry per node, enough for the case where every node passes.
    explicit BenchScene(int count) : nodes(static_cast<size_t>(count)), bounds(static_cast<size_t>(count)), output(static_cast<size_t>(count))
    {
        std::mt19937 random(11);
        std::uniform_real_distribution<float> coordinate(-100.0f, 100.0f), size(0.1f, 2.0f);
        for (int i = 0; i < count; ++i)
        {
            nodes[static_cast<size_t>(i)].renderer = &renderer;
            nodes[static_cast<size_t>(i)].layer = static_cast<uint32_t>(i % 8);
            // The compiler may evaluate these draws in any order, so boxes can differ between
            // compilers, but both timed bodies read the same ones.
            bounds[static_cast<size_t>(i)] = AABB(Vector3f(coordinate(random), coordinate(random), coordinate(random)),
                                                  Vector3f(size(random), size(random), size(random)));
        }
        parameters.cullingMask = ~0u;
        parameters.sceneMask = ~uint64_t(0);
        // A point is inside a plane when dot(normal, point) + distance is at least 0. With the
        // normal (1, 0, 1) normalized and distance 20, x may go down to about -28.3 at z = 0 and
        // about -118.3 at z = 90.
        parameters.cullingPlanes[0] = Plane(Normalize(Vector3f(1, 0, 1)), 20);
        parameters.cullingPlanes[1] = Plane(Normalize(Vector3f(-1, 0, 1)), 20);
        parameters.cullingPlanes[2] = Plane(Normalize(Vector3f(0, 1, 1)), 20);
        parameters.cullingPlanes[3] = Plane(Normalize(Vector3f(0, -1, 1)), 20);
        // The last two planes keep z between 0 and 90, so about half of the boxes, those well
        // behind z = 0, are rejected.
        parameters.cullingPlanes[4] = Plane(0, 0, 1, 0);
        parameters.cullingPlanes[5] = Plane(0, 0, -1, 90);
        parameters.cullingPlaneCount = 6;
        parameters.layerCull = kLayerCullNone;
    }
};

void BM_CullNodeRangeWithPlanesAgainstPerPlaneLoop(benchmark::State& state)
{
    BenchScene scene(100000);
    const int count = static_cast<int>(scene.nodes.size());
    orvan::bench::RunAgainstBaseline(
        state, 1,
        [&] {
            IndexList out(scene.output.data(), 0, count);
            CullNodeRangeWithPlanes(out, scene.parameters, {}, scene.nodes.data(), scene.bounds.data(), 0, count);
            benchmark::DoNotOptimize(out.size);
        },
        [&] {
            int32_t written = 0;
            // The visibility test comes first, so a node that fails it never reaches the plane
            // test. The 6 passed there has to match cullingPlaneCount, which the packed loop gets
            // through the parameters.
            for (int i = 0; i < count; ++i)
                if (IsSceneNodeVisible(scene.nodes[static_cast<size_t>(i)], scene.parameters, {}) &&
                    IntersectAABBPlanes(scene.bounds[static_cast<size_t>(i)], scene.parameters.cullingPlanes, 6))
                    scene.output[static_cast<size_t>(written++)] = i;
            benchmark::DoNotOptimize(written);
        });
}
BENCHMARK(BM_CullNodeRangeWithPlanesAgainstPerPlaneLoop);
}
