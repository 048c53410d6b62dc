// The parallel sphere test of 10,000 local lights, on one worker and on the default worker count,
// against a single-threaded loop of the same test.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "Bench/Runtime/Core/RatioBenchmark.h"
#include "Runtime/Cameras/LightCullingRules.h"
#include "Runtime/Jobs/JobScheduling.h"
#include "Runtime/Jobs/JobSystem.h"

namespace
{
// Sorts random light spheres by their distance to a six-plane frustum into visible ones, nearby
// offscreen ones with a fade value, and those that are dropped. The job queue is created with the
// requested worker count before the job system is initialized, and both are torn down at the end,
// so each argument runs with its own setup. Both timed bodies write to the same three arrays, each
// from index 0, and keep their own counts.
void BM_LightSphereCullingAgainstSerialLoop(benchmark::State& state)
{
    // Argument: the worker count, -1 for the default.
    CreateJobQueue("Job", "Worker", int32_t(state.range(0)));
    InitializeJobSystem();
    constexpr int32_t kCount = 10000;
    std::vector<Vector4f> spheres(kCount);
    std::mt19937 random(3);
    std::uniform_real_distribution<float> coordinate(-200.0f, 200.0f), radius(0.5f, 20.0f);
    for (Vector4f& s : spheres)
        s = Vector4f(coordinate(random), coordinate(random), coordinate(random), radius(random));
    CullingParameters planes{};
    planes.cullingPlanes[0] = Plane(Normalize(Vector3f(1, 0, 1)), 20);
    planes.cullingPlanes[1] = Plane(Normalize(Vector3f(-1, 0, 1)), 20);
    planes.cullingPlanes[2] = Plane(Normalize(Vector3f(0, 1, 1)), 20);
    planes.cullingPlanes[3] = Plane(Normalize(Vector3f(0, -1, 1)), 20);
    planes.cullingPlanes[4] = Plane(0, 0, 1, 0);
    planes.cullingPlanes[5] = Plane(0, 0, -1, 150);
    planes.cullingPlaneCount = 6;
    // A light goes into at most one of the two lists, but either list could receive all of them,
    // so each has room for kCount.
    std::vector<int32_t> visible(kCount), offscreen(kCount);
    std::vector<float> fades(kCount);
    LightSphereCullingOutput output{visible.data(), offscreen.data(), fades.data()};
    orvan::bench::RunAgainstBaseline(
        state, 1,
        [&] {
            JobGroupHandle done;
            ScheduleLightSphereCulling(done, JobGroupHandle(), planes, spheres.data(), kCount, output);
            SyncJobGroup(done);
            benchmark::DoNotOptimize(output.visibleCount);
        },
        [&] {
            int32_t v = 0, o = 0;
            for (int32_t j = 0; j < kCount; ++j)
            {
                const Vector4f& s = spheres[size_t(j)];
                const float d = GetFrustumDistance(planes.cullingPlanes, 6, Vector3f(s.x, s.y, s.z));
                // With radius 10, a distance below 10 makes the light visible, 10 up to but not
                // including 20 makes it offscreen, and from 20 on it is in neither list.
                if (d < s.w)
                    visible[size_t(v++)] = j;
                else if (d < 2.0f * s.w)
                {
                    // The index o moves on only in the next statement, so the light and its fade
                    // share one slot.
                    offscreen[size_t(o)] = j;
                    // Falls from 1 at one radius to nearly 0 just below two: radius 10 and
                    // distance 13 give 0.7. The smallest radius drawn is 0.5, so the division is
                    // never by zero.
                    fades[size_t(o++)] = 1.0f - (d - s.w) / s.w;
                }
            }
            benchmark::DoNotOptimize(v + o);
        });
    ShutdownJobSystem();
    DestroyJobSystem();
}
// Runs twice, with one worker and with the default count.
BENCHMARK(BM_LightSphereCullingAgainstSerialLoop)->Arg(1)->Arg(-1)->UseRealTime();
}
