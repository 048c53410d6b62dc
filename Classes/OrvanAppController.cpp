/*
 * Carries the application through its life cycle and passes system events on to the engine and to
 * plugins. Launch prepares the engine, window, rendering view and splash; the first activation
 * then schedules startOrvan, which loads the first scene and shows the game. Later activations and
 * resignations resume and pause the engine, guided by global flags that the view handling code
 * shares. Remote and local notifications and opened URLs are posted to a notification center for
 * plugins to observe. Blocks queued on the run loop compare gAppController with their own
 * controller before touching it, because they can run after it is gone.
 */
#include "Classes/OrvanAppController.h"

#include "Classes/LocalNotifications.h"

#include <cstdio>

#include "Classes/ShellPaths.h"
#include "Classes/ShellPrint.h"
#include "Classes/ShellRendering.h"
#include "Classes/ShellSeams.h"
#include "Classes/ShellTouches.h"
#include "Host/Foundation/Assertions.h"
#include "Platform/iOS/LifecycleBridge.h"

OrvanAppController* gAppController = nullptr;
// Becomes true in showGameUI, once the first scene is loaded. Until then activation, resignation
// and return to the foreground leave the engine's pause state, focus and surface alone.
bool gEngineReady = false;
bool gDidResignActive = false;
// Remembers whether the engine was already paused when the app lost focus, so that DidBecomeActive
// does not resume a game that had been paused before.
bool gPausedAtResign = false;
bool gSuppressPresent = false;
// Keeps a second activation from queuing another start while the first is still waiting on the run
// loop.
bool gStartScheduled = false;
// One bit for the latest status bar orientation, at the position of its number: orientation 3
// gives 8. It stays 0 until the first change.
int64_t gStatusBarOrientationMask = 0;
const char* ApplicationDelegateClassName = "OrvanAppController";
const bool FatalManagedExceptions = true;

// Orientations 1 to 4 take bits 1 to 4: 2 + 4 + 8 + 16 = 30.
static_assert(host::uikit::kOrientationMaskAll == 30, "a window without a root controller allows all four");

namespace
{
using namespace host::uikit;

// Uses the application's own center when there is one and the default center otherwise. The
// controller is the sender, so observers can filter on it.
void PostPluginNotification(const char* name, Dictionary userInfo)
{
    host::foundation::NotificationCenter& center = Application::Shared()
                                                       ? Application::Shared()->Notifications()
                                                       : host::foundation::DefaultNotificationCenter();
    center.Post(name, gAppController, std::move(userInfo));
}

void PostPluginValue(const char* name, std::any value)
{
    PostPluginNotification(name, {{kOrvanNotificationValueKey, std::move(value)}});
}
}

// The flags are globals and outlive any one controller, so a new one has to reset them or it would
// start with the state of the last.
OrvanAppController::OrvanAppController()
{
    gAppController = this;
    gEngineReady = false;
    gDidResignActive = false;
    gPausedAtResign = false;
    gSuppressPresent = false;
    gStartScheduled = false;
    gStatusBarOrientationMask = 0;
}

OrvanAppController::~OrvanAppController()
{
    // The delayed start captures this controller, so it must be cancelled before the object goes
    // away.
    if (m_RunLoop)
        m_RunLoop->CancelPerformRequests(this);
    // A newer controller may have registered itself already, and its pointer must not be cleared.
    if (gAppController == this)
        gAppController = nullptr;
}

// Looks the old hooks up by name, since a subclass may still implement them. They are only
// reported, never called.
void OrvanAppController::ReportRetiredHooks() const
{
    static const struct
    {
        const char* selector;
        const char* description;
    } kRetired[] = {
        {"createOrvanViewImpl", "createOrvanViewImpl is deprecated and will not be called. Override createOrvanView"},
        {"createViewHierarchyImpl",
         "createViewHierarchyImpl is deprecated and will not be called. Override willStartWithViewController"},
        {"createViewHierarchy", "createViewHierarchy is deprecated and will not be implemented. Use createUI"},
    };
    for (const auto& hook : kRetired)
        if (RespondsToSelector(hook.selector))
            host::foundation::ReportProgrammingError(hook.description, "-[OrvanAppController init]", __FILE__, __LINE__);
}

bool OrvanAppController::WillFinishLaunching(Application& application, const LaunchOptions&)
{
    // A constructor cannot see what a subclass implements, so the retired hooks are looked for
    // when the application first talks to its delegate.
    m_RunLoop = &application.GetRunLoop();
    ReportRetiredHooks();
    return true;
}

// The order matters: the engine is launched first, the rendering API is chosen before the view
// class is set up for it, and the window and view must exist before the display and createUI use
// them. The engine does not load a scene here; that waits for the first activation. Each hook in
// the seams may be unset and is then skipped.
bool OrvanAppController::DidFinishLaunching(Application& application, const LaunchOptions& options)
{
    m_RunLoop = &application.GetRunLoop();
    ShellPuts("-> applicationDidFinishLaunching()");
    ShellSeams& seams = GetShellSeams();
    // A local notification that launched the app arrives in the options, and is stored before the
    // engine launches so that it is there when the game asks for it.
    if (auto notification = options.find(kLaunchOptionsLocalNotificationKey); notification != options.end())
        if (notification->second.has_value() && seams.storeReceivedLocalNotification)
            seams.storeReceivedLocalNotification(notification->second);

    Device& device = application.CurrentDevice();
    if (!device.IsGeneratingOrientationNotifications())
        device.BeginGeneratingOrientationNotifications();

    const std::string bundlePath = seams.bundlePath ? seams.bundlePath() : ShellBundlePathOr(".");
    BridgeLaunchEngine(bundlePath.c_str());

    selectRenderingAPI();
    if (seams.renderingViewInitializeForAPI)
        seams.renderingViewInitializeForAPI(ShellSelectedRenderingAPI());

    _window = std::make_shared<Window>(application.MainScreen()->Bounds());
    _window->SetScreen(application.MainScreen());
    _orvanView = createOrvanView();
    ConnectTouchTable(_orvanView);

    if (seams.displayManagerInitialize)
        seams.displayManagerInitialize();
    _mainDisplay = seams.displayManagerMainDisplay ? seams.displayManagerMainDisplay() : nullptr;
    if (seams.displayCreateWithWindowAndView)
        seams.displayCreateWithWindowAndView(_mainDisplay, _window, _orvanView);

    createUI();
    preStartOrvan();

    if (seams.keyboardDelegateInitialize)
        seams.keyboardDelegateInitialize();
    // A recognizer with this flag set holds touches back until it has failed, which would delay
    // the game's input.
    for (const auto& recognizer : _window->GestureRecognizers())
        recognizer->delaysTouchesBegan = false;
    return true;
}

// Removal waits for a later run-loop turn, so the snapshot still covers the view while activation
// finishes. By then the controller may be gone or the snapshot already removed, so both are
// checked.
void OrvanAppController::removeSnapshotView(Application& application)
{
    application.GetRunLoop().DispatchAsync([this] {
        if (gAppController != this || !_snapshotView)
            return;
        _snapshotView->RemoveFromSuperview();
        _snapshotView = nullptr;
    });
}

void OrvanAppController::DidBecomeActive(Application& application)
{
    ShellPuts("-> applicationDidBecomeActive()");
    removeSnapshotView(application);
    if (gEngineReady)
    {
        // Resumes only a pause made by WillResignActive. If the engine was paused before that, it
        // stays paused and only a full-screen video gets a chance to continue.
        if (BridgeIsPaused() && !gPausedAtResign)
        {
            BridgePrepareForResume();
            OrvanPause(0);
        }
        if (gPausedAtResign)
            if (const ShellSeams& seams = GetShellSeams(); seams.fullScreenVideoTryResume)
                seams.fullScreenVideoTryResume();
        BridgeSetFocus(true);
    }
    else if (!gStartScheduled)
    {
        gStartScheduled = true;
        // The engine starts on the next run-loop turn, after the activation has finished.
        application.GetRunLoop().PerformAfterDelay(this, 0.0, [this, &application] { startOrvan(application); });
    }
    gDidResignActive = false;
}

void OrvanAppController::WillResignActive(Application& application)
{
    ShellPuts("-> applicationWillResignActive()");
    if (gEngineReady)
    {
        BridgeSetFocus(false);
        // Must be read before OrvanPause(1) below, or each pause would look like one the game had
        // made itself.
        gPausedAtResign = BridgeIsPaused();
        const int behaviour = BridgeBackgroundBehaviour();
        // Only behaviours 0 and 1 pause the engine here; with any other value it loses focus but
        // keeps running, and no snapshot is taken.
        if (!gPausedAtResign && (behaviour == 0 || behaviour == 1))
        {
            BridgePrepareForPause();
            // Drawn after the engine has prepared for the pause and before it stops, so the
            // snapshot taken later shows this last frame.
            repaint();
            OrvanPause(1);
            application.GetRunLoop().DispatchAsync([this] {
                // If the app became active again before this block runs, gDidResignActive is false
                // and no snapshot is added that would then cover the running game.
                if (gAppController != this || !gDidResignActive)
                    return;
                _snapshotView = createSnapshotView();
                if (_snapshotView && _rootView)
                    _rootView->AddSubview(_snapshotView);
            });
        }
    }
    gDidResignActive = true;
}

void OrvanAppController::DidEnterBackground(Application&)
{
    ShellPuts("-> applicationDidEnterBackground()");
}

// The surface is looked at only once the engine is ready; before that, showGameUI is still to
// create it.
void OrvanAppController::WillEnterForeground(Application&)
{
    ShellPuts("-> applicationWillEnterForeground()");
    if (gEngineReady && _orvanView)
        if (const ShellSeams& seams = GetShellSeams(); seams.recreateRenderingSurfaceIfNeeded)
            seams.recreateRenderingSurfaceIfNeeded(*_orvanView);
}

void OrvanAppController::DidReceiveMemoryWarning(Application&)
{
    ShellPuts("WARNING -> applicationDidReceiveMemoryWarning()");
    BridgeLowMemory();
}

void OrvanAppController::WillTerminate(Application&)
{
    ShellPuts("-> applicationWillTerminate()");
    BridgeCleanup();
    if (const ShellSeams& seams = GetShellSeams(); seams.sensorsStop)
        seams.sensorsStop();
}

// The URL is always in the posted dictionary. The source application and annotation are added only
// if the options hold a value for them, so observers must expect those keys to be absent.
bool OrvanAppController::OpenURL(Application&, const std::string& url, const Dictionary& options)
{
    Dictionary info;
    info.emplace("url", url);
    const std::pair<const char*, const char*> optional[] = {
        {"sourceApplication", kOpenURLOptionsSourceApplicationKey},
        {"annotation", kOpenURLOptionsAnnotationKey},
    };
    for (const auto& [key, option] : optional)
        if (auto it = options.find(option); it != options.end() && it->second.has_value())
            info.emplace(key, it->second);
    PostPluginNotification(kOrvanOnOpenURL, std::move(info));
    return true;
}

void OrvanAppController::DidReceiveLocalNotification(Application&, const std::any& notification)
{
    PostPluginValue(kOrvanDidReceiveLocalNotification, notification);
    if (const ShellSeams& seams = GetShellSeams(); seams.storeReceivedLocalNotification)
        seams.storeReceivedLocalNotification(notification);
}

void OrvanAppController::DidReceiveRemoteNotification(Application&, const Dictionary& payload)
{
    PostPluginNotification(kOrvanDidReceiveRemoteNotification, payload);
}

// Posts the payload through the overload without a completion handler, so plugins see one
// notification whichever form the system calls. The handler may be empty, and is called after the
// post.
void OrvanAppController::DidReceiveRemoteNotification(Application& application, const Dictionary& payload,
                                                      const std::function<void(int)>& completion)
{
    DidReceiveRemoteNotification(application, payload);
    // No new data was fetched.
    if (completion)
        completion(1);
}

void OrvanAppController::DidRegisterForRemoteNotifications(Application&, const std::vector<uint8_t>& deviceToken)
{
    // Stored before the notification goes out, so an observer that asks for the token already
    // finds it.
    StoreRemoteNotificationDeviceToken(deviceToken);
    PostPluginValue(kOrvanDidRegisterForRemoteNotificationsWithDeviceToken, deviceToken);
}

void OrvanAppController::DidFailToRegisterForRemoteNotifications(Application&, const RemoteNotificationError& error)
{
    StoreRemoteNotificationRegistrationError(error.localizedDescription);
    PostPluginValue(kOrvanDidFailToRegisterForRemoteNotificationsWithError, error);
    ShellPrintf("\nFailed to register for remote notifications:\n%s\n\n", error.localizedDescription.c_str());
}

// A window without a root controller allows all four orientations. Otherwise the status bar's
// orientation is added to what the controller supports: a controller allowing only 2, with a
// status bar mask of 8, gives 10.
unsigned OrvanAppController::SupportedInterfaceOrientationsForWindow(Application&, Window* window)
{
    if (!window || !window->RootViewController())
        return kOrientationMaskAll;
    return window->RootViewController()->SupportedInterfaceOrientations() |
           static_cast<unsigned>(gStatusBarOrientationMask);
}

void OrvanAppController::WillChangeStatusBarOrientation(Application&, InterfaceOrientation orientation, double)
{
    gStatusBarOrientationMask = int64_t(1) << static_cast<int>(orientation);
}

// Runs once, from the start that DidBecomeActive scheduled. Graphics must be up before the scene
// loads, and showGameUI needs the loaded scene for its first frames. The display link comes after
// that, so regular frames do not begin before the interface is in place.
void OrvanAppController::startOrvan(Application&)
{
    if (gEngineReady)
    {
        host::foundation::ReportProgrammingError("[OrvanAppController startOrvan:] called after Orvan has been initialized",
                                                 "-[OrvanAppController startOrvan:]", __FILE__, __LINE__);
        // Starting again would make a second graphics device and load the first scene twice.
        return;
    }
    BridgeInitGraphics();
    if (const ShellSeams& seams = GetShellSeams(); seams.displayManagerUpdateDisplayListCache)
        seams.displayManagerUpdateDisplayListCache();
    BridgeLoadFirstScene();
    showGameUI();
    createDisplayLink();
    BridgeSetFocus(true);
}

// Returns null when no factory is set, which createUI then reports.
std::shared_ptr<OrvanAppController::View> OrvanAppController::createOrvanView()
{
    const ShellSeams& seams = GetShellSeams();
    return seams.createRenderingView ? seams.createRenderingView() : nullptr;
}

bool OrvanAppController::paused() const
{
    return BridgeIsPaused();
}

// Goes straight to OrvanPause and leaves gPausedAtResign alone; that flag is next refreshed when
// the app resigns active.
void OrvanAppController::setPaused(bool paused)
{
    OrvanPause(paused ? 1 : 0);
}

OrvanAppController* ShellAppController()
{
    return gAppController;
}

// Null while there is no controller; the same holds for ShellRenderingView.
std::shared_ptr<host::uikit::ViewController> ShellRootViewController()
{
    return gAppController ? gAppController->rootViewController() : nullptr;
}

std::shared_ptr<host::uikit::View> ShellRenderingView()
{
    return gAppController ? gAppController->orvanView() : nullptr;
}

// Gives 0 when the hook is unset, which lies outside the orientations 1 to 4.
int ShellContentOrientation()
{
    const ShellSeams& seams = GetShellSeams();
    return seams.renderingViewContentOrientation ? seams.renderingViewContentOrientation() : 0;
}

// The sender is the root view controller, unlike the plugin notifications above, which name the
// app controller. It is null if no root controller exists.
void ShellPostViewControllerNotification(const char* name)
{
    host::foundation::NotificationCenter& center = Application::Shared()
                                                       ? Application::Shared()->Notifications()
                                                       : host::foundation::DefaultNotificationCenter();
    center.Post(name, ShellRootViewController().get());
}

bool ShellFatalManagedExceptions()
{
    return FatalManagedExceptions;
}
