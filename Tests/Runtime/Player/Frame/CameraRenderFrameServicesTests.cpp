// What the player's camera frame services give a camera's render: its events tell once that the
// command buffers a camera lists are not executed, and say nothing for a camera without any.
#include <gtest/gtest.h>

#include "Runtime/Cameras/Camera.h"
#include "Runtime/Cameras/CameraRender.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Player/Frame/PlayerFrameCameras.h"
#include "Runtime/Player/Frame/PlayerFrameServices.h"
#include "Runtime/Shaders/Kestrand/ShaderPassContext.h"
#include "Tests/Support/Objects/ObjectTestEnvironment.h"
#include "Tests/Support/LogCapture.h"

namespace
{
TEST(CameraRenderFrameServices, CommandBuffersACameraListsAreReportedOnceAsNotExecuted)
{
    const CameraRenderServices saved = GetCameraRenderServices();
    InstallCameraFrameServices();
    ASSERT_NE(GetCameraRenderServices().prepareFrameRenderData, nullptr);
    ASSERT_NE(GetCameraRenderServices().renderObjectCallbacks, nullptr);
    ASSERT_NE(GetCameraRenderServices().renderGUILayer, nullptr);
    EnsureObjectSystemStarted();
    Camera* plain = CreateObject<Camera>();
    Camera* listing = CreateObject<Camera>();
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(listing, nullptr);
    // Never dereferenced: the buffers are only listed.
    static int buffer = 0;
    ASSERT_TRUE(listing->AddCommandBuffer(10, reinterpret_cast<RenderingCommandBuffer*>(&buffer)));

    ShaderPassContext context;
    {
        orvan::test::LogCapture log;
        FireCameraEvent(*plain, 10, context, nullptr);
        FireCameraEvent(*listing, 11, context, nullptr);
        // A camera without a GUI layer has nothing to be told.
        GetCameraRenderServices().renderGUILayer(*plain, context);
        EXPECT_EQ(log.Count(), 0u) << log.ConsoleText();
        FireCameraEvent(*listing, 10, context, nullptr);
        FireCameraEvent(*listing, 10, context, nullptr);
        EXPECT_EQ(log.CountOfType(LogType_Warning), 1u) << log.ConsoleText();
        // The render of a frame asks the renderers without a renderer update manager, quietly.
        GetCameraRenderServices().prepareFrameRenderData();
        EXPECT_EQ(log.Count(), 1u) << log.ConsoleText();
    }
    listing->RemoveAllCommandBuffers();
    DeleteObject(plain);
    DeleteObject(listing);
    GetCameraRenderServices() = saved;
    GetPlayerFrameServices() = PlayerFrameServices{};
}
}
