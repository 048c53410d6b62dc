/*
 * Drives a last-in, first-out allocator through requests served from its own block, one that
 * overflows to kMemTempAlloc, and a free out of order. Entries are released in reverse, after
 * which the counts must be back at zero.
 */
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/Physics2D/World/StackAllocator.h"
#include "Tests/Support/AllocationCounter.h"
#include "Tests/Support/LogCapture.h"

namespace
{
using orvan::physics2d::StackAllocator;

TEST(PhysicsStackAllocator, ServesFromItsBlockAndOverflowsToTempAlloc)
{
    StackAllocator stack;
    // Created after the stack, so it counts only what the requests below cause.
    orvan::test::AllocationCounter counter;
    void* a = stack.Allocate(60 * 1024);
    void* b = stack.Allocate(3);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(b) % StackAllocator::kAlignment, 0u);
    EXPECT_EQ(counter.Allocations(), 0);

    // The rest of the block is too small: this one comes from TempAlloc and goes back there.
    void* c = stack.Allocate(60 * 1024);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(counter.Allocations(kMemTempAlloc), 1);
    // The 3 bytes count as a full kAlignment. The current total leaves the overflow out, whereas
    // the maximum includes it: 60 + 60 KB plus that one unit.
    EXPECT_EQ(stack.GetAllocation(), 60 * 1024 + StackAllocator::kAlignment);
    EXPECT_EQ(stack.GetMaxAllocation(), 120 * 1024 + StackAllocator::kAlignment);
    static_cast<char*>(c)[60 * 1024 - 1] = 1;
    stack.Free(c);
    EXPECT_EQ(counter.Frees(kMemTempAlloc), 1);
    stack.Free(b);
    stack.Free(a);
    EXPECT_EQ(stack.GetAllocation(), 0u);
    EXPECT_EQ(stack.GetEntryCount(), 0);
}

TEST(PhysicsStackAllocator, HoldsMoreEntriesThanTheLibraryStackAllows)
{
    StackAllocator stack;
    std::vector<void*> entries;
    for (int i = 0; i < 200; ++i)
        entries.push_back(stack.Allocate(64));
    EXPECT_EQ(stack.GetEntryCount(), 200);
    // Neighbours lie exactly 64 bytes apart, so no header sits between entries.
    EXPECT_EQ(static_cast<char*>(entries[1]) - static_cast<char*>(entries[0]), 64);
    for (auto it = entries.rbegin(); it != entries.rend(); ++it)
        stack.Free(*it);
    EXPECT_EQ(stack.GetAllocation(), 0u);
}

TEST(PhysicsStackAllocator, AnOutOfOrderFreeIsReportedAndKeepsTheEntry)
{
    StackAllocator stack;
    void* a = stack.Allocate(16);
    void* b = stack.Allocate(16);
    {
        orvan::test::LogCapture log;
        // Entry a is not the newest, so the call is refused and both entries stay for the ordered
        // frees below.
        stack.Free(a);
        EXPECT_TRUE(log.HasMessage("2D physics stack allocator freed out of order"));
    }
    EXPECT_EQ(stack.GetEntryCount(), 2);
    stack.Free(b);
    stack.Free(a);
    EXPECT_EQ(stack.GetEntryCount(), 0);
}
}
