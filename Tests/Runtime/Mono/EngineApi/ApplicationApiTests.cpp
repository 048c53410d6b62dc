// The player's life-cycle entry points as the engine calls them by name, the handheld-platform rule, the
// before-render list, an operation's completion callback, and the blittability reasons.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Managed/Engine/CoreModule/Application.h"
#include "Managed/Engine/CoreModule/Coroutines.h"
#include "Managed/Engine/CoreModule/DeviceQueries.h"
#include "Managed/Engine/CoreModule/ScriptAttributes.h"
#include "Managed/Engine/CoreModule/SerializationTypes.h"
#include "Runtime/Scripting/ManagedCall.h"
#include "Runtime/Scripting/ManagedInvokers.h"
#include "Runtime/Scripting/ScriptingLookup.h"
#include "Tests/Runtime/Mono/Bindings/BindingTestFixture.h"
#include "Tests/Support/LogCapture.h"
#include "Zorbel/Corlib/Monitor.h"

namespace
{
using Managed::OrvanEngine::Application;
using Managed::OrvanEngine::AsyncOperation;
using Managed::OrvanEngine::BeforeRenderCallbacks;
using Managed::OrvanEngine::LogType;
using Managed::Orvan::Collections::LowLevel::Unsafe::UnsafeUtility;
using Managed::System::String;
using zorbel::Ref;

// These tests drive the managed application class by three routes: a by-name lookup as the engine
// does it, the generated invokers, and direct calls. Listeners are put into the class's static
// fields, append a word to this shared list when they run, and the test then compares the list,
// which proves who ran, in which order and with what arguments. The lambdas capture nothing, so
// this list is how they report back. Because both the list and the listener fields outlive a test,
// the fixture clears the list before each one and the fields after it.
std::vector<std::string> gCalls;

// Turns a class description into the managed Type reference that the blittability questions take
// as their argument.
Ref<Managed::System::Type> TypeOf(const zorbel::Class& c)
{
    return Ref<Managed::System::Type>::FromObject(zorbel::TypeObjectOf(&c));
}

class ApplicationApiTest : public BindingTest
{
protected:
    void SetUp() override
    {
        BindingTest::SetUp();
        // The list is a global, so words left by an earlier test would otherwise show up in this
        // one's comparisons.
        gCalls.clear();
    }
    void TearDown() override
    {
        // Listener fields are static and would stay subscribed into the next test; they are
        // dropped before the base fixture is torn down.
        Application::lowMemory = nullptr;
        Application::s_LogCallbackHandler = nullptr;
        Application::s_LogCallbackHandlerThreaded = nullptr;
        Application::wantsToQuit = nullptr;
        Application::quitting = nullptr;
        // The entry list is shared by the whole class, so it is emptied in place instead of being
        // replaced.
        BeforeRenderCallbacks::get_entries()->Clear();
        BindingTest::TearDown();
    }
    // Calls a static entry point of the core module by its name, as the engine does.
    static ScriptingObjectRef CallByName(const char* klass, const char* method, void (*arguments)(ManagedCall&) = nullptr)
    {
        // The method is found by name alone, without a signature. The arguments callback is a
        // plain function pointer, so lambdas passed for it cannot capture.
        ScriptingClassPtr c = FindClassInAssembly("OrvanEngine.CoreModule.dll", "OrvanEngine", klass);
        ScriptingMethodPtr m = FindScriptingMethodByName(c, method);
        // EXPECT_NE records the failure but does not leave the function, so the null check below
        // is what keeps a missing method from being invoked.
        EXPECT_NE(m, nullptr) << klass << "." << method;
        if (m == nullptr)
            return nullptr;
        ManagedCall call;
        // The call has to be bound to its method before the callback appends arguments, which it
        // does in parameter order.
        InitManagedCall(call, m);
        if (arguments != nullptr)
            arguments(call);
        ScriptingExceptionPtr exception = nullptr;
        ScriptingObjectRef result = InvokeManagedCall(call, &exception);
        // An exception from the entry point fails the test here, so this helper does not suit
        // cases that are meant to throw; those use Raised or an invoker with a slot.
        EXPECT_EQ(exception, nullptr);
        return result;
    }
    static Ref<Managed::System::Func<bool>> Answer(bool answer)
    {
        // Each listener writes down its answer before returning it, so the list shows who was
        // asked and not just the final result. Two lambdas are used so that neither has to capture
        // the flag.
        return answer ? Managed::System::Func<bool>::FromLambda([] { gCalls.push_back("yes"); return true; })
                      : Managed::System::Func<bool>::FromLambda([] { gCalls.push_back("no"); return false; });
    }
    static void AddQuitListener(Ref<Managed::System::Func<bool>> listener)
    {
        // Combine accepts a null first delegate, so the first listener needs no special case. It
        // returns a general delegate, which is cast back to the field's type; listeners run in the
        // order they were added.
        Application::wantsToQuit = Ref<Managed::System::Func<bool>>::FromObject(
            Managed::System::Delegate::Combine(Application::wantsToQuit, listener).Object());
    }
    static bool WantsToQuitByName()
    {
        // The bool comes back as a boxed object. A null result, as after a missing method, reads
        // as false instead of being unboxed.
        ScriptingObjectRef answer = CallByName("Application", "Internal_ApplicationWantsToQuit");
        return answer != nullptr && *static_cast<bool*>(zorbel::Unbox(answer));
    }
};

TEST_F(ApplicationApiTest, HandheldPlatformsAreTheMobileOnesAndDevicesDecideForThreeCodes)
{
    // These are static so that the lambda below can use them without a capture, and they are set
    // again by hand because statics keep their values if the test is repeated in one process.
    static int32_t device = 0;
    static int asked = 0;
    device = 0;
    asked = 0;
    auto deviceType = [] { ++asked; return device; };
    // Codes 8 and 11 are accepted and the codes of the next loop refused whatever the device is;
    // the device answer is 0 throughout both loops.
    for (int32_t platform : {8, 11})
        EXPECT_TRUE(Application::IsMobilePlatformCode(platform, deviceType)) << platform;
    for (int32_t platform : {0, 9, 10, 12, 21})
        EXPECT_FALSE(Application::IsMobilePlatformCode(platform, deviceType)) << platform;
    // This has to stand before the next loop: it proves that the fixed codes never asked for the
    // device type, while the three codes below do ask and raise the counter.
    EXPECT_EQ(asked, 0);
    for (int32_t platform : {18, 19, 20})
    {
        // For these codes the device decides: code 18 with device 1 is mobile, the same code with
        // device 2 is not.
        device = 1;
        EXPECT_TRUE(Application::IsMobilePlatformCode(platform, deviceType)) << platform;
        device = 2;
        EXPECT_FALSE(Application::IsMobilePlatformCode(platform, deviceType)) << platform;
    }
    // The property takes no code and no device function, so this checks the answer for the
    // platform the test itself runs on.
    EXPECT_TRUE(Application::get_isMobilePlatform());
}

TEST_F(ApplicationApiTest, AQuitRequestAsksListenersUntilTheFirstNoAndSkipsOnesThatThrow)
{
    // With no listener subscribed, nothing objects and the quit goes ahead.
    EXPECT_TRUE(WantsToQuitByName());
    AddQuitListener(Answer(true));
    AddQuitListener(Answer(false));
    AddQuitListener(Answer(true));
    // The answers would be yes, no, yes. Asking stops at the no, so the list holds two words and
    // the third listener is never reached.
    EXPECT_FALSE(WantsToQuitByName());
    EXPECT_EQ(gCalls, (std::vector<std::string>{"yes", "no"}));

    gCalls.clear();
    Application::wantsToQuit = nullptr;
    // A listener that throws counts neither as yes nor as no: asking goes on to the next one,
    // whose yes makes the result true.
    AddQuitListener(Managed::System::Func<bool>::FromLambda([]() -> bool {
        zorbel::RaiseInvalidOperation("not now");
    }));
    AddQuitListener(Answer(true));
    // The capture starts just before the request, so the single entry counted below can only come
    // from the listener that threw.
    orvan::test::LogCapture log;
    EXPECT_TRUE(WantsToQuitByName());
    EXPECT_EQ(gCalls, std::vector<std::string>{"yes"});
    ASSERT_EQ(log.Count(), 1u);
    EXPECT_EQ(log.Entries()[0].type, LogType_Exception);
    EXPECT_NE(log.Messages()[0].find("not now"), std::string::npos);
}

TEST_F(ApplicationApiTest, TheQuitInvokersAnswerForTheScriptsAndHandBackOrLogWhatTheyRaise)
{
    // A null slot is allowed, and with no listeners the answer is yes.
    EXPECT_TRUE(Invoke_Application_Internal_ApplicationWantsToQuit(nullptr));
    AddQuitListener(Answer(false));
    ScriptingExceptionPtr slot = nullptr;
    EXPECT_FALSE(Invoke_Application_Internal_ApplicationWantsToQuit(&slot));
    // A refusal is an ordinary answer and must not be reported as an exception, so the slot stays
    // null.
    EXPECT_EQ(slot, nullptr);
    EXPECT_EQ(gCalls, std::vector<std::string>{"no"});

    Application::quitting = Managed::System::Action<>::FromLambda([] { gCalls.push_back("quitting"); });
    Invoke_Application_Internal_ApplicationQuit(nullptr);
    // The list is not cleared between the two calls, hence the "no" from the earlier request in
    // front.
    EXPECT_EQ(gCalls, (std::vector<std::string>{"no", "quitting"}));

    // A listener that raises: given a slot, the exception lands there unlogged; without one it is logged once.
    Application::quitting = Managed::System::Action<>::FromLambda([] { zorbel::RaiseInvalidOperation("stuck"); });
    // One capture spans both calls. The count of 0 after the first and 1 after the second shows
    // that the log entry belongs to the call without a slot.
    orvan::test::LogCapture log;
    Invoke_Application_Internal_ApplicationQuit(&slot);
    EXPECT_NE(slot, nullptr);
    EXPECT_EQ(log.Count(), 0u);
    Invoke_Application_Internal_ApplicationQuit(nullptr);
    ASSERT_EQ(log.Count(), 1u);
    EXPECT_NE(log.Messages()[0].find("stuck"), std::string::npos);
}

TEST_F(ApplicationApiTest, LogListenersHearMessagesByThreadAndLifeCycleListenersTheirEvents)
{
    // The two handlers record different parts: this one the log type, the threaded one the stack
    // trace. Between them the message, the trace and the type are all checked.
    Application::s_LogCallbackHandler = Application::LogCallback::FromLambda(
        [](Ref<String> message, Ref<String>, LogType type) { gCalls.push_back("main " + message->ToUtf8() + " " + std::to_string(static_cast<int>(type))); });
    Application::s_LogCallbackHandlerThreaded = Application::LogCallback::FromLambda(
        [](Ref<String> message, Ref<String> trace, LogType) { gCalls.push_back("any " + message->ToUtf8() + " " + trace->ToUtf8()); });
    // The last argument tells whether the message comes from the main thread. With true both
    // handlers hear it, the main one first, giving "main from main 2" and then "any from main
    // trace".
    CallByName("Application", "CallLogCallback", [](ManagedCall& call) {
        ManagedCallAddString(call, "from main");
        ManagedCallAddString(call, "trace");
        ManagedCallAddEnum(call, 2);
        ManagedCallAddBool(call, true);
    });
    // With false only the threaded handler is called, so "from worker" appears once, with its
    // trace "t".
    CallByName("Application", "CallLogCallback", [](ManagedCall& call) {
        ManagedCallAddString(call, "from worker");
        ManagedCallAddString(call, "t");
        ManagedCallAddEnum(call, 3);
        ManagedCallAddBool(call, false);
    });
    // Both events are first raised with no listener. They must do nothing, and CallByName would
    // fail the test on an exception; the listeners set afterwards record only the second round.
    CallByName("Application", "CallLowMemory");
    CallByName("Application", "Internal_ApplicationQuit");
    Application::lowMemory = Application::LowMemoryCallback::FromLambda([] { gCalls.push_back("low memory"); });
    Application::quitting = Managed::System::Action<>::FromLambda([] { gCalls.push_back("quitting"); });
    CallByName("Application", "CallLowMemory");
    CallByName("Application", "Internal_ApplicationQuit");
    EXPECT_EQ(gCalls, (std::vector<std::string>{"main from main 2", "any from main trace", "any from worker t", "low memory", "quitting"}));
}

TEST_F(ApplicationApiTest, BeforeRenderEntriesRunInListOrderAndAThrowReleasesTheList)
{
    using Entry = BeforeRenderCallbacks::BeforeRenderEntry;
    Ref<BeforeRenderCallbacks::EntryList> entries = BeforeRenderCallbacks::get_entries();
    // The numbers 5, -1 and 0 are deliberately out of order: the entries run as they stand in the
    // list and are not sorted at call time.
    entries->Add(Entry{5, Managed::System::Action<>::FromLambda([] { gCalls.push_back("first"); })});
    // An entry without a callback is skipped and does not end the run.
    entries->Add(Entry{-1, nullptr});
    entries->Add(Entry{0, Managed::System::Action<>::FromLambda([] { gCalls.push_back("second"); })});
    CallByName("Application", "InvokeOnBeforeRender");
    EXPECT_EQ(gCalls, (std::vector<std::string>{"first", "second"}));

    // These join the two callbacks already in the list, so the second run repeats "first" and
    // "second" before it reaches the one that throws.
    entries->Add(Entry{0, Managed::System::Action<>::FromLambda([] { zorbel::RaiseInvalidOperation("broken"); })});
    entries->Add(Entry{0, Managed::System::Action<>::FromLambda([] { gCalls.push_back("after"); })});
    // Called directly, because the exception has to reach Raised; CallByName would count it as a
    // failure.
    EXPECT_EQ(Raised([] { Application::InvokeOnBeforeRender(); }), "InvalidOperationException: broken");
    // The list is locked while its callbacks run. A lock left held after the throw would block
    // other threads that want the list.
    EXPECT_FALSE(Managed::System::Threading::Monitor::IsEntered(Ref<Managed::System::Object>(entries)));
    // The last word is still "second", so the callback after the throwing one did not run.
    EXPECT_EQ(gCalls.back(), "second");
}

TEST_F(ApplicationApiTest, ACompletionCallbackRunsOnceAndStaysWhenItThrows)
{
    Ref<AsyncOperation> operation = zorbel::New<AsyncOperation>();
    static int runs = 0;
    runs = 0;
    // The callback adds to a static counter, which a lambda without captures can reach.
    operation->completionCallback = Managed::System::Action<Ref<AsyncOperation>>::FromLambda([](Ref<AsyncOperation>) { ++runs; });
    ManagedCall call;
    // The method is looked up on the object's own runtime class, and the call is bound to the
    // object because this entry point is not static.
    InitManagedCallOnObject(call, operation.Object(), FindScriptingMethodByName(zorbel::ObjectClass(operation.Object()), "InvokeCompletionEvent"));
    ScriptingExceptionPtr exception = nullptr;
    InvokeManagedCall(call, &exception);
    // The first call took the callback away after running it, so this second one finds nothing to
    // run and the counter stays at 1.
    operation->InvokeCompletionEvent();
    EXPECT_EQ(runs, 1);

    operation->completionCallback = Managed::System::Action<Ref<AsyncOperation>>::FromLambda([](Ref<AsyncOperation>) {
        zorbel::RaiseInvalidOperation("failed");
    });
    EXPECT_EQ(Raised([&] { operation->InvokeCompletionEvent(); }), "InvalidOperationException: failed");
    // The field is cleared only once the callback has returned, so an exception leaves it in
    // place.
    EXPECT_NE(operation->completionCallback.Object(), nullptr);
    // The throw left the callback set, so the test removes it by hand.
    operation->completionCallback = nullptr;
}

TEST_F(ApplicationApiTest, ABlittableValueHasNoReasonAndAReferenceFieldIsNamedByItsPath)
{
    using Entry = BeforeRenderCallbacks::BeforeRenderEntry;
    // An empty string is the answer for a blittable type; the name passed in is used only when
    // there is something to report.
    EXPECT_EQ(UnsafeUtility::GetNonBlittableReason(TypeOf(Managed::OrvanEngine::Vector3::StaticClass()), String::FromUtf8("v"))->ToUtf8(), "");
    EXPECT_TRUE(UnsafeUtility::IsBlittableValue(TypeOf(Managed::OrvanEngine::Vector3::StaticClass())));
    EXPECT_FALSE(UnsafeUtility::IsBlittableValue(TypeOf(String::StaticClass())));
    // The path starts with the name passed in and adds the field: "entry" becomes
    // "entry.callback". Each reason ends with a line break.
    EXPECT_EQ(UnsafeUtility::GetNonBlittableReason(TypeOf(Entry::StaticClass()), String::FromUtf8("entry"))->ToUtf8(),
        "entry.callback is not blittable because it is not of value type (System.Action)\n");
    // When the type itself is a reference type there is no field to add, so the path is just the
    // given name.
    EXPECT_EQ(UnsafeUtility::GetNonBlittableReason(TypeOf(String::StaticClass()), String::FromUtf8("s"))->ToUtf8(),
        "s is not blittable because it is not of value type (System.String)\n");
    auto vectors = Managed::System::Array<Managed::OrvanEngine::Vector3>::New(2);
    // An array is a reference type too, but here the question is about its elements, and Vector3
    // elements qualify.
    EXPECT_TRUE(UnsafeUtility::IsArrayBlittable(Ref<Managed::System::ArrayBase>::FromObject(vectors.Object())));
    EXPECT_EQ(Raised([] { UnsafeUtility::IsBlittableValue(nullptr); }),
        "NullReferenceException: Object reference not set to an instance of an object.");
}
TEST_F(ApplicationApiTest, TheStartUpMethodMarkerKeepsItsLoadType)
{
    using Managed::OrvanEngine::RuntimeInitializeLoadType;
    using Marker = Managed::OrvanEngine::RuntimeInitializeOnLoadMethodAttribute;
    // Without an argument the marker falls back to AfterSceneLoad. The next one is given the other
    // value, so a constructor that ignored its argument would be noticed.
    EXPECT_EQ(zorbel::New<Marker>()->get_loadType(), RuntimeInitializeLoadType::AfterSceneLoad);
    Ref<Marker> marker = zorbel::New<Marker>(RuntimeInitializeLoadType::BeforeSceneLoad);
    EXPECT_EQ(marker->get_loadType(), RuntimeInitializeLoadType::BeforeSceneLoad);
    marker->set_loadType(RuntimeInitializeLoadType::AfterSceneLoad);
    EXPECT_EQ(marker->get_loadType(), RuntimeInitializeLoadType::AfterSceneLoad);
}
}  // namespace
