/*
 * Moves the application through its states and lays out its windows at the end of run-loop turns.
 * Launch leaves it inactive and queues activation; after that Send checks each event against the
 * current state, and an accepted one reaches the delegate first and notification observers second.
 * Termination takes two steps: Send only records the request, and whoever drives the loop must
 * then call FinishTermination. The run loop is borrowed, so the destructor takes back what the
 * application changed on it.
 */
#include "Host/UIKit/Application.h"

#include <algorithm>

#include "Host/Foundation/Log.h"
#include "Host/UIKit/Window.h"

namespace host::uikit
{
namespace
{
Application* gShared = nullptr;

const char* StateName(ApplicationState state)
{
    switch (state)
    {
        case ApplicationState::Active: return "active";
        case ApplicationState::Inactive: return "inactive";
        case ApplicationState::Background: return "background";
        case ApplicationState::NotRunning: return "not running";
    }
    return "?";
}
}

const char* LifecycleEventName(LifecycleEvent event)
{
    switch (event)
    {
        case LifecycleEvent::ResignActive: return "resign-active";
        case LifecycleEvent::BecomeActive: return "become-active";
        case LifecycleEvent::EnterBackground: return "enter-background";
        case LifecycleEvent::EnterForeground: return "enter-foreground";
        case LifecycleEvent::MemoryWarning: return "memory-warning";
        case LifecycleEvent::Terminate: return "terminate";
    }
    return "?";
}

Application::Application(std::shared_ptr<ApplicationDelegate> delegate, foundation::RunLoop& runLoop,
                         foundation::NotificationCenter& notifications, const DeviceProfile& profile)
    : m_Delegate(std::move(delegate)), m_RunLoop(runLoop), m_Notifications(notifications),
      m_Screens{std::make_shared<Screen>(Screen::FromProfile(profile))}, m_Device(profile)
{
    gShared = this;
    m_RunLoop.SetEndOfTurnObserver(this, [this] { LayoutPass(); });
}

Application::~Application()
{
    m_RunLoop.RemoveEndOfTurnObserver(this);
    // The loop outlives the application and may still be suspended if the app ended in the
    // background; a later user would get no frames.
    m_RunLoop.SetFramesSuspended(false);
    // A newer application may have taken the shared slot, and then it keeps it.
    if (gShared == this)
        gShared = nullptr;
}

Application* Application::Shared()
{
    return gShared;
}

void Application::Post(const char* name)
{
    m_Notifications.Post(name, this);
}

void Application::Launch(const LaunchOptions& options)
{
    m_State = ApplicationState::Inactive;
    m_Delegate->WillFinishLaunching(*this, options);
    m_Delegate->DidFinishLaunching(*this, options);
    Post(kDidFinishLaunchingNotification);
    // The state is checked again when the block runs, because an event sent in between may already
    // have activated the app, moved it to the background or asked it to end.
    m_RunLoop.DispatchAsync([this] {
        if (m_State == ApplicationState::Inactive && !m_TerminationRequested)
            BecomeActive();
    });
}

void Application::BecomeActive()
{
    m_State = ApplicationState::Active;
    m_Delegate->DidBecomeActive(*this);
    Post(kDidBecomeActiveNotification);
}

void Application::ResignActive()
{
    // The delegate and observers still see Active here, since the state changes last; BecomeActive
    // does the reverse and sets the state first.
    m_Delegate->WillResignActive(*this);
    Post(kWillResignActiveNotification);
    m_State = ApplicationState::Inactive;
}

void Application::Send(LifecycleEvent event)
{
    // The state on entry, kept because the steps below change m_State; the log line also reports
    // this one.
    const ApplicationState state = m_State;
    bool applied = true;
    switch (event)
    {
        case LifecycleEvent::ResignActive:
            applied = state == ApplicationState::Active;
            if (applied)
                ResignActive();
            break;
        case LifecycleEvent::BecomeActive:
            applied = state == ApplicationState::Inactive;
            if (applied)
                BecomeActive();
            break;
        case LifecycleEvent::EnterBackground:
            applied = state == ApplicationState::Active || state == ApplicationState::Inactive;
            if (applied)
            {
                // An active app passes through Inactive on its way, so the delegate gets
                // WillResignActive and then DidEnterBackground; an inactive one gets only the
                // latter.
                if (state == ApplicationState::Active)
                    ResignActive();
                m_State = ApplicationState::Background;
                m_RunLoop.SetFramesSuspended(true);
                m_Delegate->DidEnterBackground(*this);
                Post(kDidEnterBackgroundNotification);
            }
            break;
        case LifecycleEvent::EnterForeground:
            applied = state == ApplicationState::Background;
            if (applied)
            {
                m_State = ApplicationState::Inactive;
                m_RunLoop.SetFramesSuspended(false);
                m_Delegate->WillEnterForeground(*this);
                Post(kWillEnterForegroundNotification);
                // One event covers both steps: Background to Inactive with WillEnterForeground,
                // then Active with DidBecomeActive, without waiting for another turn.
                BecomeActive();
            }
            break;
        case LifecycleEvent::MemoryWarning:
            applied = state != ApplicationState::NotRunning;
            if (applied)
            {
                m_Delegate->DidReceiveMemoryWarning(*this);
                Post(kDidReceiveMemoryWarningNotification);
            }
            break;
        case LifecycleEvent::Terminate:
            applied = state != ApplicationState::NotRunning;
            // Once set, the request stays set, even if a later Terminate is ignored.
            m_TerminationRequested = m_TerminationRequested || applied;
            break;
    }
    if (!applied)
        foundation::Log("Ignoring lifecycle event '%s' in state '%s'", LifecycleEventName(event), StateName(state));
}

void Application::FinishTermination()
{
    // A second call does nothing, so the delegate hears WillTerminate once.
    if (m_State == ApplicationState::NotRunning)
        return;
    m_Delegate->WillTerminate(*this);
    Post(kWillTerminateNotification);
    m_State = ApplicationState::NotRunning;
}

void Application::WindowBecameKey(const std::shared_ptr<Window>& window)
{
    // The old key window resigns while KeyWindow still returns it; making the same window key
    // again skips the resignation.
    if (m_KeyWindow && m_KeyWindow != window)
        m_KeyWindow->ResignKeyWindow();
    m_KeyWindow = window;
    if (std::find(m_Windows.begin(), m_Windows.end(), window) == m_Windows.end())
        m_Windows.push_back(window);
}

void Application::LayoutPass()
{
    // Layout can run code that makes a new window key and so grows m_Windows, which would
    // invalidate the iterators. The copy also keeps each window alive during the pass; a window
    // added meanwhile waits for the next one.
    auto windows = m_Windows;
    for (const auto& window : windows)
    {
        if (!window->IsHidden())
            window->LayoutIfNeeded();
    }
}
}
