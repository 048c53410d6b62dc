// One light's shadow-caster culling jobs over 100,000 nodes, against the camera culling jobs of
// the same nodes and camera (the goal: at most twice the camera's time).
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "Bench/Runtime/Core/RatioBenchmark.h"
#include "Runtime/Cameras/BaseRenderer.h"
#include "Runtime/Cameras/LightSharedSettings.h"
#include "Runtime/Cameras/RendererCullingJobs.h"
#include "Runtime/Cameras/ShadowCasterCulling.h"
#include "Runtime/Cameras/ShadowCulling.h"
#include "Runtime/Cameras/DeviceMatrixHelpers.h"
#include "Runtime/Jobs/JobScheduling.h"
#include "Runtime/Jobs/JobSystem.h"

namespace
{
// Sets up one camera and one directional light over a field of random boxes and compares the time
// to cull the light's shadow casters with the time to cull for the camera. The setup runs in
// order: camera matrix, planes from the matrix, shadow data from both, then the light. Both sides
// use the same nodes, boxes and scene parameters. The light side receives new caster lists on each
// pass and frees them, while the camera side writes to one list made beforehand.
struct CasterBenchRenderer final : BaseRenderer
{
    uint32_t BuildRenderNode(RenderNode*, const RenderNodePrepareContext&) override { return kNoRenderNode; }
    int32_t GetLayer() const override { return 0; }
    int32_t GetMaterialCount() const override { return 0; }
    int32_t GetMaterialID(int32_t) const override { return 0; }
};

void BM_ShadowCasterCullingAgainstCameraCulling(benchmark::State& state)
{
    InitializeJobSystem();
    constexpr int kCount = 100000;
    CasterBenchRenderer renderer;
    std::vector<SceneNode> nodes(kCount);
    std::vector<AABB> bounds(kCount);
    std::vector<int32_t> output(kCount);
    std::mt19937 random(5);
    std::uniform_real_distribution<float> coordinate(-100.0f, 100.0f), size(0.1f, 2.0f);
    for (int i = 0; i < kCount; ++i)
    {
        nodes[size_t(i)].renderer = &renderer;
        // The casting mode sits in a bit field within the flags word, so it is shifted into place.
        // This is an assignment, so every other flag of the node is cleared.
        nodes[size_t(i)].flagsWord = uint32_t(kShadowCastingOn) << kNodeShadowCastingShift;
        bounds[size_t(i)] = AABB(Vector3f(coordinate(random), coordinate(random), coordinate(random)), Vector3f(size(random), size(random), size(random)));
    }
    // A camera at the origin looking down +z, 60 degrees, 0.3 to 90.
    SceneCullingParameters scene{};
    // Refers into the scene parameters, so the camera setup below is also what the culling jobs
    // and the shadow setup see.
    CullingParameters& c = scene.cullingParameters;
    c.cullingMask = ~0u;
    c.sceneMask = ~uint64_t(0);
    // The near and far distances and the field of view are repeated in SetPerspective below; the
    // values must stay equal or the matrix would describe another camera.
    c.nearClipPlane = c.projectionNear = 0.3f;
    c.farClipPlane = c.projectionFar = 90.0f;
    c.fieldOfView = 60.0f;
    c.viewDirection = Vector3f(0, 0, 1);
    c.cameraToWorld.SetIdentity();
    Matrix4x4f projection;
    projection.SetPerspective(60.0f, 1.0f, 0.3f, 90.0f);
    Matrix4x4f view;
    // The projection looks down -z in view space, so the view flips z: a world point at z = 10 in
    // front of the camera becomes z = -10.
    view.SetScale(Vector3f(1, 1, -1));
    c.worldToClip = projection;
    c.worldToClip.MultiplyInPlace(view);
    // The inverse goes into clipToWorld and leaves worldToClip as it is. Both this and the plane
    // extraction need the finished product of projection and view.
    c.worldToClip.InvertFull(c.clipToWorld);
    ExtractProjectionPlanes(c.worldToClip, c.cullingPlanes);
    c.cullingPlaneCount = 6;
    // The shadow planes start as a copy of the camera planes, so the copy has to follow the
    // extraction.
    std::copy(c.cullingPlanes, c.cullingPlanes + 6, c.shadowCullingPlanes);
    ShadowCullData camera;
    SetupShadowCullData(c, nodes.data(), bounds.data(), &scene, false, false, 90.0f, camera);

    LightSharedSettings light;
    light.type = kLightDirectional;
    light.lightToWorld.SetIdentity();
    // Turns the light to shine straight down: its z axis becomes world -y and its y axis world +z,
    // while x stays. The three axes remain perpendicular and of unit length. The inverse is taken
    // only after both columns are set.
    light.lightToWorld.SetColumn(1, Vector4f(0, 0, 1, 0));
    light.lightToWorld.SetColumn(2, Vector4f(0, -1, 0, 0));
    light.lightToWorld.InvertFull(light.worldToLight);
    ShadowCasterSource sources[kRenderNodeSourceCount];
    sources[1] = ShadowCasterSource{nodes.data(), bounds.data(), kCount};

    IndexList list(output.data(), 0, kCount);
    RendererCullingInput input;
    input.parameters = &scene;
    input.lists[1] = RendererCullingList{nodes.data(), bounds.data(), kCount, &list};
    // Read after the job system is initialized, and once for all passes.
    const int32_t workers = GetJobQueueWorkerThreadCount();
    orvan::bench::RunAgainstBaseline(
        state, 1,
        [&] {
            ShadowedLight shadowed;
            ScheduleLightShadowCasterCulling(camera, scene, light, false, sources, workers, shadowed);
            SyncJobGroup(shadowed.cullingJob);
            benchmark::DoNotOptimize(shadowed.visibleCasters[1].size);
            // Frees the lists that this pass received, after the wait and after the size was read.
            // Without it each pass would leave its lists behind, as a new ShadowedLight is made
            // every time. The cost is part of the light's time.
            for (IndexList& casters : shadowed.visibleCasters)
                FreeIndexList(casters);
        },
        [&] {
            JobGroupHandle done;
            ScheduleRendererCullingJobs(input, JobGroupHandle(), done);
            SyncJobGroup(done);
            benchmark::DoNotOptimize(list.size);
        });
    ShutdownJobSystem();
    DestroyJobSystem();
}
BENCHMARK(BM_ShadowCasterCullingAgainstCameraCulling)->UseRealTime();
}
