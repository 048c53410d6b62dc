// The whole shell on the engine's bridge over real Mesa: launch, graphics start, the main
// display's surface, then display-link frames whose engine frame clears and presents, reaching
// the frame sink.
#include "Classes/DisplayManager.h"
#include "Classes/ShellRendering.h"
#include "Classes/ShellSeams.h"
#include "Classes/main.h"
#include "Host/FrameSink/FrameSink.h"
#include "Host/Foundation/ClassRegistry.h"
#include "Host/Foundation/Log.h"
#include "Host/OpenGLES/ResolveProc.h"
#include "Host/QuartzCore/GlesLayer.h"
#include "Host/UIKit/ApplicationMain.h"
#include "Host/UIKit/View.h"
#include "Platform/iOS/LifecycleBridge.h"
#include "Runtime/Core/BootConfig.h"
#include "Runtime/GfxDevice/opengles/GlesHeaders.h"
#include "Runtime/GfxDevice/opengles/GlesProcResolver.h"
#include "Tests/Platform/iOS/ShellOnMesa.h"
#include "Tests/Support/IOSBridge/RecordingBridgeEngine.h"

#include <gtest/gtest.h>

namespace orvan::test
{
namespace
{
// An engine whose device start-up asks for the main display's size, as the real device does,
// and whose player loop clears the display and presents.
class ClearingEngine : public RecordingBridgeEngine
{
public:
    bool CreateGfxDevice() override
    {
        ShellGfxDeviceReady();
        int width = 0;
        int height = 0;
        ShellDisplaySystemSize(host::uikit::Application::Shared()->MainScreen().get(), &width, &height);
        Note("CreateGfxDevice(" + std::to_string(width) + "x" + std::to_string(height) + ")");
        return true;
    }
    // The GL back end's binding, without its state cache.
    void BindGLFramebuffer(int target, uint32_t framebuffer) override
    {
        reinterpret_cast<PFNGLBINDFRAMEBUFFERPROC>(ResolveGlesProc("glBindFramebuffer"))(
            target == 0 ? GL_DRAW_FRAMEBUFFER : GL_READ_FRAMEBUFFER, framebuffer);
    }
    void PlayerLoop() override
    {
        const auto* surface = dynamic_cast<const OrvanDisplaySurfaceGLES*>(MainDisplaySurface());
        if (!surface)
            return;
        reinterpret_cast<PFNGLBINDFRAMEBUFFERPROC>(ResolveGlesProc("glBindFramebuffer"))(GL_FRAMEBUFFER,
                                                                                         surface->displayFramebuffer);
        reinterpret_cast<PFNGLCLEARCOLORPROC>(ResolveGlesProc("glClearColor"))(0.2f, 0.4f, 0.6f, 1.0f);
        reinterpret_cast<PFNGLCLEARPROC>(ResolveGlesProc("glClear"))(GL_COLOR_BUFFER_BIT);
        ShellPresentFrame(nullptr);
    }
};

class ClearColourFrames : public host::framesink::FrameConsumer
{
public:
    bool WantsFrame(int screen, uint64_t) const override { return screen == 0; }
    void Receive(const host::framesink::Frame& frame) override
    {
        ++frames;
        size = {frame.width, frame.height};
        for (size_t i = 0; i + 3 < frame.pixels.size(); i += 4)
            if (frame.pixels[i] != 51 || frame.pixels[i + 1] != 102 || frame.pixels[i + 2] != 153 ||
                frame.pixels[i + 3] != 255)
            {
                ++wrongFrames;
                return;
            }
    }
    int frames = 0;
    int wrongFrames = 0;
    std::pair<int32_t, int32_t> size;
};

TEST(ShellFramesOnMesa, DisplayLinkFramesClearAndPresentThroughTheHost)
{
    ResetLifecycleBridgeState();
    ClearingEngine engine;
    SetBridgeEngine(&engine);
    SetGlesProcResolver(&host::gles::ResolveProc);
    auto frames = std::make_shared<ClearColourFrames>();
    host::framesink::HostFrameSink().AddConsumer(frames);

    // Five display-link frames at 30 per second, then termination.
    ShellOnMesa shell;
    EXPECT_EQ(shell.Run(5), 0);
    const auto size = std::pair<int32_t, int32_t>(static_cast<int32_t>(shell.Profile().screenWidth),
                                                  static_cast<int32_t>(shell.Profile().screenHeight));
    EXPECT_NE(std::find(engine.calls.begin(), engine.calls.end(),
                        "CreateGfxDevice(" + std::to_string(size.first) + "x" + std::to_string(size.second) + ")"),
              engine.calls.end());
    // The game UI's visible frame (its hidden one is never presented), then one per tick.
    EXPECT_EQ(frames->frames, 6);
    EXPECT_EQ(frames->wrongFrames, 0);
    EXPECT_EQ(frames->size, size);

    host::framesink::HostFrameSink().RemoveConsumer(frames.get());
    DisplayManager::Shutdown();
    ShellResetRenderingSelection();
    GetShellSeams().createRenderingView = InstalledShellSeams().createRenderingView;
    SetGlesProcResolver(nullptr);
    GetBootConfig().Clear();
    SetBridgeEngine(nullptr);
    ResetLifecycleBridgeState();
}
}
}
