#pragma once
// The root view controllers: one that lets the device autorotate within the allowed orientations
// and one per fixed orientation. The shell swaps the window's root between them when the game asks
// for another orientation policy. Main thread only.
#include "Host/UIKit/ViewController.h"

// Status bar, home indicator and edge gestures as the app and the engine want them; posts the
// view notifications plug-ins listen for.
class OrvanViewControllerBase : public host::uikit::ViewController
{
public:
    bool ShouldAutorotate() const override { return true; }
    bool PrefersStatusBarHidden() const override;
    int PreferredStatusBarStyle() const override;
    unsigned PreferredScreenEdgesDeferringSystemGestures() const override;
    bool PrefersHomeIndicatorAutoHidden() const override;

    void ViewWillLayoutSubviews() override;
    void ViewDidLayoutSubviews() override;
    void ViewDidDisappear(bool animated) override;
    void ViewWillDisappear(bool animated) override;
    void ViewDidAppear(bool animated) override;
    void ViewWillAppear(bool animated) override;
    void ViewWillTransitionToSize(const host::uikit::Size& size, host::uikit::TransitionCoordinator* coordinator) override;
};

class OrvanDefaultViewController : public OrvanViewControllerBase
{
public:
    unsigned SupportedInterfaceOrientations() const override;
};

// A controller held in one orientation; appearing makes it the app's orientation.
template <int Orientation, unsigned Mask>
class OrvanFixedOrientationViewController : public OrvanViewControllerBase
{
public:
    unsigned SupportedInterfaceOrientations() const override { return Mask; }
    void ViewWillAppear(bool animated) override;
};

using OrvanPortraitOnlyViewController = OrvanFixedOrientationViewController<1, 2>;
using OrvanPortraitUpsideDownOnlyViewController = OrvanFixedOrientationViewController<2, 4>;
using OrvanLandscapeLeftOnlyViewController = OrvanFixedOrientationViewController<4, 16>;
using OrvanLandscapeRightOnlyViewController = OrvanFixedOrientationViewController<3, 8>;

// The mask of the orientations the engine allows (bit n for orientation n).
unsigned OrvanAllowedOrientationMask();
// The rectangle-edge mask (top 1, left 2, bottom 4, right 8) whose system gestures are deferred.
unsigned OrvanDeferredSystemGestureEdges();
// Forgets the cached status-bar values (a new bundle in the same process).
void ResetOrvanStatusBarCache();

// The view notifications posted by every shell controller.
inline constexpr const char* kOrvanViewWillLayoutSubviews = "kOrvanViewWillLayoutSubviews";
inline constexpr const char* kOrvanViewDidLayoutSubviews = "kOrvanViewDidLayoutSubviews";
inline constexpr const char* kOrvanViewWillDisappear = "kOrvanViewWillDisappear";
inline constexpr const char* kOrvanViewDidDisappear = "kOrvanViewDidDisappear";
inline constexpr const char* kOrvanViewWillAppear = "kOrvanViewWillAppear";
inline constexpr const char* kOrvanViewDidAppear = "kOrvanViewDidAppear";
