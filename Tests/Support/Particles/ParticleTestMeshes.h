#pragma once
// Small readable meshes for particle tests that emit from a mesh shape.
#include <cstring>

#include "Runtime/GfxDevice/SharedMeshData.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Objects/ObjectRegistry.h"

namespace orvan::test
{
// One triangle at the given height, within x and z [0, 1]: (0 h 0), (1 h 0), (0 h 1). The caller
// deletes it.
inline Mesh* CreateRaisedTriangleMesh(float height)
{
    Mesh* mesh = CreateObject<Mesh>();
    SharedMeshData& data = mesh->GetWritableMeshData();
    const uint32_t channels = 1u << kShaderChannelVertex;
    data.vertexData.Resize(3, channels, 0, GetMeshStreamsLayout(data.vertexData, channels, false), DefaultVertexChannelsLayout());
    const Vector3f corners[3] = {Vector3f(0.0f, height, 0.0f), Vector3f(1.0f, height, 0.0f), Vector3f(0.0f, height, 1.0f)};
    StrideIterator<float> positions = data.vertexData.MakeStrideIterator<float>(kShaderChannelVertex, kVertexFormatFloat, 3);
    for (int v = 0; v < 3; ++v)
        std::memcpy(&positions[v], &corners[v], 12);
    const uint16_t indices[3] = {0, 1, 2};
    data.m_IndexBuffer.resize_uninitialized(sizeof(indices));
    std::memcpy(data.m_IndexBuffer.data(), indices, sizeof(indices));
    SubMesh subMesh;
    subMesh.firstByte = 0;
    subMesh.indexCount = 3;
    subMesh.topology = kMeshTopologyTriangles;
    data.m_SubMeshes.push_back(subMesh);
    mesh->RecalculateBounds();
    return mesh;
}
}
