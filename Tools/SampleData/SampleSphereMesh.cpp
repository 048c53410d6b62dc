/*
 * Computes a grid of vertices over a sphere by polar and azimuth angle, writes them into the
 * mesh's vertex data, then joins neighbouring grid points into a 16-bit triangle list. The index
 * step relies on the row by row vertex order of the first loop.
 */
#include "Tools/SampleData/SampleSphereMesh.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "Runtime/Graphics/Mesh/Mesh.h"

namespace orvan::sample
{
void FillSphereMesh(Mesh& mesh, float radius, const uint8_t colour[4])
{
    constexpr uint32_t channels = (1u << kShaderChannelVertex) | (1u << kShaderChannelColor);
    // One column more than segments, as the last repeats the first at a full turn. That makes 25 *
    // 49 = 1225 vertices, well within 16-bit indices.
    constexpr int columns = kSphereMeshSegments + 1;
    constexpr int vertexCount = (kSphereMeshRings + 1) * columns;
    SharedMeshData& data = mesh.GetWritableMeshData();
    data.vertexData.Resize(vertexCount, channels, 0, GetMeshStreamsLayout(data.vertexData, channels, false), DefaultVertexChannelsLayout());
    StrideIterator<float> p = data.vertexData.MakeStrideIterator<float>(kShaderChannelVertex, kVertexFormatFloat, 3);
    const StridedChannel c = data.vertexData.GetChannel(kShaderChannelColor, kVertexFormatColor, 1);
    const double pi = std::acos(-1.0);
    for (int ring = 0; ring <= kSphereMeshRings; ++ring)
    {
        const double polar = pi * ring / kSphereMeshRings;
        for (int segment = 0; segment < columns; ++segment)
        {
            const double azimuth = 2.0 * pi * segment / kSphereMeshSegments;
            const float position[3] = {float(radius * std::sin(polar) * std::cos(azimuth)), float(radius * std::cos(polar)),
                float(radius * std::sin(polar) * std::sin(azimuth))};
            const int v = ring * columns + segment;
            std::memcpy(&p[size_t(v)], position, 12);
            std::memcpy(c.pointer + v * c.stride, colour, 4);
        }
    }
    std::vector<uint16_t> indices;
    for (int ring = 0; ring < kSphereMeshRings; ++ring)
    {
        for (int segment = 0; segment < kSphereMeshSegments; ++segment)
        {
            const uint16_t a = uint16_t(ring * columns + segment), b = uint16_t(a + columns);
            // For ring 0, segment 0 this is 0, 49, 1 and 1, 49, 50. At each pole one triangle of
            // the quad has no area, since a ring's points meet there.
            const uint16_t quad[6] = {a, b, uint16_t(a + 1), uint16_t(a + 1), b, uint16_t(b + 1)};
            indices.insert(indices.end(), quad, quad + 6);
        }
    }
    data.m_IndexBuffer.resize_uninitialized(indices.size() * sizeof(uint16_t));
    std::memcpy(data.m_IndexBuffer.data(), indices.data(), indices.size() * sizeof(uint16_t));
    SubMesh subMesh;
    subMesh.indexCount = uint32_t(indices.size());
    subMesh.vertexCount = uint32_t(vertexCount);
    subMesh.topology = kMeshTopologyTriangles;
    // Appended without clearing, so the mesh has to come without submeshes: the index buffer above
    // is replaced whole.
    data.m_SubMeshes.push_back(subMesh);
    mesh.RecalculateBounds();
}
}
