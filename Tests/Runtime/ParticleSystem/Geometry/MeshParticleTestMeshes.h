/*
 * Builds tiny meshes in memory and hooks them into a particle job's mesh data, so the tests need
 * no asset. MakeTestMesh turns a TestMeshSpec into a SharedMeshData that the caller owns.
 * SetTestMeshEntry then stores plain pointers to that mesh and its index bytes, so the mesh must
 * live until the job has run.
 */
#pragma once
// Small in-memory mesh geometry for the mesh-particle tests: n vertices at (v, 2v, 3v) with
// optional normals, colours and first texture coordinates, and a triangle list.
#include <cstring>
#include <memory>
#include <vector>

#include "Runtime/GfxDevice/SharedMeshData.h"
#include "Runtime/ParticleSystem/Geometry/ParticleRenderTypes.h"

namespace orvan::test
{
struct TestMeshSpec
{
    uint32_t vertices = 3;
    bool normals = false;
    bool colors = false;
    uint8_t color[4] = {128, 128, 128, 128};
    bool uv0 = false;
    std::vector<uint16_t> indices{0, 1, 2};
};

inline std::unique_ptr<SharedMeshData> MakeTestMesh(const TestMeshSpec& spec)
{
    auto data = std::make_unique<SharedMeshData>(kMemTempAlloc);
    uint32_t mask = 1u << kShaderChannelVertex;
    mask |= spec.normals ? 1u << kShaderChannelNormal : 0u;
    mask |= spec.colors ? 1u << kShaderChannelColor : 0u;
    mask |= spec.uv0 ? 1u << kShaderChannelTexCoord0 : 0u;
    VertexData& v = data->vertexData;
    v.Resize(spec.vertices, mask, 0, GetMeshStreamsLayout(v, mask, false), DefaultVertexChannelsLayout());
    // The channels are looked up only after Resize has laid out the vertex data. One left out of
    // the mask comes back with a null pointer, which the loop tests before writing.
    const StridedChannel p = v.GetChannel(kShaderChannelVertex, kVertexFormatFloat, 3);
    const StridedChannel n = v.GetChannel(kShaderChannelNormal, kVertexFormatFloat, 3);
    const StridedChannel c = v.GetChannel(kShaderChannelColor, kVertexFormatColor, 4);
    const StridedChannel t = v.GetChannel(kShaderChannelTexCoord0, kVertexFormatFloat, 2);
    for (uint32_t i = 0; i < spec.vertices; ++i)
    {
        const float position[3] = {float(i), 2.0f * float(i), 3.0f * float(i)};
        std::memcpy(p.pointer + i * p.stride, position, 12);
        if (n.pointer != nullptr)
        {
            const float normal[3] = {0.0f, 0.0f, 1.0f};
            std::memcpy(n.pointer + i * n.stride, normal, 12);
        }
        if (c.pointer != nullptr)
            std::memcpy(c.pointer + i * c.stride, spec.color, 4);
        if (t.pointer != nullptr)
        {
            // u runs through 0, 0.25, 0.5 and 0.75 and starts again at vertex 4; v stays 0.5.
            const float uv[2] = {0.25f * float(i % 4), 0.5f};
            std::memcpy(t.pointer + i * t.stride, uv, 8);
        }
    }
    // The index buffer is sized in bytes, two for each 16-bit index.
    data->m_IndexBuffer.resize_uninitialized(spec.indices.size() * 2);
    std::memcpy(data->m_IndexBuffer.data(), spec.indices.data(), spec.indices.size() * 2);
    return data;
}

// Entry k of a job's mesh data for mesh `data`.
inline void SetTestMeshEntry(ParticleMeshData& meshes, int k, SharedMeshData& data)
{
    meshes.references[k] = &data;
    meshes.entries[k].indexFormat = 0;
    meshes.entries[k].indexCount = data.GetIndexCount();
    meshes.entries[k].indices = data.m_IndexBuffer.data();
    // The count only grows: setting entry 1 makes it 2, and setting entry 0 again leaves it there.
    // Assign a new ParticleMeshData to start over.
    meshes.meshCount = std::max(meshes.meshCount, k + 1);
}
}
