// Nodes drawn from geometry in memory: the element count rounds the byte size up to whole vertices of the
// record's layout, each node sends its own sheet, and a batch draws every node with a record from its own memory.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/RenderNodeRecord.h"
#include "Runtime/LineRendering/DynamicGeometryNodes.h"
#include "Runtime/RenderPaths/RenderNodeBatcher.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Tests/Support/GfxDevice/GeometryTestDevice.h"

namespace
{
// Installs the test device as the global one for the length of a test and puts the previous one
// back afterwards, so that later tests are not left with a pointer to a destroyed device.
class DynamicGeometryNodesTest : public ::testing::Test
{
protected:
    DynamicGeometryNodesTest() : m_Previous(GetGfxDeviceInstancePointer()) { SetGfxDeviceInstance(&device); }
    ~DynamicGeometryNodesTest() override { SetGfxDeviceInstance(m_Previous); }
    // Compares the whole logged text, so the name must include the parentheses.
    size_t CallCount(const std::string& name) const
    {
        size_t count = 0;
        for (const std::string& call : device.Calls())
            count += call == name ? 1 : 0;
        return count;
    }

    orvan::test::GeometryTestDevice device;
    // Must stay large enough for the batch test, whose second record covers bytes 128 to 231.
    std::vector<uint8_t> bytes = std::vector<uint8_t>(256, 7);
    ShaderPropertySheet sheet{kMemShader};

private:
    GfxDevice* m_Previous;
};

TEST_F(DynamicGeometryNodesTest, TheElementCountIsTheByteSizeRoundedUpToWholeVertices)
{
    struct Case
    {
        uint32_t bytes;
        bool large;
        uint32_t elements;
    };
    // Small records have 24-byte vertices and large ones 52-byte vertices. So 100 / 24 = 4.17
    // gives 5 and 96 / 24 gives exactly 4, while 53 bytes are one large vertex and one byte more,
    // which gives 2.
    for (const Case& c : {Case{100, false, 5}, Case{96, false, 4}, Case{0, false, 0}, Case{53, true, 2}, Case{104, true, 2}})
    {
        SCOPED_TRACE(testing::Message() << c.bytes << (c.large ? " large" : " small"));
        EXPECT_EQ(DynamicGeometryElementCount(DynamicGeometryRecord{0, nullptr, c.bytes, uint8_t(c.large)}), c.elements);
    }
}

TEST_F(DynamicGeometryNodesTest, ANodeDrawsItsRecordAtTheIdentityWithItsOwnSheetAndWithoutARecordNothing)
{
    DynamicGeometryRecord record{5, bytes.data(), 100, 0};
    RenderNode nodes[2];
    nodes[0].customData = &record;
    nodes[0].sheets.sheet = &sheet;
    DrawDynamicGeometryNode(nodes, 0, 1, 0);
    ASSERT_EQ(device.draws.size(), 1u);
    EXPECT_EQ(device.draws[0].strides[0], 24);
    ASSERT_EQ(device.draws[0].ranges.size(), 1u);
    EXPECT_EQ(device.draws[0].ranges[0].vertexCount, 5u) << "100 bytes of 24-byte vertices";
    EXPECT_EQ(CallCount("ApplyPropertySheet()"), 1u);
    EXPECT_EQ(CallCount("LoadWorldMatrix()"), 1u);

    device.ClearCalls();
    // The second node has no customData. ClearCalls empties the call log but keeps the recorded
    // draws, so the draw count stays at 1.
    DrawDynamicGeometryNode(nodes, 1, 1, 0);
    EXPECT_EQ(device.draws.size(), 1u);
    EXPECT_EQ(device.Calls(), std::vector<std::string>{});
}

TEST_F(DynamicGeometryNodesTest, ABatchDrawsEachNodeFromItsOwnMemoryInItsOwnLayoutWithTheSheetOfItsSubMesh)
{
    DynamicGeometryRecord small{5, bytes.data(), 100, 0};
    DynamicGeometryRecord large{2, bytes.data() + 128, 104, 1};
    // The second node's sheets are an array from its first sub-mesh (2): sub-mesh 3 has one, 2 has none.
    RenderNodeSheetRef entries[2] = {RenderNodeSheetRef{}, RenderNodeSheetRef{&sheet, 0, 0}};
    RenderNode nodes[3];
    nodes[0].customData = &small;
    nodes[1].customData = &large;
    nodes[1].sheets = RenderNodeSheetRef{entries, 1, 0};
    // The sheet is looked up by sub-mesh number minus the first sub-mesh, so sub-mesh 3 takes
    // entry 3 - 2 = 1.
    nodes[1].sheetCount = 2;
    nodes[1].sortKeys.staticBatchFirstSubMesh = 2;
    // Each entry starts with the node index and the sub-mesh. Node 1 appears twice, with
    // sub-meshes 3 and 2, and node 2 has no geometry, so four entries give three draws.
    const RenderNodeDrawRecord records[4] = {{0, 0, 0}, {1, 3, 0}, {2, 0, 0}, {1, 2, 0}};
    RenderNodeBatch batch;
    batch.records = records;
    batch.count = 4;
    DrawDynamicGeometryNodes(nodes, batch, 1);
    ASSERT_EQ(device.draws.size(), 3u) << "the node without a record is passed over";
    // Pairs of stride and vertex count: 100 bytes at stride 24 round up to 5 vertices, and 104
    // bytes at stride 52 are exactly 2, drawn once for each entry of node 1.
    const std::vector<std::pair<int, uint32_t>> expected = {{24, 5}, {52, 2}, {52, 2}};
    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_EQ(device.draws[i].strides[0], expected[i].first);
        EXPECT_EQ(device.draws[i].ranges[0].vertexCount, expected[i].second);
    }
    EXPECT_EQ(CallCount("ApplyPropertySheet()"), 1u) << "only sub-mesh 3 of the second node has a sheet";
    EXPECT_EQ(CallCount("LoadWorldMatrix()"), 1u) << "one identity world matrix for the batch";
}
}
