// Monitors under contention, misuse and collection: mutual exclusion and wake-ups between threads, the exception for
// calls without the lock, wait and pulse accounting, and monitor records of collected objects.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include "Tests/Zorbel/Fixtures.h"
#include "Zorbel/Corlib/Array.h"
#include "Zorbel/Corlib/Monitor.h"

using namespace TestManaged;
using Managed::System::Threading::Lock;
using Managed::System::Threading::Monitor;
using Managed::System::Threading::MonitorRecordHint;
namespace z = zorbel;

namespace {

const char kNotOwnerText[] =
    "SynchronizationLockException: Object synchronization method was called from an unsynchronized block of code.";

// Runs `body` on an attached thread that holds `gate` until `body` returns.
void WhileAnotherThreadHolds(Ref<Object> gate, const std::function<void()>& body) {
    std::atomic<int> stage{0};
    std::thread holder([&] {
        z::AttachThread(z::CurrentDomain());
        Lock l(gate);
        stage = 1;
        while (stage != 2) std::this_thread::yield();
    });
    while (stage != 1) std::this_thread::yield();
    body();
    stage = 2;
    holder.join();
}

void SpinUntil(const std::atomic<int>& value, int wanted) {
    while (value.load() != wanted) std::this_thread::yield();
}

// Objects locked here and never released; only their hidden addresses leave the frame.
[[gnu::noinline]] std::vector<uintptr_t> LockAndAbandon(int count) {
    std::vector<uintptr_t> addresses;
    for (int i = 0; i < count; ++i) {
        Ref<Component> c = z::Allocate<Component>();
        Monitor::Enter(c);
        addresses.push_back(~reinterpret_cast<uintptr_t>(c.Object()));
    }
    return addresses;
}

[[gnu::noinline]] void LockAndReleaseFresh(int count) {
    for (int i = 0; i < count; ++i) {
        Ref<Component> c = z::Allocate<Component>();
        Lock l(c);
    }
}

}  // namespace

TEST(ZorbelMonitor, CallsThatNeedTheLockRaiseWithoutIt)
{
    struct Call {
        const char* name;
        std::function<void(Ref<Object>)> run;
    };
    const Call calls[] = {
        {"Exit", [](Ref<Object> o) { Monitor::Exit(o); }},
        {"Wait", [](Ref<Object> o) { Monitor::Wait(o, 0); }},
        {"Wait forever", [](Ref<Object> o) { Monitor::Wait(o); }},
        {"Pulse", [](Ref<Object> o) { Monitor::Pulse(o); }},
        {"PulseAll", [](Ref<Object> o) { Monitor::PulseAll(o); }},
    };
    for (const Call& call : calls) {
        SCOPED_TRACE(call.name);
        Ref<Object> never = z::New<Component>();
        EXPECT_EQ(Raised([&] { call.run(never); }), kNotOwnerText);
        EXPECT_EQ(Raised([&] { call.run(nullptr); }), "ArgumentNullException: Value cannot be null.\nParameter name: obj");

        // Entered twice and left twice: the lock is gone again.
        Ref<Object> released = z::New<Component>();
        Monitor::Enter(released);
        Monitor::Enter(released);
        Monitor::Exit(released);
        EXPECT_TRUE(Monitor::IsEntered(released));
        Monitor::Exit(released);
        EXPECT_EQ(Raised([&] { call.run(released); }), kNotOwnerText);

        // Another thread's lock is not ours, and the failed call leaves it with that thread.
        Ref<Object> held = z::New<Component>();
        WhileAnotherThreadHolds(held, [&] {
            EXPECT_FALSE(Monitor::IsEntered(held));
            EXPECT_EQ(Raised([&] { call.run(held); }), kNotOwnerText);
            EXPECT_FALSE(Monitor::TryEnter(held));
        });
        EXPECT_TRUE(Monitor::TryEnter(held));
        Monitor::Exit(held);
    }
}

// A lock block leaves its lock however the thread's recent records changed meanwhile, and raises when its lock was
// already given up inside it.
TEST(ZorbelMonitor, ALockBlockLeavesItsOwnLockWhateverHappenedInside)
{
    Ref<Object> gate = z::New<Component>();
    auto others = Managed::System::Array<Ref<Component>>::New(64);
    for (int i = 0; i < 64; ++i) others[i] = z::New<Component>();
    {
        Lock outer(gate);
        for (int i = 0; i < 64; ++i) {
            Lock inner(others[i]);   // pushes the gate's record out of this thread's recent ones
            Lock again(gate);
        }
        EXPECT_TRUE(Monitor::IsEntered(gate));
    }
    EXPECT_FALSE(Monitor::IsEntered(gate));
    std::atomic<int> taken{0};
    std::thread other([&] {
        z::AttachThread(z::CurrentDomain());
        taken = Monitor::TryEnter(gate) ? 1 : 2;
        if (taken == 1) Monitor::Exit(gate);
    });
    other.join();
    EXPECT_EQ(taken.load(), 1);

    EXPECT_EQ(Raised([&] {
                  Lock l(gate);
                  Monitor::Exit(gate);
              }),
              kNotOwnerText);
    EXPECT_FALSE(Monitor::IsEntered(gate));
}

// A hint is only a guess at the record: one naming another object's record must not lock that object, and threads that
// share a hint still exclude one another.
TEST(ZorbelMonitor, ALockBlockWithARecordHintTakesOnlyItsOwnObjectsLock)
{
    Ref<Object> first = z::New<Component>();
    Ref<Object> second = z::New<Component>();
    MonitorRecordHint hint;
    {
        Lock l(first, hint);   // leaves the first object's record in the hint
        EXPECT_TRUE(Monitor::IsEntered(first));
    }
    {
        Lock l(second, hint);
        EXPECT_TRUE(Monitor::IsEntered(second));
        EXPECT_FALSE(Monitor::IsEntered(first));
        std::atomic<int> taken{0};   // the first object's lock is free for another thread meanwhile
        std::thread other([&] {
            z::AttachThread(z::CurrentDomain());
            taken = Monitor::TryEnter(first) ? 1 : 2;
            if (taken == 1) Monitor::Exit(first);
        });
        other.join();
        EXPECT_EQ(taken.load(), 1);
    }
    EXPECT_FALSE(Monitor::IsEntered(second));

    MonitorRecordHint shared;
    constexpr int kThreads = 4;
    constexpr int kRounds = 5000;
    int64_t counter = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&] {
            z::AttachThread(z::CurrentDomain());
            for (int i = 0; i < kRounds; ++i) {
                Lock l(second, shared);
                Lock again(second, shared);
                ++counter;
            }
        });
    }
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(counter, int64_t{kThreads} * kRounds);
    EXPECT_FALSE(Monitor::IsEntered(second));
}

// A hold taken without a block is left, or adopted by a block, exactly as a block's own lock: one level of a lock
// the thread holds already, nothing of another thread's, and the exception when a Monitor.Exit gave it up meanwhile.
TEST(ZorbelMonitor, AHoldTakenWithoutABlockIsLeftOrAdoptedAsABlocksLock)
{
    Ref<Object> gate = z::New<Component>();
    MonitorRecordHint hint;
    EXPECT_EQ(Lock::TakeInline(gate.Object(), hint).words, nullptr);   // the hint names no record yet
    {
        Lock l(gate, hint, Lock::Hold{nullptr, 0});   // so the block takes the lock itself, and fills the hint
        EXPECT_TRUE(Monitor::IsEntered(gate));
    }
    EXPECT_FALSE(Monitor::IsEntered(gate));

    Lock::Hold hold = Lock::TakeInline(gate.Object(), hint);
    ASSERT_NE(hold.words, nullptr);
    EXPECT_TRUE(Monitor::IsEntered(gate));
    Lock::LeaveInline(gate, hold);
    EXPECT_FALSE(Monitor::IsEntered(gate));

    // A lock left at its last level and then taken and left through Monitor is free again for either form.
    Monitor::Enter(gate);
    Monitor::Exit(gate);
    {
        Lock l(gate, hint, Lock::TakeInline(gate.Object(), hint));
        EXPECT_TRUE(Monitor::IsEntered(gate));
    }
    EXPECT_FALSE(Monitor::IsEntered(gate));
    EXPECT_EQ(Raised([&] { Monitor::Exit(gate); }), kNotOwnerText);

    Monitor::Enter(gate);
    hold = Lock::TakeInline(gate.Object(), hint);
    ASSERT_NE(hold.words, nullptr);
    Lock::LeaveInline(gate, hold);
    EXPECT_TRUE(Monitor::IsEntered(gate));   // still the Monitor.Enter's level
    Monitor::Exit(gate);
    EXPECT_FALSE(Monitor::IsEntered(gate));

    EXPECT_EQ(Raised([&] {
                  Lock::Hold given = Lock::TakeInline(gate.Object(), hint);
                  Monitor::Exit(gate);
                  Lock::LeaveInline(gate, given);
              }),
              kNotOwnerText);
    EXPECT_FALSE(Monitor::IsEntered(gate));

    WhileAnotherThreadHolds(gate, [&] {
        EXPECT_EQ(Lock::TakeInline(gate.Object(), hint).words, nullptr);
        EXPECT_FALSE(Monitor::IsEntered(gate));
        EXPECT_FALSE(Monitor::TryEnter(gate));
    });

    // Threads that take the lock by hand where they can, and in a block that adopts or takes it otherwise, still
    // exclude one another.
    constexpr int kThreads = 4;
    constexpr int kRounds = 5000;
    int64_t counter = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&] {
            z::AttachThread(z::CurrentDomain());
            for (int i = 0; i < kRounds; ++i) {
                Lock::Hold mine = Lock::TakeInline(gate.Object(), hint);
                if (mine.words && i % 2 == 0) {
                    ++counter;
                    Lock::LeaveInline(gate, mine);
                } else {
                    Lock l(gate, hint, mine);
                    ++counter;
                }
            }
        });
    }
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(counter, int64_t{kThreads} * kRounds);
    EXPECT_FALSE(Monitor::IsEntered(gate));
}

// A lock biased to a thread is held by it without the owner word; every other way of taking the lock must wait for
// such a hold to end, and takes the bias away, until the thread biases the lock to itself again.
TEST(ZorbelMonitor, EveryOtherWayOfTakingABiasedLockWaitsForTheBiasHoldAndEndsTheBias)
{
    Ref<Object> gate = z::New<Component>();
    MonitorRecordHint hint;
    auto bias = [&] {
        Lock::Hold hold = Lock::TakeInline(gate.Object(), hint);
        if (!hold.words) {
            Lock l(gate, hint, hold);   // fills the hint
            hold = Lock::TakeInline(gate.Object(), hint);
        }
        ASSERT_NE(hold.words, nullptr);
        Lock::BiasToHolder(hold.words);
        Lock::LeaveInline(gate, hold);
    };
    EXPECT_EQ(Lock::TakeBiased(gate.Object(), hint), nullptr);   // no record yet
    bias();
    if (!Managed::System::Threading::MonitorCache::t_blockId) GTEST_SKIP() << "no process-wide barrier here";
    ASSERT_NE(Lock::TakeBiased(gate.Object(), hint), nullptr);
    Lock::LeaveBiased(hint.words.load());

    struct Way {
        const char* name;
        std::function<void()> takeAndLeave;   // on the other thread
    };
    MonitorRecordHint otherHint;
    const Way ways[] = {
        {"Monitor.Enter", [&] { Monitor::Enter(gate); Monitor::Exit(gate); }},
        {"Monitor.TryEnter", [&] { ASSERT_TRUE(Monitor::TryEnter(gate)); Monitor::Exit(gate); }},
        {"lock block", [&] { Lock l(gate); }},
        {"lock block with a hint", [&] { Lock l(gate, otherHint); }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        bias();
        Managed::System::Threading::MonitorLockWords* held = Lock::TakeBiased(gate.Object(), hint);
        ASSERT_NE(held, nullptr);
        std::atomic<int> stage{0};   // 1 once the other thread starts, 2 once it has taken and left the lock
        std::thread other([&] {
            z::AttachThread(z::CurrentDomain());
            stage = 1;
            way.takeAndLeave();
            stage = 2;
        });
        while (stage.load() == 0) std::this_thread::yield();
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        EXPECT_EQ(stage.load(), 1);   // still waiting for the bias hold
        Lock::LeaveBiased(held);
        other.join();
        EXPECT_EQ(stage.load(), 2);
        Managed::System::Threading::MonitorLockWords* after = Lock::TakeBiased(gate.Object(), hint);
        EXPECT_EQ(after, nullptr);   // the bias is gone
        if (after) Lock::LeaveBiased(after);
        EXPECT_FALSE(Monitor::IsEntered(gate));
    }

    // The biased thread holding through the bias where it can and biasing again now and then, against threads taking
    // the lock in blocks: a plain counter stays whole only if they exclude one another.
    constexpr int kThreads = 3;
    constexpr int kRounds = 20000;
    int64_t counter = 0;
    std::atomic<bool> start{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&] {
            z::AttachThread(z::CurrentDomain());
            while (!start) std::this_thread::yield();
            for (int i = 0; i < kRounds; ++i) {
                Lock l(gate, otherHint);
                ++counter;
            }
        });
    }
    start = true;
    int biasedHolds = 0;
    for (int i = 0; i < kRounds; ++i) {
        if (Managed::System::Threading::MonitorLockWords* mine = Lock::TakeBiased(gate.Object(), hint)) {
            ++counter;
            ++biasedHolds;
            Lock::LeaveBiased(mine);
            continue;
        }
        Lock::Hold hold = Lock::TakeInline(gate.Object(), hint);
        Lock l(gate, hint, hold);
        ++counter;
        if (i % 16 == 0) Lock::BiasToHolder(hint.words.load());
    }
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(counter, int64_t{kThreads + 1} * kRounds);
    EXPECT_GT(biasedHolds, 0);
    EXPECT_FALSE(Monitor::IsEntered(gate));
}

TEST(ZorbelMonitor, ThreadsTakeTurnsAndABlockedEnterWakesWhenTheHolderLeaves)
{
    // A plain counter: only mutual exclusion keeps the increments whole. Every hand-over between the threads passes
    // through a blocked Enter that the leaving holder must wake.
    Ref<Object> gate = z::New<Component>();
    constexpr int kThreads = 4;
    constexpr int kRounds = 20000;
    int64_t counter = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&] {
            z::AttachThread(z::CurrentDomain());
            for (int i = 0; i < kRounds; ++i) {
                Lock l(gate);
                Lock again(gate);   // re-entry on the holder's own thread
                ++counter;
            }
        });
    }
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(counter, int64_t{kThreads} * kRounds);
    EXPECT_FALSE(Monitor::IsEntered(gate));

    // Strict alternation: each side waits in Enter while the other holds the lock.
    std::atomic<int> turn{0};
    std::thread other([&] {
        z::AttachThread(z::CurrentDomain());
        for (int i = 0; i < 200; ++i) {
            SpinUntil(turn, 1);
            Lock l(gate);
            turn = 2;
            std::this_thread::yield();
        }
    });
    for (int i = 0; i < 200; ++i) {
        Monitor::Enter(gate);
        turn = 1;
        std::this_thread::yield();   // the other thread now blocks in Enter
        Monitor::Exit(gate);
        SpinUntil(turn, 2);
        turn = 0;
    }
    other.join();
}

TEST(ZorbelMonitor, WaitGivesUpEveryLevelAndPulsesWakeAsManyAsTheyCount)
{
    Ref<Object> gate = z::New<Component>();
    // A timed-out wait comes back holding the lock as deeply as before.
    Monitor::Enter(gate);
    Monitor::Enter(gate);
    EXPECT_FALSE(Monitor::Wait(gate, 5));
    Monitor::Exit(gate);
    EXPECT_TRUE(Monitor::IsEntered(gate));
    Monitor::Exit(gate);
    EXPECT_FALSE(Monitor::IsEntered(gate));

    constexpr int kWaiters = 3;
    std::atomic<int> waiting{0}, woken{0}, deepAfterWait{0};
    std::vector<std::thread> waiters;
    for (int t = 0; t < kWaiters; ++t) {
        waiters.emplace_back([&] {
            z::AttachThread(z::CurrentDomain());
            Lock l(gate);
            Lock deeper(gate);
            ++waiting;
            const bool pulsed = Monitor::Wait(gate);
            Monitor::Exit(gate);   // the outer level is still held after one exit
            deepAfterWait += pulsed && Monitor::IsEntered(gate);
            Monitor::Enter(gate);
            ++woken;
        });
    }
    // Each waiter gave both of its levels up, so the lock is free to take while they wait.
    SpinUntil(waiting, kWaiters);
    {
        Lock l(gate);
        Monitor::Pulse(gate);
    }
    SpinUntil(woken, 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(woken.load(), 1);   // one pulse, one waiter
    {
        Lock l(gate);
        Monitor::PulseAll(gate);
    }
    for (std::thread& t : waiters) t.join();
    EXPECT_EQ(woken.load(), kWaiters);
    EXPECT_EQ(deepAfterWait.load(), kWaiters);
    {
        // A pulse with nobody waiting is not kept for a later waiter.
        Lock l(gate);
        Monitor::Pulse(gate);
        EXPECT_FALSE(Monitor::Wait(gate, 5));
    }
}

TEST(ZorbelMonitor, RecordsOfCollectedObjectsAreDroppedAndNeverReachANewObject)
{
    // Locks left held on objects that then die: new objects at the same addresses start unlocked. A few at a time,
    // so that this thread's last lookups, which it keeps, still name the dead objects' records.
    int reused = 0, entered = 0, exitRaised = 0, relocked = 0;
    for (int round = 0; round < 25; ++round) {
        std::vector<uintptr_t> abandoned = LockAndAbandon(4);
        z::Collect();
        z::Collect();
        std::sort(abandoned.begin(), abandoned.end());
        // Kept in managed memory, so the collector sees them and the next allocations take other addresses.
        auto found = Managed::System::Array<Ref<Component>>::New(4);
        int inRound = 0;
        for (int i = 0; i < 4000 && inRound < 4; ++i) {
            Ref<Component> c = z::Allocate<Component>();
            if (!std::binary_search(abandoned.begin(), abandoned.end(), ~reinterpret_cast<uintptr_t>(c.Object())))
                continue;
            found[inRound++] = c;
            entered += Monitor::IsEntered(c);
            exitRaised += Raised([&] { Monitor::Exit(c); }) == kNotOwnerText;
            Lock l(c);
            relocked += Monitor::IsEntered(c);
        }
        reused += inRound;
    }
    ASSERT_GT(reused, 20);
    EXPECT_EQ(entered, 0);
    EXPECT_EQ(exitRaised, reused);
    EXPECT_EQ(relocked, reused);

    // Objects locked once and dropped, round after round: the table keeps only about as many records as live.
    size_t largest = 0;
    for (int round = 0; round < 30; ++round) {
        LockAndReleaseFresh(500);
        z::Collect();
        largest = std::max(largest, Managed::System::Threading::MonitorTableSize());
    }
    EXPECT_LT(largest, size_t{6000});   // 15,000 objects were locked
}
