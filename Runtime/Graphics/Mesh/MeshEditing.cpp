// The mesh's editing operations for native writers.
#include <algorithm>
#include <cstring>

#include "Runtime/Core/StringFormat.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Objects/MessageIdentifiers.h"

namespace
{
constexpr uint32_t kPositionChannel = 1u << kShaderChannelVertex;

uint32_t IndexSize(const SharedMeshData& data)
{
    return data.indexFormat == kMeshIndexFormat32 ? 4u : 2u;
}

// The largest index plus base vertex of every sub-mesh, plus one; 0 without indices.
uint64_t VerticesReferenced(const SharedMeshData& data)
{
    const uint32_t size = IndexSize(data);
    uint64_t needed = 0;
    for (const SubMesh& subMesh : data.m_SubMeshes)
    {
        const size_t first = subMesh.firstByte;
        if (first >= data.m_IndexBuffer.size())
            continue;
        const size_t available = (data.m_IndexBuffer.size() - first) / size;
        // Counts only indices whose bytes exist: a range at byte 4 of a 10-byte buffer with 2-byte
        // indices yields at most 3.
        const size_t count = std::min<size_t>(subMesh.indexCount, available);
        for (size_t i = 0; i < count; ++i)
        {
            uint32_t index = 0;
            // The variable starts at 0 and receives 2 or 4 bytes, so 16-bit indices widen
            // correctly on a little-endian machine.
            std::memcpy(&index, data.m_IndexBuffer.data() + first + i * size, size);
            needed = std::max<uint64_t>(needed, uint64_t(index) + uint64_t(subMesh.baseVertex) + 1);
        }
    }
    return needed;
}
}

bool Mesh::SetVertices(const Vector3f* positions, uint32_t count)
{
    const uint32_t oldCount = m_SharedData->vertexData.GetVertexCount();
    // Only shrinking can leave an index without its vertex. The check comes before
    // GetWritableMeshData, so a refused call leaves the mesh unchanged.
    if (oldCount > count && VerticesReferenced(*m_SharedData) > count)
    {
        ErrorStringObject("Mesh.vertices is too small. The supplied vertex array has less vertices than are referenced by the triangles array.",
            GetInstanceID());
        return false;
    }
    SharedMeshData& data = GetWritableMeshData();
    VertexData& vertices = data.vertexData;
    const uint32_t oldMask = vertices.GetChannelMask();
    if (count != oldCount || (oldMask & kPositionChannel) == 0)
    {
        const uint32_t newMask = oldMask | kPositionChannel;
        // With positions present and no skinning placement to choose, the mesh layout is the current one.
        if ((oldMask & kPositionChannel) != 0 && (newMask & (1u << kShaderChannelBlendIndices)) == 0 && m_Shapes.channels.empty())
            vertices.ResizeInPlacement(count);
        else
            vertices.Resize(count, kPositionChannel, 0, GetMeshStreamsLayout(vertices, newMask, !m_Shapes.channels.empty()),
                DefaultVertexChannelsLayout());
        // Vertices added by growth have no data in the other channels: going from 100 to 150 fills
        // 50 entries from vertex 100 on. Positions are left to the copy below.
        if (count > oldCount && oldCount != 0 && (oldMask & ~kPositionChannel) != 0)
            vertices.FillDefaultValues(oldCount, count - oldCount, oldMask & ~kPositionChannel);
    }
    StrideIterator<float> p = vertices.MakeStrideIterator<float>(kShaderChannelVertex, kVertexFormatFloat, 3);
    if (!p.IsEmpty() && positions != nullptr)
    {
        // Positions alone in their stream lie packed: one copy (scripts hand over thousands every frame).
        if (p.stride == sizeof(Vector3f))
            std::memcpy(p.pointer, positions, size_t(count) * sizeof(Vector3f));
        else
            for (uint32_t v = 0; v < count; ++v)
                std::memcpy(&p[v], &positions[v], sizeof(Vector3f));
    }
    m_UploadFlags |= kMeshVerticesDirty;
    m_CollisionData.MarkChanged();
    NotifyObjectUsers(kOnDidModifyMesh);
    // Bounds are recomputed only when the count changes. Moving the same number of vertices keeps
    // the stored bounds, so refreshing them is up to the caller.
    if (oldCount != count)
        RecalculateBounds();
    return true;
}

// Records writes made directly into the mesh data. Flags are ORed in, so earlier changes stay
// pending. Only indices and positions shape the physics meshes, so a change to normals or other
// channels does not mark them.
void Mesh::MarkModified(uint32_t changedChannels, bool indicesChanged)
{
    if (changedChannels != 0)
        m_UploadFlags |= kMeshVerticesDirty;
    if (indicesChanged)
        m_UploadFlags |= kMeshIndicesDirty;
    if (indicesChanged || (changedChannels & kPositionChannel) != 0)
        m_CollisionData.MarkChanged();
    NotifyObjectUsers(kOnDidModifyMesh);
}

void Mesh::ResizeVertices(uint32_t count, uint32_t channelMask)
{
    const VertexData& current = m_SharedData->vertexData;
    if (count == current.GetVertexCount() && channelMask == current.GetChannelMask())
        return;
    VertexData& vertices = GetWritableMeshData().vertexData;
    const uint32_t oldMask = vertices.GetChannelMask();
    // The third argument names the channels to drop: an old mask of 7 with a new mask of 5 drops
    // 2.
    vertices.Resize(count, channelMask, oldMask & ~channelMask, GetMeshStreamsLayout(vertices, channelMask, !m_Shapes.channels.empty()),
        DefaultVertexChannelsLayout());
    // Users are not told here; the caller finishes with MarkModified or its own notification, as
    // RecalculateNormals does.
    m_UploadFlags |= kMeshVerticesDirty;
}

// Sizes the index bytes alone: 6 indices take 12 bytes in the 16-bit format. Sub-mesh ranges,
// upload flags and notification are untouched, so the caller sets the ranges and reports the
// change through MarkModified.
void Mesh::SetIndexCount(uint32_t count)
{
    SharedMeshData& data = GetWritableMeshData();
    data.m_IndexBuffer.resize_initialized(size_t(count) * IndexSize(data));
}

void Mesh::SetSubMeshCount(uint32_t count, bool recalculateBounds)
{
    SharedMeshData& data = GetWritableMeshData();
    if (count == 0)
    {
        data.m_IndexBuffer.clear_dealloc();
        data.m_SubMeshes.clear_dealloc();
        return;
    }
    if (count < data.m_SubMeshes.size())
    {
        // Cutting at the start of the first removed sub-mesh relies on ranges lying in order: with
        // starts 0, 12 and 24, keeping one leaves 12 bytes.
        const size_t cut = std::min<size_t>(data.m_SubMeshes[count].firstByte, data.m_IndexBuffer.size());
        data.m_IndexBuffer.resize_uninitialized(cut);
        data.m_SubMeshes.resize_uninitialized(count);
        return;
    }
    while (data.m_SubMeshes.size() < count)
    {
        SubMesh subMesh;
        // A new sub-mesh starts at the end of the index bytes, where SetIndices can later insert
        // its indices.
        subMesh.firstByte = uint32_t(data.m_IndexBuffer.size());
        data.m_SubMeshes.push_back(subMesh);
    }
    if (recalculateBounds)
        RecalculateBounds();
}

void Mesh::Clear(bool keepVertexLayout)
{
    // Read before anything is cleared, since dropping the layout also drops the mask that decides
    // the vertex upload flag.
    const bool hadChannels = m_SharedData->vertexData.GetChannelMask() != 0;
    // Geometry a renderer still holds is not copied only to be emptied: a fresh record takes what clearing keeps.
    if (m_SharedData->refCount.load(std::memory_order_acquire) != 1)
    {
        // The copy is made before Release, which may free the record it reads from.
        SharedMeshData* cleared = m_SharedData->CreateClearedCopy(GetMemoryLabel(), keepVertexLayout);
        m_SharedData->Release();
        m_SharedData = cleared;
    }
    SharedMeshData& data = GetWritableMeshData();
    data.m_SubMeshes.clear_dealloc();
    m_Shapes.vertices.clear_dealloc();
    m_Shapes.shapes.clear_dealloc();
    m_Shapes.channels.clear();
    m_Shapes.fullWeights.clear_dealloc();
    data.m_IndexBuffer.clear_dealloc();
    if (data.vertexData.GetVertexCount() != 0)
    {
        if (keepVertexLayout)
            data.vertexData.ClearVertices();
        else
        {
            // Swapping hands the old vertex storage to a local, which frees it at the end of the
            // block.
            VertexData empty(GetMemoryLabel());
            data.vertexData.Swap(empty);
        }
    }
    data.ClearBoneWeightCaches();
    DeleteDataBoundBuffers();
    m_UploadFlags |= kMeshIndicesDirty;
    if (hadChannels)
        m_UploadFlags |= kMeshVerticesDirty;
    m_CollisionData.MarkChanged();
    NotifyObjectUsers(kOnDidModifyMesh);
}
