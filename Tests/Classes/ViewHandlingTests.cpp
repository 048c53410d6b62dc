// The root view controllers and the game UI: the splash at launch, the game view after the engine
// starts, and the orientation requests served at the start of each frame.
#include <numbers>

#include "Classes/OrvanView.h"
#include "Classes/OrvanViewController.h"
#include "Classes/SplashScreen.h"
#include "Classes/SystemVersion.h"
#include "Host/Foundation/Assertions.h"
#include "Host/Foundation/Sandbox.h"
#include "Tests/Classes/ShellTestFixture.h"
#include "Tests/Support/TempFolder.h"

namespace orvan::test
{
namespace
{
using namespace host::uikit;
using Calls = std::vector<std::string>;

// The entries go into the dictionary as they are, without escaping, so the caller passes finished
// XML pairs of key and value.
std::string InfoPlist(const std::string& entries)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\"><dict>" +
           entries + "</dict></plist>\n";
}

// Keyboard calls and selected bridge calls go into one list, so a test can compare their order
// across both. Each test drives a real application and controller through Launch.
class ViewHandlingTest : public ShellTest
{
protected:
    ViewHandlingTest()
    {
        // Splash, status bar cache and recorded errors outlive a single test, so they are cleared
        // here as well as in the destructor.
        ResetSplashState();
        ResetOrvanStatusBarCache();
        host::foundation::ClearRecordedProgrammingErrors();
        // RenderingView() casts to OrvanView, so the seam has to produce that class and not some
        // plain view.
        GetShellSeams().createRenderingView = []() -> std::shared_ptr<View> { return OrvanView::initFromMainScreen(); };
        GetShellSeams().keyboardStartReorientation = [this] { calls.push_back("keyboard.StartReorientation"); };
        GetShellSeams().keyboardFinishReorientation = [this] { calls.push_back("keyboard.FinishReorientation"); };
        // Other bridge calls are dropped, which lets the tests compare the complete list. An empty
        // list therefore means that none of these three and no keyboard call was made.
        FakeBridge().record = [this](const std::string& call) {
            for (const char* kept : {"BridgeFinishGraphicsCommands", "BridgeClearOrientationRequest", "BridgeFrame"})
                if (call == kept)
                    calls.push_back(call);
        };
    }
    ~ViewHandlingTest() override
    {
        // The application goes before the controller it was built with, and the shared state is
        // reset after both are gone.
        app.reset();
        controller.reset();
        ResetSplashState();
        ResetOrvanStatusBarCache();
        host::foundation::SetMainBundleFolder(std::nullopt);
        host::foundation::ClearRecordedProgrammingErrors();
        // A launch that stops at the splash leaves animations turned off for all views, so they
        // have to be turned back on for the next test.
        View::SetAnimationsEnabled(true);
    }

    // Launches the app; with `start`, the engine starts on the next turn and shows the game UI.
    void Launch(bool start)
    {
        controller = std::make_shared<OrvanAppController>();
        app = std::make_unique<Application>(controller, loop, notifications, profile);
        // The launch prints warnings that a test may want to inspect, so the output is captured
        // instead of reaching the console. It ends up in printed.
        testing::internal::CaptureStdout();
        app->Launch({});
        if (start)
            Drain();
        printed = testing::internal::GetCapturedStdout();
        // Calls made during the launch are thrown away, so each test compares just what it
        // triggers itself.
        calls.clear();
    }

    // The cast is to a reference, so a view of another class throws here instead of giving a null
    // pointer.
    OrvanView& RenderingView() { return dynamic_cast<OrvanView&>(*controller->orvanView()); }
    const std::shared_ptr<ViewController>& Root() { return controller->window()->RootViewController(); }

    std::shared_ptr<OrvanAppController> controller;
    std::unique_ptr<Application> app;
    std::string printed;
    Calls calls;
};

TEST_F(ViewHandlingTest, EachOrientationHasItsFixedControllerAndBadOrientationsAreReported)
{
    Launch(false);
    // The mask is 1 shifted left by the orientation: 1 gives 2 and 4 gives 16.
    const std::pair<int, unsigned> masks[] = {{1, 2}, {2, 4}, {3, 8}, {4, 16}};
    for (const auto& [orientation, mask] : masks)
    {
        auto fixed = controller->createRootViewControllerForOrientation(orientation);
        ASSERT_NE(fixed, nullptr);
        EXPECT_EQ(fixed->SupportedInterfaceOrientations(), mask) << orientation;
        // Made once and kept.
        EXPECT_EQ(controller->createRootViewControllerForOrientation(orientation), fixed);
    }
    // The first call reports once. The second reports twice, with "Bad" and then "bad", because
    // the root variant complains itself and the failed creation beneath it complains too. Both
    // return null and let the caller go on.
    EXPECT_EQ(controller->createOrvanViewControllerForOrientation(5), nullptr);
    EXPECT_EQ(controller->createRootViewControllerForOrientation(0), nullptr);
    // The default controller is only for autorotation.
    controller->createOrvanViewControllerDefault()->SupportedInterfaceOrientations();

    std::vector<std::string> descriptions;
    for (const auto& report : host::foundation::RecordedProgrammingErrors())
        descriptions.push_back(report.description);
    EXPECT_EQ(descriptions, (std::vector<std::string>{
                                "bad UIInterfaceOrientation provided", "Bad UIInterfaceOrientation provided",
                                "bad UIInterfaceOrientation provided",
                                "OrvanDefaultViewController should be used only if orvan is set to autorotate"}));

    // Every kept controller is visited, slot 0 first; empty slots are skipped.
    std::vector<unsigned> visited;
    controller->executeForEveryViewController(
        [&](ViewController& kept) { visited.push_back(kept.SupportedInterfaceOrientations()); });
    // The default controller was created as well but does not appear, so the walk covers the four
    // kept for fixed orientations.
    EXPECT_EQ(visited, (std::vector<unsigned>{2, 4, 8, 16}));
}

TEST_F(ViewHandlingTest, WithoutAValidOrientationTheInterfaceIsNotBuiltOnAMissingRootController)
{
    // No orientation request and none known yet: no root controller can be made.
    FakeBridge().requestedOrientation = 0;
    Launch(false);

    // The failure is recorded three times on its way up: for the root controller, for the
    // controller it asks for, and for building the interface without one.
    std::vector<std::string> descriptions;
    for (const auto& report : host::foundation::RecordedProgrammingErrors())
        descriptions.push_back(report.description);
    EXPECT_EQ(descriptions, (std::vector<std::string>{"Bad UIInterfaceOrientation provided",
                                                      "bad UIInterfaceOrientation provided",
                                                      "_rootController should be inited at this point"}));
    // The launch survives the errors but stops short of the interface: there is no root, the
    // window does not become key and no splash is made.
    EXPECT_EQ(controller->rootViewController(), nullptr);
    EXPECT_FALSE(controller->window()->IsKeyWindow());
    EXPECT_EQ(SplashScreenController::Instance(), nullptr);
}

TEST_F(ViewHandlingTest, TheSplashIsShownAtLaunchAndTheGameViewReplacesItAfterOneHiddenAndOneVisibleFrame)
{
    Launch(false);
    // The splash pointer is compared with the root below, so a null one has to stop the test here;
    // two null pointers would compare as equal.
    ASSERT_NE(SplashScreenController::Instance(), nullptr);
    EXPECT_EQ(Root(), SplashScreenController::Instance());
    EXPECT_TRUE(controller->window()->IsKeyWindow());
    EXPECT_FALSE(View::AreAnimationsEnabled());

    testing::internal::CaptureStdout();
    // Draining runs the pending turns of the loop, which start the engine and swap the splash for
    // the game view. The splash object itself has to be gone afterwards, not merely covered.
    Drain();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(SplashScreen::Instance(), nullptr);
    EXPECT_EQ(Root(), controller->rootViewController());
    EXPECT_EQ(Root()->GetView(), controller->orvanView());
    // Orientation 1 corresponds to mask 2, so the game starts under the fixed portrait controller
    // and the view has to agree on orientation 1.
    EXPECT_EQ(Root()->SupportedInterfaceOrientations(), 2u);
    EXPECT_EQ(RenderingView().contentOrientation(), 1);
    EXPECT_EQ(RenderingView().autoresizingMask, 18u);
    EXPECT_TRUE(View::AreAnimationsEnabled());
    EXPECT_TRUE(gEngineReady);
}

TEST_F(ViewHandlingTest, AFixedOrientationRequestDrainsTheDeviceAndTurnsTheInterface)
{
    Launch(true);
    FakeBridge().requestedOrientation = 3;
    // The request takes effect when this flag is set; the wanted orientation alone is just a value
    // to read.
    FakeBridge().orientationRequestPending = true;
    controller->checkOrientationRequest();

    // Graphics commands are finished before anything turns, the keyboard is held for the length of
    // the rotation, and the request is cleared last, when the new orientation is in place.
    EXPECT_EQ(calls, (Calls{"BridgeFinishGraphicsCommands", "keyboard.StartReorientation", "keyboard.FinishReorientation",
                            "BridgeClearOrientationRequest"}));
    // Orientation 3 gives mask 8. The screen, the status bar and the content of the view each keep
    // their own orientation, so all of them are checked.
    EXPECT_EQ(Root()->SupportedInterfaceOrientations(), 8u);
    EXPECT_EQ(app->MainScreen()->GetInterfaceOrientation(), InterfaceOrientation::LandscapeRight);
    EXPECT_EQ(app->StatusBarOrientation(), InterfaceOrientation::LandscapeRight);
    EXPECT_EQ(RenderingView().contentOrientation(), 3);
    EXPECT_EQ(RenderingView().Bounds().size, (Size{667, 375}));
    // The end of the rotation served the size change (the device has not started, so it only
    // cleared the request).
    EXPECT_FALSE(RenderingView().shouldRecreateView());

    // Nothing pending: nothing happens.
    calls.clear();
    controller->checkOrientationRequest();
    EXPECT_EQ(calls, Calls{});
}

TEST_F(ViewHandlingTest, AutorotationRequestsAndAllowedOrientationChanges)
{
    Launch(true);
    // The counter belongs to the class and carries on from earlier tests, so the checks below
    // compare against this starting value.
    const int attempts = ViewController::RotationAttemptCount();

    // From a fixed orientation to autorotation: the default controller becomes the root at once.
    FakeBridge().autorotationRequested = true;
    FakeBridge().orientationRequestPending = true;
    controller->checkOrientationRequest();
    // Root() returns a reference into the window, so the pointer is copied here. The copy also
    // keeps the old controller alive, so a later one cannot reuse its address and pass for the
    // same object.
    const std::shared_ptr<ViewController> autorotating = Root();
    EXPECT_NE(dynamic_cast<OrvanDefaultViewController*>(autorotating.get()), nullptr);
    EXPECT_EQ(ViewController::RotationAttemptCount(), attempts + 1);
    EXPECT_EQ(calls, Calls{"BridgeClearOrientationRequest"});

    // The allowed orientations change but still hold the current one: UIKit is asked again every
    // frame and the request stays until a later one takes another path.
    calls.clear();
    FakeBridge().allowedOrientationsChanged = true;
    // Bit 2 is orientation 1, the current one, and bit 8 is orientation 3.
    FakeBridge().allowedOrientationMask = 2 | 8;
    controller->checkOrientationRequest();
    controller->checkOrientationRequest();
    // One attempt came from the switch to autorotation and one from each of the two calls above.
    // No clear was logged, so the request is still pending.
    EXPECT_EQ(ViewController::RotationAttemptCount(), attempts + 3);
    EXPECT_EQ(calls, Calls{});
    EXPECT_EQ(Root(), autorotating);

    // The current orientation is no longer allowed: a new default controller, so UIKit asks for
    // the mask again.
    FakeBridge().allowedOrientationMask = 8;
    controller->checkOrientationRequest();
    EXPECT_NE(Root(), autorotating);
    EXPECT_NE(dynamic_cast<OrvanDefaultViewController*>(Root().get()), nullptr);
    EXPECT_EQ(calls, Calls{"BridgeClearOrientationRequest"});
    // With mask 8 the current orientation 1 has no bit left, so the new controller has to turn the
    // interface to orientation 3.
    EXPECT_EQ(app->MainScreen()->GetInterfaceOrientation(), InterfaceOrientation::LandscapeRight);
}

TEST_F(ViewHandlingTest, ARotationTheControllerDoesNotSupportNeitherNotifiesNorTouchesTheKeyboard)
{
    Launch(true);
    // The default controller used further down reports an error unless autorotation is requested,
    // so the flag is set first.
    FakeBridge().autorotationRequested = true;
    auto portraitOnly = controller->createRootViewControllerForOrientation(1);
    TransitionCoordinator toLandscape(host::quartzcore::AffineTransform::Rotation(std::numbers::pi / 2));
    // A quarter turn leads from orientation 1 to 3, whose bit 8 is not in this controller's mask
    // of 2. The transition is therefore ignored from start to end, and completing it must not
    // release a keyboard that was never held.
    portraitOnly->ViewWillTransitionToSize({667, 375}, &toLandscape);
    toLandscape.CompleteTransition();
    EXPECT_EQ(calls, Calls{});
    EXPECT_EQ(controller->interfaceOrientation(), 1);

    // The autorotating controller allows it: the keyboard holds still until the rotation ends.
    auto autorotating = controller->createOrvanViewControllerDefault();
    TransitionCoordinator again(host::quartzcore::AffineTransform::Rotation(std::numbers::pi / 2));
    autorotating->ViewWillTransitionToSize({667, 375}, &again);
    EXPECT_EQ(calls, Calls{"keyboard.StartReorientation"});
    // The new orientation is already known when the transition begins, while the rotating flag and
    // the keyboard wait for its completion.
    EXPECT_EQ(controller->interfaceOrientation(), 3);
    EXPECT_TRUE(RenderingView().viewIsRotating());
    again.CompleteTransition();
    EXPECT_EQ(calls, (Calls{"keyboard.StartReorientation", "keyboard.FinishReorientation"}));
    EXPECT_FALSE(RenderingView().viewIsRotating());
}

TEST_F(ViewHandlingTest, InfoPlistSettingsOfTheInterface)
{
    TempFolder bundle;
    bundle.WriteFile("Info.plist", InfoPlist("<key>UIViewControllerBasedStatusBarAppearance</key><false/>"
                                             "<key>Orvan_LoadingActivityIndicatorStyle</key><integer>2</integer>"
                                             "<key>UIStatusBarHidden</key><false/>"
                                             "<key>UIStatusBarStyle</key><string>UIStatusBarStyleLightContent</string>"));
    // The folder has to be set before the launch, because the settings are read while the
    // interface is built.
    host::foundation::SetMainBundleFolder(bundle.Path());
    Launch(false);
    // Building the interface warns and carries on.
    EXPECT_NE(printed.find("\nSetting UIViewControllerBasedStatusBarAppearance to NO is no longer supported.\n"
                           "Apple actively discourages that, and all application-wide methods of changing status bar "
                           "appearance are deprecated\n"),
              std::string::npos);
    ASSERT_NE(ShellActivityIndicator(), nullptr);
    // The style 2 and the visible status bar come straight from the plist, while the light content
    // style arrives as a name and is turned into 1.
    EXPECT_EQ(ShellActivityIndicator()->Style(), 2);
    EXPECT_TRUE(ShellActivityIndicator()->IsAnimating());
    EXPECT_EQ(ShellActivityIndicator()->Superview(), SplashScreen::Instance().get());
    EXPECT_FALSE(Root()->PrefersStatusBarHidden());
    EXPECT_EQ(Root()->PreferredStatusBarStyle(), 1);

    testing::internal::CaptureStdout();
    Drain();
    testing::internal::GetCapturedStdout();
    // The indicator is a child of the splash, so it has to disappear along with it once the engine
    // has started.
    EXPECT_EQ(ShellActivityIndicator(), nullptr);
}

TEST_F(ViewHandlingTest, HomeIndicatorAndEdgeGestureChangesReachEveryKeptController)
{
    // The version flags are set by hand, so one test can go through both sides of the iOS 11 limit
    // with the same controllers.
    ReadSystemVersionFlags("10.3");
    Launch(true);
    ShellNotifyHideHomeButtonChange();
    controller->executeForEveryViewController(
        [](ViewController& kept) { EXPECT_EQ(kept.HomeIndicatorUpdateCount(), 0) << "before iOS 11"; });

    ReadSystemVersionFlags("11.0");
    // The launch made one controller; this second one, which is not the root, shows that the
    // notices reach kept controllers that are not on screen.
    controller->createRootViewControllerForOrientation(3);
    FakeBridge().hideHomeIndicator = true;
    FakeBridge().deferredSystemGestureEdges = 1 | 4;
    ShellNotifyHideHomeButtonChange();
    ShellNotifyDeferSystemGesturesChange();
    int controllers = 0;
    controller->executeForEveryViewController([&](ViewController& kept) {
        ++controllers;
        // A count of 1 also shows that the call made under 10.3 left no update behind. The edges 1
        // | 4 come back as 5.
        EXPECT_EQ(kept.HomeIndicatorUpdateCount(), 1);
        EXPECT_EQ(kept.ScreenEdgesUpdateCount(), 1);
        EXPECT_TRUE(kept.PrefersHomeIndicatorAutoHidden());
        EXPECT_EQ(kept.PreferredScreenEdgesDeferringSystemGestures(), 5u);
    });
    // Without this count a walk that visited nothing would pass, since the checks sit inside the
    // callback.
    EXPECT_EQ(controllers, 2);
}
}
}
