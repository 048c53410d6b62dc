/*
 * Checks two links between cameras and render targets: destroying a render texture sends the
 * cameras that use it back to the screen, and the back buffer takes its viewport from the camera
 * being rendered. Cameras come from the CameraTest fixture, whose fake targets supply the texture
 * and screen sizes.
 */
#include <gtest/gtest.h>

#include "Runtime/Cameras/CameraTargets.h"
#include "Tests/Runtime/Cameras/CameraTestObjects.h"
#include "Tests/Support/LogCapture.h"

namespace orvan::test
{
TEST_F(CameraTest, DestroyedTargetResetsEveryCameraOnItWithOneErrorPerEnabledCamera)
{
    targets.textures[4242] = {64, 32};
    targets.textures[77] = {16, 16};
    Camera* first = MakeCamera("first");
    Camera* second = MakeCamera("second");
    Camera* other = MakeCamera("other");
    first->SetTargetTextureID(4242);
    second->SetTargetTextureID(4242);
    other->SetTargetTextureID(77);
    // Disabling takes this camera off the offscreen list, so two of the three remain there. Its
    // target ID must still be reset below, but without a log message.
    second->SetEnabled(false);
    ASSERT_EQ(GetCameraRegistry().GetOffscreenCameras().size(), 2u);

    LogCapture log;
    OnRenderTextureDestroyed(4242);
    EXPECT_EQ(first->GetTargetTextureID(), 0);
    EXPECT_EQ(second->GetTargetTextureID(), 0);
    EXPECT_EQ(other->GetTargetTextureID(), 77);
    ASSERT_EQ(log.Messages(), std::vector<std::string>{"Releasing render texture that is set as Camera.targetTexture!"});
    EXPECT_EQ(log.Entries()[0].instanceID, first->GetInstanceID());
    // The enabled camera moved back to the screen.
    EXPECT_EQ(GetCameraRegistry().GetOffscreenCameras().size(), 1u);
    EXPECT_EQ(GetCameraRegistry().GetOnscreenCameras().size(), 1u);
    // After the reset the first two cameras hold ID 0, so a destroyed ID of 0 must not match them
    // and log again.
    OnRenderTextureDestroyed(0);
    EXPECT_EQ(log.Messages().size(), 1u);
}
} // namespace orvan::test

#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Tests/Support/GfxDevice/RecordingGfxDevice.h"

namespace orvan::test
{
TEST_F(CameraTest, TheBackBufferViewportIsTheRenderingCamerasPixelRectangle)
{
    Camera* camera = MakeCamera("main");
    camera->SetNormalizedViewportRect(Rectf(0.25f, 0.1f, 0.5f, 0.5f));
    RectInt viewport{};
    EXPECT_FALSE(RenderingCameraViewport(viewport)) << "no current camera";
    GetCameraRegistry().SetCurrentCamera(camera);
    EXPECT_FALSE(RenderingCameraViewport(viewport)) << "current but not rendering";

    camera->m_IsRendering = true;
    // With the 1000 by 500 screen: x = 0.25 * 1000 = 250, y = 0.1 * 500 = 50, width 500, height
    // 250.
    ASSERT_TRUE(RenderingCameraViewport(viewport));
    EXPECT_EQ(viewport, (RectInt{250, 50, 500, 250}));

    // Making the back buffer active takes it as the viewport.
    RecordingGfxDevice device;
    GfxDevice* previous = GetGfxDeviceInstancePointer();
    SetGfxDeviceInstance(&device);
    RenderTexture::SetActive(nullptr);
    EXPECT_EQ(device.QueryViewportRect(), (RectInt{250, 50, 500, 250}));
    // The recording device is a local, so the global pointer has to leave it before the test
    // returns.
    SetGfxDeviceInstance(previous);
    camera->m_IsRendering = false;
    GetCameraRegistry().SetCurrentCamera(nullptr);
}
} // namespace orvan::test
