// Damaged and hostile archives: every cut and every bad table value fails the mount with a
// reason, and nothing reads outside the file's bytes (the asan preset watches).
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "Tests/Runtime/VirtualFileSystem/ArchiveFixture.h"
#include "Tests/Support/AllocationCounter.h"
#include "Tests/Support/LogCapture.h"

namespace orvan::test
{
namespace
{
// Offsets in the two-block archive below (header of 49 bytes, stored block info after it).
constexpr size_t kVersionField = 8;
constexpr size_t kSizeField = 29;
constexpr size_t kStoredInfoSizeField = 37;
constexpr size_t kInfoSizeField = 41;
constexpr size_t kFlagsField = 45;
constexpr size_t kBlockCountField = 65;
constexpr size_t kBlock0 = 69;
constexpr size_t kBlock1 = 79;
constexpr size_t kNodeCountField = 89;
constexpr size_t kNode0 = 93;

void SetU16(Bytes& out, size_t offset, uint16_t value)
{
    out.at(offset) = static_cast<uint8_t>(value >> 8);
    out.at(offset + 1) = static_cast<uint8_t>(value);
}

uint32_t GetU32(const Bytes& bytes, size_t offset)
{
    return (uint32_t(bytes.at(offset)) << 24) | (uint32_t(bytes.at(offset + 1)) << 16) | (uint32_t(bytes.at(offset + 2)) << 8) | bytes.at(offset + 3);
}

class ArchiveDamagedInputTest : public ArchiveFixture
{
protected:
    // One LZ4 block and one LZMA block, two nodes.
    static ArchiveImage TwoBlockArchive()
    {
        ArchiveWriter writer;
        writer.AddFile("level0", MakeCompressibleBytes(3000, 1));
        writer.AddFile("sharedassets0.assets", MakeCompressibleBytes(5000, 2));
        writer.AddBlock(2, false, 4000);
        writer.AddBlock(1, false, 4000);
        return writer.Build();
    }

    // The mount's result, what it logged and (in reason) why it refused the archive.
    int Mount(const Bytes& bytes, std::vector<std::string>& messages, std::string* reason = nullptr)
    {
        const std::string path = WriteArchive("data.orvan3d", bytes);
        LogCapture log;
        ReaderRef reader;
        const int result = ReadHeader(*reader, path);
        if (result == 0)
            reader->CloseFileIfIdle();
        if (reason != nullptr)
            *reason = reader->GetRejectionReason();
        messages = log.Messages();
        for (std::string& message : messages)
        {
            const size_t at = message.find(path);
            if (at != std::string::npos)
                message.replace(at, path.size(), "ARCHIVE");
        }
        return result;
    }
};

TEST_F(ArchiveDamagedInputTest, TheUndamagedArchiveMounts)
{
    const ArchiveImage image = TwoBlockArchive();
    ASSERT_EQ(image.headerLength, 49u);
    ASSERT_EQ(image.blockInfoOffset, 49u);
    ASSERT_EQ(GetU32(image.bytes, kBlockCountField), 2u);
    ASSERT_EQ(GetU32(image.bytes, kNodeCountField), 2u);
    std::vector<std::string> messages;
    EXPECT_EQ(Mount(image.bytes, messages), 0);
    EXPECT_TRUE(messages.empty());
}

TEST_F(ArchiveDamagedInputTest, EveryCutFailsTheMountWithAReason)
{
    const ArchiveImage image = TwoBlockArchive();
    std::vector<size_t> lengths;
    for (size_t length = 0; length < image.dataStart + 16; ++length)
        lengths.push_back(length);
    for (size_t length = image.dataStart + 16; length < image.bytes.size(); length += 97)
        lengths.push_back(length);
    lengths.push_back(image.bytes.size() - 1);
    for (size_t length : lengths)
    {
        SCOPED_TRACE(length);
        std::vector<std::string> messages;
        std::string reason;
        const int result = Mount(Bytes(image.bytes.begin(), image.bytes.begin() + static_cast<ptrdiff_t>(length)), messages, &reason);
        EXPECT_NE(result, 0);
        EXPECT_FALSE(reason.empty());
        // A cut file is short, not invalid: nothing is logged.
        if (result == 1)
            EXPECT_TRUE(messages.empty());
        else
            EXPECT_EQ(messages, std::vector<std::string>{"Unable to read header from archive file: ARCHIVE"}) << reason;
    }
}

struct DamageCase
{
    const char* name;
    std::function<void(Bytes&, const ArchiveImage&)> damage;
    int result;
    const char* reason;
    // Logged before the unreadable-header line, when anything is.
    const char* logged = nullptr;
};

TEST_F(ArchiveDamagedInputTest, BadTableValuesAreRefusedWithTheirReasons)
{
    const DamageCase cases[] = {
        {"format version 7", [](Bytes& b, const ArchiveImage&) { SetU32(b, kVersionField, 7); }, -1, "its format version 7 is not supported"},
        {"signature", [](Bytes& b, const ArchiveImage&) { b[5] = 'X'; }, -1, "it does not begin with an archive signature"},
        {"decompressed info smaller than stored",
            [](Bytes& b, const ArchiveImage& i) { SetU32(b, kInfoSizeField, static_cast<uint32_t>(i.blockInfoStoredSize - 1)); }, -1,
            "its block-info section is smaller decompressed than stored"},
        {"huge block info", [](Bytes& b, const ArchiveImage&) { SetU32(b, kStoredInfoSizeField, 0xffffff00u); SetU32(b, kInfoSizeField, 0xffffff00u); },
            -1, "its block-info section claims 4294967040 bytes"},
        {"block info past the file",
            [](Bytes& b, const ArchiveImage&) { SetU32(b, kStoredInfoSizeField, static_cast<uint32_t>(b.size())); SetU32(b, kInfoSizeField, static_cast<uint32_t>(b.size())); },
            1, "the file ends inside its block-info section"},
        {"block info of kind 5", [](Bytes& b, const ArchiveImage&) { SetU32(b, kFlagsField, 0x45); }, -1, "its block-info section uses compression kind 5",
            "Decompressing this format (5) is not supported on this platform."},
        {"block info at the end, size 0", [](Bytes& b, const ArchiveImage&) { SetU32(b, kFlagsField, 0xc0); SetU64(b, kSizeField, 0); }, 1,
            "its block-info section cannot be located"},
        {"block info at the end, size past the file",
            [](Bytes& b, const ArchiveImage&) { SetU32(b, kFlagsField, 0xc0); SetU64(b, kSizeField, b.size() + 1); }, 1,
            "the file is shorter than its header says"},
        {"negative size", [](Bytes& b, const ArchiveImage&) { SetU32(b, kFlagsField, 0xc0); SetU64(b, kSizeField, ~0ull); }, 1,
            "the file is shorter than its header says"},
        {"huge block count", [](Bytes& b, const ArchiveImage&) { SetU32(b, kBlockCountField, 0x7fffffff); }, -1,
            "its block table of 2147483647 blocks does not fit its section"},
        {"huge node count", [](Bytes& b, const ArchiveImage&) { SetU32(b, kNodeCountField, 0xffffffffu); }, -1,
            "its node table of 4294967295 nodes does not fit its section"},
        {"negative node offset", [](Bytes& b, const ArchiveImage&) { SetU64(b, kNode0, ~0ull); }, -1, "node 'level0' lies outside the data stream"},
        {"node past the stream", [](Bytes& b, const ArchiveImage&) { SetU64(b, kNode0 + 8, 8001); }, -1, "node 'level0' lies outside the data stream"},
        {"node size wrapping", [](Bytes& b, const ArchiveImage&) { SetU64(b, kNode0, 10); SetU64(b, kNode0 + 8, 0x7fffffffffffffffull); }, -1,
            "node 'level0' lies outside the data stream"},
        {"huge whole block", [](Bytes& b, const ArchiveImage&) { SetU32(b, kBlock0, 0x20000000); }, -1,
            "block 0 decompresses to 536870912 bytes, more than a whole block may hold"},
        {"LZMA block shorter than its properties", [](Bytes& b, const ArchiveImage&) { SetU32(b, kBlock1 + 4, 4); }, -1,
            "LZMA block 1 is shorter than its properties"},
        {"stored block of two sizes", [](Bytes& b, const ArchiveImage&) { SetU16(b, kBlock0 + 8, 0); }, -1, "stored block 0 has two different sizes"},
    };
    for (const DamageCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const ArchiveImage image = TwoBlockArchive();
        Bytes bytes = image.bytes;
        c.damage(bytes, image);
        std::vector<std::string> messages;
        std::string reason;
        EXPECT_EQ(Mount(bytes, messages, &reason), c.result);
        EXPECT_EQ(reason, c.reason);
        // Only an invalid archive logs, once; a short one logs nothing.
        std::vector<std::string> expected;
        if (c.logged != nullptr)
            expected.push_back(c.logged);
        expected.push_back("Unable to read header from archive file: ARCHIVE");
        if (c.result == -1)
            EXPECT_EQ(messages, expected);
        else
            EXPECT_TRUE(messages.empty());
    }
}

TEST_F(ArchiveDamagedInputTest, BlocksReachingPastTheFileAreReportedAsACutFile)
{
    const ArchiveImage image = TwoBlockArchive();
    Bytes bytes = image.bytes;
    SetU32(bytes, kBlock1 + 4, GetU32(bytes, kBlock1 + 4) + 1);
    std::vector<std::string> messages;
    std::string reason;
    EXPECT_EQ(Mount(bytes, messages, &reason), 1);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(reason.rfind("its blocks need ", 0), 0u) << reason;
}

TEST_F(ArchiveDamagedInputTest, OverlongHeaderTextIsRefused)
{
    Bytes bytes;
    PutString(bytes, "OrvanFS");
    PutU32(bytes, 6);
    bytes.insert(bytes.end(), 5000, 'v');
    std::vector<std::string> messages;
    std::string reason;
    EXPECT_EQ(Mount(bytes, messages, &reason), -1);
    EXPECT_EQ(messages, std::vector<std::string>{"Unable to read header from archive file: ARCHIVE"});
    EXPECT_EQ(reason, "its header's version texts are cut or too long");
}

TEST_F(ArchiveDamagedInputTest, DamagedBlockBytesFailTheReadCleanly)
{
    for (size_t block : {0u, 1u})
    {
        SCOPED_TRACE(block);
        const ArchiveImage image = TwoBlockArchive();
        Bytes bytes = image.bytes;
        const size_t start = image.blockOffsets[block] + (block == 1 ? 5 : 0);
        for (size_t i = start; i < image.blockOffsets[block] + image.blockStoredSizes[block]; ++i)
            bytes[i] = static_cast<uint8_t>(0xff - i * 7);
        ReaderRef reader;
        ASSERT_EQ(ReadHeader(*reader, WriteArchive("data.orvan3d", bytes)), 0);
        Bytes out(8000);
        uint64_t read = 0;
        EXPECT_FALSE(reader->Read(0, out.size(), out.data(), &read));
        EXPECT_FALSE(reader->Read(block * 4000 + 10, 100, out.data(), &read));
        reader->CloseFileIfIdle();
    }
}
// A block of a kind no decompressor serves, or an LZ4 block marked streamed, fails only the reads
// that touch it; the archive mounts and the other block stays readable.
TEST_F(ArchiveDamagedInputTest, UndecodableBlocksFailOnlyTheReadsThatTouchThem)
{
    struct Case
    {
        const char* name;
        uint16_t flags;
        std::vector<std::string> readMessages;
    } cases[] = {
        {"kind 4", 4, {"Decompressing this format (4) is not supported on this platform."}},
        {"kind 63", 63, {"Decompressing this format (63) is not supported on this platform."}},
        {"streamed LZ4", 0x42, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ArchiveWriter writer;
        writer.AddFile("level0", MakeCompressibleBytes(3000, 1));
        writer.AddFile("sharedassets0.assets", MakeCompressibleBytes(5000, 2));
        writer.AddBlock(2, false, 4000);
        writer.AddBlock(1, false, 4000);
        Bytes bytes = writer.Build().bytes;
        SetU16(bytes, kBlock0 + 8, c.flags);
        std::vector<std::string> messages;
        ReaderRef reader;
        {
            LogCapture log;
            ASSERT_EQ(ReadHeader(*reader, WriteArchive("data.orvan3d", bytes)), 0);
            EXPECT_EQ(log.Count(), 0u);
        }
        EXPECT_EQ(ReadStream(*reader, 4100, 3000), Slice(writer.stream, 4100, 3000));
        LogCapture log;
        Bytes out(100);
        uint64_t read = 0;
        EXPECT_FALSE(reader->Read(10, out.size(), out.data(), &read));
        EXPECT_FALSE(reader->Read(3990, 20, out.data(), &read));
        // Whatever the failed reads log is the decompressor's refusal of the kind.
        for (const std::string& message : log.Messages())
            EXPECT_EQ(std::vector<std::string>{message}, c.readMessages);
        reader->CloseFileIfIdle();
    }
}

TEST_F(ArchiveDamagedInputTest, LzmaPropertiesClaimingAHugeDictionaryCostOnlyTheBlocksSize)
{
    // The stream's properties ask for a large dictionary; the decoder never looks back further
    // than the block it produces, so the block's size is all it gets, and below that the
    // dictionary grows only with the output actually produced.
    struct Case
    {
        const char* name;
        uint32_t dictionary;
        // Written over the block's uncompressed size (0: left as is).
        uint32_t declared;
    } cases[] = {
        {"4 GiB dictionary", 0xffffffffu, 0},
        {"256 MiB dictionary", 0x10000000u, 0},
        {"4 GiB dictionary, 2.4 GB block", 0xffffffffu, 2408550303u},
        {"2 GiB dictionary, 4 GiB block", 0x80000000u, 0xffffffffu},
    };
    ArchiveWriter writer;
    writer.AddFile("level0", MakeCompressibleBytes(6000, 3));
    writer.AddBlock(1, true, 6000);
    const ArchiveImage image = writer.Build();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Bytes bytes = image.bytes;
        for (int i = 0; i < 4; ++i)
            bytes.at(image.blockOffsets[0] + 1 + i) = static_cast<uint8_t>(c.dictionary >> (8 * i));
        if (c.declared != 0)
            SetU32(bytes, kBlock0, c.declared);
        ReaderRef reader;
        ASSERT_EQ(ReadHeader(*reader, WriteArchive("data.orvan3d", bytes)), 0);
        AllocationCounter counter;
        if (c.declared == 0)
        {
            EXPECT_EQ(ReadStream(*reader, 100, 5000), Slice(writer.stream, 100, 5000));
        }
        else
        {
            // The data ends long before the block claims: the read may fail, but what it
            // delivers is the real bytes.
            Bytes out(5000);
            uint64_t read = 0;
            if (reader->Read(100, out.size(), out.data(), &read))
            {
                EXPECT_EQ(out, Slice(writer.stream, 100, 5000));
            }
        }
        EXPECT_LT(counter.RequestedBytes(kMemFile), 200000u);
        reader->CloseFileIfIdle();
    }
}

TEST_F(ArchiveDamagedInputTest, StreamedLzmaBlockReachingBackFurtherThanTheFirstDictionaryReadsExactlyInSmallPieces)
{
    // 100 KB of noise three times: the encoder can only refer 100 KB back, past the size the
    // decoder's dictionary starts at.
    Bytes noise(100000);
    uint32_t x = 12345;
    for (uint8_t& b : noise)
    {
        x = x * 1664525u + 1013904223u;
        b = static_cast<uint8_t>(x >> 24);
    }
    Bytes data;
    for (int i = 0; i < 3; ++i)
        data.insert(data.end(), noise.begin(), noise.end());
    ArchiveWriter writer;
    writer.AddFile("level0", data);
    writer.AddBlock(1, true, static_cast<uint32_t>(data.size()));
    const ArchiveImage image = writer.Build();
    ASSERT_LT(image.blockStoredSizes[0], 150000u);
    ReaderRef reader;
    ASSERT_EQ(ReadHeader(*reader, WriteArchive("data.orvan3d", image.bytes)), 0);
    Bytes out(data.size());
    for (size_t at = 0; at < data.size(); at += 1000)
    {
        uint64_t read = 0;
        const size_t length = std::min<size_t>(1000, data.size() - at);
        ASSERT_TRUE(reader->Read(at, length, out.data() + at, &read)) << at;
        ASSERT_EQ(read, length);
    }
    EXPECT_TRUE(out == data);
    reader->CloseFileIfIdle();
}

// The legacy web form keeps its directory and its files in one compressed stream, read on demand.
// A stream the file cuts short, or one no longer than the 8 bytes the reader skips, still mounts:
// only the reads that need the missing bytes fail, and none of them reports success.
TEST_F(ArchiveDamagedInputTest, AShortWebStreamMountsAndFailsOnlyTheReadsThatNeedTheMissingBytes)
{
    // Offset of the level table's compressed end in a format-3 web header.
    constexpr size_t kLevelCompressedEnd = 46;
    // Noise does not compress: half the stored bytes hold about half the stream, several windows.
    Bytes noise(300000);
    uint32_t x = 777;
    for (uint8_t& b : noise)
    {
        x = x * 1664525u + 1013904223u;
        b = static_cast<uint8_t>(x >> 24);
    }
    const std::vector<LegacyDirectoryEntry> entries = {{"level0", noise}};
    const Bytes whole = BuildLegacyStreamedArchive("OrvanWeb", 3, entries);
    const uint32_t storedSize = GetU32(whole, kLevelCompressedEnd);
    ASSERT_GT(storedSize, 290000u);

    struct Case
    {
        const char* name;
        Bytes bytes;
        bool directoryReadable;
    };
    Bytes cut(whole.begin(), whole.end() - storedSize / 2);
    Bytes eight = whole;
    SetU32(eight, kLevelCompressedEnd, 8);
    Bytes four = whole;
    SetU32(four, kLevelCompressedEnd, 4);
    const Case cases[] = {{"cut in half", cut, true}, {"eight stored bytes", eight, false}, {"four stored bytes", four, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<std::string> messages;
        ASSERT_EQ(Mount(c.bytes, messages), 0);
        EXPECT_TRUE(messages.empty());

        ReaderRef reader;
        ASSERT_EQ(ReadHeader(*reader, WriteArchive("web.orvan3d", c.bytes)), 0);
        Bytes out(noise.size());
        uint64_t read = 0;
        EXPECT_EQ(reader->Read(0, 100, out.data(), &read), c.directoryReadable);
        EXPECT_EQ(reader->IsDirectoryRead(), c.directoryReadable);
        // The end of the stream lies in the missing bytes.
        read = 1;
        EXPECT_FALSE(reader->Read(noise.size() - 100, 100, out.data(), &read));
        EXPECT_EQ(read, 0u);
        EXPECT_FALSE(reader->Read(0, noise.size(), out.data(), &read));
        EXPECT_EQ(read, 0u);
        reader->CloseFileIfIdle();
    }
}
}
}
