/*
 * Writes fixed indices, one sub-mesh and the bounds of a quad, whose four vertices must already be
 * in the mesh.
 */
#include "Tools/SampleData/SampleQuadMesh.h"

#include <cstring>

#include "Runtime/Graphics/Mesh/Mesh.h"

void FinishTwoTriangleQuad(Mesh& mesh)
{
    SharedMeshData& data = mesh.GetWritableMeshData();
    // Both triangles share the diagonal 0-2 and face the same way.
    const uint16_t triangles[6] = {0, 1, 2, 0, 2, 3};
    data.m_IndexBuffer.resize_uninitialized(sizeof(triangles));
    std::memcpy(data.m_IndexBuffer.data(), triangles, sizeof(triangles));
    SubMesh subMesh;
    subMesh.indexCount = 6;
    subMesh.vertexCount = 4;
    subMesh.topology = kMeshTopologyTriangles;
    data.m_SubMeshes.push_back(subMesh);
    mesh.RecalculateBounds();
}
