// The renderer culling jobs over 100,000 nodes, against a single-threaded loop of the same node
// and plane tests.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "Bench/Runtime/Core/RatioBenchmark.h"
#include "Runtime/Cameras/BaseRenderer.h"
#include "Runtime/Cameras/RendererCullingJobs.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Jobs/JobScheduling.h"
#include "Runtime/Jobs/JobSystem.h"

namespace
{
// Culls random boxes against six planes, once through the renderer culling jobs and once in a
// direct loop. The node array, boxes, planes and output array are set up once and shared, so both
// sides read the same data and write indices to the same memory. The job side schedules, waits on
// its handle and only then reads the list size. All nodes point to one stub renderer, which has to
// outlive them.
struct CullingBenchRenderer final : BaseRenderer
{
    uint32_t BuildRenderNode(RenderNode*, const RenderNodePrepareContext&) override { return kNoRenderNode; }
    int32_t GetLayer() const override { return 0; }
    int32_t GetMaterialCount() const override { return 0; }
    int32_t GetMaterialID(int32_t) const override { return 0; }
};

void BM_ScheduleRendererCullingJobsAgainstSerialPlaneLoop(benchmark::State& state)
{
    InitializeJobSystem();
    constexpr int kCount = 100000;
    CullingBenchRenderer renderer;
    std::vector<SceneNode> nodes(kCount);
    std::vector<AABB> bounds(kCount);
    // Sized for the case where every box passes, as neither side could fit its indices otherwise.
    std::vector<int32_t> output(kCount);
    std::mt19937 random(5);
    std::uniform_real_distribution<float> coordinate(-100.0f, 100.0f), size(0.1f, 2.0f);
    for (int i = 0; i < kCount; ++i)
    {
        nodes[size_t(i)].renderer = &renderer;
        bounds[size_t(i)] = AABB(Vector3f(coordinate(random), coordinate(random), coordinate(random)), Vector3f(size(random), size(random), size(random)));
    }
    SceneCullingParameters parameters{};
    // A reference into the scene parameters, not a copy: the planes set through it are the ones
    // the jobs reach through input.parameters and the ones the loop reads.
    CullingParameters& c = parameters.cullingParameters;
    c.cullingMask = ~0u;
    c.cullingPlanes[0] = Plane(Normalize(Vector3f(1, 0, 1)), 20);
    c.cullingPlanes[1] = Plane(Normalize(Vector3f(-1, 0, 1)), 20);
    c.cullingPlanes[2] = Plane(Normalize(Vector3f(0, 1, 1)), 20);
    c.cullingPlanes[3] = Plane(Normalize(Vector3f(0, -1, 1)), 20);
    // Together with the next plane this limits z to 0 to 90. A box centered at z = -50 is
    // rejected, since its extent is below 2.
    c.cullingPlanes[4] = Plane(0, 0, 1, 0);
    c.cullingPlanes[5] = Plane(0, 0, -1, 90);
    c.cullingPlaneCount = 6;
    // Wraps the output vector's memory with size 0 and room for kCount. The vector owns the memory
    // and must not be resized while the list is in use.
    IndexList list(output.data(), 0, kCount);
    RendererCullingInput input;
    input.parameters = &parameters;
    // Only slot 1 is filled in. It ties the nodes, their boxes and the output list together, so
    // index i has to mean the same node in the first two.
    input.lists[1] = RendererCullingList{nodes.data(), bounds.data(), kCount, &list};
    orvan::bench::RunAgainstBaseline(
        state, 1,
        [&] {
            JobGroupHandle done;
            ScheduleRendererCullingJobs(input, JobGroupHandle(), done);
            SyncJobGroup(done);
            benchmark::DoNotOptimize(list.size);
        },
        [&] {
            // This loop runs just the box-against-planes test and reads no node fields. Indices
            // are written in ascending order from slot 0.
            int32_t written = 0;
            for (int i = 0; i < kCount; ++i)
                if (IntersectAABBPlanes(bounds[size_t(i)], c.cullingPlanes, 6))
                    output[size_t(written++)] = i;
            benchmark::DoNotOptimize(written);
        });
    ShutdownJobSystem();
    DestroyJobSystem();
}
// Wall-clock time counts the wait for the workers, which the calling thread's CPU time would miss.
BENCHMARK(BM_ScheduleRendererCullingJobsAgainstSerialPlaneLoop)->UseRealTime();
}
