// Legacy animation states: time wrapping, fades and the automatic fade-out at the end, and clip events fired
// through the cursor across wraps and ping-pong turns, cut short when a handler stops its state.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/Objects/ObjectTestEnvironment.h"
#include "Tests/Support/Objects/StoredRecordTesting.h"

namespace
{
// The fired names are kept in call order, together with an optional hook that lets a test act from
// inside an event.
struct LegacyStateEventLog
{
    std::vector<std::string> fired;
    std::function<void(AnimationState&)> onFire;
};
// The firer is a plain function without a user pointer, so it finds the running test's log through
// this global. It is set only between SetUp and TearDown.
LegacyStateEventLog* s_LegacyStateEvents = nullptr;

// Stands in for the real event firer. The name goes into the log before the hook runs, so a hook
// that sees a size of 1 is running inside the first event.
bool RecordLegacyStateEvent(AnimationEvent& event, Animation&, AnimationState& state)
{
    if (s_LegacyStateEvents == nullptr)
        return false;
    // The text is copied out first, and event is not read again after the hook, because a hook may
    // shrink or reallocate the clip's event list.
    s_LegacyStateEvents->fired.emplace_back(event.functionName.c_str());
    if (s_LegacyStateEvents->onFire)
        s_LegacyStateEvents->onFire(state);
    return true;
}

class LegacyStateTest : public testing::Test
{
protected:
    void SetUp() override
    {
        EnsureObjectSystemStarted();
        component = components.Create();
        s_LegacyStateEvents = &events;
        SetLegacyAnimationEventFirer(&RecordLegacyStateEvent);
    }
    void TearDown() override
    {
        // The states go first, while the clips they play and the component are still alive; both
        // are members that outlast TearDown.
        states.clear();
        // The firer is taken out before the log pointer is cleared, so no event can be routed here
        // for a later test.
        SetLegacyAnimationEventFirer(nullptr);
        s_LegacyStateEvents = nullptr;
    }

    // A clip over [start, stop] with events at the given times (named "e<time>").
    AnimationClip* RangeClip(float start, float stop, std::initializer_list<float> eventTimes = {})
    {
        AnimationClip* clip = clips.Create();
        clip->SetLegacy(true);
        AnimationCurveVector3 curve;
        curve.AddKey(KeyframeVector3(start, Vector3f(0.0f, 0.0f, 0.0f)));
        // With stop equal to start a single key is left, which gives the range of no length that
        // the wrap tests need.
        if (stop != start)
            curve.AddKey(KeyframeVector3(stop, Vector3f(1.0f, 0.0f, 0.0f)));
        clip->AddPositionCurve(curve, core::string(""));
        for (float t : eventTimes)
        {
            AnimationEvent event;
            event.time = t;
            // std::to_string writes six decimals and the first four characters are kept: 0.2f
            // becomes "0.200000" and then "e0.20". This holds for times below 10; two times that
            // differ only from the third decimal on would share a name.
            event.functionName = core::string(("e" + std::to_string(t).substr(0, 4)).c_str());
            clip->GetEvents().push_back(event);
        }
        // The events were pushed straight into the clip's own list, so the clip is told of the
        // change once curve and events are both in place.
        clip->MarkModified(false);
        return clip;
    }

    // Gives back a state that is enabled at full weight with its clock at 0, so the first update
    // at global time t moves it by t.
    AnimationState& Playing(AnimationClip* clip, int32_t wrapMode)
    {
        states.push_back(std::make_unique<AnimationState>());
        AnimationState& state = *states.back();
        state.Init(core::string("S"), clip, wrapMode, false, 0.0);
        state.SetFlag(AnimationState::kEnabled, true);
        state.SetWeight(1.0f);
        return state;
    }

    orvan::test::CreatedObjects<AnimationClip> clips;
    orvan::test::CreatedObjects<Animation> components;
    // Held by pointer so that the references handed out by Playing stay valid when a test adds
    // more states and the vector grows.
    std::vector<std::unique_ptr<AnimationState>> states;
    LegacyStateEventLog events;
    Animation* component = nullptr;
};

TEST(LegacyWrapTime, WrapsByModeOnTheRange)
{
    struct Case
    {
        ClipRange range;
        int32_t mode;
        float time;
        float expected;
    };
    // Mode 2 loops, so the end itself maps to the start (2.0 gives 0.0) and -0.5 comes in from the
    // end as 1.5. Mode 4 runs there and back over 4 s: 3.0 is 1 s into the way back, and 5.0 is 1
    // s into the next round. Modes 1 and 8 hold at the ends, while 0 and 3 leave the time alone.
    // For a range from 1 to 3, 3.5 is 2.5 past the start, which leaves 0.5 and gives 1.5.
    const Case cases[] = {
        {{0.0f, 2.0f}, 2, 5.0f, 1.0f},
        {{0.0f, 2.0f}, 4, 3.0f, 1.0f},
        {{0.0f, 2.0f}, 4, 5.0f, 1.0f},
        {{0.0f, 2.0f}, 1, -1.0f, 0.0f},
        {{0.0f, 2.0f}, 8, 7.0f, 2.0f},
        {{0.0f, 2.0f}, 0, 5.0f, 5.0f},
        {{0.0f, 2.0f}, 2, 2.0f, 0.0f},
        {{0.0f, 2.0f}, 2, -0.5f, 1.5f},
        {{0.0f, 2.0f}, 3, 5.0f, 5.0f},
        {{1.0f, 3.0f}, 2, 3.5f, 1.5f},
        // A range of no length wraps to its start, never to NaN.
        {{1.0f, 1.0f}, 2, 4.0f, 1.0f},
        {{1.0f, 1.0f}, 4, 4.0f, 1.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + " time " + std::to_string(c.time));
        EXPECT_FLOAT_EQ(WrapTime(c.range, c.mode, c.time), c.expected);
    }
}

TEST_F(LegacyStateTest, AClampedStateThatPassesItsEndStopsAtItsLastFrame)
{
    AnimationState& state = Playing(RangeClip(0.0f, 1.0f), AnimationState::kWrapClampStop);
    EXPECT_FALSE(state.UpdateAnimationState(0.5, *component));
    // True reports that this update stopped the state. 1.05 is past the end at 1.0, while the
    // update at 0.5 was not.
    EXPECT_TRUE(state.UpdateAnimationState(1.05, *component));
    EXPECT_FALSE(state.IsEnabled());
    EXPECT_EQ(state.GetWeight(), 0.0f);
    EXPECT_EQ(state.GetTime(), 0.0);
    // The stop rewinds the time to 0, so the frame to hold is kept separately, cut back to the end
    // at 1.0 and not left at 1.05.
    EXPECT_FLOAT_EQ(state.GetStopFrameTime(), 1.0f);
}

TEST_F(LegacyStateTest, TheEndFadeOutRunsOverTheFadeLengthBeforeTheEnd)
{
    AnimationState& state = Playing(RangeClip(0.0f, 1.0f), AnimationState::kWrapDefault);
    state.SetFadeLength(0.5f);
    // The fade-out is due from 1.0 - 0.5 = 0.5. An update landing exactly there still leaves the
    // full weight.
    EXPECT_FALSE(state.UpdateAnimationState(0.5, *component));
    EXPECT_EQ(state.GetWeight(), 1.0f);
    // 0.1 s into the fade-out: the fade starts with the overshoot and then takes the frame's step as well.
    EXPECT_FALSE(state.UpdateAnimationState(0.6, *component));
    EXPECT_TRUE(state.IsFading());
    // Going from 1 to 0 in 0.5 s costs 2 per second. The overshoot of 0.1 s and the step of 0.1 s
    // take 0.2 each, which leaves 0.6.
    EXPECT_NEAR(state.GetWeight(), 0.6f, 1e-5);
    bool stopped = false;
    // The remaining 0.6 needs about 0.3 s more, so the loop should leave near 0.9. It ends on the
    // first true result, since a further update would act on a state already stopped.
    for (double t = 0.8; t < 1.6 && !stopped; t += 0.1)
        stopped = state.UpdateAnimationState(t, *component);
    EXPECT_TRUE(stopped);
    EXPECT_FALSE(state.IsEnabled());
    EXPECT_EQ(state.GetWeight(), 0.0f);
}

TEST_F(LegacyStateTest, FadesKeepASteeperRunningFadeAndUseAnInstantSpeedForNoLength)
{
    AnimationState& state = Playing(RangeClip(0.0f, 1.0f), AnimationState::kWrapRepeat);
    // The speed is the weight still to cover over the length: (0 - 1) / 0.1 = -10. No update runs
    // in this test, so the weight stays 1 until it is set by hand.
    state.SetupFade(0.0f, 0.1f, false);
    EXPECT_FLOAT_EQ(state.GetFadeSpeed(), -10.0f);
    // The same target over a longer time would be slower: the running fade keeps its speed.
    state.SetupFade(0.00005f, 1.0f, false);
    EXPECT_FLOAT_EQ(state.GetFadeSpeed(), -10.0f);
    // A different target takes the new speed.
    state.SetupFade(0.5f, 1.0f, false);
    EXPECT_FLOAT_EQ(state.GetFadeSpeed(), -0.5f);
    // No length and nothing to change: the instant speed.
    state.SetWeight(0.5f);
    // The last fade also aimed at 0.5. Without clearing the flag it would count as running toward
    // the same target, and its speed of -0.5 could be kept.
    state.SetFlag(AnimationState::kFading, false);
    state.SetupFade(0.5f, 0.0005f, false);
    EXPECT_FLOAT_EQ(state.GetFadeSpeed(), 100000.0f);
}

TEST_F(LegacyStateTest, EventsFireOncePerPassAcrossLoopsAndTurns)
{
    struct Case
    {
        const char* name;
        std::vector<float> eventTimes;
        int32_t wrapMode;
        float speed;
        // Not wrapped: 1.6 on a ping-pong clip of 1 s means position 0.4 on the way back down.
        float startTime;
        // Global times of the updates; the clock starts at 0.
        std::vector<double> updates;
        std::vector<std::string> fired;
        float wrapped;
    };
    // In the lap case the time runs 0.2, 0.4, 0.8, 1.3: the first step passes 0.25, the second 0.5
    // and 0.75, and the third wraps to 0.3 and passes 0.25 again. In the turn at the end, 0.6 +
    // 0.8 = 1.4 folds back to 0.6, so 0.75 is crossed once in each direction. Played backwards,
    // 0.6 falls to 0.3 and then to -0.1, which wraps to 0.9.
    const std::vector<Case> cases = {
        {"a loop passing its end fires after the wrap", {0.5f}, 2, 1.0f, 0.9f, {0.7}, {"e0.50"}, 0.6f},
        {"a loop fires each event once per lap", {0.25f, 0.5f, 0.75f}, 2, 1.0f, 0.2f, {0.2, 0.6, 1.1}, {"e0.25", "e0.50", "e0.75", "e0.25"}, 0.3f},
        {"a loop played backwards fires downwards across its start", {0.25f, 0.5f}, 2, -1.0f, 0.6f, {0.3, 0.7}, {"e0.50", "e0.25"}, 0.9f},
        {"a ping-pong turn at the end fires up and back down", {0.75f}, 4, 1.0f, 0.6f, {0.8}, {"e0.75", "e0.75"}, 0.6f},
        {"a ping-pong turn at the start fires down and back up", {0.25f}, 4, 1.0f, 1.6f, {0.7}, {"e0.25", "e0.25"}, 0.3f},
        {"a clamped clip fires what it passed", {0.25f, 0.5f}, 1, 1.0f, 0.0f, {0.3, 0.6}, {"e0.25", "e0.50"}, 0.6f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        events.fired.clear();
        AnimationClip* clip = RangeClip(0.0f, 1.0f, {});
        // The case's vector cannot be turned into the initializer_list that RangeClip takes, so
        // the events are added here under the same naming.
        for (float t : c.eventTimes)
        {
            AnimationEvent event;
            event.time = t;
            event.functionName = core::string(("e" + std::to_string(t).substr(0, 4)).c_str());
            clip->GetEvents().push_back(event);
        }
        clip->MarkModified(false);
        AnimationState& state = Playing(clip, c.wrapMode);
        state.OnClipChanged(clip);
        state.SetSpeed(c.speed);
        state.SetTime(c.startTime);
        // With the last global time at 0, the first update moves the state by its full argument,
        // starting from startTime.
        state.SetLastGlobalTime(0.0);
        for (double t : c.updates)
            state.UpdateAnimationState(t, *component);
        EXPECT_EQ(events.fired, c.fired);
        EXPECT_NEAR(state.GetWrappedTime(), c.wrapped, 1e-5);
    }
}

TEST_F(LegacyStateTest, AHandlerThatStopsItsStateEndsTheFiringOfLaterEvents)
{
    AnimationState& state = Playing(RangeClip(0.0f, 1.0f, {0.2f, 0.4f, 0.6f}), AnimationState::kWrapRepeat);
    events.onFire = [](AnimationState& fired) {
        // The second name has just been logged, so the stop happens inside e0.40. The update to
        // 0.7 would otherwise have gone on to e0.60.
        if (s_LegacyStateEvents->fired.size() == 2)
            fired.Stop();
    };
    state.UpdateAnimationState(0.7, *component);
    EXPECT_EQ(events.fired, (std::vector<std::string>{"e0.20", "e0.40"}));
    EXPECT_FALSE(state.IsEnabled());
    // The stop rewound it; the wrapped time the update computed does not overwrite that, so a later play starts
    // at the clip's start.
    EXPECT_EQ(state.GetWrappedTime(), 0.0f);
    EXPECT_EQ(state.GetTime(), 0.0);
}

TEST_F(LegacyStateTest, AHandlerThatTakesLaterEventsOffTheClipEndsTheWalkAtWhatIsLeft)
{
    AnimationClip* clip = RangeClip(0.0f, 1.0f, {0.2f, 0.4f, 0.6f, 0.8f});
    AnimationState& state = Playing(clip, AnimationState::kWrapRepeat);
    events.onFire = [clip](AnimationState&) {
        // The first event's handler leaves only itself and the next one.
        if (s_LegacyStateEvents->fired.size() == 1)
            clip->GetEvents().resize(2);
    };
    // The step covers all four events. After the resize only indices 0 and 1 exist, so the walk
    // has to check the current size before each event and not a count taken at its start.
    state.UpdateAnimationState(0.9, *component);
    EXPECT_EQ(events.fired, (std::vector<std::string>{"e0.20", "e0.40"}));
}

// Whatever the first handler of a walk changes, the rest of that walk sees it. The walk is a looping frame
// inside one pass with the cursor already placed (the update's short path); the tests above cover the first
// frame's walk, which places the cursor.
TEST_F(LegacyStateTest, TheRestOfAWalkSeesWhatItsFirstHandlerChanged)
{
    struct Case
    {
        const char* name;
        // Run once, from inside the first event of the walk.
        std::function<void(AnimationClip&, AnimationState&)> change;
        std::vector<std::string> fired;
        bool keepsClip;
        // The state's wrapped time after the update: 0.9 when the frame completes, or whatever the
        // handler set, which the update must not overwrite.
        float wrapped;
        double time;
    };
    const Case cases[] = {
        // As the clip's notifier reports its destruction.
        {"the clip goes away",
         [](AnimationClip& clip, AnimationState&) { OnLegacyClipChanged(nullptr, clip.GetLegacyStates()); },
         {"e0.20"}, false, 0.9f, 0.9},
        {"the state is re-timed", [](AnimationClip&, AnimationState& state) { state.SetTime(0.5f); }, {"e0.20"}, true, 0.5f, 0.5},
        {"the state is stopped", [](AnimationClip&, AnimationState& state) { state.Stop(); }, {"e0.20"}, true, 0.0f, 0.0},
        {"the play is halted on the event",
         [](AnimationClip&, AnimationState& state) {
             // A speed of 0 together with the search cursor halts the play: the state stays at the
             // event's 0.2 and does not move on to the 0.9 the frame was heading for.
             state.SetSyncedSpeed(0.0f);
             state.SetCursorState(AnimationState::kCursorSearch);
         },
         {"e0.20"}, true, 0.2f, 0.2},
        {"later events are taken off", [](AnimationClip& clip, AnimationState&) { clip.GetEvents().resize(2); },
         {"e0.20", "e0.40"}, true, 0.9f, 0.9},
        {"a later event is added",
         [](AnimationClip& clip, AnimationState&) {
             dynamic_array<AnimationEvent>& clipEvents = clip.GetEvents();
             // Reserving more than the present capacity moves the list to new memory, so a walk
             // that kept a pointer or reference into the old storage would read freed memory.
             clipEvents.reserve(clipEvents.capacity() * 2 + 8);
             AnimationEvent added = clipEvents.back();
             // Past the last event at 0.8 but before the frame's end at 0.9, so the list stays in
             // time order and the same walk still has to reach the new event.
             added.time = 0.85f;
             added.functionName = core::string("e0.85");
             clipEvents.push_back(added);
         },
         {"e0.20", "e0.40", "e0.60", "e0.80", "e0.85"}, true, 0.9f, 0.9},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        AnimationClip* clip = RangeClip(0.0f, 1.0f, {0.2f, 0.4f, 0.6f, 0.8f});
        AnimationState& state = Playing(clip, AnimationState::kWrapRepeat);
        // Places the cursor on the first event, passing none.
        state.UpdateAnimationState(0.1, *component);
        events.fired.clear();
        // Captures the loop's locals by reference, so it must not outlive this iteration; it is
        // cleared right after the update.
        events.onFire = [&](AnimationState& fired) {
            if (s_LegacyStateEvents->fired.size() == 1)
                c.change(*clip, fired);
        };
        state.UpdateAnimationState(0.9, *component);
        events.onFire = nullptr;
        EXPECT_EQ(events.fired, c.fired);
        EXPECT_EQ(state.GetClip() != nullptr, c.keepsClip);
        EXPECT_FLOAT_EQ(state.GetWrappedTime(), c.wrapped);
        EXPECT_NEAR(state.GetTime(), c.time, 1e-6);
    }
}

TEST_F(LegacyStateTest, AHandlerThatHaltsThePlayLeavesTheStateOnItsEvent)
{
    AnimationState& state = Playing(RangeClip(0.0f, 1.0f, {0.2f, 0.4f}), AnimationState::kWrapRepeat);
    events.onFire = [](AnimationState& fired) {
        fired.SetSyncedSpeed(0.0f);
        fired.SetCursorState(AnimationState::kCursorSearch);
    };
    // This is the state's first update, so the halt comes during the walk that also places the
    // cursor, unlike the halt case in the test above.
    state.UpdateAnimationState(0.5, *component);
    EXPECT_EQ(events.fired, (std::vector<std::string>{"e0.20"}));
    EXPECT_FLOAT_EQ(state.GetWrappedTime(), 0.2f);
    EXPECT_NEAR(state.GetTime(), 0.2, 1e-6);
    // The handler asked for a search, but the update ends with the cursor held on the event it
    // halted at.
    EXPECT_EQ(state.GetCursorState(), AnimationState::kCursorHeld);
}

TEST_F(LegacyStateTest, ARangeOfNoLengthLoopsAtItsStartWithoutEventsOrNaN)
{
    for (int32_t mode : {2, 4})
    {
        SCOPED_TRACE(mode);
        events.fired.clear();
        // The event sits exactly on the only time of the range, and still it must not fire,
        // however far the clock moves.
        AnimationState& state = Playing(RangeClip(0.5f, 0.5f, {0.5f}), mode);
        state.UpdateAnimationState(0.3, *component);
        state.UpdateAnimationState(1.7, *component);
        EXPECT_EQ(state.GetWrappedTime(), 0.5f);
        EXPECT_TRUE(std::isfinite(state.GetTime()));
        EXPECT_TRUE(events.fired.empty());
    }
}

TEST_F(LegacyStateTest, AnUnknownWrapModeIsReportedWheneverTheTimeMoves)
{
    AnimationState& state = Playing(RangeClip(0.0f, 1.0f), 3);
    orvan::test::LogCapture log;
    state.UpdateAnimationState(0.5, *component);
    // The same global time again: nothing moves and nothing is reported, which is why three
    // updates give two messages.
    state.UpdateAnimationState(0.5, *component);
    state.UpdateAnimationState(1.5, *component);
    ASSERT_EQ(log.Count(), 2u);
    EXPECT_EQ(log.Entries()[0].message, "Unknown wrapMode");
    // Time still runs, unwrapped.
    EXPECT_FLOAT_EQ(state.GetWrappedTime(), 1.5f);
}

TEST_F(LegacyStateTest, ADestroyedClipLeavesItsStatesWithoutAClipAndAskingForARebind)
{
    AnimationClip* clip = RangeClip(0.0f, 1.0f, {0.5f});
    AnimationState& state = Playing(clip, AnimationState::kWrapRepeat);
    // Clears what the set-up left pending, so that the rebind bit checked below can only come from
    // the clip change.
    state.TakePendingChanges();
    // Only the notification is delivered and the clip object itself stays alive, so its list can
    // still be read afterwards. The call empties that same list, so no caller may keep iterating
    // over it.
    OnLegacyClipChanged(nullptr, clip->GetLegacyStates());
    EXPECT_EQ(state.GetClip(), nullptr);
    EXPECT_FALSE(state.HasFlag(AnimationState::kClipHasEvents));
    EXPECT_EQ(state.TakePendingChanges() & AnimationState::kPendingRebind, AnimationState::kPendingRebind);
    EXPECT_TRUE(clip->GetLegacyStates().empty());
}
}
