/*
 * Gives the rendering view a layer that suits the chosen graphics API and keeps the engine's idea
 * of size, orientation and safe area in step with UIKit. InitializeForAPI has to run before a view
 * makes its layer, because MakeLayer reads the class from a file-level pointer. Layout reports the
 * new size at once but only flags the surface. The rebuild itself is done in
 * recreateRenderingSurface, reached through the check in recreateRenderingSurfaceIfNeeded or
 * through didRotate. Touch events pass straight through to the shell's touch handling.
 */
#include "Classes/OrvanView.h"

#include <cmath>

#include "Classes/DisplayManager.h"
#include "Classes/DisplaySurfaceServices.h"
#include "Classes/GlesHelper.h"
#include "Classes/OrientationSupport.h"
#include "Classes/OrvanAppController.h"
#include "Classes/ShellRendering.h"
#include "Classes/SurfaceSettings.h"
#include "Classes/ShellTouches.h"
#include "Classes/TouchTable.h"
#include "Host/Darwin/Frameworks.h"
#include "Host/QuartzCore/GlesLayer.h"
#include "Host/UIKit/Application.h"
#include "Platform/iOS/LifecycleBridge.h"

namespace
{
constexpr const char* kQuartzCoreFrameworkPath = "/System/Library/Frameworks/QuartzCore.framework";
constexpr const char* kMetalLayerClassName = "CAMetalLayer";

// Empty until InitializeForAPI installs a layer class.
const host::quartzcore::LayerClass* gLayerClass = nullptr;

std::shared_ptr<host::quartzcore::Layer> MakeGlesLayer()
{
    return std::make_shared<host::quartzcore::GlesLayer>();
}

// The address matters as well as the content: LayerClass tells GL from Metal by comparing
// gLayerClass with this object.
const host::quartzcore::LayerClass kGlesLayerClass{&MakeGlesLayer};

// Drops the fraction, so 375.9 becomes 375. Negative values and NaN fail the comparison and give
// 0, which keeps them out of a cast to unsigned that would be undefined.
uint32_t TruncateToPixels(double value)
{
    return value > 0.0 ? static_cast<uint32_t>(value) : 0u;
}

// The values the main surface is wanted with now.
struct WantedSurface
{
    int width = 0;
    int height = 0;
    int sampleCount = 1;
    bool sRGB = false;
    bool wideColor = false;
    bool metalFramebufferOnly = false;
    int memorylessDepthMode = 0;
    bool noDepthStencil = false;
};

// Reads everything afresh on each call, so the check and the rebuild both work from current
// settings. Without display services the default-constructed settings apply.
WantedSurface ReadWantedSurface()
{
    DisplaySurfaceServices* services = GetDisplaySurfaceServices();
    const EngineSurfaceSettings settings = services ? services->SurfaceSettings() : EngineSurfaceSettings{};
    WantedSurface wanted;
    // The size comes from the bridge and not from the view's bounds, so a change of rendering
    // resolution alone is enough to make the surface differ.
    BridgeRenderingResolution(&wanted.width, &wanted.height);
    wanted.sampleCount = SurfaceAntiAliasingSetting(settings, 1);
    wanted.sRGB = SurfaceSRGBSetting(settings);
    wanted.wideColor = SurfaceWideColorSetting(settings);
    wanted.metalFramebufferOnly = settings.metalFramebufferOnly;
    wanted.memorylessDepthMode = SurfaceMemorylessDepthSetting(settings);
    wanted.noDepthStencil = settings.disableDepthAndStencilBuffers;
    return wanted;
}

bool MultisamplingAllowed()
{
    // The GL path needs the multisample extension; Metal always can.
    return ShellSelectedRenderingAPI() == apiMetal || GlesMultisampleSupported();
}
}

// An API outside the three handled here, or a framework that is not found, returns early and
// leaves gLayerClass as it was, which is null on a first call.
void OrvanRenderingView::InitializeForAPI(int api)
{
    if (api == apiOpenGLES2 || api == apiOpenGLES3)
    {
        gLayerClass = &kGlesLayerClass;
        return;
    }
    if (api != apiMetal)
        return;
    std::shared_ptr<host::darwin::Framework> quartzCore =
        host::darwin::HostFrameworks().BundleAtPath(kQuartzCoreFrameworkPath);
    if (!quartzCore)
        return;
    // The framework is loaded before the lookup, since the class is found by name at run time and
    // not linked in.
    quartzCore->Load();
    gLayerClass = static_cast<const host::quartzcore::LayerClass*>(quartzCore->ClassNamed(kMetalLayerClassName));
}

host::quartzcore::LayerKind OrvanRenderingView::LayerClass()
{
    // The same test as in MakeLayer, so the reported kind and the layer really made agree.
    if (!gLayerClass || !gLayerClass->make)
        return host::quartzcore::LayerKind::Plain;
    // InitializeForAPI stores either the GL entry or the class looked up for Metal, so whatever is
    // not the GL entry counts as Metal.
    return gLayerClass == &kGlesLayerClass ? host::quartzcore::LayerKind::Gles : host::quartzcore::LayerKind::Metal;
}

std::shared_ptr<host::quartzcore::Layer> OrvanRenderingView::MakeLayer() const
{
    if (gLayerClass && gLayerClass->make)
        return gLayerClass->make();
    return View::MakeLayer();
}

OrvanView::OrvanView(const host::uikit::Rect& frame, double scale) : OrvanRenderingView(frame)
{
    multipleTouchEnabled = true;
    exclusiveTouch = true;
    // Must come before onUpdateSurfaceSize, which multiplies by the content scale: a 375 x 667
    // frame at scale 2 is reported as 750 x 1334 pixels.
    SetContentScaleFactor(scale);
    // VoiceOver passes touches through to the game.
    isAccessibilityElement = true;
    accessibilityTraits |= host::uikit::kAccessibilityTraitAllowsDirectInteraction;
    onUpdateSurfaceSize(frame.size);
}

// Without a running application the view gets an empty frame and the default scale of 1, so its
// constructor reports 0 x 0 pixels.
std::shared_ptr<OrvanView> OrvanView::initFromMainScreen()
{
    host::uikit::Application* application = host::uikit::Application::Shared();
    if (!application)
        return std::make_shared<OrvanView>(host::uikit::Rect{});
    const host::uikit::Screen& screen = *application->MainScreen();
    return std::make_shared<OrvanView>(screen.Bounds(), ShellScreenScale(screen));
}

void OrvanView::onUpdateSurfaceSize(const host::uikit::Size& size)
{
    _surfaceSize = size;
    const double scale = ContentScaleFactor();
    // The orientation goes in and comes back: the bridge gets the current value and its answer
    // replaces it.
    _curOrientation = BridgeUpdateScreenSize(static_cast<int>(TruncateToPixels(size.width * scale)),
                                             static_cast<int>(TruncateToPixels(size.height * scale)), _curOrientation);
    sendSafeArea();
    // Only a Metal layer is given a drawable size here. It keeps fractional pixels, unlike the
    // whole numbers sent to the bridge.
    if (ShellSelectedRenderingAPI() == apiMetal)
        Layer().SetDrawableSize({size.width * scale, size.height * scale});
}

// Converts the safe area from points to pixels with the origin at the bottom left, which is why y
// comes from the bottom inset. Bounds of 375 x 812 with insets of 44 at the top and 34 at the
// bottom, at scale 3, give x 0, y 102, width 1125 and height 2202.
void OrvanView::sendSafeArea()
{
    const host::uikit::Rect bounds = Bounds();
    const host::uikit::EdgeInsets insets = SafeAreaInsets();
    const float k = static_cast<float>(ContentScaleFactor());
    const uint32_t x = TruncateToPixels(insets.left * k);
    const uint32_t y = TruncateToPixels(insets.bottom * k);
    const uint32_t width = TruncateToPixels((bounds.Width() - insets.right - insets.left) * k);
    const uint32_t height = TruncateToPixels((bounds.Height() - insets.bottom - insets.top) * k);
    BridgeSetSafeArea(float(x), float(y), float(width), float(height));
}

void OrvanView::SafeAreaInsetsDidChange()
{
    sendSafeArea();
}

void OrvanView::LayoutSubviews()
{
    // Only marks the surface; it is re-made at the start of the next frame.
    const host::uikit::Size size = Bounds().size;
    // The comparison must precede onUpdateSurfaceSize, which overwrites _surfaceSize; afterwards
    // the two sizes would always match and no resize would be noticed.
    if (_surfaceSize.width != size.width || _surfaceSize.height != size.height)
        _shouldRecreateView = true;
    onUpdateSurfaceSize(size);
    // Listeners are called after the size has been reported, so they already find the new surface
    // size.
    for (const auto& subview : Subviews())
        if (auto* listener = dynamic_cast<OrvanViewLayoutListener*>(subview.get()))
            listener->onOrvanUpdateViewLayout();
    OrvanRenderingView::LayoutSubviews();
}

// A flag set by layout is enough by itself. Otherwise the existing main surface is compared with
// the wanted values, and with no surface to compare nothing is rebuilt.
void OrvanView::recreateRenderingSurfaceIfNeeded()
{
    const WantedSurface wanted = ReadWantedSurface();
    bool recreate = _shouldRecreateView;
    if (const OrvanDisplaySurfaceBase* surface = MainDisplaySurface(); surface && !recreate)
    {
        // The sample count is compared only where multisampling is possible. Elsewhere a surface
        // held at 1 sample with 4 wanted would differ at every check and be rebuilt each time.
        recreate = int64_t(surface->targetWidth) != wanted.width || int64_t(surface->targetHeight) != wanted.height ||
                   (surface->noDepthStencil != 0) != wanted.noDepthStencil || (surface->wantsSRGB != 0) != wanted.sRGB ||
                   (surface->wantsWideColor != 0) != wanted.wideColor ||
                   surface->depthMemoryless != wanted.memorylessDepthMode ||
                   (MultisamplingAllowed() && surface->surfaceSampleCount != wanted.sampleCount);
    }
    if (recreate)
        recreateRenderingSurface();
}

void OrvanView::recreateRenderingSurface()
{
    if (!ShellGfxInited())
    {
        // Before graphics are initialised the request is dropped and not kept for later, so the
        // flag is cleared here too.
        _shouldRecreateView = false;
        return;
    }
    const WantedSurface wanted = ReadWantedSurface();
    RenderingSurfaceParams params;
    params.requestedSampleCount = wanted.sampleCount;
    params.requestedWidth = wanted.width;
    params.requestedHeight = wanted.height;
    params.wantsSRGB = wanted.sRGB;
    params.wantsWideColor = wanted.wideColor;
    params.metalFramebufferOnly = wanted.metalFramebufferOnly;
    params.memorylessDepthMode = wanted.memorylessDepthMode;
    params.noDepthStencil = wanted.noDepthStencil;
    params.textureCacheBacked = 0;

    DisplayManager* manager = DisplayManager::ExistingInstance();
    if (manager && manager->mainDisplay())
    {
        manager->mainDisplay()->recreateSurface(params);
        // The rebuild can replace the buffers, so the engine is given the current ones before it
        // draws the frames below.
        if (const OrvanDisplaySurfaceBase* surface = manager->mainDisplay()->surface())
            BridgeSetBackBufferSurfaces(surface->renderColorBuffer, surface->renderDepthBuffer);
    }

    if (gEngineReady)
    {
        // Refills the new surface without showing the intermediate frames.
        gSuppressPresent = true;
        // A paused engine runs no frame here. Otherwise it runs one, or two between
        // willRotateToOrientation and didRotate.
        if (!BridgeIsPaused())
        {
            ShellRunEngineFrame();
            if (_viewIsRotating)
                ShellRunEngineFrame();
            // A threaded Metal device presents on its own thread: the hidden frames must be done first.
            if (ShellSelectedRenderingAPI() == apiMetal)
                BridgeFinishGraphicsCommands();
        }
        gSuppressPresent = false;
    }
    _shouldRecreateView = false;
}

// With no known starting orientation the target is taken as it is. Otherwise the turn between the
// two is applied to the content orientation, which need not equal the interface's.
void OrvanView::willRotateToOrientation(int to, int from)
{
    to = OrientationClamp(to);
    from = OrientationClamp(from);
    if (from == 0)
        _curOrientation = to;
    else
        _curOrientation = OrientationAfterTransform(_curOrientation, OrientationTransformBetween(from, to));
    _viewIsRotating = true;
}

void OrvanView::didRotate()
{
    // The rebuild comes before the rotating flag is cleared, because recreateRenderingSurface
    // reads that flag to decide on its second frame.
    if (_shouldRecreateView)
        recreateRenderingSurface();
    _viewIsRotating = false;
}

void OrvanView::touchesBegan(Touches touches, Touches allTouches) { ShellTouchesBegan(touches, allTouches); }
void OrvanView::touchesMoved(Touches touches, Touches allTouches) { ShellTouchesMoved(touches, allTouches); }
void OrvanView::touchesEnded(Touches touches, Touches allTouches) { ShellTouchesEnded(touches, allTouches); }
void OrvanView::touchesCancelled(Touches touches, Touches allTouches) { ShellTouchesCancelled(touches, allTouches); }

// The phase of each touch comes from the touch itself, so the four entries do the same.
void ShellTouchesBegan(OrvanView::Touches touches, OrvanView::Touches allTouches) { ShellTouchesChanged(touches, allTouches); }
void ShellTouchesMoved(OrvanView::Touches touches, OrvanView::Touches allTouches) { ShellTouchesChanged(touches, allTouches); }
void ShellTouchesEnded(OrvanView::Touches touches, OrvanView::Touches allTouches) { ShellTouchesChanged(touches, allTouches); }
void ShellTouchesCancelled(OrvanView::Touches touches, OrvanView::Touches allTouches)
{
    ShellTouchesChanged(touches, allTouches);
}
