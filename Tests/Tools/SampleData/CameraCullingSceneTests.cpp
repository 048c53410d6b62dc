// A level the sample-data tool writes, with the sample camera, renderers inside, outside and on a
// masked layer of its view and reflection probes in front of and behind it, loaded by the real
// scene loader and culled by the frame loop's camera culling on the real job system with one and
// with two workers.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/Cameras/Camera.h"
#include "Runtime/Cameras/CameraCulling.h"
#include "Runtime/Cameras/CameraRegistry.h"
#include "Runtime/Cameras/CullResults.h"
#include "Runtime/Cameras/ReflectionProbeRegistry.h"
#include "Runtime/Jobs/JobScheduling.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Transform/Transform.h"
#include "Tests/Runtime/Player/SceneLoadingEnvironment.h"
#include "Tests/Support/Cameras/CullingSceneTestScope.h"
#include "Tests/Support/Cameras/TestRenderer.h"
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
        CreateJobQueue("Job", "Worker", workers);
        InitializeJobSystem();
        ASSERT_EQ(GetJobQueueWorkerThreadCount(), workers);
        CameraLoopServices savedLoop = GetCameraLoopServices();
        // The registry the render settings' class start-up makes in the player; the loaded probes
        // join it as they wake.
        const bool ownRegistry = GetReflectionProbeRegistry() == nullptr;
        CreateReflectionProbeRegistry();
        CullingSceneTestScope scene;
        {
            SceneLoadingEnvironment environment({"Assets/Scenes/Culling.scene"});
            environment.WriteDataFile("level0", level);
            environment.WriteDataFile("sharedassets0.assets", PreloadFileWithNoAssets());
            SceneLoadRequest request;
            request.loadingMode = kLoadSceneFirstScene;
            RuntimeScene* loaded = GetRuntimeSceneManager().LoadScene("Assets/Scenes/Culling.scene", "level0", "sharedassets0.assets", 0, request);
            ASSERT_NE(loaded, nullptr);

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
            ASSERT_NE(GetRuntimeSceneManager().CreateAndActivateEmptyScene(), nullptr);
            ASSERT_TRUE(GetRuntimeSceneManager().UnloadScene(*loaded));
            DeleteObjectsReadFromFiles();
        }
        if (ownRegistry)
            DestroyReflectionProbeRegistry();
        ShutdownJobSystem();
        DestroyJobSystem();
    }
}
}
}
