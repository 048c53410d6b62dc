#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "Runtime/Threads/LightweightSemaphore.h"
#include "Runtime/Threads/PlatformSemaphore.h"
#include "Tests/Support/WaitUntil.h"

using orvan::test::WaitUntil;

namespace
{
// True when one WaitForSignal on semaphore returns within limit. Otherwise the waiting thread is
// let go with a signal of its own, so a lost signal fails the test instead of hanging it.
bool WaitReturnsWithin(PlatformSemaphore& semaphore, std::chrono::milliseconds limit)
{
    std::atomic<bool> woke{false};
    std::thread waiter([&] {
        semaphore.WaitForSignal();
        woke = true;
    });
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!woke.load() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const bool result = woke.load();
    if (!result)
        semaphore.Signal();
    waiter.join();
    return result;
}
}

TEST(PlatformSemaphore, SignalsBeforeTheWaitAreKept)
{
    PlatformSemaphore semaphore;
    semaphore.Signal();
    semaphore.Signal();
    EXPECT_TRUE(WaitReturnsWithin(semaphore, std::chrono::seconds(10)));
    EXPECT_TRUE(WaitReturnsWithin(semaphore, std::chrono::seconds(10)));
    // Both signals are used up.
    EXPECT_FALSE(WaitReturnsWithin(semaphore, std::chrono::milliseconds(50)));
}

TEST(PlatformSemaphore, WakesAWaitingThread)
{
    PlatformSemaphore request;
    PlatformSemaphore reply;
    std::atomic<int> rounds{0};
    std::thread worker([&] {
        for (int i = 0; i < 100; ++i)
        {
            request.WaitForSignal();
            rounds.fetch_add(1);
            reply.Signal();
        }
    });
    for (int i = 0; i < 100; ++i)
    {
        request.Signal();
        reply.WaitForSignal();
        EXPECT_EQ(rounds.load(), i + 1);
    }
    worker.join();
}

TEST(PlatformSemaphore, ResetDropsPendingSignals)
{
    PlatformSemaphore semaphore;
    semaphore.Signal();
    semaphore.Reset();
    // A waiter can only get through with a new signal: the one before the reset is gone.
    EXPECT_FALSE(WaitReturnsWithin(semaphore, std::chrono::milliseconds(100)));
    semaphore.Signal();
    EXPECT_TRUE(WaitReturnsWithin(semaphore, std::chrono::seconds(10)));
}

struct CeilingCase
{
    int32_t initial;
    int64_t ceiling;
    int32_t signal;
    int32_t expected;
};

class LightweightSemaphoreCeiling : public testing::TestWithParam<CeilingCase>
{
};

TEST_P(LightweightSemaphoreCeiling, SignalStopsAtTheCeiling)
{
    const CeilingCase& c = GetParam();
    LightweightSemaphore semaphore(c.initial, c.ceiling);
    semaphore.Signal(c.signal);
    EXPECT_EQ(semaphore.GetCount(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, LightweightSemaphoreCeiling,
    testing::Values(CeilingCase{0, 3, 5, 3}, CeilingCase{0, 3, 2, 2}, CeilingCase{3, 3, 1, 3}, CeilingCase{1, 10, 4, 5},
        CeilingCase{0, INT32_MAX, 1, 1}));

TEST(LightweightSemaphore, CountGoesNegativeByTheWaitersAndSignalWakesThem)
{
    LightweightSemaphore semaphore(0, 3);
    std::atomic<int> finished{0};
    std::thread first([&] { semaphore.Wait(); finished.fetch_add(1); });
    std::thread second([&] { semaphore.Wait(); finished.fetch_add(1); });
    WaitUntil([&] { return semaphore.GetCount() == -2; });
    EXPECT_EQ(finished.load(), 0);

    // The raise covers both waiters and the count ends at min(-2 + 5, ceiling 3).
    semaphore.Signal(5);
    first.join();
    second.join();
    EXPECT_EQ(finished.load(), 2);
    EXPECT_EQ(semaphore.GetCount(), 3);
}

TEST(LightweightSemaphore, WaitTakesAnAvailableCountWithoutSleeping)
{
    LightweightSemaphore semaphore(2, 10);
    semaphore.Wait();
    semaphore.Wait();
    EXPECT_EQ(semaphore.GetCount(), 0);
}
