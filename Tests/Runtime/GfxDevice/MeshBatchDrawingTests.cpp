/*
 * Checks which meshes a batch merges, how their geometry is joined, and which nodes are drawn on
 * their own instead. MeshBatchTest fills vectors of meshes and nodes, and Draw turns them into
 * batch items and submits them. Merged draws then appear in device.draws, while single ones call
 * RecordNodeDraw, which adds to NodeDraws; the tests compare the two lists. Nodes and items are
 * passed on as raw pointers, so all nodes must be added before Draw and must stay until the jobs
 * are complete.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/GfxDevice/GfxJobFences.h"
#include "Runtime/GfxDevice/InstancingDraw.h"
#include "Runtime/GfxDevice/MeshBatchDrawing.h"
#include "Tests/Support/GfxDevice/FakeBatchMesh.h"
#include "Tests/Support/GfxDevice/GeometryTestDevice.h"
#include "Tests/Support/LogCapture.h"

using orvan::test::FakeBatchMesh;
using orvan::test::GeometryTestDevice;

namespace
{
// prepareDraw is a plain function pointer without user data, so the recorded nodes go into a
// static list, which has to be cleared between tests.
std::vector<const RenderNode*>& NodeDraws()
{
    static std::vector<const RenderNode*> draws;
    return draws;
}

// Stores the node's address, so tests can compare it with &nodes[i] as long as the vector has not
// changed since the draw.
void RecordNodeDraw(const RenderNode* nodes, uint32_t index, int32_t, int32_t) { NodeDraws().push_back(&nodes[index]); }

constexpr uint32_t kMask = FakeBatchMesh::kChannels;

// Nodes over the fixture's meshes; the batch draws them all in order.
class MeshBatchTest : public ::testing::Test
{
protected:
    void SetUp() override { NodeDraws().clear(); }
    // Jobs may still be reading the meshes, so they are completed before anything is freed. The
    // nodes go first because they hold raw pointers to the meshes.
    void TearDown() override
    {
        CompleteAllGraphicsJobs(device);
        nodes.clear();
        meshes.clear();
    }

    // The meshes are held by unique_ptr, so the returned reference stays valid when the vector
    // grows.
    FakeBatchMesh& AddMesh(uint32_t vertices, std::vector<uint32_t> indexCounts, int32_t topology = kPrimitiveTriangles)
    {
        meshes.push_back(std::make_unique<FakeBatchMesh>(device, vertices, indexCounts, topology));
        return *meshes.back();
    }
    // The node is copied into a vector, so the returned reference holds only until the next call,
    // which may move all nodes. x is the translation along the first axis.
    RenderNode& AddNode(FakeBatchMesh& mesh, float x = 0)
    {
        RenderNode node;
        node.worldMatrix.SetIdentity();
        node.worldMatrix.Get(0, 3) = x;
        node.flags = kBatchRendererMesh;
        node.mesh = &mesh;
        node.prepareDraw = &RecordNodeDraw;
        nodes.push_back(node);
        return nodes.back();
    }
    void Draw(uint32_t mask = kMask, bool dynamicAllowed = true, const InstancingDrawParams* instancing = nullptr)
    {
        items.clear();
        // subMeshOf is either empty, which gives every node sub-mesh 0, or has one entry for each
        // node in the same order.
        for (size_t i = 0; i < nodes.size(); ++i)
            items.push_back(BatchItem{uint32_t(i), subMeshOf.empty() ? 0u : subMeshOf[i], {}});
        MeshBatch batch;
        batch.items = items.data();
        batch.count = uint32_t(items.size());
        batch.dynamicBatchingAllowed = dynamicAllowed;
        batch.instancing = instancing;
        BatchRenderNodeQueue queue(nodes.data());
        DrawMeshRendererBatch(device, queue, batch, mask);
    }
    // The geometry a dynamic draw reads: its index range and the vertices from its base vertex.
    const uint16_t* DrawnIndices(const orvan::test::RecordedDraw& draw)
    {
        // Mapping again with a size of 0 is used here just to get at the written bytes.
        // firstIndexByte is already a byte offset and needs no scaling.
        return static_cast<const uint16_t*>(device.BeginBufferWrite(draw.indexBuffer, draw.ranges[0].firstIndexByte, 0));
    }
    const float* DrawnVertices(const orvan::test::RecordedDraw& draw)
    {
        // The base vertex counts vertices, so it is multiplied by the stride, in 64 bits to rule
        // out overflow.
        return static_cast<const float*>(
            device.BeginBufferWrite(draw.streams[0], uint64_t(draw.ranges[0].baseVertex) * uint64_t(draw.strides[0]), 0));
    }

    // Declared before the meshes, which were created with it, so that it is destroyed after them.
    GeometryTestDevice device;
    std::vector<std::unique_ptr<FakeBatchMesh>> meshes;
    std::vector<RenderNode> nodes;
    std::vector<uint32_t> subMeshOf;
    std::vector<BatchItem> items;
};
}

TEST(MeshBatchRules, DynamicBatchingTakesOnlySmallPackedSixteenBitMeshes)
{
    GeometryTestDevice device;
    struct Case
    {
        const char* name;
        uint32_t vertices;
        uint32_t channels;
        uint32_t baseVertex;
        bool indices32;
        bool cpuIndices;
        bool expected;
    };
    const uint32_t four = kMask | (1u << 4);
    // Both the vertex count and vertices times channels matter: 300 * 3 = 900 attributes pass,
    // while 250 * 4 = 1000 fail although there are fewer vertices. The last three rows change one
    // property each of a mesh that would otherwise pass.
    const Case cases[] = {
        {"24 vertices, 3 channels", 24, kMask, 0, false, true, true},
        {"300 vertices, 3 channels", 300, kMask, 0, false, true, true},
        {"301 vertices", 301, kMask, 0, false, true, false},
        {"250 vertices, 4 channels (1000 attributes)", 250, four, 0, false, true, false},
        {"32-bit indices", 24, kMask, 0, true, true, false},
        {"base vertex 1", 24, kMask, 1, false, true, false},
        {"no CPU indices", 24, kMask, 0, false, false, false},
    };
    for (const Case& c : cases)
    {
        FakeBatchMesh mesh(device, c.vertices, {36});
        mesh.indices32 = c.indices32;
        mesh.keepsCpuIndices = c.cpuIndices;
        EXPECT_EQ(CanDynamicBatchMesh(mesh, c.channels, c.vertices, c.baseVertex), c.expected) << c.name;
    }
    // A value of 4 gets a quarter of the full 32000. 16 gets 4000 and not 2000, so the budget
    // stops shrinking in proportion, and 0 gets the full amount.
    EXPECT_EQ(DynamicBatchIndexBudget(4), 8000u);
    EXPECT_EQ(DynamicBatchIndexBudget(16), 4000u);
    EXPECT_EQ(DynamicBatchIndexBudget(0), 32000u);
    // Bits 3 and 6 bring in bits 4 and 5 between them, giving 0x78. A mask with just bits 0 and 1
    // stays as it is.
    EXPECT_EQ(WidenBatchChannelMask(1u | (1u << 3) | (1u << 6)), 1u | 0x78u);
    EXPECT_EQ(WidenBatchChannelMask(3u), 3u);
}

TEST(MeshBatchRules, PackedFloatLayouts)
{
    struct Case
    {
        const char* name;
        std::vector<std::pair<int, ChannelInfo>> channels;
        bool expected;
    };
    // The fields are stream, byte offset, format and number of components, so the position covers
    // bytes 0 to 11.
    const ChannelInfo position{0, 0, kVertexFormatFloat, 3};
    const ChannelInfo normal{0, 12, kVertexFormatFloat, 3};
    const ChannelInfo tangent{0, 24, kVertexFormatFloat, 4};
    // In the first case each channel starts where the last one ends: 12, 24 and 40. The second
    // shows that the uvs may start apart from the position, at 16 instead of 12, but must follow
    // one another. In the last case the first uv ends at 20 and the next starts at 24, which is
    // refused.
    const Case cases[] = {
        {"position, normal, tangent, uv", {{0, position}, {1, normal}, {2, tangent}, {3, {0, 40, kVertexFormatFloat, 2}}}, true},
        {"position and half uvs apart from it", {{0, position}, {4, {0, 16, kVertexFormatFloat16, 2}}, {5, {0, 20, kVertexFormatFloat16, 2}}}, true},
        {"normal not after position", {{0, position}, {1, {0, 16, kVertexFormatFloat, 3}}}, false},
        {"half position", {{0, {0, 0, kVertexFormatFloat16, 3}}}, false},
        {"tangent of 3", {{0, position}, {1, normal}, {2, {0, 24, kVertexFormatFloat, 3}}}, false},
        {"colour of 3 bytes", {{0, position}, {3, {0, 12, kVertexFormatUNorm8, 3}}}, false},
        {"uv in stream 1", {{0, position}, {3, {1, 0, kVertexFormatFloat, 2}}}, false},
        {"gap between uvs", {{0, position}, {3, {0, 12, kVertexFormatFloat, 2}}, {4, {0, 24, kVertexFormatFloat, 2}}}, false},
    };
    for (const Case& c : cases)
    {
        // Zeroed first, so channels that a case does not list count as absent.
        VertexChannelsInfo layout{};
        for (const auto& [index, channel] : c.channels)
            layout.channels[index] = channel;
        EXPECT_EQ(IsPackedFloatVertexLayout(layout), c.expected) << c.name;
    }
}

TEST_F(MeshBatchTest, SmallMeshesMergeIntoOneWorldSpaceDraw)
{
    FakeBatchMesh& mesh = AddMesh(24, {36});
    AddNode(mesh, 0);
    AddNode(mesh, 100);
    Draw();
    EXPECT_TRUE(NodeDraws().empty());
    ASSERT_EQ(device.draws.size(), 1u);
    const orvan::test::RecordedDraw& draw = device.draws[0];
    ASSERT_EQ(draw.ranges.size(), 1u);
    EXPECT_EQ(draw.ranges[0].topology, kPrimitiveTriangles);
    EXPECT_EQ(draw.ranges[0].indexCount, 72u);
    EXPECT_EQ(draw.ranges[0].vertexCount, 48u);
    EXPECT_EQ(draw.indexStride, 2);
    EXPECT_EQ(draw.strides[0], 32);
    const uint16_t* indices = DrawnIndices(draw);
    // The last index of the first node is unchanged, while those of the second are raised by 24.
    EXPECT_EQ(indices[35], 11);
    EXPECT_EQ(indices[36], 24); // the second mesh follows the first one's 24 vertices
    const float* vertices = DrawnVertices(draw);
    // A vertex is 32 bytes, or 8 floats, and number 25 is vertex 1 of the second node. Its own x
    // of 1 plus the translation of 100 gives 101. Floats 5 and 6 are not part of the position, so
    // the translation must not reach them.
    EXPECT_FLOAT_EQ(vertices[25 * 8], 101.0f); // vertex 1 of the second node, moved by its matrix
    EXPECT_FLOAT_EQ(vertices[25 * 8 + 5], 1.0f);
    EXPECT_FLOAT_EQ(vertices[25 * 8 + 6], 0.5f);
    EXPECT_EQ(mesh.References(), 1); // the job's reference is given back
}

TEST_F(MeshBatchTest, MeshesThatCannotBatchAreDrawnOnTheirOwn)
{
    struct Case
    {
        const char* name;
        uint32_t vertices;
        int32_t topology;
        bool indices32;
        bool mirrored;
    };
    // Each row has a single trait that rules out merging and is otherwise like a mesh that can
    // merge.
    const Case cases[] = {
        {"301 vertices", 301, kPrimitiveTriangles, false, false},
        {"line strips", 24, kPrimitiveLineStrip, false, false},
        {"32-bit indices", 24, kPrimitiveTriangles, true, false},
        {"mirrored nodes", 24, kPrimitiveTriangles, false, true},
    };
    for (const Case& c : cases)
    {
        NodeDraws().clear();
        nodes.clear();
        FakeBatchMesh& mesh = AddMesh(c.vertices, {36}, c.topology);
        mesh.indices32 = c.indices32;
        // The reference is used at once, before the next AddNode can move the node.
        AddNode(mesh).transformType = c.mirrored ? kTransformOddNegativeScale : 0;
        AddNode(mesh).transformType = c.mirrored ? kTransformOddNegativeScale : 0;
        Draw();
        // device.draws is not cleared between cases, so it has to stay empty through all of them.
        EXPECT_TRUE(device.draws.empty()) << c.name;
        EXPECT_EQ(NodeDraws().size(), 2u) << c.name;
    }
    // These nodes could merge, so the pass's flag is the only thing that keeps them apart.
    NodeDraws().clear();
    nodes.clear();
    FakeBatchMesh& small = AddMesh(24, {36});
    AddNode(small);
    AddNode(small);
    Draw(kMask, false);
    EXPECT_TRUE(device.draws.empty()) << "dynamic batching not allowed by the pass";
    EXPECT_EQ(NodeDraws().size(), 2u);
}

TEST_F(MeshBatchTest, AMirroredNodeEndsTheDynamicStretch)
{
    FakeBatchMesh& mesh = AddMesh(24, {36});
    AddNode(mesh);
    AddNode(mesh);
    AddNode(mesh).transformType = kTransformOddNegativeScale;
    AddNode(mesh);
    AddNode(mesh);
    Draw();
    // The five nodes split into 0 and 1, the mirrored 2, then 3 and 4. Merging must not reach
    // across node 2, as that would change the drawing order.
    ASSERT_EQ(device.draws.size(), 2u);
    EXPECT_EQ(device.draws[0].ranges[0].vertexCount, 48u);
    EXPECT_EQ(device.draws[1].ranges[0].vertexCount, 48u);
    ASSERT_EQ(NodeDraws().size(), 1u);
    EXPECT_EQ(NodeDraws()[0], &nodes[2]);
}

TEST_F(MeshBatchTest, StaticBatchesMergeBackToBackSubMeshes)
{
    // Sub-meshes 0, 1 and 2 lie back to back; sub-mesh 3 is skipped, so 4 starts after a gap.
    FakeBatchMesh& combined = AddMesh(600, {36, 60, 12, 6, 30});
    // The merged range has to cover the vertices of all its parts. Sub-mesh 0 ends at 40 and
    // sub-mesh 1 at 150, so the expected end of 600 comes from sub-mesh 2, which is left as it was
    // created.
    combined.subMeshes[1].firstVertex = 100;
    combined.subMeshes[1].vertexCount = 50;
    combined.subMeshes[0].vertexCount = 40;
    for (uint32_t s : {0u, 1u, 2u, 4u})
    {
        RenderNode& node = AddNode(combined);
        // The nonzero count marks the node as statically batched, and the equal typeWordA lets
        // neighbours share one draw.
        node.sortKeys.staticBatchSubMeshCount = 1;
        node.typeWordA = 7;
        subMeshOf.push_back(s);
    }
    Draw();
    EXPECT_TRUE(NodeDraws().empty());
    ASSERT_EQ(device.draws.size(), 1u);
    const std::vector<DrawRangeRecord>& ranges = device.draws[0].ranges;
    // The gap ends a range but not the draw. The first range has 36 + 60 + 12 = 108 indices; the
    // second starts after 114 indices of 2 bytes, at byte 228.
    ASSERT_EQ(ranges.size(), 2u);
    EXPECT_EQ(ranges[0].firstIndexByte, 0u);
    EXPECT_EQ(ranges[0].indexCount, 108u);
    EXPECT_EQ(ranges[0].firstVertex, 0u);
    EXPECT_EQ(ranges[0].vertexCount, 600u);
    EXPECT_EQ(ranges[1].firstIndexByte, 2u * (36 + 60 + 12 + 6));
    EXPECT_EQ(ranges[1].indexCount, 30u);
}

TEST_F(MeshBatchTest, AnotherDrawKeyEndsTheStaticBatch)
{
    FakeBatchMesh& combined = AddMesh(60, {36, 36});
    for (uint32_t key : {1u, 1u, 2u})
    {
        RenderNode& node = AddNode(combined);
        node.sortKeys.staticBatchSubMeshCount = 1;
        node.typeWordA = key;
        // The size is read before the push, so the nodes get sub-meshes 0, 1 and 0.
        subMeshOf.push_back(uint32_t(subMeshOf.size() % 2));
    }
    Draw();
    // Nodes 0 and 1 share a key and lie back to back, so they form one range of 72 indices. Node 2
    // has another key and needs a draw of its own.
    ASSERT_EQ(device.draws.size(), 2u);
    EXPECT_EQ(device.draws[0].ranges.size(), 1u);
    EXPECT_EQ(device.draws[0].ranges[0].indexCount, 72u);
    EXPECT_EQ(device.draws[1].ranges[0].indexCount, 36u);
}

TEST_F(MeshBatchTest, StripsAreJoinedByDegenerateIndices)
{
    FakeBatchMesh& strip = AddMesh(5, {5}, kPrimitiveTriangleStrip);
    AddNode(strip);
    AddNode(strip);
    Draw();
    ASSERT_EQ(device.draws.size(), 1u);
    const orvan::test::RecordedDraw& draw = device.draws[0];
    EXPECT_EQ(draw.ranges[0].topology, kPrimitiveTriangleStrip);
    // 5 + 1 padding, then 2 joining indices, 5 + 1 padding.
    ASSERT_EQ(draw.ranges[0].indexCount, 14u);
    const uint16_t* indices = DrawnIndices(draw);
    // The first strip is padded to 0 1 2 3 4 4, then 4 and 5 join it to 5 6 7 8 9 9. The second
    // strip starts at position 8, and this even position keeps its triangles facing the same way.
    const std::vector<uint16_t> written(indices, indices + 14);
    EXPECT_EQ(written, (std::vector<uint16_t>{0, 1, 2, 3, 4, 4, 4, 5, 5, 6, 7, 8, 9, 9}));
}

TEST_F(MeshBatchTest, QuadsBecomeTriangles)
{
    FakeBatchMesh& quads = AddMesh(8, {8}, kPrimitiveQuads);
    AddNode(quads);
    AddNode(quads);
    Draw();
    ASSERT_EQ(device.draws.size(), 1u);
    const orvan::test::RecordedDraw& draw = device.draws[0];
    EXPECT_EQ(draw.ranges[0].topology, kPrimitiveTriangles);
    // Each node has 8 / 4 = 2 quads, and a quad becomes two triangles, so 12 indices a node and 24
    // in all.
    ASSERT_EQ(draw.ranges[0].indexCount, 24u);
    const uint16_t* indices = DrawnIndices(draw);
    // Takes the first quad of the second node, whose vertices start at 8: corners 8 to 11 are
    // split along the line from 8 to 10.
    const std::vector<uint16_t> second(indices + 12, indices + 18);
    EXPECT_EQ(second, (std::vector<uint16_t>{8, 9, 10, 8, 10, 11}));
}

TEST_F(MeshBatchTest, LargeBatchesSplitIntoRecordsAndGroups)
{
    // 70 meshes of 4 vertices: more than one record holds; 600 indices each: the group ends before 32000.
    FakeBatchMesh& mesh = AddMesh(4, {6});
    for (int i = 0; i < 70; ++i)
        AddNode(mesh, float(i));
    // 300 vertices is the most that still merges. Together the meshes have 70 * 6 + 60 * 600 =
    // 36420 indices, too many for one draw below 32000.
    FakeBatchMesh& big = AddMesh(300, {600});
    for (int i = 0; i < 60; ++i)
        AddNode(big, float(i));
    Draw();
    EXPECT_TRUE(NodeDraws().empty());
    ASSERT_GE(device.draws.size(), 2u);
    uint32_t vertices = 0;
    // Adding up the vertices of all draws shows that no mesh is lost or written twice where the
    // batch is split.
    for (const orvan::test::RecordedDraw& draw : device.draws)
    {
        EXPECT_LT(draw.ranges[0].indexCount, 32000u);
        vertices += draw.ranges[0].vertexCount;
    }
    EXPECT_EQ(vertices, 70u * 4 + 60u * 300);
    const float* first = DrawnVertices(device.draws[0]);
    // Mesh 66 is moved by 66 and its vertex 1 has x = 1, so 67 shows that the right matrix was
    // used beyond the first 64 meshes.
    EXPECT_FLOAT_EQ(first[(66 * 4 + 1) * 8], 67.0f); // mesh 66 sits in the second record of the first draw
    // The second record's indices continue after the first record's vertices: one range draws both.
    EXPECT_EQ(DrawnIndices(device.draws[0])[64 * 6], 64 * 4);
}

TEST_F(MeshBatchTest, ARecordThatFitsNoInstanceDrawsEveryNodeOnItsOwn)
{
    FakeBatchMesh& mesh = AddMesh(24, {36});
    AddNode(mesh);
    AddNode(mesh);
    AddNode(mesh);
    InstancingDrawParams params;
    // With a limit of 0, cutting the batch into chunks could never make progress, so the batch has
    // to be drawn another way.
    params.maxInstances = 0;
    orvan::test::LogCapture log;
    Draw(kMask, true, &params);
    // These meshes are small enough to merge and dynamic batching is allowed, yet no merged draw
    // appears: the fallback goes straight to single node draws.
    EXPECT_TRUE(device.draws.empty());
    // The size is asserted first, because the next check reads element 2.
    ASSERT_EQ(NodeDraws().size(), 3u);
    EXPECT_EQ(NodeDraws()[2], &nodes[2]);
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"Instancing: No instances fit in one draw. Drawing each instance on its own."});
}
