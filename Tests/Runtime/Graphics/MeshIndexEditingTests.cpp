#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Tests/Support/Graphics/MeshDeviceTest.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/Objects/ObjectTestEnvironment.h"
#include "Tests/Support/Objects/StoredRecordTesting.h"

namespace
{
class MeshIndexEditingTest : public orvan::test::MeshDeviceTest<>
{
protected:
    // vertexCount positions on the x axis, then `subMeshes` empty sub-meshes.
    Mesh& NewMesh(uint32_t vertexCount, uint32_t subMeshes, int32_t indexFormat = kMeshIndexFormat16)
    {
        Mesh* mesh = &NewEmptyMesh();
        std::vector<Vector3f> positions;
        for (uint32_t v = 0; v < vertexCount; ++v)
            positions.push_back(Vector3f(float(v), float(v % 2), 0));
        mesh->GetWritableMeshData().indexFormat = indexFormat;
        EXPECT_TRUE(mesh->SetVertices(positions.data(), vertexCount));
        mesh->SetSubMeshCount(subMeshes, false);
        return *mesh;
    }
    static std::vector<uint32_t> Indices(const Mesh& mesh, int subMesh, bool baseVertex = false)
    {
        dynamic_array<uint32_t> out(kMemTempAlloc);
        mesh.GetIndices(out, subMesh, baseVertex);
        return std::vector<uint32_t>(out.begin(), out.end());
    }

};
}

TEST_F(MeshIndexEditingTest, SetIndicesChecksEverythingFirstAndMovesLaterRanges)
{
    Mesh& mesh = NewMesh(6, 2);
    const uint32_t first[3] = {0, 1, 2};
    const uint32_t second[3] = {3, 4, 5};
    ASSERT_TRUE(mesh.SetIndices(first, 3, 0, kMeshTopologyTriangles, true, 0));
    ASSERT_TRUE(mesh.SetIndices(second, 3, 1, kMeshTopologyTriangles, true, 0));
    const uint32_t longer[6] = {0, 1, 2, 2, 1, 0};
    ASSERT_TRUE(mesh.SetIndices(longer, 6, 0, kMeshTopologyTriangles, true, 0));
    EXPECT_EQ(mesh.GetSharedMeshData().m_SubMeshes[1].firstByte, 12u);
    EXPECT_EQ(Indices(mesh, 1), (std::vector<uint32_t>{3, 4, 5}));
    EXPECT_EQ(mesh.GetUploadFlags() & kMeshIndicesDirty, kMeshIndicesDirty);

    struct Case
    {
        const uint32_t* indices;
        uint32_t count;
        int subMesh;
        int32_t topology;
        int32_t baseVertex;
        const char* message;
    };
    const uint32_t four[4] = {0, 1, 2, 3};
    const std::vector<Case> cases = {
        {nullptr, 3, 0, kMeshTopologyTriangles, 0, "failed setting triangles. triangles is NULL"},
        {first, 3, 2, kMeshTopologyTriangles, 0, "Failed setting triangles. Submesh index is out of bounds."},
        {four, 4, 0, kMeshTopologyTriangles, 0, "Failed setting triangles. The number of supplied triangle indices must be a multiple of 3."},
        {first, 3, 0, kMeshTopologyTriangles, 4, "Failed setting triangles. Some indices are referencing out of bounds vertices. IndexCount: 3, VertexCount: 6"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.message);
        orvan::test::LogCapture log;
        EXPECT_FALSE(mesh.SetIndices(c.indices, c.count, c.subMesh, c.topology, true, c.baseVertex));
        EXPECT_EQ(log.Messages(), std::vector<std::string>{c.message});
        EXPECT_EQ(Indices(mesh, 0), (std::vector<uint32_t>{0, 1, 2, 2, 1, 0}));
    }
    // Quads have no count rule.
    EXPECT_TRUE(mesh.SetIndices(four, 4, 1, kMeshTopologyQuads, false, 2));
    EXPECT_EQ(Indices(mesh, 1, true), (std::vector<uint32_t>{2, 3, 4, 5}));
    orvan::test::LogCapture log;
    EXPECT_TRUE(Indices(mesh, 5).empty());
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"Failed getting indices. Submesh index is out of bounds."});
}

TEST_F(MeshIndexEditingTest, SixteenBitIndicesKeepTheirLowBits)
{
    Mesh& mesh = NewMesh(70000, 1);
    const uint32_t wide[3] = {65536, 65537, 69999};
    ASSERT_TRUE(mesh.SetIndices(wide, 3, 0, kMeshTopologyTriangles, false, 0));
    EXPECT_EQ(Indices(mesh, 0), (std::vector<uint32_t>{0, 1, 69999 - 65536}));
}

TEST_F(MeshIndexEditingTest, TrianglesOfEveryTopologyWithBaseVertices)
{
    Mesh& mesh = NewMesh(12, 4);
    const uint32_t triangle[3] = {0, 1, 2};
    const uint32_t quad[4] = {0, 1, 2, 3};
    const uint32_t strip[6] = {0, 1, 2, 2, 3, 4};
    const uint32_t lines[2] = {0, 1};
    ASSERT_TRUE(mesh.SetIndices(triangle, 3, 0, kMeshTopologyTriangles, false, 0));
    ASSERT_TRUE(mesh.SetIndices(quad, 4, 1, kMeshTopologyQuads, false, 0));
    ASSERT_TRUE(mesh.SetIndices(strip, 6, 2, kMeshTopologyTriangleStrip, false, 5));
    ASSERT_TRUE(mesh.SetIndices(lines, 2, 3, kMeshTopologyLines, false, 0));
    orvan::test::LogCapture log;
    dynamic_array<uint32_t> triangles(kMemTempAlloc);
    mesh.GetTriangles(triangles);
    EXPECT_EQ(std::vector<uint32_t>(triangles.begin(), triangles.end()), (std::vector<uint32_t>{0, 1, 2, 0, 1, 2, 0, 2, 3, 5, 6, 7, 8, 7, 9}));
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"Failed getting triangles. Submesh topology is lines or points."});
}

TEST_F(MeshIndexEditingTest, RecalculatedNormalsAreAreaWeightedAndUnitLength)
{
    Mesh* mesh = &NewEmptyMesh();
    const Vector3f positions[4] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {5, 5, 5}};
    ASSERT_TRUE(mesh->SetVertices(positions, 4));
    mesh->SetSubMeshCount(1, false);
    const uint32_t triangle[3] = {0, 1, 2};
    ASSERT_TRUE(mesh->SetIndices(triangle, 3, 0, kMeshTopologyTriangles, false, 0));
    mesh->RecalculateNormals();
    StrideIterator<const float> n = mesh->GetSharedMeshData().vertexData.MakeStrideIterator<const float>(kShaderChannelNormal, kVertexFormatFloat, 3);
    ASSERT_FALSE(n.IsEmpty());
    for (int v = 0; v < 3; ++v)
    {
        EXPECT_FLOAT_EQ((&n[size_t(v)])[2], 1.0f) << v;
        EXPECT_FLOAT_EQ((&n[size_t(v)])[0], 0.0f) << v;
    }
    EXPECT_FLOAT_EQ((&n[3])[2], 0.0f) << "a vertex no triangle uses keeps a zero normal";
}

TEST_F(MeshIndexEditingTest, ChannelArraysAreCheckedDeclaredAndReadBackConverted)
{
    Mesh& mesh = NewMesh(2, 0);
    const float normals[6] = {0, 0, 1, 0, 1, 0};
    {
        orvan::test::LogCapture log;
        EXPECT_FALSE(mesh.SetChannelValues(kShaderChannelNormal, {kVertexFormatFloat, 3}, normals, 1));
        EXPECT_EQ(log.Messages(),
            std::vector<std::string>{"Mesh.normals is out of bounds. The supplied array needs to be the same size as the Mesh.vertices array."});
        EXPECT_FALSE(mesh.SetChannelValues(kShaderChannelBlendIndices, {kVertexFormatFloat, 4}, normals, 2));
        EXPECT_EQ(log.Messages().back(), "Mesh component setting not implemented");
        mesh.PostCantAccessChannel(kShaderChannelTexCoord1);
        EXPECT_EQ(log.Messages().back(), "Not allowed to access uv2 on mesh '' (isReadable is false; Read/Write must be enabled in import settings)");
    }
    ASSERT_TRUE(mesh.SetChannelValues(kShaderChannelNormal, {kVertexFormatFloat, 3}, normals, 2));
    const uint8_t colours[8] = {255, 0, 0, 255, 0, 51, 0, 255};
    ASSERT_TRUE(mesh.SetChannelValues(kShaderChannelColor, {kVertexFormatColor, 4}, colours, 2));
    const float uvs[6] = {0.5f, 0.25f, 1, 2, 3, 4};
    ASSERT_TRUE(mesh.SetChannelValues(kShaderChannelTexCoord2, {kVertexFormatFloat, 3}, uvs, 2));

    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    ASSERT_TRUE(mesh.GetChannelValues(kShaderChannelColor, {kVertexFormatFloat, 4}, bytes));
    ASSERT_EQ(bytes.size(), 32u);
    float asFloats[8];
    std::memcpy(asFloats, bytes.data(), 32);
    EXPECT_FLOAT_EQ(asFloats[0], 1.0f);
    EXPECT_FLOAT_EQ(asFloats[5], 0.2f);
    ASSERT_TRUE(mesh.GetChannelValues(kShaderChannelTexCoord2, {kVertexFormatFloat, 3}, bytes));
    float uv[6];
    std::memcpy(uv, bytes.data(), 24);
    EXPECT_FLOAT_EQ(uv[5], 4.0f);
    ASSERT_TRUE(mesh.GetChannelValues(kShaderChannelNormal, {kVertexFormatFloat, 3}, bytes));
    EXPECT_EQ(bytes.size(), 24u);

    ASSERT_TRUE(mesh.SetChannelValues(kShaderChannelNormal, {kVertexFormatFloat, 3}, nullptr, 0));
    EXPECT_FALSE(mesh.GetSharedMeshData().vertexData.HasChannel(kShaderChannelNormal));
    EXPECT_FALSE(mesh.GetChannelValues(kShaderChannelNormal, {kVertexFormatFloat, 3}, bytes));
    EXPECT_TRUE(mesh.GetSharedMeshData().vertexData.HasChannel(kShaderChannelColor));
}

TEST_F(MeshIndexEditingTest, ChannelArraysOfEverySizeLandInTheirPlaceOfEachVertex)
{
    struct Case
    {
        int channel;
        VertexChannelFormat format;
        uint32_t bytes;
    };
    const Case cases[] = {
        {kShaderChannelColor, {kVertexFormatColor, 4}, 4},
        {kShaderChannelTexCoord0, {kVertexFormatFloat, 2}, 8},
        {kShaderChannelNormal, {kVertexFormatFloat, 3}, 12},
        {kShaderChannelTangent, {kVertexFormatFloat, 4}, 16},
        {kShaderChannelTexCoord1, {kVertexFormatFloat16, 3}, 6},
        {kShaderChannelTexCoord2, {kVertexFormatFloat, 1}, 4},
    };
    constexpr uint32_t kVertices = 3;
    Mesh& mesh = NewMesh(kVertices, 0);
    for (const Case& c : cases)
    {
        std::vector<uint8_t> values(c.bytes * kVertices);
        for (size_t i = 0; i < values.size(); ++i)
            values[i] = uint8_t(c.channel * 16 + i);
        ASSERT_TRUE(mesh.SetChannelValues(c.channel, c.format, values.data(), kVertices)) << c.channel;
    }
    // Each channel reads back its own bytes: none was written over by a neighbour in the interleaved vertex.
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    for (const Case& c : cases)
    {
        ASSERT_TRUE(mesh.GetChannelValues(c.channel, c.format, bytes)) << c.channel;
        ASSERT_EQ(bytes.size(), size_t(c.bytes) * kVertices) << c.channel;
        for (size_t i = 0; i < bytes.size(); ++i)
            EXPECT_EQ(bytes[i], uint8_t(c.channel * 16 + i)) << c.channel << " byte " << i;
    }
    StrideIterator<const float> p = mesh.GetSharedMeshData().vertexData.MakeStrideIterator<const float>(kShaderChannelVertex, kVertexFormatFloat, 3);
    ASSERT_FALSE(p.IsEmpty());
    // The six-byte channel leaves the stride off a four-byte boundary, so positions are read byte-wise.
    for (uint32_t v = 0; v < kVertices; ++v)
    {
        float x = 0.0f;
        std::memcpy(&x, reinterpret_cast<const uint8_t*>(p.pointer) + size_t(v) * p.stride, sizeof x);
        EXPECT_EQ(x, float(v)) << v;
    }
}

TEST_F(MeshIndexEditingTest, SubMeshBoundsAndVertexRangeReadTheirOwnIndicesInTheMeshWidth)
{
    // Vertex v sits at (v, v % 2, 0). The second range starts after the first, in 2- or 4-byte indices.
    for (int32_t format : {kMeshIndexFormat16, kMeshIndexFormat32})
    {
        SCOPED_TRACE(format);
        Mesh& mesh = NewMesh(8, 2, format);
        const uint32_t first[3] = {0, 1, 2};
        const uint32_t second[3] = {5, 3, 4};
        ASSERT_TRUE(mesh.SetIndices(first, 3, 0, kMeshTopologyTriangles, true, 0));
        ASSERT_TRUE(mesh.SetIndices(second, 3, 1, kMeshTopologyTriangles, true, 2));
        const SharedMeshData& data = mesh.GetSharedMeshData();
        EXPECT_EQ(data.m_SubMeshes[1].firstByte, 3 * data.GetIndexSize());
        EXPECT_EQ(data.m_SubMeshes[0].localAABB, AABB(Vector3f(1, 0.5f, 0), Vector3f(1, 0.5f, 0)));
        // Vertices 7, 5 and 6 once the base vertex is added; the range itself leaves it out.
        EXPECT_EQ(data.m_SubMeshes[1].localAABB, AABB(Vector3f(6, 0.5f, 0), Vector3f(1, 0.5f, 0)));
        EXPECT_EQ(data.m_SubMeshes[1].firstVertex, 3u);
        EXPECT_EQ(data.m_SubMeshes[1].vertexCount, 3u);
        mesh.RecalculateBounds();
        EXPECT_EQ(mesh.GetSharedMeshData().m_SubMeshes[1].localAABB, AABB(Vector3f(6, 0.5f, 0), Vector3f(1, 0.5f, 0)));
    }
}

TEST_F(MeshIndexEditingTest, ARangeRunningPastTheIndexBytesReadsOnlyTheIndicesStillThere)
{
    // Six indices set, then the index bytes cut to four: bounds and vertex range take 0..3 and leave out the cut 7 and 6,
    // whose bytes stay behind in the storage.
    for (int32_t format : {kMeshIndexFormat16, kMeshIndexFormat32})
    {
        SCOPED_TRACE(format);
        Mesh& mesh = NewMesh(8, 1, format);
        const uint32_t indices[6] = {0, 1, 2, 3, 7, 6};
        ASSERT_TRUE(mesh.SetIndices(indices, 6, 0, kMeshTopologyTriangles, true, 0));
        ASSERT_EQ(mesh.GetSharedMeshData().m_SubMeshes[0].localAABB, AABB(Vector3f(3.5f, 0.5f, 0), Vector3f(3.5f, 0.5f, 0)));
        mesh.SetIndexCount(4);
        mesh.RecalculateBounds();
        mesh.RecalculateSubMeshVertexRange(0);
        const SubMesh& subMesh = mesh.GetSharedMeshData().m_SubMeshes[0];
        EXPECT_EQ(subMesh.indexCount, 6u);
        EXPECT_EQ(subMesh.localAABB, AABB(Vector3f(1.5f, 0.5f, 0), Vector3f(1.5f, 0.5f, 0)));
        EXPECT_EQ(subMesh.firstVertex, 0u);
        EXPECT_EQ(subMesh.vertexCount, 4u);
    }
}
