/*
 * Checks a fixed-capacity list of callbacks that may be changed while it is being invoked, from
 * inside a callback or from another thread. The listeners record their names in a vector passed
 * through the invocation, so a test compares the exact order of calls. The rule behind most cases
 * is that a removal during a pass only blanks the entry, and the list is closed up once no pass is
 * running. The later tests cover nesting, threads, a full array and the absence of allocations.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/Core/CallbackArray.h"
#include "Tests/Support/AllocationCounter.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/WaitUntil.h"

using orvan::test::LogCapture;

namespace
{
// Listeners register themselves as user data; each call appends the listener's name.
struct Listener;
using Array = CallbackArray<std::vector<std::string>&>;

struct Listener
{
    std::string name;
    Array* array = nullptr;
    Listener* toUnregister = nullptr;
    Listener* toRegister = nullptr;

    static void Call(const void* userData, std::vector<std::string>& calls)
    {
        // User data arrives as a pointer to const; the cast is valid because the listeners
        // themselves are not const objects.
        Listener* self = const_cast<Listener*>(static_cast<const Listener*>(userData));
        // Recorded before any change to the array, so a listener that removes itself still appears
        // in that pass.
        calls.push_back(self->name);
        if (self->toUnregister != nullptr)
            self->array->Unregister(&Listener::Call, self->toUnregister);
        if (self->toRegister != nullptr)
        {
            self->array->Register(nullptr, &Listener::Call, self->toRegister);
            // Cleared after one use, or each later pass would register the same listener again.
            self->toRegister = nullptr;
        }
    }
};

class CallbackArrayFixture : public testing::Test
{
protected:
    void RegisterAll()
    {
        for (Listener* listener : {&a, &b, &c})
            array.Register(nullptr, &Listener::Call, listener);
    }
    std::vector<std::string> Invoke()
    {
        std::vector<std::string> calls;
        array.Invoke(calls);
        return calls;
    }

    Array array;
    Listener a{"A", &array};
    Listener b{"B", &array};
    Listener c{"C", &array};
    Listener d{"D", &array};
};

using Calls = std::vector<std::string>;
}

TEST_F(CallbackArrayFixture, SelfRemovalDuringInvocationIsDeferred)
{
    RegisterAll();
    a.toUnregister = &a;
    // B and C still run after A has removed itself; shifting the entries at once would have moved
    // B into A's place and skipped it.
    EXPECT_EQ(Invoke(), (Calls{"A", "B", "C"}));
    // Counted after the pass, when the blanked entry has been closed up.
    EXPECT_EQ(array.GetCount(), 2u);
    EXPECT_EQ(Invoke(), (Calls{"B", "C"}));
}

TEST_F(CallbackArrayFixture, RemovingALaterEntrySkipsItInTheSamePass)
{
    RegisterAll();
    a.toUnregister = &b;
    EXPECT_EQ(Invoke(), (Calls{"A", "C"}));
    // With the trigger cleared, the second pass shows that B was really removed and not just
    // skipped once.
    a.toUnregister = nullptr;
    EXPECT_EQ(Invoke(), (Calls{"A", "C"}));
}

TEST_F(CallbackArrayFixture, EntryAddedDuringInvocationRunsInTheSamePass)
{
    RegisterAll();
    // D is appended behind C while B runs, and the pass goes on to the new end.
    b.toRegister = &d;
    EXPECT_EQ(Invoke(), (Calls{"A", "B", "C", "D"}));
    EXPECT_EQ(array.GetCount(), 4u);
}

TEST_F(CallbackArrayFixture, RemovalOutsideInvocationShiftsAtOnce)
{
    RegisterAll();
    array.Unregister(&Listener::Call, &a);
    EXPECT_EQ(array.GetCount(), 2u);
    EXPECT_EQ(Invoke(), (Calls{"B", "C"}));
    array.Unregister(&Listener::Call, &d); // not registered: nothing happens
    EXPECT_EQ(array.GetCount(), 2u);
}

TEST_F(CallbackArrayFixture, SameFunctionWithDifferentUserDataIsSeparate)
{
    array.Register(nullptr, &Listener::Call, &a);
    array.Register(nullptr, &Listener::Call, &b);
    EXPECT_EQ(Invoke(), (Calls{"A", "B"}));
    // Function and user data together identify an entry, so B stays although it uses the same
    // function.
    array.Unregister(&Listener::Call, &a);
    EXPECT_EQ(Invoke(), (Calls{"B"}));
}

namespace
{
// PlainCallback gets no user data, so it counts in a global, which the test must reset before use.
int g_PlainCalls = 0;
void PlainCallback(std::vector<std::string>&)
{
    ++g_PlainCalls;
}
}

TEST_F(CallbackArrayFixture, FullArrayRefusesTheNextRegistration)
{
    g_PlainCalls = 0;
    for (uint32_t i = 0; i < Array::kMaxCallback; ++i)
        EXPECT_TRUE(array.Register(&PlainCallback));
    LogCapture log;
    EXPECT_FALSE(array.Register(nullptr, &Listener::Call, &a));
    EXPECT_EQ(log.Messages(), (std::vector<std::string>{"Callback registration failed. Increase kMaxCallback."}));
    EXPECT_EQ(log.Entries()[0].type, LogType_Error);
    EXPECT_EQ(array.GetCount(), Array::kMaxCallback);
    Invoke();
    // 128 is kMaxCallback; the refused listener has not pushed out any entry.
    EXPECT_EQ(g_PlainCalls, 128);
}

namespace
{
// Re-enters the array once from inside its own invocation and removes the listener there.
struct Reentrant
{
    Array* array;
    Listener* victim;
    int depth = 0;
    static void Call(const void* userData, std::vector<std::string>& calls)
    {
        Reentrant* self = const_cast<Reentrant*>(static_cast<const Reentrant*>(userData));
        calls.push_back("R");
        // Only the first call, with depth 0, re-enters; without this test the nested pass would
        // recurse without end.
        if (self->depth++ == 0)
        {
            self->array->Invoke(calls);
            // Must come after the nested pass: the case needs a removal made when the inner
            // invocation has ended but the outer has not.
            self->array->Unregister(&Listener::Call, self->victim);
        }
    }
};
}

TEST_F(CallbackArrayFixture, NestedInvocationDoesNotEndTheOuterOne)
{
    // The inner pass finishes while the outer one still runs: a removal made after it must still
    // be deferred, or the outer loop would skip C.
    Reentrant reentrant{&array, &b};
    array.Register(nullptr, &Reentrant::Call, &reentrant);
    RegisterAll();
    // The outer R starts a nested pass, R A B C. Then B is removed, and the outer pass resumes
    // with A and C.
    EXPECT_EQ(Invoke(), (Calls{"R", "R", "A", "B", "C", "A", "C"}));
    EXPECT_FALSE(array.IsInvoking());
    EXPECT_EQ(array.GetCount(), 3u);
    // Any value but 0 keeps the callback from re-entering, so this pass is a plain one.
    reentrant.depth = 1;
    EXPECT_EQ(Invoke(), (Calls{"R", "A", "C"}));
}

namespace
{
// Parks the invoking thread inside its callback. Both flags are atomic because the worker and the
// test thread each set one and wait for the other.
struct Blocking
{
    std::atomic<bool> entered{false};
    std::atomic<bool> release{false};
    static void Call(const void* userData, std::vector<std::string>& calls)
    {
        Blocking* self = const_cast<Blocking*>(static_cast<const Blocking*>(userData));
        calls.push_back("blocking");
        self->entered = true;
        orvan::test::WaitUntil([&] { return self->release.load(); });
    }
};
}

TEST_F(CallbackArrayFixture, RemovalWhileAnotherThreadInvokesIsDeferred)
{
    Blocking blocking;
    array.Register(nullptr, &Blocking::Call, &blocking);
    RegisterAll();
    std::vector<std::string> workerCalls;
    std::thread worker([&] { array.Invoke(workerCalls); });
    // Waits until the worker is inside the first entry, so the removal below surely falls within a
    // running pass.
    orvan::test::WaitUntil([&] { return blocking.entered.load(); });

    array.Unregister(&Listener::Call, &a);
    EXPECT_EQ(array.GetCount(), 4u); // blanked, not shifted under the running loop
    blocking.release = true;
    // The join comes before reading workerCalls, a plain vector that the worker writes without a
    // lock.
    worker.join();

    EXPECT_EQ(workerCalls, (Calls{"blocking", "B", "C"}));
    EXPECT_EQ(array.GetCount(), 3u);
}

TEST(CallbackArray, ConcurrentInvocationsAndChangesKeepEveryLiveEntry)
{
    CallbackArray<std::atomic<int>&> array;
    static auto count = [](std::atomic<int>& calls) { calls.fetch_add(1); };
    // Keeps the lambda as one function pointer with the type Register expects.
    static void (*const kCount)(std::atomic<int>&) = count;
    for (int i = 0; i < 8; ++i)
        array.Register(kCount);

    std::atomic<bool> stop{false};
    std::atomic<int> badPasses{0};
    std::vector<std::thread> invokers;
    for (int t = 0; t < 3; ++t)
    {
        invokers.emplace_back([&] {
            while (!stop.load())
            {
                std::atomic<int> calls{0};
                array.Invoke(calls);
                // Each of the 8 permanent entries runs exactly once a pass, whatever churns around them.
                if (calls.load() % 1000 != 8)
                    badPasses.fetch_add(1);
            }
        });
    }
    // Adds 1000 so that its runs vanish in the remainder: 8 permanent calls and two churn calls
    // give 2008, and 2008 % 1000 is 8. A skipped or repeated permanent entry would change that 8.
    static auto churn = [](const void*, std::atomic<int>& calls) { calls.fetch_add(1000); };
    static void (*const kChurn)(const void*, std::atomic<int>&) = churn;
    // Removed entries wait for a moment without invocations to be compacted away, so the array
    // may fill up meanwhile; whatever it posts then is the refusal and nothing else.
    LogCapture log;
    int token = 0;
    for (int i = 0; i < 20000; ++i)
    {
        // When the array is full this registration is refused, and the removal after it then finds
        // nothing to remove.
        array.Register(nullptr, kChurn, &token);
        array.Unregister(kChurn, &token);
    }
    // Must be set before joining, since the invokers loop until they see it.
    stop = true;
    for (std::thread& thread : invokers)
        thread.join();
    // No pass is running any more, so the blanked entries can be closed up and the count must be
    // exactly the 8 permanent ones.
    array.Compact();
    EXPECT_EQ(badPasses.load(), 0);
    EXPECT_EQ(array.GetCount(), 8u);
    for (const std::string& message : log.Messages())
        ASSERT_EQ(message, "Callback registration failed. Increase kMaxCallback.");
}

namespace
{
void Tally(int& total)
{
    ++total;
}
}

TEST(CallbackArray, RegistrationAndInvocationNeverAllocate)
{
    // Created before the array, so allocations made by its construction would count as well.
    orvan::test::AllocationCounter counter;
    CallbackArray<int&> array;
    for (uint32_t i = 0; i < CallbackArrayBase::kMaxCallback; ++i)
        array.Register(&Tally);
    int total = 0;
    array.Invoke(total);
    // The same function is registered 128 times, and one call removes a single entry, leaving 127.
    array.Unregister(&Tally);
    array.Invoke(total);
    // The first pass adds 128 and the second 127, 255 in all.
    EXPECT_EQ(total, 128 + 127);
    EXPECT_EQ(counter.Allocations(), 0);
    EXPECT_EQ(counter.Reallocations(), 0);
}
