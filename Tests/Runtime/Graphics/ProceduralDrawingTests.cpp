// Procedural draws on a recording device: the quad path through the shared quad indices and its limits, the
// capability checks with their texts, the frame statistics, and meshes drawn sub-mesh by sub-mesh at a matrix
// that the device gets back afterwards.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/ProceduralDrawing.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Tests/Support/Graphics/MeshDeviceTest.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// Both bits are turned on in SetUp so that a case has to clear one to see a refusal.
constexpr uint32_t kProceduralInstancingBit = 1u << 11;
constexpr uint32_t kProceduralComputeBit = 1u << 14;

// The capabilities are global, so whatever a test changes would reach the next one; the three
// values touched here are saved and put back around each test.
class ProceduralDrawTest : public orvan::test::MeshDeviceTest<>
{
protected:
    void SetUp() override
    {
        // The base class is set up first and torn down last, so the capabilities are changed and
        // restored while the device fixture is in place.
        MeshDeviceTest::SetUp();
        GraphicsCaps& caps = GetGraphicsCaps();
        m_SavedShaderCaps = caps.shaderCaps;
        m_Saved32Bit = caps.has32BitIndexBuffer;
        m_SavedQuads = caps.hasQuadTopology;
        caps.shaderCaps |= kProceduralInstancingBit | kProceduralComputeBit;
        // With 32-bit indices and native quads both off, a quad draw takes the emulated path with
        // 16-bit indices unless a case says otherwise.
        caps.has32BitIndexBuffer = false;
        caps.hasQuadTopology = false;
    }
    void TearDown() override
    {
        GraphicsCaps& caps = GetGraphicsCaps();
        caps.shaderCaps = m_SavedShaderCaps;
        caps.has32BitIndexBuffer = m_Saved32Bit;
        caps.hasQuadTopology = m_SavedQuads;
        MeshDeviceTest::TearDown();
    }
    std::vector<std::string> DrawCalls() const
    {
        std::vector<std::string> draws;
        // Searching backwards from position 0 can match just the start of the string, so this
        // keeps calls that begin with Draw and drops the rest the device recorded.
        for (const std::string& call : device.Calls())
            if (call.rfind("Draw", 0) == 0)
                draws.push_back(call);
        return draws;
    }

    uint32_t m_SavedShaderCaps = 0;
    bool m_Saved32Bit = false;
    bool m_SavedQuads = false;
};

TEST_F(ProceduralDrawTest, DirectDrawsGoToTheDeviceAsGivenOrAsQuadIndicesWithinTheIndexLimits)
{
    // Seven vertices hold one whole quad, so 6 indices are drawn and 4 vertices counted. 65536
    // vertices are 16384 quads or 98304 indices, and the highest vertex, 65535, still fits 16
    // bits. Four more need 4-byte indices: 16385 quads give 98310, and two instances count 131080
    // vertices. The second number in an indexed call is the index size in bytes.
    const struct
    {
        const char* name;
        GfxPrimitiveType topology;
        int vertices;
        int instances;
        bool wideIndices;
        bool nativeQuads;
        bool instancing;
        std::vector<std::string> draws;
        std::vector<std::string> errors;
        int64_t countedVertices;
    } cases[] = {
        {"triangles", kPrimitiveTriangles, 3, 1, false, false, true, {"DrawWithoutVertices(0,3,1)"}, {}, 3},
        {"one instance needs no instancing", kPrimitiveTriangles, 6, 1, false, false, false, {"DrawWithoutVertices(0,6,1)"}, {}, 6},
        {"instanced without instancing", kPrimitiveTriangles, 6, 2, false, false, false, {}, {kInstancedProceduralUnsupported}, 0},
        {"instanced", kPrimitiveLines, 4, 3, false, false, true, {"DrawWithoutVertices(3,4,3)"}, {}, 12},
        {"seven vertices are one quad", kPrimitiveQuads, 7, 1, false, false, true, {"DrawIndexedWithoutVertices(0,2,6,1,0)"}, {}, 4},
        {"below one quad", kPrimitiveQuads, 3, 1, false, false, true, {}, {}, 0},
        {"the last quad 16-bit indices reach", kPrimitiveQuads, 65536, 1, false, false, true, {"DrawIndexedWithoutVertices(0,2,98304,1,0)"}, {},
            65536},
        {"one quad more", kPrimitiveQuads, 65540, 1, false, false, true, {}, {kProceduralQuadsNeed32BitIndices}, 0},
        {"one quad more with 32-bit indices", kPrimitiveQuads, 65540, 2, true, false, true, {"DrawIndexedWithoutVertices(0,4,98310,2,0)"}, {},
            131080},
        {"native quads", kPrimitiveQuads, 8, 1, false, true, true, {"DrawWithoutVertices(2,8,1)"}, {}, 8},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        GraphicsCaps& caps = GetGraphicsCaps();
        caps.has32BitIndexBuffer = c.wideIndices;
        caps.hasQuadTopology = c.nativeQuads;
        // Sets or clears the bit in both directions, because the case before may have left it
        // cleared.
        caps.shaderCaps = c.instancing ? (caps.shaderCaps | kProceduralInstancingBit) : (caps.shaderCaps & ~kProceduralInstancingBit);
        device.ClearCalls();
        // The device serves all the cases, so its calls and counters are cleared before each draw.
        device.GetFrameStats().ClearCounters();
        orvan::test::LogCapture log;
        DrawProcedural(device, c.topology, c.vertices, c.instances);
        EXPECT_EQ(DrawCalls(), c.draws);
        EXPECT_EQ(log.Messages(), c.errors);
        // A draw counts once however many instances it has, and one that is refused or has no
        // whole quad counts nothing; the vertex count does include instances.
        EXPECT_EQ(device.GetFrameStats().drawCalls, c.draws.empty() ? 0 : 1);
        EXPECT_EQ(device.GetFrameStats().vertices, c.countedVertices);
    }
}

TEST_F(ProceduralDrawTest, IndirectDrawsNeedBothCapabilitiesABufferAndNoEmulatedQuads)
{
    // Each failing row breaks one condition and leaves the others met, so the expected message
    // belongs to that condition. A null error marks the row that must draw.
    const struct
    {
        const char* name;
        uint32_t missingCaps;
        ComputeBufferID buffer;
        GfxPrimitiveType topology;
        const char* error;
    } cases[] = {
        {"without instancing", kProceduralInstancingBit, 5, kPrimitiveTriangles, kIndirectProceduralUnsupported},
        {"without compute", kProceduralComputeBit, 5, kPrimitiveTriangles, kIndirectProceduralUnsupported},
        {"no buffer", 0, 0, kPrimitiveTriangles, kIndirectProceduralInvalidBuffer},
        {"quads", 0, 5, kPrimitiveQuads, kIndirectProceduralQuadsUnsupported},
        {"drawn", 0, 5, kPrimitiveTriangles, nullptr},
    };
    // Taken after SetUp has turned both bits on. Each case starts from this value, which undoes
    // what the previous one removed.
    const uint32_t full = GetGraphicsCaps().shaderCaps;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        GetGraphicsCaps().shaderCaps = full & ~c.missingCaps;
        device.ClearCalls();
        device.GetFrameStats().ClearCounters();
        orvan::test::LogCapture log;
        // The buffer and the 16 reach the device unchanged, as the last two numbers of the
        // recorded call.
        DrawProceduralIndirect(device, c.topology, c.buffer, 16);
        if (c.error != nullptr)
        {
            EXPECT_EQ(log.Messages(), std::vector<std::string>{c.error});
            EXPECT_EQ(DrawCalls(), std::vector<std::string>{});
            EXPECT_EQ(device.GetFrameStats().drawCalls, 0);
        }
        else
        {
            EXPECT_EQ(log.Count(), 0u);
            EXPECT_EQ(DrawCalls(), std::vector<std::string>{"DrawWithoutVerticesIndirect(0,5,16)"});
            EXPECT_EQ(device.GetFrameStats().drawCalls, 1);
            EXPECT_EQ(device.GetFrameStats().batches, 1);
        }
    }
}

TEST_F(ProceduralDrawTest, ARawMeshDrawsEverySubMeshOrTheClampedOneAndPutsTheWorldMatrixBack)
{
    Mesh& mesh = NewEmptyMesh();
    const Vector3f positions[4] = {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(1, 1, 0), Vector3f(0, 1, 0)};
    ASSERT_TRUE(mesh.SetVertices(positions, 4));
    // The sub-meshes must exist before indices are assigned to slots 1 and 2.
    mesh.SetSubMeshCount(3, false);
    const uint32_t first[3] = {0, 1, 2};
    const uint32_t second[6] = {0, 2, 3, 0, 1, 3};
    ASSERT_TRUE(mesh.SetIndices(first, 3, 0, kMeshTopologyTriangles, false, 0));
    ASSERT_TRUE(mesh.SetIndices(second, 6, 1, kMeshTopologyTriangles, false, 0));
    ASSERT_TRUE(mesh.SetIndices(first, 3, 2, kMeshTopologyTriangles, false, 0));

    // The two matrices differ in kind: this one moves, the other scales. If the draw left its own
    // matrix loaded, the position read back would no longer be 1,2,3.
    Matrix4x4f before;
    before.SetTranslate(Vector3f(1, 2, 3));
    Matrix4x4f at;
    at.SetScale(Vector3f(2, 2, 2));
    const uint32_t positionsOnly = 1u << kShaderChannelVertex;
    // -1 asks for all three sub-meshes, 1 for the middle one with 6 indices, and 7 lies past the
    // end and is clamped to sub-mesh 2.
    for (const auto& [submesh, expectedIndices] : std::vector<std::pair<int, std::vector<uint32_t>>>{{-1, {3, 6, 3}}, {1, {6}}, {7, {3}}})
    {
        SCOPED_TRACE(submesh);
        // Loaded again for each round, so the final check does not lean on the round before having
        // restored it.
        device.LoadWorldMatrix(before);
        device.draws.clear();
        DrawMeshRaw(device, positionsOnly, mesh, submesh, at);
        std::vector<uint32_t> drawn;
        for (const orvan::test::RecordedDraw& draw : device.draws)
        {
            ASSERT_EQ(draw.ranges.size(), 1u);
            drawn.push_back(draw.ranges[0].indexCount);
        }
        EXPECT_EQ(drawn, expectedIndices);
        EXPECT_EQ(device.QueryWorldMatrix().GetPosition(), Vector3f(1, 2, 3));
    }
}
}
