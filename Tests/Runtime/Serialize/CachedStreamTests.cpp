/*
 * Exercises the cached stream reader and writer over memory caches that work in blocks of 256
 * bytes. A reader is bound to a cacher and a window by Init, moved and read, then closed by End,
 * which returns the final position. A writer is bound by Init, filled, and closed by
 * CompleteWriting before its output is measured or read back. Most cases sit on block edges or
 * past the end of the data, where the reader logs, sets an error flag and delivers zeros instead
 * of stopping.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <numeric>
#include <vector>

#include "Runtime/Serialize/Transfer/CachedStreamReader.h"
#include "Runtime/Serialize/Transfer/CachedStreamWriter.h"
#include "Runtime/Serialize/Transfer/MemoryCacheReader.h"
#include "Runtime/Serialize/Transfer/MemoryCacheWriter.h"
#include "Tests/Support/LogCapture.h"

namespace
{
const std::string kCorrupted = "The file 'MemoryStream' is corrupted! Remove it and launch orvan again!\n[Position out of bounds!]";

// Gives each byte a value computed from its index, so a read from a slightly wrong position shows
// up as different data. Values wrap at 256: byte 36 is 253 and byte 37 is 260 - 256 = 4.
dynamic_array<uint8_t> Bytes(size_t count)
{
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    bytes.resize_uninitialized(count);
    for (size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<uint8_t>(i * 7 + 1);
    return bytes;
}

// Counts DirectRead calls of a memory reader.
class CountingCacheReader : public MemoryCacheReader
{
public:
    using MemoryCacheReader::MemoryCacheReader;
    bool DirectRead(void* destination, size_t position, size_t size) override
    {
        // Recorded before forwarding, so a read that fails in the base class is listed too.
        directReads.push_back({position, size});
        return MemoryCacheReader::DirectRead(destination, position, size);
    }
    std::vector<std::pair<size_t, size_t>> directReads;
};
}

TEST(CachedStreamReader, ValueStraddlingTwoBlocksIsReadFromBoth)
{
    dynamic_array<uint8_t> data = Bytes(600);
    MemoryCacheReader cacher(data);
    CachedStreamReader reader;
    reader.Init(cacher, 0, data.size());
    // A four-byte read at 254 takes bytes 254 and 255 from block 0 and bytes 256 and 257 from
    // block 1.
    reader.SetPosition(254);
    uint32_t value = 0;
    reader.Read(value);
    uint32_t expected;
    std::memcpy(&expected, data.data() + 254, 4);
    EXPECT_EQ(value, expected);
    EXPECT_EQ(reader.GetAbsolutePosition(), 258u);
    EXPECT_FALSE(reader.HadError());
    EXPECT_EQ(reader.End(), 258u);
    // Each block is locked while in use; a count of zero shows that moving between blocks and
    // calling End released both.
    EXPECT_EQ(cacher.GetLockCount(), 0);
}

TEST(CachedStreamReader, ReadEndingAtBlockEndStaysOnThatBlock)
{
    dynamic_array<uint8_t> data = Bytes(512);
    MemoryCacheReader cacher(data);
    CachedStreamReader reader;
    reader.Init(cacher, 0, data.size());
    // Bytes 252 to 255 are the last of block 0. The position then equals the block's end, and the
    // next read has to fetch block 1 by itself.
    reader.SetPosition(252);
    uint32_t value = 0;
    reader.Read(value);
    EXPECT_EQ(reader.GetAbsolutePosition(), 256u);
    reader.Read(value);
    uint32_t expected;
    std::memcpy(&expected, data.data() + 256, 4);
    EXPECT_EQ(value, expected);
    EXPECT_EQ(reader.GetAbsolutePosition(), 260u);
    reader.End();
}

TEST(CachedStreamReader, ReadPastStreamEndLogsOnceGivesZerosAndSetsTheErrorFlag)
{
    dynamic_array<uint8_t> data = Bytes(64);
    MemoryCacheReader cacher(data);
    CachedStreamReader reader;
    orvan::test::LogCapture log;
    // The window covers bytes 8 to 15 of 64, so the failure below comes from leaving the window
    // although the memory behind it exists.
    reader.Init(cacher, 8, 8);
    uint64_t first = 0;
    reader.Read(first);
    EXPECT_FALSE(reader.HadError());
    // Starts with all bits set so that the zeros must have been written by the failing read.
    uint32_t past = 0xFFFFFFFF;
    reader.Read(past);
    EXPECT_EQ(past, 0u);
    EXPECT_TRUE(reader.HadError());
    // The failed read does not advance: the position stays at the window's end, 8 + 8 = 16.
    EXPECT_EQ(reader.GetAbsolutePosition(), 16u);
    // Further slow-path reads report nothing more.
    reader.Read(past);
    reader.ReadSlow(&past, 4);
    EXPECT_EQ(past, 0u);
    EXPECT_EQ(log.Messages(), std::vector<std::string>{kCorrupted});
    reader.End();
}

TEST(CachedStreamReader, EachFailedBoundsTestLogsOnItsOwn)
{
    dynamic_array<uint8_t> data = Bytes(64);
    MemoryCacheReader cacher(data);
    // Two limits are tested separately, the window and the data, and each one that is broken adds
    // a message. A read of 4 at 70 ends at 74, beyond both the 64 bytes of data and the window's
    // end at 24, hence two; a read at 62 ends at 66, beyond the data but inside a window of 100,
    // hence one.
    struct Case
    {
        size_t start, size, position, readSize;
        size_t messages;
    } cases[] = {
        {8, 16, 4, 4, 1},    // before the stream start only
        {8, 16, 30, 4, 1},   // past the stream end only
        {0, 100, 62, 4, 1},  // past the data but inside the window
        {8, 16, 70, 4, 2},   // past the data and past the window
    };
    for (const Case& c : cases)
    {
        // A new reader and log for each case keep the error flag and the message count from
        // carrying over.
        CachedStreamReader reader;
        orvan::test::LogCapture log;
        reader.Init(cacher, c.start, c.size);
        reader.OutOfBoundsCheck(c.position, c.readSize);
        EXPECT_EQ(log.Count(), c.messages) << c.position;
        EXPECT_TRUE(reader.HadError());
        reader.End();
    }
}

TEST(CachedStreamReader, AlignMovesToTheNextMultipleOfFour)
{
    dynamic_array<uint8_t> data = Bytes(32);
    MemoryCacheReader cacher(data);
    CachedStreamReader reader;
    reader.Init(cacher, 0, data.size());
    reader.SetPosition(4);
    reader.Align();
    EXPECT_EQ(reader.GetAbsolutePosition(), 4u);
    // A position already on a multiple of four stays put, while 5 rounds up to 8.
    reader.SetPosition(5);
    reader.Align();
    EXPECT_EQ(reader.GetAbsolutePosition(), 8u);
    reader.End();
}

TEST(CachedStreamReader, ReadBlockOverSeveralBlocksReadsWholeBlocksDirectlyOnce)
{
    dynamic_array<uint8_t> data = Bytes(2000);
    CountingCacheReader cacher(data);
    CachedStreamReader reader;
    reader.Init(cacher, 0, data.size());
    reader.SetPosition(100);
    std::vector<uint8_t> out(1500);
    reader.ReadBlock(out.data(), out.size());
    EXPECT_EQ(std::memcmp(out.data(), data.data() + 100, out.size()), 0);
    // 100..256 through the cache, 256..1536 directly, the rest through the cache.
    ASSERT_EQ(cacher.directReads.size(), 1u);
    // The request ends at 100 + 1500 = 1600. The last whole block ends at 1536, so the direct read
    // covers five blocks, 5 * 256 = 1280 bytes, and 64 bytes remain for the cache.
    EXPECT_EQ(cacher.directReads[0], (std::pair<size_t, size_t>{256, 1280}));
    EXPECT_EQ(reader.End(), 1600u);
    // The error flag can still be read after End.
    EXPECT_FALSE(reader.HadError());
}

TEST(CachedStreamReader, ReadBlockPastTheEndZeroFillsAndLogs)
{
    dynamic_array<uint8_t> data = Bytes(300);
    MemoryCacheReader cacher(data);
    CachedStreamReader reader;
    orvan::test::LogCapture log;
    reader.Init(cacher, 0, data.size());
    reader.SetPosition(200);
    // The fill value makes untouched bytes visible. The request covers 200 to 400 while the data
    // ends at 300, yet all 200 bytes come back as zero, including the half that exists.
    std::vector<uint8_t> out(200, 0xAB);
    reader.ReadBlock(out.data(), out.size());
    EXPECT_EQ(std::count(out.begin(), out.end(), 0), 200);
    EXPECT_TRUE(reader.HadError());
    // Window and data both end at 300, so the one request breaks both limits and logs twice.
    EXPECT_EQ(log.Count(), 2u);
    reader.End();
}

TEST(CachedStreamReader, BlocksOfMemoryCacherReadBlocksReadBack)
{
    BlockMemoryCacheWriter blocks(kMemTempAlloc);
    CachedStreamWriter writer;
    writer.Init(blocks);
    // 200 values of four bytes make 800 bytes: three full blocks and 32 bytes of a fourth.
    for (uint32_t i = 0; i < 200; ++i)
        writer.Write(i);
    ASSERT_TRUE(writer.CompleteWriting());
    EXPECT_EQ(blocks.GetFileLength(), 800u);

    MemoryCacherReadBlocks cacher(blocks.GetBlocks(), blocks.GetFileLength(), BlockMemoryCacheWriter::kCacheSize);
    CachedStreamReader reader;
    reader.Init(cacher, 0, cacher.GetFileLength());
    std::vector<uint32_t> values(200);
    reader.ReadBlock(values.data(), 800);
    std::vector<uint32_t> expected(200);
    std::iota(expected.begin(), expected.end(), 0u);
    EXPECT_EQ(values, expected);
    EXPECT_EQ(reader.End(), 800u);
    EXPECT_FALSE(reader.HadError());
}

TEST(CachedStreamReader, BlockWriterReusedForAShorterStreamKeepsTheBlocksItNeeds)
{
    BlockMemoryCacheWriter blocks(kMemTempAlloc);
    // The lengths shrink so that each pass starts with more blocks than it needs. The block count
    // is length / 256 + 1: 4 for 1000, 2 for 300, 2 for 256 and 1 for 0. An exactly filled block
    // still counts the one after it, because the writer moves on as soon as a block is full.
    for (size_t length : {1000u, 300u, 256u, 0u})
    {
        CachedStreamWriter writer;
        // Binding a new stream writer to the used cache starts the stream over, so the length
        // reported below is that of this pass alone.
        writer.Init(blocks);
        for (size_t i = 0; i < length; ++i)
            writer.Write(static_cast<uint8_t>(i));
        ASSERT_TRUE(writer.CompleteWriting());
        EXPECT_EQ(blocks.GetFileLength(), length);
        EXPECT_EQ(blocks.GetBlockCount(), length / 256 + 1) << length;

        MemoryCacherReadBlocks cacher(blocks.GetBlocks(), blocks.GetFileLength(), BlockMemoryCacheWriter::kCacheSize);
        CachedStreamReader reader;
        reader.Init(cacher, 0, length);
        std::vector<uint8_t> read(length);
        reader.ReadBlock(read.data(), length);
        EXPECT_EQ(reader.End(), length);
        for (size_t i = 0; i < length; ++i)
            ASSERT_EQ(read[i], static_cast<uint8_t>(i)) << length;
    }
}

TEST(CachedStreamWriter, WriteThatFillsABlockMovesToTheNextBlock)
{
    dynamic_array<uint8_t> data(kMemTempAlloc);
    MemoryCacheWriter cacher(data);
    CachedStreamWriter writer;
    writer.Init(cacher);
    for (uint32_t i = 0; i < 64; ++i)
        writer.Write(i);
    EXPECT_EQ(writer.GetPosition(), 256u);
    // Block 1 was locked although nothing was written to it.
    EXPECT_EQ(data.size(), 512u);
    // Until this call the array is sized in whole blocks. Completing trims both size and capacity
    // to the bytes written, here 64 * 4 = 256, and releases the lock on block 1.
    ASSERT_TRUE(writer.CompleteWriting());
    EXPECT_EQ(data.size(), 256u);
    EXPECT_EQ(data.capacity(), 256u);
    EXPECT_EQ(cacher.GetLockCount(), 0);
    uint32_t last;
    std::memcpy(&last, data.data() + 252, 4);
    EXPECT_EQ(last, 63u);
}

TEST(CachedStreamWriter, AlignWritesZeroBytes)
{
    dynamic_array<uint8_t> data(kMemTempAlloc);
    MemoryCacheWriter cacher(data);
    CachedStreamWriter writer;
    writer.Init(cacher);
    const uint8_t five[5] = {1, 2, 3, 4, 5};
    writer.Write(five, 5);
    // Position 5 needs three zero bytes to reach 8; the second call finds a multiple of four and
    // adds nothing.
    writer.Align();
    EXPECT_EQ(writer.GetPosition(), 8u);
    writer.Align();
    EXPECT_EQ(writer.GetPosition(), 8u);
    ASSERT_TRUE(writer.CompleteWriting());
    EXPECT_EQ(std::vector<uint8_t>(data.begin(), data.end()), (std::vector<uint8_t>{1, 2, 3, 4, 5, 0, 0, 0}));
}

TEST(CachedStreamWriter, LargeWritesAndValuesRoundTripAcrossBlocks)
{
    dynamic_array<uint8_t> data(kMemTempAlloc);
    MemoryCacheWriter cacher(data);
    CachedStreamWriter writer;
    writer.Init(cacher);
    dynamic_array<uint8_t> payload = Bytes(1000);
    // The leading single byte shifts everything after it, so the payload starts and ends inside
    // blocks and the later values are unaligned.
    writer.Write(uint8_t(9));
    writer.Write(payload.data(), payload.size());
    writer.Write(uint16_t(0xBEEF));
    writer.Write(3.5);
    ASSERT_TRUE(writer.CompleteWriting());
    // 1 + 1000 + 2 + 8 bytes; no padding is put between values of different sizes.
    ASSERT_EQ(data.size(), 1011u);

    MemoryCacheReader readCacher(data);
    CachedStreamReader reader;
    reader.Init(readCacher, 0, data.size());
    uint8_t first = 0;
    uint16_t half = 0;
    double last = 0;
    std::vector<uint8_t> back(1000);
    reader.Read(first);
    reader.ReadBlock(back.data(), back.size());
    reader.Read(half);
    reader.Read(last);
    EXPECT_EQ(first, 9);
    EXPECT_EQ(std::memcmp(back.data(), payload.data(), 1000), 0);
    EXPECT_EQ(half, 0xBEEF);
    EXPECT_EQ(last, 3.5);
    EXPECT_EQ(reader.End(), 1011u);
}

TEST(CacheReaderBase, AddressOfMemoryIsRefusedByWritersWithAMessage)
{
    dynamic_array<uint8_t> data(kMemTempAlloc);
    MemoryCacheWriter cacher(data);
    orvan::test::LogCapture log;
    // The refusal is a null result plus a logged message, so a caller has to test the pointer
    // before using it.
    EXPECT_EQ(cacher.GetAddressOfMemory(), nullptr);
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"GetAddressOfMemory called on CacheWriterBase which does not support it"});
}
