/*
 * Answers UIKit's questions to the root controllers from the app's Info values and from the
 * bridge, and passes view events on as plug-in notifications. A size change is the main path: the
 * app controller and the keyboard hooks are told before the turn, and again from the transition's
 * completion block. Fixed-orientation controllers instead push their orientation to the app
 * controller as they appear. The status-bar answers are cached for the whole process until
 * ResetOrvanStatusBarCache is called.
 */
#include "Classes/OrvanViewController.h"

#include <optional>
#include <string>

#include "Classes/OrientationSupport.h"
#include "Classes/OrvanAppController.h"
#include "Classes/ShellSeams.h"
#include "Host/Foundation/Assertions.h"
#include "Host/Foundation/Sandbox.h"
#include "Platform/iOS/LifecycleBridge.h"

namespace
{
// An empty optional means "not read yet", so a cached false or 0 is not looked up again.
std::optional<bool> gStatusBarHidden;
std::optional<int> gStatusBarStyle;

const host::foundation::PlistValue* InfoValue(const char* key)
{
    std::shared_ptr<const host::foundation::Bundle> bundle = host::foundation::MainBundle();
    return bundle ? bundle->ObjectForInfoKey(key) : nullptr;
}

// Either keyboard hook may be unset, in which case the step is skipped.
void ForEachKeyboardReorientation(bool start)
{
    const ShellSeams& seams = GetShellSeams();
    const auto& step = start ? seams.keyboardStartReorientation : seams.keyboardFinishReorientation;
    if (step)
        step();
}
}

// Orientation n sets bit n and bit 0 stays clear. If 1 and 3 are allowed, the mask is 2 + 8 = 10.
unsigned OrvanAllowedOrientationMask()
{
    unsigned mask = 0;
    for (int orientation = 1; orientation <= 4; ++orientation)
        if (BridgeOrientationAllowed(orientation))
            mask |= 1u << orientation;
    return mask;
}

unsigned OrvanDeferredSystemGestureEdges()
{
    // Keeps the four edge bits and drops anything higher: 20 (16 + 4) becomes 4.
    return static_cast<unsigned>(BridgeDeferredSystemGestureEdges()) & 15u;
}

void ResetOrvanStatusBarCache()
{
    gStatusBarHidden.reset();
    gStatusBarStyle.reset();
}

bool OrvanViewControllerBase::PrefersStatusBarHidden() const
{
    if (!gStatusBarHidden)
    {
        const host::foundation::PlistValue* value = InfoValue("UIStatusBarHidden");
        // An app without this key gets a hidden status bar.
        gStatusBarHidden = value ? value->AsBool(true) : true;
    }
    return *gStatusBarHidden;
}

int OrvanViewControllerBase::PreferredStatusBarStyle() const
{
    if (!gStatusBarStyle)
    {
        const host::foundation::PlistValue* value = InfoValue("UIStatusBarStyle");
        const std::string* text = value ? value->AsString() : nullptr;
        // Only the exact light-content name gives 1; a missing key, a value that is not a string
        // or any other name gives 0.
        gStatusBarStyle = text && *text == "UIStatusBarStyleLightContent" ? 1 : 0;
    }
    return *gStatusBarStyle;
}

unsigned OrvanViewControllerBase::PreferredScreenEdgesDeferringSystemGestures() const
{
    return OrvanDeferredSystemGestureEdges();
}

bool OrvanViewControllerBase::PrefersHomeIndicatorAutoHidden() const
{
    return BridgeHideHomeIndicator();
}

// Here and in the five overrides that follow, the base class runs first, so listeners are notified
// after its own handling.
void OrvanViewControllerBase::ViewWillLayoutSubviews()
{
    ViewController::ViewWillLayoutSubviews();
    ShellPostViewControllerNotification(kOrvanViewWillLayoutSubviews);
}

void OrvanViewControllerBase::ViewDidLayoutSubviews()
{
    ViewController::ViewDidLayoutSubviews();
    ShellPostViewControllerNotification(kOrvanViewDidLayoutSubviews);
}

void OrvanViewControllerBase::ViewDidDisappear(bool animated)
{
    ViewController::ViewDidDisappear(animated);
    ShellPostViewControllerNotification(kOrvanViewDidDisappear);
}

void OrvanViewControllerBase::ViewWillDisappear(bool animated)
{
    ViewController::ViewWillDisappear(animated);
    ShellPostViewControllerNotification(kOrvanViewWillDisappear);
}

void OrvanViewControllerBase::ViewDidAppear(bool animated)
{
    ViewController::ViewDidAppear(animated);
    ShellPostViewControllerNotification(kOrvanViewDidAppear);
}

void OrvanViewControllerBase::ViewWillAppear(bool animated)
{
    ViewController::ViewWillAppear(animated);
    ShellPostViewControllerNotification(kOrvanViewWillAppear);
}

void OrvanViewControllerBase::ViewWillTransitionToSize(const host::uikit::Size& size,
                                                      host::uikit::TransitionCoordinator* coordinator)
{
    const int from = OrientationClamp(OrientationOfViewController(this));
    // Without a coordinator there is no target transform, so a zero one is passed instead.
    const int to = OrientationAfterTransform(from, coordinator ? coordinator->TargetTransform()
                                                               : host::quartzcore::AffineTransform::Zero());
    const int clampedTo = OrientationClamp(to);
    // A turn to an orientation this controller does not support skips the shell's rotation steps;
    // the base class still hears of the size change below.
    if (SupportedInterfaceOrientations() & (1u << clampedTo))
    {
        // When OS autorotation is not in use, view animations stay off during the turn until the
        // completion block switches them on.
        host::uikit::View::SetAnimationsEnabled(BridgeUseOSAutorotation());
        ForEachKeyboardReorientation(true);
        if (gAppController)
            gAppController->interfaceWillChangeOrientationTo(clampedTo);
        if (coordinator)
        {
            // Held weakly because the block runs later: if the view is gone by then, only its
            // layout request is skipped.
            std::weak_ptr<host::uikit::View> view = IsViewLoaded() ? GetView() : nullptr;
            coordinator->AnimateAlongsideTransition(nullptr, [view, from] {
                if (auto shown = view.lock())
                    shown->SetNeedsLayout();
                // Tested again, since the global may have changed between the start of the
                // transition and its end.
                if (gAppController)
                    gAppController->interfaceDidChangeOrientationFrom(from);
                ForEachKeyboardReorientation(false);
                host::uikit::View::SetAnimationsEnabled(true);
            });
        }
    }
    ViewController::ViewWillTransitionToSize(size, coordinator);
}

// Meant for use while autorotation is requested. The mask is built on each call, so a change in
// the allowed orientations shows at the next query.
unsigned OrvanDefaultViewController::SupportedInterfaceOrientations() const
{
    if (!BridgeAutorotationRequested())
        host::foundation::ReportProgrammingError(
            "OrvanDefaultViewController should be used only if orvan is set to autorotate",
            "-[OrvanDefaultViewController supportedInterfaceOrientations]", __FILE__, __LINE__);
    return OrvanAllowedOrientationMask();
}

template <int Orientation, unsigned Mask>
void OrvanFixedOrientationViewController<Orientation, Mask>::ViewWillAppear(bool animated)
{
    // The app's orientation is updated before the base class posts its notification, so listeners
    // already see the new one.
    if (gAppController)
        gAppController->updateAppOrientation(Orientation);
    OrvanViewControllerBase::ViewWillAppear(animated);
}

// The member's body is in this source file, so each pair named in the header needs an
// instantiation here or it will not link. The mask must be 1 shifted by the orientation: 1 gives
// 2, 4 gives 16.
template class OrvanFixedOrientationViewController<1, 2>;
template class OrvanFixedOrientationViewController<2, 4>;
template class OrvanFixedOrientationViewController<4, 16>;
template class OrvanFixedOrientationViewController<3, 8>;
