/*
 * Runs whole application lives through ApplicationMain on a virtual clock and compares what
 * happened with an expected list. The delegate and a notification observer write into one shared
 * journal, so the order between delegate calls and notifications is checked too. ApplicationMain
 * returns only when the app has ended or could not start, so timers, queued blocks and display
 * links have to be on the run loop before it is called. The later tests end a run by its frame
 * limit instead of a scripted event.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <string>
#include <vector>

#include "Host/Foundation/Log.h"
#include "Host/QuartzCore/DisplayLink.h"
#include "Host/UIKit/ApplicationMain.h"
#include "Host/UIKit/Window.h"

using namespace host::uikit;
using host::foundation::Notification;

namespace
{
// Points at the journal of the running fixture. The delegate is made from its class name, so a
// test cannot hand it the journal directly; while this is null, Note drops its entries.
std::vector<std::string>* gJournal = nullptr;

void Note(const std::string& entry)
{
    if (gJournal)
        gJournal->push_back(entry);
}

class JournalDelegate : public ApplicationDelegate
{
public:
    // The comma operator writes the entry first and then yields true as the answer.
    bool WillFinishLaunching(Application&, const LaunchOptions&) override { return Note("willFinish"), true; }
    // Having the key "answer no" in the launch options is enough for a false answer; its value is
    // not looked at.
    bool DidFinishLaunching(Application& app, const LaunchOptions& options) override
    {
        Note("didFinish");
        // A "no" changes nothing: the launch goes on.
        return options.count("answer no") == 0 && app.State() == ApplicationState::Inactive;
    }
    void DidBecomeActive(Application&) override { Note("didBecomeActive"); }
    void WillResignActive(Application&) override { Note("willResignActive"); }
    void DidEnterBackground(Application&) override { Note("didEnterBackground"); }
    void WillEnterForeground(Application&) override { Note("willEnterForeground"); }
    void DidReceiveMemoryWarning(Application&) override { Note("didReceiveMemoryWarning"); }
    void WillTerminate(Application&) override { Note("willTerminate"); }
};

// Registered without ApplicationDelegate as its base, so the registry knows the name but the
// launch has to refuse the class.
class NotADelegate
{
};

struct LifecycleTest : testing::Test
{
    // Members are built in this order and destroyed in reverse: the loop takes the clock, so the
    // clock has to come first.
    host::darwin::Clock clock{host::darwin::ClockMode::Virtual};
    host::foundation::RunLoop loop{clock};
    host::foundation::ClassRegistry classes;
    host::foundation::NotificationCenter center;
    std::vector<std::string> journal;
    ApplicationEnvironment environment;

    void SetUp() override
    {
        gJournal = &journal;
        classes.Register<JournalDelegate, ApplicationDelegate>("JournalDelegate");
        classes.Register<NotADelegate>("NotADelegate");
        // Cuts the 13 characters of "UIApplication" off the name, so
        // UIApplicationWillTerminateNotification is written as WillTerminateNotification. A name
        // shorter than that would make substr throw.
        center.AddObserver("", nullptr, [this](const Notification& n) {
            journal.push_back(n.name.substr(std::string("UIApplication").size()));
        });
        // The environment holds plain pointers to the fixture's members and owns none of them, so
        // it must not be used after the fixture is gone.
        environment.runLoop = &loop;
        environment.classes = &classes;
        environment.notifications = &center;
    }
    // The journal dies with the fixture, so the pointer is cleared before it can dangle.
    void TearDown() override { gJournal = nullptr; }

    // Sends each event on its own later turn, then ends the app.
    void Script(const std::vector<LifecycleEvent>& events)
    {
        // Delays in virtual seconds: two events fire at 1 and 2 and the end comes at 3, while an
        // empty list ends the app at 1.
        double at = 1.0;
        for (LifecycleEvent event : events)
        {
            // The event is copied into the timer because the loop variable is gone by the time it
            // fires. Shared() is asked inside the timer for a similar reason: no application
            // exists yet while the script is being set up.
            loop.AddTimer(at, false, [event] { Application::Shared()->Send(event); });
            at += 1.0;
        }
        loop.AddTimer(at, false, [] { Application::Shared()->Send(LifecycleEvent::Terminate); });
    }
};

// The delegate hears of a step before the matching notification goes out. The entry willFinish has
// no notification of its own.
const std::vector<std::string> kLaunch = {"willFinish", "didFinish", "DidFinishLaunchingNotification",
                                          "didBecomeActive", "DidBecomeActiveNotification"};
const std::vector<std::string> kEnd = {"willTerminate", "WillTerminateNotification"};
}

TEST_F(LifecycleTest, EventsGiveDelegateCallsAndNotificationsInOrder)
{
    using E = LifecycleEvent;
    struct Case
    {
        const char* name;
        std::vector<LifecycleEvent> events;
        std::vector<std::string> expected;    // between launch and termination
        std::vector<std::string> logged;
    };
    // In the last case just the first ResignActive has an effect. BecomeActive and EnterForeground
    // find the app already active and the second ResignActive finds it inactive, which gives three
    // log messages but one pair of journal entries.
    const std::vector<Case> cases = {
        {"nothing", {}, {}, {}},
        {"resign and return",
         {E::ResignActive, E::BecomeActive},
         {"willResignActive", "WillResignActiveNotification", "didBecomeActive", "DidBecomeActiveNotification"},
         {}},
        {"background from active resigns first",
         {E::EnterBackground, E::EnterForeground},
         {"willResignActive", "WillResignActiveNotification", "didEnterBackground", "DidEnterBackgroundNotification",
          "willEnterForeground", "WillEnterForegroundNotification", "didBecomeActive", "DidBecomeActiveNotification"},
         {}},
        {"memory warning", {E::MemoryWarning}, {"didReceiveMemoryWarning", "DidReceiveMemoryWarningNotification"}, {}},
        {"senseless events are ignored",
         {E::BecomeActive, E::EnterForeground, E::ResignActive, E::ResignActive},
         {"willResignActive", "WillResignActiveNotification"},
         {"Ignoring lifecycle event 'become-active' in state 'active'",
          "Ignoring lifecycle event 'enter-foreground' in state 'active'",
          "Ignoring lifecycle event 'resign-active' in state 'inactive'"}},
    };
    for (const auto& c : cases)
    {
        // The cases share one journal and one loop. Both are cleared before Script, so that the
        // reset cannot touch the timers this case adds.
        journal.clear();
        loop.Reset();
        Script(c.events);
        host::foundation::LogCaptureScope log;
        EXPECT_EQ(ApplicationMain(0, nullptr, "JournalDelegate", environment), 0) << c.name;
        std::vector<std::string> expected = kLaunch;
        expected.insert(expected.end(), c.expected.begin(), c.expected.end());
        expected.insert(expected.end(), kEnd.begin(), kEnd.end());
        EXPECT_EQ(journal, expected) << c.name;
        EXPECT_EQ(log.Messages(), c.logged) << c.name;
        // The shared application is gone once ApplicationMain returns, so the next case can start
        // a new one.
        EXPECT_EQ(Application::Shared(), nullptr);
    }
}

TEST_F(LifecycleTest, BadDelegateClassesEndWithOneAndALaunchAnsweredNoGoesOn)
{
    struct Case
    {
        const char* className;
        const char* logged;
    };
    // No end is scripted for these two: the launch fails with code 1 on its own, before any
    // delegate call or notification, which is why the journal stays empty.
    for (const auto& c : {Case{"Missing", "Unable to make the application delegate: no class named 'Missing'"},
                          Case{"NotADelegate", "Application delegate class 'NotADelegate' is not an application delegate"}})
    {
        host::foundation::LogCaptureScope log;
        EXPECT_EQ(ApplicationMain(0, nullptr, c.className, environment), 1) << c.className;
        EXPECT_EQ(log.Messages(), std::vector<std::string>{c.logged});
        EXPECT_TRUE(journal.empty());
    }

    // Set after the failing launches; the journal must then match an ordinary launch, activation
    // included, although didFinish answered false.
    environment.launchOptions["answer no"] = true;
    Script({});
    EXPECT_EQ(ApplicationMain(0, nullptr, "JournalDelegate", environment), 0);
    std::vector<std::string> expected = kLaunch;
    expected.insert(expected.end(), kEnd.begin(), kEnd.end());
    EXPECT_EQ(journal, expected);
}

TEST_F(LifecycleTest, ATerminateSignalEndsAnIdleAppCleanly)
{
    // Nothing is ever due, so the loop sleeps until the signal wakes it.
    loop.DispatchAsync([] { std::raise(SIGTERM); });
    // The block was queued earlier but runs inside the loop, when the app already handles SIGTERM.
    // Raised before this call, the signal would take its default action and kill the test process.
    EXPECT_EQ(ApplicationMain(0, nullptr, "JournalDelegate", environment), 0);
    // With fewer than two entries, end() - 2 would point before the start of the journal.
    ASSERT_GE(journal.size(), 2u);
    EXPECT_EQ(std::vector<std::string>(journal.end() - 2, journal.end()), kEnd);
    // The previous handler is back once the app has ended.
    struct sigaction current = {};
    // With a null new action, sigaction only reads the current one. Expecting SIG_DFL presumes
    // that the process had no handler of its own before the run.
    sigaction(SIGTERM, nullptr, &current);
    EXPECT_EQ(current.sa_handler, SIG_DFL);
}

// With a count of presented frames the limit counts those: ticks that present nothing (an app that is not
// drawing) do not count, and a run that presents nothing for the limit's number of ticks in a row still ends.
TEST_F(LifecycleTest, TheFrameLimitCountsPresentedFramesWhenThereIsACount)
{
    struct Case
    {
        const char* what;
        int presentEvery;    // a tick presents when its number is a multiple; 0: never
        uint64_t limit;
        int expectedTicks;
    };
    // With a limit of 4, presenting on ticks 2, 4, 6 and 8 reaches the fourth frame at tick 8, and
    // the single empty ticks between them never add up to four in a row. With nothing presented,
    // four empty ticks end the run.
    for (const Case& c : {Case{"every tick presents", 1, 4, 4}, Case{"every other tick presents", 2, 4, 8},
             Case{"nothing is presented", 0, 4, 4}})
    {
        uint64_t presented = 0;
        int ticks = 0;
        environment.frameLimit = c.limit;
        // The function refers to a local of this pass but stays in the fixture's environment
        // afterwards, so each pass has to replace it before running the app.
        environment.presentedFrames = [&presented] { return presented; };
        auto link = host::quartzcore::DisplayLink::Create(
            [&](host::quartzcore::DisplayLink&) {
                ++ticks;
                if (c.presentEvery > 0 && ticks % c.presentEvery == 0)
                    ++presented;
            },
            60);
        link->AddToRunLoop(loop);
        EXPECT_EQ(ApplicationMain(0, nullptr, "JournalDelegate", environment), 0) << c.what;
        // The callback holds references to this pass's locals, so the link must stop ticking
        // before they go out of scope.
        link->Invalidate();
        EXPECT_EQ(ticks, c.expectedTicks) << c.what;
        journal.clear();
    }
}

// A renderer on a thread of its own presents each tick's frame after the tick: the limit lets those frames land
// before it counts, so the run ends after the same ticks as when every tick presents at once.
TEST_F(LifecycleTest, TheFrameLimitCountsFramesPresentedAfterTheirTickOnceTheyHaveLanded)
{
    // After tick n, n frames are drawn but n - 1 presented. With settling, tick 4 counts as 4 and
    // ends the run. Without it, tick 4 counts as 3, and the fourth frame shows only during tick 5.
    for (const bool settled : {true, false})
    {
        uint64_t presented = 0;
        uint64_t drawn = 0;
        int ticks = 0;
        environment.frameLimit = 4;
        environment.presentedFrames = [&presented] { return presented; };
        // Clears what the pass before left behind: that function refers to locals that no longer
        // exist. Null also stands for a run without settling.
        environment.settlePresents = nullptr;
        if (settled)
            environment.settlePresents = [&] { presented = drawn; };
        auto link = host::quartzcore::DisplayLink::Create(
            [&](host::quartzcore::DisplayLink&) {
                ++ticks;
                // The frame drawn before this one reaches the screen while this one is drawn.
                presented = std::max(presented, drawn);
                ++drawn;
            },
            60);
        link->AddToRunLoop(loop);
        EXPECT_EQ(ApplicationMain(0, nullptr, "JournalDelegate", environment), 0) << settled;
        link->Invalidate();
        EXPECT_EQ(ticks, settled ? 4 : 5) << settled;
        journal.clear();
    }
}

TEST_F(LifecycleTest, WithoutAnEnvironmentTheAppRunsInTheProcessDefaultOne)
{
    environment.frameLimit = 2;
    // The default belongs to the whole process, while the pointers in it lead to this fixture. It
    // is therefore replaced with an empty one right after the run, before the fixture goes away.
    SetDefaultApplicationEnvironment(environment);
    int ticks = 0;
    auto link = host::quartzcore::DisplayLink::Create([&](host::quartzcore::DisplayLink&) { ++ticks; }, 60);
    link->AddToRunLoop(loop);
    EXPECT_EQ(ApplicationMain(0, nullptr, "JournalDelegate"), 0);
    SetDefaultApplicationEnvironment({});
    link->Invalidate();
    EXPECT_EQ(ticks, 2) << "the default's frame limit ended the run";
    std::vector<std::string> expected = kLaunch;
    expected.insert(expected.end(), kEnd.begin(), kEnd.end());
    EXPECT_EQ(journal, expected) << "the default's classes, run loop and notification centre were used";
    // An empty environment has no frame limit at all, which differs from a limit of 0.
    EXPECT_EQ(DefaultApplicationEnvironment().frameLimit, std::nullopt);
}
