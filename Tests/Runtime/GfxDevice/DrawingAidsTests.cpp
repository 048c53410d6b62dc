#include <gtest/gtest.h>

#include <cstring>

#include "Runtime/GfxDevice/BatchVertexTransform.h"
#include "Runtime/GfxDevice/DynamicBatching.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/VertexTransform.h"
#include "Tests/Support/GfxDevice/GeometryTestDevice.h"

using orvan::test::GeometryTestDevice;

namespace
{
template<class T>
std::vector<T> ReadBuffer(GfxDevice& device, GfxBuffer* buffer, size_t count)
{
    std::vector<T> values(count);
    std::memcpy(values.data(), device.BeginBufferWrite(buffer, 0, 0), count * sizeof(T));
    return values;
}

// Quads are emulated and stride-0 streams unreadable unless a test says otherwise.
class DrawingAidsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Saved[0] = GetGraphicsCaps().hasQuadTopology;
        m_Saved[1] = GetGraphicsCaps().hasZeroStrideVertexStreams;
        m_Saved[2] = GetGraphicsCaps().has32BitIndexBuffer;
        GetGraphicsCaps().hasQuadTopology = false;
        GetGraphicsCaps().hasZeroStrideVertexStreams = false;
        GetGraphicsCaps().has32BitIndexBuffer = true;
    }
    void TearDown() override
    {
        GetGraphicsCaps().hasQuadTopology = m_Saved[0];
        GetGraphicsCaps().hasZeroStrideVertexStreams = m_Saved[1];
        GetGraphicsCaps().has32BitIndexBuffer = m_Saved[2];
    }

    GeometryTestDevice device;
    bool m_Saved[3] = {};
};

class CountingLayoutDevice : public GeometryTestDevice
{
public:
    VertexDeclaration* LookupVertexLayout(const VertexChannelsInfo& channels) override
    {
        ++lookups;
        return reinterpret_cast<VertexDeclaration*>(uintptr_t(channels.channels[0].dimension) * 16);
    }
    int lookups = 0;
};

VertexChannelsInfo KeyWithDimension(uint8_t dimension)
{
    VertexChannelsInfo key{};
    key.channels[0].dimension = dimension;
    return key;
}
}

TEST_F(DrawingAidsTest, FallbackStreamsGrowToPowersOfTwo)
{
    auto [buffer, stride] = device.GetFallbackVertexStream(1, 100);
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(stride, 28);
    EXPECT_EQ(buffer->GetDesc().size, 128u * 28u);
    const std::vector<float> first = ReadBuffer<float>(device, buffer, 7);
    EXPECT_EQ(first, (std::vector<float>{0, 0, -1, 1, 0, 0, -1}));
    EXPECT_EQ(device.GetFallbackVertexStream(1, 90).first, buffer);

    auto [colors, colorStride] = device.GetFallbackVertexStream(0, 0);
    EXPECT_EQ(colorStride, 16);
    EXPECT_EQ(colors->GetDesc().size, 16u);
    EXPECT_EQ(ReadBuffer<uint8_t>(device, colors, 16),
        (std::vector<uint8_t>{0x00, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00}));
}

TEST_F(DrawingAidsTest, FallbackStreamsUseStrideZeroWhenTheDeviceCanReadIt)
{
    GetGraphicsCaps().hasZeroStrideVertexStreams = true;
    device.MakeFallbackVertexStreams();
    auto [buffer, stride] = device.GetFallbackVertexStream(0, 5000);
    EXPECT_EQ(stride, 0);
    EXPECT_EQ(buffer->GetDesc().size, 16u);
}

TEST_F(DrawingAidsTest, QuadIndexBuffersBySize)
{
    GfxBuffer* narrow = device.AcquireQuadIndexBuffer(16384);
    ASSERT_NE(narrow, nullptr);
    EXPECT_EQ(narrow->GetDesc().size, 196608u);
    EXPECT_EQ(ReadBuffer<uint16_t>(device, narrow, 12), (std::vector<uint16_t>{0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7}));
    EXPECT_EQ(device.AcquireQuadIndexBuffer(1), narrow);

    GfxBuffer* wide = device.AcquireQuadIndexBuffer(16385);
    ASSERT_NE(wide, nullptr);
    EXPECT_EQ(wide->GetDesc().size, 16385u * 24u);
    EXPECT_EQ(wide->GetDesc().stride, 4u);
    const std::vector<uint32_t> last = ReadBuffer<uint32_t>(device, wide, 16385 * 6);
    EXPECT_EQ(std::vector<uint32_t>(last.end() - 6, last.end()), (std::vector<uint32_t>{65536, 65537, 65538, 65536, 65538, 65539}));
    device.ClearCalls();
    EXPECT_EQ(device.AcquireQuadIndexBuffer(16385), wide);
    EXPECT_EQ(device.CountOf("AllocateGpuBuffer"), 0u);

    GetGraphicsCaps().has32BitIndexBuffer = false;
    EXPECT_EQ(device.AcquireQuadIndexBuffer(20000), nullptr);
}

TEST_F(DrawingAidsTest, ClearingAndStashingKeepTheConfiguration)
{
    GfxDeviceStats& stats = device.GetFrameStats();
    stats.dynamicBatches = 3;
    stats.renderTime = 2.0f;
    stats.configuration[0] = 99;
    device.StashFrameCounters();
    EXPECT_EQ(device.GetSavedFrameStats().dynamicBatches, 3);
    EXPECT_EQ(device.GetSavedFrameStats().configuration[0], 64);

    device.ClearFrameCounters();
    EXPECT_EQ(stats.dynamicBatches, 0);
    EXPECT_EQ(stats.renderTime, 2.0f);
    EXPECT_EQ(stats.configuration[0], 99);
    const GfxDeviceStats fresh;
    EXPECT_EQ(std::vector<int32_t>(fresh.configuration, fresh.configuration + 5), (std::vector<int32_t>{64, 64, 4, 4, 4}));
    EXPECT_EQ(fresh.configurationWide[0], 49152);
    EXPECT_EQ(fresh.configurationWide[1], 0);

    device.UnstashFrameCounters();
    EXPECT_EQ(stats.dynamicBatches, 3);
    device.TallyPassSetup();
    EXPECT_EQ(stats.passSetups, 1);
}

TEST(DynamicBatching, PrimitiveCountsByTopology)
{
    struct Case
    {
        int topology;
        uint32_t indices;
        int64_t primitives;
    };
    const Case cases[] = {
        {PrimTriangleList, 9, 3}, {PrimQuadList, 12, 4}, {PrimTriangleStrip, 1, 0}, {PrimTriangleStrip, 6, 4},
        {PrimLineList, 5, 2}, {PrimLineStrip, 0, 0}, {PrimLineStrip, 4, 3}, {PrimPointList, 7, 7}, {9, 7, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CountBatchPrimitives(c.topology, c.indices), c.primitives) << c.topology << " " << c.indices;
}

TEST(DynamicBatching, StripsAreJoinedWithDegenerateIndices)
{
    uint16_t output[16] = {};
    const uint16_t first[3] = {0, 1, 2};
    uint32_t written = CopyIndicesWithOffset(output, first, 3, 0, 0, true);
    EXPECT_EQ(written, 4u); // odd strip padded
    const uint16_t second[4] = {10, 11, 12, 13};
    written += CopyIndicesWithOffset(output + written, second, 4, 10, 3, true);
    EXPECT_EQ(std::vector<uint16_t>(output, output + written), (std::vector<uint16_t>{0, 1, 2, 2, 2, 3, 3, 4, 5, 6}));
}

TEST_F(DrawingAidsTest, QuadBatchesExpandAndOffsetIndices)
{
    float vertices[12 * 3] = {};
    for (int i = 0; i < 12; ++i)
        vertices[i * 3] = float(i);
    DynamicBatchMesh mesh;
    mesh.transform.SetIdentity();
    mesh.transform.Get(1, 3) = 5.0f;
    mesh.vertices = reinterpret_cast<const uint8_t*>(vertices);
    mesh.sourceStride = 12;
    mesh.sourceLayout.channels[0].dimension = 3;
    mesh.batchLayout = mesh.sourceLayout;
    mesh.channelMask = 1;
    const uint16_t quad[4] = {0, 1, 2, 3};

    device.OpenDynamicBatch(0, 0, 12, nullptr, 64, 100, PrimQuadList);
    ASSERT_TRUE(device.GetDynamicBatchState().active);
    EXPECT_EQ(device.GetDynamicBatchState().maxIndices, 150u);
    mesh.vertexCount = 8;
    mesh.indices = quad;
    mesh.indexCount = 4;
    device.AppendBatchMesh(mesh);
    mesh.vertexCount = 4;
    device.AppendBatchMesh(mesh);
    device.CloseDynamicBatch(0);

    ASSERT_EQ(device.draws.size(), 1u);
    const DrawRangeRecord& range = device.draws[0].ranges[0];
    EXPECT_EQ(range.topology, PrimTriangleList);
    EXPECT_EQ(range.indexCount, 12u);
    const auto indices = ReadBuffer<uint16_t>(device, device.draws[0].indexBuffer, 2048);
    EXPECT_EQ(std::vector<uint16_t>(indices.begin() + range.firstIndexByte / 2 + 6, indices.begin() + range.firstIndexByte / 2 + 12),
        (std::vector<uint16_t>{8, 9, 10, 8, 10, 11}));
    const auto written = ReadBuffer<float>(device, device.draws[0].streams[0], size_t(range.baseVertex + 12) * 3);
    EXPECT_EQ(written[size_t(range.baseVertex + 9) * 3 + 1], 5.0f); // transformed y of the second mesh's vertex 1

    const GfxDeviceStats& stats = device.GetFrameStats();
    EXPECT_EQ(stats.dynamicBatches, 1);
    EXPECT_EQ(stats.dynamicBatchedDrawCalls, 2);
    EXPECT_EQ(stats.batchedPrimitives, 4);
    EXPECT_EQ(stats.batchedVertices, 12);
    EXPECT_FALSE(device.GetDynamicBatchState().active);
}

// Sprite vertices of a batch go through the flagged transform: mirrored around the pivot, the
// constant colour after the position, the texture coordinate copied.
TEST_F(DrawingAidsTest, SpriteBatchMeshesCarryFlagsAndColour)
{
    const float vertices[4 * 5] = {-1, -1, 0, 0, 0, 1, -1, 0, 1, 0, 1, 1, 0, 1, 1, -1, 1, 0, 0, 1};
    const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
    DynamicBatchMesh mesh;
    mesh.transform.SetIdentity();
    mesh.transform.Get(0, 3) = 10.0f;
    mesh.vertices = reinterpret_cast<const uint8_t*>(vertices);
    mesh.sourceStride = 20;
    mesh.vertexCount = 4;
    mesh.indices = indices;
    mesh.indexCount = 6;
    mesh.spriteFlags = kTransformVertexSprite | kTransformVertexColor | kTransformVertexMirrorX;
    mesh.color = 0x11223344u;
    mesh.extraSize = 8;

    device.OpenDynamicBatch(0, 0, 24, nullptr, 4, 6, PrimTriangleList);
    device.AppendBatchMesh(mesh);
    device.CloseDynamicBatch(0);

    ASSERT_EQ(device.draws.size(), 1u);
    const DrawRangeRecord& range = device.draws[0].ranges[0];
    const auto written = ReadBuffer<uint8_t>(device, device.draws[0].streams[0], size_t(range.baseVertex + 4) * 24);
    const uint8_t* second = written.data() + size_t(range.baseVertex + 1) * 24;
    float position[3], uv[2];
    uint32_t color;
    std::memcpy(position, second, 12);
    std::memcpy(&color, second + 12, 4);
    std::memcpy(uv, second + 16, 8);
    EXPECT_EQ(position[0], 9.0f);
    EXPECT_EQ(position[1], -1.0f);
    EXPECT_EQ(color, 0x11223344u);
    EXPECT_EQ(uv[0], 1.0f);
    EXPECT_EQ(uv[1], 0.0f);
}

TEST_F(DrawingAidsTest, DrawAfterJobShiftsRangesByTheReservationOffsets)
{
    const DrawRangeRecord given{PrimTriangleList, 0, 6, 0, 0, 4, 0, 0};
    GeometryBufferRef vertices = ReserveThreadGeometryBuffer(device, kGeometryTargetVertex, 4, 16);
    GeometryBufferRef indices = ReserveThreadGeometryBuffer(device, kGeometryTargetIndex, 6, 2);
    ASSERT_EQ(GetGeometryBufferOffset(vertices), 0u);
    device.DrawGeometryAfterJob(vertices, 16, indices, 2, -1, &given, 1, nullptr);
    ASSERT_EQ(device.draws.size(), 1u);
    EXPECT_EQ(device.draws[0].ranges[0].baseVertex, 0u);
    EXPECT_EQ(device.draws[0].ranges[0].firstIndexByte, 0u);

    vertices = ReserveThreadGeometryBuffer(device, kGeometryTargetVertex, 4, 16);
    indices = ReserveThreadGeometryBuffer(device, kGeometryTargetIndex, 6, 2);
    device.DrawGeometryAfterJob(vertices, 16, indices, 2, -1, &given, 1, nullptr);
    EXPECT_EQ(device.draws[1].ranges[0].baseVertex, 4u);
    EXPECT_EQ(device.draws[1].ranges[0].firstIndexByte, 12u);

    GeometryBufferRef noIndices;
    device.DrawGeometryAfterJob(vertices, 16, noIndices, 2, -1, &given, 1, nullptr);
    EXPECT_EQ(device.draws[2].ranges[0].firstVertex, 4u);
    EXPECT_EQ(device.draws[2].ranges[0].baseVertex, 0u);
}

TEST(VertexDeclarationMRU, KeepsTheFourMostRecentLayouts)
{
    CountingLayoutDevice device;
    for (uint8_t d = 1; d <= 4; ++d)
        EXPECT_EQ(device.LookupCachedVertexLayout(KeyWithDimension(d), 1), reinterpret_cast<VertexDeclaration*>(uintptr_t(d) * 16));
    EXPECT_EQ(device.lookups, 4);
    device.LookupCachedVertexLayout(KeyWithDimension(1), 1); // hit, now most recent
    EXPECT_EQ(device.lookups, 4);
    device.LookupCachedVertexLayout(KeyWithDimension(5), 1); // evicts 2, the least recent
    EXPECT_EQ(device.lookups, 5);
    device.LookupCachedVertexLayout(KeyWithDimension(1), 1);
    device.LookupCachedVertexLayout(KeyWithDimension(3), 1);
    EXPECT_EQ(device.lookups, 5);
    device.LookupCachedVertexLayout(KeyWithDimension(2), 1);
    EXPECT_EQ(device.lookups, 6);
    // Each cache index is its own cache.
    device.LookupCachedVertexLayout(KeyWithDimension(1), 0);
    EXPECT_EQ(device.lookups, 7);
}

TEST_F(DrawingAidsTest, AppendsThatDoNotFitTheBatchAreSkipped)
{
    float vertices[8 * 3] = {};
    DynamicBatchMesh mesh;
    mesh.transform.SetIdentity();
    mesh.vertices = reinterpret_cast<const uint8_t*>(vertices);
    mesh.sourceStride = 12;
    mesh.sourceLayout.channels[0].dimension = 3;
    mesh.batchLayout = mesh.sourceLayout;
    mesh.channelMask = 1;
    const uint16_t strip[4] = {0, 1, 2, 3};
    mesh.indices = strip;

    device.OpenDynamicBatch(0, 0, 12, nullptr, 6, 9, PrimTriangleStrip);
    mesh.vertexCount = 4;
    mesh.indexCount = 4;
    device.AppendBatchMesh(mesh);
    device.AppendBatchMesh(mesh); // 8 vertices would pass the maximum of 6
    mesh.vertexCount = 1;
    mesh.indexCount = 0;
    device.AppendBatchMesh(mesh); // nothing to draw: skipped, so no strip join without indices
    EXPECT_EQ(device.GetDynamicBatchState().meshes, 1u);
    EXPECT_EQ(device.GetDynamicBatchState().verticesWritten, 4u);
    EXPECT_EQ(device.GetDynamicBatchState().indicesWritten, 4u);
    device.CloseDynamicBatch(0);
    EXPECT_EQ(device.GetFrameStats().batchedPrimitives, 2);
}
