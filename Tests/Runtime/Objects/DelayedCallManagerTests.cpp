/*
 * Drives a DelayedCallManager through its queue: due order, modes, cancelling, teardown, and
 * callbacks or object loads that change the queue in the middle of a pass. Callbacks and cleanups
 * append text to gCalls, so one vector shows what ran, how often and in which order. Due times are
 * counted from the player's clocks at the moment of queuing, so a test queues first and then moves
 * the clocks to make calls due. Callbacks are plain function pointers, so the fixture and hooks
 * they use sit in globals that a test must set before its pass.
 */
#include "Runtime/Objects/DelayedCallManager.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Tests/Support/AllocationCounter.h"
#include "Tests/Support/Objects/FakePersistentManager.h"
#include "Tests/Support/Objects/MiniPlayer.h"
#include "Tests/Support/Objects/TestObjectClasses.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace
{
std::vector<std::string> gCalls;

struct Note
{
    std::string text;
};

// For a one-shot call the return value decides what happens to the user data: after 1 the manager
// runs the cleanup, after 0 it leaves the data alone. userData must point to a Note, as the cast
// is unchecked.
int RecordCall(Object*, void* userData)
{
    gCalls.push_back(static_cast<Note*>(userData)->text);
    return 1;
}
void RecordCleanup(void* userData)
{
    gCalls.push_back("cleanup " + static_cast<Note*>(userData)->text);
}
// Writes the same text as RecordCall but returns 0, so a finished run adds no cleanup line. Being
// a separate function, it can also be cancelled or looked up apart from RecordCall.
int RecordAndKeep(Object* object, void* userData)
{
    RecordCall(object, userData);
    return 0;
}

class DelayedCallTest : public testing::Test
{
public:
    void SetUp() override
    {
        gCalls.clear();
        target = CreateObject<TestPlainObject>();
    }
    // Goes through the id instead of the target pointer, because a test may have deleted the
    // object already and the pointer would then dangle.
    void TearDown() override { DeleteObject(InstanceIdToObject(targetID())); }
    // Reads the id once and keeps it, so it can still be asked for after the object has been
    // deleted. The first call must therefore come while target is alive; 0 means not read yet.
    int32_t targetID() const { return targetInstanceID ? targetInstanceID : (targetInstanceID = target->GetInstanceID()); }
    // Hands over the address of the note, not a copy, so the note must outlive the queued call and
    // its cleanup. With the default rate of 0 the call runs once.
    void Queue(Note& note, uint32_t mode, float delay, float rate = 0.0f, DelayedCall call = &RecordCall)
    {
        player.DelayedCalls().CallDelayed(call, targetID(), &note, &RecordCleanup, mode, delay, rate);
    }
    // Moves both clocks together, so a call comes due at the same value whether its mode counts in
    // fixed or in frame time.
    void SetTime(double time)
    {
        player.Time().frameTime = time;
        player.Time().fixedTime = time;
    }

    MiniPlayer player;
    TestPlainObject* target = nullptr;
    mutable int32_t targetInstanceID = 0;
};

TEST_F(DelayedCallTest, DueCallsRunInTimeOrderWithTiesInQueuingOrder)
{
    static Note late{"late"}, first{"first"}, second{"second"}, notYet{"not yet"};
    Queue(late, kRunDynamicFrameRate, 0.5f);
    Queue(first, kRunDynamicFrameRate, 0.25f);
    Queue(second, kRunDynamicFrameRate, 0.25f);
    Queue(notYet, kRunDynamicFrameRate, 2.0f);
    // At 1.0 the delays 0.25, 0.25 and 0.5 have passed and 2.0 has not, so three calls run and one
    // stays queued.
    SetTime(1.0);
    player.DelayedCalls().Update(kRunDynamicFrameRate);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"first", "cleanup first", "second", "cleanup second", "late", "cleanup late"}));
    EXPECT_EQ(player.DelayedCalls().GetQueuedCallCount(), 1u);
}

TEST_F(DelayedCallTest, CallsWaitForAPassOfTheirMode)
{
    static Note fixed{"fixed"};
    Queue(fixed, kRunFixedFrameRate, 0.0f);
    // The call is already due with its delay of 0, but neither of the two modes in this pass is
    // its own, so it must stay queued.
    player.DelayedCalls().Update(kRunDynamicFrameRate | kEndOfFrame);
    EXPECT_TRUE(gCalls.empty());
    player.DelayedCalls().Update(kRunFixedFrameRate);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"fixed", "cleanup fixed"}));
}

TEST_F(DelayedCallTest, CallOfADestroyedObjectOnlyRunsItsCleanup)
{
    static Note note{"gone"};
    Queue(note, kRunDynamicFrameRate, 0.0f);
    DeleteObject(target);
    player.DelayedCalls().Update(kRunDynamicFrameRate);
    // The user data still needs its cleanup when the object is gone, so exactly that one line
    // appears and the callback's own text does not.
    EXPECT_EQ(gCalls, std::vector<std::string>{"cleanup gone"});
    EXPECT_EQ(player.DelayedCalls().GetQueuedCallCount(), 0u);
}

TEST_F(DelayedCallTest, CallbackThatKeepsItsUserDataSkipsTheCleanup)
{
    static Note note{"kept"};
    Queue(note, kRunDynamicFrameRate, 0.0f, 0.0f, &RecordAndKeep);
    player.DelayedCalls().Update(kRunDynamicFrameRate);
    EXPECT_EQ(gCalls, std::vector<std::string>{"kept"});
}

Note gInner{"inner"};
DelayedCallTest* gFixture = nullptr;
// Queues a call that is due at once while the pass is still running. Returning 0 keeps a "cleanup
// outer" line out of the journal.
int QueueAnother(Object*, void*)
{
    gCalls.push_back("outer");
    gFixture->Queue(gInner, kRunDynamicFrameRate, 0.0f);
    return 0;
}

TEST_F(DelayedCallTest, CallQueuedDuringAPassRunsInTheNextPass)
{
    gFixture = this;
    static Note outer{"outer"};
    Queue(outer, kRunDynamicFrameRate, 0.0f, 0.0f, &QueueAnother);
    player.DelayedCalls().Update(kRunDynamicFrameRate);
    EXPECT_EQ(gCalls, std::vector<std::string>{"outer"});
    player.DelayedCalls().Update(kRunDynamicFrameRate);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"outer", "inner", "cleanup inner"}));
}

TEST_F(DelayedCallTest, WaitingForTheNextFrameSkipsTheCurrentFrame)
{
    player.Frame();
    static Note note{"coroutine"};
    Queue(note, kRunDynamicFrameRate | kWaitForNextFrame, 0.0f);
    // This is still the frame in which the call was queued: by its delay of 0 it is due, but the
    // wait flag holds it back.
    player.DelayedCalls().Update(kRunDynamicFrameRate);
    EXPECT_TRUE(gCalls.empty());
    // Frame() moves on to the next frame and runs the dynamic pass itself, so no Update call
    // follows.
    player.Frame();
    EXPECT_EQ(gCalls, (std::vector<std::string>{"coroutine", "cleanup coroutine"}));
}

TEST_F(DelayedCallTest, LoneRepeatingCallRunsOncePerPassAndFallsBehind)
{
    static Note note{"tick"};
    Queue(note, kRunDynamicFrameRate, 0.1f, 0.1f);
    for (int pass = 1; pass <= 3; ++pass)
    {
        // The passes come at 0.35, 0.70 and 1.05 while the due time only steps through 0.1, 0.2
        // and 0.3, so each pass finds the call overdue and runs it once, with no catching up.
        SetTime(0.35 * pass);
        player.DelayedCalls().Update(kRunDynamicFrameRate);
        // One entry per pass also shows that a repeating call gets no cleanup between its runs,
        // although RecordCall returns 1.
        EXPECT_EQ(gCalls.size(), static_cast<size_t>(pass));
    }
    // After three passes at 1.05 s the call is due at 0.4 s: further behind each pass.
    SetTime(1.05);
    // The clock has not moved, but a call due at 0.4 is still overdue at 1.05, so a further pass
    // runs it again.
    player.DelayedCalls().Update(kRunDynamicFrameRate);
    EXPECT_EQ(gCalls.size(), 4u);
    EXPECT_EQ(gCalls.back(), "tick");
}

Note gVictim{"victim"};
int CancelVictim(Object* object, void*)
{
    gCalls.push_back("canceller");
    // With no compare function, the object and the callback alone select what is cancelled. The
    // running call uses CancelVictim, so it does not match.
    gFixture->player.DelayedCalls().CancelCallDelayed(object->GetInstanceID(), &RecordCall, nullptr, nullptr);
    return 0;
}

TEST_F(DelayedCallTest, CancellingTheNextRecordFromACallbackIsSafe)
{
    gFixture = this;
    static Note canceller{"canceller"};
    Queue(canceller, kRunDynamicFrameRate, 0.0f, 0.0f, &CancelVictim);
    // Same due time, queued second: the victim is the record directly behind the canceller, the
    // one the pass would step to next.
    Queue(gVictim, kRunDynamicFrameRate, 0.0f);
    EXPECT_TRUE(player.DelayedCalls().HasDelayedCall(targetID(), &RecordCall, nullptr, nullptr));
    player.DelayedCalls().Update(kRunDynamicFrameRate);
    // The cleanup of the victim comes from the cancel itself, inside the callback; the canceller
    // returns 0 and so adds no cleanup line.
    EXPECT_EQ(gCalls, (std::vector<std::string>{"canceller", "cleanup victim"}));
    EXPECT_FALSE(player.DelayedCalls().HasDelayedCall(targetID(), &RecordCall, nullptr, nullptr));
}

TEST_F(DelayedCallTest, TeardownRunsOnlyTheCallsMarkedForItAndEveryCleanup)
{
    static Note destroy{"destroy"}, invoke{"invoke"};
    // With delays of 5 seconds and no clock movement neither call comes due, so whatever runs
    // below is the work of ClearAll. Only the call carrying kRunOnClearAll has its callback run;
    // both get their cleanup.
    Queue(destroy, kRunFixedFrameRate | kRunDynamicFrameRate | kRunOnClearAll, 5.0f);
    Queue(invoke, kRunFixedFrameRate | kRunDynamicFrameRate, 5.0f);
    player.DelayedCalls().ClearAll();
    EXPECT_EQ(gCalls, (std::vector<std::string>{"destroy", "cleanup destroy", "cleanup invoke"}));
}

TEST_F(DelayedCallTest, BaseTimeFollowsTheModeClocks)
{
    player.Time().fixedTime = 1.0;
    player.Time().frameTime = 3.0;
    static Note fixed{"fixed"}, both{"both"};
    Queue(fixed, kRunFixedFrameRate, 1.5f);
    // A call with both modes counts from the fixed clock here: 1.0 + 1.5 makes it due at 2.5.
    // Counted from the frame clock it would be 3.0 + 1.5 = 4.5, and the last pass would not run
    // it.
    Queue(both, kRunFixedFrameRate | kRunDynamicFrameRate, 1.5f);
    player.Time().inFixedStep = true;
    player.Time().fixedTime = 2.4;
    player.DelayedCalls().Update(kRunFixedFrameRate);
    // At 2.4 both calls are 0.1 short of their due time of 2.5.
    EXPECT_TRUE(gCalls.empty());
    player.Time().fixedTime = 2.5;
    player.DelayedCalls().Update(kRunFixedFrameRate);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"fixed", "cleanup fixed", "both", "cleanup both"}));
}
// A third callback that neither argument of the double cancel names; its prefix tells its runs
// apart from those of RecordCall.
int RecordThird(Object*, void* userData)
{
    gCalls.push_back("third " + static_cast<Note*>(userData)->text);
    return 1;
}

// Either of the two callbacks goes, for that object only; their clean-ups run, their calls never.
TEST_F(DelayedCallTest, CancellingTwoCallbacksAtOnce)
{
    TestPlainObject* other = CreateObject<TestPlainObject>();
    static Note a{"a"}, b{"b"}, c{"c"}, elsewhere{"elsewhere"};
    Queue(a, kRunDynamicFrameRate, 0.0f, 0.0f, &RecordCall);
    Queue(b, kRunDynamicFrameRate, 0.0f, 0.0f, &RecordAndKeep);
    Queue(c, kRunDynamicFrameRate, 0.0f, 0.0f, &RecordThird);
    // Uses the same callback as a but belongs to another object, so a cancel that ignored the
    // object would take it too.
    player.DelayedCalls().CallDelayed(&RecordCall, other->GetInstanceID(), &elsewhere, &RecordCleanup, kRunDynamicFrameRate, 0.0f, 0.0f);

    player.DelayedCalls().CancelCallDelayed2(targetID(), &RecordCall, &RecordAndKeep);
    // Both cleanups run during the cancel. That includes b: its callback would have returned 0 and
    // kept the data, but it never got to run.
    EXPECT_EQ(gCalls, (std::vector<std::string>{"cleanup a", "cleanup b"}));
    EXPECT_FALSE(player.DelayedCalls().HasDelayedCall(targetID(), &RecordAndKeep, nullptr, nullptr));
    gCalls.clear();
    player.DelayedCalls().Update(kRunDynamicFrameRate);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"third c", "cleanup c", "elsewhere", "cleanup elsewhere"}));
    DeleteObject(other);
}
}

Note gStep{"step"};
// Returns 0 because the record it has just queued carries the same gStep, so the note stays in use
// after this run.
int RequeueStep(Object*, void*)
{
    gCalls.push_back("step");
    gFixture->Queue(gStep, kRunDynamicFrameRate, 0.0f, 0.0f, &RequeueStep);
    return 0;
}

// A coroutine that yields every frame leaves the queue and comes back each pass: once warm, the
// record's storage is reused and the pass touches no heap.
TEST_F(DelayedCallTest, CallThatRequeuesItselfEveryPassAllocatesNothingOnceWarm)
{
    gFixture = this;
    Queue(gStep, kRunDynamicFrameRate, 0.0f, 0.0f, &RequeueStep);
    static Note tick{"tick"};
    Queue(tick, kRunDynamicFrameRate, 0.0f, 1.0f);
    // This warm-up pass creates the records that later passes reuse, so it has to come before the
    // counter starts.
    player.DelayedCalls().Update(kRunDynamicFrameRate);
    // Room for the journal is made ahead of the counter; otherwise the growth of gCalls would be
    // counted as heap use of the pass.
    gCalls.reserve(64);
    orvan::test::AllocationCounter counter;
    for (int pass = 1; pass <= 4; ++pass)
    {
        SetTime(1.0 * pass);
        player.DelayedCalls().Update(kRunDynamicFrameRate);
    }
    EXPECT_EQ(counter.Allocations(), 0);
    // Both calls are still queued after the last pass: step has queued itself again and tick
    // repeats.
    EXPECT_EQ(player.DelayedCalls().GetQueuedCallCount(), 2u);
    // One warm-up run and four counted passes make five. A requeued step that ran again within its
    // own pass would push the count higher.
    EXPECT_EQ(std::count(gCalls.begin(), gCalls.end(), "step"), 5);
    EXPECT_EQ(std::count(gCalls.begin(), gCalls.end(), "tick"), 5);
}

// Reused records keep the queue's order: equal times run in the order they were queued.
TEST_F(DelayedCallTest, ReusedRecordsKeepTiesInQueuingOrder)
{
    static Note a{"a"}, b{"b"}, c{"c"};
    Queue(a, kRunDynamicFrameRate, 0.0f);
    Queue(b, kRunDynamicFrameRate, 0.0f);
    player.DelayedCalls().Update(kRunDynamicFrameRate);
    gCalls.clear();
    // The pass above released two records and three calls follow, so reused and new storage can
    // mix. All three are due at the same time and are queued against the earlier order, so the
    // result must be c, b, a.
    Queue(c, kRunDynamicFrameRate, 0.5f);
    Queue(b, kRunDynamicFrameRate, 0.5f);
    Queue(a, kRunDynamicFrameRate, 0.5f);
    SetTime(1.0);
    player.DelayedCalls().Update(kRunDynamicFrameRate);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"c", "cleanup c", "b", "cleanup b", "a", "cleanup a"}));
}

namespace
{
// One row of a case's starting queue; a rate left at 0 gives a one-shot call.
struct Queued
{
    const char* name;
    uint32_t mode;
    float delay;
    float rate = 0.0f;
};

// Runs a hook each time an object is loaded, as a loaded object's own set-up may queue calls.
class LoadHookPersistentManager : public FakePersistentManager
{
public:
    Object* LoadObject(int32_t instanceID) override
    {
        // The hook runs after the object exists but before the pass that asked for it gets it
        // back, so it can change the queue between the choice of a call and its run.
        Object* object = FakePersistentManager::LoadObject(instanceID);
        if (onLoad)
            onLoad();
        return object;
    }
    std::function<void()> onLoad;
};

Note gSelf{"self"};
float gRequeueDelay = 0.0f;
bool gRequeued = false;
std::function<void(Object*)> gBeforeRequeue;
// Queues itself again on its first run only; without the flag it would come back after every pass.
// It returns 0 and the new call has no cleanup, so the journals hold no cleanup line for "self".
// gFixture must be set before the pass.
int RequeueOnce(Object* object, void*)
{
    gCalls.push_back("self");
    if (!gRequeued)
    {
        // Set before the hook, so that a pass started inside the hook already finds the flag
        // raised.
        gRequeued = true;
        if (gBeforeRequeue)
            gBeforeRequeue(object);
        // Comes after the hook, so the place for the new record has to be found in the queue as
        // the hook left it.
        gFixture->player.DelayedCalls().CallDelayed(&RequeueOnce, object->GetInstanceID(), &gSelf, nullptr, kRunDynamicFrameRate,
            gRequeueDelay, 0.0f);
    }
    return 0;
}
}

// A call that queues itself again from its own callback lands where a fresh record with that due time
// belongs, whether or not that is the place it ran from: after every equal or earlier time, before the
// later ones, whatever the callback, a pass run inside it or the load of its object did to the queue.
TEST_F(DelayedCallTest, ACallRequeuedFromItsOwnCallbackTakesTheOrderOfItsNewTime)
{
    struct Case
    {
        const char* name;
        std::vector<Queued> queued;  // "self" re-queues itself once; the others wait for the fixed step
        float requeueDelay;
        std::vector<std::string> laterPass;
        // Run by the callback before it queues itself again.
        std::function<void(Object*)> before = nullptr;
        std::vector<std::string> firstPass = {"self"};
        size_t leftQueued = 0;
        // When set, "self" belongs to a stored object that the pass loads to run it; the hook runs
        // during that load.
        std::function<void()> onLoad = nullptr;
    };
    static Note inserted{"x"};
    // The other waiting calls share the object and the callback with c, so only the compare
    // function on the note's text singles it out. The cancel writes "cleanup c" at once, within
    // the first pass.
    const auto cancelC = [this](Object* object) {
        player.DelayedCalls().CancelCallDelayed(object->GetInstanceID(), &RecordAndKeep,
            [](void* userData, void*) { return static_cast<Note*>(userData)->text == "c"; }, nullptr);
    };
    // The first pass runs with the clocks at 0, so a delay here is also the due time. In "before a
    // later one", self comes back at 0.25 ahead of c at 0.5. Neighbours with the fixed mode sit
    // out the dynamic first pass, and the later pass then reads the queue's order out through
    // them.
    const Case cases[] = {
        {"alone", {{"self", kRunDynamicFrameRate, 0.0f}}, 0.0f, {"self"}},
        {"tied with the next one", {{"self", kRunDynamicFrameRate, 0.0f}, {"b", kRunFixedFrameRate, 0.0f}}, 0.0f, {"b", "self"}},
        {"before a later one", {{"self", kRunDynamicFrameRate, 0.0f}, {"c", kRunFixedFrameRate, 0.5f}}, 0.25f, {"self", "c"}},
        {"past a later one", {{"self", kRunDynamicFrameRate, 0.0f}, {"c", kRunFixedFrameRate, 0.25f}}, 0.5f, {"c", "self"}},
        {"tied with the one before", {{"p", kRunFixedFrameRate, 0.0f}, {"self", kRunDynamicFrameRate, 0.0f}}, 0.0f, {"p", "self"}},
        {"ahead of the one before", {{"p", kRunFixedFrameRate, 0.0f}, {"self", kRunDynamicFrameRate, 0.0f}}, -1.0f, {"self", "p"}},
        {"between its neighbours",
            {{"p", kRunFixedFrameRate, 0.0f}, {"self", kRunDynamicFrameRate, 0.0f}, {"c", kRunFixedFrameRate, 1.0f}}, 0.5f,
            {"p", "self", "c"}},
        {"after one its callback queued first", {{"self", kRunDynamicFrameRate, 0.0f}, {"c", kRunFixedFrameRate, 1.0f}}, 0.5f,
            {"x", "self", "c"}, [this](Object*) { Queue(inserted, kRunFixedFrameRate, 0.25f, 0.0f, &RecordAndKeep); }},
        {"into the gap its callback cancelled",
            {{"self", kRunDynamicFrameRate, 0.0f}, {"c", kRunFixedFrameRate, 0.25f}, {"d", kRunFixedFrameRate, 1.0f}}, 0.5f,
            {"self", "d"}, cancelC, {"self", "cleanup c"}},
        {"past the gap its callback cancelled and refilled",
            {{"self", kRunDynamicFrameRate, 0.0f}, {"c", kRunFixedFrameRate, 0.25f}, {"d", kRunFixedFrameRate, 1.0f}}, 2.0f,
            {"d", "self", "x"},
            [&](Object* object) {
                // c was right behind self and is now gone, and x goes in at 5.0, perhaps in c's
                // old record. self returns at 2.0 and must land between d at 1.0 and x, so the
                // former neighbour cannot be used as a marker.
                cancelC(object);
                Queue(inserted, kRunFixedFrameRate, 5.0f, 0.0f, &RecordAndKeep);
            },
            {"self", "cleanup c"}},
        // A pass inside the callback moves a repeating call from before "self" to just after it.
        {"behind a repeating call a pass in its callback moved past it",
            {{"p", kEndOfFrame | kRunFixedFrameRate, 0.0f, 0.5f}, {"self", kRunDynamicFrameRate, 0.0f},
                {"d", kRunFixedFrameRate, 1.0f}},
            0.75f, {"p", "self", "d", "p"}, [this](Object*) { player.DelayedCalls().Update(kEndOfFrame); }, {"self", "p"}, 1},
        {"past the gap a pass in its callback ran and refilled",
            {{"self", kRunDynamicFrameRate, 0.0f}, {"c", kEndOfFrame, 0.0f}, {"d", kRunFixedFrameRate, 1.0f}}, 2.0f,
            {"d", "self", "x"},
            [this](Object*) {
                // The nested pass runs c and takes it out of the queue while self is still in its
                // callback; the insertion of x then follows as in the cancelled case.
                player.DelayedCalls().Update(kEndOfFrame);
                Queue(inserted, kRunFixedFrameRate, 5.0f, 0.0f, &RecordAndKeep);
            },
            {"self", "c"}},
        {"after one queued while its object loaded", {{"self", kRunDynamicFrameRate, 0.0f}, {"d", kRunFixedFrameRate, 1.0f}},
            0.5f, {"x", "self", "d"}, nullptr, {"self"}, 0,
            [this] { Queue(inserted, kRunFixedFrameRate, 0.25f, 0.0f, &RecordAndKeep); }},
    };
    gFixture = this;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<Note> notes;
        // The queue holds the addresses of these notes, so the vector must not grow afterwards: a
        // reallocation would leave the records pointing at freed memory.
        notes.reserve(c.queued.size());
        SetTime(0.0);
        std::optional<LoadHookPersistentManager> persistent;
        int32_t selfID = targetID();
        if (c.onLoad)
        {
            // For the load case self belongs to a stored object that is not loaded yet, so the
            // pass has to load it and the hook fires. The other cases use the fixture's live
            // target.
            persistent.emplace();
            selfID = persistent->AddStoredObject("level0", 1, TestPlainObject::GetClassTypeStatic());
            persistent->onLoad = c.onLoad;
        }
        for (const Queued& q : c.queued)
        {
            notes.push_back(Note{q.name});
            if (std::string(q.name) == "self")
                player.DelayedCalls().CallDelayed(&RequeueOnce, selfID, &gSelf, &RecordCleanup, q.mode, q.delay, q.rate);
            else
                Queue(notes.back(), q.mode, q.delay, q.rate, &RecordAndKeep);
        }
        gRequeueDelay = c.requeueDelay;
        // Without this reset self would not queue itself again in any case after the first.
        gRequeued = false;
        gBeforeRequeue = c.before;
        gCalls.clear();
        player.DelayedCalls().Update(kRunDynamicFrameRate);
        EXPECT_EQ(gCalls, c.firstPass);
        gCalls.clear();
        // Later than every due time in the table, the largest being 5.0, so the next pass empties
        // the queue of its one-shot calls in queue order.
        SetTime(10.0);
        player.DelayedCalls().Update(kRunDynamicFrameRate | kRunFixedFrameRate);
        // In the repeating case p was moved to 0.5 by the nested pass. Now p runs and moves to
        // 1.0, behind d which has the same time; self at 0.75 and d follow, then p again. Its next
        // time is 1.5 with no record after it, so the pass ends and p is the one left queued.
        EXPECT_EQ(gCalls, c.laterPass);
        EXPECT_EQ(player.DelayedCalls().GetQueuedCallCount(), c.leftQueued);
        // The notes die with this round, so no record may stay queued; the repeating case does
        // leave one behind.
        player.DelayedCalls().ClearAll();
    }
    // The hook can hold references to locals of this test, so the global must not keep it beyond
    // the end.
    gBeforeRequeue = nullptr;
}

namespace
{
std::function<void(Object*)> gWhileRunning;
// Records first and then lets the hook act, so the hook's lines come between the call's text and
// its cleanup. gWhileRunning must be set, since calling an empty std::function throws.
int RunHook(Object* object, void* userData)
{
    RecordCall(object, userData);
    gWhileRunning(object);
    return 1;
}
}

// While its callback runs, a one-shot call is out of the queue for every query and change the callback
// makes, and its clean-up runs exactly once afterwards.
TEST_F(DelayedCallTest, TheRunningCallIsGoneForItsOwnCallback)
{
    gFixture = this;
    static Note running{"running"}, later{"later"}, again{"again"};
    DelayedCallManager& calls = player.DelayedCalls();
    struct Case
    {
        const char* name;
        std::function<void(Object*)> whileRunning;
        std::vector<std::string> journal;
        size_t leftQueued;
    };
    const Case cases[] = {
        {"queries",
            [&](Object* object) {
                // The running call is already out of the queue: it is not found, and the count of
                // 1 is the call named later.
                gCalls.push_back(calls.HasDelayedCall(object->GetInstanceID(), &RunHook, nullptr, nullptr) ? "seen" : "unseen");
                gCalls.push_back(std::to_string(calls.GetQueuedCallCount()));
                // Finds nothing to cancel. If it matched the running call, "cleanup running" would
                // appear here and once more after the callback.
                calls.CancelCallDelayed(object->GetInstanceID(), &RunHook, nullptr, nullptr);
            },
            {"running", "unseen", "1", "cleanup running"}, 1},
        {"queued again and cancelled",
            [&](Object* object) {
                Queue(again, kRunDynamicFrameRate, 0.0f, 0.0f, &RunHook);
                // The new call with the same callback is found, so just the running record is
                // hidden, not the callback as such. The cancel that follows takes the new one and
                // leaves the running one to its normal cleanup.
                gCalls.push_back(calls.HasDelayedCall(object->GetInstanceID(), &RunHook, nullptr, nullptr) ? "seen" : "unseen");
                calls.CancelCallDelayed(object->GetInstanceID(), &RunHook, nullptr, nullptr);
            },
            {"running", "seen", "cleanup again", "cleanup running"}, 1},
        {"queue cleared", [&](Object*) { calls.ClearAll(); }, {"running", "cleanup later", "cleanup running"}, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        gCalls.clear();
        SetTime(0.0);
        gWhileRunning = c.whileRunning;
        Queue(running, kRunDynamicFrameRate, 0.0f, 0.0f, &RunHook);
        // Due at 5.0 while the clocks stand at 0, so it does not run in the pass and shows what
        // the callback did to the rest of the queue.
        Queue(later, kRunDynamicFrameRate, 5.0f);
        calls.Update(kRunDynamicFrameRate);
        EXPECT_EQ(gCalls, c.journal);
        EXPECT_EQ(calls.GetQueuedCallCount(), c.leftQueued);
        calls.ClearAll();
    }
    gWhileRunning = nullptr;
}

// A repeating call whose next time still comes before the following record stays where it is and is
// not reached again in the pass; one that moves past the following record is reached again once.
TEST_F(DelayedCallTest, RepeatingCallsKeepThePassOrderWhereverTheirNextTimeFalls)
{
    struct Case
    {
        float rate;
        std::vector<std::string> pass;
    };
    // The pass is at 0.35, with tick due at 0.1 and other at 0.15. At rate 0.01 tick moves to
    // 0.11, still ahead of other, and is not revisited. At rate 0.1 it moves to 0.2, behind other,
    // and is met again; its next time, 0.3, has no record after it, so it stays put and does not
    // run a third time although it is due.
    const Case cases[] = {
        {0.01f, {"tick", "other"}},
        {0.1f, {"tick", "other", "tick"}},
    };
    static Note tick{"tick"}, other{"other"};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.rate);
        gCalls.clear();
        SetTime(0.0);
        Queue(tick, kRunDynamicFrameRate, 0.1f, c.rate, &RecordAndKeep);
        Queue(other, kRunDynamicFrameRate, 0.15f, 0.0f, &RecordAndKeep);
        SetTime(0.35);
        player.DelayedCalls().Update(kRunDynamicFrameRate);
        EXPECT_EQ(gCalls, c.pass);
        player.DelayedCalls().ClearAll();
    }
}

// A NaN delay or repeat rate makes the call wait forever instead of stopping every pass at its record:
// calls queued after it still run, and it stays queued (and cancellable) without ever running again.
TEST_F(DelayedCallTest, ANaNTimeWaitsForeverWithoutHoldingUpLaterCalls)
{
    struct Case
    {
        const char* name;
        float delay;
        float rate;
        std::vector<std::string> passes;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // A NaN delay gives a NaN due time from the start, so that call does not run at all. A NaN
    // rate lets it run once at time 0, and the next due time becomes NaN.
    const Case cases[] = {
        {"delay", nan, 0.0f, {"after", "cleanup after"}},
        {"repeat rate", 0.0f, nan, {"nan", "after", "cleanup after"}},
    };
    static Note nanNote{"nan"}, after{"after"};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        gCalls.clear();
        SetTime(0.0);
        Queue(nanNote, kRunDynamicFrameRate, c.delay, c.rate, &RecordAndKeep);
        player.DelayedCalls().Update(kRunDynamicFrameRate);
        // Queued after the first pass, when the call's time is NaN in both cases, so this call has
        // to get past such a record to run.
        Queue(after, kRunDynamicFrameRate, 0.0f);
        player.DelayedCalls().Update(kRunDynamicFrameRate);
        // Even a clock this far ahead does not wake the call, as a comparison with NaN is false
        // for any time.
        SetTime(1.0e9);
        player.DelayedCalls().Update(kRunDynamicFrameRate);
        EXPECT_EQ(gCalls, c.passes);
        EXPECT_TRUE(player.DelayedCalls().HasDelayedCall(targetID(), &RecordAndKeep, nullptr, nullptr));
        // The cancel must find the record despite its NaN time. The queue count of 0 afterwards
        // also shows that the other call has left.
        player.DelayedCalls().CancelCallDelayed(targetID(), &RecordAndKeep, nullptr, nullptr);
        EXPECT_EQ(player.DelayedCalls().GetQueuedCallCount(), 0u);
        player.DelayedCalls().ClearAll();
    }
}

// Loading a call's object to run it may cancel that very call (the loaded object's set-up stops its
// own invokes): the call is then gone, its clean-up has run once, and the pass goes on.
TEST_F(DelayedCallTest, ACallCancelledByTheLoadOfItsObjectNeitherRunsNorIsCleanedUpAgain)
{
    struct Case
    {
        const char* name;
        float rate;
    };
    // The repeating case matters because such a record is normally given a new time and kept;
    // after a cancel during the load it must not return to the queue.
    const Case cases[] = {{"one-shot", 0.0f}, {"repeating", 1.0f}};
    static Note stored{"stored"}, after{"after"};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        gCalls.clear();
        SetTime(0.0);
        LoadHookPersistentManager persistent;
        const int32_t storedID = persistent.AddStoredObject("level0", 1, TestPlainObject::GetClassTypeStatic());
        // Fires inside the pass, after the call was picked but before its callback could run, and
        // cancels it by the id it was queued under.
        persistent.onLoad = [&] { player.DelayedCalls().CancelCallDelayed(storedID, &RecordCall, nullptr, nullptr); };
        // Queued directly, since the fixture's Queue would tie the call to the live target and no
        // load would happen.
        player.DelayedCalls().CallDelayed(&RecordCall, storedID, &stored, &RecordCleanup, kRunDynamicFrameRate, 0.0f, c.rate);
        Queue(after, kRunDynamicFrameRate, 0.0f);
        player.DelayedCalls().Update(kRunDynamicFrameRate);
        // The one "cleanup stored" comes from the cancel. A second one, or a plain "stored", would
        // mean the pass had gone on using the cancelled record; the call behind it must still run.
        EXPECT_EQ(gCalls, (std::vector<std::string>{"cleanup stored", "after", "cleanup after"}));
        EXPECT_EQ(player.DelayedCalls().GetQueuedCallCount(), 0u);
        player.DelayedCalls().ClearAll();
    }
}
