/*
 * Checks that Mutex lets its owner lock again but keeps other threads out, and that both Mutex and
 * SimpleLock protect a plain counter from lost updates.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "Runtime/Threads/Mutex.h"
#include "Runtime/Threads/SimpleLock.h"

namespace
{
// Several threads bump a plain counter under the lock; any lost update shows a broken lock.
template<typename Lock>
int CountUnderLock(Lock& lock)
{
    constexpr int kThreads = 4;
    constexpr int kIterations = 20000;
    int counter = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
    {
        threads.emplace_back([&] {
            for (int i = 0; i < kIterations; ++i)
            {
                typename Lock::AutoLock scope(lock);
                // The increment is a plain read and write, so two threads inside at once could
                // both store the same value and leave the total below 80000.
                ++counter;
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    return counter;
}
}

TEST(Mutex, OwnerMayLockAgain)
{
    Mutex mutex;
    mutex.Lock();
    EXPECT_TRUE(mutex.TryLock());
    // Each successful lock, TryLock included, needs its own Unlock before the mutex is free.
    mutex.Unlock();
    mutex.Unlock();
    mutex.WaitUntilFree();
}

TEST(Mutex, TryLockFailsWhileAnotherThreadHoldsIt)
{
    Mutex mutex;
    bool takenElsewhere = true;
    {
        Mutex::AutoLock scope(mutex);
        // The attempt needs a second thread, since the owner's own TryLock would succeed.
        std::thread([&] { takenElsewhere = mutex.TryLock(); }).join();
    }
    EXPECT_FALSE(takenElsewhere);

    std::thread([&] {
        takenElsewhere = mutex.TryLock();
        if (takenElsewhere)
            mutex.Unlock();
    }).join();
    EXPECT_TRUE(takenElsewhere);
}

TEST(Mutex, ExcludesOtherThreads)
{
    Mutex mutex;
    EXPECT_EQ(CountUnderLock(mutex), 4 * 20000);
}

TEST(SimpleLock, ExcludesOtherThreads)
{
    SimpleLock lock;
    EXPECT_EQ(CountUnderLock(lock), 4 * 20000);
}
