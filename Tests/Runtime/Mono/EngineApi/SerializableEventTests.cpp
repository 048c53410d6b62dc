// Serializable events over listener scripts: stored listeners bound by name per mode before runtime ones, the
// method lookup's access and primitive rules, destroyed targets, listener removal, changes made during an
// invocation, the argument checks of array invocations and the stored type name's clean-up.
#include <gtest/gtest.h>

#include <gc/gc.h>

#include <string>
#include <vector>

#include "Managed/Engine/CoreModule/SerializableEvents.h"
#include "Managed/Engine/JSONSerializeModule/JsonUtility.h"
#include "Runtime/JSONSerialize/JsonSerializeModule.h"
#include "Managed/Engine/CoreModule/Transform.h"
#include "Tests/Runtime/Mono/Bindings/BindingTestFixture.h"
#include "Tests/Runtime/Mono/EngineApi/EventFixtures.h"
#include "Tests/Support/AllocationCounter.h"
#include "Tests/Support/LogCapture.h"

namespace
{
using EventFixtures::Journal;
using EventFixtures::Listener;
using Managed::OrvanEngine::GameObject;
using Managed::System::String;
using zorbel::Ref;
namespace Events = Managed::OrvanEngine::Events;
using Events::StoredCallMode;

// Shared steps for the event tests. A test makes a listener with MakeListener, describes a stored
// call with Stored, fills in the call's arguments or state, hands it over with AddStored and then
// invokes the event. What ran, and in which order, is read from Journal(), the shared list of
// texts that the listener methods and the tests' lambdas append to.
class SerializableEventTest : public BindingTest
{
protected:
    void SetUp() override
    {
        BindingTest::SetUp();
        // The journal outlives a single test, and the tests compare it whole, so entries left from
        // an earlier test would break the comparison.
        Journal().clear();
    }
    // Each call builds its own game object, so one listener can be destroyed with its object while
    // another stays usable; the destroyed-target test depends on that.
    Ref<Listener> MakeListener(const char* name)
    {
        Ref<GameObject> gameObject = zorbel::New<GameObject>(String::FromUtf8(name));
        Track(gameObject);
        return gameObject->AddComponent<Listener>();
    }
    // Sets the target, the method name and the mode. The arguments object and the call state stay
    // as construction leaves them, so a test that needs a value writes it through call->arguments
    // before passing the call to AddStored.
    static Ref<Events::StoredCall> Stored(Ref<Managed::OrvanEngine::Object> target, const char* method, StoredCallMode mode)
    {
        Ref<Events::StoredCall> call = zorbel::New<Events::StoredCall>();
        call->target = target;
        call->methodName = String::FromUtf8(method);
        call->mode = mode;
        return call;
    }
    static void AddStored(Ref<Events::OrvanEventBase> event, Ref<Events::StoredCall> call)
    {
        event->storedCallGroup->calls->Add(call);
        // The call went straight into the stored list, past the event's own methods, so the event
        // is put through its after-load hook as if the list had just been read in. It runs after
        // the list has changed and before the next Invoke.
        event->OnAfterDeserialize();
    }
};

TEST_F(SerializableEventTest, StoredListenersRunFirstInStoredOrderThenRuntimeOnesInAddedOrder)
{
    Ref<Listener> listener = MakeListener("L");
    Ref<Events::OrvanEvent> event = zorbel::New<Events::OrvanEvent>();
    // Added before either stored call, yet expected third: the stored group goes first whatever
    // the order of adding, and the order of adding counts only among the runtime listeners.
    event->AddListener(Events::EventAction<>::FromLambda([] { Journal().push_back("runtime 1"); }));
    AddStored(event, Stored(listener, "Plain", StoredCallMode::NoArgument));
    // This event carries no values, so FromEvent looks for a method without parameters. Secret
    // fits that, and other tests bind the same method through NoArgument.
    AddStored(event, Stored(listener, "Secret", StoredCallMode::FromEvent));
    event->AddListener(Events::EventAction<>::FromLambda([] { Journal().push_back("runtime 2"); }));
    event->Invoke();
    EXPECT_EQ(Journal(), (std::vector<std::string>{"plain", "secret", "runtime 1", "runtime 2"}));

    Journal().clear();
    // Clears the runtime listeners only. The two stored calls belong to the event's stored data
    // and still run on the next invocation.
    event->RemoveAllListeners();
    event->Invoke();
    EXPECT_EQ(Journal(), (std::vector<std::string>{"plain", "secret"}));
}

TEST_F(SerializableEventTest, EachModeBindsTheMethodItsParametersFitAndPassesItsOwnArgument)
{
    Ref<Listener> listener = MakeListener("L");
    Ref<GameObject> other = zorbel::New<GameObject>(String::FromUtf8("Other"));
    Track(other);
    // The event carries a float, but of the calls below just the FromEvent one receives the
    // invoked value. The others pass what their own stored arguments hold, or nothing at all.
    Ref<Events::OrvanEvent1<float>> event = zorbel::New<Events::OrvanEvent1<float>>();

    AddStored(event, Stored(listener, "WithFloat", StoredCallMode::FromEvent));
    Ref<Events::StoredCall> withInt = Stored(listener, "WithInt", StoredCallMode::IntArgument);
    // Written before the call is added, because binding copies the value: a change after the first
    // invocation no longer reaches the listener, as the end of this test shows.
    withInt->arguments->intArgument = 7;
    AddStored(event, withInt);
    AddStored(event, Stored(listener, "Plain", StoredCallMode::NoArgument));
    Ref<Events::StoredCall> withString = Stored(listener, "WithString", StoredCallMode::StringArgument);
    withString->arguments->stringArgument = String::FromUtf8("hi");
    AddStored(event, withString);
    Ref<Events::StoredCall> withBool = Stored(listener, "WithBool", StoredCallMode::BoolArgument);
    // The flag is stored as a number and reaches the method as a bool: 1 arrives as true.
    withBool->arguments->boolArgument = 1;
    AddStored(event, withBool);
    Ref<Events::StoredCall> withObject = Stored(listener, "WithGameObject", StoredCallMode::ObjectArgument);
    withObject->arguments->objectArgument = other;
    // The stored type name decides which objects may be passed. Here the object is a GameObject,
    // so it arrives and the journal shows "object Other".
    withObject->arguments->objectArgumentTypeName = String::FromUtf8("OrvanEngine.GameObject");
    AddStored(event, withObject);
    // An alive object of a type the stored type does not admit is passed as null.
    Ref<Events::StoredCall> mismatched = Stored(listener, "WithGameObject", StoredCallMode::ObjectArgument);
    // A live transform is no GameObject, so it does not pass the stored type. The method still
    // runs and gets null, which the journal shows as "object <null>".
    mismatched->arguments->objectArgument = other->get_transform();
    mismatched->arguments->objectArgumentTypeName = String::FromUtf8("OrvanEngine.GameObject");
    AddStored(event, mismatched);
    AddStored(event, Stored(listener, "BaseSecret", StoredCallMode::NoArgument));

    // Bound to nothing: a mode outside the table, a call switched off, a static method, a general object parameter
    // for an integer, an unknown name, an empty name.
    AddStored(event, Stored(listener, "Plain", static_cast<StoredCallMode>(9)));
    Ref<Events::StoredCall> off = Stored(listener, "Plain", StoredCallMode::NoArgument);
    off->callState = 0;
    AddStored(event, off);
    AddStored(event, Stored(listener, "Shared", StoredCallMode::NoArgument));
    AddStored(event, Stored(listener, "Loose", StoredCallMode::IntArgument));
    AddStored(event, Stored(listener, "Missing", StoredCallMode::NoArgument));
    AddStored(event, Stored(listener, "", StoredCallMode::NoArgument));

    // Fourteen stored calls were added, and the last six bind to nothing. They raise no error and
    // do not stop the others, which leaves eight journal entries in stored order.
    event->Invoke(2.5f);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"float 2.500000", "int 7", "plain", "string hi", "bool true", "object Other",
                             "object <null>", "base secret"}));
    // Stored values were fixed when the calls were bound.
    Journal().clear();
    // The stored argument changes without another after-load hook, so the bound call from the
    // first invocation is used again and still passes 7. WithInt is the second stored call, hence
    // index 1 below.
    withInt->arguments->intArgument = 8;
    event->Invoke(1.0f);
    EXPECT_EQ(Journal()[1], "int 7");
}

TEST_F(SerializableEventTest, DestroyedTargetsAreNeitherBoundNorCalled)
{
    Ref<Listener> gone = MakeListener("Gone");
    Ref<Listener> later = MakeListener("Later");
    Ref<Events::OrvanEvent> event = zorbel::New<Events::OrvanEvent>();
    AddStored(event, Stored(gone, "Plain", StoredCallMode::NoArgument));
    AddStored(event, Stored(later, "Secret", StoredCallMode::NoArgument));
    // This happens after the call was stored but before the first invocation, so the target is
    // already destroyed when the event would bind it. The second stored call must still run.
    Managed::OrvanEngine::Object::DestroyImmediate(Ref<Managed::OrvanEngine::Object>(gone->get_gameObject()));
    event->Invoke();
    EXPECT_EQ(Journal(), std::vector<std::string>{"secret"});

    Journal().clear();
    // The later listener now has two ways to be called: the stored call, already bound and run
    // once, and this runtime one. Destroying its object must silence both, although the test's Ref
    // still holds the managed object, so the event has to test whether the target is alive at call
    // time.
    event->AddListener(Events::EventAction<>::Bind<&Listener::Plain>(later.Get()));
    Managed::OrvanEngine::Object::DestroyImmediate(Ref<Managed::OrvanEngine::Object>(later->get_gameObject()));
    event->Invoke();
    EXPECT_TRUE(Journal().empty());
}

TEST_F(SerializableEventTest, RemovingAListenerAddedTwiceRemovesBoth)
{
    Ref<Listener> listener = MakeListener("L");
    Ref<Events::OrvanEvent1<int32_t>> event = zorbel::New<Events::OrvanEvent1<int32_t>>();
    // One action object is added twice below with a lambda in between, so invoking with 3 gives
    // "int 3", "other 3", "int 3": adding does not merge duplicates.
    Ref<Events::EventAction<int32_t>> action = Events::EventAction<int32_t>::Bind<&Listener::WithInt>(listener.Get());
    event->AddListener(action);
    event->AddListener(Events::EventAction<int32_t>::FromLambda([](int32_t v) { Journal().push_back("other " + std::to_string(v)); }));
    event->AddListener(action);
    event->Invoke(3);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"int 3", "other 3", "int 3"}));
    Journal().clear();
    // A single removal takes out both entries that match the action and leaves the unrelated
    // lambda, so invoking with 4 records nothing but "other 4".
    event->RemoveListener(action);
    event->Invoke(4);
    EXPECT_EQ(Journal(), std::vector<std::string>{"other 4"});
    // Removing a null action raises; it is not treated as a listener that was not found.
    EXPECT_EQ(Raised([&] { event->RemoveListener(nullptr); }),
        "NullReferenceException: Object reference not set to an instance of an object.");
}

TEST_F(SerializableEventTest, ChangesDuringAnInvocationTakeEffectAtTheNextOneEvenAfterANestedInvocation)
{
    // Static locals can be used inside lambdas without being captured. They keep their values
    // after the test body ends, so all three are set again below in case the test runs more than
    // once in a process.
    static Ref<Events::OrvanEvent> event;
    static int depth = 0;
    static bool added = false;
    event = zorbel::New<Events::OrvanEvent>();
    depth = 0;
    added = false;
    event->AddListener(Events::EventAction<>::FromLambda([] {
        Journal().push_back(depth > 0 ? "A nested" : "A");
        // Once set, added stays true, so both the nested call and the later outer invocation leave
        // here. Without this check the listener would add another B and invoke the event from
        // within itself without end.
        if (depth > 0 || added)
            return;
        added = true;
        event->AddListener(Events::EventAction<>::FromLambda([] { Journal().push_back("B"); }));
        ++depth;
        // B is already in the list when the nested invocation starts, so that one walks A, C, B.
        // The raised depth turns its first entry into "A nested", and the outer walk then goes on
        // to its own C.
        event->Invoke();
        --depth;
    }));
    event->AddListener(Events::EventAction<>::FromLambda([] { Journal().push_back("C"); }));
    event->Invoke();
    // The outer walk keeps its own list: C once, B not at all.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"A", "A nested", "C", "B", "C"}));
    Journal().clear();
    // By now added is true, so A neither adds nor nests, and the listener added during the
    // previous outer invocation simply runs in its place, last.
    event->Invoke();
    EXPECT_EQ(Journal(), (std::vector<std::string>{"A", "C", "B"}));
    // The static reference would otherwise keep the event and its listeners alive after the test.
    event = nullptr;
}

TEST_F(SerializableEventTest, AnUnchangedEventInvokesWithoutAllocatingAfterItsFirstInvocation)
{
    Ref<Listener> listener = MakeListener("L");
    Ref<Events::OrvanEvent1<int32_t>> event = zorbel::New<Events::OrvanEvent1<int32_t>>();
    static int32_t total = 0;
    total = 0;
    for (int i = 0; i < 10; ++i)
        event->AddListener(Events::EventAction<int32_t>::FromLambda([](int32_t v) { total += v; }));
    Ref<Events::StoredCall> stored = Stored(listener, "Secret", StoredCallMode::NoArgument);
    AddStored(event, stored);
    // A warm-up outside the measured part: the claim covers the invocations after the first, so
    // whatever the first one sets up must not be counted.
    event->Invoke(1);
    Journal().clear();
    // The stored listener appends one entry per invocation. Without the reserved room the vector
    // would grow during the 1000 calls, and its allocations would be counted against the event.
    Journal().reserve(2000);
    // The collector's running total does not go down when memory is freed, so a collection during
    // the loop cannot hide an allocation.
    const size_t managedBefore = GC_get_total_bytes();
    orvan::test::AllocationCounter counter;
    for (int i = 0; i < 1000; ++i)
        event->Invoke(1);
    EXPECT_EQ(counter.Allocations(), 0);
    EXPECT_EQ(GC_get_total_bytes(), managedBefore);
    // Ten listeners add 1 on each of 1001 invocations, the warm-up included, giving 10010. The
    // journal was cleared after the warm-up, so it holds 1000 entries.
    EXPECT_EQ(total, 10 * 1001);
    EXPECT_EQ(Journal().size(), 1000u);
}

TEST_F(SerializableEventTest, ArrayInvocationsCheckCountAndTypesBeforeAnyCall)
{
    Ref<Listener> listener = MakeListener("L");
    auto method = Managed::System::Reflection::MethodInfo::For(zorbel::MethodOf<&Listener::WithInt>());
    // The call is built straight from a target and a reflected method, with no event around it, so
    // the checks below are those of the call object itself.
    Ref<Events::DelegateCall1<int32_t>> call = zorbel::New<Events::DelegateCall1<int32_t>>(Ref<Managed::System::Object>(listener), method);
    auto args = [](std::vector<Ref<Managed::System::Object>> values) {
        auto array = Events::ObjectArray::New(static_cast<int32_t>(values.size()));
        for (size_t i = 0; i < values.size(); ++i)
            (*array)[static_cast<int32_t>(i)] = values[i];
        return array;
    };
    EXPECT_EQ(Raised([&] { call->Invoke(Ref<Events::ObjectArray>()); }),
        "NullReferenceException: Object reference not set to an instance of an object.");
    // An empty array is a different case from a null one: it exists but has length 0 where one
    // argument is expected, so the size check reports it.
    EXPECT_EQ(Raised([&] { call->Invoke(args({})); }), "ArgumentException: Passed argument 'args' is invalid size.");
    EXPECT_EQ(Raised([&] { call->Invoke(args({Ref<Managed::System::Object>(String::FromUtf8("x"))})); }),
        "ArgumentException: Passed argument 'args[0]' is of the wrong type. Type:System.String Expected:System.Int32");
    // A null element is not reported as a wrong type. It has no type to name, and it cannot be
    // unboxed to an int32 either, so the null reference error comes out.
    EXPECT_EQ(Raised([&] { call->Invoke(args({nullptr})); }),
        "NullReferenceException: Object reference not set to an instance of an object.");
    // The one fitting array runs the listener. The journal then holds this single entry, so none
    // of the refused arrays above got as far as the method.
    call->Invoke(args({Ref<Managed::System::Object>(zorbel::Box(int32_t{5}))}));
    EXPECT_EQ(Journal(), std::vector<std::string>{"int 5"});

    // The method does not fit DelegateCall either, as the last check shows, yet the null target is
    // what gets reported: null checks come before the fit check.
    EXPECT_EQ(Raised([&] { zorbel::New<Events::DelegateCall>(nullptr, method); }), "ArgumentNullException: Value cannot be null.(target)");
    EXPECT_EQ(Raised([&] { zorbel::New<Events::DelegateCall>(Ref<Managed::System::Object>(listener), nullptr); }),
        "ArgumentNullException: Value cannot be null.(function)");
    // Both values are present here, but WithInt takes an int and this call type passes no
    // argument, so the binding itself is refused at construction.
    EXPECT_EQ(Raised([&] { zorbel::New<Events::DelegateCall>(Ref<Managed::System::Object>(listener), method); }),
        "InvalidCastException: The bound method does not fit the call's delegate type.");
}

// The JSON module joins before the scripting manager loads, so its kinds are in the manager's tables.
struct StartedJsonModuleFirst
{
    StartedJsonModuleFirst() { JsonSerializeModuleInitialize(); }
    // Base classes are destroyed in reverse order, so this runs after the event fixture's own part
    // is gone.
    ~StartedJsonModuleFirst() { JsonSerializeModuleCleanup(); }
};

// The order of the bases matters. C++ constructs them as listed, so the JSON module is started
// before any part of the binding fixture exists; swapping them would start it too late.
class SerializableEventTextTest : private StartedJsonModuleFirst, public SerializableEventTest
{
};

TEST_F(SerializableEventTextTest, StoredListenersTravelWithTheirScriptAndBindAgainAfterLoading)
{
    Ref<Listener> listener = MakeListener("L");
    Ref<EventFixtures::EventHolder> holder = listener->get_gameObject()->AddComponent<EventFixtures::EventHolder>();
    Ref<Events::StoredCall> call = Stored(listener, "Plain", StoredCallMode::IntArgument);
    call->arguments->intArgument = 4;
    // Replaces the name given above. The name is read when the holder is written out, so the text
    // carries WithInt together with the integer mode and the value 4.
    call->methodName = String::FromUtf8("WithInt");
    // No after-load hook follows, because this holder is written to text and never invoked.
    holder->onPress->storedCallGroup->calls->Add(call);
    const std::string text = Managed::OrvanEngine::JsonUtility::ToJson(holder)->ToUtf8();
    EXPECT_NE(text.find("\"methodName\":\"WithInt\""), std::string::npos) << text;
    EXPECT_NE(text.find("\"intArgument\":4"), std::string::npos) << text;
    // This field must stay out of the text, while the stored method name and argument must be in
    // it.
    EXPECT_EQ(text.find("needsUpdate"), std::string::npos) << text;

    // A second holder reads the stored listener back; its target is the listener's own kind of reference.
    Ref<EventFixtures::EventHolder> copy = listener->get_gameObject()->AddComponent<EventFixtures::EventHolder>();
    Managed::OrvanEngine::JsonUtility::FromJsonOverwrite(String::FromUtf8(text), copy);
    ASSERT_EQ(copy->onPress->storedCallGroup->calls->get_Count(), 1);
    Ref<Events::StoredCall> back = copy->onPress->storedCallGroup->calls->get_Item(0);
    EXPECT_EQ(back->methodName->ToUtf8(), "WithInt");
    EXPECT_EQ(back->mode, StoredCallMode::IntArgument);
    EXPECT_EQ(back->arguments->intArgument, 4);
    // The target is set by hand before the first invocation, so the call binds to this listener
    // whatever the text held for it. The method name, mode and argument still come from the text,
    // and they produce "int 4".
    back->target = listener;
    copy->onPress->Invoke();
    EXPECT_EQ(Journal(), std::vector<std::string>{"int 4"});
}

TEST_F(SerializableEventTest, AStoredTypeNameLosesItsVersionPartsAndStillNamesItsType)
{
    struct Case
    {
        const char* stored;
        const char* tidy;
    } cases[] = {
        {"OrvanEngine.GameObject, OrvanEngine.CoreModule, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null", "OrvanEngine.GameObject, OrvanEngine"},
        {"Game.Piece, Game, Culture=neutral", "Game.Piece, Game"},
        {"OrvanEngine.GameObject", "OrvanEngine.GameObject"},
    };
    // The first case loses everything from the version part on, and its assembly name is shortened
    // to OrvanEngine. The second is cut at the culture part although it has no version. The third
    // has no comma and stays as it is.
    for (const Case& c : cases)
    {
        Ref<Events::StoredArguments> arguments = zorbel::New<Events::StoredArguments>();
        arguments->objectArgumentTypeName = String::FromUtf8(c.stored);
        arguments->OnAfterDeserialize();
        EXPECT_EQ(arguments->objectArgumentTypeName->ToUtf8(), c.tidy);
    }
    // This is the tidy form from the first case, so the clean-up must leave a name that the lookup
    // still maps to the GameObject class. The class addresses are compared, not the names.
    EXPECT_EQ(Events::StoredCall::ResolveArgumentType(String::FromUtf8("OrvanEngine.GameObject, OrvanEngine"))->class_,
        &GameObject::StaticClass());
    // An unknown name yields the engine's base object type instead of null, which is why the
    // result can be dereferenced directly.
    EXPECT_EQ(Events::StoredCall::ResolveArgumentType(String::FromUtf8("No.Such.Type"))->class_,
        &Managed::OrvanEngine::Object::StaticClass());
    EXPECT_EQ(zorbel::New<Events::OrvanEvent>()->ToString()->ToUtf8(), "OrvanEngine.Events.OrvanEvent OrvanEngine.Events.OrvanEvent");
}
}  // namespace
