/*
 * Builds a four-vertex quad by hand, packs it into a CompressedMesh and unpacks it into a second
 * mesh, then compares counts, channels and sample values within tolerances. The fixture supplies
 * the filled source and the empty target, and compression levels 1 to 3 are covered. Other tests
 * overwrite the packed vectors between Compress and Decompress, either to make their counts
 * disagree or to describe a smaller mesh than the quad. The last test takes the same path through
 * Mesh's own stored form.
 */
#include "Runtime/Graphics/Mesh/CompressedMesh.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Tests/Support/Graphics/MeshDeviceTest.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/MemoryStreamTransfers.h"
#include "Tests/Support/Objects/ObjectTestEnvironment.h"
#include "Tests/Support/Objects/StoredRecordTesting.h"

namespace
{
class CompressedMeshTest : public orvan::test::MeshDeviceTest<>
{
protected:
    // A quad with normals, 8-bit colours and a UV set, and the skin given (one record per vertex).
    Mesh& Quad(const std::vector<BoneWeights4>& skin = {})
    {
        Mesh* mesh = &NewEmptyMesh();
        mesh->SetName("Quad");
        // The two blend channels join the mask only when a skin is given, so an unskinned quad has
        // no such channels and the copy at the end of this method must be skipped for it.
        const uint32_t mask = (1u << kShaderChannelVertex) | (1u << kShaderChannelNormal) | (1u << kShaderChannelColor) | (1u << kShaderChannelTexCoord0) |
            (skin.empty() ? 0u : (1u << kShaderChannelBlendWeights) | (1u << kShaderChannelBlendIndices));
        SharedMeshData& data = mesh->GetWritableMeshData();
        data.vertexData.Resize(4, mask, 0, GetMeshStreamsLayout(data.vertexData, mask, false), DefaultVertexChannelsLayout());
        const float positions[4][3] = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
        const float normals[4][3] = {{0, 0, -1}, {0, 0.6f, 0.8f}, {1, 0, 0}, {0, 0, 1}};
        const uint8_t colors[4][4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 128}};
        StrideIterator<float> p = data.vertexData.MakeStrideIterator<float>(kShaderChannelVertex, kVertexFormatFloat, 3);
        StrideIterator<float> nrm = data.vertexData.MakeStrideIterator<float>(kShaderChannelNormal, kVertexFormatFloat, 3);
        StrideIterator<float> uv = data.vertexData.MakeStrideIterator<float>(kShaderChannelTexCoord0, kVertexFormatFloat, 2);
        const StridedChannel color = data.vertexData.GetChannel(kShaderChannelColor, kVertexFormatColor, 1);
        for (int v = 0; v < 4; ++v)
        {
            std::memcpy(&p[v], positions[v], 12);
            std::memcpy(&nrm[v], normals[v], 12);
            // Maps a position in [-1, 1] to a UV in [0, 1]: vertex 1 at (1, -1) gets (1, 0).
            const float st[2] = {positions[v][0] * 0.5f + 0.5f, positions[v][1] * 0.5f + 0.5f};
            std::memcpy(&uv[v], st, 8);
            std::memcpy(color.pointer + v * color.stride, colors[v], 4);
        }
        // Two triangles sharing the edge 0-2. Six 16-bit indices take 12 bytes, which is the size
        // the buffer gets below and the size the tests expect after decompression.
        const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
        data.m_IndexBuffer.resize_uninitialized(12);
        std::memcpy(data.m_IndexBuffer.data(), indices, 12);
        SubMesh subMesh;
        subMesh.indexCount = 6;
        subMesh.vertexCount = 4;
        data.m_SubMeshes.push_back(subMesh);
        if (!skin.empty())
        {
            const StridedChannel w = data.vertexData.GetChannel(kShaderChannelBlendWeights, kVertexFormatFloat, 4);
            // Bone indices are located by hand from the stream offset, the channel offset and the
            // vertex times the stream's stride. Each record is four 4-byte indices, hence the 16
            // bytes copied.
            const ChannelInfo& bi = data.vertexData.GetChannel(kShaderChannelBlendIndices);
            const StreamInfo& bs = data.vertexData.GetStream(bi.stream);
            for (int v = 0; v < 4; ++v)
            {
                std::memcpy(w.pointer + v * w.stride, skin[size_t(v)].weight, 16);
                std::memcpy(data.vertexData.GetDataPtr() + bs.offset + bi.offset + v * bs.stride, skin[size_t(v)].boneIndex, 16);
            }
        }
        mesh->RecalculateBounds();
        return *mesh;
    }
    Mesh& Empty() { return NewEmptyMesh(); }
};
}

TEST_F(CompressedMeshTest, EveryChannelSurvivesCompressionAtEachLevel)
{
    for (int level = 1; level <= 3; ++level)
    {
        SCOPED_TRACE(level);
        Mesh& source = Quad();
        CompressedMesh compressed;
        compressed.Compress(source, level);
        EXPECT_EQ(compressed.m_UVInfo, 4u | 1u);
        MeshCompressionBits bits;
        // The expected bit size is looked up for the level instead of being written out, so this
        // check holds the vector to the settings table and not to fixed numbers.
        ASSERT_TRUE(MeshCompressionSettings(level, bits));
        EXPECT_EQ(compressed.m_Vertices.m_BitSize, bits.positions);
        // One sign per vertex. The sign is kept apart because x and y alone give only the
        // magnitude of a unit normal's z: with y = 0.6, z may be 0.8 or -0.8.
        EXPECT_EQ(compressed.m_NormalSigns.m_NumItems, 4u);
        Mesh& target = Empty();
        ASSERT_TRUE(compressed.Decompress(target));
        const VertexData& out = target.GetSharedMeshData().vertexData;
        ASSERT_EQ(out.GetVertexCount(), 4u);
        EXPECT_EQ(out.GetChannelMask(), source.GetSharedMeshData().vertexData.GetChannelMask());
        EXPECT_EQ(target.GetSharedMeshData().m_IndexBuffer.size(), 12u);
        StrideIterator<const float> p = out.MakeStrideIterator<const float>(kShaderChannelVertex, kVertexFormatFloat, 3);
        StrideIterator<const float> n = out.MakeStrideIterator<const float>(kShaderChannelNormal, kVertexFormatFloat, 3);
        // The tolerances leave room for the packing loss at the coarsest of the three levels, so
        // the same limits serve all of them.
        EXPECT_NEAR((&p[2])[0], 1.0f, 1e-2f);
        EXPECT_NEAR((&p[3])[0], -1.0f, 1e-2f);
        // Normal z comes back from its sign: negative for vertex 0, positive for vertex 1.
        EXPECT_NEAR((&n[0])[2], -1.0f, 0.1f);
        EXPECT_NEAR((&n[1])[2], 0.8f, 0.1f);
        const StridedChannel color = out.GetChannel(kShaderChannelColor, kVertexFormatColor, 1);
        ASSERT_NE(color.pointer, nullptr) << "colours within [0, 1] stay bytes";
        // Byte 3 of vertex 3 is its alpha, 128 in the source. It is the one colour value of the
        // quad that is neither 0 nor 255, so it shows that values between the ends survive too.
        EXPECT_NEAR(color.pointer[color.stride * 3 + 3], 128, 10);
    }
}

// Weights are stored as whole thirty-firsts, and a vertex's list stops as soon as its sum reaches
// 31. When three weights have been stored without reaching 31, the fourth is the remainder and is
// not stored. A reader therefore finds where one vertex ends and the next begins only by adding up
// the weights in order.
TEST_F(CompressedMeshTest, SkinWeightsPackInThirtyFirstsWithTheFourthImplied)
{
    std::vector<BoneWeights4> skin(4);
    skin[0] = {{1.0f, 0, 0, 0}, {3, 0, 0, 0}};
    skin[1] = {{0.25f, 0.25f, 0.25f, 0.25f}, {1, 2, 3, 4}};
    skin[2] = {{0.5f, 0.5f, 0, 0}, {5, 6, 0, 0}};
    skin[3] = {{1.0f, 0, 0, 0}, {7, 0, 0, 0}};
    Mesh& source = Quad(skin);
    CompressedMesh compressed;
    compressed.Compress(source, 1);
    std::vector<uint32_t> weights(compressed.m_Weights.m_NumItems);
    ASSERT_TRUE(compressed.m_Weights.UnpackInts(weights.data()));
    // Vertex 0 is 31 alone. Vertex 1 is 7, 7, 7, since 0.25 * 31 = 7.75 is cut to 7, and its
    // fourth weight is left out. Vertex 2 is 15 + 16 = 31, and vertex 3 is 31 again.
    EXPECT_EQ(weights, (std::vector<uint32_t>{31, 7, 7, 7, 15, 16, 31}));
    // The bones used are 1 + 4 + 2 + 1 = 8, one more than the weights, because the bone of vertex
    // 1's implied weight still has to be stored.
    EXPECT_EQ(compressed.m_BoneIndices.m_NumItems, 8u);
    Mesh& target = Empty();
    ASSERT_TRUE(compressed.Decompress(target));
    const StridedChannel w = target.GetSharedMeshData().vertexData.GetChannel(kShaderChannelBlendWeights, kVertexFormatFloat, 4);
    ASSERT_NE(w.pointer, nullptr);
    float second[4];
    std::memcpy(second, w.pointer + w.stride, 16);
    // The rounding loss lands in the implied weight: 31 - 21 = 10, so 0.25 comes back as 7/31
    // three times and as 10/31 once, and the four still add up to one.
    EXPECT_FLOAT_EQ(second[0], 7.0f / 31.0f);
    EXPECT_FLOAT_EQ(second[3], 10.0f / 31.0f);
    float first[4];
    std::memcpy(first, w.pointer, 16);
    EXPECT_FLOAT_EQ(first[0], 1.0f);
    EXPECT_FLOAT_EQ(first[1], 0.0f);
}

// Damages one packed vector at a time and expects Decompress to return false, log a single message
// and leave the target's vertex count alone.
TEST_F(CompressedMeshTest, InconsistentCountsAndRangesAreCorruptAndChangeNothing)
{
    struct Case
    {
        const char* name;
        // A plain function pointer is enough because the lambdas below capture nothing; one with a
        // capture would not convert to it.
        void (*damage)(CompressedMesh&);
    };
    const std::vector<Case> cases = {
        {"positions not a multiple of 3", [](CompressedMesh& c) { c.m_Vertices.m_NumItems = 10; }},
        {"normal signs short", [](CompressedMesh& c) { c.m_NormalSigns.m_NumItems = 3; }},
        {"colours short", [](CompressedMesh& c) { c.m_FloatColors.m_NumItems = 4; }},
        {"an index past the vertices", [](CompressedMesh& c) {
             // The quad has four vertices, so 3 is the highest valid index and 9 lies outside.
             const uint32_t indices[3] = {0, 1, 9};
             c.m_Triangles.PackInts(indices, 3);
         }},
        {"packed bytes short", [](CompressedMesh& c) { c.m_Triangles.m_Data.resize_uninitialized(1); }},
        {"weights ending before the last vertex", [](CompressedMesh& c) {
             // Each 31 completes a vertex by itself, so these two weights cover vertices 0 and 1
             // and the list runs out before vertices 2 and 3.
             const uint32_t weights[2] = {31, 31};
             const uint32_t bones[2] = {0, 1};
             c.m_Weights.PackInts(weights, 2);
             c.m_BoneIndices.PackInts(bones, 2);
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CompressedMesh compressed;
        compressed.Compress(Quad(), 2);
        c.damage(compressed);
        // The target starts as a full quad, not an empty mesh, so that a refused decompression
        // which had already cleared or resized it would show in the vertex count.
        Mesh& target = Quad();
        // Capturing starts after Compress and the damage, so the exact comparison below sees only
        // what Decompress logs.
        orvan::test::LogCapture log;
        EXPECT_FALSE(compressed.Decompress(target));
        EXPECT_EQ(log.Messages(), std::vector<std::string>{"Corrupt compressed mesh"});
        EXPECT_EQ(target.GetSharedMeshData().vertexData.GetVertexCount(), 4u);
    }
}

TEST_F(CompressedMeshTest, ColoursOutsideTheUnitRangeComeBackAsFloats)
{
    Mesh& source = Quad();
    CompressedMesh compressed;
    compressed.Compress(source, 1);
    // Two RGBA colours, the first below 0 in red and the second above 1, so both ends of the unit
    // range are crossed.
    const float colors[8] = {-0.2f, 0, 0, 1, 1.3f, 1, 1, 1};
    compressed.m_FloatColors.PackFloats(colors, 4, 16, 2, 8, false);
    // Six floats make two vertices, matching the two colours. The normals, signs and UVs still
    // describe four vertices, so they are emptied below, and the UV info goes with them; otherwise
    // the counts would disagree and the mesh would be refused.
    compressed.m_Vertices.m_NumItems = 6;
    compressed.m_Normals = PackedBitVector{};
    compressed.m_NormalSigns = PackedBitVector{};
    compressed.m_UV = PackedBitVector{};
    compressed.m_UVInfo = 0;
    // Indices must stay below the new vertex count of two, so the triangle repeats vertex 1.
    const uint32_t indices[3] = {0, 1, 1};
    compressed.m_Triangles.PackInts(indices, 3);
    Mesh& target = Empty();
    ASSERT_TRUE(compressed.Decompress(target));
    // Asking for four floats is the check itself: an unsigned byte channel could not hold -0.2.
    const StridedChannel c = target.GetSharedMeshData().vertexData.GetChannel(kShaderChannelColor, kVertexFormatFloat, 4);
    ASSERT_NE(c.pointer, nullptr);
    float first[4];
    std::memcpy(first, c.pointer, 16);
    EXPECT_NEAR(first[0], -0.2f, 1e-2f);
}

TEST_F(CompressedMeshTest, ACompressedMeshIsStoredPackedAndReadBackWhole)
{
    Mesh& source = Quad();
    // Setting a level on the mesh is what makes its stored form packed; the test never calls
    // Compress itself.
    source.m_MeshCompression = 2;
    const std::vector<uint8_t> packed = orvan::test::WrittenBytes(source);
    Mesh& read = Empty();
    orvan::test::MemoryReadTransfer reader(packed);
    read.TransferRead(reader);
    ASSERT_FALSE(reader.HadError());
    EXPECT_EQ(read.m_MeshCompression, 2);
    EXPECT_EQ(read.GetSharedMeshData().vertexData.GetVertexCount(), 4u);
    EXPECT_EQ(read.GetSharedMeshData().m_IndexBuffer.size(), 12u);
    EXPECT_EQ(read.GetSubMeshCount(), 1);
    EXPECT_EQ(read.GetSharedMeshData().m_SubMeshes[0].indexCount, 6u);
    // The uncompressed option writes the real data.
    orvan::test::MemoryWriteTransfer writer(kTransferDontCompressMesh);
    // The same mesh, level still 2, is written again with the flag overriding it. The larger
    // result shows that the first bytes were really the packed form.
    source.TransferWrite(writer);
    EXPECT_GT(writer.Bytes().size(), packed.size());
}
