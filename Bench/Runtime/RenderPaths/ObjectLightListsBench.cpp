// The per-object light lists of 10,000 nodes and 8 point lights in jobs against a single-threaded
// loop with the same scoring and sort.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

#include "Bench/Runtime/Core/RatioBenchmark.h"
#include "Runtime/Cameras/CullResults.h"
#include "Runtime/Cameras/LightSharedSettings.h"
#include "Runtime/Cameras/RenderNodeQueue.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Jobs/JobScheduling.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/RenderPaths/PerObjectLightLists.h"

namespace
{
// Scatters 10,000 small boxes and 8 point lights over a 40 x 40 square at z = 0, then builds a
// list of lights for each box, ordered by score, in two ways: through ScheduleObjectLightLists and
// in a plain nested loop. Both read the same queue and lights, which are filled before timing. The
// job system is started with the requested worker count before the work and shut down after the
// lights are released.
void BM_ScheduleObjectLightListsAgainstSerialLoop(benchmark::State& state)
{
    CreateJobQueue("Job", "Worker", int32_t(state.range(0)));
    InitializeJobSystem();
    constexpr int kNodes = 10000;
    constexpr int kLights = 8;
    std::mt19937 random(5);
    std::uniform_real_distribution<float> coordinate(-20.0f, 20.0f);
    RenderNodeQueue queue;
    queue.EnsureNodeCount(kNodes);
    queue.preparedNodeCount = kNodes;
    for (int i = 0; i < kNodes; ++i)
    {
        RenderNode& node = queue.GetNode(size_t(i));
        const Vector3f center(coordinate(random), coordinate(random), 0);
        node.worldMatrix.SetTranslate(center);
        node.worldAABB = AABB(center, Vector3f(0.5f, 0.5f, 0.5f));
        // Centred on the origin, so the translation in worldMatrix carries it exactly onto the
        // world box above.
        node.localAABB = AABB(Vector3f(0, 0, 0), Vector3f(0.5f, 0.5f, 0.5f));
    }
    ActiveLights lights;
    for (int i = 0; i < kLights; ++i)
    {
        // No other variable keeps this pointer once it is in the culled light; ReleaseActiveLights
        // gives the settings up at the end.
        LightSharedSettings* settings = CreateLightSharedSettings(kMemTempAlloc);
        settings->type = kLightPoint;
        CulledLight light;
        light.light = settings;
        light.lightType = kLightPoint;
        light.position = Vector3f(coordinate(random), coordinate(random), 0);
        light.range = 15.0f;
        // Repeats the position and range because the serial loop tests this sphere, not those
        // fields; the values have to agree.
        light.sphere = Vector4f(light.position.x, light.position.y, 0, 15.0f);
        // Runs from 1 for light 0 to 8 for light 7, so the lights differ in strength as well as
        // distance.
        light.luminance = 1.0f + float(i);
        lights.lights.push_back(light);
    }
    lights.visiblePointCount = kLights;
    PerObjectLightingLists lists;
    dynamic_array<ForwardLightListEntry> serial(kMemTempAlloc);
    // Room for five lights per node, 50,000 entries. It is a starting size and not a limit: eight
    // lights touching each node would need 80,000.
    serial.reserve(kNodes * 5);
    orvan::bench::RunAgainstBaseline(
        state, 1,
        [&] {
            ScheduleObjectLightLists(1, queue, lights, lists);
            // Waits for the jobs, so the timing covers their work and not just the scheduling, and
            // the entry count is read after they finish.
            lists.Sync();
            benchmark::DoNotOptimize(lists.lightEntries.size());
        },
        [&] {
            serial.clear();
            for (int i = 0; i < kNodes; ++i)
            {
                const RenderNode& node = queue.GetNode(size_t(i));
                // The lists of all nodes lie end to end in one array. If node 0 added 3 entries,
                // node 1 starts at 3, and the sort below touches only the entries from there on. A
                // node that no light reaches leaves an empty range, which sorts to nothing.
                const size_t start = serial.size();
                for (int j = 0; j < kLights; ++j)
                {
                    const CulledLight& light = lights.lights[size_t(j)];
                    const float4 sphere(light.sphere.x, light.sphere.y, light.sphere.z, light.sphere.w);
                    if (IntersectSphereAABB(sphere, node.worldAABB))
                        AddObjectLight(serial, light, uint32_t(j), node.worldAABB.m_Center);
                }
                std::sort(serial.begin() + long(start), serial.end(),
                    [](const ForwardLightListEntry& a, const ForwardLightListEntry& b) { return a.score > b.score; });
            }
            benchmark::DoNotOptimize(serial.size());
        });
    ReleaseActiveLights(lights);
    ShutdownJobSystem();
    DestroyJobSystem();
}
// Wall time is needed because the jobs may run on worker threads, whose CPU time the calling
// thread's clock does not include.
BENCHMARK(BM_ScheduleObjectLightListsAgainstSerialLoop)->Arg(1)->Arg(-1)->UseRealTime();
}
