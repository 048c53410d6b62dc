// The frame loop's culling-scene steps reach the engine's culling scene through the hooks the
// camera frame services fill.
#include <gtest/gtest.h>

#include "Runtime/Cameras/CullingScene.h"
#include "Runtime/Cameras/IntermediateRenderer.h"
#include "Runtime/Player/Frame/PlayerFrameCameras.h"
#include "Runtime/Player/Frame/PlayerFrameServices.h"

namespace
{
TEST(CullingSceneFrameHooks, EndOfFrameVisibilityAndImmediateRenderersReachTheScene)
{
    // Remembers whether the scene was missing, so the test destroys only a scene it created
    // itself.
    const bool created = GetCullingScene() == nullptr;
    CreateCullingScene();
    CullingScene& scene = *GetCullingScene();
    InstallCameraFrameServices();
    const PlayerFrameServices& services = GetPlayerFrameServices();
    ASSERT_NE(services.notifyInvisibleRenderers, nullptr);
    ASSERT_NE(services.clearImmediateRenderers, nullptr);

    const SceneHandle handle = scene.AddNode(nullptr, 0);
    int32_t position = 0;
    IndexList none;
    // One visible entry, position 0, in a list with room for one.
    IndexList seen(&position, 1, 1);
    scene.NotifyBecameVisible(none, seen);
    // The end-of-frame step turns "visible now" into "visible last frame", and is reached through
    // the hook, not through the scene.
    services.notifyInvisibleRenderers();
    EXPECT_EQ(scene.GetVisibility(handle), kNodeVisibleLastFrame);

    ASSERT_TRUE(scene.AddIntermediateRenderer(new IntermediateRenderer(), AABB(), 0));
    // The renderer was handed to the scene above; the test does not delete it.
    services.clearImmediateRenderers();
    EXPECT_EQ(scene.GetIntermediateCount(), 0);

    scene.RemoveRenderer(handle);
    GetPlayerFrameServices() = PlayerFrameServices{};
    if (created)
        DestroyCullingScene();
}
}
