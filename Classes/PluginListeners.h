#pragma once
// How native plug-ins follow the application's life cycle and the main display's rendering. A
// listener's optional methods are slots: a listener answers a notification when the slot is set
// at the time it subscribes. Subscriptions last for the process's life; a listener that has gone
// away is simply no longer called.
#include <functional>
#include <memory>
#include <vector>

#include "Host/Foundation/NotificationCenter.h"

struct OrvanDisplaySurfaceBase;
struct RenderingSurfaceParams;

class LifeCycleListener
{
public:
    using Method = std::function<void(const host::foundation::Notification&)>;
    virtual ~LifeCycleListener() = default;

    Method didFinishLaunching;
    Method didBecomeActive;
    Method willResignActive;
    Method didEnterBackground;
    Method willEnterForeground;
    Method willTerminate;
};

class AppDelegateListener : public LifeCycleListener
{
public:
    Method didRegisterForRemoteNotificationsWithDeviceToken;
    Method didFailToRegisterForRemoteNotificationsWithError;
    Method didReceiveRemoteNotification;
    Method didReceiveLocalNotification;
    Method onOpenURL;
    Method applicationDidReceiveMemoryWarning;
    Method applicationSignificantTimeChange;
    Method applicationWillChangeStatusBarFrame;
    Method applicationWillChangeStatusBarOrientation;
};

// Subscribes each set slot to its application notification on the default centre.
void AddLifeCycleListener(const std::shared_ptr<LifeCycleListener>& listener);
// The life-cycle slots, then the app-delegate ones (remote and local notifications, URLs, memory
// warnings, time and status-bar changes).
void AddAppDelegateListener(const std::shared_ptr<AppDelegateListener>& listener);

// The main display's rendering events for a plug-in. `mainDisplayInited` keeps the surface and
// subscribes the delegate to the life cycle; the other events are optional slots.
class RenderPluginDelegate : public LifeCycleListener, public std::enable_shared_from_this<RenderPluginDelegate>
{
public:
    virtual void mainDisplayInited(OrvanDisplaySurfaceBase* surface);

    std::function<void(RenderingSurfaceParams*)> onBeforeMainDisplaySurfaceRecreate;
    std::function<void()> onAfterMainDisplaySurfaceRecreate;
    std::function<void()> onFrameResolved;

    // The main display's surface record; not owned.
    OrvanDisplaySurfaceBase* mainDisplaySurface = nullptr;
};

// Hands every event on to a list of delegates, in list order, each only to those that take it.
class RenderPluginArrayDelegate : public RenderPluginDelegate
{
public:
    RenderPluginArrayDelegate();
    // Its forwarding slots refer to this object.
    RenderPluginArrayDelegate(const RenderPluginArrayDelegate&) = delete;
    RenderPluginArrayDelegate& operator=(const RenderPluginArrayDelegate&) = delete;

    void mainDisplayInited(OrvanDisplaySurfaceBase* surface) override;

    const std::vector<std::shared_ptr<RenderPluginDelegate>>& delegateArray() const { return m_DelegateArray; }
    void setDelegateArray(std::vector<std::shared_ptr<RenderPluginDelegate>> delegates)
    {
        m_DelegateArray = std::move(delegates);
    }

private:
    std::vector<std::shared_ptr<RenderPluginDelegate>> m_DelegateArray;
};
