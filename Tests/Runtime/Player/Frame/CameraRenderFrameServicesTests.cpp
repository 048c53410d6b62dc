// What the player's camera frame services give a camera's render: its events run the command buffers a
// camera lists there, and say nothing for a camera without any.
#include <gtest/gtest.h>

#include "Runtime/Cameras/Camera.h"
#include "Runtime/Cameras/CameraRender.h"
#include "Runtime/Cameras/CameraServices.h"
#include "Runtime/Cameras/ReflectionProbeRegistry.h"
#include "Runtime/Graphics/CommandBuffer/CommandExecutionServices.h"
#include "Runtime/Graphics/CommandBuffer/CommandStreamExecution.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Texture2D.h"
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
    // An instanced mesh draw, which this build cannot run yet.
    const int32_t instanced[4] = {0, 0, 0, 0};
    ASSERT_TRUE(buffer->AppendCommand(CommandKind::DrawMeshInstanced, instanced, sizeof(instanced)));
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
        // The kind this build cannot run yet is told once; the global value is set.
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

// Each recorded copy variant reaches the texture copy of its kind, which checks its own arguments: a copy of
// one texture into itself (or a region from outside it) is refused with the text of the variant's copy, and a
// conversion on a device without conversions is refused too.
TEST(CameraRenderFrameServices, RecordedCopiesReachTheTextureCopiesTheirVariantNames)
{
    const CameraRenderServices saved = GetCameraRenderServices();
    InstallCameraFrameServices();
    EnsureObjectSystemStarted();
    const int32_t savedCopySupport = GetGraphicsCaps().copyTextureSupport;
    GetGraphicsCaps().copyTextureSupport = 0;
    Texture2D* texture = CreateObject<Texture2D>();
    ASSERT_TRUE(texture->InitTexture(8, 8, kTexFormatRGBA32, 0));
    Texture2D* other = CreateObject<Texture2D>();
    ASSERT_TRUE(other->InitTexture(8, 8, kTexFormatRGBA32, 0));
    const CommandTargetIdentifier same{kUnusedTargetType, -1, texture->GetInstanceID()};
    RenderingCommandBuffer* buffer = RenderingCommandBuffer::Create(kMemRenderer);
    const int32_t region[6] = {-1, 0, 2, 2, 0, 0};
    buffer->CopyTexture(same, 0, 0, same, 0, 0, region, 1);
    buffer->CopyTexture(same, 0, 3, same, 0, 0, region, 2);
    buffer->CopyTexture(same, 0, 3, same, 0, 0, region, 3);
    buffer->CopyTexture(same, 0, 0, CommandTargetIdentifier{kUnusedTargetType, -1, other->GetInstanceID()}, 0, 0, region, 4);
    buffer->ConvertTexture(texture->GetInstanceID(), 0, texture->GetInstanceID(), 0);
    ShaderPassContext context;
    orvan::test::LogCapture log;
    const CommandStreamRunResult result = ExecuteCommandStream(*buffer, context);
    EXPECT_EQ(result.commandsRun, 5u);
    EXPECT_EQ(log.Messages(), (std::vector<std::string>{
                                  "Graphics.CopyTexture(Texture, Texture) called with identical source and destination texture.",
                                  "Graphics.CopyTexture called with identical source and destination element (srcElement 0, srcMip 0, dstElement 0, dstMip 0).",
                                  "Graphics.CopyTexture called with invalid source mip level (got 3, have 1 mips)",
                                  "Graphics.CopyTexture called with negative region coordinate or size (srcX -1, srcY 0, srcWidth 2, srcHeight 2, dstX 0, dstY 0)",
                                  "Graphics.ConvertTexture is not supported on the target device.",
                              }));
    buffer->Release();
    DeleteObject(texture);
    DeleteObject(other);
    GetGraphicsCaps().copyTextureSupport = savedCopySupport;
    GetCameraRenderServices() = saved;
    GetCommandExecutionServices() = CommandExecutionServices{};
    GetPlayerFrameServices() = PlayerFrameServices{};
}

// A camera event's buffers see the camera's depth texture as built-in target 3 while the camera has one.
TEST(CameraRenderFrameServices, AnEventsBuffersSeeTheCamerasDepthTextureAsItsBuiltInTarget)
{
    const CameraRenderServices saved = GetCameraRenderServices();
    InstallCameraFrameServices();
    EnsureObjectSystemStarted();
    Camera* camera = CreateObject<Camera>();
    RenderTexture* depth = CreateObject<RenderTexture>();
    RenderingCommandBuffer* buffer = RenderingCommandBuffer::Create(kMemRenderer);
    buffer->SetName("Depth");
    buffer->SetGlobalTexture(7, CommandTargetIdentifier{3, -1, 0});
    ASSERT_TRUE(camera->AddCommandBuffer(10, buffer));
    ShaderPassContext context;
    for (RenderTexture* texture : {depth, static_cast<RenderTexture*>(nullptr)})
    {
        ClearLogMessageOnceRecord();
        camera->m_DepthTexture = texture;
        orvan::test::LogCapture log;
        FireCameraEvent(*camera, 10, context, nullptr);
        EXPECT_EQ(log.Messages(), texture != nullptr ? std::vector<std::string>{}
                                                     : std::vector<std::string>{"CommandBuffer: built-in render texture type 3 not found while executing "
                                                                                "Depth (SetGlobalTexture)"});
    }
    camera->RemoveAllCommandBuffers();
    buffer->Release();
    DeleteObject(camera);
    DeleteObject(depth);
    GetCameraRenderServices() = saved;
    GetCommandExecutionServices() = CommandExecutionServices{};
    GetPlayerFrameServices() = PlayerFrameServices{};
}
}

// A camera drawing into a render texture covers the texture's pixels, not the screen's (a probe's 16-pixel faces drew
// a corner of a screen-sized view before); the realtime reflection probes get the steps that render them.
TEST(CameraRenderFrameServices, ACameraDrawingIntoATextureCoversItsPixelsAndRealtimeProbesGetTheirSteps)
{
    const CameraRenderServices saved = GetCameraRenderServices();
    const CameraServices savedCamera = GetCameraServices();
    const ReflectionProbeRefreshServices savedRefresh = GetReflectionProbeRefreshServices();
    GetReflectionProbeRefreshServices() = ReflectionProbeRefreshServices{};
    InstallCameraFrameServices();
    EXPECT_NE(GetReflectionProbeRefreshServices().makeSteps, nullptr);
    EnsureObjectSystemStarted();
    Camera* camera = CreateObject<Camera>();
    RenderTexture* target = CreateObject<RenderTexture>();
    target->SetWidth(64);
    target->SetHeight(32);
    camera->SetTargetTextureID(target->GetInstanceID());
    camera->SetNormalizedViewportRect(Rectf(0.5f, 0.0f, 0.5f, 1.0f));
    const Rectf rect = camera->GetPixelRect();
    EXPECT_EQ(rect.x, 32.0f);
    EXPECT_EQ(rect.y, 0.0f);
    EXPECT_EQ(rect.width, 32.0f);
    EXPECT_EQ(rect.height, 32.0f);
    camera->SetTargetTextureID(0);
    DeleteObject(camera);
    DeleteObject(target);
    GetReflectionProbeRefreshServices() = savedRefresh;
    GetCameraServices() = savedCamera;
    GetCameraRenderServices() = saved;
    GetCommandExecutionServices() = CommandExecutionServices{};
    GetPlayerFrameServices() = PlayerFrameServices{};
}
