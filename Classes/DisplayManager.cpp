#include "Classes/DisplayManager.h"
#include "Classes/OrvanView.h"

#include <algorithm>
#include <cmath>

#include "Classes/DisplaySurfaceServices.h"
#include "Classes/GlesHelper.h"
#include "Classes/MetalHelper.h"
#include "Classes/ShellRendering.h"
#include "Host/Foundation/Assertions.h"
#include "Host/Metal/CommandQueue.h"
#include "Host/Metal/Device.h"
#include "Host/Metal/MetalLayer.h"
#include "Host/OpenGLES/Context.h"
#include "Host/QuartzCore/GlesLayer.h"
#include "Host/UIKit/Application.h"
#include "Host/UIKit/Screen.h"
#include "Host/UIKit/Window.h"
#include "Platform/iOS/LifecycleBridge.h"

namespace
{
constexpr const char* kSourceFile = "Classes/Orvan/DisplayManager";

// Lives until the process ends and is never destroyed at exit, when the notification centre it
// observes may already be gone.
DisplayManager*& InstanceSlot()
{
    static DisplayManager* instance = nullptr;
    return instance;
}

bool IsMetal(const OrvanDisplaySurfaceBase* surface)
{
    return surface && surface->api == apiMetal;
}

// Whether the surface's displayable buffer exists, so the surface can be used as it is.
bool IsUsable(const OrvanDisplaySurfaceBase* surface)
{
    if (const auto* metal = dynamic_cast<const OrvanDisplaySurfaceMTL*>(surface))
        return metal->layer != nullptr;
    const auto* gles = dynamic_cast<const OrvanDisplaySurfaceGLES*>(surface);
    return gles && gles->displayFramebuffer != 0;
}
}

float ShellScreenScale(const host::uikit::Screen& screen)
{
    double nativeScale = screen.NativeScale();
    if (std::isnan(nativeScale) || nativeScale == 0.0)
        nativeScale = 1.0;
    const float fixedScale = BridgeFixedDPIScale(nativeScale);
    return fixedScale > 0.0f ? fixedScale : static_cast<float>(nativeScale);
}

DisplayConnection::DisplayConnection(std::shared_ptr<Screen> screen) : _screen(std::move(screen))
{
    // The host's screens have one mode and no overscan, so the preferred mode is already current.
    if (_screen)
        _screenSize = _screen->PixelSize();
}

DisplayConnection::~DisplayConnection()
{
    destroySurface();
    _view.reset();
    _window.reset();
}

void DisplayConnection::destroySurface()
{
    if (!_surface)
        return;
    if (IsMetal(_surface.get()))
    {
        OrvanDisplaySurfaceMTL* metal = surfaceMTL();
        MetalDestroySystemBuffers(metal);
        MetalDestroyTargetBuffers(metal);
        MetalDestroyDepthBuffer(metal);
        MetalDestroyEngineSurfaces(metal);
    }
    else if (auto* gles = surfaceGLES())
    {
        GlesDestroySystemBuffers(gles);
        GlesDestroyTargetBuffers(gles);
        GlesDestroyDepthBuffer(gles);
        GlesDestroyEngineSurfaces(gles);
    }
    _surface.reset();
}

OrvanDisplaySurfaceGLES* DisplayConnection::surfaceGLES() const
{
    if (!_surface)
        return nullptr;
    if (_surface->api == apiMetal)
    {
        host::foundation::ReportProgrammingError("_surface->api != apiMetal", "-[DisplayConnection surfaceGLES]",
                                                 kSourceFile, __LINE__);
        return nullptr;
    }
    return static_cast<OrvanDisplaySurfaceGLES*>(_surface.get());
}

OrvanDisplaySurfaceMTL* DisplayConnection::surfaceMTL() const
{
    if (!_surface)
        return nullptr;
    if (_surface->api != apiMetal)
    {
        host::foundation::ReportProgrammingError("_surface->api == apiMetal", "-[DisplayConnection surfaceMTL]",
                                                 kSourceFile, __LINE__);
        return nullptr;
    }
    return static_cast<OrvanDisplaySurfaceMTL*>(_surface.get());
}

void DisplayConnection::createWithWindowAndView(std::shared_ptr<host::uikit::Window> window,
                                                std::shared_ptr<host::uikit::View> view)
{
    _window = std::move(window);
    _view = std::move(view);
    if (!_view)
        return;
    const host::quartzcore::Rect& bounds = _view->Layer().Bounds();
    const double scale = _view->ContentScaleFactor();
    _screenSize = {scale * std::round(static_cast<float>(bounds.Width())),
                   scale * std::round(static_cast<float>(bounds.Height()))};
}

void DisplayConnection::createView(bool useForRendering, bool show)
{
    host::uikit::Application* application = host::uikit::Application::Shared();
    if (application && _screen == application->MainScreen())
    {
        host::foundation::ReportProgrammingError(
            "DisplayConnection for mainScreen should be created with createWithWindow:andView:",
            "-[DisplayConnection createView:showRightAway:]", kSourceFile, __LINE__);
        return;
    }
    if (_view || !_screen)
        return;
    const host::quartzcore::Rect bounds = _screen->Bounds();
    auto window = std::make_shared<host::uikit::Window>(bounds);
    window->SetScreen(_screen);
    // A rendering view of the selected API's layer kind; it reports nothing to the engine, whose
    // screen is the main one.
    std::shared_ptr<host::uikit::View> view = useForRendering ? std::make_shared<OrvanRenderingView>(bounds)
                                                              : std::make_shared<host::uikit::View>(bounds);
    view->SetFrame(bounds);
    view->SetContentScaleFactor(ShellScreenScale(*_screen));
    // The view's layer shows on this screen.
    view->Layer().SetDisplayIndex(_screen->DisplayIndex());
    createWithWindowAndView(window, view);
    if (show)
    {
        window->AddSubview(view);
        window->SetHidden(false);
    }
}

void DisplayConnection::shouldShowWindow(bool show)
{
    if (!_window)
        return;
    _window->SetHidden(!show);
    _window->SetScreen(show ? _screen : nullptr);
}

void DisplayConnection::initRendering()
{
    if (_surface)
        return;
    const int api = ShellSelectedRenderingAPI();
    if (api == apiMetal)
    {
        auto surface = std::make_unique<OrvanDisplaySurfaceMTL>();
        if (_view)
            surface->layer = std::dynamic_pointer_cast<host::metal::MetalLayer>(_view->SharedLayer());
        surface->device = ShellMetalDevice();
        if (surface->device)
        {
            surface->renderCommandQueue = surface->device->NewCommandQueue();
            surface->drawableQueue = surface->device->NewCommandQueue();
        }
        surface->frameIndex = 0;
        surface->api = api;
        _surface = std::move(surface);
        return;
    }
    auto surface = std::make_unique<OrvanDisplaySurfaceGLES>();
    if (_view)
        surface->layer = std::dynamic_pointer_cast<host::quartzcore::GlesLayer>(_view->SharedLayer());
    // Every screen shares textures and buffers with the engine's context.
    surface->context = GlesMakeSharedContext(ShellEAGLContext());
    surface->api = api;
    _surface = std::move(surface);
}

void DisplayConnection::recreateSurface(const RenderingSurfaceParams& params)
{
    initRendering();
    OrvanDisplaySurfaceBase* surface = _surface.get();
    if (!surface)
        return;
    OrvanDisplaySurfaceMTL* metal = IsMetal(surface) ? static_cast<OrvanDisplaySurfaceMTL*>(surface) : nullptr;
    OrvanDisplaySurfaceGLES* gles = metal ? nullptr : static_cast<OrvanDisplaySurfaceGLES*>(surface);

    double newWidth = 0.0;
    double newHeight = 0.0;
    if (_view)
    {
        const double scale = static_cast<float>(_view->ContentScaleFactor());
        newWidth = _view->Layer().Bounds().Width() * scale;
        newHeight = _view->Layer().Bounds().Height() * scale;
    }
    _screenSize = {newWidth, newHeight};

    const bool msaaAllowed = metal ? MetalMultisampleAllowed() : GlesMultisampleSupported();
    const uint32_t oldSystemWidth = surface->systemWidth;
    const uint32_t oldSystemHeight = surface->systemHeight;
    const bool systemChanged = newWidth != static_cast<double>(oldSystemWidth) ||
                               newHeight != static_cast<double>(oldSystemHeight);
    const bool msaaChanged = msaaAllowed && surface->surfaceSampleCount != params.requestedSampleCount;
    const bool targetChanged =
        (params.requestedWidth > 0 && static_cast<uint32_t>(params.requestedWidth) != surface->targetWidth) ||
        (params.requestedHeight > 0 && static_cast<uint32_t>(params.requestedHeight) != surface->targetHeight) ||
        (params.requestedWidth <= 0 && surface->targetWidth != oldSystemWidth) ||
        (params.requestedHeight <= 0 && surface->targetHeight != oldSystemHeight);
    const bool sizeChanged = systemChanged || targetChanged;
    const bool cacheChanged = surface->textureCacheBacked != params.textureCacheBacked;
    const bool depthModeChanged =
        surface->noDepthStencil != params.noDepthStencil || surface->depthMemoryless != params.memorylessDepthMode;

    surface->noDepthStencil = params.noDepthStencil;
    surface->systemWidth = static_cast<uint32_t>(newWidth);
    surface->systemHeight = static_cast<uint32_t>(newHeight);
    surface->targetWidth = params.requestedWidth > 0 ? static_cast<uint32_t>(params.requestedWidth) : surface->systemWidth;
    surface->targetHeight =
        params.requestedHeight > 0 ? static_cast<uint32_t>(params.requestedHeight) : surface->systemHeight;
    surface->surfaceSampleCount = msaaAllowed ? params.requestedSampleCount : 0;
    surface->wantsSRGB = params.wantsSRGB;
    surface->wantsWideColor = params.wantsWideColor;
    surface->textureCacheBacked = params.textureCacheBacked;
    surface->depthMemoryless = params.memorylessDepthMode;

    bool remade = false;
    if (metal)
    {
        metal->framebufferOnly = params.metalFramebufferOnly;
        if (systemChanged || !metal->displayColorRenderbuffer)
        {
            MetalCreateSystemBuffers(metal);
            remade = true;
        }
    }
    else if (systemChanged || gles->displayFramebuffer == 0)
    {
        GlesCreateSystemBuffers(gles);
        remade = true;
    }
    if (sizeChanged || msaaChanged || cacheChanged)
    {
        if (metal)
            MetalCreateTargetBuffers(metal);
        else
            GlesCreateTargetBuffers(gles);
        remade = true;
    }
    const bool depthRemade = sizeChanged || msaaChanged || depthModeChanged;
    if (depthRemade)
    {
        if (metal)
            MetalCreateDepthBuffer(metal);
        else
            GlesCreateDepthBuffer(gles);
    }
    if (depthRemade || remade)
    {
        if (metal)
            MetalCreateEngineSurfaces(metal);
        else
            GlesCreateEngineSurfaces(gles);
    }

    BridgeForgetDisplaySize(_screen.get());
}

void DisplayConnection::requestRenderingResolution(Size size)
{
    _requestedRenderingSize = size;
    _needRecreateSurface = true;
}

void DisplayConnection::present()
{
    OrvanDisplaySurfaceBase* base = _surface.get();
    if (!base)
        return;
    if (IsMetal(base))
    {
        MetalPreparePresent(surfaceMTL());
        MetalPresentSurface(surfaceMTL());
    }
    else
    {
        PreparePresentGLES(surfaceGLES());
        GlesPresentSurface(surfaceGLES());
    }
    if (!_needRecreateSurface)
        return;
    OrvanDisplaySurfaceBase* surface = base;
    RenderingSurfaceParams params;
    params.requestedSampleCount = surface->surfaceSampleCount;
    params.requestedWidth = static_cast<int32_t>(_requestedRenderingSize.width);
    params.requestedHeight = static_cast<int32_t>(_requestedRenderingSize.height);
    params.wantsSRGB = surface->wantsSRGB;
    params.wantsWideColor = surface->wantsWideColor;
    params.metalFramebufferOnly = 0;
    params.memorylessDepthMode = 0;
    params.noDepthStencil = surface->noDepthStencil;
    params.textureCacheBacked = surface->cvTextureCache != nullptr ? 1 : 0;
    recreateSurface(params);
    _needRecreateSurface = false;
    _requestedRenderingSize = {static_cast<double>(surface->targetWidth), static_cast<double>(surface->targetHeight)};
}

void DisplayConnection::ensureSurface()
{
    if (!_view)
        createView(true);
    if (IsUsable(_surface.get()))
        return;
    DisplaySurfaceServices* services = GetDisplaySurfaceServices();
    recreateSurface(DefaultRenderingSurfaceParams(services ? services->SurfaceSettings() : EngineSurfaceSettings{}));
    // The main display's buffers are the engine's current ones again.
    DisplayManager* manager = DisplayManager::ExistingInstance();
    if (!manager || !manager->mainDisplay())
        return;
    OrvanDisplaySurfaceBase* main = manager->mainDisplay()->surface();
    if (auto* gles = dynamic_cast<OrvanDisplaySurfaceGLES*>(main))
    {
        host::gles::Context::SetCurrent(gles->context);
        BridgeSetCurrentGLContext(gles->context.get());
    }
    else if (auto* metal = dynamic_cast<OrvanDisplaySurfaceMTL*>(main))
        MetalBeginFrame(metal);
}

DisplayManager::DisplayManager()
{
    host::uikit::Application* application = host::uikit::Application::Shared();
    m_Center = application ? &application->Notifications() : &host::foundation::DefaultNotificationCenter();
    m_Observers.push_back(m_Center->AddObserver(host::uikit::kScreenDidConnectNotification, nullptr,
                                                [this](const host::foundation::Notification& notification) {
                                                    screenDidConnect(static_cast<const Screen*>(notification.object));
                                                }));
    m_Observers.push_back(m_Center->AddObserver(
        host::uikit::kScreenDidDisconnectNotification, nullptr, [this](const host::foundation::Notification& notification) {
            screenDidDisconnect(static_cast<const Screen*>(notification.object));
        }));
    if (!application)
        return;
    for (const std::shared_ptr<Screen>& screen : application->Screens())
        registerScreen(screen);
    _mainDisplay = display(application->MainScreen().get());
}

DisplayManager::~DisplayManager()
{
    for (auto token : m_Observers)
        m_Center->RemoveObserver(token);
}

void DisplayManager::Initialize()
{
    if (InstanceSlot())
    {
        host::foundation::ReportProgrammingError("[DisplayManager Initialize] called after creating handler",
                                                 "+[DisplayManager Initialize]", kSourceFile, __LINE__);
        return;
    }
    InstanceSlot() = new DisplayManager();
}

DisplayManager& DisplayManager::Instance()
{
    if (!InstanceSlot())
        InstanceSlot() = new DisplayManager();
    return *InstanceSlot();
}

DisplayManager* DisplayManager::ExistingInstance()
{
    return InstanceSlot();
}

void DisplayManager::Shutdown()
{
    DisplayManager* instance = InstanceSlot();
    InstanceSlot() = nullptr;
    delete instance;
}

void DisplayManager::registerScreen(std::shared_ptr<Screen> screen)
{
    if (!screen || display(screen.get()))
        return;
    m_Connections.push_back(std::make_unique<DisplayConnection>(std::move(screen)));
}

DisplayConnection* DisplayManager::display(const Screen* screen) const
{
    for (const auto& connection : m_Connections)
        if (connection->screen().get() == screen)
            return connection.get();
    return nullptr;
}

void DisplayManager::updateDisplayListCacheInOrvan()
{
    std::vector<void*> screens;
    if (_mainDisplay)
        screens.push_back(_mainDisplay->screen().get());
    for (const auto& connection : m_Connections)
    {
        if (screens.size() >= kMaximumEngineDisplays)
            break;
        if (connection.get() != _mainDisplay)
            screens.push_back(connection->screen().get());
    }
    BridgeUpdateDisplayList(screens.data(), static_cast<uint32_t>(screens.size()));
}

void DisplayManager::startFrameRendering()
{
    // OpenGL ES surfaces need nothing at the start or end of a frame.
    enumerateDisplaysWithBlock([](DisplayConnection& connection) {
        if (IsMetal(connection.surface()))
            MetalBeginFrame(connection.surfaceMTL());
    });
}

void DisplayManager::endFrameRendering()
{
    enumerateDisplaysWithBlock([](DisplayConnection& connection) {
        if (IsMetal(connection.surface()))
            EndFrameRenderingMTL(connection.surfaceMTL());
    });
}

void DisplayManager::present()
{
    enumerateDisplaysWithBlock([](DisplayConnection& connection) { connection.present(); });
}

void DisplayManager::presentAll(bool metal)
{
    if (!metal)
    {
        present();
        return;
    }
    if (_mainDisplay)
        _mainDisplay->present();
    // Other screens' drawables go out on their own queue when the frame ends.
    enumerateNonMainDisplaysWithBlock([](DisplayConnection& connection) {
        if (IsMetal(connection.surface()))
            MetalQueueDrawablePresent(connection.surfaceMTL());
    });
}

void DisplayManager::screenDidConnect(const Screen* screen)
{
    host::uikit::Application* application = host::uikit::Application::Shared();
    if (!application)
        return;
    for (const std::shared_ptr<Screen>& known : application->Screens())
        if (known.get() == screen)
            registerScreen(known);
    updateDisplayListCacheInOrvan();
}

void DisplayManager::screenDidDisconnect(const Screen* screen)
{
    const auto found = std::ranges::find_if(m_Connections, [screen](const auto& c) { return c->screen().get() == screen; });
    if (found == m_Connections.end() || found->get() == _mainDisplay)
        return;
    if (OrvanDisplaySurfaceBase* surface = (*found)->surface())
    {
        // Nothing may still be rendering into the surface that is about to be freed.
        BridgeFinishGraphicsCommands();
        if (DisplaySurfaceServices* services = GetDisplaySurfaceServices())
            services->ReleaseDisplayTargets(surface->renderColorBuffer, surface->renderDepthBuffer);
    }
    m_Connections.erase(found);
    updateDisplayListCacheInOrvan();
}

OrvanDisplaySurfaceBase* MainDisplaySurface()
{
    DisplayManager* manager = DisplayManager::ExistingInstance();
    return manager && manager->mainDisplay() ? manager->mainDisplay()->surface() : nullptr;
}

unsigned ShellDisplayCount()
{
    return DisplayManager::Instance().displayCount();
}

int ShellMainDisplayIndex()
{
    return 0;
}

namespace
{
// The screen's surface, made first when it is missing; null for an unknown screen.
const OrvanDisplaySurfaceBase* EnsuredSurface(void* screen)
{
    if (!screen)
        return nullptr;
    DisplayConnection* connection = DisplayManager::Instance().display(static_cast<host::uikit::Screen*>(screen));
    if (!connection)
        return nullptr;
    connection->ensureSurface();
    return connection->surface();
}

void WriteSize(uint32_t surfaceWidth, uint32_t surfaceHeight, int* width, int* height)
{
    if (width)
        *width = static_cast<int>(surfaceWidth);
    if (height)
        *height = static_cast<int>(surfaceHeight);
}
}

void ShellDisplaySystemSize(void* screen, int* width, int* height)
{
    if (const OrvanDisplaySurfaceBase* surface = EnsuredSurface(screen))
        WriteSize(surface->systemWidth, surface->systemHeight, width, height);
}

void ShellDisplayRenderingSize(void* screen, int* width, int* height)
{
    if (const OrvanDisplaySurfaceBase* surface = EnsuredSurface(screen))
        WriteSize(surface->targetWidth, surface->targetHeight, width, height);
}

std::shared_ptr<host::gles::Context> ShellMainDisplayGLContext()
{
    const auto* surface = dynamic_cast<const OrvanDisplaySurfaceGLES*>(MainDisplaySurface());
    return surface ? surface->context : nullptr;
}

void ShellStartFrameRendering()
{
    if (DisplayManager* manager = DisplayManager::ExistingInstance())
        manager->startFrameRendering();
}

void ShellDestroyDisplayRenderBuffers()
{
    DisplayManager* manager = DisplayManager::ExistingInstance();
    if (!manager)
        return;
    manager->enumerateDisplaysWithBlock([](DisplayConnection& connection) {
        if (IsMetal(connection.surface()))
            MetalDestroyEngineSurfaces(connection.surfaceMTL());
        else if (OrvanDisplaySurfaceGLES* surface = connection.surfaceGLES())
            GlesDestroyEngineSurfaces(surface);
    });
}
