/*
 * Checks that TempAlloc requests are served by the calling thread's own StackAllocator and where
 * they go when there is none or it is too small. The main thread already has a stack; another
 * thread gets one from ThreadInitialize and gives it up in ThreadCleanup, both called on that
 * thread. In pass-through builds the stacks have no block, so the expectations depend on
 * kAllocatorPassthrough. The tests share the registry's single instance and therefore leave the
 * main stack empty behind them.
 */
#include "Runtime/Memory/TLSAllocator.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "Runtime/Memory/AllocatorRegistry.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Memory/MemoryPassthrough.h"
#include "Runtime/Memory/StackAllocator.h"
#include "Tests/Support/AllocationCounter.h"
#include "Tests/Support/LogCapture.h"

namespace
{
using orvan::test::LogCapture;

// The registry's one instance. What GetThreadAllocator and IsAssigned answer depends on the
// calling thread, so the tests call this inside the thread they examine.
TLSAllocator<StackAllocator>& ThreadTemp()
{
    return *GetAllocatorRegistry().GetThreadTempAllocator();
}

TEST(TLSAllocator, MainThreadTempAllocComesFromItsStack)
{
    StackAllocator* stack = ThreadTemp().GetThreadAllocator();
    ASSERT_NE(stack, nullptr);
    EXPECT_EQ(stack->GetFallbackLabel(), kMemTempJobAlloc);
    void* ptr = ORVAN_MALLOC(kMemTempAlloc, 64);
    // Without a block in the stack, the request falls through to the main thread's fallback label.
    if (kAllocatorPassthrough)
        EXPECT_EQ(FindAllocatorForPointer(ptr), GetAllocatorForLabel(kMemTempJobAlloc));
    else
        EXPECT_TRUE(stack->IsInBlock(ptr));
    ORVAN_FREE(kMemTempAlloc, ptr);
    EXPECT_TRUE(stack->IsEmpty());
}

// The entry points serve TempAlloc from the thread's stack themselves; they must keep the
// registry's rules (size 0, the least alignment, the fallback, frees out of order) and still
// tell an observer.
TEST(TLSAllocator, EntryPointsServeTempAllocFromTheStackByTheRegistryRules)
{
    if (kAllocatorPassthrough)
        GTEST_SKIP() << "pass-through stacks have no block";
    StackAllocator* stack = ThreadTemp().GetThreadAllocator();
    ASSERT_NE(stack, nullptr);
    ASSERT_TRUE(stack->IsEmpty());
    const int countBefore = stack->GetNumberOfAllocations();

    struct Case
    {
        size_t size;
        size_t alignment;
        size_t servedSize;
        uintptr_t servedAlignment;
    };
    // Size 0 is served as 1 byte, and alignments 1 and 0 are raised to 16; the 40 bytes at
    // alignment 64 stay as asked.
    const Case cases[] = {{0, 16, 1, 16}, {8, 1, 8, 16}, {40, 64, 40, 64}, {24, 0, 24, 16}};
    std::vector<void*> made;
    for (const Case& c : cases)
    {
        void* ptr = ORVAN_MALLOC_ALIGNED(kMemTempAlloc, c.size, c.alignment);
        ASSERT_TRUE(stack->IsInBlock(ptr)) << c.size;
        EXPECT_EQ(stack->GetPtrSize(ptr), c.servedSize);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(ptr) % c.servedAlignment, 0u) << c.alignment;
        made.push_back(ptr);
    }
    EXPECT_EQ(stack->GetNumberOfAllocations(), countBefore + 4);

    // Larger than the block: the main thread's fallback label takes it, and TempAlloc frees it.
    void* large = ORVAN_MALLOC(kMemTempAlloc, AllocatorRegistry::kMainThreadTempBlockSize + 1);
    ASSERT_NE(large, nullptr);
    EXPECT_FALSE(stack->IsInBlock(large));
    EXPECT_EQ(FindAllocatorForPointer(large), GetAllocatorForLabel(kMemTempJobAlloc));
    ORVAN_FREE(kMemTempAlloc, large);
    EXPECT_EQ(FindAllocatorForPointer(large), nullptr);

    // Out of order: the first ones only become free space once the top goes.
    ORVAN_FREE(kMemTempAlloc, made[0]);
    ORVAN_FREE(kMemTempAlloc, made[2]);
    EXPECT_FALSE(stack->IsEmpty());
    ORVAN_FREE(kMemTempAlloc, made[3]);
    // Freeing made[3] pops it and the already marked made[2], but made[1] is still live and keeps
    // made[0] below it in place. Freeing made[1] then pops both.
    EXPECT_FALSE(stack->IsEmpty());
    ORVAN_FREE(kMemTempAlloc, made[1]);
    EXPECT_TRUE(stack->IsEmpty());
    EXPECT_EQ(stack->GetNumberOfAllocations(), countBefore);

    // Opened only now, so it sees a single pair of calls. Being observed must not move the
    // allocation off the stack.
    orvan::test::AllocationCounter counter;
    void* watched = ORVAN_MALLOC(kMemTempAlloc, 32);
    EXPECT_TRUE(stack->IsInBlock(watched));
    ORVAN_FREE(kMemTempAlloc, watched);
    EXPECT_EQ(counter.Allocations(kMemTempAlloc), 1);
    EXPECT_EQ(counter.Frees(kMemTempAlloc), 1);
    EXPECT_TRUE(stack->IsEmpty());
}

TEST(TLSAllocator, ThreadWithoutAStackUsesTempOverflow)
{
    // This thread never calls ThreadInitialize, so it has no stack, and the overflow label takes
    // the block, its reallocation and the free.
    std::thread([] {
        EXPECT_FALSE(ThreadTemp().IsAssigned());
        void* ptr = ORVAN_MALLOC(kMemTempAlloc, 64);
        ASSERT_NE(ptr, nullptr);
        EXPECT_EQ(FindAllocatorForPointer(ptr), GetAllocatorForLabel(kMemTempOverflow));
        ptr = ORVAN_REALLOC(kMemTempAlloc, ptr, 128);
        EXPECT_EQ(FindAllocatorForPointer(ptr), GetAllocatorForLabel(kMemTempOverflow));
        ORVAN_FREE(kMemTempAlloc, ptr);
        EXPECT_FALSE(GetAllocatorForLabel(kMemTempOverflow)->Contains(ptr));
    }).join();
}

TEST(TLSAllocator, EngineThreadGetsItsOwnStackUntilCleanup)
{
    std::thread([] {
        AllocatorRegistry::ThreadInitialize(65536);
        StackAllocator* stack = ThreadTemp().GetThreadAllocator();
        ASSERT_NE(stack, nullptr);
        // Differs from the main thread, whose stack falls back to kMemTempJobAlloc.
        EXPECT_EQ(stack->GetFallbackLabel(), kMemTempOverflow);
        EXPECT_EQ(stack->GetBlockSize(), kAllocatorPassthrough ? 0u : 65536u);
        void* ptr = ORVAN_MALLOC(kMemTempAlloc, 100);
        EXPECT_EQ(ptr != nullptr && stack->IsInBlock(ptr), !kAllocatorPassthrough);
        // Freed before ThreadCleanup, which takes this thread's stack away.
        ORVAN_FREE(kMemTempAlloc, ptr);
        AllocatorRegistry::ThreadCleanup();
        EXPECT_FALSE(ThreadTemp().IsAssigned());
    }).join();
}

// More live threads than the statistics table has slots: every thread still gets a working
// stack; the ones beyond the table are only left out of the sums.
TEST(TLSAllocator, ThreadsBeyondTheSlotTableStillWork)
{
    // The main thread holds one slot already, so kMaxThreads - 1 of these threads get one and 13
    // go without.
    constexpr int kThreads = TLSAllocator<StackAllocator>::kMaxThreads + 12;
    std::mutex mutex;
    std::condition_variable changed;
    int ready = 0;
    bool release = false;
    // Atomic because the threads raise it before they take the mutex.
    std::atomic<int> working{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i)
    {
        threads.emplace_back([&] {
            AllocatorRegistry::ThreadInitialize(4096);
            void* ptr = ORVAN_MALLOC(kMemTempAlloc, 32);
            if (ptr != nullptr && ThreadTemp().IsAssigned())
                ++working;
            std::unique_lock<std::mutex> lock(mutex);
            ++ready;
            changed.notify_all();
            // Each thread waits here with its block and stack still in use, so all stacks exist at
            // the same time. The predicate covers early wake-ups and a release set before the wait
            // began.
            changed.wait(lock, [&] { return release; });
            lock.unlock();
            ORVAN_FREE(kMemTempAlloc, ptr);
            AllocatorRegistry::ThreadCleanup();
        });
    }
    {
        std::unique_lock<std::mutex> lock(mutex);
        // The sums below are read only after every thread has its stack, and before release lets
        // the first one clean up.
        changed.wait(lock, [&] { return ready == kThreads; });
    }
    EXPECT_EQ(working.load(), kThreads);
    EXPECT_EQ(ThreadTemp().GetThreadAllocatorCount(), TLSAllocator<StackAllocator>::kMaxThreads);
    if (!kAllocatorPassthrough)
    {
        // The main thread's block plus 4096 bytes for each of the other kMaxThreads - 1 slots; the
        // blocks of the 13 threads without a slot are missing from the sum.
        EXPECT_EQ(ThreadTemp().GetReservedSize(), AllocatorRegistry::kMainThreadTempBlockSize + 4096u * (TLSAllocator<StackAllocator>::kMaxThreads - 1));
    }
    {
        std::lock_guard<std::mutex> lock(mutex);
        release = true;
    }
    changed.notify_all();
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(ThreadTemp().GetThreadAllocatorCount(), 1);
}

TEST(TLSAllocator, OnlyOneInstanceIsAllowed)
{
    LogCapture log;
    {
        // The registry's instance exists already, so this one is the second. It lives in an inner
        // scope, so the single expected message covers its construction and its destruction.
        TLSAllocator<StackAllocator> second("SECOND");
    }
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"Only one instance of the TLS allocator is allowed because of TLS implementation"});
    EXPECT_EQ(log.Entries()[0].type, LogType_Error);
}
}
