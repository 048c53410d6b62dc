/*
 * Tests a stack allocator that serves requests from one fixed block and passes those that do not
 * fit to a fallback label. Freed space is regained only from the top, so the tests free in various
 * orders and check where the next allocation lands. Reallocation, alignment, statistics and a
 * stack without a block are covered as well.
 */
#include "Runtime/Memory/StackAllocator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "Runtime/Memory/AllocatorRegistry.h"
#include "Runtime/Memory/MemoryManager.h"

namespace
{
class StackAllocatorTest : public testing::Test
{
protected:
    // A block of 1024 bytes; what does not fit goes to kMemTempOverflow.
    StackAllocator m_Stack{1024, kMemTempOverflow, "TEST_STACK"};

    bool InBlock(const void* ptr) const { return m_Stack.IsInBlock(ptr); }
};

TEST_F(StackAllocatorTest, SpaceComesBackOnlyFromTheTop)
{
    void* a = m_Stack.Allocate(100, 16);
    void* b = m_Stack.Allocate(100, 16);
    void* c = m_Stack.Allocate(100, 16);
    ASSERT_TRUE(InBlock(a) && InBlock(b) && InBlock(c));
    // 100 is rounded up to 112 and 16 bytes of header space come on top, so the blocks start 128
    // apart. The statistics count the requested 300 bytes, and 3 * 16 = 48 as overhead.
    EXPECT_EQ(static_cast<char*>(b) - static_cast<char*>(a), 16 + 112);
    EXPECT_EQ(m_Stack.GetNumberOfAllocations(), 3);
    EXPECT_EQ(m_Stack.GetAllocatedMemorySize(), 300u);
    EXPECT_EQ(m_Stack.GetOverheadSize(), 48u);
    EXPECT_EQ(m_Stack.GetReservedSize(), 1024u);

    // Freeing below the top marks only; the space returns when everything above it is gone.
    m_Stack.Deallocate(b);
    EXPECT_EQ(m_Stack.Allocate(100, 16), static_cast<char*>(c) + 128);
    m_Stack.ReleaseAll();
    EXPECT_TRUE(m_Stack.IsEmpty());
    // ReleaseAll also dropped a, c and the fourth block, none of which was freed, so the next
    // allocation starts where a did.
    EXPECT_EQ(m_Stack.Allocate(10, 16), a);
}

TEST_F(StackAllocatorTest, FreeingTheTopPopsEveryFreedAllocationBelowIt)
{
    void* a = m_Stack.Allocate(50, 16);
    void* b = m_Stack.Allocate(50, 16);
    void* c = m_Stack.Allocate(50, 16);
    m_Stack.Deallocate(a);
    m_Stack.Deallocate(b);
    EXPECT_FALSE(m_Stack.IsEmpty());
    // a and b are only marked while c lies above them. Freeing c pops all three, which brings the
    // next allocation back to the address of a.
    m_Stack.Deallocate(c);
    EXPECT_TRUE(m_Stack.IsEmpty());
    EXPECT_EQ(m_Stack.GetNumberOfAllocations(), 0);
    EXPECT_EQ(m_Stack.Allocate(50, 16), a);
}

TEST_F(StackAllocatorTest, LargeRequestsGoToTheFallbackLabel)
{
    void* big = m_Stack.Allocate(2000, 16);
    ASSERT_NE(big, nullptr);
    EXPECT_FALSE(InBlock(big));
    EXPECT_EQ(FindAllocatorForPointer(big), GetAllocatorForLabel(kMemTempOverflow));
    // The stack also answers for blocks it passed on: Contains, GetPtrSize and Deallocate work on
    // them, but its own allocation count stays at 0.
    EXPECT_TRUE(m_Stack.Contains(big));
    EXPECT_EQ(m_Stack.GetPtrSize(big), 2000u);
    EXPECT_EQ(m_Stack.GetNumberOfAllocations(), 0);
    m_Stack.Deallocate(big);
    EXPECT_FALSE(GetAllocatorForLabel(kMemTempOverflow)->Contains(big));
}

TEST_F(StackAllocatorTest, AlignmentReservesAWholeAlignedHeaderSpace)
{
    void* first = m_Stack.Allocate(8, 16);
    void* aligned = m_Stack.Allocate(8, 64);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(aligned) % 64, 0u);
    // The header space takes a full 64 bytes at this alignment, so the distance is at least the 8
    // bytes of the first block plus 64.
    EXPECT_GE(static_cast<char*>(aligned) - static_cast<char*>(first), 8 + 64);
    EXPECT_EQ(m_Stack.GetPtrSize(aligned), 8u);
}

TEST_F(StackAllocatorTest, ReallocationGrowsTheTopInPlaceAndMovesOthers)
{
    char* a = static_cast<char*>(m_Stack.Allocate(16, 16));
    std::memset(a, 7, 16);
    char* top = static_cast<char*>(m_Stack.Allocate(16, 16));
    EXPECT_EQ(m_Stack.Reallocate(top, 200, 16), top);
    EXPECT_EQ(m_Stack.GetPtrSize(top), 200u);
    // a lies below top and cannot grow where it is, so its bytes are copied to a new block above.
    // That block is now the top.
    char* moved = static_cast<char*>(m_Stack.Reallocate(a, 64, 16));
    EXPECT_NE(moved, a);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(moved[i], 7);
    // Shrinking stays in place.
    EXPECT_EQ(m_Stack.Reallocate(moved, 8, 16), moved);
    // Growing past the block moves to the fallback label with the bytes.
    char* out = static_cast<char*>(m_Stack.Reallocate(moved, 4000, 16));
    EXPECT_FALSE(InBlock(out));
    EXPECT_EQ(out[0], 7);
    m_Stack.Deallocate(out);
    m_Stack.Deallocate(top);
    // a and moved were never freed here; the stack can only be empty if both relocations released
    // the block they left.
    EXPECT_TRUE(m_Stack.IsEmpty());
}

TEST(StackAllocator, WithoutABlockEverythingFallsBack)
{
    // With a block size of 0 even a 16-byte request goes to the fallback label.
    StackAllocator stack(0, kMemDefault, "EMPTY");
    void* ptr = stack.Allocate(16, 16);
    ASSERT_NE(ptr, nullptr);
    EXPECT_EQ(FindAllocatorForPointer(ptr), GetAllocatorForLabel(kMemDefault));
    stack.Deallocate(ptr);
    EXPECT_EQ(stack.GetReservedSize(), 0u);
}
}
