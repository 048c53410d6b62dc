// The shell's legacy input step hands the frame's touch list to the engine's mouse simulation, and
// does nothing while legacy input is off.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Classes/ShellBridgeHooks.h"
#include "Classes/TouchTable.h"
#include "Host/UIKit/Touch.h"
#include "Host/UIKit/View.h"
#include "Tests/Support/IOSBridge/FakeLifecycleBridge.h"

namespace
{
// Touches are put into the table by hand and the step is called directly, so no run loop or engine
// frame is involved.
TEST(LegacyInputStep, TheTouchListReachesTheMouseSimulationOnlyWithLegacyInputOn)
{
    std::vector<std::string> calls;
    orvan::test::FakeBridge() = orvan::test::FakeLifecycleBridge();
    orvan::test::FakeBridge().record = [&](const std::string& call) {
        // Other bridge calls are ignored, so the lists below hold the simulation alone.
        if (call.starts_with("SimulateMouse"))
            calls.push_back(call);
    };
    TouchSetLegacyEnabled(false);
    UpdateLegacyTouches();
    EXPECT_EQ(calls, std::vector<std::string>{});

    TouchSetLegacyEnabled(true);
    // The table is emptied first, so the finger below is its only touch.
    TouchTableReset();
    auto view = std::make_shared<host::uikit::View>(host::uikit::Rect{{0, 0}, {320, 480}});
    auto finger = std::make_shared<host::uikit::Touch>();
    finger->phase = host::uikit::TouchPhase::Began;
    finger->SetView(view);
    const std::shared_ptr<host::uikit::Touch> touches[] = {finger};
    TouchTableUpdate(touches, touches);
    UpdateLegacyTouches();
    // A second step with no table update in between sends the same touch again: the step reads the
    // list and does not use it up.
    UpdateLegacyTouches();
    EXPECT_EQ(calls, (std::vector<std::string>{"SimulateMouseWithTouches(1,1,0)", "SimulateMouseWithTouches(1,1,0)"}));

    // The table, the legacy switch and the bridge are shared state, and the recorder refers to the
    // local vector, so all are put back here.
    TouchTableClear();
    TouchSetLegacyEnabled(false);
    orvan::test::FakeBridge() = orvan::test::FakeLifecycleBridge();
}
}
