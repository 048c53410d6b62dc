/*
 * Checks the sprite render data writer byte for byte against a stream put together by hand.
 * HandComputedSampleBytes appends each stored field in order through ByteFixture, while the test
 * fills a SpriteRenderData, writes it and compares the two vectors. The expected side uses none of
 * the writer's code, so a changed field order, width or default shows up as a mismatch.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/Graphics/Sprites/SpriteRenderData.h"
#include "Tools/SampleData/SampleSpriteRenderData.h"

namespace
{
// The sample sprite's render data, worked out by hand from its stored layout.
class ByteFixture
{
public:
    void I32(int32_t v) { Put(&v, 4); }
    void U32(uint32_t v) { Put(&v, 4); }
    void I64(int64_t v) { Put(&v, 8); }
    void F32(float v) { Put(&v, 4); }
    void U16(uint16_t v) { Put(&v, 2); }
    void U8(uint8_t v) { Put(&v, 1); }
    void Channel(uint8_t stream, uint8_t offset, uint8_t format, uint8_t dimension)
    {
        U8(stream);
        U8(offset);
        U8(format);
        U8(dimension);
    }
    std::vector<uint8_t> bytes;

private:
    // Appends the value's memory as it stands: host byte order, exact width, no alignment padding
    // between fields.
    void Put(const void* p, size_t n)
    {
        const uint8_t* b = static_cast<const uint8_t*>(p);
        bytes.insert(bytes.end(), b, b + n);
    }
};

std::vector<uint8_t> HandComputedSampleBytes(int32_t texture)
{
    ByteFixture f;
    f.I32(texture); // texture: the instance ID in the file slot outside a serialized file
    f.I64(0);
    f.I32(0); // alphaTexture
    f.I64(0);
    f.I32(1); // one sub-mesh
    // The 6 and the 4 agree with the six indices and four vertices written below.
    for (uint32_t v : {0u, 6u, 0u, 0u, 0u, 4u})
        f.U32(v);
    for (float v : {0.0f, 0.0f, 0.0f, 0.5f, 0.5f, 0.0f})
        f.F32(v);
    f.I32(12); // index bytes
    for (uint16_t i : {0, 1, 2, 2, 3, 0})
        f.U16(i);
    f.U32(4); // vertex count
    f.I32(14);
    // Channel 0 has three floats at offset 0, so it ends at 12, where channel 4 starts with two
    // more. That makes the stride 12 + 8 = 20.
    f.Channel(0, 0, 0, 3);
    for (int c = 1; c < 4; ++c)
        f.Channel(0, 0, 0, 0);
    f.Channel(0, 12, 0, 2);
    for (int c = 5; c < 14; ++c)
        f.Channel(0, 0, 0, 0);
    f.I32(80); // m_DataSize: stride 20 x 4
    const float corners[4][2] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
    for (const auto& c : corners)
    {
        f.F32(c[0]);
        f.F32(c[1]);
        f.F32(0);
        f.F32(0);
        f.F32(0);
    }
    f.I32(0); // no bind poses
    for (float v : {0.0f, 0.0f, 4.0f, 4.0f, 0.0f, 0.0f, -1.0f, -1.0f})
        f.F32(v);
    f.U32(0); // settingsRaw
    for (float v : {4.0f, 2.0f, 4.0f, 2.0f, 1.0f})
        f.F32(v);
    return f.bytes;
}
}

TEST(SampleSpriteRenderData, WriterMatchesTheHandComputedBytes)
{
    SpriteRenderData data;
    FillSampleSpriteRenderData(data, 7);
    EXPECT_EQ(data.GetMesh().vertexData.GetStream(0).stride, 20u);
    EXPECT_EQ(data.GetMesh().vertexData.GetDataSize(), 80u);
    const std::vector<uint8_t> written = WriteSpriteRenderDataBytes(data, 0);
    const std::vector<uint8_t> expected = HandComputedSampleBytes(7);
    // The size is asserted first, so a missing or extra field is reported as a length before the
    // contents are compared.
    ASSERT_EQ(written.size(), 300u);
    EXPECT_EQ(written, expected);
}
