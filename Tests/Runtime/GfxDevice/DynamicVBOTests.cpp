#include <gtest/gtest.h>

#include <cstring>

#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/VertexDeclarationCache.h"
#include "Tests/Support/GfxDevice/GeometryTestDevice.h"

using orvan::test::GeometryTestDevice;

namespace
{
// Quads are emulated unless a test turns native support on.
class DynamicVBOTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_SavedQuads = GetGraphicsCaps().hasQuadTopology;
        GetGraphicsCaps().hasQuadTopology = false;
    }
    void TearDown() override { GetGraphicsCaps().hasQuadTopology = m_SavedQuads; }

    std::vector<uint16_t> IndicesOf(const orvan::test::RecordedDraw& draw, size_t count)
    {
        std::vector<uint16_t> indices(count);
        const uint8_t* bytes = static_cast<const uint8_t*>(device.BeginBufferWrite(draw.indexBuffer, 0, 0));
        std::memcpy(indices.data(), bytes + draw.ranges[0].firstIndexByte, count * 2);
        return indices;
    }

    GeometryTestDevice device;
    bool m_SavedQuads = false;
};
}

TEST_F(DynamicVBOTest, EmulatedQuadsFromVerticesBecomeTriangles)
{
    DynamicVBO& vbo = device.EnsureDynamicVBO();
    ChunkPointers chunk;
    ASSERT_TRUE(vbo.AcquireChunk16(20, 6, 0, PrimQuadList, chunk));
    EXPECT_NE(chunk.vertices, nullptr);
    EXPECT_EQ(chunk.indices, nullptr);
    vbo.SubmitChunk(6, 0);
    vbo.DrawSubmittedChunk(nullptr);
    ASSERT_EQ(device.draws.size(), 1u);
    const DrawRangeRecord& range = device.draws[0].ranges[0];
    EXPECT_EQ(range.topology, PrimTriangleList);
    EXPECT_EQ(range.indexCount, 6u);
    EXPECT_EQ(IndicesOf(device.draws[0], 6), (std::vector<uint16_t>{0, 1, 2, 0, 2, 3}));
}

TEST_F(DynamicVBOTest, ManyEmulatedQuadsDrawInPieces)
{
    DynamicVBO& vbo = device.EnsureDynamicVBO();
    ChunkPointers chunk;
    ASSERT_TRUE(vbo.AcquireChunk16(4, 40000, 0, PrimQuadList, chunk));
    vbo.SubmitChunk(40000, 0);
    vbo.DrawSubmittedChunk(nullptr);
    ASSERT_EQ(device.draws.size(), 3u);
    const uint32_t vertices[3] = {16384, 16384, 7232};
    const uint32_t indices[3] = {24576, 24576, 10848};
    uint32_t base = device.draws[0].ranges[0].baseVertex;
    for (int i = 0; i < 3; ++i)
    {
        const DrawRangeRecord& range = device.draws[size_t(i)].ranges[0];
        EXPECT_EQ(range.vertexCount, vertices[i]);
        EXPECT_EQ(range.indexCount, indices[i]);
        EXPECT_EQ(range.baseVertex, base);
        EXPECT_EQ(range.firstIndexByte, device.draws[0].ranges[0].firstIndexByte);
        base += vertices[i];
    }
}

TEST_F(DynamicVBOTest, OnlyTheFirstPieceOfSuppliedQuadIndicesIsConverted)
{
    DynamicVBO& vbo = device.EnsureDynamicVBO();
    ChunkPointers chunk;
    ASSERT_TRUE(vbo.AcquireChunk16(4, 100, 20000, PrimQuadList, chunk));
    uint16_t* quads = static_cast<uint16_t*>(chunk.indices);
    for (int i = 0; i < 20000; ++i)
        quads[i] = uint16_t(i % 100);
    vbo.SubmitChunk(100, 20000);
    EXPECT_EQ(vbo.GetIndexCount(), 24576u);
    vbo.DrawSubmittedChunk(nullptr);
    ASSERT_EQ(device.draws.size(), 1u);
    EXPECT_EQ(device.draws[0].ranges[0].indexCount, 24576u);
    EXPECT_EQ(IndicesOf(device.draws[0], 6), (std::vector<uint16_t>{0, 1, 2, 0, 2, 3}));
}

TEST_F(DynamicVBOTest, QuadEmulationNeedsSixteenBitIndices)
{
    DynamicVBO& vbo = device.EnsureDynamicVBO();
    ChunkPointers chunk;
    EXPECT_FALSE(vbo.AcquireChunk(20, 4, 4, 6, PrimQuadList, chunk));
    EXPECT_EQ(chunk.vertices, nullptr);
    EXPECT_EQ(chunk.indices, nullptr);
    EXPECT_EQ(vbo.GetPrimitiveType(), PrimNone);
}

TEST_F(DynamicVBOTest, NativeQuadsAreDrawnAsGiven)
{
    GetGraphicsCaps().hasQuadTopology = true;
    DynamicVBO& vbo = device.EnsureDynamicVBO();
    ChunkPointers chunk;
    ASSERT_TRUE(vbo.AcquireChunk16(20, 4, 0, PrimQuadList, chunk));
    vbo.SubmitChunk(4, 0);
    vbo.DrawSubmittedChunk(nullptr);
    ASSERT_EQ(device.draws.size(), 1u);
    EXPECT_EQ(device.draws[0].indexBuffer, nullptr);
    EXPECT_EQ(device.draws[0].ranges[0].topology, PrimQuadList);
    EXPECT_EQ(device.draws[0].ranges[0].vertexCount, 4u);
}

TEST_F(DynamicVBOTest, EmptyChunksDrawNothing)
{
    DynamicVBO& vbo = device.EnsureDynamicVBO();
    ChunkPointers chunk;
    ASSERT_TRUE(vbo.AcquireChunk16(0, 0, 0, PrimTriangleList, chunk));
    EXPECT_EQ(chunk.vertices, nullptr);
    EXPECT_EQ(chunk.indices, nullptr);
    vbo.SubmitChunk(0, 0);
    vbo.DrawSubmittedChunk(nullptr);
    // Indexed with no indices written: nothing either.
    ASSERT_TRUE(vbo.AcquireChunk16(12, 3, 3, PrimTriangleList, chunk));
    vbo.SubmitChunk(3, 0);
    vbo.DrawSubmittedChunk(nullptr);
    EXPECT_TRUE(device.draws.empty());
}

TEST_F(DynamicVBOTest, FirstVertexIsTheByteOffsetRoundedUp)
{
    DynamicVBO& vbo = device.EnsureDynamicVBO();
    ChunkPointers chunk;
    // 100 bytes of stride 4 first, so the next chunk of stride 24 starts at byte 120 = vertex 5.
    ReserveThreadGeometryBuffer(device, kGeometryTargetVertex, 25, 4);
    ASSERT_TRUE(vbo.AcquireChunk16(24, 3, 3, PrimTriangleList, chunk));
    EXPECT_EQ(GetGeometryBufferOffset(vbo.GetVertexRef()), 120u);
    vbo.SubmitChunk(3, 3);
    vbo.DrawSubmittedChunk(nullptr);
    ASSERT_EQ(device.draws.size(), 1u);
    EXPECT_EQ(device.draws[0].ranges[0].baseVertex, 5u);
    EXPECT_EQ(device.draws[0].ranges[0].firstVertex, 0u);
    EXPECT_EQ(device.draws[0].indexStride, 2);
    EXPECT_EQ(device.draws[0].strides[0], 24);
}

TEST_F(DynamicVBOTest, DeclarationsReadingStreamOneGetTheFallbackStream)
{
    VertexChannelsInfo channels{};
    channels.channels[0].stream = 0;
    channels.channels[0].dimension = 3;
    channels.channels[1].stream = 1;
    channels.channels[1].dimension = 4;
    VertexDeclaration declaration(channels);
    ASSERT_TRUE(declaration.IsStreamUsed(1));

    DynamicVBO& vbo = device.EnsureDynamicVBO();
    ChunkPointers chunk;
    ASSERT_TRUE(vbo.AcquireChunk16(12, 3, 0, PrimTriangleList, chunk));
    vbo.SubmitChunk(3, 0);
    vbo.DrawSubmittedChunk(&declaration);
    ASSERT_EQ(device.draws.size(), 1u);
    ASSERT_EQ(device.draws[0].streams.size(), 2u);
    EXPECT_NE(device.draws[0].streams[1], nullptr);
}

TEST_F(DynamicVBOTest, SubmitCommitsTheWrittenBytes)
{
    DynamicVBO& vbo = device.EnsureDynamicVBO();
    ChunkPointers chunk;
    ASSERT_TRUE(vbo.AcquireChunk16(16, 10, 30, PrimTriangleList, chunk));
    device.ClearCalls();
    vbo.SubmitChunk(4, 6);
    EXPECT_EQ(device.Calls(), (std::vector<std::string>{"FinishBufferWrite(64)", "FinishBufferWrite(12)"}));
}
