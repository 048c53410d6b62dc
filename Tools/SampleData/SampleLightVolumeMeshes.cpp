/*
 * Builds four closed triangle shells in memory and stores each as a Mesh object in the resources
 * file. A shape function (Sphere, Pyramid or Cube) collects positions and indices in a Triangles
 * value, whose AddFace settles the winding against a point inside the shape. Fill then copies the
 * result into the mesh's vertex and index buffers. AddMesh ties one shape to a local ID and a
 * name, and AddLightVolumeMeshes chains the four calls, stopping at the first that fails.
 */
#include "Tools/SampleData/SampleLightVolumeMeshes.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Math/Vector3.h"
#include "Tools/SampleData/SampleFileBuilder.h"

namespace orvan::sample
{
namespace
{
constexpr int64_t kCubeMeshLocalID = 10202;
constexpr int64_t kIcosphereMeshLocalID = 10211;
constexpr int64_t kIcosahedronMeshLocalID = 10212;
constexpr int64_t kPyramidMeshLocalID = 10213;
constexpr uint32_t kVolumeChannels = (1u << kShaderChannelVertex) | (1u << kShaderChannelNormal);
constexpr float kPi = 3.14159265358979f;

// Indices are 16-bit, which limits a shape to 65536 vertices; the largest one here, Sphere(12,
// 24), has 2 + 11 * 24 = 266.
struct Triangles
{
    std::vector<Vector3f> positions;
    std::vector<uint16_t> indices;

    uint16_t Add(const Vector3f& p)
    {
        positions.push_back(p);
        return uint16_t(positions.size() - 1);
    }
    // Wound so that the face looks away from the centre.
    void AddFace(uint16_t a, uint16_t b, uint16_t c, const Vector3f& centre)
    {
        // n is the normal of the order a, b, c and mid runs from the centre to the face's middle.
        // A negative dot product means n points inward, so the last two corners swap. Callers may
        // therefore pass corners in either order, as long as the centre lies inside a convex
        // shape.
        const Vector3f& pa = positions[a];
        const Vector3f n = Cross(positions[b] - pa, positions[c] - pa);
        const Vector3f mid = (pa + positions[b] + positions[c]) / 3.0f - centre;
        if (Dot(n, mid) >= 0.0f)
            indices.insert(indices.end(), {a, b, c});
        else
            indices.insert(indices.end(), {a, c, b});
    }
};

// Expects a fresh mesh: the sub-mesh is appended, so a second call would leave two of them over
// one set of buffers.
void Fill(Mesh& mesh, const Triangles& t)
{
    SharedMeshData& data = mesh.GetWritableMeshData();
    const uint32_t count = uint32_t(t.positions.size());
    // The iterators below point into the storage this lays out, so they are taken after it.
    data.vertexData.Resize(count, kVolumeChannels, 0, GetMeshStreamsLayout(data.vertexData, kVolumeChannels, false), DefaultVertexChannelsLayout());
    StrideIterator<float> p = data.vertexData.MakeStrideIterator<float>(kShaderChannelVertex, kVertexFormatFloat, 3);
    StrideIterator<float> n = data.vertexData.MakeStrideIterator<float>(kShaderChannelNormal, kVertexFormatFloat, 3);
    for (uint32_t i = 0; i < count; ++i)
    {
        std::memcpy(&p[i], &t.positions[i], 12);
        // The normal is the direction from the origin, shared by all faces at the vertex: a cube
        // corner (0.5, 0.5, 0.5) gets about 0.577 on each axis. The pyramid's apex has length 0
        // and takes +z instead of a division by zero.
        const float length = Magnitude(t.positions[i]);
        const Vector3f normal = length > 0.0f ? t.positions[i] / length : Vector3f(0, 0, 1);
        std::memcpy(&n[i], &normal, 12);
    }
    data.m_IndexBuffer.resize_uninitialized(t.indices.size() * 2);
    std::memcpy(data.m_IndexBuffer.data(), t.indices.data(), t.indices.size() * 2);
    SubMesh subMesh;
    subMesh.indexCount = uint32_t(t.indices.size());
    subMesh.vertexCount = count;
    subMesh.topology = kMeshTopologyTriangles;
    data.m_SubMeshes.push_back(subMesh);
    mesh.RecalculateBounds();
}

// Rings of latitude; the vertices sit far enough out that the flat faces hold the unit sphere.
Triangles Sphere(int rings, int segments)
{
    // For 4 rings and 6 segments this is 1 / (0.707 * 0.866), about 1.63; for 12 and 24 it is
    // about 1.04. Both counts must be at least 3, as at 2 a cosine is almost 0 and the factor
    // explodes.
    const float grow = 1.0f / (std::cos(kPi / float(rings)) * std::cos(kPi / float(segments)));
    Triangles t;
    const uint16_t top = t.Add(Vector3f(0, grow, 0));
    std::vector<uint16_t> previous;
    for (int r = 1; r < rings; ++r)
    {
        const float theta = kPi * float(r) / float(rings);
        std::vector<uint16_t> ring;
        for (int s = 0; s < segments; ++s)
        {
            const float phi = 2.0f * kPi * float(s) / float(segments);
            ring.push_back(t.Add(Vector3f(std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi)) * grow));
        }
        for (int s = 0; s < segments; ++s)
        {
            // The modulo joins the last segment to the first. The first ring makes a fan with the
            // top vertex, each later ring two triangles per segment with the ring before it.
            const uint16_t a = ring[size_t(s)], b = ring[size_t((s + 1) % segments)];
            if (previous.empty())
                t.AddFace(top, a, b, Vector3f(0, 0, 0));
            else
            {
                const uint16_t c = previous[size_t(s)], d = previous[size_t((s + 1) % segments)];
                t.AddFace(c, a, b, Vector3f(0, 0, 0));
                t.AddFace(c, b, d, Vector3f(0, 0, 0));
            }
        }
        previous = ring;
    }
    const uint16_t bottom = t.Add(Vector3f(0, -grow, 0));
    for (int s = 0; s < segments; ++s)
        t.AddFace(previous[size_t(s)], previous[size_t((s + 1) % segments)], bottom, Vector3f(0, 0, 0));
    return t;
}

Triangles Pyramid()
{
    Triangles t;
    // The origin would not do as the inner point: it is the apex, which lies in the plane of each
    // side, so the dot product in AddFace would be about 0 and decide nothing.
    const Vector3f centre(0, 0, 0.5f);
    const uint16_t apex = t.Add(Vector3f(0, 0, 0));
    const uint16_t c[4] = {t.Add(Vector3f(-1, -1, 1)), t.Add(Vector3f(1, -1, 1)), t.Add(Vector3f(1, 1, 1)), t.Add(Vector3f(-1, 1, 1))};
    for (int i = 0; i < 4; ++i)
        t.AddFace(apex, c[i], c[(i + 1) % 4], centre);
    t.AddFace(c[0], c[1], c[2], centre);
    t.AddFace(c[0], c[2], c[3], centre);
    return t;
}

Triangles Cube()
{
    Triangles t;
    const float h = 0.5f;
    uint16_t v[8];
    // Bits 0, 1 and 2 of i choose the side on x, y and z: corner 5 is (0.5, -0.5, 0.5).
    for (int i = 0; i < 8; ++i)
        v[i] = t.Add(Vector3f((i & 1) ? h : -h, (i & 2) ? h : -h, (i & 4) ? h : -h));
    // Each row walks around its face, so corners 0-1-2 and 0-2-3 of the row split it along a
    // diagonal.
    const int faces[6][4] = {{0, 1, 3, 2}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 3, 7, 5}};
    for (const auto& f : faces)
    {
        t.AddFace(v[f[0]], v[f[1]], v[f[2]], Vector3f(0, 0, 0));
        t.AddFace(v[f[0]], v[f[2]], v[f[3]], Vector3f(0, 0, 0));
    }
    return t;
}

bool AddMesh(SampleFileBuilder& resources, int64_t localID, const char* name, const Triangles& triangles)
{
    Mesh* mesh = resources.Create<Mesh>(localID);
    if (mesh == nullptr)
        return false;
    mesh->SetName(name);
    Fill(*mesh, triangles);
    mesh->m_IsReadable = false;
    return true;
}
}

bool AddLightVolumeMeshes(SampleFileBuilder& resources)
{
    return AddMesh(resources, kIcosahedronMeshLocalID, "icosahedron.fbx", Sphere(4, 6)) &&
           AddMesh(resources, kIcosphereMeshLocalID, "icosphere.fbx", Sphere(12, 24)) && AddMesh(resources, kPyramidMeshLocalID, "pyramid.fbx", Pyramid()) &&
           AddMesh(resources, kCubeMeshLocalID, "Cube.fbx", Cube()) && !resources.Failed();
}
}
