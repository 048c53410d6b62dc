/*
 * Checks the byte layout BlobWriter produces in a caller-supplied array. BeginAllocation reserves
 * aligned space at the end of the array, Write and WriteOffsetPtr fill the current allocation, and
 * EndAllocation closes it. A pointer is stored as the distance from its own location to the
 * pointee, which the caller must allocate next. ReduceCopyData carries the pointer's location from
 * WriteOffsetPtr to ReduceCopy, which can redirect it to equal data written earlier.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "Runtime/Serialize/BlobWriter.h"

namespace
{
// Copies through memcpy so that the offset needs no alignment; eight bytes must exist from it
// onward.
int64_t ReadInt64(const dynamic_array<uint8_t>& bytes, size_t at)
{
    int64_t value;
    std::memcpy(&value, bytes.data() + at, 8);
    return value;
}

TEST(BlobWriterTest, NullPointerWritesZeroAndReportsTheNullMark)
{
    dynamic_array<uint8_t> blob(kMemTempAlloc);
    BlobWriter writer(blob);
    EXPECT_TRUE(writer.WideOffsets());
    writer.BeginAllocation(8, 8);
    BlobWriter::ReduceCopyData reduce;
    // With false no pointee follows, so the writer asks for no new allocation and every field of
    // the record holds the same mark.
    writer.WriteOffsetPtr(false, reduce, 8);
    EXPECT_EQ(ReadInt64(blob, 0), 0);
    EXPECT_EQ(reduce.location, 0xFFFFF);
    EXPECT_EQ(reduce.target, 0xFFFFF);
    EXPECT_EQ(reduce.length, 0xFFFFF);
    EXPECT_FALSE(writer.NeedsBeginAllocation());
}

TEST(BlobWriterTest, AllocationsStartAtTheAlignedEnd)
{
    dynamic_array<uint8_t> blob(kMemTempAlloc);
    BlobWriter writer(blob);
    writer.BeginAllocation(3, 16);
    // The first allocation ends at 3, which rounds up to 16; four more bytes give a size of 20.
    writer.BeginAllocation(4, 16);
    EXPECT_EQ(blob.size(), 20u);
    const uint32_t value = 0xAABBCCDD;
    writer.Write(&value, 4);
    uint32_t stored;
    std::memcpy(&stored, blob.data() + 16, 4);
    EXPECT_EQ(stored, value);
}

TEST(BlobWriterTest, RelativePointerLeadsFromItsLocationToThePointee)
{
    dynamic_array<uint8_t> blob(kMemTempAlloc);
    BlobWriter writer(blob);
    writer.BeginAllocation(16, 8);    // a structure: a 4-byte value, then a pointer at 8
    const uint32_t header = 1;
    writer.Write(&header, 4);
    writer.AlignCurrentAllocation(8);
    BlobWriter::ReduceCopyData reduce;
    writer.WriteOffsetPtr(true, reduce, 8);
    EXPECT_EQ(reduce.location, 8);
    EXPECT_EQ(reduce.target, 16);
    EXPECT_EQ(reduce.length, 16);
    EXPECT_TRUE(writer.NeedsBeginAllocation());
    writer.BeginAllocation(4, 8);
    const uint32_t pointee = 77;
    writer.Write(&pointee, 4);
    writer.EndAllocation();
    // The pointer sits at 8 and its pointee at 16, so the stored distance is 16 - 8 = 8.
    EXPECT_EQ(ReadInt64(blob, 8), 8);
    uint32_t stored;
    std::memcpy(&stored, blob.data() + 8 + ReadInt64(blob, 8), 4);
    EXPECT_EQ(stored, 77u);

    // Other targets store 4-byte pointers.
    dynamic_array<uint8_t> narrow(kMemTempAlloc);
    BlobWriter narrowWriter(narrow, 0, 7);
    EXPECT_FALSE(narrowWriter.WideOffsets());
    narrowWriter.BeginAllocation(4, 4);
    narrowWriter.WriteOffsetPtr(true, reduce, 4);
    EXPECT_EQ(narrow.size(), 4u);
    int32_t relative;
    std::memcpy(&relative, narrow.data(), 4);
    EXPECT_EQ(relative, 4);
}

TEST(BlobWriterTest, ReduceCopyPointsAtAnEarlierEqualCopy)
{
    dynamic_array<uint8_t> blob(kMemTempAlloc);
    BlobWriter writer(blob);
    writer.SetReduceCopies(true);
    writer.BeginAllocation(8, 8);
    const uint64_t payload = 0x0102030405060708ull;
    writer.Write(&payload, 8);
    writer.BeginAllocation(8, 8);
    BlobWriter::ReduceCopyData reduce;
    writer.WriteOffsetPtr(true, reduce, 8);
    writer.BeginAllocation(8, 8);
    writer.Write(&payload, 8);
    writer.EndAllocation();
    // The payload already exists at 0 and the pointer sits at 8, so it becomes 0 - 8 = -8. The
    // second copy is cut off, leaving the blob at the length recorded when the pointer was
    // written.
    writer.ReduceCopy(reduce, 8);
    EXPECT_EQ(blob.size(), static_cast<size_t>(reduce.length));
    EXPECT_EQ(ReadInt64(blob, static_cast<size_t>(reduce.location)), 0 - reduce.location);
}
}
