/*
 * Checks how vertex blocks are laid out, resized, cleared, swapped, copied and converted. A test
 * typically builds a layout, either through Resize with channel masks and default layouts or
 * through SetChannels with explicit placements, then reads offsets, strides and bytes back.
 * FillPositions writes values derived from the vertex index and ExpectPositions recomputes them,
 * so a test can show that data survived a move. Several tests build the same layout by two routes
 * and compare the results instead of listing expected numbers. The shared mesh test adds reference
 * counting and deep copies, and the last test counts allocations.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "Runtime/GfxDevice/SharedMeshData.h"
#include "Runtime/GfxDevice/VertexData.h"
#include "Runtime/GfxDevice/VertexDataConversion.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Tests/Support/AllocationCounter.h"

namespace
{
constexpr uint32_t Bit(int channel) { return 1u << channel; }
constexpr uint32_t kPositionNormalUV = Bit(kShaderChannelVertex) | Bit(kShaderChannelNormal) | Bit(kShaderChannelTexCoord0);
constexpr uint32_t kBlend = Bit(kShaderChannelBlendWeights) | Bit(kShaderChannelBlendIndices);

// Writes (v, v + 0.5, -v) for vertex v, so vertex 2 becomes (2, 2.5, -2) and a value read from the
// wrong vertex or component shows up. The data must already hold positions as three floats. A
// failed ASSERT leaves just this helper, not the calling test.
void FillPositions(VertexData& data)
{
    StrideIterator<float> p = data.MakeStrideIterator<float>(kShaderChannelVertex, kVertexFormatFloat, 3);
    ASSERT_FALSE(p.IsEmpty());
    for (uint32_t v = 0; v < data.GetVertexCount(); ++v)
    {
        // Indexing the iterator steps by the stream's stride, while the plain pointer steps
        // through the components of one vertex. Both are needed because other attributes may sit
        // between two positions.
        float* position = &p[v];
        position[0] = float(v);
        position[1] = float(v) + 0.5f;
        position[2] = -float(v);
    }
}

// Takes the count separately from the data's own vertex count, because vertices added by a grow
// are zero and would not match the pattern.
void ExpectPositions(const VertexData& data, uint32_t count)
{
    StrideIterator<const float> p = data.MakeStrideIterator<const float>(kShaderChannelVertex, kVertexFormatFloat, 3);
    ASSERT_FALSE(p.IsEmpty());
    for (uint32_t v = 0; v < count; ++v)
    {
        const float* position = &p[v];
        EXPECT_EQ(position[0], float(v));
        EXPECT_EQ(position[1], float(v) + 0.5f);
        EXPECT_EQ(position[2], -float(v));
    }
}
}

// Normal and UV follow the 12-byte position and normal directly, so the offsets are 0, 12 and 24.
// The UV's 8 bytes bring the stride to 32, and three vertices take 96 bytes.
TEST(VertexData, PositionNormalUVLayoutIsOneStandardStream)
{
    VertexData data;
    data.Resize(3, kPositionNormalUV, 0, DefaultVertexStreamsLayout(), DefaultVertexChannelsLayout());
    EXPECT_EQ(data.GetStream(0).stride, 32u);
    EXPECT_EQ(data.GetChannel(kShaderChannelVertex).offset, 0);
    EXPECT_EQ(data.GetChannel(kShaderChannelNormal).offset, 12);
    EXPECT_EQ(data.GetChannel(kShaderChannelTexCoord0).offset, 24);
    EXPECT_TRUE(data.IsStandardLayout());
    EXPECT_EQ(data.GetDataSize(), 96u);
    EXPECT_EQ(data.GetVertexSize(), 32u);
    EXPECT_EQ(data.GetChannelMask(), kPositionNormalUV);
    // The block is 32-byte aligned.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(data.GetDataPtr()) % 32, 0u);
}

TEST(VertexData, StandardLayoutFlagCases)
{
    struct Case
    {
        const char* name;
        VertexChannelsInfo channels;
        bool standard;
    };
    // Position fills bytes 0 to 11, colour 12 to 15 and UV 16 to 23. The next three cases start
    // from this accepted layout.
    VertexChannelsInfo plain{};
    plain.channels[0] = {0, 0, kVertexFormatFloat, 3};
    plain.channels[3] = {0, 12, kVertexFormatColor, 4};
    plain.channels[4] = {0, 16, kVertexFormatFloat, 2};
    VertexChannelsInfo halfPosition = plain;
    halfPosition.channels[0] = {0, 0, kVertexFormatFloat16, 4};
    VertexChannelsInfo gap = plain;
    // The colour ends at byte 16, so moving the UV to 20 leaves four unused bytes between them.
    gap.channels[4].offset = 20;
    VertexChannelsInfo colorInStream1 = plain;
    colorInStream1.channels[3] = {1, 0, kVertexFormatColor, 4};
    VertexChannelsInfo oddUV{};
    oddUV.channels[0] = {0, 0, kVertexFormatFloat, 3};
    // Three one-byte components make the UV 3 bytes wide, so the attributes add up to 15 bytes.
    oddUV.channels[4] = {0, 12, kVertexFormatUNorm8, 3};
    const Case cases[] = {
        {"float position, colour, uv", plain, true},
        {"half position", halfPosition, false},
        {"gap between colour and uv", gap, false},
        {"colour in another stream", colorInStream1, false},
        {"attribute bytes not a multiple of 4", oddUV, false},
    };
    for (const Case& c : cases)
    {
        VertexData data;
        data.SetChannels(c.channels, 2);
        EXPECT_EQ(data.IsStandardLayout(), c.standard) << c.name;
    }
}

// Adding blend channels to an existing mesh splits one stream into three: position and normal (24
// bytes), UV (8 bytes), and weights with indices (32 bytes). The positions must survive although
// their stride drops from 32 to 24.
TEST(VertexData, SkinningLayoutPutsBlendChannelsInTheirOwnStream)
{
    VertexData data;
    data.Resize(4, kPositionNormalUV, 0, DefaultVertexStreamsLayout(), DefaultVertexChannelsLayout());
    FillPositions(data);
    const uint32_t newMask = kPositionNormalUV | kBlend;
    // The layout is asked for with the full new mask, but Resize is given just the channels to
    // add, since the others are already in the data.
    data.Resize(4, kBlend, 0, GetMeshStreamsLayout(data, newMask, false), DefaultVertexChannelsLayout());
    EXPECT_EQ(data.GetStream(0).stride, 24u);
    EXPECT_EQ(data.GetStream(1).stride, 8u);
    EXPECT_EQ(data.GetStream(2).stride, 32u);
    EXPECT_EQ(data.GetStream(1).offset % 16, 0u);
    EXPECT_EQ(data.GetStream(2).offset % 16, 0u);
    // Four vertices of 24 bytes end stream 0 at 96, and four of 8 bytes end stream 1 at 128. Both
    // ends are multiples of 16 already, so no padding shows here.
    EXPECT_EQ(data.GetStream(1).offset, 96u);
    EXPECT_EQ(data.GetStream(2).offset, 128u);
    EXPECT_EQ(data.GetChannel(kShaderChannelBlendIndices).offset, 16);
    EXPECT_EQ(data.GetStreamCount(), 3);
    ExpectPositions(data, 4);
}

// One Resize can change the count, add channels and drop channels together. Here the stride goes
// from 16 (position and colour) to 24 (position and normal), so each kept position has to be moved
// to a new place instead of being copied as one block.
TEST(VertexData, ResizeKeepsConvertsAndDropsChannels)
{
    VertexData data;
    data.Resize(3, Bit(kShaderChannelVertex) | Bit(kShaderChannelColor), 0, DefaultVertexStreamsLayout(), DefaultVertexChannelsLayout());
    FillPositions(data);
    StrideIterator<uint32_t> colors = data.MakeStrideIterator<uint32_t>(kShaderChannelColor, kVertexFormatColor, 4);
    for (uint32_t v = 0; v < 3; ++v)
        colors[v] = 0x11223344u + v;

    // Grow, add a normal, drop the colour: positions survive at their new place, new bytes are zero.
    data.Resize(5, Bit(kShaderChannelNormal), Bit(kShaderChannelColor), DefaultVertexStreamsLayout(), DefaultVertexChannelsLayout());
    EXPECT_FALSE(data.HasChannel(kShaderChannelColor));
    EXPECT_FALSE(data.GetChannel(kShaderChannelColor).IsValid());
    EXPECT_EQ(data.GetStream(0).stride, 24u);
    ExpectPositions(data, 3);
    // The iterator is made again after the Resize, because one made earlier would still use the
    // old block and stride.
    StrideIterator<const float> p = data.MakeStrideIterator<const float>(kShaderChannelVertex, kVertexFormatFloat, 3);
    // Vertex 4 did not exist before the grow from three to five vertices, so its position is zero
    // and not the pattern's 4.
    EXPECT_EQ((&p[4])[0], 0.0f);

    // A kept channel changes format only through the converter: positions as halves.
    VertexChannelsLayout halves = data.GetChannelsLayout();
    // Four halves take 8 bytes where three floats took 12. The fourth component has no source
    // value, so the converter has to supply one.
    halves.channels[kShaderChannelVertex] = {kVertexFormatFloat16, 4};
    VertexData converted;
    CreateConvertedVertexData(converted, data, data.GetChannelMask(), data.GetStreamsLayout(), halves);
    StrideIterator<const uint16_t> h = converted.MakeStrideIterator<const uint16_t>(kShaderChannelVertex, kVertexFormatFloat16, 4);
    ASSERT_FALSE(h.IsEmpty());
    // A half stores its exponent with a bias of 15 above ten mantissa bits: 0x4000 has exponent
    // 16, giving 2, and 0x3C00 has exponent 15, giving 1.
    EXPECT_EQ((&h[2])[0], 0x4000); // 2.0
    EXPECT_EQ((&h[2])[3], 0x3C00); // w of a position is one
}

// Both masks are zero, so the channels stay as they are and just the count changes: 4 to 6, to 2,
// then to 0. At zero the block is gone but the channel mask remains, so a null data pointer does
// not mean that the layout is empty.
TEST(VertexData, ResizeWithSameLayoutKeepsBytesAndZeroFreesTheBlock)
{
    VertexData data;
    data.Resize(4, kPositionNormalUV, 0, DefaultVertexStreamsLayout(), DefaultVertexChannelsLayout());
    FillPositions(data);
    data.Resize(6, 0, 0, data.GetStreamsLayout(), DefaultVertexChannelsLayout());
    EXPECT_EQ(data.GetDataSize(), 6u * 32u);
    ExpectPositions(data, 4);
    data.Resize(2, 0, 0, data.GetStreamsLayout(), DefaultVertexChannelsLayout());
    ExpectPositions(data, 2);
    data.Resize(0, 0, 0, data.GetStreamsLayout(), DefaultVertexChannelsLayout());
    EXPECT_EQ(data.GetDataPtr(), nullptr);
    EXPECT_EQ(data.GetDataSize(), 0u);
    EXPECT_EQ(data.GetChannelMask(), kPositionNormalUV);
}

// ClearVertices must leave the same state as a Resize to zero vertices in the data's own layout.
// The reference is that Resize itself, so whatever it does with gaps, reversed offsets or high
// stream numbers, ClearVertices has to do too.
TEST(VertexData, ClearingVerticesIsAResizeToNoVerticesInThePlacement)
{
    struct Case
    {
        const char* name;
        VertexChannelsInfo channels;
    };
    VertexChannelsInfo packed{};
    packed.channels[0] = {0, 0, kVertexFormatFloat, 3};
    packed.channels[3] = {0, 12, kVertexFormatColor, 4};
    packed.channels[4] = {0, 16, kVertexFormatFloat, 2};
    VertexChannelsInfo streams = packed;
    streams.channels[3] = {1, 0, kVertexFormatColor, 4};
    streams.channels[4] = {1, 4, kVertexFormatFloat, 2};
    streams.channels[13] = {2, 0, kVertexFormatUInt32, 4};
    VertexChannelsInfo gap = packed;
    gap.channels[4].offset = 20;
    VertexChannelsInfo reversed{};
    // The UV takes bytes 0 to 7 and the position starts at 8, so the lower channel number has the
    // higher offset.
    reversed.channels[0] = {0, 8, kVertexFormatFloat, 3};
    reversed.channels[4] = {0, 0, kVertexFormatFloat, 2};
    VertexChannelsInfo highStream = packed;
    highStream.channels[3] = {5, 0, kVertexFormatColor, 4};
    VertexChannelsInfo noBytes = packed;
    // With a dimension of 0 this channel takes no room, so it can share offset 12 with the colour.
    noBytes.channels[1] = {0, 12, kVertexFormatFloat, 0};
    noBytes.channels[3].offset = 12;
    const Case cases[] = {
        {"one packed stream", packed},
        {"three packed streams", streams},
        {"gap between colour and uv", gap},
        {"offsets against channel order", reversed},
        {"stream number past the last stream", highStream},
        {"a channel of no bytes", noBytes},
    };
    for (const Case& c : cases)
    {
        VertexData resized;
        resized.SetChannels(c.channels, 3);
        resized.AllocateBlock(resized.GetDataSize());
        resized.Resize(0, 0, 0, resized.GetStreamsLayout(), resized.GetChannelsLayout());
        // Set directly, copied from another and swapped in from another: the placement travels with the layout.
        VertexData cleared;
        cleared.SetChannels(c.channels, 3);
        cleared.AllocateBlock(cleared.GetDataSize());
        // This one gets a layout but no block, so ClearVertices also runs on data whose pointer is
        // already null.
        VertexData copied;
        copied.CopyLayout(cleared);
        VertexData swapped;
        {
            // The source dies at the end of this scope, before the swapped data is used, so the
            // latter has to hold its layout by itself.
            VertexData source;
            source.SetChannels(c.channels, 3);
            swapped.Swap(source);
        }
        for (VertexData* data : {&cleared, &copied, &swapped})
        {
            data->ClearVertices();
            EXPECT_TRUE(data->LayoutEquals(resized)) << c.name;
            EXPECT_EQ(data->GetVertexCount(), 0u) << c.name;
            EXPECT_EQ(data->GetDataSize(), resized.GetDataSize()) << c.name;
            EXPECT_EQ(data->GetDataPtr(), nullptr) << c.name;
            EXPECT_EQ(data->GetVertexSize(), resized.GetVertexSize()) << c.name;
            EXPECT_EQ(data->GetChannelMask(), resized.GetChannelMask()) << c.name;
            EXPECT_EQ(data->IsStandardLayout(), resized.IsStandardLayout()) << c.name;
        }
    }
}

// With several streams a new count moves the start of each later stream: stream 0 holds 12 bytes
// per vertex, so stream 1 cannot begin before byte 36 with three vertices or byte 60 with five.
// Resize and ResizeInPlacement get the same input and must agree on layout, size and bytes.
TEST(VertexData, ResizeInTheSamePlacementMovesEveryStreamWithTheCount)
{
    VertexChannelsInfo channels{};
    channels.channels[kShaderChannelVertex] = {0, 0, kVertexFormatFloat, 3};
    channels.channels[kShaderChannelColor] = {1, 0, kVertexFormatColor, 4};
    channels.channels[kShaderChannelTexCoord0] = {1, 4, kVertexFormatFloat, 2};
    channels.channels[kShaderChannelBlendIndices] = {2, 0, kVertexFormatUInt32, 4};
    VertexData data;
    data.SetChannels(channels, 3);
    data.AllocateBlock(data.GetDataSize());
    // Byte i holds i + 1. The three streams carry 120 bytes plus a little padding, so the value
    // does not wrap to zero and kept bytes can be told from zero fill.
    for (size_t i = 0; i < data.GetDataSize(); ++i)
        data.GetDataPtr()[i] = uint8_t(i + 1);
    VertexData before;
    before.SetChannels(channels, 3);
    before.AllocateBlock(data.GetDataSize());
    std::memcpy(before.GetDataPtr(), data.GetDataPtr(), data.GetDataSize());
    VertexData inPlace;
    inPlace.SetChannels(channels, 3);
    inPlace.AllocateBlock(data.GetDataSize());
    std::memcpy(inPlace.GetDataPtr(), data.GetDataPtr(), data.GetDataSize());

    // The counts build on each other: the first pass grows from 3 to 5 and keeps three vertices,
    // the second shrinks from 5 to 2 and keeps two.
    for (const uint32_t count : {5u, 2u})
    {
        const uint32_t kept = std::min(count, before.GetVertexCount());
        data.Resize(count, 0, 0, data.GetStreamsLayout(), data.GetChannelsLayout());
        inPlace.ResizeInPlacement(count);
        EXPECT_TRUE(inPlace.LayoutEquals(data)) << count;
        // A size mismatch must end the test here, because the memcmp below would otherwise read
        // past the smaller block.
        ASSERT_EQ(inPlace.GetDataSize(), data.GetDataSize()) << count;
        EXPECT_EQ(0, std::memcmp(inPlace.GetDataPtr(), data.GetDataPtr(), data.GetDataSize())) << count;
        // Serves as a layout reference only: SetChannels works out offsets and size for the count,
        // and no block is requested for it.
        VertexData expected;
        expected.SetChannels(channels, count);
        EXPECT_TRUE(data.LayoutEquals(expected)) << count;
        EXPECT_EQ(data.GetDataSize(), expected.GetDataSize()) << count;
        ASSERT_NE(data.GetDataPtr(), nullptr);
        for (int s = 0; s < 3; ++s)
        {
            const StreamInfo& now = data.GetStream(s);
            const StreamInfo& then = before.GetStream(s);
            // Offsets are taken from each side's own stream info, since the stream may have moved,
            // while the stride is the same before and after.
            EXPECT_EQ(0, std::memcmp(data.GetDataPtr() + now.offset, before.GetDataPtr() + then.offset, size_t(kept) * now.stride))
                << "stream " << s << " at " << count;
            // Covers the vertices added by a grow. In stream 2, with 16 bytes per vertex, going
            // from 3 to 5 checks bytes 48 to 79. On a shrink the range is empty.
            for (size_t i = size_t(kept) * now.stride; i < size_t(count) * now.stride; ++i)
                EXPECT_EQ(data.GetDataPtr()[now.offset + i], 0) << "stream " << s << " byte " << i;
        }
        // Takes a fresh snapshot, so the next pass compares with the state just reached and not
        // with the first three vertices.
        before.SetChannels(channels, count);
        before.AllocateBlock(data.GetDataSize());
        std::memcpy(before.GetDataPtr(), data.GetDataPtr(), data.GetDataSize());
    }
}

// The streams layout must record the order of channels within a stream by offset, not by channel
// number. Otherwise the rebuild would put the position before the UV and the two layouts would
// differ.
TEST(VertexData, StreamsLayoutReproducesPlacement)
{
    VertexChannelsInfo channels{};
    channels.channels[0] = {0, 8, kVertexFormatFloat, 3};  // after the UV: offsets decrease
    channels.channels[4] = {0, 0, kVertexFormatFloat, 2};
    channels.channels[3] = {1, 0, kVertexFormatColor, 4};
    VertexData data;
    data.SetChannels(channels, 2);
    const VertexStreamsLayout layout = data.GetStreamsLayout();
    // Channel 4 at offset 0 comes before channel 0 at offset 8, then channel 3 appears as 0x13
    // because it lies in stream 1. Channels the data lacks follow in ascending order.
    const uint8_t expected[kShaderChannelCount] = {0x04, 0x00, 0x13, 1, 2, 5, 6, 7, 8, 9, 10, 11, 12, 13};
    EXPECT_EQ(0, std::memcmp(layout.channels, expected, sizeof(expected)));

    VertexData rebuilt;
    rebuilt.Resize(2, data.GetChannelMask(), 0, layout, data.GetChannelsLayout());
    EXPECT_TRUE(rebuilt.LayoutEquals(data));
}

// The typed lookup returns a pointer only when both format and dimension match what is stored, so
// asking for three floats of a two-float UV gives null and not a shorter read.
TEST(VertexData, ChannelAccessAndStridedPointer)
{
    VertexData data;
    data.Resize(2, kPositionNormalUV, 0, DefaultVertexStreamsLayout(), DefaultVertexChannelsLayout());
    EXPECT_TRUE(data.GetChannel(kShaderChannelTexCoord0, kVertexFormatFloat, 2).pointer != nullptr);
    EXPECT_TRUE(data.GetChannel(kShaderChannelTexCoord0, kVertexFormatFloat, 3).pointer == nullptr);
    EXPECT_TRUE(data.GetChannel(kShaderChannelTexCoord0, kVertexFormatFloat16, 2).pointer == nullptr);
    EXPECT_TRUE(data.GetChannel(kShaderChannelColor, kVertexFormatColor, 4).pointer == nullptr);

    const StridedChannel uv = VertexDataGetChannelStrided(data.GetChannels(), data.GetStreams(), data.GetDataPtr(), kShaderChannelTexCoord0, 1);
    // Vertex 1 begins one stride of 32 bytes into the block and the UV lies 24 bytes into the
    // vertex, so the result is byte 56.
    EXPECT_EQ(uv.pointer, data.GetDataPtr() + 32 + 24);
    EXPECT_EQ(uv.stride, 32u);
    // A channel of -1 is accepted and gives a null pointer with stride 1, so callers must test the
    // pointer and not the stride.
    const StridedChannel none = VertexDataGetChannelStrided(data.GetChannels(), data.GetStreams(), data.GetDataPtr(), -1, 0);
    EXPECT_EQ(none.pointer, nullptr);
    EXPECT_EQ(none.stride, 1u);
    EXPECT_EQ(VertexDataGetChannelStrided(data.GetChannels(), data.GetStreams(), nullptr, 0, 0).pointer, nullptr);
}

// Vertices 1 and 2 are filled and vertex 0 is left alone, so its colour is still the zero of a new
// block. Vertex 1's y was 1.5 before the fill and is 0 after it.
TEST(VertexData, FillDefaultValuesMakesColoursOpaqueWhite)
{
    VertexData data;
    data.Resize(3, Bit(kShaderChannelVertex) | Bit(kShaderChannelColor), 0, DefaultVertexStreamsLayout(), DefaultVertexChannelsLayout());
    FillPositions(data);
    data.FillDefaultValues(1, 2, data.GetChannelMask());
    StrideIterator<const uint32_t> colors = data.MakeStrideIterator<const uint32_t>(kShaderChannelColor, kVertexFormatColor, 4);
    EXPECT_EQ(colors[0], 0u);
    EXPECT_EQ(colors[1], 0xFFFFFFFFu);
    EXPECT_EQ(colors[2], 0xFFFFFFFFu);
    StrideIterator<const float> p = data.MakeStrideIterator<const float>(kShaderChannelVertex, kVertexFormatFloat, 3);
    EXPECT_EQ((&p[0])[0], 0.0f);
    EXPECT_EQ((&p[1])[1], 0.0f);
}

// Swap hands over the block itself together with its memory label, so the label still matches the
// memory it belongs to. CopyLayout copies the description alone: the size is that of the source
// while the pointer stays null.
TEST(VertexData, SwapAndCopyLayout)
{
    VertexData a(kMemGeometry);
    a.Resize(2, kPositionNormalUV, 0, DefaultVertexStreamsLayout(), DefaultVertexChannelsLayout());
    VertexData b;
    uint8_t* block = a.GetDataPtr();
    a.Swap(b);
    EXPECT_EQ(b.GetDataPtr(), block);
    EXPECT_EQ(b.GetMemLabel().identifier, kMemGeometry.identifier);
    EXPECT_EQ(a.GetDataPtr(), nullptr);
    VertexData c;
    c.CopyLayout(b);
    EXPECT_TRUE(c.LayoutEquals(b));
    EXPECT_EQ(c.GetDataPtr(), nullptr);
    EXPECT_EQ(c.GetDataSize(), b.GetDataSize());
}

// The count starts at 1, so AddRef makes it 2 and two Release calls are needed to give the object
// up. CreateCopy returns an object with its own count of 1, whatever the source's count was, and
// the caller releases it separately.
TEST(SharedMeshData, CopyIsDeepAndCountsAreAtomic)
{
    SharedMeshData* shared = ORVAN_NEW(SharedMeshData, kMemGeometry, kMemGeometry);
    shared->vertexData.Resize(2, Bit(kShaderChannelVertex), 0, DefaultVertexStreamsLayout(), DefaultVertexChannelsLayout());
    FillPositions(shared->vertexData);
    shared->m_IndexBuffer.push_back(7);
    shared->m_SubMeshes.push_back(SubMesh{});
    shared->indexFormat = kMeshIndexFormat32;
    shared->AddRef();
    SharedMeshData* copy = shared->CreateCopy(kMemGeometry);
    EXPECT_EQ(copy->refCount.load(), 1);
    // Different block addresses show that the vertex bytes were duplicated and not shared.
    EXPECT_NE(copy->vertexData.GetDataPtr(), shared->vertexData.GetDataPtr());
    ExpectPositions(copy->vertexData, 2);
    EXPECT_EQ(copy->m_IndexBuffer.size(), 1u);
    EXPECT_EQ(copy->m_SubMeshes.size(), 1u);
    EXPECT_EQ(copy->indexFormat, kMeshIndexFormat32);
    // Writing the copy leaves the original alone.
    (&copy->vertexData.MakeStrideIterator<float>(0, kVertexFormatFloat, 3)[0])[0] = 42.0f;
    ExpectPositions(shared->vertexData, 2);
    shared->Release();
    EXPECT_EQ(shared->refCount.load(), 1);
    shared->Release();
    copy->Release();
}

// The counter sees what happens during its lifetime and its totals add up across calls, so the
// second Resize brings allocations to 2 with one free. A separate counter watches the converter.
TEST(VertexData, OneAllocationPerBlockAndNoneInTheConverter)
{
    VertexData source;
    VertexData destination;
    {
        orvan::test::AllocationCounter counter;
        source.Resize(100, kPositionNormalUV, 0, DefaultVertexStreamsLayout(), DefaultVertexChannelsLayout());
        EXPECT_EQ(counter.Allocations(), 1);
        EXPECT_EQ(counter.Allocations(kMemVertexData), 1);
        // A resize that changes the layout: one new block, the old one freed.
        source.Resize(100, Bit(kShaderChannelColor), 0, DefaultVertexStreamsLayout(), DefaultVertexChannelsLayout());
        EXPECT_EQ(counter.Allocations(), 2);
        EXPECT_EQ(counter.Frees(kMemVertexData), 1);
    }
    VertexChannelsLayout halves = source.GetChannelsLayout();
    // Position and colour both change format, so the converter has real conversions to do while it
    // is being counted.
    halves.channels[kShaderChannelVertex] = {kVertexFormatFloat16, 4};
    halves.channels[kShaderChannelColor] = {kVertexFormatFloat, 4};
    CreateConvertedVertexData(destination, source, source.GetChannelMask(), source.GetStreamsLayout(), halves);
    // Starts after the destination has its block, so the count covers the conversion into existing
    // memory and not the setup.
    orvan::test::AllocationCounter counter;
    ConvertVertexChannels(source.GetChannelMask(), source, destination);
    EXPECT_EQ(counter.Allocations(), 0);
    EXPECT_EQ(counter.Reallocations(), 0);
}
