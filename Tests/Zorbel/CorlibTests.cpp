// The core class library: delegates, coroutine enumerators, List, Dictionary, monitors, AppDomain.
#include <gtest/gtest.h>

#include <thread>

#include "Tests/Zorbel/Fixtures.h"
#include "Zorbel/Corlib/AppDomain.h"
#include "Zorbel/Corlib/Dictionary.h"
#include "Zorbel/Corlib/Enumerator.h"
#include "Zorbel/Corlib/List.h"
#include "Zorbel/Corlib/Monitor.h"

using namespace TestManaged;
using namespace Managed::System::Collections::Generic;
using Managed::System::Threading::Monitor;
namespace z = zorbel;

TEST(ZorbelDelegates, BoundReflectiveAndLambdaDelegatesCall)
{
    Ref<Component> c = z::New<Component>();
    auto bound = Func<int32_t, int32_t>::Bind<&Component::Damage>(c.Get());
    // This call changes the component, and the next delegate carries on from there: 90 is left
    // after 10, then 85 after 5. The two delegates thus act on one object, not on copies.
    EXPECT_EQ(bound->Invoke(10), 90);
    EXPECT_EQ(bound->get_Method(), z::MethodOf<&Component::Damage>());
    EXPECT_EQ(bound->get_Target().Object(), c.Object());

    auto reflective = Func<int32_t, int32_t>::Create(c, z::MethodOf<&Component::Damage>());
    EXPECT_EQ(reflective->Invoke(5), 85);
    EXPECT_TRUE(bound->Equals(Ref<Object>(reflective)));   // same target and method, however made

    // The target is null because the method is static. The argument types must still match the
    // method's signature.
    auto three = Func<float, int32_t, Vector3, Ref<String>>::Create(nullptr, z::MethodOf<&Calls::Three>());
    EXPECT_EQ(three->Invoke(1, Vector3{1, 1, 1}, String::FromUtf8("ab")), 6.0f);

    int32_t seen = 0;
    int32_t* where = &seen;
    // The lambda holds a pointer to seen, so seen has to outlive the calls. The two calls add 3
    // and 4, giving 7.
    auto lambda = Action<int32_t>::FromLambda([where](int32_t v) { *where += v; });
    lambda->Invoke(3);
    lambda->Invoke(4);
    EXPECT_EQ(seen, 7);
    // A delegate made from a lambda reports the ordinary delegate class, not one of its own:
    // Action`1 with an argument, Action without.
    EXPECT_STREQ(z::ClassName(z::ObjectClass(lambda.Object())), "Action`1");
    EXPECT_STREQ(z::ClassName(z::ObjectClass(Action<>::FromLambda([] {}).Object())), "Action");
    // With a single type argument, Func has no parameters, so argument 0 is the result type.
    EXPECT_EQ(Func<int32_t>::StaticClass().genericArgs.at(0).klass, &z::ClassOf<int32_t>());

    // Exceptions pass through delegates unchanged.
    auto thrower = Action<Ref<String>>::BindStatic<&Calls::Throw>();
    EXPECT_EQ(Raised([&] { thrower->Invoke(String::FromUtf8("from delegate")); }),
              "InvalidOperationException: from delegate");
}

TEST(ZorbelDelegates, CombineAndRemoveKeepCallOrder)
{
    // Static, so the lambdas can use it without capturing anything. It keeps its value between
    // runs of the test, which is why it is cleared first.
    static std::string order;
    order.clear();
    auto a = Action<>::FromLambda([] { order += "a"; });
    auto b = Action<>::FromLambda([] { order += "b"; });
    auto both = z::Cast<Action<>>(Delegate::Combine(a, b));
    // Combining leaves its operands as they were: twiceA calls a, b, a, while both still calls a,
    // b and is used that way in the cases below.
    auto twiceA = z::Cast<Action<>>(Delegate::Combine(both, a));
    twiceA->Invoke();
    EXPECT_EQ(order, "aba");
    EXPECT_EQ(twiceA->InvocationCount(), 3);

    // Each row removes value from source and lists the calls that should remain. Removing both
    // from a, b, a takes out the adjacent run a, b and leaves the final a.
    struct Case {
        Ref<Delegate> source, value;
        const char* calls;
    } cases[] = {
        {twiceA, a, "ab"},       // the last occurrence goes
        {twiceA, b, "aa"},
        {twiceA, both, "a"},     // a run of calls
        {both, both, ""},
        {a, nullptr, "a"},
        {Ref<Delegate>(), a, ""},
    };
    for (const Case& c : cases) {
        order.clear();
        Ref<Delegate> r = Delegate::Remove(c.source, c.value);
        // The result is null when no call is left, as with both minus both, or when the source was
        // null. Nothing is invoked then and order stays empty.
        if (r) z::Cast<Action<>>(r)->Invoke();
        EXPECT_EQ(order, c.calls);
    }
    // Combining with null hands back the other delegate itself, not a copy.
    EXPECT_EQ(Delegate::Combine(nullptr, a).Object(), a.Object());
    EXPECT_EQ(Raised([&] { Delegate::Combine(a, Action<int32_t>::FromLambda([](int32_t) {})); }),
              "ArgumentException: Delegates must be of the same type.");
}

TEST(ZorbelCoroutines, EnumeratorsStepTheCoroutine)
{
    // The freshly allocated component has health 0, so the check below can tell whether the
    // coroutine body ran too early.
    Ref<Component> counter = z::Allocate<Component>();
    z::Enumerator e = counter->CountTo(3);
    Ref<Managed::System::Collections::IEnumerator> it = e;
    EXPECT_EQ(counter->health, 0);   // nothing runs before the first MoveNext
    std::vector<int32_t> values;
    // Collections are forced only while the coroutine is stepped, to show that its state and the
    // boxed values survive between steps. The interval goes back to 0 afterwards, as it would
    // otherwise carry over into later code.
    z::SetGcStressInterval(7);
    while (it->MoveNext()) values.push_back(z::UnboxAs<int32_t>(it->get_Current().Object()));
    z::SetGcStressInterval(0);
    EXPECT_EQ(values, (std::vector<int32_t>{1, 2, 3}));
    // A finished enumerator stays finished: further steps return false and the current value is
    // null.
    EXPECT_FALSE(it->MoveNext());
    EXPECT_EQ(it->get_Current().Object(), nullptr);
    EXPECT_TRUE(z::IsSubclassOf(z::ObjectClass(e.Object()), &Managed::System::Collections::IEnumerator::StaticClass(), true));

    z::Enumerator f = counter->FailAfterOne();
    EXPECT_TRUE(f.Get()->MoveNext());
    // The first step yields normally, and the exception comes out of the MoveNext that resumes the
    // body, not out of the call that created the enumerator.
    EXPECT_EQ(Raised([&] { f.Get()->MoveNext(); }), "InvalidOperationException: step two failed");
    EXPECT_FALSE(f.Get()->MoveNext());   // finished by the exception
    EXPECT_EQ(Raised([&] { f.Get()->Reset(); }), "NotSupportedException: Specified method is not supported.");
}

TEST(ZorbelCoroutines, MoveNextThroughInvokeReportsExceptionsInTheSlot)
{
    Ref<Component> counter = z::Allocate<Component>();
    z::Enumerator f = counter->FailAfterOne();
    // The reflected return type is the interface, not the native z::Enumerator wrapper, so callers
    // that go by reflection see a plain IEnumerator.
    EXPECT_EQ(z::TypeClass(z::MethodReturnType(z::MethodOf<&Component::FailAfterOne>())),
              &Managed::System::Collections::IEnumerator::StaticClass());
    // This is the interface's method, invoked on the coroutine object, so Invoke has to find that
    // object's implementation.
    const z::Method* moveNext = z::MethodOf<&Managed::System::Collections::IEnumerator::MoveNext>();
    ASSERT_NE(moveNext, nullptr);
    z::Object* exc = nullptr;
    EXPECT_TRUE(z::UnboxAs<bool>(z::Invoke(moveNext, f.Object(), nullptr, &exc)));
    // The first step gave back a boxed bool. This one raises, so the result is null and the
    // exception is put in exc; nothing is thrown into the native caller.
    EXPECT_EQ(z::Invoke(moveNext, f.Object(), nullptr, &exc), nullptr);
    EXPECT_STREQ(z::ClassName(z::ObjectClass(exc)), "InvalidOperationException");
}

TEST(ZorbelCollections, ListLayoutAndOperations)
{
    auto list = z::New<List<Ref<String>>>();
    // Pins the array field to byte 16, so a change to the object header or the field order fails
    // here.
    EXPECT_EQ(z::FieldOffset(z::FieldFromName(z::ObjectClass(list.Object()), "_items")), 16);
    EXPECT_STREQ(z::ClassName(z::ObjectClass(list.Object())), "List`1");
    EXPECT_EQ(z::ClassImage(z::ObjectClass(list.Object())), z::CorlibImage());
    list->Add(String::FromUtf8("a"));
    list->Add(String::FromUtf8("c"));
    // Inserting at 1 moves "c" up to index 2, which the lookup further down relies on.
    list->Insert(1, String::FromUtf8("b"));
    EXPECT_EQ(list->get_Count(), 3);
    EXPECT_EQ(list->get_Item(1)->ToUtf8(), "b");
    EXPECT_EQ(list->IndexOf(String::FromUtf8("c")), 2);   // strings compare by value
    EXPECT_TRUE(list->Remove(String::FromUtf8("a")));
    EXPECT_EQ(list->_size, 2);
    // Looks past the end of the list into the backing array. Removing "a" moved the others down,
    // and the old last slot has to be null, or the array would keep a removed string alive.
    EXPECT_EQ(list->_items->Data()[2].Object(), nullptr);   // removed slots let go
    std::string joined;
    for (Ref<String>& s : *list.Get()) joined += s->ToUtf8();
    EXPECT_EQ(joined, "bc");
    // Index 2 equals the count, so it is the first one out of range.
    EXPECT_EQ(Raised([&] { (void)list->get_Item(2); }),
              "ArgumentOutOfRangeException: Index was out of range. Must be non-negative and less than the size of the "
              "collection.\nParameter name: index");
    EXPECT_EQ(Raised([&] {
                  // Add itself is allowed; it is the loop's next step that notices the change and
                  // raises. The list has grown by then and is not used again.
                  for (Ref<String>& s : *list.Get()) list->Add(s);
              }),
              "InvalidOperationException: Collection was modified; enumeration operation may not execute.");
    auto ints = z::New<List<int32_t>>();
    for (int32_t i = 0; i < 100; ++i) ints->Add(i);
    // The array is cut to the number of elements, so spare capacity left by growing must not show
    // in its length.
    EXPECT_EQ(ints->ToArray()->Length(), 100);
    EXPECT_EQ(ints->ToArray()->Data()[99], 99);
}

TEST(ZorbelCollections, DictionaryOperations)
{
    auto d = z::New<Dictionary<Ref<String>, int32_t>>();
    EXPECT_STREQ(z::ClassName(z::ObjectClass(d.Object())), "Dictionary`2");
    for (int32_t i = 0; i < 50; ++i) d->Add(String::FromUtf8("k" + std::to_string(i)), i);
    EXPECT_EQ(d->get_Count(), 50);
    EXPECT_EQ(d->get_Item(String::FromUtf8("k42")), 42);
    // Starts at -1 so that the 0 afterwards proves a miss writes the default value and does not
    // leave the variable alone.
    int32_t v = -1;
    EXPECT_FALSE(d->TryGetValue(String::FromUtf8("nope"), v));
    EXPECT_EQ(v, 0);
    EXPECT_TRUE(d->Remove(String::FromUtf8("k7")));
    EXPECT_FALSE(d->ContainsKey(String::FromUtf8("k7")));
    // Setting an existing key overwrites its value and leaves the count alone, whereas Add with an
    // existing key raises, as checked below.
    d->set_Item(String::FromUtf8("k8"), 800);
    d->Add(String::FromUtf8("new"), 1);   // reuses the freed entry
    EXPECT_EQ(d->get_Count(), 50);
    int32_t sum = 0;
    d->ForEach([&](Ref<String>, int32_t value) { sum += value; });
    // The values 0 to 49 sum to 1225. Taking off 7 for the removed key and 8 for the replaced
    // value, then adding 800 and 1, gives 2011. An entry visited twice, or a removed one still
    // visited, would change the sum.
    EXPECT_EQ(sum, 49 * 50 / 2 - 7 - 8 + 800 + 1);
    EXPECT_EQ(Raised([&] { d->Add(String::FromUtf8("k1"), 0); }),
              "ArgumentException: An item with the same key has already been added.");
    EXPECT_EQ(Raised([&] { (void)d->get_Item(String::FromUtf8("k7")); }),
              "KeyNotFoundException: The given key was not present in the dictionary.");
    EXPECT_EQ(Raised([&] { (void)d->ContainsKey(nullptr); }),
              "ArgumentNullException: Value cannot be null.\nParameter name: key");
    d->Clear();
    EXPECT_EQ(d->get_Count(), 0);
}

TEST(ZorbelMonitor, RecursiveLockWaitAndPulse)
{
    Ref<Object> gate = z::New<Component>();
    // Exit by a thread that does not hold the lock raises and is not ignored.
    EXPECT_EQ(Raised([&] { Monitor::Exit(gate); }),
              "SynchronizationLockException: Object synchronization method was called from an unsynchronized block of code.");
    EXPECT_EQ(Raised([&] { Monitor::Enter(nullptr); }), "ArgumentNullException: Value cannot be null.\nParameter name: obj");
    {
        // The same thread takes the lock twice without blocking, and it is free only after both
        // scopes have ended.
        Managed::System::Threading::Lock outer(gate);
        Managed::System::Threading::Lock inner(gate);
        EXPECT_TRUE(Monitor::IsEntered(gate));
    }
    EXPECT_FALSE(Monitor::IsEntered(gate));

    // Steps of the handshake: 1 when the worker holds the lock, 2 when this thread lets it go on,
    // 3 when the worker is done.
    std::atomic<int> stage{0};
    std::thread worker([&] {
        // A thread started by native code has to be attached to the domain before it works with
        // managed objects.
        z::AttachThread(z::CurrentDomain());
        Managed::System::Threading::Lock l(gate);
        // Set while the lock is held. The other thread can see 1 early, but it cannot take the
        // lock until the worker releases it inside Wait, so the pulse cannot arrive before there
        // is a waiter.
        stage = 1;
        while (stage == 1) Monitor::Wait(gate);   // releases the lock while waiting
        stage = 3;
    });
    while (stage != 1) std::this_thread::yield();
    {
        Managed::System::Threading::Lock l(gate);   // the worker waits, so the lock is free
        // The lock is already held, so this is a second entry and needs its own Exit. One hold
        // remains for the pulse.
        EXPECT_TRUE(Monitor::TryEnter(gate));
        Monitor::Exit(gate);
        // The stage changes before the pulse and under the lock, because the worker tests it again
        // on waking and would go back to waiting if it still read 1.
        stage = 2;
        Monitor::Pulse(gate);
    }
    // Joining has to wait until the block above has released the lock. The worker must take it
    // again before its Wait returns, so a join inside the block would hang.
    worker.join();
    EXPECT_EQ(stage.load(), 3);
    Monitor::Enter(gate);
    // Wait takes the lock again even when it times out, so the Exit that follows is still needed
    // and legal.
    EXPECT_FALSE(Monitor::Wait(gate, 1));   // nobody pulses: the wait times out
    Monitor::Exit(gate);
}

TEST(ZorbelAppDomain, UnhandledHandlersRunBeforeTheProcessEnds)
{
    // In this style the child process runs the test afresh from the start, and does not go on from
    // a fork of a process that may have other threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            auto handler = Managed::System::UnhandledExceptionEventHandler::FromLambda(
                [](Ref<Object>, Ref<Managed::System::UnhandledExceptionEventArgs> args) {
                    // The handler prints to stderr because that is the output EXPECT_DEATH matches
                    // against its pattern.
                    auto* e = static_cast<Exception*>(args->get_ExceptionObject().Get());
                    std::fprintf(stderr, "handler saw %s\n", e->get_Message()->ToUtf8().c_str());
                    // Raised inside the handler on purpose: the process must still end, with the
                    // line above already printed.
                    z::RaiseInvalidOperation("a failing handler changes nothing");
                });
            Managed::System::AppDomain::get_CurrentDomain()->add_UnhandledException(handler);
            void* args[] = {String::FromUtf8("late").Object()};
            z::Invoke(z::MethodOf<&Calls::Throw>(), nullptr, args, nullptr);
        },
        "handler saw late");
}

TEST(ZorbelGcStress, DelegatesExceptionsAndCoroutinesSurviveCollections)
{
    // A short interval, so collections fall in the middle of combining delegates, raising
    // exceptions and stepping coroutines.
    z::SetGcStressInterval(3);
    int32_t total = 0;
    int32_t* where = &total;
    std::string messages;
    for (int round = 0; round < 20; ++round) {
        auto a = Action<int32_t>::FromLambda([where](int32_t v) { *where += v; });
        auto b = Action<int32_t>::FromLambda([where](int32_t v) { *where += 10 * v; });
        auto both = z::Cast<Action<int32_t>>(Delegate::Combine(a, b));
        // Adds 1 from the first delegate and 10 from the second, so 11 a round. Losing either
        // target to a collection would show in the total.
        both->Invoke(1);

        void* args[] = {String::FromUtf8("r" + std::to_string(round)).Object()};
        z::Object* exc = nullptr;
        z::Invoke(z::MethodOf<&Calls::Throw>(), nullptr, args, &exc);
        // The text is copied into a native string at once, so the exception is not needed after
        // this line.
        messages += static_cast<Exception*>(exc)->get_Message()->ToUtf8();

        Ref<Component> c = z::Allocate<Component>();
        z::Enumerator e = c->CountTo(4);
        while (e.Get()->MoveNext()) total += z::UnboxAs<int32_t>(e.Get()->get_Current().Object());
    }
    z::SetGcStressInterval(0);
    // Each round adds 11 through the delegates and 1 + 2 + 3 + 4 = 10 from the coroutine, so
    // twenty rounds make 420.
    EXPECT_EQ(total, 20 * (11 + 10));
    EXPECT_EQ(messages.substr(0, 8), "r0r1r2r3");
    // Rounds 0 to 9 give two characters each and rounds 10 to 19 three, 50 in all, so no message
    // was lost or cut short.
    EXPECT_EQ(messages.size(), 10 * 2 + 10 * 3u);
}
