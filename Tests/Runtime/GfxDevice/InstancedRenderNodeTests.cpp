/*
 * Checks how a batch of render nodes becomes instanced draws. SplitInstancedDrawRuns cuts the
 * instances into runs, and DrawInstancedRenderNodes prepares and issues them. A run ends where the
 * mesh or sub-mesh changes or where the chunk of constants is full, and its offset is its first
 * slot within that chunk. The fixture supplies two nodes over two fake meshes and a recording
 * device, so the tests read back instance counts, first slots and index counts. The last test
 * enters through DrawMeshRendererBatch and also covers drawing the nodes one by one.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Runtime/GfxDevice/GfxJobFences.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/InstancedRenderNodes.h"
#include "Tests/Support/GfxDevice/FakeBatchMesh.h"
#include "Tests/Support/GfxDevice/GeometryTestDevice.h"
#include "Tests/Support/GfxDevice/InstancingNames.h"
#include "Tests/Support/LogCapture.h"

using orvan::test::FakeBatchMesh;
using orvan::test::GeometryTestDevice;
using orvan::test::ScopedInstancingNames;

namespace
{
// prepareDraw is a plain function pointer with no room for a context, so the recorder needs a list
// with static lifetime. The list outlives each test, which is why SetUp clears it.
std::vector<const RenderNode*>& InstancedNodeDraws()
{
    static std::vector<const RenderNode*> draws;
    return draws;
}

void RecordInstancedNodeDraw(const RenderNode* nodes, uint32_t index, int32_t, int32_t) { InstancedNodeDraws().push_back(&nodes[index]); }

struct ExpectedRun
{
    uint32_t first;
    uint32_t count;
    uint32_t offset;
    bool newDraw;
};

// Nodes over two meshes; each instance of a batch names one node.
class InstancedRenderNodeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InstancedNodeDraws().clear();
        meshes[0] = std::make_unique<FakeBatchMesh>(device, 4, std::vector<uint32_t>{6});
        meshes[1] = std::make_unique<FakeBatchMesh>(device, 8, std::vector<uint32_t>{12, 24});
        for (int m = 0; m < 2; ++m)
        {
            RenderNode node;
            node.worldMatrix.SetIdentity();
            node.flags = kBatchRendererMesh;
            node.mesh = meshes[m].get();
            node.typeWordA = uint32_t(m + 1);
            node.prepareDraw = &RecordInstancedNodeDraw;
            nodes.push_back(node);
        }
        // One float4 per instance in one buffer.
        AddInstancedProperty(params.layout, ScopedInstancingNames::Id("_Tint"), 0, 0, 1, 4, 16, 0);
        // The low half of the key is the buffer's name id and the high half its size in bytes,
        // 1000 instances of 16. The inner cast to uint32_t keeps a negative id from spreading its
        // sign into the size.
        params.buffers.push_back(uint64_t(uint32_t(ScopedInstancingNames::Id("PerInstance"))) | (uint64_t(16000) << 32));
        params.lastMembers.push_back(0);
        params.maxInstances = 1000;
    }
    // Runs before the members are destroyed, so graphics jobs finish while the device, nodes and
    // items still exist.
    void TearDown() override { CompleteAllGraphicsJobs(device); }

    // Instances naming the nodes in order (sub-mesh 0 unless given).
    void Instances(std::vector<uint32_t> nodeOfInstance, std::vector<uint32_t> subMeshes = {})
    {
        items.clear();
        for (size_t i = 0; i < nodeOfInstance.size(); ++i)
            items.push_back(BatchItem{nodeOfInstance[i], subMeshes.empty() ? 0u : subMeshes[i], {}});
    }
    // With a built-in mask of 0 each instance owns one item, so the item count is the instance
    // count. The runs are copied into ExpectedRun, which has the comparison and printing that
    // gtest uses.
    std::vector<ExpectedRun> Runs(uint32_t maxInstances)
    {
        dynamic_array<InstancedDrawRun> runs(kMemTempAlloc);
        SplitInstancedDrawRuns(MakeInstancedBatchData(0, items.data(), nodes.data()), uint32_t(items.size()), maxInstances, runs);
        std::vector<ExpectedRun> result;
        for (const InstancedDrawRun& run : runs)
            result.push_back({run.firstInstance, run.instanceCount, run.bufferOffset, run.newDraw});
        return result;
    }
    bool Draw()
    {
        BatchRenderNodeQueue queue(nodes.data());
        return DrawInstancedRenderNodes(params, device, queue, items.data(), uint32_t(items.size()), FakeBatchMesh::kChannels, &PrepareMeshNodeDraw);
    }

    ScopedInstancingNames names;
    GeometryTestDevice device;
    std::unique_ptr<FakeBatchMesh> meshes[2];
    std::vector<RenderNode> nodes;
    std::vector<BatchItem> items;
    InstancingDrawParams params;
};

bool operator==(const ExpectedRun& a, const ExpectedRun& b)
{
    return a.first == b.first && a.count == b.count && a.offset == b.offset && a.newDraw == b.newDraw;
}

std::ostream& operator<<(std::ostream& out, const ExpectedRun& run)
{
    return out << "{" << run.first << ", " << run.count << ", " << run.offset << ", " << run.newDraw << "}";
}
}

TEST_F(InstancedRenderNodeTest, RunsSplitWhereTheDrawChangesOrTheChunkIsFull)
{
    struct Case
    {
        const char* what;
        std::vector<uint32_t> nodes;
        std::vector<uint32_t> subMeshes;
        uint32_t maxInstances;
        std::vector<ExpectedRun> runs;
    };
    // A run lists first instance, count, slot within its chunk and whether it is a new draw. In
    // the last case a chunk holds two, so instance 3 sits in the second chunk at slot 3 - 2 = 1,
    // and its other node makes it a new draw. A chunk boundary alone sets the slot back to 0
    // without asking for a new draw.
    const Case cases[] = {
        {"one mesh", {0, 0, 0}, {}, 1000, {{0, 3, 0, true}}},
        {"meshes alternate inside one chunk", {0, 0, 1, 1, 0}, {}, 1000, {{0, 2, 0, true}, {2, 2, 2, true}, {4, 1, 4, true}}},
        {"a sub-mesh change is a new draw", {1, 1, 1}, {0, 1, 1}, 1000, {{0, 1, 0, true}, {1, 2, 1, true}}},
        {"full chunks keep the draw", {0, 0, 0, 0, 0}, {}, 2, {{0, 2, 0, true}, {2, 2, 0, false}, {4, 1, 0, false}}},
        // A change exactly where the chunk is full starts the next chunk, not a slot past its end.
        {"a change at a full chunk", {0, 0, 1}, {}, 2, {{0, 2, 0, true}, {2, 1, 0, true}}},
        {"a change inside the second chunk", {0, 0, 0, 1}, {}, 2, {{0, 2, 0, true}, {2, 1, 0, false}, {3, 1, 1, true}}},
    };
    for (const Case& c : cases)
    {
        Instances(c.nodes, c.subMeshes);
        EXPECT_EQ(Runs(c.maxInstances), c.runs) << c.what;
    }
}

TEST_F(InstancedRenderNodeTest, ManyInstancesOfOneMeshDrawInChunks)
{
    Instances(std::vector<uint32_t>(2500, 0));
    ASSERT_TRUE(Draw());
    ASSERT_EQ(device.draws.size(), 3u);
    const uint32_t counts[3] = {1000, 1000, 500};
    for (size_t d = 0; d < 3; ++d)
    {
        ASSERT_EQ(device.draws[d].ranges.size(), 1u);
        EXPECT_EQ(device.draws[d].ranges[0].instanceCount, counts[d]) << d;
        EXPECT_EQ(device.draws[d].ranges[0].firstInstance, 0u) << d;
        EXPECT_EQ(device.draws[d].ranges[0].indexCount, 6u) << d;
    }
    // The nodes' own draw callback belongs to the one-by-one path; an empty list shows that no
    // instance took it.
    EXPECT_TRUE(InstancedNodeDraws().empty());
}

TEST_F(InstancedRenderNodeTest, AlternatingMeshesShareAChunkAndPrepareEachNewDraw)
{
    Instances({0, 0, 1, 1, 0}, {0, 0, 1, 1, 0});
    ASSERT_TRUE(Draw());
    ASSERT_EQ(device.draws.size(), 3u);
    // The slots go on counting across the mesh changes, 0, 2, 4, since all five instances fit in
    // one chunk.
    const std::pair<uint32_t, uint32_t> countAndOffset[3] = {{2, 0}, {2, 2}, {1, 4}};
    const uint32_t indexCounts[3] = {6, 24, 6}; // mesh 1's second sub-mesh, then mesh 0 again
    for (size_t d = 0; d < 3; ++d)
    {
        EXPECT_EQ(device.draws[d].ranges[0].instanceCount, countAndOffset[d].first) << d;
        EXPECT_EQ(device.draws[d].ranges[0].firstInstance, countAndOffset[d].second) << d;
        EXPECT_EQ(device.draws[d].ranges[0].indexCount, indexCounts[d]) << d;
    }
}

TEST_F(InstancedRenderNodeTest, ANodeThatCannotBePreparedSkipsItsRunsOnly)
{
    meshes[1]->preparable = false;
    // A run that fails keeps its slots: instances 1 and 2 are not drawn, yet instance 3 is still
    // drawn from slot 3, and the call as a whole succeeds.
    Instances({0, 1, 1, 0});
    ASSERT_TRUE(Draw());
    ASSERT_EQ(device.draws.size(), 2u);
    EXPECT_EQ(device.draws[0].ranges[0].firstInstance, 0u);
    EXPECT_EQ(device.draws[1].ranges[0].firstInstance, 3u);
}

TEST_F(InstancedRenderNodeTest, RunTimeSizedChunksRebindFromTheKeysBoundNow)
{
    // The caps are shared state, so the fields changed here are saved and put back, with
    // UpdateInstancingCaps called after each change.
    GraphicsCaps& caps = GetGraphicsCaps();
    const bool savedInstancing = caps.hasInstancing;
    const int savedSizes[2] = {caps.maxConstantBufferSize, caps.maxInstancingArraySize};
    caps.hasInstancing = true;
    caps.maxConstantBufferSize = 65536;
    caps.maxInstancingArraySize = 1000;
    UpdateInstancingCaps(ApiKindGLES3);
    params.runtimeSized = true;
    Instances(std::vector<uint32_t>(2500, 0));
    ASSERT_TRUE(Draw());
    caps.hasInstancing = savedInstancing;
    caps.maxConstantBufferSize = savedSizes[0];
    caps.maxInstancingArraySize = savedSizes[1];
    UpdateInstancingCaps(ApiKindNone);

    // 1000 instances of 16 bytes round to 16384 bytes, the last 500 (512) to 8192.
    const uint64_t own = params.buffers[0];
    const uint64_t name = own & 0xFFFFFFFFu;
    const uint64_t full = name | (uint64_t(16384) << 32);
    const uint64_t last = name | (uint64_t(8192) << 32);
    // Each pair is the key replaced and the key taking its place. A step starts from what the one
    // before left bound, so the third goes from full to last, not from own to last, and a fourth
    // brings back the buffer's own key after the draw. The second chunk is rebound even though its
    // size is the same.
    EXPECT_EQ(device.rebinds, (std::vector<std::pair<uint64_t, uint64_t>>{{own, full}, {full, full}, {full, last}, {last, own}}));
}

TEST_F(InstancedRenderNodeTest, ABatchWithAnInstancingRecordIsDrawnInstanced)
{
    Instances({0, 0, 0});
    MeshBatch batch;
    batch.items = items.data();
    batch.count = uint32_t(items.size());
    batch.instancing = &params;
    BatchRenderNodeQueue queue(nodes.data());
    DrawMeshRendererBatch(device, queue, batch, FakeBatchMesh::kChannels);
    ASSERT_EQ(device.draws.size(), 1u);
    EXPECT_EQ(device.draws[0].ranges[0].instanceCount, 3u);

    // Without room for an instance each node is drawn alone; with lightmap vectors each instance
    // owns three items and only the first names its node.
    params.maxInstances = 0;
    params.builtinMask = 1u << 12;
    // The blank items stand for the vectors. Read as node references they would name node 0, so a
    // walk moving one item at a time would draw six times instead of twice.
    items = {{0, 0, {}}, {}, {}, {1, 0, {}}, {}, {}};
    // Assigning the list may move its storage, so the batch takes pointer and count again. It
    // reaches params by pointer and sees those changes without such a step.
    batch.items = items.data();
    batch.count = uint32_t(items.size());
    orvan::test::LogCapture log;
    DrawMeshRendererBatch(device, queue, batch, FakeBatchMesh::kChannels);
    EXPECT_EQ(InstancedNodeDraws(), (std::vector<const RenderNode*>{&nodes[0], &nodes[1]}));
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"Instancing: No instances fit in one draw. Drawing each instance on its own."});
}
