// What the touch layer asks of the platform: the screen's force-touch and stylus capabilities,
// the rendering view's multi-touch switch, stopping orientation notifications, and touches held
// back while the application ignores interaction events.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/DeviceGeneration.h"
#include "Classes/ShellTouches.h"
#include "Host/Input/InputScript.h"
#include "Host/UIKit/Application.h"
#include "Host/UIKit/ScriptedTouches.h"
#include "Host/UIKit/View.h"
#include "Tests/Classes/ShellTestFixture.h"

namespace
{
using namespace host::uikit;

// Each query is checked on its failing side too: a null screen, the other capability values, an
// older system and an unknown device all have to give false.
TEST(TouchCapabilities, ForceTouchFollowsTheScreenTraitsAndTheStylusTheSystemAndDevice)
{
    EXPECT_FALSE(ForceTouchAvailableOn(nullptr));
    for (int capability : {0, 1, 2})
    {
        Screen screen({320, 480}, 2.0, 2.0, 60);
        screen.SetForceTouchCapability(capability);
        EXPECT_EQ(ForceTouchAvailableOn(&screen), capability == 2) << capability;
    }
    // Searching for the first generation with a stylus keeps the test from depending on one fixed
    // number. The bound of 200 ends the loop when none has one, and the assertion below then stops
    // the test.
    int withStylus = 0;
    while (withStylus < 200 && !DeviceGenerationHasStylus(withStylus))
        ++withStylus;
    ASSERT_LT(withStylus, 200) << "some generation has a stylus";
    EXPECT_TRUE(StylusSupportedFor(true, withStylus));
    EXPECT_FALSE(StylusSupportedFor(false, withStylus)) << "older than 9.1";
    EXPECT_FALSE(StylusSupportedFor(true, kDeviceGenerationUnknown));
}

class TouchPlatform : public orvan::test::ShellTest
{
};

TEST_F(TouchPlatform, TheRunningAppAnswersMultiTouchAndStopsOrientationNotifications)
{
    EXPECT_FALSE(TouchMultiTouchEnabled()) << "no rendering view yet";
    TouchStopOrientationNotifications();    // no application: nothing to stop

    record = std::make_unique<orvan::test::OrderedShellRecord>();
    auto controller = std::make_shared<OrvanAppController>();
    Application app(controller, loop, notifications, profile);
    app.Launch({});
    Drain();
    record->Finish();
    ASSERT_TRUE(ShellRenderingView());
    // The switch is flipped on the view itself and read back both ways, so an answer cached from
    // the first read would fail.
    ShellRenderingView()->multipleTouchEnabled = true;
    EXPECT_TRUE(TouchMultiTouchEnabled());
    ShellRenderingView()->multipleTouchEnabled = false;
    EXPECT_FALSE(TouchMultiTouchEnabled());

    Device& device = app.CurrentDevice();
    ASSERT_TRUE(device.IsGeneratingOrientationNotifications()) << "the launch turned them on";
    TouchStopOrientationNotifications();
    EXPECT_FALSE(device.IsGeneratingOrientationNotifications());
    TouchStopOrientationNotifications();
    EXPECT_FALSE(device.IsGeneratingOrientationNotifications());
}

TEST_F(TouchPlatform, TouchesAreHeldBackWhileTheApplicationIgnoresInteraction)
{
    auto controller = std::make_shared<OrvanAppController>();
    Application app(controller, loop, notifications, profile);
    auto view = std::make_shared<View>(Rect{{0, 0}, {320, 480}});
    // Each delivery becomes one string: x and phase of every changed touch, then the count of all
    // touches. A finger beginning alone at x 10 reads "10:0 of 1".
    std::vector<std::string> delivered;
    ScriptedTouches touches;
    touches.SetReceiver(view, [&](auto changed, auto all) {
        std::string text;
        for (const auto& touch : changed)
            text += std::to_string(int(touch->windowLocation.x)) + ":" + std::to_string(int(touch->phase)) + " ";
        delivered.push_back(text + "of " + std::to_string(all.size()));
    });
    // A failed assertion in here returns from the lambda, not from the test. It keeps a line that
    // did not parse from reaching the at(0) below.
    auto deliver = [&](const char* line) {
        host::input::InputScript script = host::input::ParseInputScript(line, "touch");
        ASSERT_EQ(script.error, "");
        touches.Deliver(script.events.at(0), 1.0);
    };

    deliver(R"({"frame":0,"type":"touch","touches":[{"id":1,"phase":"began","x":10,"y":0}]})");
    app.BeginIgnoringInteractionEvents();
    // Finger 2 goes down unseen; finger 1 lifts unseen.
    deliver(R"({"frame":0,"type":"touch","touches":[{"id":2,"phase":"began","x":20,"y":0}]})");
    deliver(R"({"frame":0,"type":"touch","touches":[{"id":1,"phase":"ended","x":11,"y":0}]})");
    app.EndIgnoringInteractionEvents();
    // Finger 2 stays unseen until it lifts; a new finger is seen, and finger 1 is no longer down.
    deliver(R"({"frame":0,"type":"touch","touches":[{"id":2,"phase":"moved","x":21,"y":0},{"id":3,"phase":"began","x":30,"y":0}]})");
    deliver(R"({"frame":0,"type":"touch","touches":[{"id":2,"phase":"ended","x":22,"y":0}]})");
    // Finger 2 lifted while unseen, so its id is free again and this press counts as a new touch.
    // Finger 3 is still down, which makes the total 2.
    deliver(R"({"frame":0,"type":"touch","touches":[{"id":2,"phase":"began","x":23,"y":0}]})");

    // Six events leave three strings: the two sent while interaction was ignored and the unseen
    // lift of finger 2 add none, and the move of finger 2 is absent from the second string.
    EXPECT_EQ(delivered, (std::vector<std::string>{"10:0 of 1", "30:0 of 1", "23:0 of 2"}));
}
}
