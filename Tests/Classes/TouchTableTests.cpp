// The live touch table, the per-frame snapshot and what scripts read from it.
#include <gtest/gtest.h>

#include <vector>

#include "Classes/TouchTable.h"
#include "Host/Foundation/Log.h"
#include "Tests/Support/AllocationCounter.h"

namespace
{
using host::uikit::Touch;
using host::uikit::TouchPhase;
using host::uikit::View;
using TouchList = std::vector<std::shared_ptr<Touch>>;

// The table is shared by the whole process, so each test starts from a reset one. Snapshot phases
// are compared as plain numbers: 0 began, 1 moved, 2 stationary, 3 ended, 4 cancelled.
class TouchTableTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The view has to exist before Environment runs, because the lambda there copies the
        // pointer; in the other order the table would be handed a null rendering view.
        m_View = std::make_shared<View>(host::uikit::Rect{{0, 0}, {320, 480}});
        Environment(false);
        TouchSetLegacyEnabled(true);
        TouchTableReset();
    }
    void TearDown() override
    {
        TouchTableClear();
        TouchSetLegacyEnabled(false);
        SetTouchTableEnvironment({});
    }
    void Environment(bool forceTouch)
    {
        TouchTableEnvironment environment;
        // The screen is 640 by 960 pixels while the view is 320 by 480 points, so a position in
        // pixels is twice the distance in points and the two units cannot be mixed up unnoticed.
        environment.screenSize = [](float& w, float& h) { w = 640.0f, h = 960.0f; };
        environment.renderingView = [view = m_View] { return view; };
        environment.forceTouchAvailable = forceTouch;
        SetTouchTableEnvironment(std::move(environment));
    }
    // Each call makes a separate touch object, even for equal coordinates. The previous location
    // starts equal to the current one, so there is no movement yet; phase and timestamp are left
    // for the caller to set before sending.
    std::shared_ptr<Touch> Finger(double x, double y, std::shared_ptr<View> view = nullptr)
    {
        auto touch = std::make_shared<Touch>();
        touch->SetView(view ? view : m_View);
        touch->windowLocation = touch->previousWindowLocation = {x, y};
        touch->force = 0.25;
        touch->maximumPossibleForce = 6.0;
        return touch;
    }
    // One event: the touches that changed, with every touch of the event in any phase.
    static void Send(const TouchList& changed, const TouchList& all) { TouchTableUpdate(changed, all); }
    // The touch is passed as the whole event, so any other finger still down counts as missing
    // from it and is cancelled. Tests that need several fingers to stay down use the list form.
    static void Send(const std::shared_ptr<Touch>& touch, TouchPhase phase, double time)
    {
        touch->phase = phase;
        touch->timestamp = time;
        Send({touch}, {touch});
    }
    // The walk relies on TouchSnapshotGet returning false at the index equal to the count, which
    // is what ends the loop.
    static std::vector<int> SnapshotPhases()
    {
        std::vector<int> phases;
        TouchPublicRecord record{};
        for (int i = 0; TouchSnapshotGet(i, record); ++i)
            phases.push_back(record.phase);
        return phases;
    }

    std::shared_ptr<View> m_View;
};

TEST_F(TouchTableTest, AFingerThatBeginsAndEndsBetweenFramesIsSeenInBothFramesThenFreed)
{
    auto finger = Finger(160, 120);
    Send(finger, TouchPhase::Began, 1.0);
    Send(finger, TouchPhase::Ended, 1.01);
    // Both events are already in, yet this step may show the beginning alone; the end waits for
    // the next step. Without that delay a script polling once per frame would miss the tap.
    TouchFrameStep();
    EXPECT_EQ(SnapshotPhases(), std::vector<int>{0});
    EXPECT_EQ(TouchActiveCount(), 1);
    TouchFrameStep();
    EXPECT_EQ(SnapshotPhases(), std::vector<int>{3});
    EXPECT_EQ(TouchActiveCount(), 0);
    // The live record is gone although the snapshot taken in the same step still shows the ended
    // phase. It takes one more step to empty the snapshot.
    EXPECT_EQ(TouchLiveCount(), 0);
    TouchFrameStep();
    EXPECT_EQ(TouchSnapshotCount(), 0);
}

TEST_F(TouchTableTest, SecondEventsForAFingerWithinOneFrame)
{
    struct Row
    {
        TouchPhase earlierFrame;    // Began when the finger is new this frame
        bool newThisFrame;
        TouchPhase first, second;
        std::vector<int> seen;      // phases in the next two snapshots
    };
    // A beginning outlasts whatever follows it in its frame: a move after it is not shown as a
    // phase of its own, and an end or cancel moves to the next snapshot. For a finger already down
    // an end replaces a move at once, and a move wins over stationary in either order.
    const Row rows[] = {
        {TouchPhase::Began, true, TouchPhase::Began, TouchPhase::Moved, {0, 2}},
        {TouchPhase::Began, false, TouchPhase::Moved, TouchPhase::Ended, {3}},
        {TouchPhase::Began, false, TouchPhase::Stationary, TouchPhase::Moved, {1, 2}},
        {TouchPhase::Began, false, TouchPhase::Moved, TouchPhase::Stationary, {1, 2}},
        {TouchPhase::Began, true, TouchPhase::Began, TouchPhase::Cancelled, {0, 4}},
    };
    for (const Row& row : rows)
    {
        // Without the reset, the finger of the previous row could still be in the snapshot and
        // break the check for exactly one phase.
        TouchTableReset();
        auto finger = Finger(10, 10);
        // The beginning gets a frame of its own here, so the two events of the row meet a finger
        // that is already down.
        if (!row.newThisFrame)
        {
            Send(finger, TouchPhase::Began, 0.5);
            TouchFrameStep();
        }
        Send(finger, row.first, 1.0);
        Send(finger, row.second, 1.1);
        std::vector<int> seen;
        // Two frames at most are read, and the loop stops early after 3 or 4 because the record is
        // freed then and a further snapshot would be empty.
        for (int frame = 0; frame < 2 && (seen.empty() || (seen.back() != 3 && seen.back() != 4)); ++frame)
        {
            TouchFrameStep();
            std::vector<int> phases = SnapshotPhases();
            ASSERT_EQ(phases.size(), 1u);
            seen.push_back(phases[0]);
        }
        EXPECT_EQ(seen, row.seen) << int(row.first) << " then " << int(row.second);
    }
}

TEST_F(TouchTableTest, AFingerUIKitStopsReportingIsCancelled)
{
    auto kept = Finger(10, 10), lost = Finger(20, 20);
    kept->phase = lost->phase = TouchPhase::Began;
    Send({kept, lost}, {kept, lost});
    TouchFrameStep();
    kept->phase = TouchPhase::Moved;
    // Nothing is sent for the lost finger; its absence from the list of all touches is the whole
    // signal, and it shows as 4 in the next snapshot.
    Send({kept}, {kept});
    TouchFrameStep();
    EXPECT_EQ(SnapshotPhases(), (std::vector<int>{1, 4}));
    EXPECT_EQ(TouchLiveCount(), 1);
}

TEST_F(TouchTableTest, FingersReportedInAnotherOrderStayDownAndOnlyTheMissingOneIsCancelled)
{
    TouchList fingers{Finger(10, 10), Finger(20, 20), Finger(30, 30), Finger(40, 40)};
    for (auto& finger : fingers)
        finger->phase = TouchPhase::Began;
    Send(fingers, fingers);
    TouchFrameStep();
    for (auto& finger : fingers)
        finger->phase = TouchPhase::Moved;
    // The third finger is gone; the rest arrive in reverse.
    Send({fingers[0]}, {fingers[3], fingers[1], fingers[0]});
    TouchFrameStep();
    // Fingers 1 and 3 carry the phase Moved but are not in the changed list, so they read as
    // stationary: presence in the full list keeps a finger down without its phase being taken
    // over.
    EXPECT_EQ(SnapshotPhases(), (std::vector<int>{1, 2, 4, 2}));

    // A later event that reports nothing at all ends every finger still down.
    Send(TouchList{}, TouchList{});
    TouchFrameStep();
    // Three entries remain, not four, because the finger cancelled in the previous frame has
    // already left the table.
    EXPECT_EQ(SnapshotPhases(), (std::vector<int>{4, 4, 4}));
}

TEST_F(TouchTableTest, AFingerMissingFromAnEventIsCancelledWhereverItStood)
{
    struct Row
    {
        int fingers;
        std::vector<int> reported;    // finger indices; -1 is a touch the table never saw
        std::vector<int> phases;      // in the next snapshot
    };
    // Comparing counts is not enough: with {0, 1, -1} three touches are reported for three
    // records, yet finger 2 is missing. In the row with five fingers and a stranger, the extra
    // touch neither cancels anything nor gets a record, since it is not in the changed list.
    const Row rows[] = {
        {3, {0, 1, 2}, {2, 2, 2}},
        {3, {0, 1, -1}, {2, 2, 4}},
        {3, {2, 0, 1}, {2, 2, 2}},
        {4, {0, 1, 2, -1}, {2, 2, 2, 4}},
        {4, {0, -1, 2, 3}, {2, 4, 2, 2}},
        {5, {0, 1, 2, 3, 4, -1}, {2, 2, 2, 2, 2}},
        {5, {0, 1, 2, 3}, {2, 2, 2, 2, 4}},
        {1, {-1}, {4}},
    };
    for (const Row& row : rows)
    {
        TouchTableReset();
        TouchList fingers;
        for (int i = 0; i < row.fingers; ++i)
        {
            fingers.push_back(Finger(i, i));
            fingers.back()->phase = TouchPhase::Began;
        }
        Send(fingers, fingers);
        TouchFrameStep();
        TouchList reported;
        for (int index : row.reported)
            reported.push_back(index < 0 ? Finger(99, 99) : fingers[size_t(index)]);
        // With an empty changed list the full list alone decides, so a finger that is found shows
        // 2 and one that is not shows 4.
        Send(TouchList{}, reported);
        TouchFrameStep();
        EXPECT_EQ(SnapshotPhases(), row.phases) << row.fingers << " fingers, " << row.reported.size() << " reported";
    }
}

TEST_F(TouchTableTest, AmongManyFingersInAnyOrderExactlyTheMissingOnesAreCancelled)
{
    TouchList fingers;
    for (int i = 0; i < kTouchTableSize; ++i)
    {
        fingers.push_back(Finger(i, i));
        fingers.back()->phase = TouchPhase::Began;
    }
    Send(fingers, fingers);
    TouchFrameStep();
    // Every third finger is gone; the rest are reported back to front, interleaved from both ends.
    TouchList reported;
    // With 128 fingers the order starts 127, 1, 125, 2, 124, so hardly any finger stands at the
    // place its record has. Matching by position would cancel the wrong ones.
    for (int i = 0; i < kTouchTableSize / 2; ++i)
        for (int index : {kTouchTableSize - 1 - i, i})
            if (index % 3 != 0 && (reported.empty() || reported.back() != fingers[size_t(index)]))
                reported.push_back(fingers[size_t(index)]);
    // Every finger is set to Moved, even the missing ones, but finger 1 alone is sent as changed.
    // The rest have to read as stationary or cancelled all the same.
    for (auto& finger : fingers)
        finger->phase = TouchPhase::Moved;
    Send({fingers[1]}, reported);
    TouchFrameStep();
    const std::vector<int> phases = SnapshotPhases();
    ASSERT_EQ(phases.size(), size_t(kTouchTableSize));
    for (int i = 0; i < kTouchTableSize; ++i)
        EXPECT_EQ(phases[size_t(i)], i % 3 == 0 ? 4 : i == 1 ? 1 : 2) << "finger " << i;
}

TEST_F(TouchTableTest, AFingerFindsItsOwnRecordAfterItsOldSlotWentToAnother)
{
    auto a = Finger(10, 10), b = Finger(20, 20), c = Finger(30, 30), d = Finger(40, 40), e = Finger(50, 50);
    a->phase = b->phase = TouchPhase::Began;
    Send({a, b}, {a, b});
    TouchFrameStep();
    // a ends and touches again within one frame: the end keeps the old record, the new touch a new one,
    // and a's later event in that frame goes to the new record.
    a->phase = TouchPhase::Ended;
    b->phase = TouchPhase::Stationary;
    // b is listed although it did not change; leaving it out would cancel it.
    Send({a}, {a, b});
    a->phase = TouchPhase::Began;
    Send({a}, {a, b});
    a->phase = TouchPhase::Moved;
    Send({a}, {a, b});
    TouchFrameStep();
    // The old record of a keeps the end in front, b is stationary, and the new record stands last
    // with 0: the move that followed the new beginning in the same frame does not replace it.
    EXPECT_EQ(SnapshotPhases(), (std::vector<int>{3, 2, 0}));

    c->phase = TouchPhase::Began;
    Send({c}, {a, b, c});
    a->phase = TouchPhase::Ended;
    Send({a}, {a, b, c});
    TouchFrameStep();
    // c comes first because it took the record freed by the first touch of a, ahead of the older
    // b. The end of a lands on the third record, where its second touch lives.
    EXPECT_EQ(SnapshotPhases(), (std::vector<int>{0, 2, 3}));

    // a's slot goes to d. An event naming a but not d still cancels d.
    d->phase = TouchPhase::Began;
    Send({d}, {b, c, d});
    c->phase = TouchPhase::Moved;
    // The list has three touches for three records, and a was the last holder of the record d has
    // now. A lookup that trusted the remembered place without checking the owner would take d for
    // present.
    Send({c}, {a, b, c});
    TouchFrameStep();
    EXPECT_EQ(SnapshotPhases(), (std::vector<int>{1, 2, 4}));

    // That slot goes to e; a touching again gets a record of its own and leaves e's alone.
    e->phase = a->phase = TouchPhase::Began;
    Send({e}, {b, c, e});
    Send({a}, {a, b, c, e});
    TouchFrameStep();
    EXPECT_EQ(SnapshotPhases(), (std::vector<int>{2, 2, 0, 0}));
    // Both new records show phase 0, so the phases cannot tell e from a. Their x values can: 50
    // belongs to e and 10 to a.
    TouchPublicRecord record{};
    ASSERT_TRUE(TouchSnapshotGet(2, record));
    EXPECT_FLOAT_EQ(record.viewLocation[0], 50.0f);
    ASSERT_TRUE(TouchSnapshotGet(3, record));
    EXPECT_FLOAT_EQ(record.viewLocation[0], 10.0f);
}

TEST_F(TouchTableTest, PositionsAreScreenPixelsFromTheBottomLeftWithMovementAndTime)
{
    auto finger = Finger(80, 120);
    Send(finger, TouchPhase::Began, 2.0);
    TouchFrameStep();
    // The touch does not track its own history here, so the old location is saved before the new
    // one is written; otherwise the movement would come out as zero.
    finger->previousWindowLocation = finger->windowLocation;
    finger->windowLocation = {160, 240};
    finger->tapCount = 2;
    Send(finger, TouchPhase::Moved, 2.5);
    TouchFrameStep();
    TouchPublicRecord record{};
    ASSERT_TRUE(TouchSnapshotGet(0, record));
    EXPECT_EQ(record.slot, 0);
    // x is 160 / 320 * 640 = 320 and y is 960 * (1 - 240 / 480) = 480. The finger moved 80 points
    // right and 120 down, which gives 160 and -240 pixels because y grows upward in the result.
    EXPECT_FLOAT_EQ(record.position[0], 320.0f);
    EXPECT_FLOAT_EQ(record.position[1], 480.0f);
    EXPECT_FLOAT_EQ(record.viewLocation[0], 160.0f);
    EXPECT_FLOAT_EQ(record.movement[0], 160.0f);
    EXPECT_FLOAT_EQ(record.movement[1], -240.0f);
    EXPECT_FLOAT_EQ(record.elapsed, 0.5f);
    EXPECT_EQ(record.tapCount, 2);

    // The index equal to the count is outside, and the output stays as it was.
    TouchPublicRecord untouched{};
    untouched.slot = 99;
    EXPECT_FALSE(TouchSnapshotGet(TouchSnapshotCount(), untouched));
    EXPECT_FALSE(TouchSnapshotGet(-1, untouched));
    EXPECT_EQ(untouched.slot, 99);
}

TEST_F(TouchTableTest, AViewWithoutSizeGivesZeroPositionsNotInfinities)
{
    // Scaling to the screen divides by the size of the view, so a size of zero would turn 5 / 0
    // into infinity unless it is handled first.
    auto empty = std::make_shared<View>();
    auto finger = Finger(5, 5, empty);
    Send(finger, TouchPhase::Began, 1.0);
    TouchFrameStep();
    TouchPublicRecord record{};
    ASSERT_TRUE(TouchSnapshotGet(0, record));
    EXPECT_EQ(record.position[0], 0.0f);
    EXPECT_EQ(record.position[1], 0.0f);
}

TEST_F(TouchTableTest, IgnoredViewsNeverAppearAndTrackedViewsAreLocatedInTheRenderingView)
{
    auto toolbar = std::make_shared<View>(host::uikit::Rect{{0, 0}, {320, 40}});
    auto overlay = std::make_shared<View>(host::uikit::Rect{{0, 240}, {320, 240}});
    m_View->AddSubview(toolbar);
    m_View->AddSubview(overlay);
    TouchRegisterView(toolbar, 0);
    TouchRegisterView(overlay, 1);

    auto ignored = Finger(10, 10, toolbar), tracked = Finger(160, 360, overlay);
    ignored->phase = tracked->phase = TouchPhase::Began;
    Send({ignored, tracked}, {ignored, tracked});
    TouchFrameStep();
    TouchPublicRecord record{};
    // The ignored finger was in both lists of the event and still has no record, so the count is 1
    // and the tracked finger stands at index 0.
    ASSERT_EQ(TouchSnapshotCount(), 1);
    ASSERT_TRUE(TouchSnapshotGet(0, record));
    // The overlay starts at y 240, so the finger is at 120 inside it. A tracked view reports 360
    // instead, the place in the rendering view, and the position follows as 960 * (1 - 0.75) =
    // 240.
    EXPECT_FLOAT_EQ(record.viewLocation[1], 360.0f);
    EXPECT_FLOAT_EQ(record.position[1], 960.0f * (1.0f - 360.0f / 480.0f));

    // Any other mode takes the view out of both sets.
    TouchRegisterView(toolbar, 2);
    TouchRegisterView(overlay, 2);
    // The tracked finger is absent from this event, so it still fills index 0 as cancelled and the
    // new one is read at index 1. Its y is 360 - 240 = 120, measured in the overlay itself now
    // that the view is no longer tracked.
    auto now = Finger(160, 360, overlay);
    Send(now, TouchPhase::Began, 2.0);
    TouchFrameStep();
    TouchPublicRecord own{};
    ASSERT_TRUE(TouchSnapshotGet(1, own));
    EXPECT_FLOAT_EQ(own.viewLocation[1], 120.0f);
}

TEST_F(TouchTableTest, AViewDestroyedWhileItsFingersAreDownLeavesThemInWindowCoordinates)
{
    auto panel = std::make_shared<View>(host::uikit::Rect{{0, 240}, {320, 240}});
    m_View->AddSubview(panel);
    auto finger = Finger(100, 300, panel), other = Finger(50, 50);
    finger->phase = other->phase = TouchPhase::Began;
    Send({finger, other}, {finger, other});
    TouchFrameStep();
    TouchPublicRecord record{};
    ASSERT_TRUE(TouchSnapshotGet(0, record));
    EXPECT_FLOAT_EQ(record.viewLocation[1], 60.0f);

    // The parent and the local pointer both own the panel, so both have to let go before it is
    // destroyed. The touch holds no ownership, which the null check confirms.
    panel->RemoveFromSuperview();
    panel.reset();
    ASSERT_EQ(finger->GetView(), nullptr);
    finger->windowLocation = {110, 310};
    finger->phase = TouchPhase::Moved;
    other->phase = TouchPhase::Stationary;
    Send({finger, other}, {finger, other});
    TouchFrameStep();
    EXPECT_EQ(SnapshotPhases(), (std::vector<int>{1, 2}));
    ASSERT_TRUE(TouchSnapshotGet(0, record));
    // While the panel existed, y 300 was reported as 60, relative to its top at 240. With the view
    // gone there is nothing to convert into, so 110 and 310 come through unchanged, and the finger
    // stays down.
    EXPECT_FLOAT_EQ(record.viewLocation[0], 110.0f);
    EXPECT_FLOAT_EQ(record.viewLocation[1], 310.0f);
}

TEST_F(TouchTableTest, The129thFingerIsDroppedWithALogLineAndTheOthersKeepWorking)
{
    TouchList fingers;
    for (int i = 0; i < kTouchTableSize + 1; ++i)
    {
        fingers.push_back(Finger(i, i));
        fingers.back()->phase = TouchPhase::Began;
    }
    {
        host::foundation::LogCaptureScope log;
        Send(fingers, fingers);
        // One finger too many gives exactly one line, so the fingers that fit must not log
        // anything.
        EXPECT_EQ(log.Messages(), std::vector<std::string>{"Out of free touches!"});
    }
    TouchFrameStep();
    EXPECT_EQ(TouchSnapshotCount(), kTouchTableSize);
    // The dropped finger leaves the list, so the next event names just the fingers that have
    // records.
    fingers.pop_back();
    fingers[5]->phase = TouchPhase::Ended;
    Send({fingers[5]}, fingers);
    TouchFrameStep();
    EXPECT_EQ(SnapshotPhases()[5], 3);
    // The ended finger is still in the snapshot but no longer counts as active, hence 127 of 128.
    EXPECT_EQ(TouchActiveCount(), kTouchTableSize - 1);
}

TEST_F(TouchTableTest, PressureIsOneWithoutForceTouchAndTheForceWithIt)
{
    for (bool forceTouch : {false, true})
    {
        Environment(forceTouch);
        TouchTableReset();
        Send(Finger(1, 1), TouchPhase::Began, 1.0);
        TouchFrameStep();
        TouchPublicRecord record{};
        ASSERT_TRUE(TouchSnapshotGet(0, record));
        EXPECT_FLOAT_EQ(record.pressure, forceTouch ? 0.25f : 1.0f);
        EXPECT_FLOAT_EQ(record.pressureLimit, forceTouch ? 6.0f : 1.0f);
        EXPECT_EQ(TouchPressureSupported(), forceTouch);
    }
}

TEST_F(TouchTableTest, EventsAndFrameStepsAllocateNothing)
{
    TouchList fingers;
    for (int i = 0; i < 10; ++i)
        fingers.push_back(Finger(i, i));
    for (auto& finger : fingers)
        finger->phase = TouchPhase::Began;
    // Counting starts after the fingers and the list are built, so their own allocations stay out
    // of the result.
    orvan::test::AllocationCounter counter;
    for (int frame = 0; frame < 1000; ++frame)
    {
        for (auto& finger : fingers)
        {
            // The span refers to the finger in place. The Send helper would build a vector for
            // each call, and that allocation would be counted against the table.
            TouchTableUpdate(std::span(&finger, 1), fingers);
            finger->phase = TouchPhase::Moved;
        }
        TouchFrameStep();
    }
    EXPECT_EQ(counter.Allocations(), 0);
}
}
