// An input script's touches reach the touch table through the view that receives touches, one
// snapshot per display-link tick.
#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

#include "Classes/ShellTouches.h"
#include "Classes/TouchTable.h"
#include "Host/Foundation/RunLoop.h"
#include "Host/Input/InputScript.h"
#include "Host/Input/ScriptedInput.h"
#include "Host/QuartzCore/DisplayLink.h"
#include "Host/UIKit/ScriptedTouches.h"
#include "Host/UIKit/Window.h"
#include "Tests/Support/IOSBridge/FakeLifecycleBridge.h"

namespace
{
using Snapshot = std::vector<std::pair<int, int>>;    // slot, phase

// Asks for records by index until TouchSnapshotGet answers false, so the pairs keep the table's
// own order and an empty table gives an empty list.
Snapshot TakeSnapshot()
{
    Snapshot snapshot;
    TouchPublicRecord record{};
    for (int i = 0; TouchSnapshotGet(i, record); ++i)
        snapshot.emplace_back(record.slot, record.phase);
    return snapshot;
}

// A 320 x 480 point view at scale 2 in its window, connected to the touch table.
struct TestView
{
    std::shared_ptr<host::uikit::Window> window;
    std::shared_ptr<host::uikit::View> view;
};

// The window and view come back as shared pointers, and the caller keeps them in a local so that
// both outlive the run. The scale of 2 makes the 320 x 480 points into 640 x 960 pixels, the
// numbers the checks below are worked out from.
TestView ConnectTestView()
{
    TestView made{std::make_shared<host::uikit::Window>(host::uikit::Rect{{0, 0}, {320, 480}}),
                  std::make_shared<host::uikit::View>(host::uikit::Rect{{0, 0}, {320, 480}})};
    made.view->SetContentScaleFactor(2.0);
    made.window->AddSubview(made.view);
    ConnectTouchTable(made.view);
    return made;
}

// Plays the script for `ticks` display-link ticks, calling onTick at each.
void PlayTouchScript(const std::string& script, uint64_t ticks, const std::function<void()>& onTick)
{
    host::input::InputScript parsed = host::input::ParseInputScript(script, "touches.jsonl");
    // ASSERT leaves only this helper, which is why it returns void. After a parse error the
    // calling test goes on, with no tick played.
    ASSERT_EQ(parsed.error, "");
    // Virtual time moves with the run loop and not with the real clock, so the time between two
    // ticks can be checked exactly.
    host::darwin::Clock clock(host::darwin::ClockMode::Virtual);
    host::foundation::RunLoop loop(clock);
    auto link = host::quartzcore::DisplayLink::Create([&](auto&) { onTick(); }, 60);
    link->AddToRunLoop(loop);
    auto feed = std::make_shared<host::input::ScriptedInput>();
    host::uikit::InstallScriptedTouches(*feed, &clock);
    feed->Add(parsed.events);
    feed->Attach(loop);
    // Counts the link's ticks and not turns of the loop, since a turn may serve something other
    // than the link.
    while (link->TickCount() < ticks)
        loop.RunOnce();
    // The loop and the clock are locals of this function, so the feed lets go of the loop before
    // they are destroyed.
    feed->Detach();
}

TEST(ScriptedTouches, ScriptTouchesReachTheTableWithPhasesPositionsAndTimes)
{
    const std::string script = R"({"frame":1,"type":"touch","touches":[{"id":7,"phase":"began","x":80,"y":120}]}
{"frame":2,"type":"touch","touches":[{"id":7,"phase":"moved","nx":0.75,"ny":0.5}]}
{"frame":3,"type":"touch","touches":[{"id":9,"phase":"began","x":10,"y":10}]}
{"frame":3,"type":"touch","touches":[{"id":9,"phase":"ended","x":10,"y":10},{"id":7,"phase":"ended","nx":0.75,"ny":0.5}]}
)";
    const TestView view = ConnectTestView();
    TouchSetLegacyEnabled(true);
    TouchTableReset();

    std::vector<Snapshot> frames;
    TouchPublicRecord moved{};
    PlayTouchScript(script, 5, [&] {
        TouchFrameStep();
        frames.push_back(TakeSnapshot());
        // The snapshot was pushed just above, so a size of 2 means the second tick, the one where
        // finger 7 is in its moved phase.
        if (frames.size() == 2)
            TouchSnapshotGet(0, moved);
    });

    // Phases here are 0 began, 1 moved and 3 ended. Finger 9 begins and ends within frame 3, yet
    // tick 3 shows it as {1, 0} and its end appears only at tick 4, so a touch shorter than a
    // frame is still seen beginning. An ended touch is gone one tick later, which leaves the fifth
    // snapshot empty.
    const std::vector<Snapshot> expected = {
        {{0, 0}}, {{0, 1}}, {{0, 3}, {1, 0}}, {{1, 3}}, {}};
    EXPECT_EQ(frames, expected);
    // Screen pixels from the bottom-left: 0.75 × 640, (1 − 0.5) × 960.
    EXPECT_FLOAT_EQ(moved.position[0], 480.0f);
    EXPECT_FLOAT_EQ(moved.position[1], 480.0f);
    // The finger began at 80/320 = 0.25 of the width and 120/480 = 0.25 of the height from the
    // top. It moves by 320 pixels in x and by -240 in y, negative because it goes down the screen
    // while y counts up from the bottom.
    EXPECT_FLOAT_EQ(moved.movement[0], 640.0f * (0.75f - 0.25f));
    EXPECT_FLOAT_EQ(moved.movement[1], 960.0f * (0.25f - 0.5f));
    EXPECT_EQ(moved.tapCount, 1);
    EXPECT_NEAR(moved.elapsed, 1.0f / 60.0f, 1e-4f) << "one tick of host time passed between began and moved";

    // The receiver, the table and its environment outlive the test, so they are put back for
    // whichever test runs next.
    host::uikit::HostTouches().SetReceiver(nullptr, {});
    TouchTableClear();
    TouchSetLegacyEnabled(false);
    SetTouchTableEnvironment({});
}

// The same touches, and a stylus's, go to the newer input system first, in screen pixels from the bottom left
// (also while the legacy table takes none), each finger one touch object from its beginning to its end.
TEST(ScriptedTouches, ChangedTouchesGoToTheNewerInputSystemBeforeTheTable)
{
    const std::string script = R"({"frame":1,"type":"touch","touches":[{"id":7,"phase":"began","x":80,"y":120}]}
{"frame":2,"type":"touch","touches":[{"id":7,"phase":"moved","nx":0.75,"ny":0.5},{"id":8,"phase":"began","x":40,"y":40,"force":2,"kind":"stylus","altitude":0.5,"azimuth":1.5}]}
{"frame":3,"type":"touch","touches":[{"id":7,"phase":"ended","nx":0.75,"ny":0.5}]}
)";
    const TestView view = ConnectTestView();
    TouchSetLegacyEnabled(false);
    // The fake bridge is shared between tests, and touches left in it would shift the indices used
    // below.
    orvan::test::FakeBridge().platformTouches.clear();
    PlayTouchScript(script, 4, [] {});

    const std::vector<iphone::NewInput::PlatformTouch>& sent = orvan::test::FakeBridge().platformTouches;
    // Finger 7 gives three entries (began, moved, ended) and stylus 8 one, as the script never
    // ends it. The stylus follows the move in frame 2, so it sits at index 2 and the end of finger
    // 7 at index 3.
    ASSERT_EQ(sent.size(), 4u);
    EXPECT_EQ(sent[0].phase, iphone::NewInput::kPlatformTouchBegan);
    // At scale 2 the point (80, 120) is pixel (160, 240) from the top left, which is y = 720 from
    // the bottom.
    EXPECT_FLOAT_EQ(sent[0].screenX, 160.0f);
    EXPECT_FLOAT_EQ(sent[0].screenY, 960.0f - 240.0f);
    EXPECT_EQ(sent[1].phase, iphone::NewInput::kPlatformTouchMoved);
    EXPECT_EQ(sent[1].touchObject, sent[0].touchObject);
    EXPECT_FLOAT_EQ(sent[1].screenX, 480.0f);
    EXPECT_FLOAT_EQ(sent[1].screenY, 480.0f);
    EXPECT_GT(sent[1].timestamp, sent[0].timestamp);
    EXPECT_EQ(sent[2].type, iphone::NewInput::kPlatformTouchStylus);
    EXPECT_NE(sent[2].touchObject, sent[0].touchObject);
    EXPECT_FLOAT_EQ(sent[2].force, 2.0f);
    // The script gives a force but no maximum, so the 4 is supplied on the way to the bridge.
    EXPECT_FLOAT_EQ(sent[2].maximumPossibleForce, 4.0f);
    EXPECT_FLOAT_EQ(sent[2].altitudeAngle, 0.5f);
    EXPECT_FLOAT_EQ(sent[2].azimuthAngle, 1.5f);
    EXPECT_EQ(sent[3].phase, iphone::NewInput::kPlatformTouchEnded);
    EXPECT_EQ(sent[3].touchObject, sent[0].touchObject);
    // The legacy table took none of them.
    TouchFrameStep();
    // The table is stepped first, so a touch that had been queued for it would show up in this
    // count.
    EXPECT_EQ(TouchSnapshotCount(), 0);

    host::uikit::HostTouches().SetReceiver(nullptr, {});
    TouchTableClear();
    SetTouchTableEnvironment({});
    orvan::test::FakeBridge().platformTouches.clear();
}
}
