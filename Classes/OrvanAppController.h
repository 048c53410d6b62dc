#pragma once
// The application delegate: builds the window, the rendering view and the main display at launch,
// starts the engine on the first activation, and turns every life-cycle event into the matching
// bridge call and plug-in notification. Main thread only.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>

#include "Host/QuartzCore/DisplayLink.h"
#include "Host/UIKit/Application.h"
#include "Host/UIKit/ViewController.h"
#include "Host/UIKit/Window.h"

class OrvanAppController : public host::uikit::ApplicationDelegate
{
public:
    using View = host::uikit::View;
    using ViewController = host::uikit::ViewController;
    using Window = host::uikit::Window;
    using Application = host::uikit::Application;

    // Becomes the process's controller; the shell's process-wide flags start from launch state.
    OrvanAppController();
    ~OrvanAppController() override;

    // Application delegate.
    bool WillFinishLaunching(Application& application, const host::uikit::LaunchOptions& options) override;
    bool DidFinishLaunching(Application& application, const host::uikit::LaunchOptions& options) override;
    void DidBecomeActive(Application& application) override;
    void WillResignActive(Application& application) override;
    void DidEnterBackground(Application& application) override;
    void WillEnterForeground(Application& application) override;
    void DidReceiveMemoryWarning(Application& application) override;
    void WillTerminate(Application& application) override;
    bool OpenURL(Application& application, const std::string& url, const host::uikit::Dictionary& options) override;
    void DidReceiveLocalNotification(Application& application, const std::any& notification) override;
    void DidReceiveRemoteNotification(Application& application, const host::uikit::Dictionary& payload) override;
    void DidReceiveRemoteNotification(Application& application, const host::uikit::Dictionary& payload,
                                      const std::function<void(int)>& completion) override;
    void DidRegisterForRemoteNotifications(Application& application, const std::vector<uint8_t>& deviceToken) override;
    void DidFailToRegisterForRemoteNotifications(Application& application,
                                                 const host::uikit::RemoteNotificationError& error) override;
    unsigned SupportedInterfaceOrientationsForWindow(Application& application, Window* window) override;
    void WillChangeStatusBarOrientation(Application& application, host::uikit::InterfaceOrientation orientation,
                                        double duration) override;

    // Hooks a subclass may replace.
    virtual std::shared_ptr<View> createOrvanView();
    virtual void createUI();
    virtual void willStartWithViewController(const std::shared_ptr<ViewController>& controller);
    virtual void preStartOrvan() {}
    virtual void shouldAttachRenderDelegate() {}
    virtual void startOrvan(Application& application);
    // Whether this class still implements the named method; subclasses answer for the retired
    // hooks they keep.
    virtual bool RespondsToSelector(const char* /*selector*/) const { return false; }

    // Frame work and view handling.
    virtual void selectRenderingAPI();
    virtual void createDisplayLink();
    void destroyDisplayLink();
    void repaintDisplayLink();
    virtual void repaint();
    void processTouchEvents();
    void callbackGfxInited();
    void callbackPresent(const void* frameStats);
    void callbackFramerateChange(int fps);
    virtual void showGameUI();
    virtual std::shared_ptr<View> createSnapshotView();

    // View controllers and orientation.
    virtual std::shared_ptr<ViewController> createOrvanViewControllerDefault();
    virtual std::shared_ptr<ViewController> createOrvanViewControllerForOrientation(int orientation);
    std::shared_ptr<ViewController> createRootViewController();
    std::shared_ptr<ViewController> createRootViewControllerForOrientation(int orientation);
    std::shared_ptr<ViewController> topMostController() const;
    virtual void willTransitionToViewController(const std::shared_ptr<ViewController>& /*to*/,
                                                const std::shared_ptr<ViewController>& /*from*/)
    {
    }
    virtual void didTransitionToViewController(const std::shared_ptr<ViewController>& to,
                                               const std::shared_ptr<ViewController>& from);
    void transitionToViewController(const std::shared_ptr<ViewController>& controller);
    void updateAppOrientation(int orientation);
    void interfaceWillChangeOrientationTo(int orientation);
    void interfaceDidChangeOrientationFrom(int orientation);
    void checkOrientationRequest();
    void orientInterface(int orientation);
    void orientOrvan(int orientation) { orientInterface(orientation); }
    // Slot 0 (the autorotating controller) first, then the fixed ones; empty slots are skipped.
    void executeForEveryViewController(const std::function<void(ViewController&)>& block) const;
    void notifyHideHomeButtonChange();
    void notifyDeferSystemGesturesChange();

    // Properties.
    bool paused() const;
    void setPaused(bool paused);
    int renderingAPI() const;
    const std::shared_ptr<host::quartzcore::DisplayLink>& displayLink() const { return m_DisplayLink; }
    const std::shared_ptr<Window>& window() const { return _window; }
    void setWindow(const std::shared_ptr<Window>&) {}
    const std::shared_ptr<View>& orvanView() const { return _orvanView; }
    const std::shared_ptr<View>& rootView() const { return _rootView; }
    const std::shared_ptr<ViewController>& rootViewController() const { return _rootController; }
    const std::shared_ptr<void>& mainDisplay() const { return _mainDisplay; }
    int64_t interfaceOrientation() const { return _curOrientation; }
    const std::shared_ptr<void>& renderDelegate() const { return _renderDelegate; }
    void setRenderDelegate(std::shared_ptr<void> renderDelegate) { _renderDelegate = std::move(renderDelegate); }
    const std::function<void()>& quitHandler() const { return _quitHandler; }
    void setQuitHandler(std::function<void()> handler) { _quitHandler = std::move(handler); }
    const std::shared_ptr<View>& snapshotView() const { return _snapshotView; }

protected:
    std::shared_ptr<View> _orvanView;
    std::shared_ptr<void> _displayLink;
    std::shared_ptr<Window> _window;
    std::shared_ptr<View> _rootView;
    std::shared_ptr<ViewController> _rootController;
    std::shared_ptr<View> _snapshotView;
    std::shared_ptr<void> _mainDisplay;
    std::array<std::shared_ptr<ViewController>, 5> _viewControllerForOrientation;
    int64_t _curOrientation = 1;
    std::shared_ptr<void> _renderDelegate;
    // Kept for subclasses; the shell never calls it: no script path quits the process.
    std::function<void()> _quitHandler;
    std::shared_ptr<host::quartzcore::DisplayLink> m_DisplayLink;

private:
    void ReportRetiredHooks() const;
    void removeSnapshotView(Application& application);
    host::foundation::RunLoop* m_RunLoop = nullptr;
};

// The shell's process-wide state.
extern OrvanAppController* gAppController;
extern bool gEngineReady;
extern bool gDidResignActive;
extern bool gPausedAtResign;
extern bool gSuppressPresent;
extern bool gStartScheduled;
extern int64_t gStatusBarOrientationMask;
// The delegate class the entry hands to the application; read once at start-up.
extern const char* ApplicationDelegateClassName;
extern const bool FatalManagedExceptions;

// The names of the plug-in notifications.
inline constexpr const char* kOrvanDidRegisterForRemoteNotificationsWithDeviceToken =
    "kOrvanDidRegisterForRemoteNotificationsWithDeviceToken";
inline constexpr const char* kOrvanDidFailToRegisterForRemoteNotificationsWithError =
    "kOrvanDidFailToRegisterForRemoteNotificationsWithError";
inline constexpr const char* kOrvanDidReceiveRemoteNotification = "kOrvanDidReceiveRemoteNotification";
inline constexpr const char* kOrvanDidReceiveLocalNotification = "kOrvanDidReceiveLocalNotification";
inline constexpr const char* kOrvanOnOpenURL = "kOrvanOnOpenURL";
// A notification whose value is not a dictionary carries it under this user-info key.
inline constexpr const char* kOrvanNotificationValueKey = "";

// Entry points for the rest of the shell and the engine.
OrvanAppController* ShellAppController();
std::shared_ptr<host::uikit::ViewController> ShellRootViewController();
std::shared_ptr<host::uikit::View> ShellRenderingView();
int ShellContentOrientation();
void ShellPostViewControllerNotification(const char* name);
bool ShellFatalManagedExceptions();
// Ask every kept view controller to read the home-indicator or edge-gesture wish again.
void ShellNotifyHideHomeButtonChange();
void ShellNotifyDeferSystemGesturesChange();
