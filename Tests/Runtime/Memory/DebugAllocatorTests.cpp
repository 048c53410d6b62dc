/*
 * Checks an allocator that puts each block right before a guard page, so that running over the end
 * faults at once. The guard can forbid all access or, in read-only mode, writes only.
 */
#include "Runtime/Memory/DebugAllocator.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <cstring>
#include <unistd.h>

namespace
{
// Sizes below, at and above 4096 are tried, each written in full to show that the block itself is
// usable.
TEST(DebugAllocator, BlockEndsAtTheGuardPage)
{
    DebugAllocator allocator("DEBUG");
    EXPECT_EQ(allocator.GetPageSize(), static_cast<size_t>(getpagesize()));
    for (size_t size : {1u, 100u, 4096u, 5000u})
    {
        char* ptr = static_cast<char*>(allocator.Allocate(size, 16));
        ASSERT_NE(ptr, nullptr);
        std::memset(ptr, 1, size);
        EXPECT_TRUE(allocator.Contains(ptr));
        EXPECT_EQ(allocator.GetPtrSize(ptr), size);
        uintptr_t end = reinterpret_cast<uintptr_t>(ptr) + size;
        // The byte just past the block lies on the guard page, at most alignment - 1 bytes on.
        uintptr_t guard = (end + allocator.GetPageSize() - 1) & ~(allocator.GetPageSize() - 1);
        // The start must stay 16-byte aligned, so the end can fall short of the guard: 100 bytes
        // leave a gap of 12, while 4096 leave none.
        EXPECT_LT(guard - end, 16u) << size;
        EXPECT_DEATH_IF_SUPPORTED(*reinterpret_cast<volatile char*>(guard) = 1, "") << size;
        allocator.Deallocate(ptr);
        EXPECT_FALSE(allocator.Contains(ptr));
    }
    EXPECT_EQ(allocator.GetNumberOfAllocations(), 0);
}

TEST(DebugAllocator, ReadOnlyGuardAllowsReadsAndReallocationKeepsBytes)
{
    DebugAllocator allocator("DEBUG", DebugAllocator::kGuardReadOnly);
    auto* ptr = static_cast<unsigned char*>(allocator.Allocate(32, 16));
    for (int i = 0; i < 32; ++i)
        ptr[i] = static_cast<unsigned char>(i);
    // 32 is a multiple of the alignment, so this is the first guard byte. The volatile keeps the
    // read from being optimized away.
    volatile unsigned char past = ptr[32 + 0];
    (void)past;
    ptr = static_cast<unsigned char*>(allocator.Reallocate(ptr, 3000, 64));
    EXPECT_EQ(reinterpret_cast<uintptr_t>(ptr) % 64, 0u);
    for (int i = 0; i < 32; ++i)
        ASSERT_EQ(ptr[i], i);
    allocator.Deallocate(ptr);
}

// A stack address and null must both be answered with false, without a crash.
TEST(DebugAllocator, ForeignPointersAreNotProbed)
{
    DebugAllocator allocator("DEBUG");
    alignas(16) char local[64] = {};
    EXPECT_FALSE(allocator.Contains(local + 32));
    EXPECT_FALSE(allocator.Contains(nullptr));
}
}
