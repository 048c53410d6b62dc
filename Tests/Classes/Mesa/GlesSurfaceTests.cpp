// A screen's OpenGL ES surface on real Mesa: which GL objects and engine surfaces each
// configuration makes, what a re-creation re-makes, and the present reaching the frame sink.
#include "Classes/CVTextureCache.h"
#include "Classes/DisplayManager.h"
#include "Classes/GlesHelper.h"
#include "Classes/OrvanView.h"
#include "Classes/ShellRendering.h"
#include "Host/CoreVideo/GlesTextureCache.h"
#include "Host/FrameSink/FrameSink.h"
#include "Host/OpenGLES/Context.h"
#include "Host/QuartzCore/GlesLayer.h"
#include "Platform/iOS/BridgeQueries.h"
#include "Runtime/GfxDevice/opengles/GlesHeaders.h"
#include "Runtime/GfxDevice/opengles/GlesProcResolver.h"
#include "Tests/Classes/ShellTestFixture.h"
#include "Tests/Support/GLES/EglTestContext.h"
#include "Tests/Support/IOSBridge/RecordingSurfaceServices.h"

namespace orvan::test
{
namespace
{
using namespace host::uikit;
using Calls = std::vector<std::string>;

// Drives the main display's surface for a 64x48 view through creation, re-creation and present,
// and checks it from three sides: the engine surface calls logged by the recording services, the
// bridge calls logged by the fake bridge, and the GL objects and pixels themselves. The view
// supplies a GLES layer, the display connection builds its surface on it, and present hands the
// finished frame to a consumer that keeps a copy. Both logs grow until cleared, so a test clears
// them just before the step whose calls it compares. The GL context found current at the end of
// SetUp must be current again after the displays shut down.
class GlesView : public View
{
public:
    using View::View;

protected:
    std::shared_ptr<host::quartzcore::Layer> MakeLayer() const override
    {
        return std::make_shared<host::quartzcore::GlesLayer>();
    }
};

// Keeps the last frame presented on the main screen.
class LastFrame : public host::framesink::FrameConsumer
{
public:
    bool WantsFrame(int screen, uint64_t) const override { return screen == 0; }
    void Receive(const host::framesink::Frame& frame) override
    {
        width = frame.width;
        height = frame.height;
        // The bytes are copied, so a test can read them after Receive has returned and the frame
        // is gone.
        pixels.assign(frame.pixels.begin(), frame.pixels.end());
    }
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> pixels;
};

// Looks the entry point up on each call, so the resolver must be installed first. The cast is
// unchecked: the function type and the name have to be kept in step by hand.
template <typename Function>
Function GL(const char* name)
{
    return reinterpret_cast<Function>(ResolveGlesProc(name));
}

// Leaves the renderbuffer bound. The count starts at -1, so a query that fails and writes nothing
// can't pass a check for 4 or more.
GLint RenderbufferSamples(GLuint renderbuffer)
{
    GL<PFNGLBINDRENDERBUFFERPROC>("glBindRenderbuffer")(GL_RENDERBUFFER, renderbuffer);
    GLint samples = -1;
    GL<PFNGLGETRENDERBUFFERPARAMETERIVPROC>("glGetRenderbufferParameteriv")(GL_RENDERBUFFER, GL_RENDERBUFFER_SAMPLES,
                                                                             &samples);
    return samples;
}

// Binding to GL_FRAMEBUFFER replaces both the draw and the read binding, and they stay replaced.
// Framebuffer objects are not shared between contexts, so the context that made this one must be
// current.
GLenum FramebufferStatus(GLuint framebuffer)
{
    GL<PFNGLBINDFRAMEBUFFERPROC>("glBindFramebuffer")(GL_FRAMEBUFFER, framebuffer);
    return GL<PFNGLCHECKFRAMEBUFFERSTATUSPROC>("glCheckFramebufferStatus")(GL_FRAMEBUFFER);
}

class GlesSurfaceTest : public ShellTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(EglTestContext::Open("3.0")) << EglTestContext::Error();
        EglTestContext::InstallResolver();
        ShellResetRenderingSelection();
        // With a single API on offer, the selection below has only one possible outcome.
        FakeBridge().renderingAPIs = {apiOpenGLES3};
        FakeBridge().bindFramebuffersInGL = true;
        FakeBridge().record = [this](const std::string& call) { bridgeCalls.push_back(call); };
        controller = std::make_shared<OrvanAppController>();
        app = std::make_unique<Application>(controller, loop, notifications, profile);
        controller->selectRenderingAPI();
        ASSERT_EQ(ShellSelectedRenderingAPI(), apiOpenGLES3);
        InitRenderingGLES();
        DisplayManager::Initialize();
        view = std::make_shared<GlesView>(Rect{{0, 0}, {64, 48}});
        // At scale 1 a point is a pixel, so the 64x48 view is expected to give a 64x48 system
        // size.
        view->SetContentScaleFactor(1.0);
        window = std::make_shared<Window>(Rect{{0, 0}, {64, 48}});
        window->AddSubview(view);
        Main().createWithWindowAndView(window, view);
        // Taken last, once the display exists, so it is the context that later surface work has to
        // put back. TearDown compares against it.
        previous = host::gles::Context::Current();
    }

    void TearDown() override
    {
        // Shutting down comes before the context check, so destroying the surfaces is covered by
        // it as well.
        DisplayManager::Shutdown();
        ShellResetRenderingSelection();
        EXPECT_EQ(host::gles::Context::Current(), previous);
        // Runs for tests that never added the consumer too. In those that did, it keeps the sink
        // from holding the consumer after the test.
        host::framesink::HostFrameSink().RemoveConsumer(frames.get());
    }

    // Valid only between Initialize and Shutdown of the display manager. Surface() also needs an
    // earlier recreateSurface, and it looks the surface up anew each time rather than keeping a
    // reference.
    static DisplayConnection& Main() { return *DisplayManager::Instance().mainDisplay(); }
    static OrvanDisplaySurfaceGLES& Surface() { return *Main().surfaceGLES(); }

    // A width and height of -1 ask for no particular size, which gives a target of the view's own
    // displayable size. Fields not set here keep their defaults.
    static RenderingSurfaceParams Params(int samples, int width = -1, int height = -1)
    {
        RenderingSurfaceParams params;
        params.requestedSampleCount = samples;
        params.requestedWidth = width;
        params.requestedHeight = height;
        return params;
    }

    // Clears what the engine renders into, inside the surface's context.
    static void ClearRenderTarget(const OrvanDisplaySurfaceGLES& surface, uint32_t framebuffer)
    {
        // The scope makes the surface's context current for the clear and puts the former one back
        // on return, which TearDown relies on.
        GLContextScope scope(surface.context);
        GL<PFNGLBINDFRAMEBUFFERPROC>("glBindFramebuffer")(GL_FRAMEBUFFER, framebuffer);
        GL<PFNGLCLEARCOLORPROC>("glClearColor")(0.2f, 0.4f, 0.6f, 1.0f);
        GL<PFNGLCLEARPROC>("glClear")(GL_COLOR_BUFFER_BIT);
    }

    // The clear colour in bytes is 0.2 * 255 = 51, 0.4 * 255 = 102, 0.6 * 255 = 153 and 1.0 * 255
    // = 255, in RGBA order. The size is checked before the loop so that stepping by 4 stays inside
    // the buffer. A failed assertion leaves only this helper, not the calling test.
    void ExpectFrameOfTheClearColour(int32_t width, int32_t height)
    {
        ASSERT_EQ(frames->width, width);
        ASSERT_EQ(frames->height, height);
        ASSERT_EQ(frames->pixels.size(), static_cast<size_t>(width * height * 4));
        for (size_t i = 0; i < frames->pixels.size(); i += 4)
            ASSERT_EQ((std::vector<int>{frames->pixels[i], frames->pixels[i + 1], frames->pixels[i + 2], frames->pixels[i + 3]}),
                      (std::vector<int>{51, 102, 153, 255}))
                << "pixel " << i / 4;
    }

    // Declared first and so destroyed last, after the app, the view and the window.
    RecordingSurfaceServices services;
    std::shared_ptr<OrvanAppController> controller;
    std::unique_ptr<Application> app;
    std::shared_ptr<GlesView> view;
    std::shared_ptr<Window> window;
    std::shared_ptr<host::gles::Context> previous;
    // Shared, because the frame sink takes it as a consumer while the test goes on reading it.
    std::shared_ptr<LastFrame> frames = std::make_shared<LastFrame>();
    Calls bridgeCalls;
};

TEST_F(GlesSurfaceTest, EachConfigurationMakesItsObjectsAndEngineSurfaces)
{
    struct Row
    {
        const char* name;
        RenderingSurfaceParams params;
        bool multisample;
        bool target;
        bool depth;
        // The exact engine surface calls in order. In {32,24,1,4,1} the first two numbers are the
        // width and height and the fourth is the sample count.
        Calls made;
    };
    RenderingSurfaceParams noDepth = Params(1);
    noDepth.noDepthStencil = 1;
    // A plain surface needs just colour and depth. Multisampling or another target size adds a
    // single-sampled 64x48 system pair to show the result, with a dummy in place of depth. With
    // both, a 32x24 texture is added as well: the 4-sample buffer resolves into it, and it is then
    // copied up to 64x48.
    const Row rows[] = {
        {"equal size without MSAA", Params(1), false, false, true,
         {"make color renderbuffer {64,48,1,1,1}", "make depth renderbuffer {64,48,1,1,1}"}},
        {"MSAA 4 at equal size", Params(4), true, false, true,
         {"make color renderbuffer {64,48,1,4,1}", "make depth renderbuffer {64,48,1,4,1}",
          "make color renderbuffer {64,48,1,1,1}", "make dummy {64,48,1,1,1}"}},
        {"MSAA 4 with a smaller target", Params(4, 32, 24), true, true, true,
         {"make color renderbuffer {32,24,1,4,1}", "make depth renderbuffer {32,24,1,4,1}",
          "make color renderbuffer {64,48,1,1,1}", "make dummy {64,48,1,1,1}", "make color texture {32,24,1,4,1}"}},
        {"smaller target without MSAA", Params(1, 32, 24), false, true, true,
         {"make color texture {32,24,1,1,1}", "make depth renderbuffer {32,24,1,1,1}",
          "make color renderbuffer {64,48,1,1,1}", "make dummy {64,48,1,1,1}"}},
        {"no depth-stencil", noDepth, false, false, false,
         {"make color renderbuffer {64,48,1,1,1}", "make dummy {64,48,1,1,1}"}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        // Each row starts from a new display. On a surface that already exists the same engine
        // surfaces would be logged as "update" instead of "make".
        DisplayManager::Shutdown();
        DisplayManager::Initialize();
        Main().createWithWindowAndView(window, view);
        // Cleared after the display is created, so only the calls of recreateSurface are compared.
        services.calls.clear();
        Main().recreateSurface(row.params);
        const OrvanDisplaySurfaceGLES& surface = Surface();
        EXPECT_EQ(services.calls, row.made);
        EXPECT_EQ(surface.api, apiOpenGLES3);
        EXPECT_EQ(surface.pixelColorFormat, static_cast<uint32_t>(GL_RGBA8));
        EXPECT_EQ(surface.systemWidth, 64u);
        EXPECT_EQ(surface.systemHeight, 48u);
        EXPECT_NE(surface.displayFramebuffer, 0u);
        EXPECT_EQ(view->Layer().IsOpaque(), true);
        EXPECT_EQ(surface.multisampleFramebuffer != 0, row.multisample);
        EXPECT_EQ(surface.offscreenFramebuffer != 0, row.target);
        EXPECT_EQ(surface.targetColorRT != 0, row.target);
        EXPECT_EQ(surface.depthRenderbuffer != 0, row.depth);
        // The separate system pair exists only when the engine renders somewhere other than the
        // displayable buffer.
        EXPECT_EQ(surface.systemColorBuffer != nullptr, row.multisample || row.target);
        // Multisampling alone resolves straight into the displayable buffer. Only a target of
        // another size needs a resolve surface in between.
        EXPECT_EQ(surface.resolveSurface != nullptr, row.multisample && row.target);
        // The engine's depth buffer exists even without depth, as a dummy whose flags are 0, so it
        // can be read in every row.
        EXPECT_EQ(surface.renderDepthBuffer->flags, row.depth ? static_cast<uint32_t>(GL_DEPTH24_STENCIL8_OES) : 0u);

        // Held to the end of the loop body, because the framebuffer and renderbuffer queries below
        // need the surface's context.
        GLContextScope scope(surface.context);
        // The engine renders into the first of these that exists. The order matters for MSAA 4
        // with a smaller target, where both the multisampled and the offscreen framebuffer are
        // present and the multisampled one is used.
        const uint32_t rendered = surface.multisampleFramebuffer  ? surface.multisampleFramebuffer
                                  : surface.offscreenFramebuffer ? surface.offscreenFramebuffer
                                                                 : surface.displayFramebuffer;
        EXPECT_EQ(FramebufferStatus(rendered), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
        EXPECT_EQ(FramebufferStatus(surface.displayFramebuffer), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
        if (row.multisample)
        {
            // GL may allocate more samples than were asked for, so 4 is a lower bound.
            EXPECT_GE(RenderbufferSamples(surface.multisampleColorRenderbuffer), 4);
            EXPECT_GE(RenderbufferSamples(surface.depthRenderbuffer), 4);
        }
        // The registration sits among other recorded bridge calls, so it is searched for rather
        // than compared by position. It must name the framebuffer that the engine renders into.
        EXPECT_NE(std::find(bridgeCalls.begin(), bridgeCalls.end(),
                            "BridgeRegisterSystemFramebuffer(color,depth," + std::to_string(rendered) + ")"),
                  bridgeCalls.end());
    }
}

TEST_F(GlesSurfaceTest, ReCreationRemakesExactlyWhatChanged)
{
    Main().recreateSurface(Params(1));
    struct Row
    {
        const char* name;
        RenderingSurfaceParams params;
        Calls made;
    };
    RenderingSurfaceParams noDepth = Params(1);
    noDepth.noDepthStencil = 1;
    // The rows build on each other: each starts from the surface the one before left, so
    // reordering them changes the expected calls. For a smaller target, colour moves to a texture
    // and the display needs a system pair of its own, hence two "make" calls. Going back destroys
    // that pair, hence two "destroy". A requested size of 0 by -5 counts as the displayable size.
    const Row rows[] = {
        {"the same parameters", Params(1), {}},
        {"depth off only", noDepth, {"update color renderbuffer {64,48,1,1,1}", "update dummy {64,48,1,1,1}"}},
        {"depth back on", Params(1),
         {"update color renderbuffer {64,48,1,1,1}", "update depth renderbuffer {64,48,1,1,1}"}},
        {"a smaller target", Params(1, 32, 24),
         {"update color texture {32,24,1,1,1}", "update depth renderbuffer {32,24,1,1,1}",
          "make color renderbuffer {64,48,1,1,1}", "make dummy {64,48,1,1,1}"}},
        {"back to the displayable size", Params(1, 0, -5),
         {"update color renderbuffer {64,48,1,1,1}", "update depth renderbuffer {64,48,1,1,1}", "destroy", "destroy"}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        // Object names are saved before the re-creation, so an equal name afterwards means that
        // the object was kept.
        const uint32_t displayFramebuffer = Surface().displayFramebuffer;
        const uint32_t depth = Surface().depthRenderbuffer;
        services.calls.clear();
        Main().recreateSurface(row.params);
        EXPECT_EQ(services.calls, row.made);
        // The displayable buffer keeps its size, so it is never re-made here.
        EXPECT_EQ(Surface().displayFramebuffer, displayFramebuffer);
        if (row.made.empty())
        {
            // With unchanged parameters nothing at all is re-made, so the depth renderbuffer keeps
            // its name too.
            EXPECT_EQ(Surface().depthRenderbuffer, depth);
        }
    }

    // The view grows: everything is re-made at the new size.
    view->SetBounds(Rect{{0, 0}, {80, 60}});
    services.calls.clear();
    // The parameters equal those of the last row, so the new view size alone causes the work.
    Main().recreateSurface(Params(1));
    EXPECT_EQ(Surface().systemWidth, 80u);
    EXPECT_EQ(Surface().targetHeight, 60u);
    EXPECT_EQ(services.calls,
              (Calls{"update color renderbuffer {80,60,1,1,1}", "update depth renderbuffer {80,60,1,1,1}"}));
}

TEST_F(GlesSurfaceTest, PresentResolvesTheMultisampledFrameIntoTheFrameSink)
{
    host::framesink::HostFrameSink().AddConsumer(frames);
    Main().recreateSurface(Params(4));
    // The surface allows a capture and the services have one waiting, so present is expected to
    // take it.
    Surface().captureAllowed = 1;
    services.capturePending = true;
    // Only the multisampled framebuffer is cleared, so the colour can reach the frame sink only
    // through the resolve.
    ClearRenderTarget(Surface(), Surface().multisampleFramebuffer);
    bridgeCalls.clear();
    Main().present();
    ExpectFrameOfTheClearColour(64, 48);

    // The capture reads the resolved frame; the multisampled framebuffer, not the resolved one,
    // is bound for reading when contents are invalidated.
    const std::string msaa = std::to_string(Surface().multisampleFramebuffer);
    const std::string display = std::to_string(Surface().displayFramebuffer);
    // The first number is 1 for the read binding and 0 for the draw binding. The frame is resolved
    // from the multisampled framebuffer into the display one, then the display one is bound for
    // reading for the capture, and last the multisampled one is bound for reading again.
    EXPECT_EQ(bridgeCalls, (Calls{"BridgeSetCurrentGLContext", "BridgeBindGLFramebuffer(1," + msaa + ")",
                                  "BridgeBindGLFramebuffer(0," + display + ")", "BridgeBindGLFramebuffer(1," + display + ")",
                                  "BridgeBindGLFramebuffer(1," + msaa + ")", "BridgeBindGLFramebuffer(0," + display + ")",
                                  "BridgeSetCurrentGLContext", "BridgeSetCurrentGLContext",
                                  "BridgeSetCurrentGLContext"}));
    EXPECT_EQ(services.calls.back(), "capture");
}

TEST_F(GlesSurfaceTest, ASmallerTargetIsCopiedToTheSystemPairAndARequestedResolutionAppliesAfterPresent)
{
    host::framesink::HostFrameSink().AddConsumer(frames);
    Main().recreateSurface(Params(1));
    // At equal size without multisampling the engine renders directly into the display
    // framebuffer.
    ClearRenderTarget(Surface(), Surface().displayFramebuffer);
    Main().requestRenderingResolution({32, 24});
    // The request is only noted. The frame in progress was drawn at 64x48 and must be presented at
    // that size before the target changes, so present shows the old frame first and re-makes the
    // surface afterwards.
    EXPECT_EQ(Surface().targetWidth, 64u);
    Main().present();
    ExpectFrameOfTheClearColour(64, 48);
    EXPECT_EQ(Surface().targetWidth, 32u);
    EXPECT_EQ(Surface().targetHeight, 24u);
    EXPECT_EQ(Surface().systemWidth, 64u);
    EXPECT_NE(Surface().offscreenFramebuffer, 0u);
    EXPECT_EQ(Main().requestedRenderingSize().width, 32.0);

    services.calls.clear();
    Main().present();
    // The target is now 32x24 while the screen stays 64x48, so this present needs one copy, and
    // with no new request no surface is re-made.
    EXPECT_EQ(services.calls, Calls{"blit 32x24"});

    // Zero or negative sizes go back to the displayable size.
    Main().requestRenderingResolution({0, -1});
    // As before, the request takes effect at the end of a present. The target returns to 64 wide
    // and the offscreen framebuffer goes.
    Main().present();
    EXPECT_EQ(Surface().targetWidth, 64u);
    EXPECT_EQ(Surface().offscreenFramebuffer, 0u);
}

TEST_F(GlesSurfaceTest, AnExternalScreenGetsItsViewAndSurfaceWhenTheEngineAsksItsSize)
{
    // The main surface comes first, as its context is the one whose share group the external
    // screen's context is compared with.
    Main().recreateSurface(Params(1));
    auto external = std::make_shared<Screen>(Size{40, 30}, 1.0, 1.0, 60);
    // External screens get rendering views of the selected API's layer kind.
    OrvanRenderingView::InitializeForAPI(apiOpenGLES3);
    bridgeCalls.clear();
    app->ConnectScreen(external);
    EXPECT_EQ(ShellDisplayCount(), 2u);
    EXPECT_EQ(FakeBridge().displayList, (std::vector<void*>{app->MainScreen().get(), external.get()}));
    DisplayConnection* connection = DisplayManager::Instance().display(external.get());
    ASSERT_NE(connection, nullptr);
    // Connecting a screen only lists it. The view, window and surface are not made until the
    // engine asks for its rendering size.
    EXPECT_EQ(connection->view(), nullptr);
    EXPECT_EQ(connection->surface(), nullptr);

    int width = 0;
    int height = 0;
    // The query creates what is missing and then reports the size, here 40x30 at scale 1.
    ShellDisplayRenderingSize(external.get(), &width, &height);
    EXPECT_EQ(width, 40);
    EXPECT_EQ(height, 30);
    ASSERT_NE(connection->view(), nullptr);
    EXPECT_EQ(connection->window()->GetScreen(), external);
    EXPECT_EQ(connection->surfaceGLES()->targetWidth, connection->surfaceGLES()->systemWidth);
    // The two screens' contexts share objects, and the main display's context is current again.
    EXPECT_EQ(connection->surfaceGLES()->context->GetSharegroup(), Surface().context->GetSharegroup());
    EXPECT_EQ(host::gles::Context::Current(), Surface().context);
    // The size query left the main display's context current, so the earlier one is put back for
    // the check in TearDown.
    host::gles::Context::SetCurrent(previous);

    bridgeCalls.clear();
    app->DisconnectScreen(external);
    EXPECT_EQ(ShellDisplayCount(), 1u);
    // The engine's outstanding commands are finished before anything of the screen is taken down,
    // and the shorter display list is announced last, when one display remains.
    EXPECT_EQ(bridgeCalls.front(), "BridgeFinishGraphicsCommands");
    EXPECT_EQ(bridgeCalls.back(), "BridgeUpdateDisplayList(1)");
    EXPECT_NE(std::find(services.calls.begin(), services.calls.end(), "release targets"), services.calls.end());
}
}
}

namespace orvan::test
{
namespace
{
// Reads the first pixel of a texture through a framebuffer.
std::vector<int> FirstTexel(GLuint texture)
{
    GLuint framebuffer = 0;
    GL<PFNGLGENFRAMEBUFFERSPROC>("glGenFramebuffers")(1, &framebuffer);
    GL<PFNGLBINDFRAMEBUFFERPROC>("glBindFramebuffer")(GL_FRAMEBUFFER, framebuffer);
    GL<PFNGLFRAMEBUFFERTEXTURE2DPROC>("glFramebufferTexture2D")(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                                                                texture, 0);
    // Zeroed, so a read that fails compares as {0,0,0,0} rather than as stray memory.
    uint8_t pixel[4] = {};
    GL<PFNGLREADPIXELSPROC>("glReadPixels")(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    // Framebuffer 0 is bound on the way out, so a caller that needs another binding must set it
    // again. The texture itself is untouched.
    GL<PFNGLBINDFRAMEBUFFERPROC>("glBindFramebuffer")(GL_FRAMEBUFFER, 0);
    GL<PFNGLDELETEFRAMEBUFFERSPROC>("glDeleteFramebuffers")(1, &framebuffer);
    return {pixel[0], pixel[1], pixel[2], pixel[3]};
}

TEST_F(GlesSurfaceTest, ACacheBackedTargetIsAPixelBufferTextureThatFollowsTheBuffer)
{
    RenderingSurfaceParams params = Params(1);
    params.textureCacheBacked = 1;
    Main().recreateSurface(params);
    const OrvanDisplaySurfaceGLES& surface = Surface();
    ASSERT_TRUE(surface.cvTextureCache);
    ASSERT_TRUE(surface.cacheBackingPixelBuffer);
    EXPECT_EQ(surface.cacheBackingPixelBuffer->Width(), 64);
    EXPECT_EQ(surface.cacheBackingPixelBuffer->PixelFormat(), host::corevideo::kPixelFormat32BGRA);
    EXPECT_TRUE(surface.cacheBackingPixelBuffer->Attributes().openGLESCompatible);
    EXPECT_NE(surface.offscreenFramebuffer, 0u);
    // The engine's target is the cache's own texture rather than a second one holding a copy,
    // which is why writes to the pixel buffer can show up in it.
    EXPECT_EQ(surface.targetColorRT, GetGLTextureFromCVTextureCache(surface.cvTextureCacheTexture));
    EXPECT_EQ(TextureCacheNativeTexture(nullptr), 0u);
    {
        GLContextScope scope(surface.context);
        EXPECT_EQ(FramebufferStatus(surface.offscreenFramebuffer), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
        // BGRA bytes written into the buffer show as RGBA after a flush.
        uint8_t* bytes = surface.cacheBackingPixelBuffer->BaseAddress();
        // The bytes are blue 153, green 102, red 51 and alpha 255, so the texel reads back as red
        // 51, green 102, blue 153, alpha 255.
        bytes[0] = 153;
        bytes[1] = 102;
        bytes[2] = 51;
        bytes[3] = 255;
        // The change is marked before the flush, since a write through the raw pointer does not
        // announce itself.
        surface.cacheBackingPixelBuffer->MarkChanged();
        TextureCacheFlush(surface.cvTextureCache);
        EXPECT_EQ(FirstTexel(surface.targetColorRT), (std::vector<int>{51, 102, 153, 255}));
    }
    // The pixel buffer's texture is the cache's to delete; the back end is not told of it.
    bridgeCalls.clear();
    Main().recreateSurface(Params(1));
    // Finding the prefix at position 0 matches the call whatever its arguments are.
    EXPECT_EQ(std::count_if(bridgeCalls.begin(), bridgeCalls.end(),
                            [](const std::string& call) { return call.rfind("BridgeForgetGLTexture", 0) == 0; }),
              0);
    EXPECT_FALSE(Surface().cvTextureCache);
    EXPECT_EQ(Surface().offscreenFramebuffer, 0u);
}

TEST_F(GlesSurfaceTest, TextureCacheRefusesMismatchedImagesWithItsMessage)
{
    Main().recreateSurface(Params(1));
    TextureCacheRef cache = TextureCacheCreate();
    ASSERT_TRUE(cache);
    PixelBufferRef buffer = TextureCacheCreatePixelBuffer(8, 4);
    ASSERT_TRUE(buffer);
    // A zero width gives an empty reference instead of a buffer.
    EXPECT_FALSE(TextureCacheCreatePixelBuffer(0, 4));
    testing::internal::CaptureStdout();
    // Each refusal returns nothing and prints one line. Asking for 4x4 of an 8x4 buffer and
    // passing no image both give -6661, while asking for half floats from a buffer of another
    // pixel format gives -6680.
    EXPECT_FALSE(TextureCacheTextureFromImage(cache, buffer, 4, 4));
    EXPECT_FALSE(TextureCacheTextureFromImage(cache, nullptr, 8, 4));
    EXPECT_FALSE(TextureCacheHalfFloatTextureFromImage(cache, buffer, 8, 4));
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Error at CVOpenGLESTextureCacheCreateTextureFromImage: -6661\n"
              "Error at CVOpenGLESTextureCacheCreateTextureFromImage: -6661\n"
              "Error at CVOpenGLESTextureCacheCreateTextureFromImage: -6680\n");
    // The same cache and buffer work once the size matches, so the refusals left both usable.
    TextureCacheTextureRef texture = TextureCacheTextureFromImage(cache, buffer, 8, 4);
    ASSERT_TRUE(texture);
    EXPECT_EQ(TextureCacheNativeTexture(texture), std::static_pointer_cast<host::corevideo::GlesTexture>(texture)->Name());

    auto half = host::corevideo::PixelBuffer::Create(8, 4, host::corevideo::kPixelFormatOneComponent16Half, {});
    ASSERT_TRUE(half);
    EXPECT_TRUE(TextureCacheHalfFloatTextureFromImage(cache, half, 8, 4));
}
}
}
