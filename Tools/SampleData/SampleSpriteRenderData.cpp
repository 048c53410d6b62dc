#include "Tools/SampleData/SampleSpriteRenderData.h"

#include <cstring>

#include "Runtime/Graphics/Sprites/SpriteRenderData.h"
#include "Tests/Support/MemoryStreamTransfers.h"

void FillSampleSpriteRenderData(SpriteRenderData& data, int32_t textureInstanceID)
{
    data.texture = textureInstanceID;
    data.alphaTexture = 0;
    data.textureRect = Rectf(0, 0, 4, 4);
    data.textureRectOffset = Vector2f(0, 0);
    data.atlasRectOffset = Vector2f(-1, -1);
    data.settingsRaw = 0;
    data.uvTransform = Vector4f(4, 2, 4, 2);
    data.downscaleMultiplier = 1.0f;

    SharedMeshData* mesh = data.AcquireMesh();
    const uint32_t channels = (1u << kShaderChannelVertex) | (1u << kShaderChannelTexCoord0);
    mesh->vertexData.Resize(4, channels, ~channels, DefaultVertexStreamsLayout(), DefaultVertexChannelsLayout());
    const float corners[4][2] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
    StrideIterator<float> positions = mesh->vertexData.MakeStrideIterator<float>(kShaderChannelVertex, kVertexFormatFloat, 3);
    for (int v = 0; v < 4; ++v)
    {
        float* p = &positions[size_t(v)];
        p[0] = corners[v][0];
        p[1] = corners[v][1];
        p[2] = 0.0f;
    }
    const uint16_t indices[6] = {0, 1, 2, 2, 3, 0};
    mesh->m_IndexBuffer.resize_uninitialized(sizeof(indices));
    std::memcpy(mesh->m_IndexBuffer.data(), indices, sizeof(indices));
    mesh->indexFormat = kMeshIndexFormat16;
    SubMesh subMesh;
    subMesh.firstByte = 0;
    subMesh.indexCount = 6;
    subMesh.topology = kMeshTopologyTriangles;
    subMesh.vertexCount = 4;
    subMesh.localAABB = AABB(Vector3f(0, 0, 0), Vector3f(0.5f, 0.5f, 0));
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
