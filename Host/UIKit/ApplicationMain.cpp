/*
 * Runs an application from launch to termination on a run loop. It makes the delegate from its
 * class name, launches, then alternates between checking for a stop (a signal or the frame limit)
 * and running one loop turn. Both stops go through the Terminate event, so the delegate is told in
 * the same way. The default environment is shared by the whole process behind a mutex and handed
 * out by copy.
 */
#include "Host/UIKit/ApplicationMain.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "Host/Foundation/Log.h"

namespace host::uikit
{
namespace
{
std::mutex gDefaultEnvironmentMutex;
// The caller holds gDefaultEnvironmentMutex for as long as it uses the reference.
ApplicationEnvironment& DefaultEnvironmentLocked()
{
    static ApplicationEnvironment environment;
    return environment;
}

// Set from the signal handler; the run loop checks it after every turn.
std::atomic<bool> gTerminateSignal{false};

void OnTerminateSignal(int)
{
    gTerminateSignal.store(true);
}

// Catches SIGINT and SIGTERM while the app runs, restores the previous handlers afterwards, and
// wakes an idle run loop when a signal arrives (a handler cannot safely do that itself).
class TerminateSignals
{
public:
    explicit TerminateSignals(foundation::RunLoop& runLoop) : m_RunLoop(runLoop)
    {
        // Clears a signal left from an earlier run, which would otherwise end this one at once; it
        // must precede installing the handlers.
        gTerminateSignal.store(false);
        struct sigaction action = {};
        action.sa_handler = OnTerminateSignal;
        sigemptyset(&action.sa_mask);
        sigaction(SIGINT, &action, &m_PreviousInt);
        sigaction(SIGTERM, &action, &m_PreviousTerm);
        m_Watcher = std::thread([this] { Watch(); });
    }
    ~TerminateSignals()
    {
        {
            // Setting the flag under the lock keeps it from falling between the watcher's check
            // and its wait, where the notification would be missed.
            std::lock_guard lock(m_Mutex);
            m_Done = true;
        }
        m_Wake.notify_all();
        m_Watcher.join();
        sigaction(SIGINT, &m_PreviousInt, nullptr);
        sigaction(SIGTERM, &m_PreviousTerm, nullptr);
    }

private:
    void Watch()
    {
        std::unique_lock lock(m_Mutex);
        while (!m_Done)
        {
            if (gTerminateSignal.load())
            {
                // The empty block only gives an idle loop something to run, so RunOnce returns and
                // ApplicationMain sees the flag. One wake is enough, so the watcher ends.
                m_RunLoop.DispatchAsync([] {});
                return;
            }
            // The handler does not notify this condition, so the flag is polled: a signal is
            // noticed after about 50 ms at most, while the destructor's notification ends the wait
            // early.
            m_Wake.wait_for(lock, std::chrono::milliseconds(50));
        }
    }

    foundation::RunLoop& m_RunLoop;
    struct sigaction m_PreviousInt = {};
    struct sigaction m_PreviousTerm = {};
    std::mutex m_Mutex;
    std::condition_variable m_Wake;
    bool m_Done = false;
    std::thread m_Watcher;
};

// Counts the frames of the run toward the environment's limit.
class FrameLimit
{
public:
    // Later members are initialised from earlier ones, so their declaration order matters.
    FrameLimit(const ApplicationEnvironment& environment, const foundation::RunLoop& runLoop)
        : m_Limit(environment.frameLimit), m_Presented(environment.presentedFrames),
          m_Settle(environment.settlePresents), m_RunLoop(runLoop),
          m_FirstTick(runLoop.FrameTicks()), m_FirstPresent(m_Presented ? m_Presented() : 0),
          m_LastPresentTick(m_FirstTick), m_LastPresent(m_FirstPresent)
    {
    }

    // Without a present counter, ticks are counted: limit 3 from tick 10 is reached at tick 13.
    // With one, presents count, but a run that stops presenting also ends: if the last new present
    // was seen at tick 11, tick 14 reaches the limit. A limit of 0 is reached at once.
    bool Reached()
    {
        if (!m_Limit)
            return false;
        const uint64_t ticks = m_RunLoop.FrameTicks();
        if (!m_Presented)
            return ticks - m_FirstTick >= *m_Limit;
        if (m_Settle)
            m_Settle();
        const uint64_t presented = m_Presented();
        if (presented != m_LastPresent)
        {
            m_LastPresent = presented;
            m_LastPresentTick = ticks;
        }
        return presented - m_FirstPresent >= *m_Limit || ticks - m_LastPresentTick >= *m_Limit;
    }

private:
    std::optional<uint64_t> m_Limit;
    std::function<uint64_t()> m_Presented;
    std::function<void()> m_Settle;
    const foundation::RunLoop& m_RunLoop;
    uint64_t m_FirstTick, m_FirstPresent, m_LastPresentTick, m_LastPresent;
};
}

int ApplicationMain(int /*argc*/, char** /*argv*/, const char* delegateClassName,
                    const ApplicationEnvironment& environment)
{
    foundation::RunLoop& runLoop = environment.runLoop ? *environment.runLoop : foundation::RunLoop::Main();
    foundation::ClassRegistry& classes = environment.classes ? *environment.classes : foundation::HostClasses();
    foundation::NotificationCenter& notifications =
        environment.notifications ? *environment.notifications : foundation::DefaultNotificationCenter();

    const std::string className = delegateClassName ? delegateClassName : "";
    auto delegate = classes.Create<ApplicationDelegate>(className);
    if (!delegate)
    {
        // Create gives null both for an unknown name and for a class of another type; Contains
        // tells them apart for the message.
        foundation::Log(classes.Contains(className) ? "Application delegate class '%s' is not an application delegate"
                                                    : "Unable to make the application delegate: no class named '%s'",
                        className.c_str());
        return 1;
    }

    Application application(delegate, runLoop, notifications, environment.profile);
    // Declared after the application, so it is destroyed first: the watcher is joined and the old
    // handlers are back before the application goes.
    TerminateSignals signals(runLoop);
    application.Launch(environment.launchOptions);
    // Built after Launch, so ticks and presents made during launch do not count toward the limit.
    FrameLimit limit(environment, runLoop);
    for (;;)
    {
        // The checks come before the turn, so a signal during launch or a zero limit ends the app
        // without running the loop.
        if (gTerminateSignal.load())
            application.Send(LifecycleEvent::Terminate);
        if (limit.Reached())
            application.Send(LifecycleEvent::Terminate);
        if (application.TerminationRequested())
            break;
        runLoop.RunOnce();
    }
    application.FinishTermination();
    return 0;
}

int ApplicationMain(int argc, char** argv, const char* delegateClassName)
{
    return ApplicationMain(argc, argv, delegateClassName, DefaultApplicationEnvironment());
}

void SetDefaultApplicationEnvironment(ApplicationEnvironment environment)
{
    std::lock_guard lock(gDefaultEnvironmentMutex);
    DefaultEnvironmentLocked() = std::move(environment);
}

ApplicationEnvironment DefaultApplicationEnvironment()
{
    // The copy is made under the lock, so replacing the default later does not affect a run
    // already started with it.
    std::lock_guard lock(gDefaultEnvironmentMutex);
    return DefaultEnvironmentLocked();
}
}
