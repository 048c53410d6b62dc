// Sprite render data read by its stored type tree, with the older forms converted.
#include <cstring>

#include "Runtime/Core/StringFormat.h"
#include "Runtime/Graphics/Mesh/MeshConvertingRead.h"
#include "Runtime/Graphics/Mesh/VertexDataTransfer.h"
#include "Runtime/Graphics/Sprites/SpriteRenderData.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Serialize/ConvertingReadTransfer.h"
#include "Runtime/Serialize/MathTypeTransfers.h"

namespace
{
// The version-1 vertex: a position, and in records of version 1 also its texture coordinates.
struct StoredSpriteVertex
{
    Vector3f pos{0, 0, 0};
    Vector2f uv{0, 0};
};

// An absent field returns before EndField, since there is no open field to close, and rect keeps
// the values it came in with.
void ReadStoredRect(ConvertingReadTransfer& transfer, Rectf& rect, const char* name)
{
    if (transfer.BeginField(name, "Rectf", true) == ConvertingReadTransfer::kFieldAbsent)
        return;
    transfer.Transfer(rect.x, "x");
    transfer.Transfer(rect.y, "y");
    transfer.Transfer(rect.width, "width");
    transfer.Transfer(rect.height, "height");
    transfer.EndField();
}

// Version-1 vertices and indices as the mesh: positions and UV set 0, one triangle-list range.
// An index past the vertices empties the range, as for every other read.
void InstallVersionOneMesh(SharedMeshData& mesh, const dynamic_array<StoredSpriteVertex>& vertices, const dynamic_array<uint16_t>& indices)
{
    // The caller passes only non-empty lists, so there is at least one vertex and one index here.
    const uint32_t vertexCount = uint32_t(vertices.size());
    mesh.indexFormat = kMeshIndexFormat16;
    // The index buffer counts bytes, two per 16-bit index: 6 indices take 12 bytes.
    mesh.m_IndexBuffer.resize_uninitialized(indices.size() * 2);
    std::memcpy(mesh.m_IndexBuffer.data(), indices.data(), indices.size() * 2);
    // Every channel outside keep is removed, so normals, colours or skin left from the mesh's
    // earlier content cannot survive beside the new positions. The mask on ~keep limits the
    // removal to channels that exist.
    const uint32_t keep = (1u << kShaderChannelVertex) | (1u << kShaderChannelTexCoord0);
    mesh.vertexData.Resize(vertexCount, keep, ~keep & ((1u << kShaderChannelCount) - 1), DefaultVertexStreamsLayout(), DefaultVertexChannelsLayout());
    // The iterators step by the channel's stride in the vertex buffer, so each vertex is copied on
    // its own; one block copy would be wrong where channels are interleaved.
    StrideIterator<float> positions = mesh.vertexData.MakeStrideIterator<float>(kShaderChannelVertex, kVertexFormatFloat, 3);
    StrideIterator<float> uvs = mesh.vertexData.MakeStrideIterator<float>(kShaderChannelTexCoord0, kVertexFormatFloat, 2);
    for (uint32_t v = 0; v < vertexCount; ++v)
    {
        std::memcpy(&positions[v], &vertices[v].pos, sizeof(Vector3f));
        std::memcpy(&uvs[v], &vertices[v].uv, sizeof(Vector2f));
    }
    SubMesh range;
    range.indexCount = uint32_t(indices.size());
    range.vertexCount = vertexCount;
    // An index equal to the vertex count is already out of range: with 4 vertices, 3 passes and 4
    // empties the range. The loop stops at the first bad index, so one message is logged, and the
    // index bytes and vertices themselves stay in the mesh.
    for (uint16_t index : indices)
    {
        if (index >= vertexCount)
        {
            ErrorString(FormatString("Sprite render data indexes vertex %d of %u; its mesh is emptied", int(index), vertexCount).c_str());
            range.indexCount = 0;
            range.vertexCount = 0;
            break;
        }
    }
    // Earlier ranges would refer to index data that has just been replaced, so the new range
    // becomes the only one.
    mesh.m_SubMeshes.clear_dealloc();
    mesh.m_SubMeshes.push_back(range);
}
}

void SpriteRenderData::ConvertingRead(ConvertingReadTransfer& transfer)
{
    // A version-1 record satisfies both tests. The version-2 step is reached only in the branch
    // for the newer layout.
    const bool versionOne = transfer.StoredVersionAtMost(1);
    const bool versionTwo = transfer.StoredVersionAtMost(2);
    TransferPPtr(transfer, texture, "texture", "PPtr<Texture2D>");
    TransferPPtr(transfer, alphaTexture, "alphaTexture", "PPtr<Texture2D>");
    // Render nodes may hold the current mesh record, so the split has to come before the first
    // write into it; otherwise they would see it change while drawing.
    MakeMeshExclusive();
    SharedMeshData& mesh = *m_Mesh;
    ResizableDynamicArray<SubMesh> subMeshes{mesh.m_SubMeshes};
    // This only probes for the field: it is opened and closed to learn whether it exists, then
    // read by name below. A record marked version 1 that already has m_SubMeshes is read in the
    // newer layout.
    const bool hasSubMeshes = transfer.BeginField("m_SubMeshes", "vector", true) != ConvertingReadTransfer::kFieldAbsent;
    if (hasSubMeshes)
        transfer.EndField();
    ReadStoredStructArray(transfer, subMeshes, "m_SubMeshes", "SubMesh", [&transfer](SubMesh& s) { ReadStoredSubMesh(transfer, s); });
    if (versionOne && !hasSubMeshes)
    {
        dynamic_array<StoredSpriteVertex> vertices(kMemTempAlloc);
        ResizableDynamicArray<StoredSpriteVertex> storedVertices{vertices};
        ReadStoredStructArray(transfer, storedVertices, "vertices", "SpriteVertex", [&transfer](StoredSpriteVertex& v) {
            ReadStoredVector3(transfer, v.pos, "pos");
            TransferVector2f(transfer, v.uv, "uv");
        });
        dynamic_array<uint16_t> indices(kMemTempAlloc);
        transfer.Transfer(indices, "indices");
        // With either list empty there is nothing to draw, and the mesh is not replaced.
        if (!vertices.empty() && !indices.empty())
            InstallVersionOneMesh(mesh, vertices, indices);
    }
    else
    {
        transfer.Transfer(mesh.m_IndexBuffer, "m_IndexBuffer");
        mesh.indexFormat = kMeshIndexFormat16;
        // The indices are stored as plain bytes, so the transfer cannot know they are 16-bit
        // values and each pair is swapped here: bytes 01 00 become 00 01. The loop condition
        // leaves an odd last byte alone.
        if (transfer.NeedsSwap())
        {
            for (size_t at = 0; at + 2 <= mesh.m_IndexBuffer.size(); at += 2)
                transfer_detail::SwapBytesIfNeeded(mesh.m_IndexBuffer.data() + at, 2, true);
        }
        TransferVertexData(transfer, mesh.vertexData, "m_VertexData");
        ResizableDynamicArray<Matrix4x4f> bindPoses{mesh.m_BindPose};
        ReadStoredStructArray(transfer, bindPoses, "m_Bindpose", "Matrix4x4f", [&transfer](Matrix4x4f& m) {
            for (int i = 0; i < 16; ++i)
                transfer.Transfer(m[i], kMatrix4x4ElementNames[i]);
        });
        // The skin goes in after the vertex data, because ApplySourceSkin writes into that data's
        // channels and a later read would replace them. An empty list gives a count of 0, which
        // removes the blend channels.
        if (versionTwo)
        {
            dynamic_array<BoneWeights4> skin(kMemTempAlloc);
            ResizableDynamicArray<BoneWeights4> stored{skin};
            ReadStoredStructArray(transfer, stored, "m_SourceSkin", "BoneWeights4", [&transfer](BoneWeights4& w) { ReadStoredBoneWeights(transfer, w); });
            ApplySourceSkin(skin.data(), int(skin.size()));
        }
    }
    ReadStoredRect(transfer, textureRect, "textureRect");
    TransferVector2f(transfer, textureRectOffset, "textureRectOffset");
    TransferVector2f(transfer, atlasRectOffset, "atlasRectOffset");
    transfer.Transfer(settingsRaw, "settingsRaw");
    TransferVector4f(transfer, uvTransform, "uvTransform");
    transfer.Transfer(downscaleMultiplier, "downscaleMultiplier");
    // Clamping needs the final index bytes and vertex count, so it follows both branches.
    ClampSubMeshRanges(*m_Mesh);
    // Buffers built from the previous mesh may still exist; the two flags keep IsReadyToDraw false
    // until UVs and upload have been redone.
    m_UVsDirty = 1;
    m_UploadDirty = 1;
}
