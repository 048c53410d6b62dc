// View handling of the controller: builds the interface behind the splash, swaps in the game view,
// and keeps one root view controller per orientation policy, swapping them when the game asks for
// another orientation.
#include <memory>

#include "Classes/DisplayManager.h"
#include "Classes/OrientationSupport.h"
#include "Classes/OrvanAppController.h"
#include "Classes/OrvanView.h"
#include "Classes/OrvanViewController.h"
#include "Classes/ShellPrint.h"
#include "Classes/ShellRendering.h"
#include "Classes/ShellSeams.h"
#include "Classes/SplashScreen.h"
#include "Classes/SystemVersion.h"
#include "Host/Foundation/Assertions.h"
#include "Host/Foundation/Sandbox.h"
#include "Platform/iOS/LifecycleBridge.h"

namespace
{
using host::uikit::Application;

// Gives null when the view is null or is not an OrvanView, so callers test the result and skip the
// surface and rotation calls for any other kind of view.
std::shared_ptr<OrvanView> RenderingView(const std::shared_ptr<host::uikit::View>& view)
{
    return std::dynamic_pointer_cast<OrvanView>(view);
}

// __FILE__ and __LINE__ expand in here, the same for each report, so the function argument is what
// tells one caller from another.
void Report(const char* description, const char* function)
{
    host::foundation::ReportProgrammingError(description, function, __FILE__, __LINE__);
}

const host::foundation::PlistValue* InfoValue(const char* key)
{
    std::shared_ptr<const host::foundation::Bundle> bundle = host::foundation::MainBundle();
    return bundle ? bundle->ObjectForInfoKey(key) : nullptr;
}

// The value may be stored as text or as a number. A missing key gives -1, the text "2" gives 2,
// and text that does not start with a number gives 0, because atoi yields 0 for it.
int ActivityIndicatorStyle()
{
    const host::foundation::PlistValue* value = InfoValue("Orvan_LoadingActivityIndicatorStyle");
    if (!value)
        return -1;
    if (const std::string* text = value->AsString())
        return std::atoi(text->c_str());
    return static_cast<int>(value->AsInteger(0));
}

// The two keyboard hooks are optional and an unset one is skipped. Calls come in pairs around an
// orientation change: true before it starts, false once it is done.
void KeyboardReorientation(bool start)
{
    const ShellSeams& seams = GetShellSeams();
    if (const auto& step = start ? seams.keyboardStartReorientation : seams.keyboardFinishReorientation)
        step();
}

std::shared_ptr<host::uikit::Screen> MainScreen()
{
    Application* application = Application::Shared();
    return application ? application->MainScreen() : nullptr;
}
}

// Needs _window and _orvanView to be set already. The root controller is created and handed the
// view here, but it is not made the window's root; showGameUI does that once the first scene is
// loaded, so the splash can stay up until then.
void OrvanAppController::createUI()
{
    if (!_orvanView)
        Report("_orvanView should be inited at this point", "-[OrvanAppController(ViewHandling) createUI]");
    if (!_window)
        Report("_window should be inited at this point", "-[OrvanAppController(ViewHandling) createUI]");

    _rootController = createRootViewController();
    // This call sets _rootView, which is why the check for it comes after the call and not with
    // the checks above.
    willStartWithViewController(_rootController);

    if (!_rootView)
        Report("_rootView  should be inited at this point", "-[OrvanAppController(ViewHandling) createUI]");
    if (!_rootController)
        Report("_rootController should be inited at this point", "-[OrvanAppController(ViewHandling) createUI]");
    // Without a root controller there is no interface to show: the window stays hidden rather than
    // the splash and orientation steps working on a controller that is not there.
    if (!_window || !_rootController)
        return;

    _window->MakeKeyAndVisible();
    // Animations stay off from here until the end of showGameUI, so the splash and the switch to
    // the game view are not animated.
    View::SetAnimationsEnabled(false);

    ShellShowSplash(_window);
    // The orientation is read from the window's own root controller rather than from
    // _rootController, which has not been installed in the window yet.
    updateAppOrientation(OrientationClamp(OrientationOfViewController(_window->RootViewController().get())));
    ShellShowActivityIndicator(SplashScreen::Instance(), ActivityIndicatorStyle());

    // Only a key that is present and false prints the message; a missing key prints nothing.
    if (const host::foundation::PlistValue* value = InfoValue("UIViewControllerBasedStatusBarAppearance");
        value && !value->AsBool(true))
        ShellPrintf("\nSetting UIViewControllerBasedStatusBarAppearance to NO is no longer supported.\n"
                    "Apple actively discourages that, and all application-wide methods of changing status bar "
                    "appearance are deprecated\n");
}

// Makes the rendering view the root view and gives it to the controller. The scale is set only
// when a main screen is available. A null controller is accepted, and _rootView is set even then.
void OrvanAppController::willStartWithViewController(const std::shared_ptr<ViewController>& controller)
{
    if (_orvanView)
    {
        if (std::shared_ptr<host::uikit::Screen> screen = MainScreen())
            _orvanView->SetContentScaleFactor(ShellScreenScale(*screen));
        _orvanView->autoresizingMask = 18;
    }
    _rootView = _orvanView;
    if (controller)
        controller->SetView(_rootView);
}

// Called by startOrvan after the first scene has loaded. The pending orientation request is
// handled before the view is installed, so _rootController may be a different object by the time
// the window takes it.
void OrvanAppController::showGameUI()
{
    ShellHideActivityIndicator();
    ShellHideSplash();
    // gEngineReady is still false here, so an orientation change made by this call does not wait
    // for graphics commands.
    checkOrientationRequest();
    if (std::shared_ptr<OrvanView> view = RenderingView(_orvanView))
        view->recreateRenderingSurface();

    if (_window && _rootView)
    {
        // The view goes into the window before the controller becomes its root, and is added again
        // afterwards because installing a root controller can change the order of subviews.
        _window->AddSubview(_rootView);
        if (_rootController)
            _rootController->SetView(_rootView);
        _window->SetRootViewController(_rootController);
        // Bring the game view to the front.
        _window->AddSubview(_rootView);
    }
    updateAppOrientation(OrientationClamp(OrientationOfViewController(_rootController.get())));

    // One hidden frame fills the surface, then a visible one shows it.
    gEngineReady = true;
    // gSuppressPresent must cover the whole hidden frame and be cleared before repaint, or the
    // visible frame would be held back as well.
    gSuppressPresent = true;
    if (!BridgeIsPaused())
        ShellRunEngineFrame();
    // A threaded Metal device presents on its own thread: the hidden frame must be done first.
    if (ShellSelectedRenderingAPI() == apiMetal)
        BridgeFinishGraphicsCommands();
    gSuppressPresent = false;
    repaint();
    View::SetAnimationsEnabled(true);
}

// Returns null when there is no root view; WillResignActive checks for that before adding the
// snapshot.
std::shared_ptr<OrvanAppController::View> OrvanAppController::createSnapshotView()
{
    return _rootView ? _rootView->SnapshotViewAfterScreenUpdates(true) : nullptr;
}

std::shared_ptr<OrvanAppController::ViewController> OrvanAppController::createOrvanViewControllerDefault()
{
    return std::make_shared<OrvanDefaultViewController>();
}

// Accepts 1 to 4, one class for each. Any other value is reported and gives null, so callers must
// be ready for a missing controller.
std::shared_ptr<OrvanAppController::ViewController> OrvanAppController::createOrvanViewControllerForOrientation(
    int orientation)
{
    switch (orientation)
    {
    case 1:
        return std::make_shared<OrvanPortraitOnlyViewController>();
    case 2:
        return std::make_shared<OrvanPortraitUpsideDownOnlyViewController>();
    case 3:
        return std::make_shared<OrvanLandscapeRightOnlyViewController>();
    case 4:
        return std::make_shared<OrvanLandscapeLeftOnlyViewController>();
    default:
        Report("bad UIInterfaceOrientation provided",
               "-[OrvanAppController(ViewHandling) createOrvanViewControllerForOrientation:]");
        return nullptr;
    }
}

// Slot 0 of _viewControllerForOrientation holds the autorotating controller, and slots 1 to 4 hold
// the fixed ones. With autorotation requested, slot 0 is filled on first use and then reused.
std::shared_ptr<OrvanAppController::ViewController> OrvanAppController::createRootViewController()
{
    std::shared_ptr<ViewController> controller;
    if (BridgeAutorotationRequested())
    {
        if (!_viewControllerForOrientation[0])
            _viewControllerForOrientation[0] = createOrvanViewControllerDefault();
        controller = _viewControllerForOrientation[0];
    }
    // Reached when autorotation is off, and also when the default factory returned null. The clamp
    // comes first because the slots are indexed by orientation.
    if (!controller)
        controller = createRootViewControllerForOrientation(OrientationClamp(BridgeRequestedOrientation()));
    return controller;
}

std::shared_ptr<OrvanAppController::ViewController> OrvanAppController::createRootViewControllerForOrientation(
    int orientation)
{
    if (orientation == 0)
        Report("Bad UIInterfaceOrientation provided",
               "-[OrvanAppController(ViewHandling) createRootViewControllerForOrientation:]");
    // Only slots 1-4 hold fixed controllers; anything else is refused by the factory.
    if (orientation < 1 || orientation > 4)
        return createOrvanViewControllerForOrientation(orientation);
    // The reference points into the array, so the controller made below is kept. A second request
    // for orientation 3, for example, returns the same object from slot 3.
    auto& slot = _viewControllerForOrientation[static_cast<size_t>(orientation)];
    if (!slot)
        slot = createOrvanViewControllerForOrientation(orientation);
    return slot;
}

// Follows the chain of presented controllers from the window's root to the last one. Without a
// window or a root controller the result is null.
std::shared_ptr<OrvanAppController::ViewController> OrvanAppController::topMostController() const
{
    std::shared_ptr<ViewController> top = _window ? _window->RootViewController() : nullptr;
    while (top && top->PresentedViewController())
        top = top->PresentedViewController();
    return top;
}

// The orientation comes from the new controller after layout, not from the one that was requested.
// The view's last content orientation is passed as the old one, and _curOrientation is updated
// last.
void OrvanAppController::didTransitionToViewController(const std::shared_ptr<ViewController>& to,
                                                       const std::shared_ptr<ViewController>&)
{
    const int orientation = OrientationOfViewController(to.get());
    if (std::shared_ptr<OrvanView> view = RenderingView(_orvanView))
    {
        view->willRotateToOrientation(orientation, OrientationClamp(view->contentOrientation()));
        view->didRotate();
    }
    _curOrientation = orientation;
}

// Moves the root view from the window's current controller to the given one. The old controller
// has to let go of the view before the new one takes it, since a UIKit view may belong to only one
// controller at a time.
void OrvanAppController::transitionToViewController(const std::shared_ptr<ViewController>& controller)
{
    if (!_window)
        return;
    // This reference keeps the old controller alive through the swap and for both transition
    // hooks, even if checkOrientationRequest has already replaced it in slot 0.
    const std::shared_ptr<ViewController> previous = _window->RootViewController();
    willTransitionToViewController(controller, previous);

    _window->SetHidden(true);
    _window->SetHidden(false);

    if (previous)
        previous->SetView(nullptr);
    _window->SetRootViewController(nullptr);
    if (controller)
        controller->SetView(_rootView);
    _window->SetRootViewController(controller);
    _rootController = controller;

    // Sizes are passed down in order: the screen sets the window's bounds, then the window sets
    // the root view's. Layout is forced below so that didTransitionToViewController sees the final
    // geometry.
    if (std::shared_ptr<host::uikit::Screen> screen = MainScreen())
        _window->SetBounds(screen->Bounds());
    if (_rootView)
    {
        _rootView->SetBounds(_window->Bounds());
        _rootView->SetCenter(_window->Center());
    }
    _window->MakeKeyAndVisible();
    _window->SetNeedsLayout();
    _window->LayoutIfNeeded();

    didTransitionToViewController(controller, previous);
}

// Records an orientation without swapping controllers. The old orientation is passed as 0 because
// there is no earlier one to rotate from, and both halves of the rotation run at once.
void OrvanAppController::updateAppOrientation(int orientation)
{
    _curOrientation = orientation;
    if (std::shared_ptr<OrvanView> view = RenderingView(_orvanView))
    {
        view->willRotateToOrientation(orientation, 0);
        view->didRotate();
    }
}

// First half of a rotation. The old value is saved before _curOrientation is overwritten, as the
// view needs both. interfaceDidChangeOrientationFrom has to follow to complete it.
void OrvanAppController::interfaceWillChangeOrientationTo(int orientation)
{
    const int old = static_cast<int>(_curOrientation);
    _curOrientation = orientation;
    if (std::shared_ptr<OrvanView> view = RenderingView(_orvanView))
        view->willRotateToOrientation(orientation, old);
}

void OrvanAppController::interfaceDidChangeOrientationFrom(int)
{
    if (std::shared_ptr<OrvanView> view = RenderingView(_orvanView))
        view->didRotate();
}

// Does nothing unless a request is pending or the allowed orientations have changed. Otherwise it
// either lets the autorotating controller turn or forces one fixed orientation, then clears the
// request.
void OrvanAppController::checkOrientationRequest()
{
    const bool allowedChanged = BridgeAllowedOrientationsChanged();
    if (!BridgeOrientationRequestPending() && !allowedChanged)
        return;
    if (allowedChanged)
    {
        const std::shared_ptr<ViewController> root = _window ? _window->RootViewController() : nullptr;
        // The current controller can stay if it is the autorotating one and its orientation is
        // still allowed. Orientation 3, for example, needs bit 3, value 8, in the mask.
        if (BridgeAutorotationRequested() && root && root == _viewControllerForOrientation[0] &&
            (OrvanAllowedOrientationMask() & (1u << OrientationOfViewController(root.get()))))
        {
            // The flags stay set, so UIKit is asked again next frame until another request comes.
            ViewController::AttemptRotationToDeviceOrientation();
            return;
        }
        // A new controller makes UIKit ask for the allowed orientations afresh.
        _viewControllerForOrientation[0] = createOrvanViewControllerDefault();
    }
    if (BridgeAutorotationRequested())
    {
        if (!_viewControllerForOrientation[0])
            _viewControllerForOrientation[0] = createOrvanViewControllerDefault();
        const std::shared_ptr<ViewController> autorotating = _viewControllerForOrientation[0];
        // After a change in the allowed orientations slot 0 holds a new object, so this comparison
        // fails and the swap takes place. If the controller is already the root, only the rotation
        // attempt below runs.
        if (!_window || _window->RootViewController() != autorotating)
            transitionToViewController(autorotating);
        ViewController::AttemptRotationToDeviceOrientation();
    }
    else
    {
        orientInterface(OrientationClamp(BridgeRequestedOrientation()));
    }
    BridgeClearOrientationRequest();
}

// Expects an orientation from 1 to 4, which the clamp in checkOrientationRequest provides; the
// controller lookup gives null for other values.
void OrvanAppController::orientInterface(int orientation)
{
    // No queued rendering may use the surface while the controller swap resizes it.
    if (gEngineReady)
        BridgeFinishGraphicsCommands();
    KeyboardReorientation(true);
    // Must be read before interfaceWillChangeOrientationTo, which overwrites _curOrientation.
    const int old = static_cast<int>(_curOrientation);
    interfaceWillChangeOrientationTo(orientation);
    transitionToViewController(createRootViewControllerForOrientation(orientation));
    interfaceDidChangeOrientationFrom(old);
    if (Application* application = Application::Shared())
        application->SetStatusBarOrientation(static_cast<host::uikit::InterfaceOrientation>(orientation));
    KeyboardReorientation(false);
}

// Visits the controllers created so far, including those not on screen, and skips empty slots. A
// cached controller therefore does not keep an outdated setting when it is shown later.
void OrvanAppController::executeForEveryViewController(const std::function<void(ViewController&)>& block) const
{
    for (const auto& controller : _viewControllerForOrientation)
        if (controller)
            block(*controller);
}

void OrvanAppController::notifyHideHomeButtonChange()
{
    // The controller call below exists only from iOS 11 on, so older systems must return before
    // it.
    if (!IsSystemVersionAtLeast11_0())
        return;
    executeForEveryViewController([](ViewController& controller) { controller.SetNeedsUpdateOfHomeIndicatorAutoHidden(); });
}

void OrvanAppController::notifyDeferSystemGesturesChange()
{
    if (!IsSystemVersionAtLeast11_0())
        return;
    executeForEveryViewController(
        [](ViewController& controller) { controller.SetNeedsUpdateOfScreenEdgesDeferringSystemGestures(); });
}

// Does nothing while no controller exists, so it may be called before the controller is
// constructed or after it is destroyed.
void ShellNotifyHideHomeButtonChange()
{
    if (gAppController)
        gAppController->notifyHideHomeButtonChange();
}

void ShellNotifyDeferSystemGesturesChange()
{
    if (gAppController)
        gAppController->notifyDeferSystemGesturesChange();
}
