/*
 * Runs the global operator new and delete in their plain, array, aligned and nothrow forms and
 * checks that the blocks belong to the allocator of kMemNewDelete and go back to it. The first
 * three tests open an AllocationCounter before they allocate, so its figures per label cover just
 * their own blocks. The last one asks for a block too large to get and reads the logged reports
 * instead.
 */
#include <gtest/gtest.h>

#include <new>
#include <string>

#include "Runtime/Memory/AllocatorRegistry.h"
#include "Runtime/Memory/BaseAllocator.h"
#include "Tests/Support/AllocationCounter.h"
#include "Tests/Support/LogCapture.h"

namespace
{
using orvan::test::AllocationCounter;

TEST(GlobalNewDelete, GoesThroughTheNewDeleteLabel)
{
    AllocationCounter counter;
    auto* value = new int(7);
    EXPECT_EQ(FindAllocatorForPointer(value), GetAllocatorForLabel(kMemNewDelete));
    EXPECT_STREQ(FindAllocatorForPointer(value)->GetName(), "IOS new_delete");
    delete value;
    EXPECT_FALSE(GetAllocatorForLabel(kMemNewDelete)->Contains(value));
    EXPECT_EQ(counter.Allocations(kMemNewDelete), 1);
    EXPECT_EQ(counter.Frees(kMemNewDelete), 1);
    // The total over all labels is also 1, so the new expression caused no second allocation under
    // another label.
    EXPECT_EQ(counter.Allocations(), 1);
}

TEST(GlobalNewDelete, SizeZeroGivesDistinctBlocks)
{
    AllocationCounter counter;
    void* a = ::operator new(0);
    void* b = ::operator new(0);
    void* c = ::operator new(0, std::nothrow);
    EXPECT_NE(a, b);
    EXPECT_NE(a, c);
    // operator new makes 4-byte blocks of size 0, the nothrow form 1-byte blocks.
    EXPECT_EQ(counter.RequestedBytes(kMemNewDelete), 4u + 4u + 1u);
    ::operator delete(a);
    ::operator delete(b);
    ::operator delete(c);
    EXPECT_EQ(counter.LiveBlocks(kMemNewDelete), 0);
}

TEST(GlobalNewDelete, ArrayAlignedAndSizedFormsPairUp)
{
    // An alignment of 128 is above what plain operator new promises, so `new Wide` and its delete
    // pick the overloads that take an alignment.
    struct alignas(128) Wide
    {
        char bytes[128];
    };
    AllocationCounter counter;
    auto* array = new char[100];
    auto* wide = new Wide;
    EXPECT_EQ(reinterpret_cast<uintptr_t>(wide) % 128, 0u);
    EXPECT_EQ(FindAllocatorForPointer(wide), GetAllocatorForLabel(kMemNewDelete));
    EXPECT_EQ(FindAllocatorForPointer(array), GetAllocatorForLabel(kMemNewDelete));
    delete[] array;
    delete wide;
    EXPECT_EQ(counter.LiveBlocks(kMemNewDelete), 0);
    EXPECT_EQ(counter.Allocations(kMemNewDelete), 2);
}

TEST(GlobalNewDelete, FailureThrowsAfterTheReportAndNothrowAnswersNull)
{
    orvan::test::LogCapture log;
    // 1 << 46 is 70368744177664, the byte count the first report must quote. The nothrow form logs
    // that report too and then returns null.
    EXPECT_EQ(::operator new(size_t(1) << 46, std::nothrow), nullptr);
    // A volatile store keeps the call: the compiler may drop an allocation whose block nobody uses.
    void* volatile block = nullptr;
    EXPECT_THROW(block = ::operator new[](size_t(1) << 46), std::bad_alloc);
    ::operator delete[](block);
    // An ASSERT, because the lines below index Messages()[0] and [1].
    ASSERT_EQ(log.CountOfType(LogType_Error), 2u);
    EXPECT_NE(log.Messages()[0].find("Trying to allocate: 70368744177664B with 16 alignment. MemoryLabel: NewDelete\n"
                                     "Allocation happened at: Line:0 in Overloaded New\n"),
              std::string::npos);
    EXPECT_NE(log.Messages()[1].find("Line:0 in Overloaded New[]\n"), std::string::npos);
}
}
