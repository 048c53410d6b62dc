// Levels the sample-data tool writes, with the sample camera and renderers inside, outside and on
// a masked layer of its view and reflection probes in front of and behind it, or with lights in,
// near and far from its view, loaded by the real scene loader and culled by the frame loop's camera
// culling on the real job system with one and with two workers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <tuple>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/Cameras/Camera.h"
#include "Runtime/Cameras/CameraCulling.h"
#include "Runtime/Cameras/CameraRegistry.h"
#include "Runtime/Cameras/CullResults.h"
#include "Runtime/Cameras/LightCulling.h"
#include "Runtime/Cameras/LightManager.h"
#include "Runtime/Cameras/LightSharedSettings.h"
#include "Runtime/Cameras/ReflectionProbeRegistry.h"
#include "Runtime/Jobs/JobScheduling.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Player/Frame/PlayerFrameCulling.h"
#include "Runtime/Transform/Transform.h"
#include "Tests/Runtime/PlayerLoop/SceneLoadingEnvironment.h"
#include "Tests/Support/Cameras/CullingSceneTestScope.h"
#include "Tests/Support/Cameras/TestRenderer.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Tools/SampleData/SampleDataTestFolder.h"
#include "Tools/SampleData/SampleCullingScene.h"
#include "Tools/SampleData/SampleDataSession.h"

namespace orvan::test
{
namespace
{
std::vector<uint8_t> PreloadFileWithNoAssets()
{
    SerializedByteWriter data;
    data.WriteLengthString("");
    data.WriteInt32(0);
    data.WriteInt32(0);
    data.WriteUInt8(0);
    return UniformObjectsFile(150, data.Bytes(), 1);
}

constexpr uint32_t kMaskedLayer = 8;

// What the loop hands the render entry.
std::vector<BaseRenderer*> s_Visible;
size_t s_Lights = 0;
// Each candidate probe's box centre z and whether the camera sees it.
std::vector<std::pair<float, bool>> s_Probes;
// The pre-cull dispatch reaches the managed callback right after "OnPreCull".
int s_PreCulls = 0;
void NoteVisible(Camera&, void* results, int, void (*)())
{
    const CullResults& r = *static_cast<const CullResults*>(results);
    s_Visible.clear();
    const IndexList& list = r.visibleNodes[1];
    for (int32_t i = 0; i < list.size; ++i)
        s_Visible.push_back(r.visibleNodeSources[1][list.indices[i]].renderer);
    s_Lights = r.activeLights.lights.size();
    CullResults& culled = *static_cast<CullResults*>(results);
    SyncJobGroup(culled.reflectionProbeGatherJob);
    s_Probes.clear();
    for (const VisibleReflectionProbe& probe : culled.visibleReflectionProbes)
        s_Probes.emplace_back(probe.worldBox.m_Center.z, probe.visible);
}

// The job system with the given workers, the registries the render settings' class start-up makes
// in the player (the loaded probes and lights join them as they wake), and the level loaded by the
// real scene loader; all undone in reverse at the end.
class LoadedCullingLevel
{
public:
    LoadedCullingLevel(const std::vector<uint8_t>& level, int workers)
    {
        CreateJobQueue("Job", "Worker", workers);
        InitializeJobSystem();
        EXPECT_EQ(GetJobQueueWorkerThreadCount(), workers);
        m_OwnProbeRegistry = GetReflectionProbeRegistry() == nullptr;
        CreateReflectionProbeRegistry();
        m_OwnLightManager = GetLightManager() == nullptr;
        CreateLightManager();
        m_Scene = std::make_unique<CullingSceneTestScope>();
        m_Environment = std::make_unique<SceneLoadingEnvironment>(std::vector<std::string>{"Assets/Scenes/Culling.scene"});
        m_Environment->WriteDataFile("level0", level);
        m_Environment->WriteDataFile("sharedassets0.assets", PreloadFileWithNoAssets());
        SceneLoadRequest request;
        request.loadingMode = kLoadSceneFirstScene;
        m_Loaded = GetRuntimeSceneManager().LoadScene("Assets/Scenes/Culling.scene", "level0", "sharedassets0.assets", 0, request);
    }
    ~LoadedCullingLevel()
    {
        if (m_Loaded != nullptr)
        {
            EXPECT_NE(GetRuntimeSceneManager().CreateAndActivateEmptyScene(), nullptr);
            EXPECT_TRUE(GetRuntimeSceneManager().UnloadScene(*m_Loaded));
        }
        DeleteObjectsReadFromFiles();
        m_Environment.reset();
        if (m_OwnLightManager)
            DestroyLightManager();
        if (m_OwnProbeRegistry)
            DestroyReflectionProbeRegistry();
        ShutdownJobSystem();
        DestroyJobSystem();
        m_Scene.reset();
    }
    LoadedCullingLevel(const LoadedCullingLevel&) = delete;
    LoadedCullingLevel& operator=(const LoadedCullingLevel&) = delete;

    bool Loaded() const { return m_Loaded != nullptr; }
    CullingSceneTestScope& Scene() const { return *m_Scene; }

private:
    bool m_OwnProbeRegistry = false;
    bool m_OwnLightManager = false;
    std::unique_ptr<CullingSceneTestScope> m_Scene;
    std::unique_ptr<SceneLoadingEnvironment> m_Environment;
    RuntimeScene* m_Loaded = nullptr;
};

TEST(CameraCullingScene, TheLoadedCameraSeesExactlyTheRenderersInsideItsViewWithOneAndTwoWorkers)
{
    sample::EnsureSampleDataEngineStarted();
    std::vector<uint8_t> level;
    {
        sample::SampleDataSession session;
        level = sample::MakeCullingScene(session, TestRenderer::GetClassTypeStatic(),
            {{Vector3f(0, 0, 0), 0}, {Vector3f(50, 0, 0), 0}, {Vector3f(0.2f, 0.2f, 0), kMaskedLayer}, {Vector3f(-0.5f, 0.5f, 5), 0}},
            kMaskedLayer, {Vector3f(0, 0, 20), Vector3f(0, 0, -40)});
    }
    ASSERT_FALSE(level.empty());

    for (int workers : {1, 2})
    {
        CameraLoopServices savedLoop = GetCameraLoopServices();
        LoadedCullingLevel loaded(level, workers);
        ASSERT_TRUE(loaded.Loaded());
        CullingSceneTestScope& scene = loaded.Scene();
        {
            std::vector<Object*> cameras, renderers;
            CollectLiveObjectsOfType(Camera::GetClassTypeStatic(), cameras, true);
            CollectLiveObjectsOfType(TestRenderer::GetClassTypeStatic(), renderers, true);
            ASSERT_EQ(cameras.size(), 1u);
            ASSERT_EQ(renderers.size(), 4u);
            std::vector<BaseRenderer*> inside;
            for (Object* object : renderers)
            {
                auto* renderer = static_cast<TestRenderer*>(object);
                ASSERT_TRUE(renderer->IsRegistered());
                // The scope stands in for the renderer transform jobs: bounds around the position.
                const Vector3f p = renderer->GetGameObject().GetTransformPtr()->GetPosition();
                scene.Scene().GetNodeBounds(renderer->GetCullingSceneHandle()) = AABB(p, Vector3f(0.1f, 0.1f, 0.1f));
                if (p.x < 10.0f && renderer->GetGameObject().GetLayer() != kMaskedLayer)
                    inside.push_back(renderer);
            }
            auto* camera = static_cast<Camera*>(cameras[0]);
            const CameraCullingServices savedCulling = GetCameraCullingServices();
            s_PreCulls = 0;
            GetCameraCullingServices().invokeManagedPreCull = [](Camera&) { ++s_PreCulls; };

            InstallCameraCullingLoopServices();
            GetCameraLoopServices().renderCamera = &NoteVisible;
            s_Visible.clear();
            s_Lights = 99;
            s_Probes.clear();
            GetCameraRegistry().RenderOnscreenCameras(-1, nullptr);
            std::sort(inside.begin(), inside.end());
            std::sort(s_Visible.begin(), s_Visible.end());
            EXPECT_EQ(s_Visible, inside) << workers;
            EXPECT_EQ(s_PreCulls, 1) << workers;
            EXPECT_EQ(camera->GetGameObject().GetName(), std::string("Main Camera"));
            EXPECT_EQ(s_Lights, 0u);
            EXPECT_EQ(s_Probes, (std::vector<std::pair<float, bool>>{{20.0f, true}, {-40.0f, false}})) << workers;

            GetCameraLoopServices() = savedLoop;
            GetCameraCullingServices() = savedCulling;
        }
    }
}

// Each active light the culling gave the camera: type, position y, off-screen, fade (thousandths).
using LightSummary = std::tuple<int32_t, long, bool, long>;
long Milli(float value) { return std::lround(value * 1000.0f); }
std::vector<LightSummary> s_LightSummary;
uint64_t s_LightCounts[5] = {};
bool s_HasMainLight = false;
void NoteLights(Camera&, void* results, int, void (*)())
{
    CullResults& r = *static_cast<CullResults*>(results);
    // The local lights are written by the light job.
    SyncJobGroup(r.localLightBuilderJob);
    s_LightSummary.clear();
    for (const CulledLight& light : r.activeLights.lights)
        s_LightSummary.emplace_back(light.lightType, light.lightType == kLightDirectional ? 0 : Milli(light.position.y), light.offscreen, Milli(light.fade));
    const ActiveLights& a = r.activeLights;
    const uint64_t counts[5] = {a.directionalCount, a.visibleSpotCount, a.visiblePointCount, a.offscreenSpotCount, a.offscreenPointCount};
    std::copy(counts, counts + 5, s_LightCounts);
    s_HasMainLight = a.hasMainLight;
}

TEST(CameraCullingScene, TheLoadedLightsAreCulledForTheSampleCameraWithOneAndTwoWorkers)
{
    sample::EnsureSampleDataEngineStarted();
    std::vector<uint8_t> level;
    {
        // The sample camera sees y in [-1, 1]: a point light at its centre, one whose sphere of
        // radius 0.4 lies 1.5 radii above the view, one far to the side, and a directional light.
        sample::SampleDataSession session;
        level = sample::MakeCullingScene(session, TestRenderer::GetClassTypeStatic(), {}, kMaskedLayer, {},
            {{kLightPoint, Vector3f(0, 0, 0), 0.5f}, {kLightPoint, Vector3f(0, 1.6f, 0), 0.4f}, {kLightPoint, Vector3f(200, 0, 0), 0.5f},
                {kLightDirectional, Vector3f(0, 0, 0), 10.0f}});
    }
    ASSERT_FALSE(level.empty());

    for (int workers : {1, 2})
    {
        CameraLoopServices savedLoop = GetCameraLoopServices();
        LoadedCullingLevel loaded(level, workers);
        ASSERT_TRUE(loaded.Loaded());
        ASSERT_NE(GetLightManager(), nullptr);
        EXPECT_EQ(GetLightManager()->GetLightCount(), 4u);

        LightCullingServices& lights = GetLightCullingServices();
        auto* const savedProcessing = lights.scheduleListProcessing;
        auto* const savedLists = lights.scheduleVisibleRendererLists;
        auto* const savedWillRender = lights.sendWillRenderObject;
        auto* const savedTransforms = lights.applyRendererTransformChanges;
        auto* const savedCasters = lights.scheduleShadowCasterCulling;
        const CameraCullingServices savedCulling = GetCameraCullingServices();
        // The player's culling: the camera loop's entries and the frame services' hooks.
        InstallCameraCullingLoopServices();
        InstallCullingFrameServices();
        GetCameraLoopServices().renderCamera = &NoteLights;
        s_LightSummary.clear();
        orvan::test::LogCapture log;
        GetCameraRegistry().RenderOnscreenCameras(-1, nullptr);
        EXPECT_EQ(log.CountOfType(LogType_Error), 0u) << log.ConsoleText();

        EXPECT_EQ(s_LightSummary, (std::vector<LightSummary>{{kLightDirectional, 0, false, 1000}, {kLightPoint, 0, false, 1000}, {kLightPoint, 1600, true, 500}}))
            << workers;
        EXPECT_EQ(std::vector<uint64_t>(s_LightCounts, s_LightCounts + 5), (std::vector<uint64_t>{1, 0, 1, 0, 1})) << workers;
        EXPECT_TRUE(s_HasMainLight);

        lights.scheduleListProcessing = savedProcessing;
        lights.scheduleVisibleRendererLists = savedLists;
        lights.sendWillRenderObject = savedWillRender;
        lights.applyRendererTransformChanges = savedTransforms;
        lights.scheduleShadowCasterCulling = savedCasters;
        GetCameraCullingServices() = savedCulling;
        GetCameraLoopServices() = savedLoop;
    }
}
}
}
