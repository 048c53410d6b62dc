/*
 * Follows particle node records into recorded device draws. Billboard records become index ranges,
 * and compatible nodes are merged into one draw call with several ranges. The material slot
 * decides what a node draws: slot 0 its particles, slot 1 its trails. The last test checks the
 * other end, where a render node is filled from a record and gets its flags and callbacks. Buffers
 * are made-up addresses, so these tests work only with a device that never reads through them.
 */
#include "Runtime/ParticleSystem/Rendering/ParticleRenderNodes.h"

#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Cameras/RenderNode.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/GfxJobFences.h"
#include "Runtime/Memory/PageAllocator.h"
#include "Runtime/ParticleSystem/ParticleSystemRenderer.h"
#include "Tests/Support/GfxDevice/GeometryTestDevice.h"

namespace
{
class ParticleRenderNodesTest : public testing::Test
{
protected:
    // Takes the pending value out of the shared job counter and completes it on this device, so no
    // test leaves work behind for the next.
    void TearDown() override { device.CompleteJobFences(GraphicsJobCounter().exchange(0)); }
    // Both offsets are in bytes. The 36-byte stride turns the vertex offset into a base vertex,
    // and the index offset of 96 lets a test see that it reaches the ranges.
    ParticleNodeRecord Billboards(uint32_t count, uint32_t byteOffset)
    {
        ParticleNodeRecord record;
        record.draw.particleCount = count;
        record.draw.vertexStride = 36;
        record.draw.vertexByteOffset = byteOffset;
        record.draw.indexByteOffset = 96;
        record.draw.vertexBuffer.buffer = vertices;
        record.draw.indexBuffer.buffer = indices;
        record.renderMode = kRenderBillboard;
        return record;
    }
    // One node per record, each drawn with the given material slot.
    void Draw(std::vector<ParticleNodeRecord>& records, const std::vector<uint32_t>& slots)
    {
        std::vector<RenderNode> nodes(records.size());
        std::vector<RenderNodeDrawRecord> list(records.size());
        for (size_t i = 0; i < records.size(); ++i)
        {
            // The node only borrows the record, so the records must outlive the draw call.
            nodes[i].customData = &records[i];
            list[i].nodeIndex = uint32_t(i);
            list[i].subMesh = slots[i];
        }
        DrawParticleBillboardNodes(device, nodes.data(), list.data(), uint32_t(list.size()), 0);
    }

    orvan::test::GeometryTestDevice device;
    // Buffers the recording device only passes along.
    GfxBuffer* vertices = reinterpret_cast<GfxBuffer*>(uintptr_t(0x1000));
    // Each buffer has its own address, so a check can tell which one was bound.
    GfxBuffer* trailVertices = reinterpret_cast<GfxBuffer*>(uintptr_t(0x2000));
    GfxBuffer* indices = reinterpret_cast<GfxBuffer*>(uintptr_t(0x3000));
};

TEST_F(ParticleRenderNodesTest, FortyThousandBillboardsTakeThreeRangesOverOneIndexPattern)
{
    DrawRangeRecord ranges[4];
    ASSERT_EQ(AppendParticleBillboardRanges(Billboards(40000, 0), ranges, 4), 3u);
    // A 16-bit index reaches 65536 vertices, which is 16384 quads of four. 40000 quads therefore
    // split into two full ranges and 7232 left over. Each range restarts at the same index byte
    // and moves its base vertex by 65536 instead.
    const uint32_t quads[] = {16384, 16384, 7232};
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(ranges[i].indexCount, 6 * quads[i]) << i;
        EXPECT_EQ(ranges[i].vertexCount, 4 * quads[i]) << i;
        EXPECT_EQ(ranges[i].baseVertex, 65536u * uint32_t(i)) << i;
        EXPECT_EQ(ranges[i].firstIndexByte, 96u) << i;
    }
    // A slice starting mid-buffer rounds its base vertex up.
    ASSERT_EQ(AppendParticleBillboardRanges(Billboards(4, 40), ranges, 4), 1u);
    // 40 bytes at a stride of 36 is 1.11 vertices, and rounding down would start before the slice.
    EXPECT_EQ(ranges[0].baseVertex, 2u);
}

TEST_F(ParticleRenderNodesTest, CompatibleNodesShareOneRangedDraw)
{
    // The slices follow each other: 10 quads fill vertices 0 to 39 and 3 quads fill 40 to 51, so
    // the third starts at 52. Buffers, stride and slot are equal, which lets the three nodes share
    // a draw.
    std::vector<ParticleNodeRecord> records = {Billboards(10, 0), Billboards(3, 40 * 36), Billboards(5, 52 * 36)};
    Draw(records, {0, 0, 0});
    ASSERT_EQ(device.draws.size(), 1u);
    const orvan::test::RecordedDraw& draw = device.draws[0];
    ASSERT_EQ(draw.ranges.size(), 3u);
    EXPECT_EQ(draw.indexBuffer, indices);
    EXPECT_EQ(draw.indexStride, 2);
    EXPECT_EQ(draw.strides[0], 36);
    EXPECT_EQ(draw.ranges[1].baseVertex, 40u);
    EXPECT_EQ(draw.ranges[2].baseVertex, 52u);
    EXPECT_EQ(draw.ranges[2].indexCount, 30u);
}

TEST_F(ParticleRenderNodesTest, ModeNoneAndTrailSlotsDrawNoParticlesButTrailsDrawAsStrips)
{
    std::vector<ParticleNodeRecord> records = {Billboards(10, 0), Billboards(10, 0)};
    records[0].renderMode = kRenderNone;
    // The first record has mode none, and the second asks for its trail slot while it has no trail
    // vertices yet.
    Draw(records, {0, 1});
    EXPECT_TRUE(device.draws.empty());

    records[1].draw.trailVertexCount = 12;
    records[1].draw.trailVertexByteOffset = 100;
    records[1].draw.trailLighting = 1;
    records[1].draw.trailVertexBuffer.buffer = trailVertices;
    Draw(records, {0, 1});
    ASSERT_EQ(device.draws.size(), 1u);
    const orvan::test::RecordedDraw& trail = device.draws[0];
    EXPECT_EQ(trail.indexBuffer, nullptr);
    // Trails use their own vertex buffer and a 52-byte stride here with lighting on, not the
    // billboard's 36.
    EXPECT_EQ(trail.strides[0], 52);
    ASSERT_EQ(trail.ranges.size(), 1u);
    EXPECT_EQ(trail.ranges[0].topology, kPrimitiveTriangleStrip);
    // Byte 100 at stride 52 is 1.92 vertices, rounded up to 2. Without an index buffer the offset
    // goes into the first vertex, not a base vertex.
    EXPECT_EQ(trail.ranges[0].firstVertex, 2u);
    EXPECT_EQ(trail.ranges[0].vertexCount, 12u);
}

TEST_F(ParticleRenderNodesTest, NodesCarryTheRecordKeyFlagsAndCallbacksOfTheirKindAndMask)
{
    // Declared before the arena that draws on it, so it is destroyed after it.
    PageAllocator pages;
    pages.Initialize("particle nodes", kMemTempAlloc);
    PagedLinearBuffer arena;
    arena.Reset();
    arena.Initialize(pages);
    const struct
    {
        uint32_t mode;
        int32_t mask;
        int32_t indexFormat;
        bool instancing;
        uint32_t flags;
    } cases[] = {
        {kRenderBillboard, 0, 0, true, 1}, {kRenderStretched, 2, 0, false, 1}, {kRenderMesh, 0, 0, false, 1},
        {kRenderMesh, 1, 1, false, 0}, {kRenderMesh, 0, 0, true, 13}, {kRenderMesh, 0, 1, true, 12},
    };
    std::vector<RenderNode> nodes(std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        ParticleNodeRecord record = Billboards(7, 0);
        record.renderMode = cases[i].mode;
        record.maskInteraction = cases[i].mask;
        record.draw.meshData.indexFormat = cases[i].indexFormat;
        ASSERT_TRUE(SetParticleRenderNode(nodes[i], arena, record, 0.25f, 0xABCDu, cases[i].instancing));
        EXPECT_EQ(nodes[i].typeFlags, cases[i].flags) << i;
        EXPECT_EQ(nodes[i].typeWordB, 0xABCDu) << i;
        EXPECT_EQ(nodes[i].sortingFudge, 0.25f) << i;
        ASSERT_NE(nodes[i].customData, nullptr);
        EXPECT_EQ(static_cast<const ParticleNodeRecord*>(nodes[i].customData)->draw.particleCount, 7u);
    }
    // Kind and mask choose the callbacks: equal pairs share them, others differ.
    EXPECT_EQ(nodes[2].batchDraw, nodes[4].batchDraw);
    EXPECT_NE(nodes[2].batchDraw, nodes[3].batchDraw);
    EXPECT_NE(nodes[0].batchDraw, nodes[1].batchDraw);
    EXPECT_NE(nodes[0].batchDraw, nodes[2].batchDraw);
    EXPECT_NE(nodes[0].prepareDraw, nodes[2].prepareDraw);
}
}
