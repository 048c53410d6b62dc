// The command stream's placement and data forms, written and read on one thread.
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/GfxDevice/Threaded/GfxCommandIds.h"
#include "Runtime/GfxDevice/Threaded/GfxCommandPayloads.h"
#include "Runtime/GfxDevice/Threaded/GfxCommandStream.h"
#include "Runtime/Memory/MemoryManager.h"

namespace
{
// Writes commands into a stream buffer and reads them back on the same thread, comparing where the
// writer put a block with where the reader finds it. The stream carries no description of its
// layout, so the reads must follow the writes in the same order and with matching sizes. With one
// thread there is no one to free space while a write waits, so whatever a test writes ahead of its
// reads has to fit in the buffer. Strings and data blocks are checked for their padding as well as
// for their bytes.
std::vector<uint8_t> Pattern(size_t size)
{
    std::vector<uint8_t> bytes(size);
    // i * 7 alone repeats every 256 bytes, which would make all 4096-byte chunks equal. Adding i
    // >> 12 shifts the values by one from chunk to chunk, so swapped or repeated chunks show up in
    // the comparison.
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<uint8_t>(i * 7 + (i >> 12));
    return bytes;
}

TEST(GfxCommandStream, ClearTargetsTwelveBytesBeforeTheEndStartsTheNextLap)
{
    ThreadedStreamBuffer stream(ThreadedStreamBuffer::kModeThreaded, 64, kMemGfxThread);
    // 48 bytes plus the 4-byte id bring the writer to offset 52 of 64.
    uint8_t* start = static_cast<uint8_t*>(gfxstream::Reserve(stream, 48, 4));
    gfxstream::WriteId(stream, kGfxCmd_ClearTargets);
    gfxstream::Publish(stream);
    ASSERT_NE(gfxstream::Take(stream, 48, 4), nullptr);
    EXPECT_EQ(gfxstream::ReadId(stream), kGfxCmd_ClearTargets);
    // Gives the first 52 bytes back to the writer. The next block lands on them, and no other
    // thread could release them later.
    gfxstream::ReleaseRead(stream);

    // 12 bytes are left before the end; the 28-byte block goes to offset 0 on both sides.
    const gfxpayload::ClearTargets clear{7, {0.25f, 0.5f, 0.75f, 1.0f}, 1.0f, 3};
    uint8_t* block = static_cast<uint8_t*>(gfxstream::Reserve(stream, sizeof(clear), 4));
    EXPECT_EQ(block, start);
    std::memcpy(block, &clear, sizeof(clear));
    gfxstream::Publish(stream);
    // Take gets the size and alignment that Reserve got, so that the reader makes the same jump
    // over the unused tail.
    const void* read = gfxstream::Take(stream, sizeof(clear), 4);
    EXPECT_EQ(read, start);
    gfxpayload::ClearTargets back;
    std::memcpy(&back, read, sizeof(back));
    EXPECT_EQ(back.flags, 7u);
    EXPECT_EQ(back.color[2], 0.75f);
    EXPECT_EQ(back.stencil, 3u);
}

TEST(GfxCommandStream, PointerAfterAnIdAtOffsetEightSkipsFourBytes)
{
    ThreadedStreamBuffer stream(kMemGfxThread);
    uint8_t* start = static_cast<uint8_t*>(gfxstream::Reserve(stream, 8, 4));
    gfxstream::WriteId(stream, kGfxCmd_ApplyBlendState);
    int marker = 0;
    gfxstream::WritePointer(stream, &marker);
    uint8_t* next = static_cast<uint8_t*>(gfxstream::Reserve(stream, 4, 4));
    // The id ends at 8 + 4 = 12, the pointer is aligned up to 16 and takes 8 bytes, so the next
    // free place is 24.
    EXPECT_EQ(next - start, 24);
    gfxstream::Publish(stream);

    gfxstream::Take(stream, 8, 4);
    EXPECT_EQ(gfxstream::ReadId(stream), kGfxCmd_ApplyBlendState);
    // Takes the place by hand instead of calling ReadPointer, because the test needs the address
    // as well as the value.
    const uint8_t* pointerPlace = static_cast<const uint8_t*>(gfxstream::Take(stream, 8, 8));
    EXPECT_EQ(pointerPlace - start, 16);
    void* pointer;
    std::memcpy(&pointer, pointerPlace, sizeof(pointer));
    EXPECT_EQ(pointer, &marker);
}

TEST(GfxCommandStream, FiveCharacterNameReservesEightBytes)
{
    ThreadedStreamBuffer stream(kMemGfxThread);
    const char* name = "Atlas";
    const uint32_t length = gfxstream::StringLengthWithNul(name);
    EXPECT_EQ(length, 6u);
    uint8_t* first = static_cast<uint8_t*>(gfxstream::Reserve(stream, 4, 4));
    gfxstream::WriteStringBytes(stream, name, length);
    uint8_t* after = static_cast<uint8_t*>(gfxstream::Reserve(stream, 4, 4));
    // The length passed on is 6, five characters and the NUL, but the stream moves on by 6 rounded
    // up to 8, which keeps the next command on a 4-byte boundary.
    EXPECT_EQ(after - first, 4 + 8);
    gfxstream::Publish(stream);
    gfxstream::Take(stream, 4, 4);
    EXPECT_STREQ(gfxstream::ReadStringBytes(stream, length), "Atlas");
}

// Data blocks in the 8 MiB ring: up to half the ring in one piece, above it in 4096-byte chunks
// after a length word.
struct DataFormCase
{
    uint64_t size;
    bool streamed;
    // Expected number of chunks; not looked at when the block is in place.
    uint32_t chunks;
};

class GfxCommandStreamDataForms : public testing::TestWithParam<DataFormCase>
{
};

// WriteData returns before the first read, so a streamed case must fit in the ring as a whole: the
// largest, 6 MiB and its length word, stays below 8 MiB.
TEST_P(GfxCommandStreamDataForms, CopyFormIsInPlaceUpToHalfTheRingAndStreamedAbove)
{
    const DataFormCase c = GetParam();
    ThreadedStreamBuffer stream(ThreadedStreamBuffer::kModeThreaded, 0x800000, kMemGfxThread);
    const std::vector<uint8_t> data = Pattern(c.size);
    gfxstream::WriteData(stream, data.data(), data.size(), false);
    gfxstream::Publish(stream);

    std::vector<uint8_t> back;
    if (!c.streamed)
    {
        // The block takes its size rounded up to 4 in the stream, 12 bytes for the 10-byte case,
        // while the copy below leaves the padding out.
        const uint8_t* in = static_cast<const uint8_t*>(gfxstream::Take(stream, gfxstream::RoundUp4(c.size), 4));
        ASSERT_NE(in, nullptr);
        back.assign(in, in + c.size);
    }
    else
    {
        EXPECT_EQ(gfxstream::Read<uint32_t>(stream), c.size);
        uint32_t chunks = 0;
        for (uint64_t done = 0; done < c.size; ++chunks)
        {
            // The last chunk may be short: for 4 MiB + 1 byte, 1024 full chunks leave 1 byte,
            // which still takes 4 in the stream.
            const uint32_t bytes = static_cast<uint32_t>(std::min<uint64_t>(4096, c.size - done));
            const uint8_t* in = static_cast<const uint8_t*>(gfxstream::Take(stream, gfxstream::RoundUp4(bytes), 1));
            ASSERT_NE(in, nullptr);
            back.insert(back.end(), in, in + bytes);
            done += bytes;
            // Released after the copy, since in points into the ring and the writer may reuse
            // those bytes from here on.
            gfxstream::ReleaseRead(stream);
        }
        EXPECT_EQ(chunks, c.chunks);
    }
    EXPECT_TRUE(back == data);
}

// Exactly 4 MiB is still in place and one byte more is streamed, which pins the limit from both
// sides.
INSTANTIATE_TEST_SUITE_P(Sizes, GfxCommandStreamDataForms,
    testing::Values(DataFormCase{4u << 20, false, 0}, DataFormCase{(4u << 20) + 1, true, 1025}, DataFormCase{6u << 20, true, 1536},
        DataFormCase{10, false, 0}));

TEST(GfxCommandStream, NoCopyFormCarriesTheCallersPointer)
{
    ThreadedStreamBuffer stream(ThreadedStreamBuffer::kModeThreaded, 4096, kMemGfxThread);
    // Far more than the 4096-byte ring could hold. The vector has to outlive the read, because the
    // stream holds its address and not its bytes.
    const std::vector<uint8_t> data = Pattern(100000);
    gfxstream::WriteId(stream, kGfxCmd_LoadTexture2D);
    gfxstream::WriteData(stream, data.data(), data.size(), true);
    EXPECT_EQ(gfxstream::ReadId(stream), kGfxCmd_LoadTexture2D);
    EXPECT_EQ(gfxstream::ReadPointer(stream), data.data());
}

TEST(GfxCommandStream, IdTableHasEveryRowAndNoGap)
{
    EXPECT_EQ(kGfxCommandHandlerCount, 192);
    // 10000 and 10215 lie just outside 10001 and 10214, which the list below expects to be known,
    // so a bound that is off by one fails here.
    for (uint32_t unused : {10050u, 10129u, 10137u, 10145u, 10151u, 10160u, 10192u, 10000u, 10215u})
        EXPECT_FALSE(IsKnownGfxCommand(unused)) << unused;
    for (uint32_t readerOnly : {10044u, 10099u, 10201u, 10202u, 10203u, 10001u, 10214u})
        EXPECT_TRUE(IsKnownGfxCommand(readerOnly)) << readerOnly;
}
}
