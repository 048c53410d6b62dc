// Vertex data read by its stored type tree from big-endian bytes: counts and float components come
// back in the machine's order, colour bytes as stored.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/Graphics/Mesh/VertexDataTransfer.h"
#include "Runtime/Serialize/ConvertingReadTransfer.h"
#include "Runtime/Serialize/Transfer/TypeTreeBuilderTransfer.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/StoredObject.h"

namespace vertex_data_transfer_tests
{
void PutBigEndian(std::vector<uint8_t>& bytes, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes.push_back(uint8_t(value >> (24 - 8 * i)));
}

uint32_t Bits(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    return bits;
}

TEST(VertexDataTransfer, BigEndianDataSwapsItsFloatComponentsOnly)
{
    VertexData described;
    const TypeTree tree = orvan::test::DescribedTypeTree("Holder", [&](TypeTreeBuilderTransfer& builder) { TransferVertexData(builder, described, "m_VertexData", 0); });
    // Two vertices: position Float32 x 3 at 0, colour bytes at 12, UV0 Float16 x 2 at 16; stride 20.
    std::vector<uint8_t> bytes;
    PutBigEndian(bytes, 2);
    PutBigEndian(bytes, kShaderChannelCount);
    for (int c = 0; c < kShaderChannelCount; ++c)
    {
        const uint8_t entry[4][4] = {{0, 0, kVertexFormatFloat, 3}, {0, 12, kVertexFormatColor, 4}, {0, 16, kVertexFormatFloat16, 2}};
        const int slot = c == kShaderChannelVertex ? 0 : c == kShaderChannelColor ? 1 : c == kShaderChannelTexCoord0 ? 2 : 3;
        bytes.insert(bytes.end(), entry[slot], entry[slot] + 4);
    }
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

    orvan::test::StoredObject stored(tree, bytes, true);
    VertexData read;
    orvan::test::LogCapture log;
    orvan::test::ReadAs(stored, [&](ConvertingReadTransfer& transfer) { TransferVertexData(transfer, read, "m_VertexData"); }, "Holder");
    EXPECT_EQ(log.Count(), 0u) << log.ConsoleText();
    ASSERT_EQ(read.GetVertexCount(), 2u);
    ASSERT_EQ(read.GetVertexSize(), 20u);
    StrideIterator<const float> p = read.MakeStrideIterator<const float>(kShaderChannelVertex, kVertexFormatFloat, 3);
    StrideIterator<const uint8_t> colour = read.MakeStrideIterator<const uint8_t>(kShaderChannelColor, kVertexFormatColor, 4);
    StrideIterator<const uint16_t> uv = read.MakeStrideIterator<const uint16_t>(kShaderChannelTexCoord0, kVertexFormatFloat16, 2);
    ASSERT_FALSE(p.IsEmpty() || colour.IsEmpty() || uv.IsEmpty());
    for (size_t v = 0; v < 2; ++v)
    {
        for (int d = 0; d < 3; ++d)
            EXPECT_EQ((&p[v])[d], positions[v][d]) << v << ", " << d;
        EXPECT_EQ((&colour[v])[0], uint8_t(10 + v));
        EXPECT_EQ((&colour[v])[3], 40);
        EXPECT_EQ((&uv[v])[0], 0x3C00);
        EXPECT_EQ((&uv[v])[1], 0x3800);
    }
}
}
