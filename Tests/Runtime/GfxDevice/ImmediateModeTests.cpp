/*
 * Drives immediate-mode drawing through a test device that records draws, then checks how vertices
 * are split into chunks. A primitive runs from ImmBegin through ImmVertex calls to ImmEnd, and the
 * draws are inspected afterwards by vertex count or by reading positions back from the vertex
 * buffer. Emit numbers vertices from 1 in their x coordinate, so a position read back tells which
 * vertex it was.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "Runtime/GfxDevice/DrawRangeRecord.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/ImmediateModeRecorder.h"
#include "Runtime/GfxDevice/MeshVertexFormat.h"
#include "Tests/Support/GfxDevice/GeometryTestDevice.h"
#include "Tests/Support/LogCapture.h"

using orvan::test::GeometryTestDevice;

namespace
{
// Looks at the first range of each draw, so every recorded draw must have at least one.
std::vector<uint32_t> DrawnVertexCounts(const GeometryTestDevice& device)
{
    std::vector<uint32_t> counts;
    for (const auto& draw : device.draws)
        counts.push_back(draw.ranges[0].vertexCount);
    return counts;
}

// The x coordinates of a draw's vertices.
std::vector<float> DrawnX(GeometryTestDevice& device, size_t drawIndex)
{
    const auto& draw = device.draws[drawIndex];
    const DrawRangeRecord& range = draw.ranges[0];
    // firstVertex is counted in vertices, so it is scaled by the 88-byte stride to reach this
    // draw's part of the buffer.
    const uint8_t* bytes = static_cast<const uint8_t*>(device.BeginBufferWrite(draw.streams[0], 0, 0)) + size_t(range.firstVertex) * 88;
    std::vector<float> xs;
    for (uint32_t v = 0; v < range.vertexCount; ++v)
    {
        ImmediateVertex vertex;
        std::memcpy(&vertex, bytes + size_t(v) * 88, 88);
        xs.push_back(vertex.position[0]);
    }
    return xs;
}

void Emit(GfxDevice& device, GfxPrimitiveType kind, int vertices)
{
    device.ImmBegin(kind, 1);
    for (int i = 1; i <= vertices; ++i)
        device.ImmVertex(float(i), 0, 0);
    device.ImmEnd();
}
}

TEST(ImmediateMode, VertexLayoutAndCurrentVertex)
{
    GeometryTestDevice device;
    const VertexChannelsInfo& layout = device.GetImmediateModeRecorder().GetVertexFormat()->GetChannels();
    // Channel 2 is left out because the layout has no such channel. The offsets rise by 12 bytes,
    // or 16 for the four-component channel 3, and the last one ends at 76 + 12 = 88, the vertex
    // stride.
    const int channels[] = {0, 1, 3, 4, 5, 6, 7};
    const uint8_t offsets[] = {0, 12, 24, 40, 52, 64, 76};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(layout.channels[channels[i]].offset, offsets[i]) << channels[i];
    EXPECT_EQ(layout.channels[3].dimension, 4);
    EXPECT_FALSE(layout.channels[2].IsValid());

    device.ImmBegin(kPrimitiveTriangles, 1);
    device.ImmTexCoordUnit(4, 9, 9, 9);
    // Setting all units replaces the 9s just given to unit 4, while the next call changes unit 2
    // alone.
    device.ImmTexCoordAllUnits(1, 2, 3);
    device.ImmTexCoordUnit(2, 7, 8, 9);
    // This is a reference to the recorder's live vertex, so the check after ForgetCachedState sees
    // the new colour without fetching it again.
    const ImmediateVertex& current = device.GetImmediateModeRecorder().GetCurrentVertex();
    EXPECT_EQ(current.texCoords[3][2], 3.0f);
    EXPECT_EQ(current.texCoords[2][0], 7.0f);
    EXPECT_EQ(current.color[3], 1.0f);
    device.ImmColor(0, 0, 0, 0);
    // Forgetting cached state puts the colour back to 1 but leaves the open primitive open, so
    // ImmEnd is still needed.
    device.ForgetCachedState();
    EXPECT_EQ(current.color[0], 1.0f);
    EXPECT_TRUE(device.GetImmediateModeRecorder().IsOpen());
    device.ImmEnd();
}

TEST(ImmediateMode, LongPrimitivesDrawInChunks)
{
    GeometryTestDevice device;
    Emit(device, kPrimitiveTriangles, 3000);
    // 768 is a multiple of 3, so no triangle is split between chunks: 3 * 768 + 696 = 3000.
    EXPECT_EQ(DrawnVertexCounts(device), (std::vector<uint32_t>{768, 768, 768, 696}));
}

TEST(ImmediateMode, StripsCarryTheirLastTwoVertices)
{
    GeometryTestDevice device;
    Emit(device, kPrimitiveTriangleStrip, 1000);
    // The second chunk repeats vertices 767 and 768 ahead of the remaining 232, giving 234.
    // Without them the triangles spanning the boundary would be missing.
    ASSERT_EQ(DrawnVertexCounts(device), (std::vector<uint32_t>{768, 234}));
    const std::vector<float> second = DrawnX(device, 1);
    EXPECT_EQ(second[0], 767.0f);
    EXPECT_EQ(second[1], 768.0f);
    EXPECT_EQ(second[2], 769.0f);
}

TEST(ImmediateMode, LineStripsLoseTheSegmentAcrossChunks)
{
    GeometryTestDevice device;
    Emit(device, kPrimitiveLineStrip, 1000);
    // Line strips repeat no vertex, so the second chunk has 1000 - 768 = 232 and starts at 769; no
    // line joins 768 to 769.
    ASSERT_EQ(DrawnVertexCounts(device), (std::vector<uint32_t>{768, 232}));
    EXPECT_EQ(DrawnX(device, 1)[0], 769.0f);
}

TEST(ImmediateMode, EndWithoutAShaderLogsAndDrawsNothing)
{
    GeometryTestDevice device;
    // Only ImmEnd depends on the bound program; beginning and adding vertices go ahead as usual.
    device.programBound = false;
    orvan::test::LogCapture log;
    Emit(device, kPrimitiveTriangles, 3);
    EXPECT_TRUE(device.draws.empty());
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"GL.End requires material.SetPass before!"});
    EXPECT_EQ(log.Entries()[0].line, 172);
    EXPECT_EQ(log.Entries()[0].file, "");
    EXPECT_EQ(log.Entries()[0].type, LogType_Error);
}

TEST(ImmediateMode, SecondBeginKeepsTheFirstPrimitive)
{
    GeometryTestDevice device;
    device.ImmBegin(kPrimitiveLines, 1);
    device.ImmVertex(1, 0, 0);
    // Ignored while a primitive is open: the topology stays a line list and both vertices end up
    // in the same draw.
    device.ImmBegin(kPrimitiveTriangles, 1);
    device.ImmVertex(2, 0, 0);
    device.ImmEnd();
    ASSERT_EQ(device.draws.size(), 1u);
    EXPECT_EQ(device.draws[0].ranges[0].topology, PrimLineList);
    EXPECT_EQ(device.draws[0].ranges[0].vertexCount, 2u);
    // Without an open chunk, vertices and the end do nothing.
    device.ImmVertex(3, 0, 0);
    device.ImmEnd();
    EXPECT_EQ(device.draws.size(), 1u);
}
