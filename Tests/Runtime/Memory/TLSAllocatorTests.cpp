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
#include "Tests/Support/LogCapture.h"

namespace
{
using orvan::test::LogCapture;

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
    if (kAllocatorPassthrough)
        EXPECT_EQ(FindAllocatorForPointer(ptr), GetAllocatorForLabel(kMemTempJobAlloc));
    else
        EXPECT_TRUE(stack->IsInBlock(ptr));
    ORVAN_FREE(kMemTempAlloc, ptr);
    EXPECT_TRUE(stack->IsEmpty());
}

TEST(TLSAllocator, ThreadWithoutAStackUsesTempOverflow)
{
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
        EXPECT_EQ(stack->GetFallbackLabel(), kMemTempOverflow);
        EXPECT_EQ(stack->GetBlockSize(), kAllocatorPassthrough ? 0u : 65536u);
        void* ptr = ORVAN_MALLOC(kMemTempAlloc, 100);
        EXPECT_EQ(ptr != nullptr && stack->IsInBlock(ptr), !kAllocatorPassthrough);
        ORVAN_FREE(kMemTempAlloc, ptr);
        AllocatorRegistry::ThreadCleanup();
        EXPECT_FALSE(ThreadTemp().IsAssigned());
    }).join();
}

// More live threads than the statistics table has slots: every thread still gets a working
// stack; the ones beyond the table are only left out of the sums.
TEST(TLSAllocator, ThreadsBeyondTheSlotTableStillWork)
{
    constexpr int kThreads = TLSAllocator<StackAllocator>::kMaxThreads + 12;
    std::mutex mutex;
    std::condition_variable changed;
    int ready = 0;
    bool release = false;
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
            changed.wait(lock, [&] { return release; });
            lock.unlock();
            ORVAN_FREE(kMemTempAlloc, ptr);
            AllocatorRegistry::ThreadCleanup();
        });
    }
    {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [&] { return ready == kThreads; });
    }
    EXPECT_EQ(working.load(), kThreads);
    EXPECT_EQ(ThreadTemp().GetThreadAllocatorCount(), TLSAllocator<StackAllocator>::kMaxThreads);
    if (!kAllocatorPassthrough)
    {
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
        TLSAllocator<StackAllocator> second("SECOND");
    }
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"Only one instance of the TLS allocator is allowed because of TLS implementation"});
    EXPECT_EQ(log.Entries()[0].type, LogType_Error);
}
}
