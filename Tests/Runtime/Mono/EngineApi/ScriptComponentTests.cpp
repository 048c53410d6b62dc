// What script components add over the engine's scheduler: the repeat-rate rule of repeated calls, the order of the
// coroutine checks, the two entry points the engine steps coroutines and by-name calls through, the real-time
// wait, the coroutine handle's release and typed scriptable-object creation. Runs over the real managed runtime,
// the engine's bindings and the player loop's scheduling passes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <tuple>
#include <vector>

#include "Managed/Engine/CoreModule/Coroutines.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Objects/GameObject.h"
#include "Tests/Runtime/Mono/Bindings/BindingScripts.h"
#include "Tests/Runtime/Mono/Bindings/BindingTestFixture.h"
#include "Tests/Runtime/Mono/ScriptFixtures.h"
#include "Tests/Support/LogCapture.h"

namespace
{
using BindingScripts::Receiver;
using Managed::OrvanEngine::Coroutine;
using Managed::OrvanEngine::MonoBehaviour;
using Managed::OrvanEngine::ScriptableObject;
using Managed::OrvanEngine::ScriptYieldInstruction;
using Managed::OrvanEngine::SetupCoroutine;
using Managed::OrvanEngine::WaitForRealSeconds;
using Managed::System::String;
using Managed::System::Collections::IEnumerator;
using zorbel::Ref;

Ref<String> S(const char* text)
{
    return String::FromUtf8(text);
}

// Serves both coroutine bodies and wait objects, since a real-time wait is itself an enumerator.
Ref<IEnumerator> AsEnumerator(const Ref<Managed::System::Object>& object)
{
    return Ref<IEnumerator>::FromObject(object.Object());
}

// Counts each completed real-time wait on the receiver.
zorbel::Enumerator WaitTwice(Ref<Receiver> receiver, Ref<WaitForRealSeconds> wait)
{
    // The same wait object is yielded twice, so the second wait only takes time if the object
    // re-arms itself after the first.
    co_yield Ref<Managed::System::Object>(wait);
    ++receiver->ticks;
    co_yield Ref<Managed::System::Object>(wait);
    ++receiver->ticks;
}

// The first MoveNext stops at the yield and answers true; the second runs off the end and answers
// false.
zorbel::Enumerator YieldOnce()
{
    co_yield nullptr;
}

class ScriptComponentTest : public BindingTest
{
protected:
    // Each call makes a new game object, so the receiver's counters start fresh for every case.
    // The object is tracked by the fixture.
    Ref<Receiver> MakeReceiver(const char* name)
    {
        Ref<Managed::OrvanEngine::GameObject> gameObject = zorbel::New<Managed::OrvanEngine::GameObject>(S(name));
        Track(gameObject);
        return gameObject->AddComponent<Receiver>();
    }
};

TEST_F(ScriptComponentTest, RepeatRatesAtOrBelowTheMinimumAreRefusedExceptZero)
{
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    enum Calls { kNone, kOnce, kRepeated, kLeftToTheScheduler };
    // The limit itself is refused: 0.00001 raises and 0.000011 passes. Zero is exempt and means a
    // single call. NaN gets through because a comparison of NaN with the limit is false, which
    // leaves the scheduler to deal with it.
    const struct
    {
        float rate;
        const char* raised;
        Calls calls;
    } cases[] = {
        {0.0f, "nothing", kOnce},
        {0.00001f, "OrvanException: Invoke repeat rate has to be larger than 0.00001F)", kNone},
        {-1.0f, "OrvanException: Invoke repeat rate has to be larger than 0.00001F)", kNone},
        {0.000011f, "nothing", kRepeated},
        {kNaN, "nothing", kLeftToTheScheduler},
    };
    for (const auto& c : cases)
    {
        Ref<Receiver> receiver = MakeReceiver("Invoker");
        EXPECT_EQ(Raised([&] { receiver->InvokeRepeating(S("Ping"), 0.0f, c.rate); }), c.raised) << c.rate;
        // This is asked before any frame runs, so it shows whether the call was queued at all,
        // apart from whether it later ran.
        EXPECT_EQ(receiver->IsInvoking(S("Ping")), c.calls != kNone) << c.rate;
        Frames(5);
        if (c.calls == kNone || c.calls == kOnce)
        {
            EXPECT_EQ(receiver->pings, c.calls == kOnce ? 1 : 0) << c.rate;
        }
        if (c.calls == kRepeated)
        {
            // The rate is far shorter than a frame, so the call runs at least once in each of the
            // five frames. Only a lower bound is checked, as a frame may run it more often.
            EXPECT_GE(receiver->pings, 5) << c.rate;
        }
        // The scheduler runs a NaN-rate call once, then it waits forever.
        if (c.calls == kLeftToTheScheduler)
        {
            EXPECT_EQ(receiver->pings, 1) << c.rate;
        }
        // The repeating and NaN-rate calls are still queued here and would otherwise stay pending
        // while the next case runs.
        receiver->CancelInvoke();
        EXPECT_FALSE(receiver->IsInvoking());
    }
}

TEST_F(ScriptComponentTest, CoroutineArgumentsAreCheckedInOrderBeforeTheScriptComponentTest)
{
    Ref<Receiver> receiver = MakeReceiver("Runner");
    // A managed script component whose native object is a transform: alive, but no script component.
    Ref<Receiver> impostor = zorbel::Allocate<Receiver>();
    // The borrowed pointer gets the impostor past a check for a live native object, so only a
    // check of that object's type can refuse it.
    impostor->m_CachedPtr = receiver->get_transform()->m_CachedPtr;
    const std::string nullRoutine = "NullReferenceException: routine is null";
    const std::string emptyName = "NullReferenceException: methodName is null or empty";
    const std::string notScript = "ArgumentException: Coroutines can only be started and stopped on a MonoBehaviour";
    // The impostor cases with a bad argument fix the order of the checks: they report the
    // argument, not the component. Only with valid arguments does the complaint about the script
    // component appear.
    const std::vector<std::tuple<const char*, std::function<void()>, std::string>> calls = {
        {"start by empty name", [&] { receiver->StartCoroutine(S("")); }, emptyName},
        {"start by null name", [&] { receiver->StartCoroutine(Ref<String>(), Ref<Managed::System::Object>()); }, emptyName},
        {"start null enumerator", [&] { receiver->StartCoroutine(Ref<IEnumerator>()); }, nullRoutine},
        {"start enumerator form", [&] { receiver->StartEnumeratorCoroutine(Ref<IEnumerator>()); }, nullRoutine},
        {"stop null enumerator", [&] { receiver->StopCoroutine(Ref<IEnumerator>()); }, nullRoutine},
        {"stop null handle", [&] { receiver->StopCoroutine(Ref<Coroutine>()); }, nullRoutine},
        {"impostor empty name", [&] { impostor->StartCoroutine(S("")); }, emptyName},
        {"impostor null routine", [&] { impostor->StopCoroutine(Ref<Coroutine>()); }, nullRoutine},
        {"impostor by name", [&] { impostor->StartCoroutine(S("Tick")); }, notScript},
        {"impostor enumerator", [&] { impostor->StartCoroutine(AsEnumerator(YieldOnce())); }, notScript},
        {"impostor stop", [&] { impostor->StopCoroutine(AsEnumerator(YieldOnce())); }, notScript},
        {"impostor stop handle", [&] { impostor->StopCoroutine(zorbel::Allocate<Coroutine>()); }, notScript},
    };
    for (const auto& [name, call, expected] : calls)
        EXPECT_EQ(Raised(call), expected) << name;
    // The pointer belongs to the receiver's transform, so the impostor gives it up before it goes
    // away.
    impostor->m_CachedPtr.value = 0;
    // None of the refused calls may have started the routine, not even up to its first yield.
    EXPECT_EQ(receiver->ticks, 0);
}

TEST_F(ScriptComponentTest, InvokeMoveNextChecksItsArgumentsAndWritesOneByte)
{
    EXPECT_EQ(Raised([] { SetupCoroutine::InvokeMoveNext(AsEnumerator(YieldOnce()), Managed::System::IntPtr{0}); }),
        "ArgumentException: Return value address cannot be 0.(returnValueAddress)");
    // The first byte receives the result and the second is a guard. The 0xAA fill differs from
    // both possible results, 0 and 1, so every write is visible.
    uint8_t bytes[2] = {0xAA, 0xAA};
    const Managed::System::IntPtr address{reinterpret_cast<intptr_t>(&bytes[0])};
    EXPECT_EQ(Raised([&] { SetupCoroutine::InvokeMoveNext(Ref<IEnumerator>(), address); }),
        "NullReferenceException: Object reference not set to an instance of an object.");
    // The exception for the null routine must leave the result byte untouched.
    EXPECT_EQ(bytes[0], 0xAA);

    Ref<IEnumerator> routine = AsEnumerator(YieldOnce());
    SetupCoroutine::InvokeMoveNext(routine, address);
    EXPECT_EQ(bytes[0], 1);
    SetupCoroutine::InvokeMoveNext(routine, address);
    EXPECT_EQ(bytes[0], 0);
    // A result written as a four-byte integer would have overwritten this neighbour.
    EXPECT_EQ(bytes[1], 0xAA);
}

TEST_F(ScriptComponentTest, InvokeMemberPassesNoArgumentArrayForNullAndOneElementOtherwise)
{
    Ref<Receiver> receiver = MakeReceiver("Target");
    SetupCoroutine::InvokeMember(receiver, S("Ping"), nullptr);
    EXPECT_EQ(receiver->pings, 1);
    // The single argument travels boxed and arrives as the method's one parameter, so the total
    // becomes 7.
    SetupCoroutine::InvokeMember(receiver, S("Add"), Ref<Managed::System::Object>(zorbel::Box(int32_t{7})));
    EXPECT_EQ(receiver->total, 7);
    // A null argument for a method that needs one finds no overload without arguments.
    EXPECT_NE(Raised([&] { SetupCoroutine::InvokeMember(receiver, S("Add"), nullptr); }), "nothing");
    EXPECT_EQ(Raised([] { SetupCoroutine::InvokeMember(nullptr, S("Ping"), nullptr); }),
        "NullReferenceException: Object reference not set to an instance of an object.");
}

TEST_F(ScriptComponentTest, RealTimeWaitsReArmAfterEachCompletedWait)
{
    Ref<WaitForRealSeconds> wait = zorbel::New<WaitForRealSeconds>(0.05f);
    EXPECT_FLOAT_EQ(wait->get_seconds(), 0.05f);
    // A deadline of -1 marks a wait that has not been armed.
    EXPECT_EQ(wait->m_WaitUntilTime, -1.0f);
    Ref<IEnumerator> asEnumerator = AsEnumerator(wait);
    EXPECT_FALSE(asEnumerator->get_Current());
    for (int round = 0; round < 2; ++round)
    {
        // The deadline is set by the first step and not at construction, so a wait made early
        // still takes its full time once it is used.
        EXPECT_TRUE(asEnumerator->MoveNext()) << round;  // arms
        EXPECT_GE(wait->m_WaitUntilTime, 0.05f) << round;
        // The first frame reaches 0.03 of the 0.05 seconds, so the wait goes on. The second
        // reaches 0.06 and ends it.
        Frame(0.03);
        EXPECT_TRUE(wait->get_stillWaiting()) << round;
        Frame(0.03);
        // Asking has a side effect: the call that answers false also resets the deadline to -1.
        // Another call after it would arm the wait again, so each round asks only once at this
        // point.
        EXPECT_FALSE(wait->get_stillWaiting()) << round;
        EXPECT_EQ(wait->m_WaitUntilTime, -1.0f) << round;
        EXPECT_FALSE(asEnumerator->get_Current());
    }
}

TEST_F(ScriptComponentTest, TheSchedulerStepsAScriptYieldInstructionUntilItStopsWaiting)
{
    Ref<Receiver> receiver = MakeReceiver("Waiter");
    // At 0.02 seconds a frame, a wait of 0.1 takes about five frames. Two waits need about ten,
    // and the loop runs twelve to leave some slack.
    Ref<WaitForRealSeconds> wait = zorbel::New<WaitForRealSeconds>(0.1f);
    Ref<Coroutine> running = receiver->StartCoroutine(AsEnumerator(WaitTwice(receiver, wait)));
    ASSERT_TRUE(running);
    std::vector<int32_t> ticks;
    for (int frame = 0; frame < 12; ++frame)
    {
        Frame(0.02);
        // One sample is stored per frame, so the distance between two positions in the list is a
        // number of frames.
        ticks.push_back(receiver->ticks);
    }
    // Each wait takes its full time: the second one re-arms when the first has ended.
    EXPECT_EQ(ticks.front(), 0);
    const auto firstWaitEnds = std::find(ticks.begin(), ticks.end(), 1);
    const auto secondWaitEnds = std::find(ticks.begin(), ticks.end(), 2);
    // Both positions must exist before they are subtracted; a missing one would make the distance
    // meaningless.
    ASSERT_NE(firstWaitEnds, ticks.end());
    ASSERT_NE(secondWaitEnds, ticks.end());
    // Without re-arming, the second wait would end almost at once, not five frames after the
    // first.
    EXPECT_GE(secondWaitEnds - firstWaitEnds, 5);
    running->Finalize();
}

TEST_F(ScriptComponentTest, TheCoroutineHandleReleasesItsRecordOnce)
{
    Ref<Receiver> receiver = MakeReceiver("Looper");
    Ref<Coroutine> running = receiver->StartCoroutine(S("Tick"));
    ASSERT_TRUE(running);
    EXPECT_NE(running->m_NativeHandle.value, 0);
    // The routine is stopped before its handle is released, and the release must still work on a
    // stopped coroutine.
    receiver->StopCoroutine(running);
    running->Finalize();
    // The zeroed handle is what turns the second Finalize into a call that does nothing.
    EXPECT_EQ(running->m_NativeHandle.value, 0);
    running->Finalize();  // a second release would free the record twice (the address sanitizer sees it)
    Frames(2);
    // The single tick comes from the start itself, which runs the routine to its first yield. The
    // two frames after the stop add nothing.
    EXPECT_EQ(receiver->ticks, 1);
}

TEST_F(ScriptComponentTest, TypedScriptableObjectCreationAndPrintToLog)
{
    Ref<ScriptFixtures::Settings> made = ScriptableObject::CreateInstance<ScriptFixtures::Settings>();
    ASSERT_TRUE(made);
    Track(made);
    // The capture starts after the object is created, so the list holds only what the two print
    // calls log. A null message is logged as the word Null and does not raise.
    orvan::test::LogCapture log;
    MonoBehaviour::PrintToLog(S("printed"));
    MonoBehaviour::PrintToLog(nullptr);
    EXPECT_EQ(log.Messages(), (std::vector<std::string>{"printed", "Null"}));
}
}  // namespace
