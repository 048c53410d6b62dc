#pragma once
// The full-screen view the engine renders into. It tells the engine its pixel size, orientation
// and safe area whenever they change, re-makes the main display's surface when the size, the
// orientation or the rendering settings call for it, and hands its touches to the touch table.
// Main thread only.
#include <cstdint>
#include <memory>
#include <span>

#include "Host/UIKit/View.h"

namespace host::uikit
{
class Touch;
}

// Backs the view with the layer kind of the selected graphics API.
class OrvanRenderingView : public host::uikit::View
{
public:
    using View::View;
    // 2 and 3: a GL layer; 4: the "CAMetalLayer" class of the QuartzCore framework; any other API
    // leaves the plain layer.
    static void InitializeForAPI(int api);
    // The layer kind views of this class are made with now.
    static host::quartzcore::LayerKind LayerClass();

protected:
    std::shared_ptr<host::quartzcore::Layer> MakeLayer() const override;
};

// A subview that wants to hear when the rendering view lays out.
class OrvanViewLayoutListener
{
public:
    virtual ~OrvanViewLayoutListener() = default;
    virtual void onOrvanUpdateViewLayout() = 0;
};

class OrvanView : public OrvanRenderingView
{
public:
    using Touches = std::span<const std::shared_ptr<host::uikit::Touch>>;

    explicit OrvanView(const host::uikit::Rect& frame, double scale = 1.0);
    // Sized and scaled as the main screen.
    static std::shared_ptr<OrvanView> initFromMainScreen();

    int contentOrientation() const { return _curOrientation; }
    bool shouldRecreateView() const { return _shouldRecreateView; }
    bool viewIsRotating() const { return _viewIsRotating; }
    host::uikit::Size surfaceSize() const { return _surfaceSize; }

    void onUpdateSurfaceSize(const host::uikit::Size& size);
    void recreateRenderingSurfaceIfNeeded();
    void recreateRenderingSurface();
    void recreateGLESSurfaceIfNeeded() { recreateRenderingSurfaceIfNeeded(); }
    void recreateGLESSurface() { recreateRenderingSurface(); }
    void willRotateToOrientation(int to, int from);
    void didRotate();

    void touchesBegan(Touches touches, Touches allTouches);
    void touchesMoved(Touches touches, Touches allTouches);
    void touchesEnded(Touches touches, Touches allTouches);
    void touchesCancelled(Touches touches, Touches allTouches);

protected:
    void LayoutSubviews() override;
    void SafeAreaInsetsDidChange() override;

private:
    void sendSafeArea();

    int32_t _curOrientation = 0;
    bool _shouldRecreateView = false;
    bool _viewIsRotating = false;
    host::uikit::Size _surfaceSize;
};

// The rendering view's touch events, each handed to the touch table with all of the event's touches.
void ShellTouchesBegan(OrvanView::Touches touches, OrvanView::Touches allTouches);
void ShellTouchesMoved(OrvanView::Touches touches, OrvanView::Touches allTouches);
void ShellTouchesEnded(OrvanView::Touches touches, OrvanView::Touches allTouches);
void ShellTouchesCancelled(OrvanView::Touches touches, OrvanView::Touches allTouches);
