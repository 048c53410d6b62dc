// Vertex data read by its stored type tree: from big-endian bytes counts and float components come
// back in the machine's order and colour bytes as stored; old version-1 layouts come in today's
// channel order.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/Graphics/Mesh/VertexDataTransfer.h"
#include "Runtime/Serialize/ConvertingReadTransfer.h"
#include "Runtime/Serialize/Transfer/TypeTreeBuilderTransfer.h"
#include "Runtime/Serialize/TypelessData.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/StoredObject.h"

namespace vertex_data_transfer_tests
{
// Shifts by 24, 16, 8 and 0, so the result is the same on any host: 2 becomes 00 00 00 02.
void PutBigEndian(std::vector<uint8_t>& bytes, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes.push_back(uint8_t(value >> (24 - 8 * i)));
}

// Gives the float's bit pattern as an integer, so the byte writers can put it out in a chosen
// order. The memcpy avoids reading a float through an integer pointer, which the language does not
// allow.
uint32_t Bits(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    return bits;
}

TEST(VertexDataTransfer, BigEndianDataSwapsItsFloatComponentsOnly)
{
    VertexData described;
    // The tree comes from running TransferVertexData itself with a builder. The bytes written
    // below must therefore follow its field order: vertex count, channel count, channel entries,
    // data size, data.
    const TypeTree tree = orvan::test::DescribedTypeTree("Holder", [&](TypeTreeBuilderTransfer& builder) { TransferVertexData(builder, described, "m_VertexData", 0); });
    // Two vertices: position Float32 x 3 at 0, colour bytes at 12, UV0 Float16 x 2 at 16; stride 20.
    std::vector<uint8_t> bytes;
    PutBigEndian(bytes, 2);
    PutBigEndian(bytes, kShaderChannelCount);
    for (int c = 0; c < kShaderChannelCount; ++c)
    {
        // An entry is stream, offset, format and dimension, one byte each. Three of the four rows
        // are given; the fourth is zeroed by the language and serves the channels that are absent,
        // with dimension 0.
        const uint8_t entry[4][4] = {{0, 0, kVertexFormatFloat, 3}, {0, 12, kVertexFormatColor, 4}, {0, 16, kVertexFormatFloat16, 2}};
        const int slot = c == kShaderChannelVertex ? 0 : c == kShaderChannelColor ? 1 : c == kShaderChannelTexCoord0 ? 2 : 3;
        bytes.insert(bytes.end(), entry[slot], entry[slot] + 4);
    }
    // Two vertices of 20 bytes. The size stands in front of the block and has to equal the bytes
    // pushed by the loop below.
    PutBigEndian(bytes, 40);
    const float positions[2][3] = {{1.0f, -2.5f, 3.0f}, {0.25f, 8.0f, -1.0f}};
    for (int v = 0; v < 2; ++v)
    {
        for (float p : positions[v])
            PutBigEndian(bytes, Bits(p));
        bytes.insert(bytes.end(), {uint8_t(10 + v), 20, 30, 40});
        // Half floats 1.0 (0x3C00) and 0.5 (0x3800), high byte first.
        bytes.insert(bytes.end(), {0x3C, 0x00, 0x38, 0x00});
    }

    // The last argument marks the bytes as big-endian. The version-1 test leaves it out and writes
    // little-endian bytes.
    orvan::test::StoredObject stored(tree, bytes, true);
    VertexData read;
    orvan::test::LogCapture log;
    orvan::test::ReadAs(stored, [&](ConvertingReadTransfer& transfer) { TransferVertexData(transfer, read, "m_VertexData"); }, "Holder");
    EXPECT_EQ(log.Count(), 0u) << log.ConsoleText();
    ASSERT_EQ(read.GetVertexCount(), 2u);
    // 12 bytes of position, 4 of colour and 4 of half floats.
    ASSERT_EQ(read.GetVertexSize(), 20u);
    StrideIterator<const float> p = read.MakeStrideIterator<const float>(kShaderChannelVertex, kVertexFormatFloat, 3);
    StrideIterator<const uint8_t> colour = read.MakeStrideIterator<const uint8_t>(kShaderChannelColor, kVertexFormatColor, 4);
    StrideIterator<const uint16_t> uv = read.MakeStrideIterator<const uint16_t>(kShaderChannelTexCoord0, kVertexFormatFloat16, 2);
    // An iterator is empty when the channel does not have the requested format and dimension, so
    // this has to be checked before anything is indexed.
    ASSERT_FALSE(p.IsEmpty() || colour.IsEmpty() || uv.IsEmpty());
    for (size_t v = 0; v < 2; ++v)
    {
        for (int d = 0; d < 3; ++d)
            EXPECT_EQ((&p[v])[d], positions[v][d]) << v << ", " << d;
        // First and last colour byte show that the four were not swapped as a word, which would
        // put 40 in front.
        EXPECT_EQ((&colour[v])[0], uint8_t(10 + v));
        EXPECT_EQ((&colour[v])[3], 40);
        // The two halves differ on purpose. Swapping all four bytes as one word would also
        // exchange the components and give 0x3800 first.
        EXPECT_EQ((&uv[v])[0], 0x3C00);
        EXPECT_EQ((&uv[v])[1], 0x3800);
    }
}
}

namespace vertex_data_transfer_tests
{
// Vertex data stored at version 1, optionally with the old channel mask field.
TypeTree OldVertexDataTree(bool withMask)
{
    return orvan::test::DescribedTypeTree("Holder", [&](TypeTreeBuilderTransfer& builder) {
        builder.BeginField("m_VertexData", "VertexData", nullptr, 0);
        // Set between BeginField and EndField of m_VertexData, so the version belongs to that
        // field and not to the surrounding Holder.
        builder.SetVersion(1);
        // The mask comes before the vertex count, and the test has to write its bytes in the same
        // order.
        if (withMask)
            builder.TransferValue("m_CurrentChannels", "unsigned int", nullptr, 4, 0);
        builder.TransferValue("m_VertexCount", "unsigned int", nullptr, 4, 0);
        // The callback describes one element. Its four one-byte fields are the reason the test
        // writes four bytes per channel.
        builder.TransferContainer("m_Channels", "vector", nullptr, 0, [&builder]() {
            ChannelInfo channel{};
            builder.BeginField("data", "ChannelInfo", nullptr, 0);
            builder.Transfer(channel.stream, "stream");
            builder.Transfer(channel.offset, "offset");
            builder.Transfer(channel.format, "format");
            builder.Transfer(channel.dimension, "dimension");
            builder.EndField();
        });
        // Zero is enough here, as the builder records the layout and no pixel or vertex bytes are
        // needed. The size field and the data are two separate steps, in this order.
        int32_t count = 0;
        TransferTypeless(builder, "m_DataSize", count);
        TransferTypelessData(builder, count, nullptr);
        builder.EndField();
    });
}

void PutLittleEndian(std::vector<uint8_t>& bytes, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes.push_back(uint8_t(value >> (8 * i)));
}

// Reads the first vertex only. A channel that is absent or of another format gives an empty
// vector, so the comparison in the test fails instead of reading through an empty iterator.
std::vector<float> ChannelFloats(const VertexData& data, int channel, int dimension)
{
    StrideIterator<const float> p = data.MakeStrideIterator<const float>(channel, kVertexFormatFloat, uint32_t(dimension));
    if (p.IsEmpty())
        return {};
    return std::vector<float>(&p[0], &p[0] + dimension);
}

TEST(VertexDataTransfer, VersionOneLayoutsComeInTodaysChannelOrder)
{
    struct Case
    {
        const char* what;
        bool withMask;
        uint32_t mask;
        std::vector<ChannelInfo> channels;
        std::vector<float> floats;    // one vertex, as stored
        uint8_t colour[4];
        uint32_t expectedStride;
        uint8_t expectedTangentOffset, expectedUVOffset;
    };
    // Today's order puts the tangent before colour and UV0. With the mask, 12 bytes of position
    // are followed by the tangent at 12 and UV0 at 28, 36 in all. In the second case position,
    // normal, tangent, colour and UV0 land at 0, 12, 24, 40 and 44, and the stride is 52.
    const Case cases[] = {
        // Position, UV0 and tangent by mask (old bits 0, 3, 5): packed 0 / 12 / 20 in the old order.
        {"mask", true, 0x29, {}, {1, 2, 3, 4, 5, 6, 7, 8, 9}, {0, 0, 0, 0}, 36, 12, 28},
        // Six old entries: position, normal, a one-byte colour, UV0, no UV1, the tangent last.
        {"old order", false, 0,
            {{0, 0, kVertexFormatFloat, 3}, {0, 12, kVertexFormatFloat, 3}, {0, 24, kVertexFormatColor, 1}, {0, 28, kVertexFormatFloat, 2}, {},
                {0, 36, kVertexFormatFloat, 4}},
            {1, 2, 3, 10, 11, 12, 4, 5, 6, 7, 8, 9}, {0x11, 0x22, 0x33, 0x44}, 52, 24, 44},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> bytes;
        if (c.withMask)
            PutLittleEndian(bytes, c.mask);
        PutLittleEndian(bytes, 1);
        // The mask case writes a count of 0 here, so its layout can come from the mask alone.
        PutLittleEndian(bytes, uint32_t(c.channels.size()));
        for (const ChannelInfo& channel : c.channels)
            bytes.insert(bytes.end(), {channel.stream, channel.offset, channel.format, channel.dimension});
        std::vector<uint8_t> block;
        for (size_t i = 0; i < c.floats.size(); ++i)
        {
            uint32_t bits;
            std::memcpy(&bits, &c.floats[i], 4);
            PutLittleEndian(block, bits);
            // Index 5 is the sixth float, the end of the normal. The colour thus lands at byte 24,
            // the offset its old entry names, and UV0 follows at 28.
            if (!c.withMask && i == 5)    // the colour follows the normal
                block.insert(block.end(), c.colour, c.colour + 4);
        }
        PutLittleEndian(bytes, uint32_t(block.size()));
        bytes.insert(bytes.end(), block.begin(), block.end());

        orvan::test::StoredObject stored(OldVertexDataTree(c.withMask), bytes);
        VertexData read;
        orvan::test::LogCapture log;
        orvan::test::ReadAs(stored, [&](ConvertingReadTransfer& transfer) { TransferVertexData(transfer, read, "m_VertexData"); }, "Holder");
        EXPECT_EQ(log.Count(), 0u) << log.ConsoleText();
        ASSERT_EQ(read.GetVertexCount(), 1u);
        EXPECT_EQ(read.GetVertexSize(), c.expectedStride);
        EXPECT_EQ(read.GetChannel(kShaderChannelTangent).offset, c.expectedTangentOffset);
        EXPECT_EQ(read.GetChannel(kShaderChannelTexCoord0).offset, c.expectedUVOffset);
        // Both cases store the same values for position, UV0 and tangent, so one set of
        // expectations serves both. Together with the offsets above they show that the data was
        // moved along with the channel table.
        EXPECT_EQ(ChannelFloats(read, kShaderChannelVertex, 3), (std::vector<float>{1, 2, 3}));
        EXPECT_EQ(ChannelFloats(read, kShaderChannelTexCoord0, 2), (std::vector<float>{4, 5}));
        EXPECT_EQ(ChannelFloats(read, kShaderChannelTangent, 4), (std::vector<float>{6, 7, 8, 9}));
        EXPECT_FALSE(read.GetChannel(kShaderChannelTexCoord1).IsValid());
        if (!c.withMask)
        {
            EXPECT_EQ(ChannelFloats(read, kShaderChannelNormal, 3), (std::vector<float>{10, 11, 12}));
            // The old entry gave the colour dimension 1; after the read it has to be found with
            // four components, its bytes in the stored order.
            StrideIterator<const uint8_t> colour = read.MakeStrideIterator<const uint8_t>(kShaderChannelColor, kVertexFormatColor, 4);
            ASSERT_FALSE(colour.IsEmpty());
            EXPECT_EQ(std::vector<uint8_t>(&colour[0], &colour[0] + 4), std::vector<uint8_t>(c.colour, c.colour + 4));
        }
    }
}
}
