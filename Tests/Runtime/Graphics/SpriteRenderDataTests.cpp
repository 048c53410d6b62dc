/*
 * Tests the render data behind a sprite: making UVs, uploading vertex and index buffers, sharing
 * and copying the mesh, resizing, outlines, and reading stored data, current, older or damaged.
 * Most tests start from the same unit quad, whose UVs are left at zero until they are generated. A
 * recording device takes the place of the global one, so uploads and releases can be counted by
 * the text of their calls. Two dirty flags, one for UVs and one for the upload, connect the steps:
 * data is ready to draw once its buffers exist and no upload is pending.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/MeshVertexFormat.h"
#include "Runtime/Graphics/GraphicsUtilities.h"
#include "Runtime/Graphics/Sprites/Sprite.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/Sprites/SpriteOutline.h"
#include "Runtime/Graphics/Sprites/SpriteRenderData.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Tests/Support/Objects/ObjectTestEnvironment.h"
#include "Tests/Support/Graphics/FakeSpriteTextures.h"
#include "Tests/Support/GfxDevice/GeometryTestDevice.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/MemoryStreamTransfers.h"
#include "Tests/Support/StoredObject.h"
#include "Runtime/Serialize/Transfer/TypeTree.h"
#include "Runtime/Serialize/Transfer/TypeTreeBuilderTransfer.h"

namespace sprite_render_data_test
{
// The ID under which the fake textures hold a 4 x 4 texture. Data naming another ID, such as 999
// below, finds none.
constexpr int32_t kTexture = 41;

// A recording device installed as the engine's device, keeping the buffer names given.
class NamingDevice : public orvan::test::GeometryTestDevice
{
public:
    void LabelBuffer(GfxBuffer* buffer, const char* name) override
    {
        labels.emplace_back(buffer, name);
        // Forwarding to the base keeps its own handling of the call as well.
        GeometryTestDevice::LabelBuffer(buffer, name);
    }
    std::vector<std::pair<GfxBuffer*, std::string>> labels;
};

class SpriteRenderDataTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The device is global, so the previous one is kept and put back in TearDown, before the
        // `device` member is destroyed.
        m_Previous = GetGfxDeviceInstancePointer();
        SetGfxDeviceInstance(&device);
        textures.Add(kTexture, 4, 4);
    }
    void TearDown() override { SetGfxDeviceInstance(m_Previous); }

    // A unit quad around the origin: positions and UV set 0 in one stream.
    static void MakeQuad(SpriteRenderData& data)
    {
        data.texture = kTexture;
        data.textureRect = Rectf(0, 0, 4, 4);
        // Scale 4 and offset 2 turn the corners -0.5 and 0.5 into texels 0 and 4, the two edges of
        // the 4 x 4 texture.
        data.uvTransform = Vector4f(4, 2, 4, 2);
        // Acquiring takes a reference for writing, given back by the Release at the end. Left
        // unreleased, it would make the next writer work on a copy of the mesh.
        SharedMeshData* mesh = data.AcquireMesh();
        const uint32_t channels = (1u << kShaderChannelVertex) | (1u << kShaderChannelTexCoord0);
        mesh->vertexData.Resize(4, channels, 0, DefaultVertexStreamsLayout(), DefaultVertexChannelsLayout());
        const float corners[4][2] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
        StrideIterator<float> p = mesh->vertexData.MakeStrideIterator<float>(kShaderChannelVertex, kVertexFormatFloat, 3);
        // Only x and y are written; the UVs are not touched here, and the tests rely on them being
        // zero until they are generated.
        for (int v = 0; v < 4; ++v)
        {
            (&p[size_t(v)])[0] = corners[v][0];
            (&p[size_t(v)])[1] = corners[v][1];
        }
        const uint16_t indices[6] = {0, 1, 2, 2, 3, 0};
        // The index buffer is sized in bytes: 6 indices of 2 bytes each.
        mesh->m_IndexBuffer.resize_uninitialized(12);
        std::memcpy(mesh->m_IndexBuffer.data(), indices, 12);
        SubMesh subMesh;
        subMesh.indexCount = 6;
        subMesh.vertexCount = 4;
        // The sub-mesh is appended, so this is meant for data without one; a second call on the
        // same data would add another.
        mesh->m_SubMeshes.push_back(subMesh);
        mesh->Release();
    }

    NamingDevice device;
    orvan::test::FakeSpriteTextures textures;

private:
    GfxDevice* m_Previous = nullptr;
};
}
using sprite_render_data_test::kTexture;
using sprite_render_data_test::SpriteRenderDataTest;

TEST_F(SpriteRenderDataTest, DefaultsAreDirtyAndNotReady)
{
    SpriteRenderData data;
    EXPECT_EQ(data.uvTransform.x, 1.0f);
    EXPECT_EQ(data.uvTransform.z, 1.0f);
    EXPECT_EQ(data.atlasRectOffset.x, -1.0f);
    // Fresh data counts as outdated in both respects, so UVs and buffers are made before its first
    // draw.
    EXPECT_EQ(data.IsUVsDirty(), 1);
    EXPECT_EQ(data.IsUploadDirty(), 1);
    EXPECT_FALSE(data.IsReadyToDraw());
    EXPECT_EQ(data.GetMesh().label.identifier, kMemSprites.identifier);
}

TEST_F(SpriteRenderDataTest, GenerateUVsPerRotation)
{
    struct Case
    {
        uint32_t rotation;
        float downscale;
        Vector2f firstUV; // vertex 0 at (-0.5, -0.5)
    };
    // Vertex 0 is the lower-left corner. Rotation 1 mirrors u and gives (1, 0), 2 mirrors v, and 3
    // mirrors both. The downscale multiplies the result, so (1, 1) at 0.5 becomes (0.5, 0.5).
    const Case cases[] = {
        {0, 1.0f, {0, 0}},
        {1, 1.0f, {1, 0}},
        {2, 1.0f, {0, 1}},
        {3, 1.0f, {1, 1}},
        {3, 0.5f, {0.5f, 0.5f}},
        {4, 1.0f, {0, 0}}, // untouched: the data held zeros
    };
    for (const Case& c : cases)
    {
        SpriteRenderData data;
        MakeQuad(data);
        data.settingsRaw = c.rotation << kSpriteSettingRotationShift;
        data.downscaleMultiplier = c.downscale;
        data.GenerateUVs(textures, false, Vector2f(0.5f, 0.5f), Rectf(0, 0, 4, 4));
        const std::vector<Vector2f> uv = data.GetUV();
        ASSERT_EQ(uv.size(), 4u);
        EXPECT_FLOAT_EQ(uv[0].x, c.firstUV.x) << c.rotation;
        EXPECT_FLOAT_EQ(uv[0].y, c.firstUV.y) << c.rotation;
        // The UV flag is cleared even for rotation 4, which wrote nothing, while the upload stays
        // pending.
        EXPECT_EQ(data.IsUVsDirty(), 0);
        EXPECT_EQ(data.IsUploadDirty(), 1);
    }
}

TEST_F(SpriteRenderDataTest, GenerateUVsRespectsTextureAndFinalFlag)
{
    SpriteRenderData missing;
    MakeQuad(missing);
    missing.texture = 999;
    // Forcing does not help without a texture: there is no size to divide by, and the UVs stay
    // marked for a later attempt.
    missing.GenerateUVs(textures, true, Vector2f(0.5f, 0.5f), Rectf(0, 0, 4, 4));
    EXPECT_EQ(missing.IsUVsDirty(), 1);

    SpriteRenderData final;
    MakeQuad(final);
    final.settingsRaw = kSpriteSettingUVsFinal;
    // UVs marked final are left alone unless the call forces them. Vertex 2, the upper-right
    // corner, still has its zero here and gets u 1 from the forced call, which also drops the
    // final mark.
    final.GenerateUVs(textures, false, Vector2f(0.5f, 0.5f), Rectf(0, 0, 4, 4));
    EXPECT_EQ(final.IsUVsDirty(), 1);
    EXPECT_EQ(final.GetUV()[2].x, 0.0f);
    final.GenerateUVs(textures, true, Vector2f(0.5f, 0.5f), Rectf(0, 0, 4, 4));
    EXPECT_EQ(final.settingsRaw & kSpriteSettingUVsFinal, 0u);
    EXPECT_FLOAT_EQ(final.GetUV()[2].x, 1.0f);
}

TEST_F(SpriteRenderDataTest, UploadMakesNamedBuffersAndReadiness)
{
    SpriteRenderData data;
    MakeQuad(data);
    data.GenerateUVs(textures, false, Vector2f(0.5f, 0.5f), Rectf(0, 0, 4, 4));
    data.UploadIfDirty();
    EXPECT_TRUE(data.IsReadyToDraw());
    MeshBuffers* buffers = data.GetBuffers();
    ASSERT_NE(buffers->streams[0].buffer, nullptr);
    // Three position floats and two UV floats take 12 + 8 = 20 bytes in a single stream, so the
    // second stream has no buffer. Four vertices then need 80 bytes and six indices 12.
    EXPECT_EQ(buffers->streams[0].stride, 20u);
    EXPECT_EQ(buffers->streams[1].buffer, nullptr);
    ASSERT_NE(buffers->indexBuffer, nullptr);
    ASSERT_NE(buffers->format, nullptr);
    // Bit 0 is the position channel and bit 4 is UV set 0.
    EXPECT_EQ(buffers->format->GetChannelMask(), 0x11u);
    ASSERT_EQ(device.labels.size(), 2u);
    // The names are recorded in call order, vertex buffer first.
    EXPECT_EQ(device.labels[0].second, "Sprite-Mesh-VB");
    EXPECT_EQ(device.labels[1].second, "Sprite-Mesh-IB");
    EXPECT_EQ(device.CountOf("AllocateGpuBuffer(80)"), 1u);
    EXPECT_EQ(device.CountOf("AllocateGpuBuffer(12)"), 1u);
    // A second call does nothing; invalidating drops the buffers.
    data.UploadIfDirty();
    // The name without a size matches both allocations, so the count of 2 shows that nothing was
    // added.
    EXPECT_EQ(device.CountOf("AllocateGpuBuffer"), 2u);
    data.Invalidate();
    EXPECT_FALSE(data.IsReadyToDraw());
    EXPECT_EQ(device.CountOf("ReleaseGpuBuffer"), 2u);
}

TEST_F(SpriteRenderDataTest, WritersWorkOnACopyWhileOthersHoldTheMesh)
{
    SpriteRenderData data;
    MakeQuad(data);
    // This extra reference makes the mesh shared, so the UV writer must leave it and continue on a
    // copy.
    SharedMeshData* node = data.AddMeshReference();
    data.GenerateUVs(textures, false, Vector2f(0.5f, 0.5f), Rectf(0, 0, 4, 4));
    EXPECT_NE(&data.GetMesh(), node);
    StrideIterator<const float> oldUV = node->vertexData.MakeStrideIterator<const float>(kShaderChannelTexCoord0, kVertexFormatFloat, 2);
    // The shared mesh keeps its zero UVs while the data's own copy has the new ones.
    EXPECT_EQ((&oldUV[2])[0], 0.0f);
    EXPECT_FLOAT_EQ(data.GetUV()[2].x, 1.0f);
    // The data has moved to another mesh, so the reference taken above is given back here.
    node->Release();
}

TEST_F(SpriteRenderDataTest, AccessorsOnDataWithoutChannelsAreEmpty)
{
    SpriteRenderData data;
    // A mesh without the channels yields empty lists, so callers need no check before asking.
    EXPECT_TRUE(data.GetVertices().empty());
    EXPECT_TRUE(data.GetUV().empty());
    EXPECT_TRUE(data.GetTriangles().empty());
    MakeQuad(data);
    const std::vector<Vector2f> vertices = data.GetVertices();
    ASSERT_EQ(vertices.size(), 4u);
    EXPECT_EQ(vertices[2].x, 0.5f);
    EXPECT_EQ(data.GetTriangles(), (std::vector<uint16_t>{0, 1, 2, 2, 3, 0}));
}

TEST_F(SpriteRenderDataTest, SourceSkinAddsAndRemovesBlendChannels)
{
    SpriteRenderData data;
    MakeQuad(data);
    BoneWeights4 weights[6] = {};
    // Each record binds its vertex fully to the bone of the same number, so a shifted or lost
    // record would show.
    for (int i = 0; i < 6; ++i)
    {
        weights[i].weight[0] = 1.0f;
        weights[i].boneIndex[0] = i;
    }
    data.ApplySourceSkin(weights, 6); // more records than vertices grows the mesh
    // The mesh is fetched after the skin is applied, because a writer may replace it. The checks
    // after the second call fetch it again for the same reason.
    const VertexData& vertices = data.GetMesh().vertexData;
    EXPECT_EQ(vertices.GetVertexCount(), 6u);
    EXPECT_TRUE(vertices.HasChannel(kShaderChannelBlendIndices));
    StrideIterator<const int32_t> bones = vertices.MakeStrideIterator<const int32_t>(kShaderChannelBlendIndices, kVertexFormatUInt32, 4);
    // Each vertex has four bone indices; this reads the first one of the last vertex, which exists
    // only through the growth from 4 to 6.
    EXPECT_EQ(bones[5], 5);
    EXPECT_EQ(data.GetVertices()[2].x, 0.5f);
    // No records removes the blend channels but does not shrink the mesh back to 4 vertices.
    data.ApplySourceSkin(nullptr, 0);
    EXPECT_FALSE(data.GetMesh().vertexData.HasChannel(kShaderChannelBlendWeights));
    EXPECT_EQ(data.GetMesh().vertexData.GetVertexCount(), 6u);
}

TEST_F(SpriteRenderDataTest, BinaryRoundTripAndDamagedData)
{
    SpriteRenderData source;
    MakeQuad(source);
    // A value other than the default, so that a field that was skipped would be noticed.
    source.settingsRaw = 0x105;
    orvan::test::MemoryWriteTransfer writer;
    source.Write(writer);
    const std::vector<uint8_t> bytes = writer.Bytes();

    SpriteRenderData read;
    orvan::test::MemoryReadTransfer reader(bytes);
    ASSERT_TRUE(read.Read(reader));
    EXPECT_EQ(read.texture, kTexture);
    EXPECT_EQ(read.settingsRaw, 0x105u);
    EXPECT_EQ(read.GetVertices(), source.GetVertices());
    EXPECT_EQ(read.GetTriangles(), source.GetTriangles());
    EXPECT_EQ(read.GetMesh().m_SubMeshes[0].indexCount, 6u);

    // Offsets in the stored bytes: sub-mesh at 28, vertex data at 92 (channels from 100, byte count at 156).
    struct Damage
    {
        const char* name;
        size_t offset;
        uint8_t value;
        bool verticesKept;
        bool subMeshKept;
        const char* message;
    };
    // A channel takes four bytes, with the stream at 0, the format at 2 and the dimension at 3, so
    // 100 + 16 is the stream of channel 4. In the sub-mesh, byte 4 holds the index count, raised
    // from 6 to 7, and byte 20 the vertex count, raised from 4 to 5. Offset 80 is the first index:
    // 12 bytes of indices end at 92, where the vertex data begins.
    const Damage damages[] = {
        {"channel stream 4", 100 + 16 + 0, 4, false, false, "Vertex data with an unreadable channel 4 (stream 4, format 0, dimension 2) is loaded empty"},
        {"channel format 13", 100 + 2, 13, false, false, "Vertex data with an unreadable channel 0 (stream 0, format 13, dimension 3) is loaded empty"},
        {"channel dimension 5", 100 + 3, 5, false, false, "Vertex data with an unreadable channel 0 (stream 0, format 0, dimension 5) is loaded empty"},
        {"sub-mesh past the indices", 28 + 4, 7, true, false, nullptr},
        {"sub-mesh past the vertices", 28 + 20, 5, true, false, nullptr},
        {"index past the vertices", 80, 9, true, false, "Sprite render data sub-mesh 0 indexes vertex 9 of 4; it is emptied"},
    };
    for (const Damage& d : damages)
    {
        // Each case damages a fresh copy, so exactly one byte differs from the valid data.
        std::vector<uint8_t> damaged = bytes;
        damaged[d.offset] = d.value;
        orvan::test::LogCapture log;
        SpriteRenderData out;
        orvan::test::MemoryReadTransfer damagedReader(damaged);
        // Damage inside the mesh does not fail the read; the part that cannot be used is emptied.
        EXPECT_TRUE(out.Read(damagedReader)) << d.name;
        EXPECT_EQ(out.GetVertices().size(), d.verticesKept ? 4u : 0u) << d.name;
        // The sub-mesh entry itself remains, with a count of 0. It is emptied as well when the
        // vertices are lost, since its indices would have nothing to refer to.
        EXPECT_EQ(out.GetMesh().m_SubMeshes[0].indexCount != 0, d.subMeshKept) << d.name;
        if (d.message != nullptr)
        {
            EXPECT_EQ(log.FirstLines(), std::vector<std::string>{d.message}) << d.name;
        }
        EXPECT_EQ(out.downscaleMultiplier, 1.0f) << d.name; // the fields after the vertices still read
    }

    // A byte count that disagrees with the layout.
    std::vector<uint8_t> wrongSize = bytes;
    // Four vertices of 20 bytes make 80, so a stored count of 96 contradicts the channels even
    // though it is larger than needed.
    const int32_t count = 96;
    std::memcpy(&wrongSize[156], &count, 4);
    orvan::test::LogCapture log;
    SpriteRenderData out;
    orvan::test::MemoryReadTransfer wrongReader(wrongSize);
    out.Read(wrongReader);
    EXPECT_TRUE(out.GetVertices().empty());
    EXPECT_EQ(log.FirstLines().at(0), "Vertex data holds 96 bytes but its layout needs 80; it is loaded empty");
}

TEST_F(SpriteRenderDataTest, BuffersHeldByANodeOutliveARebuildAndGoWithItsLastHolder)
{
    SpriteRenderData data;
    MakeQuad(data);
    data.UploadIfDirty();
    MeshBuffers* held = data.GetBuffers();
    held->AddRef(); // a render node's reference
    data.Invalidate();
    // The data lets go of the held buffers and takes another object, so a holder never sees its
    // buffers change while still using them.
    EXPECT_NE(data.GetBuffers(), held);
    EXPECT_TRUE(held->HasBuffers());
    EXPECT_EQ(device.CountOf("ReleaseGpuBuffer"), 0u);
    // The last reference frees both GPU buffers, which has to go through a device, hence the
    // argument.
    held->Release(device);
    EXPECT_EQ(device.CountOf("ReleaseGpuBuffer"), 2u);
}

TEST_F(SpriteRenderDataTest, StoredFieldsInOrderWithTheirTypesVersionsAndFlags)
{
    SpriteRenderData data;
    // The description is built from default data, since the field list does not depend on the
    // contents.
    const TypeTree tree = orvan::test::DescribedTypeTree("SpriteRenderData", [&](TypeTreeBuilderTransfer& b) { data.DescribeFields(b); });
    EXPECT_EQ(tree.m_Nodes[0].m_Version, 3);
    struct Field
    {
        std::string name;
        std::string type;
        int version;
        uint32_t flags;
    };
    std::vector<Field> fields;
    for (const TypeTreeNode& node : tree.m_Nodes)
    {
        // Level 1 holds the direct fields; deeper nodes belong to their types. Of the flags only
        // the lowest bit is compared.
        if (node.m_Level == 1)
            fields.push_back({tree.GetFieldName(node), tree.GetTypeName(node), node.m_Version, node.m_MetaFlag & 1u});
    }
    // The order matters as much as the names, because the binary form stores the fields one after
    // another without names.
    const std::vector<std::pair<std::string, std::string>> expected = {{"texture", "PPtr<Texture2D>"}, {"alphaTexture", "PPtr<Texture2D>"},
        {"m_SubMeshes", "vector"}, {"m_IndexBuffer", "vector"}, {"m_VertexData", "VertexData"}, {"m_Bindpose", "vector"},
        {"textureRect", "Rectf"}, {"textureRectOffset", "Vector2f"}, {"atlasRectOffset", "Vector2f"}, {"settingsRaw", "unsigned int"},
        {"uvTransform", "Vector4f"}, {"downscaleMultiplier", "float"}};
    ASSERT_EQ(fields.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_EQ(fields[i].name, expected[i].first) << i;
        EXPECT_EQ(fields[i].type, expected[i].second) << i;
        // The lowest flag bit is set on the mesh's four fields, from m_SubMeshes to m_Bindpose,
        // and clear on the others.
        EXPECT_EQ(fields[i].flags, i >= 2 && i <= 5 ? 1u : 0u) << fields[i].name;
    }
    // Index 4 is m_VertexData and index 6 is textureRect, which have versions of their own.
    EXPECT_EQ(fields[4].version, 2);
    EXPECT_EQ(fields[6].version, 2);
}

namespace sprite_render_data_test
{
// Lays the words out in the machine's own byte order, four bytes each, as the stored data of the
// version tests.
std::vector<uint8_t> Words(std::initializer_list<uint32_t> words)
{
    std::vector<uint8_t> bytes;
    for (uint32_t w : words)
        bytes.insert(bytes.end(), reinterpret_cast<uint8_t*>(&w), reinterpret_cast<uint8_t*>(&w) + 4);
    return bytes;
}

uint32_t FloatWord(float f)
{
    uint32_t w;
    // Copies the bit pattern, so 1.0 becomes the word that stores it and not the integer 1.
    std::memcpy(&w, &f, 4);
    return w;
}

void ReadStored(SpriteRenderData& data, TypeTree tree, std::vector<uint8_t> bytes)
{
    // Pairs the bytes with the tree that describes them. The converting read finds fields through
    // that tree, so old layouts can be fed in without old code.
    orvan::test::StoredObject stored(std::move(tree), std::move(bytes));
    orvan::test::ReadAs(stored, [&](ConvertingReadTransfer& t) { data.ConvertingRead(t); }, "SpriteRenderData");
}
}

TEST_F(SpriteRenderDataTest, ConvertingReadOfTheOwnLayoutMatchesTheBinaryRead)
{
    SpriteRenderData data;
    MakeQuad(data);
    data.settingsRaw = kSpriteSettingUVsFinal;
    orvan::test::MemoryWriteTransfer writer;
    data.Write(writer);
    const std::vector<uint8_t> bytes = writer.Bytes();
    SpriteRenderData read;
    // The stored tree equals the current layout, so the read has nothing to convert, and writing
    // the result must give the same bytes back.
    sprite_render_data_test::ReadStored(read,
        orvan::test::DescribedTypeTree("SpriteRenderData", [&](TypeTreeBuilderTransfer& b) { data.DescribeFields(b); }), bytes);
    orvan::test::MemoryWriteTransfer again;
    read.Write(again);
    EXPECT_EQ(again.Bytes(), bytes);
    // UVs stored as final are still marked as outdated after reading.
    EXPECT_TRUE(read.IsUVsDirty());
}

TEST_F(SpriteRenderDataTest, VersionOneVerticesAndIndicesBecomeTheMesh)
{
    using orvan::test::WrittenTypeTreeNode;
    using sprite_render_data_test::FloatWord;
    // The old layout as a flat list of nodes, where the level gives the nesting: a list of 20-byte
    // vertices, each with a position and a UV, then a list of 16-bit indices.
    std::vector<WrittenTypeTreeNode> nodes = {{"SpriteRenderData", "Base", -1, 0, false, 1}, {"vector", "vertices", -1, 1},
        {"Array", "Array", -1, 2, true}, {"int", "size", 4, 3}, {"SpriteVertex", "data", 20, 3, false, 1}, {"Vector3f", "pos", 12, 4},
        {"float", "x", 4, 5}, {"float", "y", 4, 5}, {"float", "z", 4, 5}, {"Vector2f", "uv", 8, 4}, {"float", "x", 4, 5},
        {"float", "y", 4, 5}, {"vector", "indices", -1, 1}, {"Array", "Array", -1, 2, true}, {"int", "size", 4, 3},
        {"UInt16", "data", 2, 3}};
    // The count 3, then five words per vertex (x, y, z, u, v), then the index count 3. The third
    // vertex is (0, 1, 0) with UV (0.5, 1).
    std::vector<uint8_t> bytes = sprite_render_data_test::Words({3, FloatWord(-1), 0, 0, 0, 0, FloatWord(1), 0, 0, FloatWord(1), 0, 0,
        FloatWord(1), 0, FloatWord(0.5f), FloatWord(1), 3});
    // The fourth value is padding: three indices take 6 bytes, and the list is filled up to a
    // multiple of four.
    for (uint16_t index : {0, 1, 2, 0})
        bytes.insert(bytes.end(), reinterpret_cast<uint8_t*>(&index), reinterpret_cast<uint8_t*>(&index) + 2);
    SpriteRenderData data;
    sprite_render_data_test::ReadStored(data, orvan::test::BuildTypeTree(nodes), bytes);
    const SharedMeshData& mesh = data.GetMesh();
    ASSERT_EQ(mesh.vertexData.GetVertexCount(), 3u);
    EXPECT_EQ(mesh.vertexData.GetChannelMask(), (1u << kShaderChannelVertex) | (1u << kShaderChannelTexCoord0));
    EXPECT_EQ(data.GetVertices(), (std::vector<Vector2f>{{-1, 0}, {1, 0}, {0, 1}}));
    EXPECT_EQ(data.GetUV(), (std::vector<Vector2f>{{0, 0}, {1, 0}, {0.5f, 1}}));
    EXPECT_EQ(data.GetTriangles(), (std::vector<uint16_t>{0, 1, 2}));
    // The old layout has no sub-meshes, so one is made to cover all indices and vertices.
    ASSERT_EQ(mesh.m_SubMeshes.size(), 1u);
    EXPECT_EQ(mesh.m_SubMeshes[0].indexCount, 3u);
    EXPECT_EQ(mesh.m_SubMeshes[0].vertexCount, 3u);

    // Empty lists leave the mesh as it was.
    SpriteRenderData kept;
    MakeQuad(kept);
    // Both words are list counts of zero. Without this rule an empty old list would wipe the quad.
    sprite_render_data_test::ReadStored(kept, orvan::test::BuildTypeTree(nodes), sprite_render_data_test::Words({0, 0}));
    EXPECT_EQ(kept.GetMesh().vertexData.GetVertexCount(), 4u);
}

TEST_F(SpriteRenderDataTest, VersionTwoSourceSkinsBecomeBlendChannels)
{
    using orvan::test::WrittenTypeTreeNode;
    // A skin record is 32 bytes, four weights followed by four bone indices, and the loops below
    // add those eight members one level deeper.
    std::vector<WrittenTypeTreeNode> nodes = {{"SpriteRenderData", "Base", -1, 0, false, 2}, {"vector", "m_SourceSkin", -1, 1},
        {"Array", "Array", -1, 2, true}, {"int", "size", 4, 3}, {"BoneWeights4", "data", 32, 3}};
    for (const char* name : {"weight[0]", "weight[1]", "weight[2]", "weight[3]"})
        nodes.push_back({"float", name, 4, 4});
    for (const char* name : {"boneIndex[0]", "boneIndex[1]", "boneIndex[2]", "boneIndex[3]"})
        nodes.push_back({"int", name, 4, 4});
    std::vector<uint32_t> words = {6};
    // Six records of eight words: weight 1 on the first bone, whose number is the record's own,
    // and zeros for the rest.
    for (int r = 0; r < 6; ++r)
        for (uint32_t w : {sprite_render_data_test::FloatWord(1.0f), 0u, 0u, 0u, uint32_t(r), 0u, 0u, 0u})
            words.push_back(w);
    std::vector<uint8_t> bytes;
    for (uint32_t w : words)
        bytes.insert(bytes.end(), reinterpret_cast<uint8_t*>(&w), reinterpret_cast<uint8_t*>(&w) + 4);
    SpriteRenderData data;
    MakeQuad(data);
    sprite_render_data_test::ReadStored(data, orvan::test::BuildTypeTree(nodes), bytes);
    // The quad has 4 vertices, so six skin records grow the mesh, as when a skin is applied
    // directly.
    EXPECT_EQ(data.GetMesh().vertexData.GetVertexCount(), 6u);
    EXPECT_TRUE(data.GetMesh().vertexData.HasChannel(kShaderChannelBlendWeights));
    // Version 3 carries no skin: the channels stay as they are.
    nodes[0].version = 3;
    // The bytes still hold the skin list, but its handling depends on the version of the root
    // node.
    sprite_render_data_test::ReadStored(data, orvan::test::BuildTypeTree(nodes), bytes);
    EXPECT_TRUE(data.GetMesh().vertexData.HasChannel(kShaderChannelBlendIndices));
}

// Textures reloaded at another mip level: every live sprite's render data is marked for new UVs and
// a new upload; its buffers stay until that upload replaces them.
TEST_F(SpriteRenderDataTest, ReloadingEveryTextureRefreshesEverySprite)
{
    EnsureObjectSystemStarted();
    std::vector<Sprite*> sprites;
    for (int i = 0; i < 2; ++i)
    {
        Sprite* sprite = CreateObject<Sprite>(kMemResource);
        MakeQuad(sprite->GetRenderData());
        // Each sprite is brought to the ready state first, so that the raised flags further down
        // come from the reload.
        sprite->GetRenderData().GenerateUVs(textures, false, Vector2f(0.5f, 0.5f), Rectf(0, 0, 4, 4));
        sprite->GetRenderData().UploadIfDirty();
        ASSERT_TRUE(sprite->GetRenderData().IsReadyToDraw());
        sprites.push_back(sprite);
    }
    ReloadAllTextures(true, true, false);
    for (Sprite* sprite : sprites)
    {
        const SpriteRenderData& data = sprite->GetRenderData();
        EXPECT_EQ(data.IsUVsDirty(), 1);
        EXPECT_EQ(data.IsUploadDirty(), 1);
        EXPECT_NE(data.GetBuffers(), nullptr);
        EXPECT_FALSE(data.IsReadyToDraw());
    }
    // Counted before the sprites are deleted, so releases caused by the deletion cannot mix in.
    EXPECT_EQ(device.CountOf("ReleaseGpuBuffer"), 0u);
    for (Sprite* sprite : sprites)
        DeleteObject(sprite);
}

// The sprite's own preparation: UVs for its pivot and rect, buffers only when applied; the update
// flags read as "must be made again".
TEST_F(SpriteRenderDataTest, ASpriteUpdatesItsRenderDataOnlyWithATextureAndAppliesOnRequest)
{
    EnsureObjectSystemStarted();
    Texture2D* texture = CreateObject<Texture2D>();
    ASSERT_TRUE(texture->InitTexture(4, 4, kTexFormatRGBA32, 0, 1));
    Sprite* sprite = CreateObject<Sprite>(kMemResource);
    sprite->m_Rect = Rectf(0, 0, 4, 4);
    sprite->m_Pivot = Vector2f(0.5f, 0.5f);
    SpriteRenderData& data = sprite->GetRenderData();
    MakeQuad(data);
    data.texture = 0;
    // Without a texture the update is refused even when asked to apply, and the sprite also
    // reports no need for one, although its UVs are still marked.
    EXPECT_FALSE(sprite->UpdateRenderData(true));
    EXPECT_EQ(data.IsUVsDirty(), 1);
    EXPECT_FALSE(sprite->NeedsRenderDataUpdate());
    // Settings that allow drawing without a texture prepare it, though no UVs can be made.
    data.settingsRaw |= kSpriteSettingPrepareWithoutTexture;
    EXPECT_TRUE(sprite->UpdateRenderData(false));
    EXPECT_EQ(data.IsUVsDirty(), 1);
    data.settingsRaw = 0;

    data.texture = texture->GetInstanceID();
    // Passing `false` makes the UVs but no buffers, so an update is still needed for the upload.
    ASSERT_TRUE(sprite->UpdateRenderData(false));
    EXPECT_EQ(data.IsUVsDirty(), 0);
    EXPECT_EQ(device.CountOf("AllocateGpuBuffer"), 0u);
    EXPECT_TRUE(sprite->NeedsRenderDataUpdate());
    // The pivot at the middle of the 4 x 4 rect puts the quad's corners exactly on the texture's
    // corners.
    EXPECT_EQ(data.GetUV(), (std::vector<Vector2f>{{0, 0}, {1, 0}, {1, 1}, {0, 1}}));
    ASSERT_TRUE(sprite->UpdateRenderData(true));
    EXPECT_TRUE(data.IsReadyToDraw());
    EXPECT_FALSE(sprite->NeedsRenderDataUpdate());
    EXPECT_EQ(device.CountOf("AllocateGpuBuffer"), 2u);

    // Both flags are raised again, so the sprite stops being ready until the next applied update.
    sprite->MarkRenderDataApplied();
    EXPECT_EQ(data.IsUVsDirty(), 1);
    EXPECT_EQ(data.IsUploadDirty(), 1);
    EXPECT_FALSE(data.IsReadyToDraw());
    ASSERT_TRUE(sprite->UpdateRenderData(true));
    EXPECT_TRUE(data.IsReadyToDraw());
    DeleteObject(sprite);
    DeleteObject(texture);
}

// Resizing keeps positions and UV set 0 only (adding them when missing) and the indices as 16-bit
// values; the data is marked for new UVs and upload.
TEST_F(SpriteRenderDataTest, ResizingKeepsPositionsAndFirstUVsAndSixteenBitIndices)
{
    SpriteRenderData data;
    MakeQuad(data);
    data.ApplySourceSkin(nullptr, 0);
    {
        SharedMeshData* mesh = data.AcquireMesh();
        mesh->vertexData.Resize(4, 1u << kShaderChannelColor, 1u << kShaderChannelTexCoord0, DefaultVertexStreamsLayout(), DefaultVertexChannelsLayout());
        mesh->Release();
    }
    data.GenerateUVs(textures, true, Vector2f(0.5f, 0.5f), Rectf(0, 0, 4, 4));
    data.UploadIfDirty();
    ResizeSpriteVertexData(data, 9);
    // The four old vertices stay at the front, as vertex 1 shows. The colour channel asked for
    // above is absent from the mask.
    EXPECT_EQ(data.GetMesh().vertexData.GetVertexCount(), 9u);
    EXPECT_EQ(data.GetMesh().vertexData.GetChannelMask(), (1u << kShaderChannelVertex) | (1u << kShaderChannelTexCoord0));
    EXPECT_EQ(data.GetVertices()[1], Vector2f(0.5f, -0.5f));
    EXPECT_EQ(data.IsUVsDirty(), 1);
    EXPECT_EQ(data.IsUploadDirty(), 1);
    ResizeSpriteIndices(data, 3);
    EXPECT_EQ(data.GetTriangles(), (std::vector<uint16_t>{0, 1, 2}));
    // Growing after a cut fills up with zeros; the indices 2 and 3 that were cut off do not
    // return.
    ResizeSpriteIndices(data, 5);
    EXPECT_EQ(data.GetTriangles(), (std::vector<uint16_t>{0, 1, 2, 0, 0}));
}

// Two triangles sharing an edge: a four-edge chain without the shared edge.
TEST_F(SpriteRenderDataTest, APolygonSpriteOutlinesItsMeshBoundary)
{
    EnsureObjectSystemStarted();
    Sprite* sprite = CreateObject<Sprite>(kMemResource);
    MakeQuad(sprite->GetRenderData());
    // A polygon sprite takes its outline from the mesh's triangles, so no readable texture is
    // needed.
    sprite->m_IsPolygon = true;
    std::vector<dynamic_array<Vector2f>> paths;
    sprite->GenerateOutline(200, true, paths, 0, 0.25f);
    ASSERT_EQ(paths.size(), 1u);
    const std::vector<Vector2f> outline(paths[0].begin(), paths[0].end());
    // The shared edge joins vertices 2 and 0; what remains is the quad's border, walked in the
    // order of its corners.
    EXPECT_EQ(outline, (std::vector<Vector2f>{{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}}));

    // Other sprites trace their texture's pixels: without a texture there are none, silently.
    sprite->m_IsPolygon = false;
    orvan::test::LogCapture log;
    // The list still holds the previous outline, so an empty result shows that the call clears it.
    sprite->GenerateOutline(200, true, paths, 0, 0.25f);
    EXPECT_TRUE(paths.empty());
    EXPECT_EQ(log.Count(), 0u);
    DeleteObject(sprite);
}

TEST(SpriteOutline, BoundaryEdgesChainAndBadIndicesGiveNothing)
{
    // Vertex 4 belongs to no triangle and must not appear in a path. The positions are read with a
    // stride of 12 bytes, three floats each.
    const float positions[5][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 2, 0}};
    const uint8_t* base = reinterpret_cast<const uint8_t*>(positions);
    std::vector<Vector2f> path;
    // Shared edge 0-2 is dropped; the first-met boundary edges (0,1), (1,2) then (2,3), (3,0).
    const uint16_t quad[6] = {0, 1, 2, 0, 2, 3};
    GenerateOutlineFromTriangles(quad, 6, base, 12, 5, path);
    EXPECT_EQ(path, (std::vector<Vector2f>{{0, 0}, {1, 0}, {1, 1}, {0, 1}}));
    // A trailing partial triangle is ignored; an index past the vertices empties the path.
    GenerateOutlineFromTriangles(quad, 5, base, 12, 5, path);
    EXPECT_EQ(path.size(), 3u);
    const uint16_t bad[3] = {0, 1, 9};
    // Index 9 is not below the vertex count of 5. The path passed in still has three points, which
    // are dropped as well.
    GenerateOutlineFromTriangles(bad, 3, base, 12, 5, path);
    EXPECT_TRUE(path.empty());
}
