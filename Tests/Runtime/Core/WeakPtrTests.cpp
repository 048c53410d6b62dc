/*
 * Checks the shared block through which weak pointers learn that their target is gone. The target
 * and each weak pointer hold one reference, and the last one released frees the block.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "Runtime/Core/WeakPtr.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Tests/Support/AllocationCounter.h"

namespace
{
struct Target
{
    int value = 7;
};

using TargetData = WeakPtr<Target>::SharedData;

TEST(WeakPtr, SeesItsTargetGoAndTheBlockIsFreedByTheLastReference)
{
    orvan::test::AllocationCounter counter;
    Target target;
    TargetData* shared = ORVAN_NEW(TargetData, kMemAudio, kMemAudio, &target);
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(shared->GetRefCount(), 1);
    {
        WeakPtr<Target> weak(shared);
        WeakPtr<Target> copy = weak;
        // One reference from creation, plus one for each of the two weak pointers.
        EXPECT_EQ(shared->GetRefCount(), 3);
        EXPECT_EQ(copy.Get(), &target);

        // The target goes away: it clears the block and drops its own reference.
        shared->ClearTarget();
        shared->Release();
        EXPECT_EQ(weak.Get(), nullptr);
        EXPECT_EQ(counter.LiveBlocks(kMemAudio), 1);
    }
    EXPECT_EQ(counter.LiveBlocks(kMemAudio), 0);
}

TEST(WeakPtr, CopiesOnManyThreadsKeepTheCount)
{
    Target target;
    TargetData* shared = ORVAN_NEW(TargetData, kMemAudio, kMemAudio, &target);
    WeakPtr<Target> weak(shared);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
    {
        // Capturing weak by reference is valid because the threads are joined before it is
        // destroyed.
        threads.emplace_back([&weak] {
            for (int i = 0; i < 10000; ++i)
            {
                WeakPtr<Target> copy = weak;
                ASSERT_NE(copy.Get(), nullptr);
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    // The creator's reference and the one in weak remain; a lost or doubled update among the
    // 40,000 copies would show here.
    EXPECT_EQ(shared->GetRefCount(), 2);
    shared->Release();
}
}
