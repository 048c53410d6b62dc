#pragma once
// The running application: its delegate, its state (not running, inactive, active, background),
// its screens, device and windows. Lifecycle events move the state and call the delegate, each
// with its notification posted alongside. The display link keeps firing while inactive and stops
// in the background.
#include <any>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Host/Foundation/NotificationCenter.h"
#include "Host/Foundation/RunLoop.h"
#include "Host/UIKit/Device.h"
#include "Host/UIKit/Screen.h"

namespace host::uikit
{
class Application;
class Window;

using LaunchOptions = std::map<std::string, std::any>;
using Dictionary = std::map<std::string, std::any>;

// The launch-option key of the local notification that launched the app.
inline constexpr const char* kLaunchOptionsLocalNotificationKey = "UIApplicationLaunchOptionsLocalNotificationKey";
// Open-URL option keys.
inline constexpr const char* kOpenURLOptionsSourceApplicationKey = "UIApplicationOpenURLOptionsSourceApplicationKey";
inline constexpr const char* kOpenURLOptionsAnnotationKey = "UIApplicationOpenURLOptionsAnnotationKey";

// Why registering for remote notifications failed.
struct RemoteNotificationError
{
    int64_t code = 0;
    std::string localizedDescription;
};

inline constexpr const char* kDidFinishLaunchingNotification = "UIApplicationDidFinishLaunchingNotification";
inline constexpr const char* kDidBecomeActiveNotification = "UIApplicationDidBecomeActiveNotification";
inline constexpr const char* kWillResignActiveNotification = "UIApplicationWillResignActiveNotification";
inline constexpr const char* kDidEnterBackgroundNotification = "UIApplicationDidEnterBackgroundNotification";
inline constexpr const char* kWillEnterForegroundNotification = "UIApplicationWillEnterForegroundNotification";
inline constexpr const char* kDidReceiveMemoryWarningNotification = "UIApplicationDidReceiveMemoryWarningNotification";
inline constexpr const char* kWillTerminateNotification = "UIApplicationWillTerminateNotification";

// The application's delegate; every method is optional (the defaults do nothing).
class ApplicationDelegate
{
public:
    virtual ~ApplicationDelegate() = default;
    virtual bool WillFinishLaunching(Application&, const LaunchOptions&) { return true; }
    virtual bool DidFinishLaunching(Application&, const LaunchOptions&) { return true; }
    virtual void DidBecomeActive(Application&) {}
    virtual void WillResignActive(Application&) {}
    virtual void DidEnterBackground(Application&) {}
    virtual void WillEnterForeground(Application&) {}
    virtual void DidReceiveMemoryWarning(Application&) {}
    virtual void WillTerminate(Application&) {}
    virtual unsigned SupportedInterfaceOrientationsForWindow(Application&, Window*) { return kOrientationMaskAll; }
    virtual bool OpenURL(Application&, const std::string& /*url*/, const Dictionary& /*options*/) { return false; }
    virtual void DidReceiveLocalNotification(Application&, const std::any& /*notification*/) {}
    virtual void DidReceiveRemoteNotification(Application&, const Dictionary& /*payload*/) {}
    // The background-fetch variant; the completion takes the fetch result.
    virtual void DidReceiveRemoteNotification(Application&, const Dictionary& /*payload*/,
                                              const std::function<void(int)>& /*completion*/) {}
    virtual void DidRegisterForRemoteNotifications(Application&, const std::vector<uint8_t>& /*deviceToken*/) {}
    virtual void DidFailToRegisterForRemoteNotifications(Application&, const RemoteNotificationError&) {}
    virtual void WillChangeStatusBarOrientation(Application&, InterfaceOrientation, double /*duration*/) {}
};

// Platform state numbers; NotRunning is the host's own, before launch and after termination.
enum class ApplicationState
{
    Active = 0,
    Inactive = 1,
    Background = 2,
    NotRunning = 3,
};

enum class LifecycleEvent
{
    ResignActive,
    BecomeActive,
    EnterBackground,
    EnterForeground,
    MemoryWarning,
    Terminate,
};

inline constexpr const char* kScreenDidConnectNotification = "UIScreenDidConnectNotification";
inline constexpr const char* kScreenDidDisconnectNotification = "UIScreenDidDisconnectNotification";

class Application
{
public:
    Application(std::shared_ptr<ApplicationDelegate> delegate, foundation::RunLoop& runLoop,
                foundation::NotificationCenter& notifications, const DeviceProfile& profile);
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // The application ApplicationMain is running; null outside it.
    static Application* Shared();

    ApplicationState State() const { return m_State; }
    ApplicationDelegate& Delegate() const { return *m_Delegate; }
    foundation::RunLoop& GetRunLoop() const { return m_RunLoop; }
    foundation::NotificationCenter& Notifications() const { return m_Notifications; }
    const std::shared_ptr<Screen>& MainScreen() const { return m_Screens.front(); }
    const std::vector<std::shared_ptr<Screen>>& Screens() const { return m_Screens; }
    // An external screen comes or goes; observers of the two screen notifications hear of it
    // with the screen as the notification's object. The main screen never goes.
    void ConnectScreen(const std::shared_ptr<Screen>& screen);
    void DisconnectScreen(const std::shared_ptr<Screen>& screen);
    Device& CurrentDevice() { return m_Device; }
    const std::shared_ptr<Window>& KeyWindow() const { return m_KeyWindow; }
    // Nested begin/end calls; touches are held back while any is open.
    void BeginIgnoringInteractionEvents() { ++m_IgnoringInteractionEvents; }
    void EndIgnoringInteractionEvents()
    {
        if (m_IgnoringInteractionEvents > 0)
            --m_IgnoringInteractionEvents;
    }
    bool IsIgnoringInteractionEvents() const { return m_IgnoringInteractionEvents > 0; }
    const std::vector<std::shared_ptr<Window>>& Windows() const { return m_Windows; }
    // The status bar's orientation, as the app last set it.
    InterfaceOrientation StatusBarOrientation() const { return m_StatusBarOrientation; }
    void SetStatusBarOrientation(InterfaceOrientation orientation) { m_StatusBarOrientation = orientation; }
    // Whether the screen may not dim and lock while the app runs.
    bool IsIdleTimerDisabled() const { return m_IdleTimerDisabled; }
    void SetIdleTimerDisabled(bool disabled) { m_IdleTimerDisabled = disabled; }

    // Launch: will/did finish launching, then becoming active on the next run-loop turn. The
    // delegate's answers do not stop the launch (the platform only uses them for opening URLs).
    void Launch(const LaunchOptions& options);
    // Applies one lifecycle event; events that make no sense in the current state are logged
    // and ignored.
    void Send(LifecycleEvent event);
    bool TerminationRequested() const { return m_TerminationRequested; }
    // Ends the app: the delegate's WillTerminate and its notification, then NotRunning.
    void FinishTermination();

    void WindowBecameKey(const std::shared_ptr<Window>& window);
    // Lays out every visible window's marked views.
    void LayoutPass();

private:
    void Post(const char* name);
    void BecomeActive();
    void ResignActive();

    std::shared_ptr<ApplicationDelegate> m_Delegate;
    foundation::RunLoop& m_RunLoop;
    foundation::NotificationCenter& m_Notifications;
    std::vector<std::shared_ptr<Screen>> m_Screens;
    Device m_Device;
    std::vector<std::shared_ptr<Window>> m_Windows;
    std::shared_ptr<Window> m_KeyWindow;
    int m_IgnoringInteractionEvents = 0;
    InterfaceOrientation m_StatusBarOrientation = InterfaceOrientation::Portrait;
    bool m_IdleTimerDisabled = false;
    ApplicationState m_State = ApplicationState::NotRunning;
    bool m_TerminationRequested = false;
};

const char* LifecycleEventName(LifecycleEvent event);
}
