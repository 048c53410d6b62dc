// Frame work of the controller: the rendering-API choice at launch, the display link that paces
// frames at the engine's target rate, one frame per tick, and the graphics back end's callbacks.
#include <memory>

#include "Classes/DeviceSettings.h"
#include "Classes/DisplayManager.h"
#include "Classes/GlesHelper.h"
#include "Classes/MetalHelper.h"
#include "Classes/OrvanAppController.h"
#include "Classes/ShellRendering.h"
#include "Classes/ShellSeams.h"
#include "Host/Darwin/Frameworks.h"
#include "Host/Foundation/Assertions.h"
#include "Host/Metal/Device.h"
#include "Host/OpenGLES/Context.h"
#include "Host/UIKit/Screen.h"
#include "Platform/iOS/LifecycleBridge.h"

namespace
{
constexpr int kMaximumListedAPIs = 3;
constexpr int kScreenMaximumWithoutRate = 60;
constexpr const char* kMetalFrameworkPath = "/System/Library/Frameworks/Metal.framework";
constexpr const char* kMetalDeviceFactory = "MTLCreateSystemDefaultDevice";

// Holds apiNone until selectRenderingAPI succeeds, which is how a missing or repeated selection is
// noticed.
int gSelectedRenderingAPI = apiNone;
std::shared_ptr<host::gles::Context> gEAGLContext;
std::shared_ptr<host::darwin::Framework> gMetalBundle;
std::shared_ptr<host::metal::Device> gMetalDevice;
bool gGfxInited = false;
// Worked out in callbackFramerateChange and read after each frame by processTouchEvents.
bool gPumpTouchEvents = false;

// Prefers the run loop the controller was given, then the application's; the result is null when
// there is neither, so callers check it.
host::foundation::RunLoop* CurrentRunLoop(host::foundation::RunLoop* known)
{
    if (known)
        return known;
    if (host::uikit::Application* application = host::uikit::Application::Shared())
        return &application->GetRunLoop();
    return nullptr;
}

int ScreenMaximumFramesPerSecond()
{
    host::uikit::Application* application = host::uikit::Application::Shared();
    const int maximum = application ? application->MainScreen()->MaximumFramesPerSecond() : 0;
    // A screen that reports no rate, or a missing application, counts as 60, so the display link
    // and the rate comparison have a positive maximum.
    return maximum > 0 ? maximum : kScreenMaximumWithoutRate;
}

std::shared_ptr<host::metal::Device> CreateSystemDefaultMetalDevice()
{
    using DeviceFactory = void* (*)();
    // The factory is looked up by name at run time, so a system without it yields a null device
    // here and the selection can move on to another API.
    void* symbol = host::darwin::HostFrameworks().LookupSymbol(kMetalDeviceFactory);
    void* device = symbol ? reinterpret_cast<DeviceFactory>(symbol)() : nullptr;
    // The factory hands out the device the framework keeps; the shell holds it from here on.
    return device ? static_cast<host::metal::Device*>(device)->shared_from_this() : nullptr;
}

bool TrySelectMetal()
{
    gMetalBundle = host::darwin::HostFrameworks().BundleAtPath(kMetalFrameworkPath);
    if (!gMetalBundle)
        return false;
    // The framework has to be loaded before the device is created, because the factory symbol
    // comes from it. If no device results, it is unloaded again and the caller tries the next API.
    gMetalBundle->Load();
    gMetalDevice = CreateSystemDefaultMetalDevice();
    if (gMetalDevice)
        return true;
    gMetalBundle->Unload();
    return false;
}
}

int ShellSelectedRenderingAPI() { return gSelectedRenderingAPI; }
std::shared_ptr<host::gles::Context> ShellEAGLContext() { return gEAGLContext; }
std::shared_ptr<host::darwin::Framework> ShellMetalBundle() { return gMetalBundle; }
std::shared_ptr<host::metal::Device> ShellMetalDevice() { return gMetalDevice; }
bool ShellGfxInited() { return gGfxInited; }
bool ShellPumpTouchEvents() { return gPumpTouchEvents; }

void ShellResetRenderingSelection()
{
    gSelectedRenderingAPI = apiNone;
    gEAGLContext.reset();
    gMetalBundle.reset();
    gMetalDevice.reset();
    gGfxInited = false;
    gPumpTouchEvents = false;
}

int OrvanAppController::renderingAPI() const
{
    if (gSelectedRenderingAPI == apiNone)
        host::foundation::ReportProgrammingError(
            "[OrvanAppController renderingAPI] called before [OrvanAppController selectRenderingApi]",
            "-[OrvanAppController renderingAPI]", __FILE__, __LINE__);
    return gSelectedRenderingAPI;
}

// Tries the engine's listed APIs in order and keeps the first that really works. With Metal before
// OpenGL ES 3, a device without Metal fails TrySelectMetal and ends up with an ES 3 context. If
// none works, the selection remains apiNone.
void OrvanAppController::selectRenderingAPI()
{
    if (gSelectedRenderingAPI != apiNone)
        host::foundation::ReportProgrammingError("[OrvanAppController selectRenderingApi] called twice",
                                                 "-[OrvanAppController selectRenderingAPI]", __FILE__, __LINE__);
    int apis[kMaximumListedAPIs] = {};
    const int count = BridgeRenderingAPIList(kMaximumListedAPIs, apis);
    // Bounded by the array as well as by the count, so a reported count above 3 cannot read past
    // the end.
    for (int i = 0; i < count && i < kMaximumListedAPIs; ++i)
    {
        const int api = apis[i];
        if (api == apiOpenGLES2 || api == apiOpenGLES3)
        {
            gEAGLContext = host::gles::Context::Create(api);
            if (gEAGLContext)
            {
                gSelectedRenderingAPI = api;
                return;
            }
        }
        else if (api == apiMetal && TrySelectMetal())
        {
            gSelectedRenderingAPI = apiMetal;
            return;
        }
    }
    gSelectedRenderingAPI = apiNone;
}

void OrvanAppController::createDisplayLink()
{
    // The callback captures this, so the link must be invalidated with destroyDisplayLink before
    // the controller goes away.
    m_DisplayLink = host::quartzcore::DisplayLink::Create([this](host::quartzcore::DisplayLink&) { repaintDisplayLink(); },
                                                          ScreenMaximumFramesPerSecond());
    _displayLink = m_DisplayLink;
    // Passing -1 fetches the engine's own target rate. It comes after m_DisplayLink is set, since
    // the rate is applied just to an existing link, and before the link joins the run loop, so the
    // first tick already has the right pace.
    callbackFramerateChange(-1);
    // Common modes keep frames coming while touches are tracked.
    if (host::foundation::RunLoop* runLoop = CurrentRunLoop(m_RunLoop))
        m_DisplayLink->AddToRunLoop(*runLoop, host::foundation::kCommonRunLoopModes);
}

void OrvanAppController::destroyDisplayLink()
{
    // Invalidated explicitly, because dropping these two references alone would not end the ticks
    // if the run loop still holds the link.
    if (m_DisplayLink)
        m_DisplayLink->Invalidate();
    m_DisplayLink.reset();
    _displayLink.reset();
}

// Values of 0 or less mean the engine's target rate. On a 60 Hz screen, 30 sets the link to 30 and
// turns touch pumping off; 120 is cut to 60 and turns pumping on if there is more than one
// processor.
void OrvanAppController::callbackFramerateChange(int fps)
{
    const int maximum = ScreenMaximumFramesPerSecond();
    if (fps <= 0)
        fps = BridgeTargetFrameRate();
    gPumpTouchEvents = fps >= maximum && DeviceProcessorCount() > 1;
    if (m_DisplayLink)
        m_DisplayLink->SetPreferredFramesPerSecond(fps < maximum ? fps : maximum);
}

void OrvanAppController::repaintDisplayLink()
{
    // Paused while the frame runs, so a long frame never has a second tick queued behind it.
    if (m_DisplayLink)
        m_DisplayLink->SetPaused(true);
    // While the application is not active the tick does no work, but the link is still unpaused
    // below, so frames resume by themselves later.
    if (!gDidResignActive)
    {
        repaint();
        processTouchEvents();
    }
    if (m_DisplayLink)
        m_DisplayLink->SetPaused(false);
}

void OrvanAppController::repaint()
{
    const ShellSeams& seams = GetShellSeams();
    // Orientation and surface changes are handled before the engine runs, so the frame is drawn
    // into a surface that already fits. Deferred interface requests are applied even while the
    // engine is paused; just the frame itself is skipped.
    if (seams.checkOrientationRequest)
        seams.checkOrientationRequest();
    if (_orvanView && seams.recreateRenderingSurfaceIfNeeded)
        seams.recreateRenderingSurfaceIfNeeded(*_orvanView);
    BridgeApplyDeferredUIRequests();
    if (!BridgeIsPaused())
        ShellRunEngineFrame();
}

void OrvanAppController::processTouchEvents()
{
    // Pumping is used when the target rate reaches the screen's maximum, where frames follow so
    // closely that waiting touches could otherwise be handled a frame late.
    if (!gPumpTouchEvents)
        return;
    host::uikit::Application* application = host::uikit::Application::Shared();
    // Accepting input here would deliver touches at a time when the application has asked for them
    // to be ignored.
    if (application && application->IsIgnoringInteractionEvents())
        return;
    // Delivers touches that are already waiting now rather than after the next frame.
    if (host::foundation::RunLoop* runLoop = CurrentRunLoop(m_RunLoop))
        runLoop->AcceptInput(host::foundation::kDefaultRunLoopMode);
}

// Runs when the engine's graphics device is ready, so an API must have been selected by then;
// anything other than Metal takes the OpenGL ES path. The API's own setup comes first, because
// attaching the render delegate and recreating the view's surface build on it. Capture is allowed
// last, on the main surface as it stands after that.
void OrvanAppController::callbackGfxInited()
{
    if (gSelectedRenderingAPI == apiMetal)
        MetalInitRendering();
    else
        InitRenderingGLES();
    gGfxInited = true;
    shouldAttachRenderDelegate();
    const ShellSeams& seams = GetShellSeams();
    if (_orvanView && seams.recreateRenderingSurface)
        seams.recreateRenderingSurface(*_orvanView);
    if (OrvanDisplaySurfaceBase* surface = MainDisplaySurface())
        surface->captureAllowed = 1;
}

void OrvanAppController::callbackPresent(const void*)
{
    // Presenting is skipped while it is suppressed or the application is inactive. The statistics
    // argument is not used.
    if (gSuppressPresent || gDidResignActive)
        return;
    // Asks for an existing manager and does not create one just to present nothing.
    if (DisplayManager* manager = DisplayManager::ExistingInstance())
        manager->presentAll(gSelectedRenderingAPI == apiMetal);
}

void ShellGfxDeviceReady()
{
    // The engine may call these entry points without a controller in place; the call then has no
    // effect.
    if (gAppController)
        gAppController->callbackGfxInited();
}

void ShellPresentFrame(const void* frameStats)
{
    if (gAppController)
        gAppController->callbackPresent(frameStats);
}

void ShellFrameRateChanged(int fps)
{
    if (gAppController)
        gAppController->callbackFramerateChange(fps);
}

void ShellInitMainDisplayRendering()
{
    // Does nothing unless both the manager and its main display exist.
    if (DisplayManager* manager = DisplayManager::ExistingInstance(); manager && manager->mainDisplay())
        manager->mainDisplay()->initRendering();
}

void ShellRunEngineFrame()
{
    // The scope lasts until the function returns, so it covers both input and frame. Input is
    // pumped first so that this frame sees the latest events.
    GLContextScope scope(MainDisplaySurface());
    BridgePumpInput();
    BridgeFrame();
}

void ShellEndMainDisplayFrame()
{
    if (DisplayManager* manager = DisplayManager::ExistingInstance())
        manager->endFrameRendering();
}

namespace
{
OrvanDisplaySurfaceMTL* MainDisplaySurfaceMTL()
{
    // The cast gives null both for a surface of another API and for no surface at all, so the
    // accessors below return null instead of reading Metal fields from an OpenGL ES record.
    return dynamic_cast<OrvanDisplaySurfaceMTL*>(MainDisplaySurface());
}
}

RenderSurfaceBase* ShellMainDisplayColorSurface()
{
    OrvanDisplaySurfaceMTL* surface = MainDisplaySurfaceMTL();
    return surface ? surface->renderColorBuffer : nullptr;
}

RenderSurfaceBase* ShellMainDisplayDepthSurface()
{
    OrvanDisplaySurfaceMTL* surface = MainDisplaySurfaceMTL();
    return surface ? surface->renderDepthBuffer : nullptr;
}

std::shared_ptr<host::metal::CommandQueue> ShellMainDisplayCommandQueue()
{
    OrvanDisplaySurfaceMTL* surface = MainDisplaySurfaceMTL();
    return surface ? surface->renderCommandQueue : nullptr;
}

std::shared_ptr<host::metal::CommandQueue> ShellMainDisplayDrawableCommandQueue()
{
    OrvanDisplaySurfaceMTL* surface = MainDisplaySurfaceMTL();
    return surface ? surface->drawableQueue : nullptr;
}

void ShellPreparePresentMainDisplay()
{
    // On a surface that is not Metal there is nothing to prepare here, and the call passes without
    // effect.
    if (OrvanDisplaySurfaceMTL* surface = MainDisplaySurfaceMTL())
        MetalPreparePresent(surface);
}
