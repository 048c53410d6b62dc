/*
 * Runs script coroutines through whole player-loop frames and compares the journal the scripts
 * write with the exact order expected. A test fills the static Stepper::Yields with functions that
 * make the values to yield, adds scripts, calls Frame and then reads the entries with TakeJournal,
 * which also empties the journal. Yields has to be set before the frame in which Start runs,
 * because Start is what begins the coroutine. Errors are checked through a LogCapture that must
 * exist before the frame that logs. Managed objects made here hold raw native pointers, which the
 * fixture clears after each test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Scripting/ManagedCall.h"
#include "Runtime/Scripting/ModuleScriptingClasses.h"
#include "Runtime/Mono/ScriptCoroutines.h"
#include "Runtime/Scripting/ScriptingValues.h"
#include "Runtime/Objects/DelayedCallManager.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/PlayerLoop/AsyncOperation.h"
#include "Tests/Runtime/Mono/ScriptLoopFixture.h"
#include "Tests/Runtime/Mono/TestScripts.h"
#include "Tests/Support/LogCapture.h"

namespace CoroutineTestScripts
{
// An enumerator that steps forever and whose Current raises.
class FaultyCurrent final : public Managed::System::Object, public Managed::System::Collections::IEnumerator
{
    ZORBEL_CLASS(FaultyCurrent, Managed::System::Object)
    bool MoveNext() override { return true; }
    zorbel::Ref<Managed::System::Object> get_Current() override
    {
        // Raising leaves the function by exception, so no value has to be returned after it.
        zorbel::RaiseNew("System", "InvalidOperationException", "no current value");
    }
    void Reset() override {}
};

// The exception test searches the stack trace for Tests.FaultyCurrent.get_Current, so the
// namespace, class name and method name given here have to agree with that text.
ZORBEL_CLASS_BEGIN(FaultyCurrent, "Tests", "FaultyCurrent", TestScripts::ScriptsImage)
    ZORBEL_IMPLEMENTS(Managed::System::Collections::IEnumerator)
    ZORBEL_METHOD(MoveNext, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(get_Current, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(Reset, zorbel::kPublic | zorbel::kMethodVirtual)
ZORBEL_CLASS_END()
}

namespace
{
using LifeCycleScripts::Recorder;
using LifeCycleScripts::Stepper;
using Managed::OrvanEngine::WaitForEndOfFrame;
using Managed::OrvanEngine::WaitForFixedUpdate;
using Managed::OrvanEngine::WaitForSeconds;
using Strings = std::vector<std::string>;
using YieldRef = zorbel::Ref<Managed::System::Object>;

// Kept outside the test so that the callback handed to CallDelayed can reach it without capturing
// anything. The test sets it to 0 before queuing the call.
int InvokeDelayedCount = 0;

// An operation the test completes by hand, as the player's operations complete on the main thread.
class FakeOperation final : public AsyncOperation
{
public:
    // The caller owns the count a new operation starts with and gives it up with Release at the
    // end of the test.
    static FakeOperation* Create() { return ORVAN_NEW(FakeOperation, kMemDefault); }
    FakeOperation() : AsyncOperation(kMemDefault) {}
    bool IsDone() const override { return done; }
    float GetProgress() const override { return done ? 1.0f : 0.0f; }
    void Complete()
    {
        // Set before the callback runs, so that whatever the callback resumes already sees IsDone
        // return true.
        done = true;
        InvokeCompletion();
    }

    bool done = false;
};

// A managed AsyncOperation holding the operation as the engine's wrappers do (the test keeps its own count).
// The wrappers made for the tests' own operations. They hold no reference of their own (the tests count the
// references), so the fixture clears their pointer: their finaliser, run whenever, then releases nothing.
std::vector<ScriptingObjectRef>& OperationWrappers()
{
    // The list outlives a single test, which is why TearDown has to empty it.
    static std::vector<ScriptingObjectRef> wrappers;
    return wrappers;
}

// Stores the native pointer in the first bytes after the managed object's header, the same place
// TearDown clears. No reference is added, so the counts the tests check come from the test itself
// and from the waiting coroutine. Each call makes a new wrapper, even for the same operation.
ScriptingObjectRef WrapOperation(AsyncOperation* operation)
{
    ScriptingObjectRef managed = NewScriptingObject(GetCoreScriptingClasses().asyncOperation);
    *reinterpret_cast<AsyncOperation**>(reinterpret_cast<char*>(managed) + kScriptingObjectHeaderSize) = operation;
    OperationWrappers().push_back(managed);
    return managed;
}

class CoroutineTest : public ScriptLoopTest
{
protected:
    // The managed handles are released last, as their finaliser would once nothing runs them any more.
    void TearDown() override
    {
        ScriptLoopTest::TearDown();
        // Each managed coroutine lets go of its record here, so its finaliser, whenever it runs, has none to release.
        for (ScriptingObjectRef managed : managedCoroutines)
        {
            // The record is read from the slot before the next statement clears it. In the
            // opposite order RecordOf would return null and the record would never be released.
            ReleaseCoroutineFromManaged(RecordOf(managed));
            *reinterpret_cast<Coroutine**>(reinterpret_cast<char*>(managed) + kScriptingObjectHeaderSize) = nullptr;
        }
        for (ScriptingObjectRef wrapper : OperationWrappers())
            *reinterpret_cast<AsyncOperation**>(reinterpret_cast<char*>(wrapper) + kScriptingObjectHeaderSize) = nullptr;
        // Without this the next test's TearDown would write through wrappers that belong to this
        // one.
        OperationWrappers().clear();
    }

    // The test released the record by hand, as the finaliser would: the finaliser, whenever it runs, has none left.
    static void ForgetRecord(ScriptingObjectRef managed)
    {
        *reinterpret_cast<Coroutine**>(reinterpret_cast<char*>(managed) + kScriptingObjectHeaderSize) = nullptr;
    }

    // Reads the native pointer stored right after the managed header. The result is null once
    // ForgetRecord has run on the same object.
    static Coroutine* RecordOf(ScriptingObjectRef managed)
    {
        return *reinterpret_cast<Coroutine**>(reinterpret_cast<char*>(managed) + kScriptingObjectHeaderSize);
    }

    // A Stepper on "A" whose Start yields the given values, and a Recorder on "B" whose frame methods mark the passes.
    MonoBehaviour* StepperWithMarker(std::vector<std::function<YieldRef()>> yields)
    {
        // B is added before A, so B.Start comes ahead of A.Step0 in the first frame. The journal
        // is emptied after both are added, so that a test's first TakeJournal begins with the
        // entries of its first frame.
        Stepper::Yields() = std::move(yields);
        MonoBehaviour* marker = AddScript(*MakeGameObject("B"), Recorder::StaticClass());
        MonoBehaviour* stepper = AddScript(*MakeGameObject("A"), Stepper::StaticClass());
        TakeJournal();
        (void)marker;
        return stepper;
    }

    // Registers a managed coroutine for release in TearDown. A null start result passes through
    // unregistered, so the test can still assert on it. A handle the test releases by hand must
    // not be registered, or it would be handled twice.
    ScriptingObjectRef Keep(ScriptingObjectRef managed)
    {
        if (managed != nullptr)
            managedCoroutines.push_back(managed);
        return managed;
    }

    std::vector<ScriptingObjectRef> managedCoroutines;
};

// With a single value in Yields, Start journals A.Step0 before the yield and A.Done after it. The
// place of A.Done among B's entries therefore shows which pass resumed the coroutine.
TEST_F(CoroutineTest, EachYieldKindResumesInItsPass)
{
    struct Case
    {
        const char* name;
        std::function<YieldRef()> yield;
        Strings secondFrame;
    };
    // Start runs in the first frame's start-up pass, before the fixed step.
    const Strings firstFrameAfterStart = {"B.Start", "A.Step0", "B.FixedUpdate", "B.Update", "B.LateUpdate"};
    // All of these resume in the next frame, after B.Update and before B.LateUpdate. A wait of 0
    // seconds does not resume within the frame that yielded it.
    const Case cases[] = {
        {"null", [] { return YieldRef(); }, {"B.FixedUpdate", "B.Update", "A.Done", "B.LateUpdate"}},
        {"seconds 0", [] { return YieldRef(zorbel::New<WaitForSeconds>(0.0f)); }, {"B.FixedUpdate", "B.Update", "A.Done", "B.LateUpdate"}},
        {"any value", [] { return YieldRef(zorbel::New<Recorder>()); }, {"B.FixedUpdate", "B.Update", "A.Done", "B.LateUpdate"}},
        // A coroutine object without a running coroutine behind it counts as any value.
        {"empty coroutine", [] { return YieldRef(zorbel::Allocate<Managed::OrvanEngine::Coroutine>()); },
            {"B.FixedUpdate", "B.Update", "A.Done", "B.LateUpdate"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        StepperWithMarker({c.yield});
        Frame();
        EXPECT_EQ(TakeJournal(), firstFrameAfterStart);
        Frame();
        EXPECT_EQ(TakeJournal(), c.secondFrame);
        // Each case needs its own A and B, since a marker left from the previous case would add a
        // second set of entries. The list is cleared because its pointers are dead after this
        // loop, and the journal is emptied of anything the destruction wrote.
        for (GameObject* gameObject : gameObjects)
            DestroyObjectImmediately(gameObject);
        gameObjects.clear();
        TakeJournal();
    }
}

TEST_F(CoroutineTest, FixedStepAndEndOfFrameWaitsResumeInTheSameFrame)
{
    // One frame covers both waits. Start runs ahead of the fixed step, so the first wait ends
    // right after B.FixedUpdate with A.Step1, and the second ends after B.LateUpdate with A.Done.
    StepperWithMarker({[] { return YieldRef(zorbel::New<WaitForFixedUpdate>()); },
        [] { return YieldRef(zorbel::New<WaitForEndOfFrame>()); }});
    Frame();
    EXPECT_EQ(TakeJournal(),
        (Strings{"B.Start", "A.Step0", "B.FixedUpdate", "A.Step1", "B.Update", "B.LateUpdate", "A.Done"}));
}

TEST_F(CoroutineTest, WaitForSecondsResumesOnceTheTimeHasPassed)
{
    StepperWithMarker({[] { return YieldRef(zorbel::New<WaitForSeconds>(0.05f)); }});
    // Start runs in this frame and begins the wait of 0.05 seconds.
    Frame(0.02);
    TakeJournal();
    // Two frames of 0.02 bring the wait to 0.04, still short of 0.05.
    Frames(2, 0.02);
    EXPECT_EQ(std::count(LifeCycleScripts::Journal().begin(), LifeCycleScripts::Journal().end(), "A.Done"), 0);
    // Two more frames bring it to 0.08, past 0.05. The journal has not been emptied in between, so
    // a count of 1 also shows that the coroutine was resumed once and not again in the following
    // frame.
    Frames(2, 0.02);
    EXPECT_EQ(std::count(LifeCycleScripts::Journal().begin(), LifeCycleScripts::Journal().end(), "A.Done"), 1);
}

TEST_F(CoroutineTest, WaitForSecondsNaNIsReportedAndWaitsForeverWithoutHoldingUpOtherCalls)
{
    MonoBehaviour* stepper = StepperWithMarker({[] { return YieldRef(zorbel::New<WaitForSeconds>(std::nanf(""))); }});
    orvan::test::LogCapture log;
    Frame();
    EXPECT_EQ(log.Messages(), Strings{kCoroutineNaNMessage});
    EXPECT_EQ(log.Entries()[0].instanceID, stepper->GetInstanceID());
    InvokeDelayedCount = 0;
    // An ordinary call due after 0.01 seconds shares the queue with the NaN wait. NaN compares
    // false with every number, so a queue ordered by time could get stuck behind it; the count of
    // 1 shows that this call still runs.
    GetDelayedCallManager().CallDelayed([](Object*, void*) { ++InvokeDelayedCount; return 1; }, stepper->GetInstanceID(), nullptr,
        nullptr, kRunDynamicFrameRate, 0.01f, 0.0f);
    Frames(20);
    EXPECT_EQ(InvokeDelayedCount, 1);
    EXPECT_EQ(std::count(LifeCycleScripts::Journal().begin(), LifeCycleScripts::Journal().end(), "A.Done"), 0);
    // The coroutine is suspended, not ended, so its record stays in the script's list until it is
    // stopped explicitly.
    EXPECT_FALSE(stepper->GetCoroutines().empty());
    StopAllCoroutines(*stepper);
    EXPECT_TRUE(stepper->GetCoroutines().empty());
}

// An exception from a step's MoveNext or from Current is logged once against the coroutine's script, with a trace
// naming the step's MoveNext or the Current that raised, and the coroutine is not resumed again.
TEST_F(CoroutineTest, ExceptionsFromMoveNextAndCurrentAreLoggedAgainstTheScriptAndEndTheCoroutine)
{
    MonoBehaviour* stepper = StepperWithMarker({[]() -> YieldRef {
        // The lambda declares its return type because a body that only raises gives the compiler
        // nothing to deduce YieldRef from.
        zorbel::RaiseNew("System", "InvalidOperationException", "step failed");
    }});
    {
        // The inner block ends this capture, so the second half of the test counts its own entries
        // from zero.
        orvan::test::LogCapture log;
        Frame();
        ASSERT_EQ(log.Count(), 1u);
        EXPECT_EQ(log.Entries()[0].exceptionClassName, "InvalidOperationException");
        EXPECT_EQ(log.Entries()[0].instanceID, stepper->GetInstanceID());
        EXPECT_NE(log.Entries()[0].stackTrace.find(
                      "  at OrvanEngine.SetupCoroutine.InvokeMoveNext (System.Collections.IEnumerator, System.IntPtr)"),
            std::string::npos)
            << log.Entries()[0].stackTrace;
        EXPECT_TRUE(stepper->GetCoroutines().empty());
        // A coroutine that was still queued would step again here and could log a second entry.
        Frames(2);
        EXPECT_EQ(log.Count(), 1u);
    }

    orvan::test::LogCapture log;
    Coroutine* started = nullptr;
    ScriptingObjectRef faulty = zorbel::New<CoroutineTestScripts::FaultyCurrent>().Object();
    // MoveNext succeeds and get_Current raises, so the failure happens in the first step, inside
    // CreateCoroutine. The check accepts either outcome: a false result, or a true one that hands
    // back no record.
    EXPECT_FALSE(CreateCoroutine(*stepper, faulty, nullptr, &started) && started != nullptr);
    ASSERT_EQ(log.Count(), 1u);
    EXPECT_EQ(log.Entries()[0].exceptionClassName, "InvalidOperationException");
    EXPECT_EQ(log.Entries()[0].instanceID, stepper->GetInstanceID());
    EXPECT_NE(log.Entries()[0].stackTrace.find("  at Tests.FaultyCurrent.get_Current ()"), std::string::npos)
        << log.Entries()[0].stackTrace;
    Frames(2);
    EXPECT_EQ(log.Count(), 1u);
    EXPECT_TRUE(stepper->GetCoroutines().empty());
}

TEST_F(CoroutineTest, AYieldedEnumeratorRunsNestedAndResumesItsParentInTheStepItEnds)
{
    // Static so that the lambda can read it when the yield happens. The variable is assigned from
    // the very call that takes the lambda, so a captured copy would hold the value from before the
    // assignment.
    static MonoBehaviour* s_stepper;
    s_stepper = StepperWithMarker({[] {
        ManagedCall call;
        InitManagedCallByName(call, s_stepper->GetInstance(), "Nested");
        ScriptingExceptionPtr exception = nullptr;
        return YieldRef::FromObject(InvokeManagedCall(call, &exception));
    }});
    Frame();
    // The nested enumerator takes its first step as soon as it is yielded, which puts A.Nested0
    // directly after A.Step0 and before the fixed step.
    EXPECT_EQ(TakeJournal(), (Strings{"B.Start", "A.Step0", "A.Nested0", "B.FixedUpdate", "B.Update", "B.LateUpdate"}));
    Frame();
    EXPECT_EQ(TakeJournal(), (Strings{"B.FixedUpdate", "B.Update", "A.Nested1", "B.LateUpdate"}));
    Frame();
    // The parent does not wait another frame: A.Done follows A.NestedDone within the same step.
    EXPECT_EQ(TakeJournal(), (Strings{"B.FixedUpdate", "B.Update", "A.NestedDone", "A.Done", "B.LateUpdate"}));
    EXPECT_TRUE(s_stepper->GetCoroutines().empty());
}

TEST_F(CoroutineTest, YieldingAnotherCoroutineWaitsForItsEndAndOnlyOneWaiterIsAllowed)
{
    static ScriptingObjectRef s_routine;
    GameObject* c = MakeGameObject("C");
    MonoBehaviour* runner = AddScript(*c, Stepper::StaticClass());
    // C's own Start runs here, before Yields is set to the routine, so C does not become one of
    // its waiters.
    Frame();
    // Keep holds the managed coroutine until TearDown, so its record can still be yielded after
    // the routine has ended.
    s_routine = Keep(StartCoroutineManagedByName(*runner, "Routine", zorbel::Box<int32_t>(2)));
    Stepper::Yields() = {[] { return YieldRef::FromObject(s_routine); }};
    ASSERT_NE(s_routine, nullptr);
    GameObject* a = MakeGameObject("A");
    MonoBehaviour* first = AddScript(*a, Stepper::StaticClass());
    GameObject* d = MakeGameObject("D");
    MonoBehaviour* second = AddScript(*d, Stepper::StaticClass());
    TakeJournal();
    orvan::test::LogCapture log;
    Frame();
    // A starts before D and takes the one waiting place. D's yield is reported against D's script,
    // and D stays suspended.
    EXPECT_EQ(log.Messages(), Strings{kCoroutineAlreadyWaitedOnMessage});
    EXPECT_EQ(log.Entries()[0].instanceID, second->GetInstanceID());
    // The journal now spans three frames. Routine0 was written by the start and already dropped;
    // the first frame writes both Step0 entries and C.Routine1, and the second ends the routine,
    // which writes no entry of its own, and resumes A.
    Frames(2);
    // The routine ends in the second frame and A resumes in that same step; D never resumes.
    EXPECT_EQ(TakeJournal(), (Strings{"A.Step0", "D.Step0", "C.Routine1", "A.Done"}));
    EXPECT_TRUE(first->GetCoroutines().empty());

    // Yielding the finished coroutine resumes at once.
    GameObject* e = MakeGameObject("E");
    AddScript(*e, Stepper::StaticClass());
    Frame();
    EXPECT_EQ(TakeJournal(), (Strings{"E.Step0", "E.Done"}));
}

TEST_F(CoroutineTest, DeactivatingTheGameObjectStopsItsCoroutinesButDisablingTheScriptDoesNot)
{
    // Three yields keep the coroutine alive through both checks: one step in the first frame, one
    // while the script is disabled, and more left over for the deactivation to cut off.
    MonoBehaviour* stepper = StepperWithMarker({[] { return YieldRef(); }, [] { return YieldRef(); }, [] { return YieldRef(); }});
    Frame();
    stepper->SetEnabled(false);
    // The script is disabled during this frame, and its coroutine still advances to A.Step1.
    Frame();
    EXPECT_EQ(std::count(LifeCycleScripts::Journal().begin(), LifeCycleScripts::Journal().end(), "A.Step1"), 1);
    stepper->SetEnabled(true);
    stepper->GetGameObject().Deactivate(kNormalDeactivate);
    EXPECT_TRUE(stepper->GetCoroutines().empty());
    TakeJournal();
    // Activating again must not bring the stopped coroutine back, so the next three frames may not
    // write any A.Step entry.
    stepper->GetGameObject().Activate();
    Frames(3);
    // Calling rfind with position 0 tests for a prefix: it finds the text at the very start of the
    // entry or not at all.
    for (const std::string& entry : TakeJournal())
        EXPECT_EQ(entry.rfind("A.Step", 0), std::string::npos) << entry;
    EXPECT_EQ(GetDelayedCallManager().GetQueuedCallCount(), 0u);
}

TEST_F(CoroutineTest, StoppingByRecordOrEnumeratorCancelsThePendingResumption)
{
    GameObject* c = MakeGameObject("C");
    MonoBehaviour* runner = AddScript(*c, Stepper::StaticClass());
    // One routine is started through its managed handle and the other natively, so that each way
    // of stopping has its own target. A count of 5 leaves both far from finished after one frame,
    // so an empty journal afterwards comes from the stops.
    ScriptingObjectRef byRecord = Keep(StartCoroutineManagedByName(*runner, "Routine", zorbel::Box<int32_t>(5)));
    Coroutine* second = StartCoroutineByName(*runner, "Routine", zorbel::Box<int32_t>(5));
    ASSERT_NE(second, nullptr);
    // The enumerator is looked up through the record's handle while the coroutine is still
    // running, since the record need not exist once it is stopped.
    ScriptingObjectRef enumerator = static_cast<ScriptingObjectRef>(GetGCHandleRecordTarget(second->enumerator));
    Frame();
    TakeJournal();
    StopCoroutineRecord(*runner, RecordOf(byRecord));
    StopCoroutineByEnumerator(*runner, enumerator);
    EXPECT_TRUE(runner->GetCoroutines().empty());
    Frames(2);
    EXPECT_EQ(TakeJournal(), Strings{});
    // Null stops nothing.
    StopCoroutineRecord(*runner, nullptr);
    StopCoroutineByEnumerator(*runner, nullptr);
}

TEST_F(CoroutineTest, AnAsyncOperationResumesItsCoroutineOnCompletionAndCanBeYieldedOnlyOnce)
{
    static FakeOperation* s_operation = nullptr;
    s_operation = FakeOperation::Create();
    // Both scripts run this same lambda, so A and D each yield a different wrapper around one
    // operation. The limit of one waiter therefore belongs to the native operation and not to the
    // managed object.
    Stepper::Yields() = {[] { return YieldRef::FromObject(WrapOperation(s_operation)); }};
    MonoBehaviour* waiting = AddScript(*MakeGameObject("A"), Stepper::StaticClass());
    orvan::test::LogCapture log;
    AddScript(*MakeGameObject("D"), Stepper::StaticClass());
    Frame();
    EXPECT_EQ(log.Messages(), Strings{kAsyncOperationYieldedTwiceMessage});
    // One count is the test's own and the other is held for A's wait. The refused wait of D adds
    // none.
    EXPECT_EQ(s_operation->GetReferenceCount(), 2);
    Frame();
    // Unlike a second waiter on a coroutine, D is not left hanging: it goes on in the next frame,
    // as after any other value.
    EXPECT_EQ(TakeJournal(), (Strings{"A.Step0", "D.Step0", "D.Done"}));
    s_operation->Complete();
    // Complete resumes A directly, without a frame in between, and the wait's reference is given
    // back by the time it returns.
    EXPECT_EQ(TakeJournal(), Strings{"A.Done"});
    EXPECT_EQ(s_operation->GetReferenceCount(), 1);
    EXPECT_TRUE(waiting->GetCoroutines().empty());
    EXPECT_FALSE(s_operation->HasCompletionCallback());
    s_operation->Release();
}

// Stopping a coroutine lets go of the operation's callback only while the operation still holds it: a stopped
// waiter is never resumed, and one whose operation already completed is not released a second time.
TEST_F(CoroutineTest, StoppingACoroutineThatWaitedOnAnOperationReleasesItOnce)
{
    struct Case
    {
        const char* name;
        // Complete runs first and resumes the coroutine, which then waits on a plain yield when
        // StopAllCoroutines is called.
        bool completeBeforeStop;
        // StopAllCoroutines is called by the second yield function, so the stop happens while
        // Complete is still on the stack.
        bool stopFromTheResumedStep;
    };
    const Case cases[] = {
        {"stopped while waiting", false, false},
        {"stopped after the operation completed", true, false},
        {"stopped by the step the completion resumed", false, true},
    };
    static FakeOperation* s_operation = nullptr;
    static MonoBehaviour* s_stepper = nullptr;
    static bool s_stopInStep = false;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        s_operation = FakeOperation::Create();
        s_stopInStep = c.stopFromTheResumedStep;
        // The first function starts the wait, the second runs in the step that completion resumes,
        // and the third would show up as A.Step2 if a stopped coroutine were stepped again.
        Stepper::Yields() = {[] { return YieldRef::FromObject(WrapOperation(s_operation)); },
            [] {
                if (s_stopInStep)
                    StopAllCoroutines(*s_stepper);
                return YieldRef();
            },
            [] { return YieldRef(); }};
        orvan::test::LogCapture log;
        s_stepper = AddScript(*MakeGameObject("A"), Stepper::StaticClass());
        Frame();
        EXPECT_EQ(s_operation->GetReferenceCount(), 2);
        if (c.completeBeforeStop || c.stopFromTheResumedStep)
            s_operation->Complete();
        if (!c.stopFromTheResumedStep)
            StopAllCoroutines(*s_stepper);
        EXPECT_TRUE(s_stepper->GetCoroutines().empty());
        EXPECT_FALSE(s_operation->HasCompletionCallback());
        // A further completion finds no callback, so it neither resumes the coroutine nor releases
        // the wait's reference again. The count stays at 1, the test's own.
        s_operation->Complete();
        Frames(2);
        EXPECT_EQ(s_operation->GetReferenceCount(), 1);
        // A.Step1 appears just in the cases where Complete ran before the coroutine was stopped.
        EXPECT_EQ(TakeJournal(), c.completeBeforeStop || c.stopFromTheResumedStep ? (Strings{"A.Step0", "A.Step1"}) : Strings{"A.Step0"});
        EXPECT_EQ(log.Messages(), Strings{});
        EXPECT_EQ(GetDelayedCallManager().GetQueuedCallCount(), 0u);
        s_operation->Release();
    }
}

TEST_F(CoroutineTest, StartingIsRefusedOnInactiveGameObjectsForMissingMethodsAndNonEnumerators)
{
    GameObject* sleeping = MakeGameObject("Sleeping");
    MonoBehaviour* behaviour = AddScript(*sleeping, Stepper::StaticClass());
    // Lets Start run while the object is active, so that the later calls are refused for the
    // reasons under test.
    Frame();
    sleeping->Deactivate(kNormalDeactivate);
    orvan::test::LogCapture log;
    EXPECT_EQ(StartCoroutineByName(*behaviour, "Routine", nullptr), nullptr);
    // The script instance is not an enumerator either, yet the message is the one about the
    // inactive object: activity is checked first.
    EXPECT_EQ(StartCoroutineFromEnumerator(*behaviour, behaviour->GetInstance()), nullptr);
    sleeping->Activate();
    EXPECT_EQ(StartCoroutineByName(*behaviour, "Missing", nullptr), nullptr);
    Coroutine* none = nullptr;
    // With the object active again, the same instance is now refused for not being an enumerator.
    EXPECT_FALSE(CreateCoroutine(*behaviour, behaviour->GetInstance(), nullptr, &none));
    EXPECT_EQ(log.Messages(), (Strings{"Coroutine 'Routine' couldn't be started because the the game object 'Sleeping' is inactive!",
                                  "Coroutine couldn't be started because the the game object 'Sleeping' is inactive!",
                                  "Coroutine 'Missing' couldn't be started!", "Coroutine couldn't be started!"}));
}

TEST_F(CoroutineTest, ACoroutineThatNeverYieldsEndsInsideItsStart)
{
    MonoBehaviour* behaviour = AddScript(*MakeGameObject("A"), Stepper::StaticClass());
    TakeJournal();
    // Null here does not mean the start was refused. The coroutine ran to its end inside the call
    // and left no record to return; the A.Once entry tells the two apart.
    EXPECT_EQ(StartCoroutineByName(*behaviour, "Once", nullptr), nullptr);
    EXPECT_EQ(TakeJournal(), Strings{"A.Once"});
    EXPECT_TRUE(behaviour->GetCoroutines().empty());
}

TEST_F(CoroutineTest, AManagedHandleOutlivesItsFinishedRecordUntilReleased)
{
    MonoBehaviour* behaviour = AddScript(*MakeGameObject("A"), Stepper::StaticClass());
    // Not passed to Keep, because the test releases the record itself and TearDown would release
    // it a second time.
    ScriptingObjectRef managed = StartCoroutineManagedByName(*behaviour, "Routine", zorbel::Box<int32_t>(1));
    Coroutine* record = RecordOf(managed);
    EXPECT_EQ(record->refCount, 1);
    // Still running: the release only drops the managed mark, the native side frees it at the end.
    ReleaseCoroutineFromManaged(record);
    ForgetRecord(managed);
    // The record can still be read after the release because the suspended coroutine has not ended
    // yet.
    EXPECT_EQ(record->referencedByManaged, 0);
    Frames(2);
    EXPECT_TRUE(behaviour->GetCoroutines().empty());
}

TEST_F(CoroutineTest, ReleasingALinkedRecordFromManagedReportsItAndUnlinksItFirst)
{
    MonoBehaviour* behaviour = AddScript(*MakeGameObject("A"), Stepper::StaticClass());
    // The record is built and linked by hand, without a running enumerator, to reach the state of
    // being released while still in a script's list.
    Coroutine* record = ORVAN_NEW(Coroutine, kMemScriptManager);
    record->referencedByManaged = 1;
    behaviour->GetCoroutines().push_back(record->listNode);
    orvan::test::LogCapture log;
    ReleaseCoroutineFromManaged(record);
    // The message is the text of the checked condition. Execution continues past the report, and
    // the empty list afterwards shows that the record was unlinked.
    EXPECT_EQ(log.Messages(), Strings{"coroutine->IsInList()"});
    EXPECT_TRUE(behaviour->GetCoroutines().empty());
}
}

// What a coroutine's step does to the coroutines resumed in the same pass: stopping the one queued after
// it, stopping itself, starting another one (whose resumption is queued while the step still runs).
TEST_F(CoroutineTest, AStepThatStopsOrStartsCoroutinesKeepsThePassInOrder)
{
    struct Case
    {
        const char* name;
        // Called from the journal hook while X is inside Routine1, so its changes reach the queue
        // in the middle of the pass.
        std::function<void(MonoBehaviour& self, MonoBehaviour& other)> duringSecondStep;
        Strings secondFrame;
        Strings thirdFrame;
    };
    // In the last case Y's new routine runs Routine0 at once, inside X's step, and queues its next
    // step before X has queued its own. The third frame therefore begins with the new Y.Routine1,
    // followed by X.Routine2 and the older Y.Routine2.
    const Case cases[] = {
        {"stops the next one", [](MonoBehaviour&, MonoBehaviour& other) { StopAllCoroutines(other); }, {"X.Routine1"},
            {"X.Routine2"}},
        {"stops itself", [](MonoBehaviour& self, MonoBehaviour&) { StopAllCoroutines(self); }, {"X.Routine1", "Y.Routine1"},
            {"Y.Routine2"}},
        {"starts another",
            [](MonoBehaviour&, MonoBehaviour& other) { StartCoroutineByName(other, "Routine", zorbel::Box<int32_t>(2)); },
            {"X.Routine1", "Y.Routine0", "Y.Routine1"}, {"Y.Routine1", "X.Routine2", "Y.Routine2"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // With nothing to yield, both Start coroutines finish in the first frame, leaving the
        // routines started below as the ones in the queue.
        Stepper::Yields() = {};
        MonoBehaviour* x = AddScript(*MakeGameObject("X"), Stepper::StaticClass());
        MonoBehaviour* y = AddScript(*MakeGameObject("Y"), Stepper::StaticClass());
        Frame();
        // X is started before Y, so X is resumed first in each pass. Both starts write Routine0,
        // which the TakeJournal below drops.
        ASSERT_NE(StartCoroutineByName(*x, "Routine", zorbel::Box<int32_t>(3)), nullptr);
        ASSERT_NE(StartCoroutineByName(*y, "Routine", zorbel::Box<int32_t>(3)), nullptr);
        TakeJournal();
        // The hook captures the case and both scripts by reference, so it has to be cleared before
        // this round of the loop ends.
        LifeCycleScripts::Hook() = [&](::Object* host, const char* method) {
            if (host == x && std::string(method) == "Routine1")
                c.duringSecondStep(*x, *y);
        };
        Frame();
        EXPECT_EQ(TakeJournal(), c.secondFrame);
        Frame();
        EXPECT_EQ(TakeJournal(), c.thirdFrame);
        // A routine started with 3 writes Routine0 to Routine2 and then ends without an entry, so
        // this frame must be silent in every case.
        Frame();
        EXPECT_EQ(TakeJournal(), Strings{});
        EXPECT_TRUE(x->GetCoroutines().empty());
        EXPECT_TRUE(y->GetCoroutines().empty());
        EXPECT_EQ(GetDelayedCallManager().GetQueuedCallCount(), 0u);
        LifeCycleScripts::Hook() = nullptr;
        for (GameObject* gameObject : gameObjects)
            DestroyObjectImmediately(gameObject);
        gameObjects.clear();
    }
}
