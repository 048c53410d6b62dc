#include "Classes/PluginListeners.h"

#include "Classes/OrvanAppController.h"
#include "Host/UIKit/Application.h"

namespace
{
using host::foundation::Notification;

template <typename Listener>
using Slot = LifeCycleListener::Method Listener::*;

// Observes `name` for the slot when the listener has it; the observer holds the listener weakly.
template <typename Listener>
void Subscribe(const std::shared_ptr<Listener>& listener, Slot<Listener> slot, const char* name)
{
    if (!((*listener).*slot))
        return;
    std::weak_ptr<Listener> weak = listener;
    host::foundation::DefaultNotificationCenter().AddObserver(name, nullptr, [weak, slot](const Notification& note) {
        if (std::shared_ptr<Listener> alive = weak.lock(); alive && (*alive).*slot)
            ((*alive).*slot)(note);
    });
}

// Calls the same slot of every element that has it.
template <typename Member, typename... Args>
void Forward(const std::vector<std::shared_ptr<RenderPluginDelegate>>& delegates, Member member, Args... args)
{
    for (const auto& element : delegates)
        if (element && (*element).*member)
            ((*element).*member)(args...);
}
}

void AddLifeCycleListener(const std::shared_ptr<LifeCycleListener>& listener)
{
    if (!listener)
        return;
    Subscribe<LifeCycleListener>(listener, &LifeCycleListener::didFinishLaunching,
                                 host::uikit::kDidFinishLaunchingNotification);
    Subscribe<LifeCycleListener>(listener, &LifeCycleListener::didBecomeActive, host::uikit::kDidBecomeActiveNotification);
    Subscribe<LifeCycleListener>(listener, &LifeCycleListener::willResignActive,
                                 host::uikit::kWillResignActiveNotification);
    Subscribe<LifeCycleListener>(listener, &LifeCycleListener::didEnterBackground,
                                 host::uikit::kDidEnterBackgroundNotification);
    Subscribe<LifeCycleListener>(listener, &LifeCycleListener::willEnterForeground,
                                 host::uikit::kWillEnterForegroundNotification);
    Subscribe<LifeCycleListener>(listener, &LifeCycleListener::willTerminate, host::uikit::kWillTerminateNotification);
}

void AddAppDelegateListener(const std::shared_ptr<AppDelegateListener>& listener)
{
    if (!listener)
        return;
    AddLifeCycleListener(listener);
    using L = AppDelegateListener;
    Subscribe<L>(listener, &L::didRegisterForRemoteNotificationsWithDeviceToken,
                 kOrvanDidRegisterForRemoteNotificationsWithDeviceToken);
    Subscribe<L>(listener, &L::didFailToRegisterForRemoteNotificationsWithError,
                 kOrvanDidFailToRegisterForRemoteNotificationsWithError);
    Subscribe<L>(listener, &L::didReceiveRemoteNotification, kOrvanDidReceiveRemoteNotification);
    Subscribe<L>(listener, &L::didReceiveLocalNotification, kOrvanDidReceiveLocalNotification);
    Subscribe<L>(listener, &L::onOpenURL, kOrvanOnOpenURL);
    Subscribe<L>(listener, &L::applicationDidReceiveMemoryWarning, host::uikit::kDidReceiveMemoryWarningNotification);
    Subscribe<L>(listener, &L::applicationSignificantTimeChange, "UIApplicationSignificantTimeChangeNotification");
    Subscribe<L>(listener, &L::applicationWillChangeStatusBarFrame, "UIApplicationWillChangeStatusBarFrameNotification");
    Subscribe<L>(listener, &L::applicationWillChangeStatusBarOrientation,
                 "UIApplicationWillChangeStatusBarOrientationNotification");
}

void RenderPluginDelegate::mainDisplayInited(OrvanDisplaySurfaceBase* surface)
{
    mainDisplaySurface = surface;
    // Only a delegate that is shared can be held by its subscriptions.
    if (std::shared_ptr<RenderPluginDelegate> self = weak_from_this().lock())
        AddLifeCycleListener(self);
}

RenderPluginArrayDelegate::RenderPluginArrayDelegate()
{
    onBeforeMainDisplaySurfaceRecreate = [this](RenderingSurfaceParams* params) {
        Forward(m_DelegateArray, &RenderPluginDelegate::onBeforeMainDisplaySurfaceRecreate, params);
    };
    onAfterMainDisplaySurfaceRecreate = [this] {
        Forward(m_DelegateArray, &RenderPluginDelegate::onAfterMainDisplaySurfaceRecreate);
    };
    onFrameResolved = [this] { Forward(m_DelegateArray, &RenderPluginDelegate::onFrameResolved); };
    didBecomeActive = [this](const Notification& note) {
        Forward(m_DelegateArray, &RenderPluginDelegate::didBecomeActive, note);
    };
    willResignActive = [this](const Notification& note) {
        Forward(m_DelegateArray, &RenderPluginDelegate::willResignActive, note);
    };
    didEnterBackground = [this](const Notification& note) {
        Forward(m_DelegateArray, &RenderPluginDelegate::didEnterBackground, note);
    };
    willEnterForeground = [this](const Notification& note) {
        Forward(m_DelegateArray, &RenderPluginDelegate::willEnterForeground, note);
    };
    willTerminate = [this](const Notification& note) {
        Forward(m_DelegateArray, &RenderPluginDelegate::willTerminate, note);
    };
}

void RenderPluginArrayDelegate::mainDisplayInited(OrvanDisplaySurfaceBase* surface)
{
    RenderPluginDelegate::mainDisplayInited(surface);
    for (const auto& element : m_DelegateArray)
        if (element)
            element->mainDisplayInited(surface);
}
