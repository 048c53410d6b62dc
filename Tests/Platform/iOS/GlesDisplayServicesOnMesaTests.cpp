// The shell over the real OpenGL ES device on Mesa: the device is created through device creation
// with the installed display services, the shell's display link runs the frames, each frame the
// device clears the display's back buffer and presents through the shell to the frame sink.
#include <gtest/gtest.h>

#include "Classes/DisplayManager.h"
#include "Classes/DisplaySurfaceServices.h"
#include "Classes/ShellRendering.h"
#include "Host/FrameSink/MemoryObserver.h"
#include "Classes/DisplaySurface.h"
#include "Classes/GlesBlitHelper.h"
#include "Classes/GlesDisplaySurfaceServices.h"
#include "Platform/iOS/LifecycleBridge.h"
#include "Runtime/Core/BootConfig.h"
#include "Runtime/GfxDevice/GfxDeviceCreation.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/GlesPlatform.h"
#include "Runtime/GfxDevice/opengles/GlesProcResolver.h"
#include "Tests/Platform/iOS/ShellOnMesa.h"
#include "Tests/Support/IOSBridge/RecordingBridgeEngine.h"

namespace orvan::test
{
namespace
{
// The engine's device calls answered by the real OpenGL ES device; its player loop is one device
// frame that clears the back buffer and presents.
class GlesDeviceEngine : public RecordingBridgeEngine
{
public:
    bool CreateGfxDevice() override
    {
        hasDevice = StartGraphicsDevice() != nullptr;
        Note(hasDevice ? "device" : "no device");
        return hasDevice;
    }
    // The screen manager asks for the main display's size, which makes its surface.
    void MakeScreenDisplay() override
    {
        int width = 0;
        int height = 0;
        ShellDisplaySystemSize(host::uikit::Application::Shared()->MainScreen().get(), &width, &height);
        Note("MakeScreenDisplay(" + std::to_string(width) + "x" + std::to_string(height) + ")");
    }

    void SetCurrentGLContext(void* context) override { GlesShellContextChanged(context); }
    void RegisterSystemFramebuffer(RenderSurfaceBase* color, RenderSurfaceBase* depth, uint32_t framebuffer) override
    {
        GlesRegisterSystemFramebuffer(color, depth, framebuffer);
    }
    void BindGLFramebuffer(int target, uint32_t framebuffer) override { GlesBindShellFramebuffer(target, framebuffer); }
    void DrainGpuWork() override
    {
        if (GfxDeviceGLES* device = BackendDeviceGLES())
            device->DrainGpuWork();
    }
    void PlayerLoop() override
    {
        GfxDeviceGLES* device = BackendDeviceGLES();
        if (!device)
            return;
        device->StartFrame();
        if (const auto* surface = dynamic_cast<const OrvanDisplaySurfaceGLES*>(MainDisplaySurface()))
            SetDisplayRenderTargets(surface->renderColorBuffer, surface->renderDepthBuffer);
        device->ClearTargets(kGfxClearAll, ColorRGBAf(0.2f, 0.4f, 0.6f, 1.0f), 1.0f, 0);
        device->FinishFrame();
        device->PresentBackBuffer();
    }
};

// Asks for a rendering resolution of half the screen in its first frame; each frame clears the
// target, then its left half in another colour.
class HalfResolutionEngine : public GlesDeviceEngine
{
public:
    void PlayerLoop() override
    {
        GfxDeviceGLES* device = BackendDeviceGLES();
        DisplayConnection* main = DisplayManager::Instance().mainDisplay();
        if (!device || !main)
            return;
        if (frames++ == 0)
            main->requestRenderingResolution({main->screenSize().width / 2, main->screenSize().height / 2});
        device->StartFrame();
        const auto* surface = dynamic_cast<const OrvanDisplaySurfaceGLES*>(MainDisplaySurface());
        SetDisplayRenderTargets(surface->renderColorBuffer, surface->renderDepthBuffer);
        device->ClearTargets(kGfxClearAll, ColorRGBAf(0.2f, 0.4f, 0.6f, 1.0f), 1.0f, 0);
        device->EnableScissorRect({0, 0, static_cast<int32_t>(surface->targetWidth / 2),
                                   static_cast<int32_t>(surface->targetHeight)});
        device->ClearTargets(kGfxClearColor, ColorRGBAf(1.0f, 0.0f, 0.0f, 1.0f), 1.0f, 0);
        device->DisableScissorTest();
        device->FinishFrame();
        device->PresentBackBuffer();
    }
    int frames = 0;
};

void EndDeviceRun()
{
    DisplayManager::Shutdown();
    DestroyGLESBlitHelper();
    DestroyGfxDeviceInstance();
    SetDisplaySurfaceServices(nullptr);
    GetGfxDeviceCreationHooks() = {};
    SetGlesPlatformHooks({});
    ShellResetRenderingSelection();
    GetShellSeams().createRenderingView = InstalledShellSeams().createRenderingView;
    SetGlesProcResolver(nullptr);
    GetBootConfig().Clear();
    SetBridgeEngine(nullptr);
    ResetLifecycleBridgeState();
}

TEST(GlesDisplayServicesOnMesa, AHalfResolutionTargetIsDrawnOverTheWholeScreenAtPresent)
{
    ResetLifecycleBridgeState();
    HalfResolutionEngine engine;
    engine.buildApis = {11};
    SetBridgeEngine(&engine);
    InstallGlesDisplayServices();
    auto frames = std::make_shared<host::framesink::MemoryObserver>();
    host::framesink::HostFrameSink().AddConsumer(frames);

    ShellOnMesa shell;
    EXPECT_EQ(shell.Run(3), 0);
    const auto stored = frames->Frames();
    ASSERT_EQ(stored.size(), 4u);
    const int32_t width = static_cast<int32_t>(shell.Profile().screenWidth);
    const int32_t height = static_cast<int32_t>(shell.Profile().screenHeight);
    // The first frames render straight into the screen; once the target exists, its two halves
    // are stretched over the whole screen.
    const host::framesink::StoredFrame& last = stored.back();
    ASSERT_EQ(last.width, width);
    ASSERT_EQ(last.height, height);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
        {
            if (x == width / 2 - 1 || x == width / 2)
                continue;    // the seam is filtered
            const std::array<uint8_t, 4> expected =
                x < width / 2 ? std::array<uint8_t, 4>{255, 0, 0, 255} : std::array<uint8_t, 4>{51, 102, 153, 255};
            ASSERT_EQ(last.PixelAt(x, y), expected) << "at " << x << ", " << y;
        }

    host::framesink::HostFrameSink().RemoveConsumer(frames.get());
    EndDeviceRun();
}

TEST(GlesDisplayServicesOnMesa, DisplayLinkFramesClearedByTheDeviceReachTheFrameSink)
{
    ResetLifecycleBridgeState();
    GlesDeviceEngine engine;
    engine.buildApis = {11};    // OpenGL ES 3.0
    SetBridgeEngine(&engine);
    InstallGlesDisplayServices();
    auto frames = std::make_shared<host::framesink::MemoryObserver>();
    host::framesink::HostFrameSink().AddConsumer(frames);

    // Three display-link frames.
    ShellOnMesa shell;
    EXPECT_EQ(shell.Run(3), 0);
    EXPECT_NE(std::find(engine.calls.begin(), engine.calls.end(), "device"), engine.calls.end());
    ASSERT_NE(BackendDeviceGLES(), nullptr);
    EXPECT_EQ(BackendDeviceGLES()->GetContextLevel(), kGlesLevelES3);

    const auto stored = frames->Frames();
    // The game UI's first frame, then one per tick.
    ASSERT_EQ(stored.size(), 4u);
    const int32_t width = static_cast<int32_t>(shell.Profile().screenWidth);
    const int32_t height = static_cast<int32_t>(shell.Profile().screenHeight);
    for (const host::framesink::StoredFrame& frame : stored)
    {
        ASSERT_EQ(frame.width, width);
        ASSERT_EQ(frame.height, height);
        for (int32_t y = 0; y < frame.height; ++y)
            for (int32_t x = 0; x < frame.width; ++x)
                ASSERT_EQ(frame.PixelAt(x, y), (std::array<uint8_t, 4>{51, 102, 153, 255})) << "at " << x << ", " << y;
    }

    host::framesink::HostFrameSink().RemoveConsumer(frames.get());
    EndDeviceRun();
}
}
}
