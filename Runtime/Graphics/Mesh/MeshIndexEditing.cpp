// Index lists of a mesh for scripts and native users: reading and replacing one range, every range
// as triangles, and normals recomputed from those triangles.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/Core/StringFormat.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshDrawing.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Objects/MessageIdentifiers.h"

namespace
{
// The stored indices of one range that lie inside the index bytes, widened to 32 bits.
void ReadRange(const SharedMeshData& data, const SubMesh& subMesh, dynamic_array<uint32_t>& out)
{
    const uint32_t size = data.GetIndexSize();
    if (subMesh.firstByte >= data.m_IndexBuffer.size())
        return;
    const size_t available = (data.m_IndexBuffer.size() - subMesh.firstByte) / size;
    // A range that runs past the buffer is cut short, not refused, so fewer than indexCount
    // indices may come back.
    const size_t count = std::min<size_t>(subMesh.indexCount, available);
    const size_t at = out.size();
    out.resize_uninitialized(at + count);
    for (size_t i = 0; i < count; ++i)
    {
        uint32_t index = 0;
        std::memcpy(&index, data.m_IndexBuffer.data() + subMesh.firstByte + i * size, size);
        out[at + i] = index;
    }
}

void AppendAsBytes(dynamic_array<uint32_t>& out, const dynamic_array<uint8_t>& bytes)
{
    const size_t at = out.size();
    out.resize_uninitialized(at + bytes.size() / 4);
    std::memcpy(out.data() + at, bytes.data(), bytes.size());
}
}

bool Mesh::GetIndices(dynamic_array<uint32_t>& out, int subMeshIndex, bool applyBaseVertex) const
{
    // Cleared first, so a failed call hands back an empty list and not stale indices.
    out.clear();
    if (subMeshIndex < 0 || subMeshIndex >= GetSubMeshCount())
    {
        ErrorStringObject("Failed getting indices. Submesh index is out of bounds.", GetInstanceID());
        return false;
    }
    const SubMesh& subMesh = m_SharedData->m_SubMeshes[size_t(subMeshIndex)];
    ReadRange(*m_SharedData, subMesh, out);
    // A negative base is stored as a wrapped unsigned value and the addition wraps back: index 5
    // with base -2 gives 3.
    if (applyBaseVertex)
        for (uint32_t& index : out)
            index += subMesh.baseVertex;
    return true;
}

bool Mesh::SetIndices(const uint32_t* indices, uint32_t count, int subMeshIndex, int32_t topology, bool calculateBounds, int32_t baseVertex)
{
    // Comes before data is bound, so the reference names the record this mesh may change without
    // affecting other holders.
    UnshareMeshData();
    SharedMeshData& data = *m_SharedData;
    if (indices == nullptr && count != 0)
    {
        ErrorStringObject("failed setting triangles. triangles is NULL", GetInstanceID());
        return false;
    }
    if (subMeshIndex < 0 || subMeshIndex >= GetSubMeshCount())
    {
        ErrorStringObject("Failed setting triangles. Submesh index is out of bounds.", GetInstanceID());
        return false;
    }
    if (topology == kMeshTopologyTriangles && count % 3 != 0)
    {
        ErrorStringObject("Failed setting triangles. The number of supplied triangle indices must be a multiple of 3.", GetInstanceID());
        return false;
    }
    const uint64_t vertexCount = data.vertexData.GetVertexCount();
    // All indices are checked before the first write, so a refused call leaves the geometry as it
    // was.
    for (uint32_t i = 0; i < count; ++i)
    {
        // Tests the vertex actually addressed, in 64 bits so that neither end overflows. With 4
        // vertices and base -1, indices 1 to 4 pass, while 0 and 5 are refused.
        if (int64_t(indices[i]) + baseVertex >= int64_t(vertexCount) || int64_t(indices[i]) + baseVertex < 0)
        {
            ErrorStringObject(FormatString("Failed setting triangles. Some indices are referencing out of bounds vertices. IndexCount: %d, VertexCount: %d",
                                  int(count), int(vertexCount))
                                  .c_str(),
                GetInstanceID());
            return false;
        }
    }
    const uint32_t size = data.GetIndexSize();
    SubMesh& target = data.m_SubMeshes[size_t(subMeshIndex)];
    // The new indices replace the target's old bytes and what follows moves. Take 2-byte indices,
    // a target at byte 6 with 3 indices and an 18-byte buffer: oldEnd is 12 and tail is 6. Writing
    // 6 indices gives newEnd 18 and a 24-byte buffer.
    const size_t first = std::min<size_t>(target.firstByte, data.m_IndexBuffer.size());
    const size_t oldEnd = std::min<size_t>(first + size_t(target.indexCount) * size, data.m_IndexBuffer.size());
    const size_t tail = data.m_IndexBuffer.size() - oldEnd;
    const size_t newEnd = first + size_t(count) * size;
    // The tail is copied out first, because a longer list would overwrite it before it could be
    // moved.
    dynamic_array<uint8_t> after(kMemTempAlloc);
    after.assign(data.m_IndexBuffer.begin() + oldEnd, data.m_IndexBuffer.end());
    data.m_IndexBuffer.resize_uninitialized(newEnd + tail);
    // A null list with count 0 is accepted and empties the range, so memcpy must not be reached
    // with it.
    if (size == 4 && count != 0)
        std::memcpy(data.m_IndexBuffer.data() + first, indices, size_t(count) * 4);
    else if (size == 2)
    {
        for (uint32_t i = 0; i < count; ++i)
        {
            const uint16_t narrow = uint16_t(indices[i]);
            std::memcpy(data.m_IndexBuffer.data() + first + size_t(i) * 2, &narrow, 2);
        }
    }
    if (tail != 0)
        std::memcpy(data.m_IndexBuffer.data() + newEnd, after.data(), tail);
    target.firstByte = uint32_t(first);
    target.indexCount = count;
    target.topology = topology;
    // Later sub-meshes are taken to lie back to back after the target, so each start follows from
    // the one before. In the example above, the next one moves from byte 12 to 18.
    for (size_t s = size_t(subMeshIndex) + 1; s < data.m_SubMeshes.size(); ++s)
        data.m_SubMeshes[s].firstByte = data.m_SubMeshes[s - 1].firstByte + size * data.m_SubMeshes[s - 1].indexCount;
    target.baseVertex = uint32_t(baseVertex);
    RecalculateSubMeshVertexRange(subMeshIndex);
    if (calculateBounds)
        RecalculateSubMeshBounds(subMeshIndex);
    m_UploadFlags |= kMeshIndicesDirty;
    m_CollisionData.MarkChanged();
    NotifyObjectUsers(kOnDidModifyMesh);
    return true;
}

void Mesh::GetTriangles(dynamic_array<uint32_t>& out) const
{
    out.clear();
    dynamic_array<uint32_t> range(kMemTempAlloc);
    dynamic_array<uint8_t> converted(kMemTempAlloc);
    for (const SubMesh& subMesh : m_SharedData->m_SubMeshes)
    {
        // Lines and points report an error and are skipped; the remaining sub-meshes still add
        // their triangles.
        if (subMesh.topology == kMeshTopologyLines || subMesh.topology == kMeshTopologyLineStrip || subMesh.topology == kMeshTopologyPoints)
        {
            ErrorStringObject("Failed getting triangles. Submesh topology is lines or points.", GetInstanceID());
            continue;
        }
        range.clear();
        ReadRange(*m_SharedData, subMesh, range);
        const size_t at = out.size();
        const uint8_t* bytes = reinterpret_cast<const uint8_t*>(range.data());
        converted.clear();
        // The range is already widened to 32 bits, hence the index size of 4 whatever the mesh
        // stores. Four quad indices become 6; ten become 12, as the incomplete third quad is
        // dropped.
        if (subMesh.topology == kMeshTopologyQuads)
            AppendQuadTriangles(bytes, 4, uint32_t(range.size()), converted);
        else if (subMesh.topology == kMeshTopologyTriangleStrip)
            AppendStripTriangles(bytes, 4, uint32_t(range.size()), converted);
        if (subMesh.topology == kMeshTopologyTriangles)
        {
            out.resize_uninitialized(at + range.size());
            std::memcpy(out.data() + at, range.data(), range.size() * 4);
        }
        else
            AppendAsBytes(out, converted);
        // Starts at this sub-mesh's first output, since earlier entries already carry their own
        // base vertex.
        for (size_t i = at; i < out.size(); ++i)
            out[i] += subMesh.baseVertex;
    }
}

// Builds smooth normals by adding each triangle's face vector to its three corners and then
// scaling each sum to length 1. Triangles sharing a vertex index blend there, while separate
// vertices at the same position are not merged.
void Mesh::RecalculateNormals()
{
    const uint32_t vertexCount = m_SharedData->vertexData.GetVertexCount();
    if (vertexCount != 0)
    {
        dynamic_array<uint32_t> triangles(kMemTempAlloc);
        GetTriangles(triangles);
        ResizeVertices(vertexCount, m_SharedData->vertexData.GetChannelMask() | (1u << kShaderChannelNormal));
        // Iterators are taken after ResizeVertices, because adding the normal channel can move the
        // vertex storage.
        VertexData& vertices = GetWritableMeshData().vertexData;
        StrideIterator<const float> p = vertices.MakeStrideIterator<const float>(kShaderChannelVertex, kVertexFormatFloat, 3);
        StrideIterator<float> n = vertices.MakeStrideIterator<float>(kShaderChannelNormal, kVertexFormatFloat, 3);
        if (!n.IsEmpty())
        {
            for (uint32_t v = 0; v < vertexCount; ++v)
                std::memset(&n[v], 0, 12);
            for (size_t t = 0; !p.IsEmpty() && t + 3 <= triangles.size(); t += 3)
            {
                const uint32_t i0 = triangles[t], i1 = triangles[t + 1], i2 = triangles[t + 2];
                // Stored indices may lie outside the vertices, so such a triangle is skipped
                // before the iterators are indexed.
                if (i0 >= vertexCount || i1 >= vertexCount || i2 >= vertexCount)
                    continue;
                const float* a = &p[i0];
                const float* b = &p[i1];
                const float* c = &p[i2];
                const float e1[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
                const float e2[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
                // Cross product of two edges, left unnormalised so that larger triangles weigh
                // more. Corners (0,0,0), (1,0,0) and (0,1,0) give (0,0,1); doubling both edges
                // gives length 4.
                const float face[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2], e1[0] * e2[1] - e1[1] * e2[0]};
                for (uint32_t index : {i0, i1, i2})
                    for (int k = 0; k < 3; ++k)
                        (&n[index])[k] += face[k];
            }
            for (uint32_t v = 0; v < vertexCount; ++v)
            {
                float* normal = &n[v];
                const float length = std::sqrt(normal[0] * normal[0] + normal[1] * normal[1] + normal[2] * normal[2]);
                // A vertex that no triangle uses, or whose faces cancel out, keeps a zero normal,
                // which avoids a division by zero.
                if (length > 0.0f)
                    for (int k = 0; k < 3; ++k)
                        normal[k] /= length;
            }
        }
    }
    m_UploadFlags |= kMeshVerticesDirty;
    NotifyObjectUsers(kOnDidModifyMesh);
}
