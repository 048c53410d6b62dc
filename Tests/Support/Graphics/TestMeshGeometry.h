/*
 * Replaces the vertex, index and sub-mesh data of an existing mesh, so a test can state its
 * geometry in plain vectors; whatever sub-meshes it had are dropped.
 */
#pragma once
// Writes a mesh's geometry directly: Float32 x 3 positions and 16-bit indices, one sub-mesh per (first index, index
// count) range, each range's vertex span recomputed.
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "Runtime/Graphics/Mesh/Mesh.h"

namespace orvan::test
{
inline void FillMeshGeometry(Mesh& mesh, const std::vector<Vector3f>& positions, const std::vector<uint16_t>& indices,
    const std::vector<std::pair<uint32_t, uint32_t>>& ranges)
{
    SharedMeshData& data = mesh.GetWritableMeshData();
    data.vertexData.Resize(uint32_t(positions.size()), 1u << kShaderChannelVertex, 0, DefaultVertexStreamsLayout(), DefaultVertexChannelsLayout());
    // With no positions there is no element 0 to point at, so the iterator is not made at all.
    if (!positions.empty())
    {
        StrideIterator<float> p = data.vertexData.MakeStrideIterator<float>(kShaderChannelVertex, kVertexFormatFloat, 3);
        for (size_t v = 0; v < positions.size(); ++v)
            std::memcpy(&p[v], &positions[v], 12);
    }
    data.m_IndexBuffer.resize_uninitialized(indices.size() * 2);
    if (!indices.empty())
        std::memcpy(data.m_IndexBuffer.data(), indices.data(), indices.size() * 2);
    data.m_SubMeshes.clear_dealloc();
    for (const auto& range : ranges)
    {
        SubMesh subMesh;
        // Ranges count indices while firstByte counts bytes, two per index: range {3, 6} gives
        // firstByte 6 and indexCount 6, covering indices 3 to 8.
        subMesh.firstByte = range.first * 2;
        subMesh.indexCount = range.second;
        data.m_SubMeshes.push_back(subMesh);
    }
    // Runs last, when positions, indices and the sub-mesh list are all in place.
    for (int s = 0; s < mesh.GetSubMeshCount(); ++s)
        mesh.RecalculateSubMeshVertexRange(s);
}
}
