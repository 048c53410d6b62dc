/*
 * Fills a sprite's render data with a centred quad covering a whole texture, and can write such a
 * record to bytes. Sizes in texels are turned into units by pixelsPerUnit, which must be above
 * zero.
 */
#include "Tools/SampleData/SampleSpriteRenderData.h"

#include <cstring>

#include "Runtime/Graphics/Sprites/SpriteRenderData.h"
#include "Tests/Support/MemoryStreamTransfers.h"

void FillSampleSpriteRenderData(SpriteRenderData& data, int32_t textureInstanceID)
{
    FillSpriteRenderDataOverTexture(data, textureInstanceID, 4, 4, 4.0f);
}

void FillSpriteRenderDataOverTexture(SpriteRenderData& data, int32_t textureInstanceID, int wide, int high, float pixelsPerUnit)
{
    const float w = float(wide), h = float(high);
    data.texture = textureInstanceID;
    data.alphaTexture = 0;
    data.textureRect = Rectf(0, 0, w, h);
    data.textureRectOffset = Vector2f(0, 0);
    data.atlasRectOffset = Vector2f(-1, -1);
    data.settingsRaw = 0;
    // Scale and offset from position to texel on each axis. For 4 texels at 4 per unit, x = -0.5
    // gives -0.5 * 4 + 2 = 0 and x = 0.5 gives 4.
    data.uvTransform = Vector4f(pixelsPerUnit, w / 2.0f, pixelsPerUnit, h / 2.0f);
    data.downscaleMultiplier = 1.0f;
    const float hw = w / pixelsPerUnit / 2.0f, hh = h / pixelsPerUnit / 2.0f;

    // Paired with the Release at the end, so every use of mesh belongs between the two.
    SharedMeshData* mesh = data.AcquireMesh();
    const uint32_t channels = (1u << kShaderChannelVertex) | (1u << kShaderChannelTexCoord0);
    // UV set 0 gets its room in each vertex here, but only positions are written below.
    mesh->vertexData.Resize(4, channels, ~channels, DefaultVertexStreamsLayout(), DefaultVertexChannelsLayout());
    const float corners[4][2] = {{-hw, -hh}, {hw, -hh}, {hw, hh}, {-hw, hh}};
    StrideIterator<float> positions = mesh->vertexData.MakeStrideIterator<float>(kShaderChannelVertex, kVertexFormatFloat, 3);
    for (int v = 0; v < 4; ++v)
    {
        float* p = &positions[size_t(v)];
        p[0] = corners[v][0];
        p[1] = corners[v][1];
        p[2] = 0.0f;
    }
    // The two triangles share the diagonal from corner 0 to corner 2.
    const uint16_t indices[6] = {0, 1, 2, 2, 3, 0};
    mesh->m_IndexBuffer.resize_uninitialized(sizeof(indices));
    std::memcpy(mesh->m_IndexBuffer.data(), indices, sizeof(indices));
    mesh->indexFormat = kMeshIndexFormat16;
    SubMesh subMesh;
    subMesh.firstByte = 0;
    subMesh.indexCount = 6;
    subMesh.topology = kMeshTopologyTriangles;
    subMesh.vertexCount = 4;
    subMesh.localAABB = AABB(Vector3f(0, 0, 0), Vector3f(hw, hh, 0));
    // Emptied first, so filling the same data again still leaves one submesh.
    mesh->m_SubMeshes.clear();
    mesh->m_SubMeshes.push_back(subMesh);
    mesh->m_BindPose.clear();
    mesh->Release();
}

std::vector<uint8_t> WriteSpriteRenderDataBytes(SpriteRenderData& data, uint32_t transferFlags)
{
    orvan::test::MemoryWriteTransfer transfer(transferFlags);
    data.Write(transfer);
    return transfer.Bytes();
}
