/*
 * Checks that kit blocks and visibility data survive a round trip from writer to reader, and that
 * damaged bytes are refused without a leak or an oversized allocation. Block tests build bytes
 * with the writer, alter or cut them where needed, and pass them to the fixture's Read, which
 * picks the reader by kind. SetUp sends log messages to g_Messages and allocations through a
 * measuring hook; TearDown removes both and compares the live block count. An exact comparison of
 * messages needs g_Messages cleared first, as it grows until then. The last test drives the input
 * stream alone, without the fixture.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Kits/GIKit/GeoLog.h"
#include "Kits/GIKit/GeoMemory.h"
#include "Kits/GIKit/GeoStream.h"
#include "Kits/GIKit/KitBlockWriter.h"
#include "Kits/GIKit/KitBlocks.h"

namespace
{
using namespace Enlighten;

// Global because the log handler is a plain function pointer and has no object to store messages
// in.
std::vector<std::string> g_Messages;
void Record(const char* message)
{
    g_Messages.push_back(message);
}

// Remembers the largest request, so a damaged length can be shown never to reach the allocator.
class MeasuringMemory final : public Geo::IGeoMemory
{
public:
    void* Allocate(size_t size, size_t alignment, const char* description) override
    {
        // Noted before forwarding, so a request the real allocator turns down still counts.
        largest = size > largest ? size : largest;
        return previous->Allocate(size, alignment, description);
    }
    void Free(void* block, const char* description) override { previous->Free(block, description); }

    // Taken when the fixture is constructed, before SetUp installs this object. Taken any later it
    // could be this object itself, and Allocate would call itself without end.
    Geo::IGeoMemory* previous = Geo::GetMemoryHook();
    size_t largest = 0;
};

// Every test gets a fresh fixture, so the largest request and the messages start from nothing each
// time.
class KitBlockTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_Messages.clear();
        Geo::SetLogHandler(&Record);
        Geo::SetMemoryHook(&memory);
        liveBefore = Geo::GetLiveBlockCount();
    }
    void TearDown() override
    {
        // The hook points at a member of this fixture, so it must be taken out before the fixture
        // is destroyed.
        Geo::SetMemoryHook(nullptr);
        Geo::SetLogHandler(nullptr);
        EXPECT_EQ(Geo::GetLiveBlockCount(), liveBefore);
    }

    // Returns null when the reader refuses the bytes; otherwise the caller must release the block
    // with FreeKitBlock, or TearDown reports a leak.
    KitBlock* Read(BlockKind kind, const ByteBuffer& bytes, uint32_t mask)
    {
        Geo::MemoryInputStream stream(bytes.data(), bytes.size());
        switch (kind)
        {
            case kBlockInputWorkspace: return ReadInputWorkspace(stream, mask);
            case kBlockRadSystemCore: return ReadRadSystemCore(stream, mask);
            case kBlockRadProbeSetCore: return ReadRadProbeSetCore(stream, mask);
            // This reader takes no mask, so the mask argument has no effect for this kind.
            default: return ReadClusterAlbedoWorkspaceMaterialData(stream);
        }
    }

    MeasuringMemory memory;
    int64_t liveBefore = 0;
};

// Section i holds i + 1 bytes of value 0x10 + i.
KitBlockContents Contents(BlockKind kind)
{
    KitBlockContents contents;
    for (int i = 0; i < 16; ++i)
        contents.guid.bytes[i] = uint8_t(i);
    contents.platform = 5;
    contents.outputWidth = 8;
    contents.outputHeight = 4;
    contents.probeCount = 3;
    contents.clusterCount = 7;
    // Different lengths and fill values make swapped sections show up: section 2 is 0x12 three
    // times, section 3 is 0x13 four times.
    for (int i = 0; i < GetBlockLayout(kind).sectionCount; ++i)
        contents.sections.push_back(ByteBuffer(size_t(i) + 1, uint8_t(0x10 + i)));
    return contents;
}

// Parallel to kReaderNames: index k must name the same kind in both, since the expected messages
// are built from the name.
const BlockKind kKinds[] = {kBlockInputWorkspace, kBlockRadSystemCore, kBlockRadProbeSetCore, kBlockClusterAlbedoWorkspaceMaterialData};
const char* const kReaderNames[] = {"ReadInputWorkspace", "ReadRadSystemCore", "ReadRadProbeSetCore", "ReadClusterAlbedoWorkspaceMaterialData"};

TEST_F(KitBlockTest, WriterLaysOutHeaderFixedPartAndSectionsLittleEndian)
{
    KitBlockContents contents;
    contents.guid.bytes[0] = 0xAA;
    contents.platform = 5;
    contents.clusterCount = 2;
    contents.sections = {{0x01, 0x02}, {}};
    const ByteBuffer bytes = WriteKitBlock(kBlockClusterAlbedoWorkspaceMaterialData, contents);
    const ByteBuffer expected = {0x74, 0x51, 0x10, 0xAD, 12, 0, 0, 0,   // signature, version 12
                                 0xAA, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                 5, 0, 0, 0, 2, 0, 0, 0,                // platform, zero, clusters
                                 0, 0, 0, 0, 2, 0, 0, 0, 0x01, 0x02,    // section 0, always loaded
                                 1, 0, 0, 0, 0, 0, 0, 0};               // section 1, empty
    EXPECT_EQ(bytes, expected);
    // Visibility data has no signature, version or guid, just a 32-bit length and the bytes.
    EXPECT_EQ(WriteVisibilityData({0xAB}), (ByteBuffer{1, 0, 0, 0, 0xAB}));
}

TEST_F(KitBlockTest, EveryKindReadsBackWithAllSections)
{
    for (size_t k = 0; k < 4; ++k)
    {
        SCOPED_TRACE(kReaderNames[k]);
        const BlockKind kind = kKinds[k];
        KitBlock* block = Read(kind, WriteKitBlock(kind, Contents(kind)), 0xFFFFFFFFu);
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(block->guid.bytes[15], 15);
        EXPECT_EQ(block->platform, 5);
        for (int i = 0; i < GetBlockLayout(kind).sectionCount; ++i)
        {
            ASSERT_EQ(block->sections[i].length, uint32_t(i + 1));
            ASSERT_NE(block->sections[i].data, nullptr);
            // Index i is the last byte of a section of i + 1 bytes, so a copy that stops short is
            // noticed.
            EXPECT_EQ(static_cast<const uint8_t*>(block->sections[i].data)[i], 0x10 + i);
        }
        if (kind == kBlockRadSystemCore)
        {
            int32_t width = 0;
            int32_t height = 0;
            GetTextureSize(static_cast<RadSystemCore*>(block), 1, width, height);
            EXPECT_EQ(width, 8);
            EXPECT_EQ(height, 4);
        }
        if (kind == kBlockRadProbeSetCore)
        {
            EXPECT_EQ(static_cast<RadProbeSetCore*>(block)->probeCount, 3u);
        }
        if (kind == kBlockClusterAlbedoWorkspaceMaterialData)
        {
            EXPECT_EQ(static_cast<ClusterAlbedoWorkspaceMaterialData*>(block)->clusterCount, 7u);
        }
        FreeKitBlock(block);
    }
    EXPECT_TRUE(g_Messages.empty());
}

TEST_F(KitBlockTest, MaskSkipsOptionalSectionsOnly)
{
    struct Case
    {
        BlockKind kind;
        uint32_t mask;
        std::vector<bool> loaded;
    };
    // The mask holds bits, not section indices: 4 loads section 2 of a system core, and 8 | 16
    // loads sections 2 and 3 of an input workspace. Section 0 of a system core comes in even with
    // mask 0, while a probe set then loads nothing.
    const Case cases[] = {
        {kBlockRadSystemCore, 4, {true, false, true, false}},
        {kBlockRadSystemCore, 0, {true, false, false, false}},
        {kBlockInputWorkspace, 8 | 16, {true, false, true, true}},
        {kBlockRadProbeSetCore, 1 | 16, {true, false, false, false, true}},
        {kBlockRadProbeSetCore, 0, {false, false, false, false, false}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "kind " << int(c.kind) << " mask " << c.mask);
        KitBlock* block = Read(c.kind, WriteKitBlock(c.kind, Contents(c.kind)), c.mask);
        ASSERT_NE(block, nullptr);
        for (size_t i = 0; i < c.loaded.size(); ++i)
        {
            EXPECT_EQ(block->sections[i].data != nullptr, c.loaded[i]) << "section " << i;
            // A skipped section has null data but keeps its stored length, so the length alone
            // does not tell whether it was loaded.
            EXPECT_EQ(block->sections[i].length, i + 1);
        }
        FreeKitBlock(block);
    }
}

TEST_F(KitBlockTest, WrongSignatureIsReportedAndWrongVersionIsNot)
{
    for (size_t k = 0; k < 4; ++k)
    {
        const BlockKind kind = kKinds[k];
        ByteBuffer bytes = WriteKitBlock(kind, Contents(kind));
        // One flipped bit in the first signature byte is enough to make the format foreign.
        bytes[0] ^= 1;
        g_Messages.clear();
        EXPECT_EQ(Read(kind, bytes, 0xFFFFFFFFu), nullptr);
        EXPECT_EQ(g_Messages, std::vector<std::string>{std::string(kReaderNames[k]) + " failed : invalid data format"});

        bytes = WriteKitBlock(kind, Contents(kind));
        bytes[4] -= 1;   // 16 where 17 is expected, and so on
        g_Messages.clear();
        EXPECT_EQ(Read(kind, bytes, 0xFFFFFFFFu), nullptr);
        EXPECT_TRUE(g_Messages.empty()) << kReaderNames[k];
    }
}

TEST_F(KitBlockTest, TruncationAnywhereFreesThePartialBlock)
{
    for (size_t k = 0; k < 4; ++k)
    {
        const BlockKind kind = kKinds[k];
        const ByteBuffer full = WriteKitBlock(kind, Contents(kind));
        // Below 8 bytes the header itself is incomplete; from there on every cut is inside the block.
        for (size_t cut = 8; cut < full.size(); ++cut)
        {
            g_Messages.clear();
            // The copy holds exactly the bytes before the cut, so the stream ends there.
            const ByteBuffer bytes(full.begin(), full.begin() + ptrdiff_t(cut));
            ASSERT_EQ(Read(kind, bytes, 0xFFFFFFFFu), nullptr) << kReaderNames[k] << " cut at " << cut;
            // The cluster albedo reader fails without a message; the other three each report
            // corrupt data once.
            const std::vector<std::string> expected =
                kind == kBlockClusterAlbedoWorkspaceMaterialData ? std::vector<std::string>{}
                                                                  : std::vector<std::string>{std::string(kReaderNames[k]) + " failed : corrupt data"};
            ASSERT_EQ(g_Messages, expected) << "cut at " << cut;
            // Compared after each cut, because the check in TearDown could not tell which cut
            // leaked.
            ASSERT_EQ(Geo::GetLiveBlockCount(), liveBefore) << "cut at " << cut;
        }
    }
}

TEST_F(KitBlockTest, DamagedLengthsAndSizesAreRefusedBeforeAllocating)
{
    // The length of section 0 of an input workspace sits right after the 28-byte head and its
    // two 16-bit fields.
    ByteBuffer bytes = WriteKitBlock(kBlockInputWorkspace, Contents(kBlockInputWorkspace));
    // Turns the length into 0xFFFFFFFF, far beyond the few bytes that follow.
    for (int i = 0; i < 4; ++i)
        bytes[32 + size_t(i)] = 0xFF;
    EXPECT_EQ(Read(kBlockInputWorkspace, bytes, 0xFFFFFFFFu), nullptr);
    // The blocks built here are tiny, so a request near the damaged length would stand out against
    // this bound.
    EXPECT_LT(memory.largest, size_t(4096));

    // A section stored with another mask bit than its place has is damage too.
    bytes = WriteKitBlock(kBlockRadSystemCore, Contents(kBlockRadSystemCore));
    // Section 0 starts at byte 36 here, and byte 38 is the low byte of its second 16-bit field,
    // which holds the mask bit.
    bytes[36 + 2] = 4;
    EXPECT_EQ(Read(kBlockRadSystemCore, bytes, 4), nullptr);

    KitBlockContents negative = Contents(kBlockRadSystemCore);
    negative.outputHeight = -1;
    // Drops what the two reads above may have logged, so the comparison covers this read alone.
    g_Messages.clear();
    EXPECT_EQ(Read(kBlockRadSystemCore, WriteKitBlock(kBlockRadSystemCore, negative), 4), nullptr);
    EXPECT_EQ(g_Messages, std::vector<std::string>{"ReadRadSystemCore failed : corrupt data"});
}

TEST_F(KitBlockTest, VisibilityDataChecksItsLength)
{
    const ByteBuffer good = WriteVisibilityData({1, 2, 3});
    {
        Geo::MemoryInputStream stream(good.data(), good.size());
        VisibilityData* data = ReadVisibilityData(stream);
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(data->length, 3u);
        EXPECT_EQ(static_cast<const uint8_t*>(data->data)[2], 3);
        FreeVisibilityData(data);
    }
    // Each entry breaks the length in another way; the two huge ones are those the allocation
    // bound below is for.
    const ByteBuffer damaged[] = {
        ByteBuffer(good.begin(), good.end() - 1),   // one byte short
        {0xFF, 0xFF, 0xFF, 0xFF, 1, 2, 3},         // negative
        {0xFF, 0xFF, 0xFF, 0x7F, 1, 2, 3},         // far more than the data holds
        {3, 0},                                     // length itself cut
    };
    for (const ByteBuffer& bytes : damaged)
    {
        Geo::MemoryInputStream stream(bytes.data(), bytes.size());
        EXPECT_EQ(ReadVisibilityData(stream), nullptr);
    }
    EXPECT_LT(memory.largest, size_t(4096));
    // Unlike most block readers, this one refuses damaged data without logging.
    EXPECT_TRUE(g_Messages.empty());
}

TEST(GeoMemoryInputStream, DeliversWholeElementsAndFailsForGood)
{
    const uint8_t bytes[6] = {1, 2, 3, 4, 5, 6};
    Geo::MemoryInputStream stream(bytes, sizeof(bytes));
    uint16_t values[4] = {};
    // Asks for two elements of 4 bytes from 6 bytes: one whole element fits, the position stops at
    // 4, and the 2 bytes left over are not consumed.
    EXPECT_EQ(stream.Read(values, 4, 2), 1u);
    EXPECT_FALSE(stream.IsOk());
    EXPECT_EQ(stream.GetPosition(), 4);
    EXPECT_EQ(Geo::GetBytesLeft(stream), 2);

    Geo::MemoryInputStream seeking(bytes, sizeof(bytes));
    // The end itself, position 6 of 6, is a valid place to seek to; one byte further fails and
    // marks the stream as failed.
    EXPECT_TRUE(seeking.SetPosition(6));
    EXPECT_TRUE(seeking.IsOk());
    EXPECT_FALSE(seeking.SetPosition(7));
    EXPECT_FALSE(seeking.IsOk());
}
}
