/*
 * Checks a byte buffer that grows in steps, insertion and lookup in vectors kept in order, and an
 * allocator that puts standard containers under a memory label. WriteValue places a value at an
 * aligned offset and returns that offset, which stays valid when growth moves the block. The
 * sorted helpers work on plain vectors and rely on the entries being in order already.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "Runtime/Core/GrowableBuffer.h"
#include "Runtime/Core/SortedVector.h"
#include "Runtime/Core/StlAllocator.h"
#include "Tests/Support/LogCapture.h"

TEST(GrowableBuffer, GrowsByTheLargerOfTheWriteAndTheStep)
{
    struct Record
    {
        uint8_t bytes[80];
    };
    GrowableBuffer buffer(kMemFile, 64, 1024);
    EXPECT_EQ(buffer.capacity(), 64u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(buffer.data()) % 64, 0u);

    Record record;
    std::memset(record.bytes, 0x5a, sizeof(record.bytes));
    EXPECT_EQ(buffer.WriteValue(record, 1), 0);
    // The 80 bytes do not fit in 64, and the step is larger than the write: 64 + 1024 = 1088.
    EXPECT_EQ(buffer.capacity(), 1088u);
    EXPECT_EQ(buffer.size(), 80u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(buffer.data()) % 64, 0u);

    // A write larger than the step grows by the write.
    GrowableBuffer small(kMemFile, 16, 8);
    Record big{};
    small.WriteValue(big, 1);
    // The write of 80 exceeds the step of 8, so the capacity becomes 16 + 80 = 96.
    EXPECT_EQ(small.capacity(), 96u);
}

TEST(GrowableBuffer, ValuesLandAtAlignedOffsets)
{
    GrowableBuffer buffer(kMemFile, 8, 64);
    EXPECT_EQ(buffer.WriteValue<uint8_t>(1, 1), 0);
    EXPECT_EQ(buffer.size(), 1u);
    // One byte is used, so alignment 4 moves the value up to offset 4.
    EXPECT_EQ(buffer.WriteValue<uint32_t>(0xdeadbeef, 4), 4);
    EXPECT_EQ(buffer.size(), 8u);
    EXPECT_EQ(buffer.WriteValue<uint16_t>(7, 16), 16);
    // The size is rounded up to the alignment as well: the two bytes at 16 end at 18, and the size
    // becomes 32.
    EXPECT_EQ(buffer.size(), 32u);

    uint32_t stored = 0;
    // Copies the bytes out instead of reading through a cast pointer, which would break the
    // aliasing rules.
    std::memcpy(&stored, buffer.data() + 4, 4);
    EXPECT_EQ(stored, 0xdeadbeefu);
    EXPECT_EQ(buffer.data()[0], 1);
}

TEST(GrowableBuffer, FailedGrowthKeepsTheRecordedBytes)
{
    GrowableBuffer buffer(kMemFile, 64, 64);
    buffer.WriteValue<uint32_t>(42);
    const uint8_t* block = buffer.data();
    orvan::test::LogCapture log;
    // Far more than any process can get, yet the failure is logged as out of memory and not as an
    // overflow.
    EXPECT_FALSE(GrowableBufferGrow(buffer, 0, static_cast<size_t>(-1) / 4));
    EXPECT_EQ(log.FirstLines(), std::vector<std::string>{"Could not allocate memory: System out of memory!"});
    EXPECT_EQ(buffer.data(), block);
    EXPECT_EQ(buffer.capacity(), 64u);
    uint32_t stored = 0;
    std::memcpy(&stored, buffer.data(), 4);
    EXPECT_EQ(stored, 42u);
}

TEST(GrowableBuffer, CopyHasItsOwnBlockWithTheSameShape)
{
    GrowableBuffer buffer(kMemSerialization, 32, 128);
    buffer.WriteValue<uint64_t>(0x0102030405060708ull);
    GrowableBuffer copy(buffer);
    EXPECT_NE(copy.data(), buffer.data());
    // The copy takes over the full capacity of 32, not just the 8 bytes in use.
    EXPECT_EQ(copy.capacity(), 32u);
    EXPECT_EQ(copy.size(), 8u);
    EXPECT_EQ(copy.growth_step(), 128u);
    EXPECT_EQ(copy.get_memory_label(), kMemSerialization);
    EXPECT_EQ(std::memcmp(copy.data(), buffer.data(), 8), 0);
}

TEST(SortedVector, SetInsertKeepsOrderAndRefusesDuplicates)
{
    std::vector<int32_t> set;
    struct Step
    {
        int32_t value;
        bool inserted;
        size_t position;
    };
    // A refused duplicate reports where the existing entry is: after 5, 1 and 9 the set is {1, 5,
    // 9}, so the second 5 gives position 1. Inserting -3 shifts the rest, and the second 9 is
    // found at 3.
    const Step steps[] = {{5, true, 0}, {1, true, 0}, {9, true, 2}, {5, false, 1}, {-3, true, 0}, {9, false, 3}};
    for (const Step& step : steps)
    {
        auto [it, inserted] = SortedVectorSetInsert(set, step.value);
        EXPECT_EQ(inserted, step.inserted) << step.value;
        EXPECT_EQ(static_cast<size_t>(it - set.begin()), step.position) << step.value;
        EXPECT_EQ(*it, step.value);
    }
    EXPECT_EQ(set, (std::vector<int32_t>{-3, 1, 5, 9}));
}

TEST(SortedVector, MapFindReturnsTheEntryOrEnd)
{
    std::vector<std::pair<int32_t, int32_t>> map = {{1, 10}, {4, 40}, {7, 70}};
    struct Case
    {
        int32_t key;
        bool found;
        int32_t value;
    };
    // The absent keys lie before, between and after the entries. For 5 the nearest following entry
    // is 7, which must not pass as a match.
    const Case cases[] = {{4, true, 40}, {1, true, 10}, {7, true, 70}, {0, false, 0}, {5, false, 0}, {8, false, 0}};
    for (const Case& c : cases)
    {
        auto it = SortedVectorMapFind(map, c.key);
        EXPECT_EQ(it != map.end(), c.found) << c.key;
        if (it != map.end())
        {
            EXPECT_EQ(it->second, c.value);
        }
    }
}

TEST(StlAllocator, StandardContainersAllocateUnderTheLabelAlignedTo16)
{
    std::vector<uint8_t, stl_allocator<uint8_t>> bytes{stl_allocator<uint8_t>(kMemAnimation)};
    // Three bytes need no alignment of their own, so the 16 comes from the allocator.
    bytes.resize(3);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(bytes.data()) % 16, 0u);
    EXPECT_EQ(bytes.get_allocator().get_memory_label(), kMemAnimation);
    EXPECT_EQ(stl_allocator<int>().get_memory_label(), kMemSTL);
    // Equality depends on the label and not on the element type; equal allocators may free each
    // other's blocks.
    EXPECT_TRUE(stl_allocator<int>(kMemAnimation) == stl_allocator<char>(kMemAnimation));
    EXPECT_FALSE(stl_allocator<int>(kMemAnimation) == stl_allocator<int>(kMemTempAlloc));
}
