/*
 * Sends host events to a shell and compares everything it does, in order, with a list of strings.
 * Prints, bridge calls, seam calls, controller hooks and notifications all go into one record, so
 * a change of order fails as surely as a missing call. Run brings an application to the row's
 * starting state, begins recording, performs the row's action and drains the loop. The tests after
 * the table look at what the strings leave out: the values notifications carry, the turn on which
 * the engine starts, and the life of the snapshot view.
 */
#include "Classes/LocalNotifications.h"
#include "Tests/Classes/ShellTestFixture.h"

namespace orvan::test
{
namespace
{
using namespace host::uikit;
using Calls = std::vector<std::string>;

// The print has to stay first: the row for a launch from a notification takes kLaunch[0], puts one
// call after it and goes on from the second entry.
const Calls kLaunch = {
    "print:-> applicationDidFinishLaunching()\n", "BridgeLaunchEngine(/bundle)", "selectRenderingAPI",
    "seam.renderingViewInitializeForAPI(0)", "seam.createRenderingView", "seam.displayManagerInitialize",
    "seam.displayManagerMainDisplay", "seam.displayCreateWithWindowAndView(all)", "createUI",
    // The splash's controller appears and tells the engine the screen's size.
    "post:kOrvanViewWillAppear{} from another sender", "post:kOrvanViewDidAppear{} from another sender",
    "BridgeUpdateScreenSize(750,1334,1)", "preStartOrvan", "seam.keyboardDelegateInitialize"};
const Calls kFirstActivation = {"print:-> applicationDidBecomeActive()\n"};
// The work done on the turn after the first activation. It opens with the graphics and hands over
// the focus only once a frame has been drawn and the display link exists.
const Calls kStart = {"BridgeInitGraphics", "seam.displayManagerUpdateDisplayListCache", "BridgeLoadFirstScene",
                      "showGameUI",
                      // The game's controller replaces the splash's; one hidden frame, then the visible one.
                      "post:kOrvanViewWillDisappear{} from another sender",
                      "post:kOrvanViewDidDisappear{} from another sender",
                      "post:kOrvanViewWillAppear{} from another sender", "post:kOrvanViewDidAppear{} from another sender",
                      "BridgePumpInput", "BridgeFrame", "repaint", "createDisplayLink", "BridgeSetFocus(1)"};
// createSnapshotView has to stay last. It is queued for a later turn, and the row for entering the
// background cuts it off the end and puts it after that event's own print.
const Calls kResignAndPause = {"print:-> applicationWillResignActive()\n", "BridgeSetFocus(0)", "BridgePrepareForPause",
                               "repaint", "OrvanPause(1)", "createSnapshotView"};

// Puts the parts end to end, so a row can name the shared sequences and add its own lines between
// them.
Calls Join(std::initializer_list<Calls> parts)
{
    Calls all;
    for (const Calls& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// Rows are filled in by position, so the order of the fields is part of the table: a new field in
// the middle shifts the values of every row.
struct Row
{
    const char* name;
    // Before recording: launch and start the engine; pause the game; leave the app resigned or
    // in the background.
    bool started = true;
    // Given to the bridge after the launch and before the prior event, so a resign already sees a
    // game that paused itself.
    bool gamePaused = false;
    // In the rows, 0 and 1 pause the game on resign, and 2 lets it run and only takes the focus
    // away.
    int backgroundBehaviour = 0;
    enum class Prior { Active, Resigned, Background } prior = Prior::Active;
    std::function<void(Application&, NotingController&)> act;
    Calls expected;
};

// Every row gets a controller and an application of its own, so no row depends on the state
// another left in them.
class LifecycleTable : public ShellTest
{
protected:
    // Returns what the action alone caused. For a row that is not started, the launch is itself
    // the action and nothing is prepared.
    Calls Run(const Row& row)
    {
        auto controller = std::make_shared<NotingController>();
        Application app(controller, loop, notifications, profile);
        FakeBridge().backgroundBehaviour = row.backgroundBehaviour;
        if (row.started)
        {
            // The launch's own lines are not part of the row.
            testing::internal::CaptureStdout();
            app.Launch({});
            // Launch only queues the activation, and the activation schedules the engine start, so
            // the loop has to be drained before the engine is ready.
            Drain();
            EXPECT_TRUE(gEngineReady) << row.name;
            FakeBridge().paused = row.gamePaused;
            if (row.prior == Row::Prior::Resigned)
                app.Send(LifecycleEvent::ResignActive);
            if (row.prior == Row::Prior::Background)
                app.Send(LifecycleEvent::EnterBackground);
            // Serves what the prior event queued, such as the snapshot after a resign. Otherwise
            // it would turn up in the row's own record.
            Drain();
            // Ends the capture and throws its text away.
            testing::internal::GetCapturedStdout();
        }
        record = std::make_unique<OrderedShellRecord>();
        controller->record = record.get();
        row.act(app, *controller);
        // Part of an action's effect comes on later turns, so the record is closed only after the
        // loop has run dry.
        Drain();
        Calls calls = record->Finish();
        record.reset();
        return calls;
    }
};

TEST_F(LifecycleTable, EachHostEventGivesExactlyItsPrintsBridgeCallsAndNotifications)
{
    // The event is copied into the inner function, which is called long after send has returned.
    auto send = [](LifecycleEvent event) { return [event](Application& app, NotingController&) { app.Send(event); }; };
    const Row rows[] = {
        {"launch", false, false, 0, Row::Prior::Active, [](Application& app, NotingController&) { app.Launch({}); },
         Join({kLaunch, kFirstActivation, kStart})},
        {"launch from a local notification", false, false, 0, Row::Prior::Active,
         [](Application& app, NotingController&) {
             // The notification is stored straight after the first print, before the engine is
             // launched, so it is there by the time the first scene loads.
             app.Launch({{kLaunchOptionsLocalNotificationKey, std::string("wake up")}});
         },
         Join({{kLaunch[0], "seam.storeReceivedLocalNotification(wake up)"}, Calls(kLaunch.begin() + 1, kLaunch.end()),
               kFirstActivation, kStart})},
        {"resign, pausing in the background", true, false, 0, Row::Prior::Active, send(LifecycleEvent::ResignActive),
         kResignAndPause},
        {"resign, background behaviour 1", true, false, 1, Row::Prior::Active, send(LifecycleEvent::ResignActive),
         kResignAndPause},
        {"resign, running in the background", true, false, 2, Row::Prior::Active, send(LifecycleEvent::ResignActive),
         {"print:-> applicationWillResignActive()\n", "BridgeSetFocus(0)"}},
        {"resign while the game has paused itself", true, true, 0, Row::Prior::Active,
         send(LifecycleEvent::ResignActive), {"print:-> applicationWillResignActive()\n", "BridgeSetFocus(0)"}},
        {"become active after a pausing resign", true, false, 0, Row::Prior::Resigned,
         send(LifecycleEvent::BecomeActive),
         {"print:-> applicationDidBecomeActive()\n", "BridgePrepareForResume", "OrvanPause(0)", "BridgeSetFocus(1)"}},
        {"become active while the game had paused itself", true, true, 0, Row::Prior::Resigned,
         send(LifecycleEvent::BecomeActive),
         {"print:-> applicationDidBecomeActive()\n", "seam.fullScreenVideoTryResume", "BridgeSetFocus(1)"}},
        {"enter background", true, false, 0, Row::Prior::Active, send(LifecycleEvent::EnterBackground),
         Join({Calls(kResignAndPause.begin(), kResignAndPause.end() - 1), {"print:-> applicationDidEnterBackground()\n"},
               {"createSnapshotView"}})},
        {"enter foreground", true, false, 0, Row::Prior::Background, send(LifecycleEvent::EnterForeground),
         {"print:-> applicationWillEnterForeground()\n", "seam.recreateRenderingSurfaceIfNeeded",
          "print:-> applicationDidBecomeActive()\n", "BridgePrepareForResume", "OrvanPause(0)", "BridgeSetFocus(1)"}},
        {"memory warning", true, false, 0, Row::Prior::Active, send(LifecycleEvent::MemoryWarning),
         {"print:WARNING -> applicationDidReceiveMemoryWarning()\n", "BridgeLowMemory"}},
        {"terminate", true, false, 0, Row::Prior::Active,
         [](Application& app, NotingController&) {
             app.Send(LifecycleEvent::Terminate);
             app.FinishTermination();
         },
         {"print:-> applicationWillTerminate()\n", "BridgeCleanup", "seam.sensorsStop"}},
        {"open a URL", true, false, 0, Row::Prior::Active,
         [](Application& app, NotingController& c) {
             // The record shows only the keys of the user info, in alphabetical order. The values
             // are checked in the next test.
             EXPECT_TRUE(c.OpenURL(app, "orvan://level/3",
                                   {{kOpenURLOptionsSourceApplicationKey, std::string("com.example.mail")},
                                    {kOpenURLOptionsAnnotationKey, std::string("note")}}));
         },
         {"post:kOrvanOnOpenURL{annotation,sourceApplication,url}"}},
        {"open a URL without source or annotation", true, false, 0, Row::Prior::Active,
         [](Application& app, NotingController& c) {
             // The annotation key is present but its value is empty, and it is treated like a
             // missing one: only url is posted.
             c.OpenURL(app, "orvan://x", {{kOpenURLOptionsAnnotationKey, std::any()}});
         },
         {"post:kOrvanOnOpenURL{url}"}},
        {"local notification", true, false, 0, Row::Prior::Active,
         [](Application& app, NotingController& c) { c.DidReceiveLocalNotification(app, std::string("ding")); },
         {"post:kOrvanDidReceiveLocalNotification{}", "seam.storeReceivedLocalNotification(ding)"}},
        {"remote notification", true, false, 0, Row::Prior::Active,
         [](Application& app, NotingController& c) { c.DidReceiveRemoteNotification(app, {{"aps", std::string("hi")}}); },
         {"post:kOrvanDidReceiveRemoteNotification{aps}"}},
        {"remote notification with a completion handler", true, false, 0, Row::Prior::Active,
         [this](Application& app, NotingController& c) {
             // Note writes into the same record, which shows that the handler runs after the
             // notification is posted. The next row passes an empty handler, which must not be
             // called.
             c.DidReceiveRemoteNotification(app, {{"aps", std::string("hi")}},
                                            [this](int result) { Note("completion(" + std::to_string(result) + ")"); });
         },
         {"post:kOrvanDidReceiveRemoteNotification{aps}", "completion(1)"}},
        {"remote notification with an empty completion handler", true, false, 0, Row::Prior::Active,
         [](Application& app, NotingController& c) { c.DidReceiveRemoteNotification(app, {}, {}); },
         {"post:kOrvanDidReceiveRemoteNotification{}"}},
        {"registered for remote notifications", true, false, 0, Row::Prior::Active,
         [](Application& app, NotingController& c) { c.DidRegisterForRemoteNotifications(app, {1, 2, 3}); },
         {"post:kOrvanDidRegisterForRemoteNotificationsWithDeviceToken{}"}},
        {"registration failed", true, false, 0, Row::Prior::Active,
         [](Application& app, NotingController& c) {
             // The printed text holds the description but not the code, and it follows the
             // notification.
             c.DidFailToRegisterForRemoteNotifications(app, {-1009, "The network is offline."});
         },
         {"post:kOrvanDidFailToRegisterForRemoteNotificationsWithError{}",
          "print:\nFailed to register for remote notifications:\nThe network is offline.\n\n"}},
    };
    // The name goes with a failure, since the compared lists do not say which row they belong to.
    for (const Row& row : rows)
        EXPECT_EQ(Run(row), row.expected) << row.name;
}

TEST_F(LifecycleTable, NotificationsCarryTheirValueUnchanged)
{
    // The expected list stays empty because the result of Run is not used: these rows serve only
    // to fill lastUserInfo.
    const Row openUrl{"open a URL", true, false, 0, Row::Prior::Active,
                      [](Application& app, NotingController& c) {
                          c.OpenURL(app, "orvan://level/3", {{kOpenURLOptionsSourceApplicationKey, std::string("mail")}});
                      },
                      {}};
    Run(openUrl);
    // at throws when the key is missing and any_cast throws when the type is another, so this
    // checks the key, the type and the value.
    EXPECT_EQ(std::any_cast<std::string>(lastUserInfo.at("url")), "orvan://level/3");
    EXPECT_EQ(std::any_cast<std::string>(lastUserInfo.at("sourceApplication")), "mail");

    const Row token{"token", true, false, 0, Row::Prior::Active,
                    [](Application& app, NotingController& c) { c.DidRegisterForRemoteNotifications(app, {7, 8}); }, {}};
    Run(token);
    EXPECT_EQ(std::any_cast<std::vector<uint8_t>>(lastUserInfo.at(kOrvanNotificationValueKey)),
              (std::vector<uint8_t>{7, 8}));
    // The token is also kept outside the notification, for a reader that asks later.
    EXPECT_EQ(RemoteNotificationRegistration().deviceToken, (std::vector<uint8_t>{7, 8}));

    const Row failure{"failure", true, false, 0, Row::Prior::Active,
                      [](Application& app, NotingController& c) {
                          c.DidFailToRegisterForRemoteNotifications(app, {3010, "not on this host"});
                      },
                      {}};
    Run(failure);
    // A failure is kept as its description.
    EXPECT_EQ(RemoteNotificationRegistration().registrationError, "not on this host");
}

// Run drains the loop completely, so this test drives the application itself to stop between two
// turns.
TEST_F(ShellTest, TheFirstActivationSchedulesTheEngineStartOnceOnTheNextTurn)
{
    auto controller = std::make_shared<NotingController>();
    Application app(controller, loop, notifications, profile);
    app.Launch({});
    // Recording starts after Launch, which leaves the lines of kLaunch out of the comparison.
    record = std::make_unique<OrderedShellRecord>();
    controller->record = record.get();
    // The launch queued the activation; serving it schedules the start for a later turn.
    loop.RunOnce(host::foundation::kDefaultRunLoopMode, clock.Uptime());
    EXPECT_FALSE(gEngineReady);
    // A quick resign and second activation before the start schedule nothing more.
    app.Send(LifecycleEvent::ResignActive);
    app.Send(LifecycleEvent::BecomeActive);
    Drain();
    // Nothing is called between the three prints because the engine has not started, so they run
    // together into one entry. kStart appearing once shows that the second activation scheduled no
    // second start.
    EXPECT_EQ(record->Finish(),
              Join({{"print:-> applicationDidBecomeActive()\n-> applicationWillResignActive()\n"
                     "-> applicationDidBecomeActive()\n"},
                    kStart}));
    record.reset();
    EXPECT_TRUE(gEngineReady);
    // The second activation clears the mark that the resign left.
    EXPECT_FALSE(gDidResignActive);
}

TEST_F(ShellTest, AQuickReactivationLeavesNoSnapshotOnScreen)
{
    auto controller = std::make_shared<NotingController>();
    Application app(controller, loop, notifications, profile);
    app.Launch({});
    Drain();
    // There is no Drain between the two events, so the snapshot is still only queued when the
    // application becomes active again. Serving the queue afterwards must not create it.
    app.Send(LifecycleEvent::ResignActive);
    app.Send(LifecycleEvent::BecomeActive);
    Drain();
    EXPECT_EQ(controller->snapshotView(), nullptr);

    // The same pair with the loop served in between: this time the snapshot is made and lies in
    // the root view.
    app.Send(LifecycleEvent::ResignActive);
    Drain();
    ASSERT_NE(controller->snapshotView(), nullptr);
    EXPECT_EQ(controller->snapshotView()->Superview(), controller->rootView().get());
    app.Send(LifecycleEvent::BecomeActive);
    Drain();
    EXPECT_EQ(controller->snapshotView(), nullptr);
    // Dropping the pointer would not be enough, so this checks that the view has also left the
    // root view.
    EXPECT_TRUE(controller->rootView()->Subviews().empty());
}
}
}
