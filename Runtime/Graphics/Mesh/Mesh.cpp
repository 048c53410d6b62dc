/*
 * Manages a mesh's geometry, bounds and lifetime. Geometry sits in a reference-counted
 * SharedMeshData and GPU buffers in a MeshBuffers set; MeshRenderingData takes references on both,
 * so they stay alive while the mesh changes or goes away. The recalculation methods call
 * UnshareMeshData before writing, and the bounds ones then message the object users. On load,
 * PrepareLoadedAsset prepares collision data or queues a streamed load, and AwakeAfterLoad
 * finishes that load or uploads the mesh. CleanupBeforeDestroy gives up the records and leaves
 * m_SharedData null, after which the geometry methods must not be called.
 */
#include "Runtime/Graphics/Mesh/Mesh.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "Runtime/Core/StringFormat.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/SharedGeometryRecords.h"
#include "Runtime/Graphics/Mesh/MeshAsyncUpload.h"
#include "Runtime/Graphics/Mesh/MeshIDGenerator.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageHandlers.h"
#include "Runtime/Objects/MessageIdentifiers.h"

ORVAN_IMPLEMENT_CLASS(Mesh, nullptr, nullptr, nullptr)

namespace
{
// Takes p into [mn, mx].
[[gnu::always_inline]] inline void Encapsulate(Vector3f& mn, Vector3f& mx, const Vector3f& p)
{
    mn.x = std::min(mn.x, p.x);
    mn.y = std::min(mn.y, p.y);
    mn.z = std::min(mn.z, p.z);
    mx.x = std::max(mx.x, p.x);
    mx.y = std::max(mx.y, p.y);
    mx.z = std::max(mx.z, p.z);
}

// AABB takes a centre and half sizes: from -1 to 3 on an axis gives centre 1 and extent 2.
AABB BoundsFromMinMax(const Vector3f& mn, const Vector3f& mx)
{
    return AABB(Vector3f((mn.x + mx.x) * 0.5f, (mn.y + mx.y) * 0.5f, (mn.z + mx.z) * 0.5f),
        Vector3f((mx.x - mn.x) * 0.5f, (mx.y - mn.y) * 0.5f, (mx.z - mn.z) * 0.5f));
}

constexpr float kInfinity = std::numeric_limits<float>::infinity();

// Does no range check: the caller must keep byteOffset plus the index size inside the buffer. The
// bytes are copied out because the offset need not be aligned for the index type.
uint32_t ReadIndex(const SharedMeshData& data, uint32_t byteOffset)
{
    if (data.indexFormat == kMeshIndexFormat32)
    {
        uint32_t value;
        std::memcpy(&value, data.m_IndexBuffer.data() + byteOffset, 4);
        return value;
    }
    uint16_t value;
    std::memcpy(&value, data.m_IndexBuffer.data() + byteOffset, 2);
    return value;
}

// Takes into [mn, mx] the positions of the vertices named by count indices of one width, each plus
// the base vertex; a vertex past the last is skipped. Answers whether any position was taken.
template<typename Index>
bool EncapsulateIndexedPositions(const uint8_t* indices, uint32_t count, uint64_t baseVertex, const StrideIterator<const float>& positions,
    uint32_t vertexCount, Vector3f& mn, Vector3f& mx)
{
    bool any = false;
    for (uint32_t i = 0; i < count; ++i)
    {
        Index index;
        std::memcpy(&index, indices + size_t(i) * sizeof(Index), sizeof(Index));
        // Added in 64 bits, so a large base vertex cannot wrap round to a valid but wrong vertex.
        const uint64_t vertex = baseVertex + index;
        if (vertex >= vertexCount)
            continue;
        const float* p = &positions[size_t(vertex)];
        Encapsulate(mn, mx, Vector3f(p[0], p[1], p[2]));
        any = true;
    }
    return any;
}

// Widens the limits it is given, so the caller starts lowest at the maximum and highest at 0. The
// indices are raw, without the base vertex.
template<typename Index>
void IndexRange(const uint8_t* indices, uint32_t count, uint32_t& lowest, uint32_t& highest)
{
    for (uint32_t i = 0; i < count; ++i)
    {
        Index index;
        std::memcpy(&index, indices + size_t(i) * sizeof(Index), sizeof(Index));
        lowest = std::min<uint32_t>(lowest, index);
        highest = std::max<uint32_t>(highest, index);
    }
}

// The whole indices of a range that lie inside the index bytes.
uint32_t UsableIndexCount(const SharedMeshData& data, const SubMesh& subMesh)
{
    const uint64_t size = data.m_IndexBuffer.size();
    // Also keeps the subtraction below from wrapping. With 100 index bytes and firstByte 90, 10
    // bytes are left: five 16-bit indices or two 32-bit ones, however many the sub-mesh claims.
    if (subMesh.firstByte >= size)
        return 0;
    // Index sizes are 2 or 4: a shift, not the 64-bit division a variable divisor compiles to.
    const uint64_t fit = (size - subMesh.firstByte) >> (data.indexFormat == kMeshIndexFormat32 ? 2 : 1);
    return uint32_t(std::min<uint64_t>(subMesh.indexCount, fit));
}

// Drops one reference on a buffer set; without a device no buffers can exist, so the record is
// only freed.
void DropMeshBuffers(MeshBuffers*& set)
{
    if (set == nullptr)
        return;
    if (GfxDevice* device = GetGfxDeviceInstancePointer())
        set->Release(*device);
    else if (DropSharedReference(set->refCount))
    {
        // The label is copied first, as it lives in the record being deleted.
        const MemLabelId label = set->label;
        ORVAN_DELETE(set, label);
    }
    set = nullptr;
}
}

Mesh::Mesh(MemLabelId label, ObjectCreationMode mode)
    : NamedObject(label, mode)
    , m_SharedData(ORVAN_NEW(SharedMeshData, label, label))
    , m_Buffers(ORVAN_NEW(MeshBuffers, label, label))
{
}

// The null and zero tests make this a no-op for what CleanupBeforeDestroy has already let go of,
// so nothing is released twice.
Mesh::~Mesh()
{
    // Normally done by the clean-up; a mesh deleted without it still lets go of its records.
    if (m_SharedData != nullptr)
        m_SharedData->Release();
    DropMeshBuffers(m_Buffers);
    if (m_MeshID != 0)
        GetMeshIDGenerator().Free(m_MeshID);
}

// Gives the mesh a record of its own. The copy is made before the old record is released, since
// that may be its last reference. Other holders keep the old record, and pointers taken from this
// mesh's data earlier no longer refer to what it uses.
void Mesh::CopySharedMeshData()
{
    SharedMeshData* copy = m_SharedData->CreateCopy(GetMemoryLabel());
    m_SharedData->Release();
    m_SharedData = copy;
}

// The caller owns the added reference and has to release it. The record then stays alive even if
// the mesh switches to a copy.
SharedMeshData* Mesh::AcquireSharedMeshData() const
{
    m_SharedData->AddRef();
    return m_SharedData;
}

void Mesh::SendToObjectUsers(const MessageIdentifier& message)
{
    MessageData data;
    data.type = GetClassTypeStatic();
    data.data = reinterpret_cast<intptr_t>(this);
    // A handler may unlink its own node: the cursor moves on before each call.
    ListNode<Object>* node = m_ObjectUsers.first();
    while (node != nullptr && node != m_ObjectUsers.end())
    {
        ListNode<Object>* next = node->GetNext();
        if (Object* user = node->GetData())
            SendMessageToObject(*user, message, data);
        node = next;
    }
}

namespace
{
// One sub-mesh's bounds from positions the caller has found: a whole-mesh recalculation looks the
// position channel up once for the mesh and all its sub-meshes.
void SubMeshBoundsFromPositions(const SharedMeshData& data, SubMesh& subMesh, const StrideIterator<const float>& positions)
{
    const uint32_t count = UsableIndexCount(data, subMesh);
    const uint32_t vertexCount = data.vertexData.GetVertexCount();
    // Starting inside out, at +infinity and -infinity, lets the first position set both ends. If
    // no position is taken, the box would stay infinite, so any selects a zero box at the origin
    // instead.
    Vector3f mn(kInfinity, kInfinity, kInfinity);
    Vector3f mx(-kInfinity, -kInfinity, -kInfinity);
    bool any = false;
    if (!positions.IsEmpty() && count != 0)
    {
        const uint8_t* indices = data.m_IndexBuffer.data() + subMesh.firstByte;
        any = data.indexFormat == kMeshIndexFormat32
                ? EncapsulateIndexedPositions<uint32_t>(indices, count, subMesh.baseVertex, positions, vertexCount, mn, mx)
                : EncapsulateIndexedPositions<uint16_t>(indices, count, subMesh.baseVertex, positions, vertexCount, mn, mx);
    }
    subMesh.localAABB = any ? BoundsFromMinMax(mn, mx) : AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
}
}

// Writes only to the sub-mesh passed in and sends no message; callers handle unsharing and
// notifying.
void Mesh::ComputeSubMeshBounds(SubMesh& subMesh) const
{
    const SharedMeshData& data = *m_SharedData;
    SubMeshBoundsFromPositions(data, subMesh, data.vertexData.MakeStrideIterator<const float>(kShaderChannelVertex, kVertexFormatFloat, 3));
}

void Mesh::RecalculateBounds()
{
    // Must come before data is bound: a copy replaces m_SharedData, and the reference and the
    // position iterator would point into the old record.
    UnshareMeshData();
    SharedMeshData& data = *m_SharedData;
    const uint32_t vertexCount = data.vertexData.GetVertexCount();
    Vector3f mn(kInfinity, kInfinity, kInfinity);
    Vector3f mx(-kInfinity, -kInfinity, -kInfinity);
    bool any = false;
    StrideIterator<const float> positions = data.vertexData.MakeStrideIterator<const float>(kShaderChannelVertex, kVertexFormatFloat, 3);
    if (vertexCount > 0 && !positions.IsEmpty())
    {
        for (uint32_t v = 0; v < vertexCount; ++v)
        {
            const float* p = &positions[v];
            Encapsulate(mn, mx, Vector3f(p[0], p[1], p[2]));
        }
        any = true;
        // Blend-shape deltas widen the mesh bounds, not the sub-mesh bounds.
        for (const BlendShapeVertex& shapeVertex : m_Shapes.vertices)
        {
            if (shapeVertex.index >= vertexCount)
                continue;
            const float* p = &positions[shapeVertex.index];
            // Each delta is added alone and in full to its vertex's base position. A vertex at x =
            // 1 with a delta of 2 stretches the box to 3.
            Encapsulate(mn, mx, Vector3f(p[0] + shapeVertex.vertex.x, p[1] + shapeVertex.vertex.y, p[2] + shapeVertex.vertex.z));
        }
    }
    m_LocalAABB = any ? BoundsFromMinMax(mn, mx) : AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
    for (SubMesh& subMesh : data.m_SubMeshes)
        SubMeshBoundsFromPositions(data, subMesh, positions);
    // Sent once, after the mesh and sub-mesh boxes are all set, so a handler sees them in
    // agreement.
    NotifyObjectUsers(kOnDidModifyMeshBounds);
}

// An index out of range is ignored without an error. The mesh's own box is not recomputed here,
// though users are told that bounds changed.
void Mesh::RecalculateSubMeshBounds(int subMeshIndex)
{
    if (subMeshIndex < 0 || subMeshIndex >= GetSubMeshCount())
        return;
    UnshareMeshData();
    ComputeSubMeshBounds(m_SharedData->m_SubMeshes[size_t(subMeshIndex)]);
    NotifyObjectUsers(kOnDidModifyMeshBounds);
}

// Finds the span of raw indices a sub-mesh uses. The base vertex is not added, so firstVertex is
// relative to it. No message is sent, as the bounds do not change.
void Mesh::RecalculateSubMeshVertexRange(int subMeshIndex)
{
    if (subMeshIndex < 0 || subMeshIndex >= GetSubMeshCount())
        return;
    UnshareMeshData();
    SharedMeshData& data = *m_SharedData;
    SubMesh& subMesh = data.m_SubMeshes[size_t(subMeshIndex)];
    const uint32_t count = UsableIndexCount(data, subMesh);
    // Without this case the untouched start values would go into the subtraction below.
    if (count == 0)
    {
        subMesh.baseVertex = 0;
        subMesh.firstVertex = 0;
        subMesh.vertexCount = 0;
        return;
    }
    uint32_t lowest = std::numeric_limits<uint32_t>::max();
    uint32_t highest = 0;
    const uint8_t* indices = data.m_IndexBuffer.data() + subMesh.firstByte;
    if (data.indexFormat == kMeshIndexFormat32)
        IndexRange<uint32_t>(indices, count, lowest, highest);
    else
        IndexRange<uint16_t>(indices, count, lowest, highest);
    subMesh.firstVertex = lowest;
    // Both ends count: indices 5, 9 and 7 give firstVertex 5 and vertexCount 5, including vertices
    // in between that no index names.
    subMesh.vertexCount = highest - lowest + 1;
}

// Null means a bad sub-mesh index or a range that starts past the index bytes. The pointer goes
// into the shared record and holds only as long as that record and its index buffer stay as they
// are.
const uint8_t* Mesh::GetSubMeshIndexPointer(int subMeshIndex) const
{
    if (subMeshIndex < 0 || subMeshIndex >= GetSubMeshCount())
        return nullptr;
    const SubMesh& subMesh = m_SharedData->m_SubMeshes[size_t(subMeshIndex)];
    if (subMesh.firstByte >= m_SharedData->m_IndexBuffer.size())
        return nullptr;
    return m_SharedData->m_IndexBuffer.data() + subMesh.firstByte;
}

float Mesh::GetMeshMetric(int uvSetIndex) const
{
    // Metrics exist for UV sets 0 and 1. Other sets post an error and get 1, a neutral factor.
    if (uvSetIndex == 0 || uvSetIndex == 1)
        return m_MeshMetrics[uvSetIndex];
    ErrorString(FormatString("Invalid uvSetIndex %d for GetMeshMetric on %s", uvSetIndex, GetName()).c_str());
    return 1.0f;
}

void Mesh::DeleteDataBoundBuffers()
{
    GfxDevice* device = GetGfxDeviceInstancePointer();
    // Starts at 1 because slot 0 is the long-lived buffer, which only CleanupBeforeDestroy
    // releases. Without a device the slots are simply reset.
    for (int i = 1; i < 4; ++i)
    {
        MeshDerivedBuffer& derived = m_DerivedBuffers[i];
        if (device != nullptr && derived.buffer != nullptr)
            device->ReleaseGpuBuffer(derived.buffer);
        if (device != nullptr && derived.computeBufferID != 0)
            device->ReleaseComputeBufferID(derived.computeBufferID);
        derived = MeshDerivedBuffer{};
    }
}

void Mesh::CleanupBeforeDestroy()
{
    // Unregistering cleans up too: a mesh already cleaned up has nothing left to let go of.
    if (m_SharedData == nullptr)
        return;
    // The pending upload goes first, before the data and buffers it belongs to are given up.
    ReleaseMeshAsyncUploadCommand(m_AsyncCommand);
    m_AsyncCommand = nullptr;
    // Users are told while the shared data still exists, so a handler can still read the mesh. The
    // list is cleared only after that.
    NotifyObjectUsers(kOnDidModifyMeshDelete);
    m_ObjectUsers.clear();
    m_CollisionData.Release();
    GfxDevice* device = GetGfxDeviceInstancePointer();
    if (device != nullptr)
    {
        // A MeshRenderingData may hold the same buffer set. The mesh takes a set of its own before
        // deleting, so the buffers of other holders are left alone.
        MakeMeshBuffersExclusive(m_Buffers, GetMemoryLabel(), *device);
        m_Buffers->DeleteBuffers(*device);
        DeleteDataBoundBuffers();
        MeshDerivedBuffer& longLived = m_DerivedBuffers[0];
        if (longLived.buffer != nullptr)
            device->ReleaseGpuBuffer(longLived.buffer);
        if (longLived.computeBufferID != 0)
            device->ReleaseComputeBufferID(longLived.computeBufferID);
        longLived = MeshDerivedBuffer{};
    }
    // Marks vertices and indices as needing an upload again, since the buffers that held them are
    // gone.
    m_UploadFlags = kMeshVerticesDirty | kMeshIndicesDirty;
    m_SharedData->Release();
    // Null is also the mark that the clean-up has run, tested at the top and in the destructor.
    m_SharedData = nullptr;
    DropMeshBuffers(m_Buffers);
    GetMeshIDGenerator().Free(m_MeshID);
    m_MeshID = 0;
    NamedObject::CleanupBeforeDestroy();
}

// A pending command means the geometry was streamed, so that load is finished; otherwise the
// loaded data is uploaded directly. The ID is allocated once and kept if the mesh awakes again.
void Mesh::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    NamedObject::AwakeAfterLoad(mode);
    if (m_AsyncCommand != nullptr)
        FinishStreamedLoad();
    else
        UploadMeshData(!m_IsReadable);
    if (m_MeshID == 0)
        m_MeshID = GetMeshIDGenerator().Allocate();
}

void Mesh::PrepareLoadedAsset()
{
    NamedObject::PrepareLoadedAsset();
    // Collision data is prepared here only when the geometry came with the asset. With a stream
    // path it is still to be read, so a load is queued.
    if (streamPath.empty())
        m_CollisionData.Prepare(*this, m_MeshUsageFlags);
    else
        QueueStreamedLoad();
}

// Makes loaded sub-meshes fit the data that actually arrived: counts are cut to the index bytes
// present, and a sub-mesh that names a missing vertex is emptied as a whole.
void Mesh::CheckLoadedSubMeshes()
{
    SharedMeshData& data = *m_SharedData;
    const uint32_t vertexCount = data.vertexData.GetVertexCount();
    for (size_t s = 0; s < data.m_SubMeshes.size(); ++s)
    {
        SubMesh& subMesh = data.m_SubMeshes[s];
        // Has to come before the loop, because ReadIndex does not check its offset.
        subMesh.indexCount = UsableIndexCount(data, subMesh);
        uint64_t highest = 0;
        for (uint32_t i = 0; i < subMesh.indexCount; ++i)
            highest = std::max<uint64_t>(highest, ReadIndex(data, subMesh.firstByte + i * data.GetIndexSize()));
        // A highest index of 90 with base vertex 20 reaches vertex 110, so in a mesh of 100
        // vertices the sub-mesh is dropped. An empty one skips the test, as its highest of 0 names
        // no vertex.
        if (subMesh.indexCount != 0 && highest + subMesh.baseVertex >= vertexCount)
        {
            ErrorString(FormatString("Mesh '%s': submesh %d indexes vertex %llu but the mesh has %u vertices; the submesh is emptied",
                GetName(), int(s), static_cast<unsigned long long>(highest + subMesh.baseVertex), vertexCount)
                            .c_str());
            subMesh.indexCount = 0;
        }
        if (subMesh.indexCount == 0)
        {
            subMesh.baseVertex = 0;
            subMesh.firstVertex = 0;
            subMesh.vertexCount = 0;
            subMesh.localAABB = AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
        }
    }
}

void MeshRenderingData::Init(const Mesh& mesh, const Mesh* additionalMesh)
{
    // Lets go of what an earlier Init took, so the struct can be filled again without losing
    // references.
    Release();
    sharedData = mesh.AcquireSharedMeshData();
    buffers = mesh.GetMeshBuffers();
    // AcquireSharedMeshData already adds a reference, while GetMeshBuffers only returns the
    // pointer, so the buffer set needs its own AddRef. Release drops one of each.
    buffers->AddRef();
    if (additionalMesh != nullptr)
    {
        additionalSharedData = additionalMesh->AcquireSharedMeshData();
        additionalBuffers = additionalMesh->GetMeshBuffers();
        additionalBuffers->AddRef();
    }
}

void MeshRenderingData::Release()
{
    GfxDevice* device = GetGfxDeviceInstancePointer();
    // With a device the reference is handed to it to release; without one it is dropped directly.
    // The pointer is cleared either way, so calling Release twice, or before Init, does nothing
    // more.
    auto dropData = [device](SharedMeshData*& data) {
        if (data == nullptr)
            return;
        if (device != nullptr)
            device->ReleaseSharedMeshData(data);
        else
            data->Release();
        data = nullptr;
    };
    dropData(sharedData);
    dropData(additionalSharedData);
    DropMeshBuffers(buffers);
    DropMeshBuffers(additionalBuffers);
}
