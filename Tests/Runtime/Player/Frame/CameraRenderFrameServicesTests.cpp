// What the player's camera frame services give a camera's render: its events run the command buffers a
// camera lists there, and say nothing for a camera without any.
#include <gtest/gtest.h>

#include "Runtime/Cameras/Camera.h"
#include "Runtime/Cameras/CameraRender.h"
#include "Runtime/Graphics/CommandBuffer/CommandExecutionServices.h"
#include "Runtime/Graphics/CommandBuffer/RenderingCommandBuffer.h"
#include "Runtime/Logging/LogMessageOnce.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Player/Frame/PlayerFrameCameras.h"
#include "Runtime/Player/Frame/PlayerFrameServices.h"
#include "Runtime/Shaders/Kestrand/ShaderPassContext.h"
#include "Tests/Support/Objects/ObjectTestEnvironment.h"
#include "Tests/Support/LogCapture.h"

namespace
{
TEST(CameraRenderFrameServices, CommandBuffersACameraListsRunAtTheirEvent)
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
    ClearLogMessageOnceRecord();
    RenderingCommandBuffer* buffer = RenderingCommandBuffer::Create(kMemRenderer);
    const CommandTargetIdentifier colors[2] = {{2, -1, 0}, {2, -1, 0}};
    buffer->SetRenderTargets(2, colors, nullptr, nullptr, CommandTargetIdentifier{}, 0, 0, 0, -1, 0);
    buffer->SetGlobalFloat(5, 2.5f);
    ASSERT_TRUE(listing->AddCommandBuffer(10, buffer));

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
        // The two-target binding this build cannot run yet is told once; the global value is set.
        EXPECT_EQ(log.CountOfType(LogType_Warning), 1u) << log.ConsoleText();
        const int position = context.properties.FindProperty(FastPropertyName{5}, kShaderPropFloat);
        ASSERT_GE(position, 0);
        EXPECT_EQ(context.properties.GetFloat(position), 2.5f);
        // The render of a frame asks the renderers without a renderer update manager, quietly.
        GetCameraRenderServices().prepareFrameRenderData();
        EXPECT_EQ(log.Count(), 1u) << log.ConsoleText();
    }
    listing->RemoveAllCommandBuffers();
    buffer->Release();
    DeleteObject(plain);
    DeleteObject(listing);
    GetCameraRenderServices() = saved;
    GetCommandExecutionServices() = CommandExecutionServices{};
    GetPlayerFrameServices() = PlayerFrameServices{};
}
}
