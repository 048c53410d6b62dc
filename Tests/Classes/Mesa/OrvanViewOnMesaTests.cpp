// The rendering view re-making the main display's surface on real Mesa: when the size, the
// rotation or the rendering settings call for it, and the hidden frames that refill it.
#include "Classes/DisplayManager.h"
#include "Classes/GlesHelper.h"
#include "Classes/OrvanView.h"
#include "Classes/ShellRendering.h"
#include "Host/OpenGLES/Context.h"
#include "Platform/iOS/BridgeQueries.h"
#include "Tests/Classes/ShellTestFixture.h"
#include "Tests/Support/GLES/EglTestContext.h"
#include "Tests/Support/IOSBridge/RecordingSurfaceServices.h"

namespace orvan::test
{
namespace
{
using namespace host::uikit;
using Calls = std::vector<std::string>;

// Lets the view decide when the main display's surface is re-made and reads the decision from a
// filtered list of bridge calls. Bounds, rendering size, surface settings and rotation are changed
// from outside; the view then re-makes the surface at the next check or when rotation ends, and
// "BridgeSetBackBufferSurfaces" in the list shows that it did. Tests call StartGraphics first,
// since before it there is no surface to look at. The engine counts as running only where a test
// sets gEngineReady, and until then a re-creation draws no frames.
class OrvanViewOnMesa : public ShellTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(EglTestContext::Open("3.0")) << EglTestContext::Error();
        EglTestContext::InstallResolver();
        ShellResetRenderingSelection();
        GetShellSeams() = InstalledShellSeams();
        FakeBridge().renderingAPIs = {apiOpenGLES3};
        FakeBridge().bindFramebuffersInGL = true;
        // Matches the view's 64x48, so the first surface has the size that the view already shows.
        FakeBridge().renderingWidth = 64;
        FakeBridge().renderingHeight = 48;
        // The suppress flag is read while the frame call is being made, because by the time the
        // test looks at the list it has been switched back. Other calls are kept by prefix, so
        // their arguments stay in the list.
        FakeBridge().record = [this](const std::string& call) {
            // Frames note whether their present would be shown; the display's own GL calls are left out.
            if (call == "BridgeFrame")
                bridgeCalls.push_back(gSuppressPresent ? "BridgeFrame(hidden)" : "BridgeFrame(shown)");
            else
                for (const char* kept : {"BridgeUpdateScreenSize", "BridgeSetSafeArea", "BridgeSetBackBufferSurfaces",
                                         "BridgePumpInput"})
                    if (call.rfind(kept, 0) == 0)
                        bridgeCalls.push_back(call);
        };
        controller = std::make_shared<OrvanAppController>();
        app = std::make_unique<Application>(controller, loop, notifications, profile);
        controller->selectRenderingAPI();
        ASSERT_EQ(ShellSelectedRenderingAPI(), apiOpenGLES3);
        // Has to come before the view is constructed, since the API set here decides the kind of
        // layer it gets.
        OrvanRenderingView::InitializeForAPI(apiOpenGLES3);
        DisplayManager::Initialize();
        view = std::make_shared<OrvanView>(Rect{{0, 0}, {64, 48}});
        window = std::make_shared<Window>(Rect{{0, 0}, {64, 48}});
        window->AddSubview(view);
        DisplayManager::Instance().mainDisplay()->createWithWindowAndView(window, view);
        previous = host::gles::Context::Current();
    }

    void TearDown() override
    {
        // This flag is global, so it is put back before shutdown; otherwise the next test would
        // start with a running engine.
        gEngineReady = false;
        DisplayManager::Shutdown();
        ShellResetRenderingSelection();
        EXPECT_EQ(host::gles::Context::Current(), previous);
    }

    // Graphics started: the first surface is made by the view.
    void StartGraphics()
    {
        controller->callbackGfxInited();
        view->recreateRenderingSurface();
        // A completed rotation sets the starting orientation to 1, which later appears as the last
        // number of BridgeUpdateScreenSize(80,48,1).
        view->willRotateToOrientation(1, 0);
        view->didRotate();
        // Cleared last, so that a test sees only the calls it causes itself.
        bridgeCalls.clear();
    }

    static OrvanDisplaySurfaceBase& Surface() { return *MainDisplaySurface(); }

    RecordingSurfaceServices services;
    std::shared_ptr<OrvanAppController> controller;
    std::unique_ptr<Application> app;
    std::shared_ptr<OrvanView> view;
    std::shared_ptr<Window> window;
    std::shared_ptr<host::gles::Context> previous;
    Calls bridgeCalls;
};

TEST_F(OrvanViewOnMesa, TheViewMakesTheFirstSurfaceAtTheWantedResolutionWhenGraphicsStart)
{
    EXPECT_EQ(view->Layer().Kind(), host::quartzcore::LayerKind::Gles);
    StartGraphics();
    ASSERT_NE(MainDisplaySurface(), nullptr);
    EXPECT_EQ(Surface().targetWidth, 64u);
    EXPECT_EQ(Surface().targetHeight, 48u);
    EXPECT_NE(Surface().renderColorBuffer, nullptr);
    // Nothing changed since, so the frame's check leaves the surface alone.
    view->recreateRenderingSurfaceIfNeeded();
    EXPECT_EQ(bridgeCalls, Calls{});
}

TEST_F(OrvanViewOnMesa, ABoundsChangeRemakesTheSurfaceOnceAtTheNextFrameNotDuringLayout)
{
    StartGraphics();
    view->SetBounds({{0, 0}, {80, 48}});
    // The wanted rendering size is set apart from the view's bounds, so both have to move for the
    // new surface to be 80 wide.
    FakeBridge().renderingWidth = 80;
    view->LayoutIfNeeded();
    EXPECT_EQ(bridgeCalls, (Calls{"BridgeUpdateScreenSize(80,48,1)", "BridgeSetSafeArea(0,0,80,48)"}));
    // Layout reports the new screen size and safe area but only marks the surface as out of date.
    EXPECT_TRUE(view->shouldRecreateView());

    bridgeCalls.clear();
    view->recreateRenderingSurfaceIfNeeded();
    // The second check finds the surface up to date, so a single re-creation is recorded for the
    // two calls.
    view->recreateRenderingSurfaceIfNeeded();
    EXPECT_EQ(bridgeCalls, Calls{"BridgeSetBackBufferSurfaces(color,depth)"});
    EXPECT_EQ(Surface().targetWidth, 80u);
    EXPECT_FALSE(view->shouldRecreateView());
}

TEST_F(OrvanViewOnMesa, RenderingSettingsDecideWhetherTheFrameRemakesTheSurface)
{
    struct Row
    {
        const char* name;
        // A plain function pointer, so the lambdas can't capture and each change is limited to the
        // settings and the bridge passed in.
        void (*change)(EngineSurfaceSettings&, FakeLifecycleBridge&);
        bool remakes;
    };
    StartGraphics();
    // Each of these is compared with a 64x48 surface made from default settings; the first, for
    // example, asks for 64x40. Anti-aliasing calls for a new surface only if the GL driver
    // supports multisampling, so its expectation is asked at run time.
    const Row rows[] = {
        {"a new requested resolution", [](EngineSurfaceSettings&, FakeLifecycleBridge& bridge) { bridge.renderingHeight = 40; },
         true},
        {"sRGB", [](EngineSurfaceSettings& settings, FakeLifecycleBridge&) { settings.linearColorSpace = true; }, true},
        {"no depth and stencil",
         [](EngineSurfaceSettings& settings, FakeLifecycleBridge&) { settings.disableDepthAndStencilBuffers = true; }, true},
        {"anti-aliasing", [](EngineSurfaceSettings& settings, FakeLifecycleBridge&) { settings.qualityAntiAliasing = 4; },
         GlesMultisampleSupported()},
        {"only the Metal framebuffer setting",
         [](EngineSurfaceSettings& settings, FakeLifecycleBridge&) { settings.metalFramebufferOnly = true; }, false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        // Settings and size go back to the defaults and the surface is re-made from them, so a
        // change left by one row can't cause the next row's re-creation.
        services.settings = EngineSurfaceSettings();
        FakeBridge().renderingWidth = 64;
        FakeBridge().renderingHeight = 48;
        view->recreateRenderingSurface();
        bridgeCalls.clear();

        row.change(services.settings, FakeBridge());
        view->recreateRenderingSurfaceIfNeeded();
        EXPECT_EQ(bridgeCalls, row.remakes ? Calls{"BridgeSetBackBufferSurfaces(color,depth)"} : Calls{});
    }
}

TEST_F(OrvanViewOnMesa, ARunningEngineRefillsTheNewSurfaceWithHiddenFramesTwoWhileRotating)
{
    StartGraphics();
    // Set only after StartGraphics, so the first surface is made without drawing frames.
    gEngineReady = true;

    view->recreateRenderingSurface();
    // The new surface starts without the engine's picture, so one frame is run at once with its
    // present suppressed.
    EXPECT_EQ(bridgeCalls, (Calls{"BridgeSetBackBufferSurfaces(color,depth)", "BridgePumpInput", "BridgeFrame(hidden)"}));

    bridgeCalls.clear();
    view->willRotateToOrientation(3, 1);
    view->SetBounds({{0, 0}, {48, 64}});
    FakeBridge().renderingWidth = 48;
    FakeBridge().renderingHeight = 64;
    view->LayoutIfNeeded();
    view->didRotate();
    // The size and orientation 3 are reported first, then the surface is re-made once and filled
    // by two hidden frames, each after its own input pump.
    EXPECT_EQ(bridgeCalls, (Calls{"BridgeUpdateScreenSize(48,64,3)", "BridgeSetSafeArea(0,0,48,64)",
                                  "BridgeSetBackBufferSurfaces(color,depth)", "BridgePumpInput", "BridgeFrame(hidden)",
                                  "BridgePumpInput", "BridgeFrame(hidden)"}));
    EXPECT_FALSE(view->viewIsRotating());
    EXPECT_EQ(Surface().targetWidth, 48u);
    // Suppression ends with the refill, so the engine's next ordinary frame will be shown.
    EXPECT_FALSE(gSuppressPresent);

    // A paused engine renders nothing; the surface is still re-made.
    bridgeCalls.clear();
    FakeBridge().paused = true;
    view->recreateRenderingSurface();
    EXPECT_EQ(bridgeCalls, Calls{"BridgeSetBackBufferSurfaces(color,depth)"});
}
}
}
