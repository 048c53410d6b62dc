// One culling group of 100,000 spheres culled and banded in jobs on the default worker count, against a scalar
// single-threaded loop of the same plane and band tests.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "Bench/Runtime/Core/RatioBenchmark.h"
#include "Runtime/Cameras/CullingGroup.h"
#include "Runtime/Cameras/CullingTypes.h"
#include "Runtime/Core/RuntimeInitialize.h"
#include "Runtime/Jobs/JobScheduling.h"
#include "Runtime/Jobs/JobSystem.h"

namespace
{
// Times one pass of a culling group through the job system against a plain loop that computes a
// visible flag and a distance band for the same spheres. The job system is started first; then the
// group gets its spheres, band distances and camera ID, and stays unchanged while it is timed.
// Each job pass schedules into a new handle and waits on it before the group's states are read.
// The group is destroyed and freed before the job system goes down.
void BM_CullingGroupJobsAgainstScalarLoop(benchmark::State& state)
{
    RunRuntimeInitCallbacks();
    InitializeJobSystem();
    constexpr int32_t kCount = 100000;
    std::vector<BoundingSphere> spheres(kCount);
    std::mt19937 random(5);
    std::uniform_real_distribution<float> coordinate(-200.0f, 200.0f), radius(0.5f, 5.0f);
    for (BoundingSphere& s : spheres)
        s = BoundingSphere{Vector3f(coordinate(random), coordinate(random), coordinate(random)), radius(random)};
    CullingParameters planes{};
    planes.cullingPlanes[0] = Plane(Normalize(Vector3f(1, 0, 1)), 20);
    planes.cullingPlanes[1] = Plane(Normalize(Vector3f(-1, 0, 1)), 20);
    planes.cullingPlanes[2] = Plane(Normalize(Vector3f(0, 1, 1)), 20);
    planes.cullingPlanes[3] = Plane(Normalize(Vector3f(0, -1, 1)), 20);
    planes.cullingPlanes[4] = Plane(0, 0, 1, 0);
    planes.cullingPlanes[5] = Plane(0, 0, -1, 150);
    planes.cullingPlaneCount = 6;
    CullingGroup* group = CreateCullingGroup();
    SetCullingGroupSpheres(*group, spheres.data(), spheres.size());
    // Two distances give three bands, 0 to 2. The loop below compares squared values, so its 2500
    // and 10000 are 50 and 100 squared and must change together with these.
    const float distances[] = {50.0f, 100.0f};
    SetCullingGroupBandDistances(*group, distances, 2);
    // The same 1 is passed to ScheduleCullingGroupJobs below.
    group->targetCameraID = 1;
    std::vector<uint8_t> states(kCount);
    orvan::bench::RunAgainstBaseline(
        state, 1,
        [&] {
            JobGroupHandle done;
            ScheduleCullingGroupJobs(done, planes, 1, false, JobGroupHandle());
            SyncJobGroup(done);
            benchmark::DoNotOptimize(group->states.data());
        },
        [&] {
            for (int32_t i = 0; i < kCount; ++i)
            {
                const BoundingSphere& s = spheres[size_t(i)];
                // Squared distance from the origin less the squared radius. A sphere at (60, 0, 0)
                // with radius 5 gives 3600 - 25 = 3575, which is above 2500 but not 10000, so band
                // 1. If the origin lies inside the sphere the value is negative and the band is 0.
                const float v = SqrMagnitude(s.center) - s.radius * s.radius;
                uint8_t band = uint8_t((v > 2500.0f ? 1 : 0) + (v > 10000.0f ? 1 : 0));
                bool visible = true;
                // A sphere counts as visible until its center is more than one radius behind some
                // plane; one that just touches a plane from outside is still visible.
                for (int p = 0; p < 6; ++p)
                    visible = visible && Dot(planes.cullingPlanes[p].normal, s.center) + planes.cullingPlanes[p].distance >= -s.radius;
                // A culled sphere keeps its band and lacks only the flag. The two can be told
                // apart only while the flag uses neither of the two low bits that hold the band.
                states[size_t(i)] = visible ? uint8_t(band | kCullingGroupVisible) : band;
            }
            benchmark::DoNotOptimize(states.data());
        });
    DestroyCullingGroup(*group);
    FreeCullingGroup(group);
    ShutdownJobSystem();
    DestroyJobSystem();
}
// The work runs on worker threads, so wall-clock time is measured; the calling thread's CPU time
// would leave their share out.
BENCHMARK(BM_CullingGroupJobsAgainstScalarLoop)->UseRealTime();
}
