/*
 * Writes archives with known contents and checks that ArchiveStorageReader returns the same bytes,
 * whatever the block compression, header flags or layout generation. The usual path is ReadHeader,
 * then reads by position in the decompressed data stream, compared with the writer's own copy of
 * that stream, then CloseFileIfIdle. Cache entry and decode counters show how a read was served
 * where the bytes alone cannot. Many ranges depend on the block boundaries set in MixedWriter, so
 * its sizes and these ranges have to change together.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveStorageReader.h"
#include "Tests/Runtime/VirtualFileSystem/ArchiveFixture.h"
#include "Tests/Support/LogCapture.h"

namespace orvan::test
{
namespace
{
class ArchiveStorageReaderTest : public ArchiveFixture
{
protected:
    // Nodes a, b and c over a stream cut into blocks of every kind.
    ArchiveWriter MixedWriter() const
    {
        // Nodes cover 0 to 70000, 70000 to 160000 and 160000 to 310000. The blocks end at 30000,
        // 80000, 120000, 180000 and 310000, so node and block boundaries never coincide before the
        // end of the stream, and each node spans several blocks.
        ArchiveWriter writer;
        writer.AddFile("a", MakeCompressibleBytes(70000, 1));
        writer.AddFile("dir/b.resource", MakeCompressibleBytes(90000, 2));
        writer.AddFile("c.assets", MakeCompressibleBytes(150000, 3));
        writer.AddBlock(0, false, 30000);
        writer.AddBlock(2, false, 50000);
        writer.AddBlock(3, false, 40000);
        writer.AddBlock(1, false, 60000);
        // The same compression kind as the block before it, but streamed: it is decoded piece by
        // piece through a window instead of as a whole.
        writer.AddBlock(1, true, 130000);
        return writer;
    }
};

TEST_F(ArchiveStorageReaderTest, CurrentLayoutReadsHeaderBlocksAndNodes)
{
    const ArchiveWriter writer = MixedWriter();
    const ArchiveImage image = writer.Build();
    // The length follows from the texts: 8 bytes of signature with its terminator, 4 of format
    // version, 6 and 11 for the two version texts, 8 for the file size and three 4-byte fields, 49
    // together. Changing a version text in the writer changes this number.
    EXPECT_EQ(image.headerLength, 49u);
    ReaderRef reader;
    ASSERT_EQ(ReadHeader(*reader, WriteArchive("data.orvan3d", image.bytes)), 0);

    const ArchiveHeaderRecord& header = reader->GetHeader();
    EXPECT_STREQ(header.signature.c_str(), "OrvanFS");
    EXPECT_EQ(header.formatVersion, 6u);
    EXPECT_STREQ(header.versionString.c_str(), "5.x.x");
    EXPECT_STREQ(header.engineVersion.c_str(), "2026.1.0f1");
    EXPECT_EQ(header.size, static_cast<int64_t>(image.bytes.size()));
    EXPECT_EQ(reader->GetDataStart(), image.dataStart);
    ASSERT_EQ(reader->GetBlocks().size(), 5u);
    // 0x41 is compression kind 1 with the streamed bit 0x40 set.
    EXPECT_EQ(reader->GetBlocks()[4].flags, 0x41);
    ASSERT_EQ(reader->GetNodes().size(), 3u);
    EXPECT_STREQ(reader->GetNodes()[1].path.c_str(), "dir/b.resource");
    EXPECT_EQ(reader->GetNodes()[1].offset, 70000);
    EXPECT_EQ(reader->GetNodes()[1].size, 90000);
    EXPECT_EQ(reader->GetStreamSize(), writer.stream.size());
    reader->CloseFileIfIdle();
}

// A range of the decompressed stream. The position must lie before the stream's end, since a read
// at the end fails; the size may run past it.
struct RangeCase
{
    uint64_t position;
    uint64_t size;
};

TEST_F(ArchiveStorageReaderTest, AnyByteRangeReadsAcrossBlocksOfEveryKind)
{
    const ArchiveWriter writer = MixedWriter();
    ReaderRef reader;
    ASSERT_EQ(ReadHeader(*reader, WriteArchive("data.orvan3d", writer.Build().bytes)), 0);
    const RangeCase cases[] = {
        {0, 310000},        // everything
        {0, 30000},         // the stored block whole
        {30000, 50000},     // the LZ4 block whole
        {29990, 20},        // stored into LZ4
        {79000, 2000},      // LZ4 into LZ4HC
        {119999, 2},        // LZ4HC into whole LZMA
        {125000, 100000},   // whole LZMA into streamed LZMA
        {250000, 60000},    // the end of the streamed block, across a window
        {200000, 1},
        {309999, 1},
        {180000, 130000},   // the streamed block whole
        {305000, 100000},   // cut at the stream's end
    };
    for (const RangeCase& c : cases)
    {
        SCOPED_TRACE(c.position);
        // A range that runs over the end is cut, not refused: 305000 with size 100000 gives the
        // last 5000 bytes.
        const uint64_t expected = std::min<uint64_t>(c.size, writer.stream.size() - c.position);
        EXPECT_EQ(ReadStream(*reader, c.position, c.size), Slice(writer.stream, c.position, expected));
    }
    reader->CloseFileIfIdle();
}

TEST_F(ArchiveStorageReaderTest, ReadsAtTheStreamEndFailAndEmptyReadsSucceed)
{
    const ArchiveWriter writer = MixedWriter();
    ReaderRef reader;
    ASSERT_EQ(ReadHeader(*reader, WriteArchive("data.orvan3d", writer.Build().bytes)), 0);
    uint8_t byte = 0;
    // The odd start value proves that a failing read writes 0 to the count instead of leaving it
    // untouched.
    uint64_t read = 99;
    EXPECT_FALSE(reader->Read(writer.stream.size(), 1, &byte, &read));
    EXPECT_EQ(read, 0u);
    EXPECT_TRUE(reader->Read(1000, 0, &byte, &read));
    EXPECT_EQ(read, 0u);
    reader->CloseFileIfIdle();
}

TEST_F(ArchiveStorageReaderTest, ReadsOfFourGibibytesOrMoreAreNotCutToThirtyTwoBits)
{
    ArchiveWriter writer;
    writer.AddFile("a", MakeCompressibleBytes(3000, 5));
    writer.AddBlock(2, false, 1000);
    ReaderRef reader;
    ASSERT_EQ(ReadHeader(*reader, WriteArchive("data.orvan3d", writer.Build().bytes)), 0);
    // Cut to 32 bits this size would ask for 16 bytes; the stream ends first.
    Bytes out(3000);
    uint64_t read = 0;
    // The buffer holds just the 3000 bytes of the stream, so the reader has to limit the request
    // to the stream's end before it writes anything.
    ASSERT_TRUE(reader->Read(0, (1ull << 32) + 16, out.data(), &read));
    EXPECT_EQ(read, 3000u);
    EXPECT_EQ(out, writer.stream);
    reader->CloseFileIfIdle();
}

TEST_F(ArchiveStorageReaderTest, WholeBlockReadsBypassTheCacheAndPartialReadsShareIt)
{
    const ArchiveWriter writer = MixedWriter();
    ReaderRef reader;
    ASSERT_EQ(ReadHeader(*reader, WriteArchive("data.orvan3d", writer.Build().bytes)), 0);
    // This range is exactly the LZ4 block, so it is decoded without leaving a cache entry.
    EXPECT_EQ(ReadStream(*reader, 30000, 50000), Slice(writer.stream, 30000, 50000));
    EXPECT_EQ(reader->GetCacheEntryCount(), 0u);

    // Taken after the whole-block read, so the difference below covers the partial reads only.
    const uint64_t decodes = reader->GetWholeBlockDecodeCount();
    EXPECT_EQ(ReadStream(*reader, 31000, 100), Slice(writer.stream, 31000, 100));
    // Both 31000 and 70000 fall into the block from 30000 to 80000: the first read fills the
    // entry, the second finds it, and the decode count rises by one.
    EXPECT_EQ(ReadStream(*reader, 70000, 100), Slice(writer.stream, 70000, 100));
    EXPECT_EQ(reader->GetCacheEntryCount(), 1u);
    EXPECT_EQ(reader->GetWholeBlockDecodeCount(), decodes + 1);

    // Closing the file empties the cache.
    reader->CloseFileIfIdle();
    EXPECT_EQ(reader->GetCacheEntryCount(), 0u);
}

TEST_F(ArchiveStorageReaderTest, StreamedBlockReadsForwardAndRestartsWhenReadBackwards)
{
    ArchiveWriter writer;
    writer.AddFile("big", MakeCompressibleBytes(400000, 8));
    writer.AddBlock(1, true, 400000);
    ReaderRef reader;
    ASSERT_EQ(ReadHeader(*reader, WriteArchive("data.orvan3d", writer.Build().bytes)), 0);

    EXPECT_EQ(ReadStream(*reader, 10, 100), Slice(writer.stream, 10, 100));
    // The jump from 110 to 200000 goes forward, so the decoder can carry on through the gap. One
    // entry is still enough.
    EXPECT_EQ(ReadStream(*reader, 200000, 70000), Slice(writer.stream, 200000, 70000));
    EXPECT_EQ(reader->GetCacheEntryCount(), 1u);
    // Behind the entry's window: the free entry is taken again and decodes from the block's start.
    EXPECT_EQ(ReadStream(*reader, 5, 70000), Slice(writer.stream, 5, 70000));
    EXPECT_EQ(reader->GetCacheEntryCount(), 1u);
    // Forward again, up to the last byte of the block, after the restart.
    EXPECT_EQ(ReadStream(*reader, 399990, 10), Slice(writer.stream, 399990, 10));
    reader->CloseFileIfIdle();
}

TEST_F(ArchiveStorageReaderTest, CompressedBlockOfEqualSizesIsCopiedNotDecoded)
{
    ArchiveWriter writer;
    writer.AddFile("a", MakeCompressibleBytes(1000, 4));
    writer.AddBlock(2, false, 1000);
    ArchiveImage image = writer.Build();
    // Rewrite the block as stored bytes of the same length, still marked LZ4.
    Bytes stored = writer.stream;
    // Everything from the data start on is replaced; the tables before it stay and are patched
    // next.
    image.bytes.resize(image.dataStart);
    image.bytes.insert(image.bytes.end(), stored.begin(), stored.end());
    // The block record begins 20 bytes into the block info, after 16 bytes and the 4-byte count,
    // and its stored size follows the 4-byte uncompressed size, hence 24. With 1000 in both fields
    // the reader takes the bytes as they are.
    SetU32(image.bytes, image.blockInfoOffset + 24, 1000);
    // The header's file size field sits at 29. It is set after the insert because the replaced
    // data changed the length.
    SetU64(image.bytes, 29, image.bytes.size());
    ReaderRef reader;
    ASSERT_EQ(ReadHeader(*reader, WriteArchive("data.orvan3d", image.bytes)), 0);
    EXPECT_EQ(ReadStream(*reader, 100, 50), Slice(writer.stream, 100, 50));
    // A decode attempt on these bytes would show up here even if the read happened to succeed.
    EXPECT_EQ(reader->GetWholeBlockDecodeCount(), 0u);
    reader->CloseFileIfIdle();
}

TEST_F(ArchiveStorageReaderTest, FailedFillLeavesNoEntryAttachedAndTheNextReadTriesAgain)
{
    ArchiveWriter writer;
    writer.AddFile("a", MakeCompressibleBytes(20000, 6));
    writer.AddBlock(1, false, 20000);
    ArchiveImage image = writer.Build();
    // The first 5 bytes of an LZMA block are its properties. They stay intact, so the mount
    // accepts the block and the damage is met only when a read decodes it.
    for (size_t i = image.dataStart + 5; i < image.bytes.size(); ++i)
        image.bytes[i] = static_cast<uint8_t>(i * 131);
    ReaderRef reader;
    ASSERT_EQ(ReadHeader(*reader, WriteArchive("data.orvan3d", image.bytes)), 0);
    uint8_t out[16];
    uint64_t read = 0;
    EXPECT_FALSE(reader->Read(10, sizeof(out), out, &read));
    EXPECT_FALSE(reader->Read(10, sizeof(out), out, &read));
    // Two failed reads make two attempts. A count of 1 would mean that the second read was
    // answered from what the first failure left behind.
    EXPECT_EQ(reader->GetWholeBlockDecodeCount(), 2u);
    reader->CloseFileIfIdle();
}

TEST_F(ArchiveStorageReaderTest, EightThreadsReadingOneCompressedBlockDecodeItOnce)
{
    ArchiveWriter writer;
    writer.AddFile("a", MakeCompressibleBytes(2000000, 11));
    writer.AddBlock(1, false, 2000000);
    ReaderRef reader;
    ASSERT_EQ(ReadHeader(*reader, WriteArchive("data.orvan3d", writer.Build().bytes)), 0);

    // Sized before the threads start, so each one writes its own element without a lock and the
    // vector never reallocates under them.
    std::vector<Bytes> results(8);
    std::vector<std::thread> threads;
    // The index is captured by value because the loop variable moves on while the threads run. The
    // highest range ends at 1401007, inside the single block of 2000000 bytes.
    for (size_t t = 0; t < results.size(); ++t)
        threads.emplace_back([&, t] { results[t] = ReadStream(*reader, t * 200000 + 7, 1000); });
    for (std::thread& thread : threads)
        thread.join();
    for (size_t t = 0; t < results.size(); ++t)
        EXPECT_EQ(results[t], Slice(writer.stream, t * 200000 + 7, 1000)) << t;
    // Threads that arrive while the block is being decoded have to share that result. Separate
    // decodes would return the same bytes, so only this count can tell the difference.
    EXPECT_EQ(reader->GetWholeBlockDecodeCount(), 1u);
    EXPECT_EQ(reader->GetCacheEntryCount(), 1u);
    reader->CloseFileIfIdle();
}

// In these flags the low bits are the compression kind of the block info, 0x40 says that a node
// table is present and 0x80 puts the block info at the end of the file. For example, 0xc1 is 0x80
// + 0x40 + 1: LZMA, with nodes, at the end. Each case keeps 0x40, which the three expected nodes
// need.
TEST_F(ArchiveStorageReaderTest, BlockInfoMayBeCompressedOrStoredAtTheEnd)
{
    struct Case
    {
        uint32_t flags;
        uint32_t formatVersion;
    } cases[] = {{0x41, 6}, {0x42, 6}, {0x43, 0}, {0xc0, 3}, {0xc1, 6}, {0x140, 6}, {0x1c2, 6}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.flags);
        ArchiveWriter writer = MixedWriter();
        writer.headerFlags = c.flags;
        writer.formatVersion = c.formatVersion;
        ReaderRef reader;
        ASSERT_EQ(ReadHeader(*reader, WriteArchive("data.orvan3d", writer.Build().bytes)), 0);
        EXPECT_EQ(reader->GetNodes().size(), 3u);
        // From 29000 to 129000 the read touches the stored, LZ4, LZ4HC and whole LZMA blocks, so a
        // wrong data start in any of these layouts shows in the bytes.
        EXPECT_EQ(ReadStream(*reader, 29000, 100000), Slice(writer.stream, 29000, 100000));
        reader->CloseFileIfIdle();
    }
}

TEST_F(ArchiveStorageReaderTest, WithoutTheNodeFlagTheArchiveHasNoNodes)
{
    ArchiveWriter writer = MixedWriter();
    writer.headerFlags = 0;
    ReaderRef reader;
    ASSERT_EQ(ReadHeader(*reader, WriteArchive("data.orvan3d", writer.Build().bytes)), 0);
    EXPECT_TRUE(reader->GetNodes().empty());
    // An empty node list is final here: the directory counts as read, unlike that of a web stream,
    // whose nodes may still arrive.
    EXPECT_TRUE(reader->IsDirectoryRead());
    reader->CloseFileIfIdle();
}

TEST_F(ArchiveStorageReaderTest, WebSignatureWithVersionSixReadsAsTheCurrentLayout)
{
    ArchiveWriter writer = MixedWriter();
    writer.signature = "OrvanWeb";
    ReaderRef reader;
    ASSERT_EQ(ReadHeader(*reader, WriteArchive("data.orvan3d", writer.Build().bytes)), 0);
    // The reader reports the signature of the layout it used, not the text found in the file.
    EXPECT_STREQ(reader->GetHeader().signature.c_str(), "OrvanFS");
    EXPECT_EQ(reader->GetNodes().size(), 3u);
    EXPECT_EQ(ReadStream(*reader, 0, 310000), writer.stream);
    reader->CloseFileIfIdle();
}

TEST_F(ArchiveStorageReaderTest, LegacyLayoutsMapOntoTheSameModel)
{
    const std::vector<LegacyDirectoryEntry> entries = {
        {"level0", MakeCompressibleBytes(5000, 1)},
        {"a.dir/sharedassets0.assets", MakeCompressibleBytes(7000, 2)},
        {"x.sharedAssets", MakeCompressibleBytes(10, 3)},
        {"res.resource", MakeCompressibleBytes(300, 4)},
        {"caps.ASSETS", MakeCompressibleBytes(20, 5)},
    };
    // The expected flag depends on the name: 4 for level0, which has no extension, and for .assets
    // and .sharedAssets, 0 for .resource. Case matters, so caps.ASSETS gets 0, and the dot in the
    // folder name a.dir makes no difference.
    const uint32_t expectedFlags[] = {4, 4, 4, 0, 0};
    for (uint32_t version : {1u, 3u, 5u})
    {
        SCOPED_TRACE(version);
        ReaderRef reader;
        ASSERT_EQ(ReadHeader(*reader, WriteArchive("raw.orvan3d", BuildLegacyStreamedArchive("OrvanRaw", version, entries))), 0);
        EXPECT_STREQ(reader->GetHeader().signature.c_str(), "OrvanRaw");
        ASSERT_EQ(reader->GetNodes().size(), entries.size());
        for (size_t i = 0; i < entries.size(); ++i)
        {
            const ArchiveNodeRecord& node = reader->GetNodes()[i];
            EXPECT_STREQ(node.path.c_str(), entries[i].path.c_str());
            EXPECT_EQ(node.flags, expectedFlags[i]) << node.path.c_str();
            EXPECT_EQ(ReadStream(*reader, static_cast<uint64_t>(node.offset), static_cast<uint64_t>(node.size)), entries[i].data);
        }
        reader->CloseFileIfIdle();
    }

    // The web stream keeps its directory inside the compressed data: it is read with the first bytes.
    ReaderRef web;
    ASSERT_EQ(ReadHeader(*web, WriteArchive("web.orvan3d", BuildLegacyStreamedArchive("OrvanWeb", 3, entries))), 0);
    EXPECT_FALSE(web->IsDirectoryRead());
    EXPECT_TRUE(web->GetNodes().empty());
    const Bytes start = ReadStream(*web, 0, 20);
    ASSERT_EQ(start.size(), 20u);
    // Twenty bytes do not hold the directory; the bytes that follow complete it.
    EXPECT_FALSE(web->IsDirectoryRead());
    // Called for its effect on the directory; the returned bytes do not matter here.
    ReadStream(*web, 20, 200);
    ASSERT_TRUE(web->IsDirectoryRead());
    ASSERT_EQ(web->GetNodes().size(), entries.size());
    // The node can be looked up only now, as the list was empty until the directory was complete.
    const ArchiveNodeRecord& node = web->GetNodes()[1];
    EXPECT_EQ(ReadStream(*web, static_cast<uint64_t>(node.offset), static_cast<uint64_t>(node.size)), entries[1].data);
    web->CloseFileIfIdle();

    ArchiveWriter writer = MixedWriter();
    ReaderRef legacy;
    // Built from the same stream, nodes and blocks as the current layout, so the block flags and
    // bytes expected here match those of the tests above.
    ASSERT_EQ(ReadHeader(*legacy, WriteArchive("legacy.orvan3d", BuildLegacyArchive(writer.stream, writer.nodes, writer.blocks))), 0);
    EXPECT_STREQ(legacy->GetHeader().signature.c_str(), "OrvanArchive");
    EXPECT_EQ(legacy->GetHeader().flags, 0x40u);
    ASSERT_EQ(legacy->GetBlocks().size(), 5u);
    EXPECT_EQ(legacy->GetBlocks()[4].flags, 0x41);
    EXPECT_EQ(legacy->GetNodes().size(), 3u);
    EXPECT_EQ(ReadStream(*legacy, 0, 310000), writer.stream);
    legacy->CloseFileIfIdle();

    ReaderRef empty;
    // An archive with no stream, nodes or blocks is valid and mounts.
    ASSERT_EQ(ReadHeader(*empty, WriteArchive("empty.orvan3d", BuildLegacyArchive({}, {}, {}))), 0);
    EXPECT_TRUE(empty->GetBlocks().empty());
    empty->CloseFileIfIdle();
}

TEST_F(ArchiveStorageReaderTest, WrongSignatureIsLoggedAsUnreadableAndACutHeaderIsNot)
{
    // The explicit length keeps the zeros that a plain C string would end at: 12 letters, 4
    // written zeros and the literal's own terminator make 17.
    const std::string bad = Write("bad.orvan3d", std::string("NotAnArchive\0\0\0\0", 17));
    {
        LogCapture log;
        ReaderRef reader;
        EXPECT_EQ(ReadHeader(*reader, bad), -1);
        EXPECT_EQ(log.Messages(), (std::vector<std::string>{"Unable to read header from archive file: " + bad}));
        EXPECT_STREQ(reader->GetRejectionReason(), "it does not begin with an archive signature");
    }
    const Bytes whole = MixedWriter().Build().bytes;
    // 30 bytes end inside the 49-byte header, just after the first byte of the file size field.
    const std::string cut = WriteArchive("cut.orvan3d", Slice(whole, 0, 30));
    {
        LogCapture log;
        ReaderRef reader;
        // The results differ on purpose: 1 stands for a file that is too short and logs nothing,
        // -1 for one that is invalid or cannot be opened, and that is logged.
        EXPECT_EQ(ReadHeader(*reader, cut), 1);
        EXPECT_EQ(log.Count(), 0u);
        EXPECT_STREQ(reader->GetRejectionReason(), "the file ends inside its header");
    }
    {
        LogCapture log;
        ReaderRef reader;
        const std::string missing = PathOf("missing.orvan3d");
        EXPECT_EQ(ReadHeader(*reader, missing), -1);
        EXPECT_TRUE(log.HasMessage("Unable to open archive file: " + missing));
    }
}
}
}
