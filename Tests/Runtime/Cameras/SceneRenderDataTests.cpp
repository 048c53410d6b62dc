/*
 * Pins down how culling results hand their data to the render side and how small pieces of camera
 * state are filled in. The reference count test follows one light settings object through the
 * results and the render data built from them, since each holder has its own reference and must
 * return it. The fixture tests need a culling scene and a sorting group manager in place before
 * their bodies run. Some outputs are seeded with stale values so that a call which leaves them
 * alone fails.
 */
#include <gtest/gtest.h>

#include "Runtime/Cameras/CameraRenderInfo.h"
#include "Runtime/Cameras/CullResults.h"
#include "Runtime/Cameras/LightSharedSettings.h"
#include "Runtime/Cameras/SceneRenderData.h"
#include "Runtime/Cameras/SortingGroupManager.h"
#include "Tests/Runtime/Cameras/CameraTestObjects.h"
#include "Tests/Support/AllocationCounter.h"
#include "Tests/Support/Cameras/CullingSceneTestScope.h"
#include "Tests/Support/Cameras/TestRenderer.h"
#include "Tests/Support/JobSystemScope.h"

namespace
{
TEST(SceneRenderData, ANeverCulledRecordFreesNothingAndWaitsForNothing)
{
    orvan::test::AllocationCounter counter;
    {
        // The inner scope makes the destructor run before the live blocks are counted.
        CullResults results;
        EXPECT_FALSE(results.culled);
    }
    EXPECT_EQ(counter.LiveBlocks(kMemTempJobAlloc), 0);
}

TEST(SceneRenderData, IsBuiltOnceWithItsOwnLightReferencesAndMayOutliveTheResults)
{
    orvan::test::JobSystemScope jobs;
    LightSharedSettings* light = CreateLightSharedSettings(kMemRenderer);
    SceneRenderData* kept = nullptr;
    {
        CullResults results;
        RetainLightSharedSettings(*light);
        CulledLight culled;
        culled.light = light;
        results.activeLights.lights.push_back(culled);
        results.activeLights.visiblePointCount = 1;

        SceneRenderData* data = results.GetOrCreateSceneRenderData();
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(results.GetOrCreateSceneRenderData(), data);
        // Three holders: the reference from creation, the one retained for the culled entry, and
        // the one the render data takes for its own copy. The second call above must not add a
        // fourth.
        EXPECT_EQ(light->refCount.load(), 3);
        EXPECT_EQ(data->activeLights.visiblePointCount, 1u);
        EXPECT_EQ(data->nodeQueue.GetNodeCount(), 0u);
        EXPECT_TRUE(data->sortingGroups.empty());
        EXPECT_FALSE(data->realtimeGIActive);
        // This reference must be taken while the results still hold theirs; otherwise leaving the
        // scope would free the data that kept points to.
        RetainSceneRenderData(data);
        kept = data;
    }
    // The results dropped theirs; the render side still holds the copy.
    EXPECT_EQ(light->refCount.load(), 2);
    EXPECT_EQ(kept->refCount.load(), 1);
    ReleaseSceneRenderData(kept);
    EXPECT_EQ(light->refCount.load(), 1);
    ReleaseLightSharedSettings(light);
}

class SortingGroupManagerTest : public orvan::test::CameraTest
{
protected:
    void SetUp() override
    {
        CameraTest::SetUp();
        CreateSortingGroupManager();
    }
    // Built with the fixture object, so the culling scene exists before SetUp creates the manager.
    CullingSceneTestScope scene;
};

TEST_F(SortingGroupManagerTest, WithoutGroupsRenderersEndWithNoGroupAndTheRecordsStayEmpty)
{
    SortingGroupManager& manager = *GetSortingGroupManager();
    manager.UpdateSortingGroups();
    dynamic_array<SortingGroupEntry> copy(kMemTempAlloc);
    // A leftover entry shows that the copy replaces the destination's contents instead of
    // appending to them.
    copy.push_back(SortingGroupEntry{});
    manager.CopySortingData(copy);
    EXPECT_TRUE(copy.empty());

    Transform* t = Root("R");
    TestRenderer* renderer = AddComponent<TestRenderer>(t->GetGameObject());
    renderer->SetSortingGroupID(4, 0);
    // An ID at or above the group count is ignored.
    manager.UpdateRendererSortingGroup(*renderer, &t->GetGameObject());
    EXPECT_EQ(renderer->GetSortingGroupID(0), 4u);
    renderer->SetSortingGroupID(kNoSortingGroupID, 0);
    manager.UpdateRendererSortingGroup(*renderer, &t->GetGameObject());
    EXPECT_EQ(renderer->GetSortingGroupID(0), kNoSortingGroupID);
    EXPECT_TRUE(manager.IsDirtyListEmpty());
}

TEST_F(SortingGroupManagerTest, CameraRenderInfoTakesTheCameraValuesAndTheCallersMatrix)
{
    Camera* camera = MakeCamera("Main", Vector3f(1, 2, 3));
    camera->SetOrthographic(true);
    Matrix4x4f view;
    view.SetIdentity();
    // A translation that marks the caller's view, so it can be told apart from the camera's own
    // world-to-camera matrix.
    view.Get(0, 3) = 7.0f;
    CameraRenderInfo info;
    CameraRenderInfo::FromCamera(info, *camera, view);
    EXPECT_EQ(info.source, camera->GetCameraType());
    EXPECT_EQ(info.viewMatrix.Get(0, 3), 7.0f);
    EXPECT_EQ(info.worldToCamera.Get(0, 3), camera->GetWorldToCameraMatrix().Get(0, 3));
    EXPECT_TRUE(info.orthographic);
    EXPECT_FALSE(info.fromProbe);
    EXPECT_EQ(info.nearClip, camera->GetNear());
    EXPECT_EQ(info.farClip, camera->GetFar());
}
}

namespace
{
TEST(SceneRenderData, SetCullingParametersTakesAtMostTenPlanesAndTurnsLayerCullingOff)
{
    CullingParameters lod{};
    lod.isOrthographic = true;
    lod.orthoSize = 3.0f;
    lod.cameraPixelHeight = 480;
    std::vector<Plane> planes(12, Plane(0, 1, 0, 2));
    CullingParameters out{};
    // Starts with spherical layer culling so the final check sees it being reset.
    out.layerCull = kLayerCullSpherical;
    SetCullingParameters(out, lod, 0xF0u, 5u, planes.data(), int32_t(planes.size()));
    EXPECT_EQ(out.cullingPlaneCount, 10);
    EXPECT_EQ(out.cullingPlanes[9].distance, 2.0f);
    EXPECT_TRUE(out.isOrthographic);
    EXPECT_EQ(out.orthoSize, 3.0f);
    EXPECT_EQ(out.cameraPixelHeight, 480);
    EXPECT_EQ(out.cullingMask, 0xF0u);
    EXPECT_EQ(out.sceneMask, 5u);
    EXPECT_EQ(out.layerCull, kLayerCullNone);
}
}
