// Device buffers of a mesh: upload from the CPU copy, freeing that copy afterwards, the buffer list
// and draw ranges handed to the drawing code.
#include <cmath>
#include <cstring>

#include "Runtime/Core/StringFormat.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/MeshBatchDrawing.h"
#include "Runtime/GfxDevice/MeshVertexFormat.h"
#include "Runtime/GfxDevice/VertexDataConversion.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshDrawing.h"
#include "Runtime/Graphics/TriangleStripConversion.h"
#include "Runtime/Logging/LogAssert.h"

namespace
{
// A stream holding at least one of these channels gets a compute buffer ID when the mesh has blend
// indices and the device caps report compute vertex buffers.
constexpr uint32_t kSkinnedComputeChannels = (1u << kShaderChannelVertex) | (1u << kShaderChannelNormal) | (1u << kShaderChannelTangent) |
    (1u << kShaderChannelBlendWeights) | (1u << kShaderChannelBlendIndices);
// Tested separately for meshes with blend shapes. Blend weights and indices are not in it, so a
// stream with nothing but those fails this test while passing the skinning one.
constexpr uint32_t kBlendShapeComputeChannels = (1u << kShaderChannelVertex) | (1u << kShaderChannelNormal) | (1u << kShaderChannelTangent);

// Copies through memcpy because the bytes need not be aligned for the index type. Every size other
// than 4 is read as 2 bytes and widened. The caller must have checked that index i lies inside the
// buffer.
uint32_t ReadIndexAt(const uint8_t* bytes, uint32_t indexSize, uint32_t i)
{
    if (indexSize == 4)
    {
        uint32_t value;
        std::memcpy(&value, bytes + size_t(i) * 4, 4);
        return value;
    }
    uint16_t value;
    std::memcpy(&value, bytes + size_t(i) * 2, 2);
    return value;
}

// Writes the value at the buffer's own index size. At 2 bytes the upper half of the value is
// dropped, so it must not exceed 65535; indices read from a buffer of the same size fit.
void AppendIndex(dynamic_array<uint8_t>& out, uint32_t indexSize, uint32_t value)
{
    const size_t at = out.size();
    // The old size is taken first as the write position, and data() is asked for again after the
    // resize because growing may move the bytes.
    out.resize_uninitialized(at + indexSize);
    if (indexSize == 4)
        std::memcpy(out.data() + at, &value, 4);
    else
    {
        const uint16_t narrow = uint16_t(value);
        std::memcpy(out.data() + at, &narrow, 2);
    }
}

void AppendTriangle(dynamic_array<uint8_t>& out, uint32_t indexSize, uint32_t a, uint32_t b, uint32_t c)
{
    AppendIndex(out, indexSize, a);
    AppendIndex(out, indexSize, b);
    AppendIndex(out, indexSize, c);
}
}

// Splits each quad a, b, c, d along the diagonal a-c into a, b, c and a, c, d, which keeps the
// quad's winding. Leftover indices are ignored: a count of 10 gives 2 quads and returns 12. The
// source must not point into the output, which may move while it grows.
uint32_t AppendQuadTriangles(const uint8_t* indices, uint32_t indexSize, uint32_t count, dynamic_array<uint8_t>& out)
{
    if (count < 4)
        return 0;
    const uint32_t quads = count / 4;
    for (uint32_t q = 0; q < quads; ++q)
    {
        const uint32_t a = ReadIndexAt(indices, indexSize, 4 * q), b = ReadIndexAt(indices, indexSize, 4 * q + 1);
        const uint32_t c = ReadIndexAt(indices, indexSize, 4 * q + 2), d = ReadIndexAt(indices, indexSize, 4 * q + 3);
        AppendTriangle(out, indexSize, a, b, c);
        AppendTriangle(out, indexSize, a, c, d);
    }
    return quads * 6;
}

// Returns the number of indices the converter really produced, which the caller stores as the
// length of the copy. Fewer than three indices form no triangle and append nothing.
uint32_t AppendStripTriangles(const uint8_t* indices, uint32_t indexSize, uint32_t count, dynamic_array<uint8_t>& out)
{
    if (count < 3)
        return 0;
    // The strip's indices may lie unaligned in the byte buffer: read them out, convert, write them back at their size.
    dynamic_array<uint32_t> strip(kMemTempAlloc);
    strip.resize_uninitialized(count);
    for (uint32_t j = 0; j < count; ++j)
        strip[j] = ReadIndexAt(indices, indexSize, j);
    dynamic_array<uint32_t> triangles(kMemTempAlloc);
    AppendStripAsTriangles32(strip.data(), count, triangles);
    for (const uint32_t index : triangles)
        AppendIndex(out, indexSize, index);
    return uint32_t(triangles.size());
}

// Gives quad and strip submeshes a triangle list version. The output starts with the whole
// original index buffer and the lists follow it, so the existing byte ranges stay valid in the
// combined buffer. For one quad submesh of 8 two-byte indices, the 16 original bytes come first,
// then a copy of 12 indices from byte 16, 40 bytes in all.
bool Mesh::BuildTriangleCopies(dynamic_array<uint8_t>& indices)
{
    bool needed = false;
    for (const SubMesh& subMesh : m_SharedData->m_SubMeshes)
        needed |= subMesh.topology == kMeshTopologyQuads || subMesh.topology == kMeshTopologyTriangleStrip;
    // Looking first spares a mesh without quads or strips the unsharing below; the output is left
    // untouched in that case.
    if (!needed)
        return false;
    // The copy ranges are written into the submeshes below, so the data has to be this mesh's own
    // before the reference to it is taken.
    UnshareMeshData();
    SharedMeshData& data = *m_SharedData;
    const uint32_t indexSize = data.GetIndexSize();
    indices.assign(data.m_IndexBuffer.begin(), data.m_IndexBuffer.end());
    for (SubMesh& subMesh : data.m_SubMeshes)
    {
        if (subMesh.topology != kMeshTopologyQuads && subMesh.topology != kMeshTopologyTriangleStrip)
            continue;
        // Ranges are checked against the index bytes when loaded and edited; a stale one copies nothing.
        const uint64_t end = uint64_t(subMesh.firstByte) + uint64_t(subMesh.indexCount) * indexSize;
        // The end is summed in 64 bits and so cannot wrap. Six 2-byte indices from byte 12 end at
        // 24: a 24-byte buffer passes, a 22-byte one gives count 0, for which both append
        // functions write nothing and return 0.
        const uint32_t count = end <= data.m_IndexBuffer.size() ? subMesh.indexCount : 0;
        subMesh.triangleCopyFirstByte = uint32_t(indices.size());
        // Reads from the mesh's index buffer and not from the same bytes in the output, since
        // appending may move the output while the source is still being read.
        const uint8_t* source = data.m_IndexBuffer.data() + subMesh.firstByte;
        subMesh.triangleCopyIndexCount = subMesh.topology == kMeshTopologyQuads ? AppendQuadTriangles(source, indexSize, count, indices)
                                                                                : AppendStripTriangles(source, indexSize, count, indices);
    }
    return true;
}

// Rebuilds the four stream slots from the CPU vertex data. A used stream always gets a new device
// buffer in place of the old one; an unused one gives up its buffer and compute ID. The vertex
// format is then looked up again, as the channels may have changed with the data.
void Mesh::UploadVertexStreams(GfxDevice& device, const SharedMeshData& data)
{
    const VertexData& vertices = data.vertexData;
    const uint32_t vertexCount = vertices.GetVertexCount();
    const GraphicsCaps& caps = GetGraphicsCaps();
    const bool skinned = vertices.HasChannel(kShaderChannelBlendIndices);
    const bool hasShapes = !m_Shapes.channels.empty();
    for (int i = 0; i < 4; ++i)
    {
        const StreamInfo& stream = vertices.GetStream(i);
        MeshBufferStream& slot = m_Buffers->streams[i];
        if (stream.channelMask == 0 || vertexCount == 0)
        {
            if (slot.buffer != nullptr)
                device.ReleaseGpuBuffer(slot.buffer);
            if (slot.computeBufferID != 0)
                device.ReleaseComputeBufferID(slot.computeBufferID);
            // Resetting the slot drops the released pointer and ID, so a later upload does not
            // release them a second time.
            slot = MeshBufferStream{};
            continue;
        }
        GfxBufferDesc desc;
        desc.size = uint64_t(vertexCount) * stream.stride;
        desc.target = kGfxBufferTargetVertex;
        desc.stride = stream.stride;
        // Must be worked out before the old buffer is released and its pointer cleared. An ID that
        // had a buffer moves on to the new one, so it stays the same across uploads, and the
        // stream stays visible to compute without another look at caps or channels.
        const bool keptComputeID = slot.buffer != nullptr && slot.computeBufferID != 0;
        if (keptComputeID)
        {
            desc.target |= kGfxBufferTargetComputeFirst;
            desc.bufferID = slot.computeBufferID;
        }
        if (slot.buffer != nullptr)
            device.ReleaseGpuBuffer(slot.buffer);
        slot.buffer = nullptr;
        // An ID can be left without a buffer when an earlier allocation returned null. It is given
        // back here, and a new one is taken only if the stream still qualifies for compute
        // skinning.
        if (!keptComputeID)
        {
            if (slot.computeBufferID != 0)
                device.ReleaseComputeBufferID(slot.computeBufferID);
            slot.computeBufferID = 0;
            if (skinned && (caps.gpuSkinningCaps & kGpuSkinningComputeVertexBuffers) != 0 && (stream.channelMask & kSkinnedComputeChannels) != 0)
            {
                desc.target |= kGfxBufferTargetComputeFirst;
                desc.bufferID = slot.computeBufferID = device.AllocateComputeBufferID();
            }
        }
        // Independent of the skinning branch above, so one stream can carry both target bits. No
        // compute ID is allocated for this case.
        if (hasShapes && (caps.gpuSkinningCaps & kGpuSkinningComputeBlendShapes) != 0 && (stream.channelMask & kBlendShapeComputeChannels) != 0)
            desc.target |= 1u << 2;
        slot.buffer = device.AllocateGpuBuffer(desc);
        slot.stride = stream.stride;
        // A failed allocation leaves this slot with a null buffer and the loop goes on with the
        // other streams.
        if (slot.buffer != nullptr)
        {
            // All streams lie in one CPU block, and the stream's offset leads to its first byte.
            device.FillNewGpuBuffer(slot.buffer, vertices.GetDataPtr() + stream.offset, 0);
            device.LabelBuffer(slot.buffer, GetName());
        }
    }
    m_Buffers->format = MeshVertexFormatManagerGetFormat(GetMeshVertexFormatManager(), vertices.GetChannels());
}

// Replaces the index buffer. The copies, when given, are the whole source and not an addition,
// because they already begin with the original indices.
void Mesh::UploadIndices(GfxDevice& device, const SharedMeshData& data, const dynamic_array<uint8_t>* copies)
{
    const uint32_t indexSize = data.GetIndexSize();
    const dynamic_array<uint8_t>& source = copies != nullptr ? *copies : data.m_IndexBuffer;
    // Counted from the bytes of the chosen source so that appended triangle lists are included: 40
    // bytes at 2 per index give 20 indices, even if the mesh itself has only 8.
    const uint32_t count = data.GetIndexCount() == 0 ? 0 : uint32_t(source.size() / indexSize);
    if (m_Buffers->indexBuffer != nullptr)
        device.ReleaseGpuBuffer(m_Buffers->indexBuffer);
    // The old buffer goes before the count is tested, so a mesh that has lost its indices ends
    // with a null index buffer and not with stale contents.
    m_Buffers->indexBuffer = nullptr;
    if (count == 0)
        return;
    GfxBufferDesc desc;
    desc.size = uint64_t(count) * indexSize;
    desc.target = kGfxBufferTargetIndex;
    desc.stride = indexSize;
    m_Buffers->indexBuffer = device.AllocateGpuBuffer(desc);
    if (m_Buffers->indexBuffer != nullptr)
    {
        device.FillNewGpuBuffer(m_Buffers->indexBuffer, source.data(), 0);
        device.LabelBuffer(m_Buffers->indexBuffer, GetName());
    }
}

// Brings the device buffers up to date with whatever the dirty flags name. Without a device or
// shared data it returns with the flags still set, so a later call can do the upload.
void Mesh::CreateMesh()
{
    GfxDevice* device = GetGfxDeviceInstancePointer();
    if (device == nullptr || m_SharedData == nullptr)
        return;
    const Vector3f& centre = m_LocalAABB.m_Center;
    // One sum tests all three components, as a NaN or infinity in any of them carries through.
    // Finite values above roughly 1.8e19 overflow when squared and count as abnormal too.
    const float lengthSquared = centre.x * centre.x + centre.y * centre.y + centre.z * centre.z;
    if (!std::isfinite(lengthSquared))
    {
        const Vector3f mn = m_LocalAABB.GetMin(), mx = m_LocalAABB.GetMax();
        ErrorStringObject(FormatString("Mesh '%s': abnormal mesh bounds - most likely it has some invalid vertices (+/-inifinity or NANs) due to "
                                       "errors exporting.\nMesh bounds min=(%.2f, %.2f, %.2f), max=(%.2f, %.2f, %.2f). Please make sure the mesh is "
                                       "exported without any errors.",
                              GetName(), mn.x, mn.y, mn.z, mx.x, mx.y, mx.z)
                              .c_str(),
            GetInstanceID());
        // A zero box passes the finite test, so the same bad bounds are not reported again by the
        // next upload.
        m_LocalAABB = AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
        Clear(true);
        return;
    }
    dynamic_array<uint8_t> copies(kMemTempAlloc);
    const bool indicesDirty = (m_UploadFlags & kMeshIndicesDirty) != 0;
    // Has to run before the shared data is acquired below: it may unshare the data, and the
    // uploads need the version that carries the new copy ranges.
    const bool hasCopies = indicesDirty && !m_SharedData->m_IndexBuffer.empty() && BuildTriangleCopies(copies);

    // This reference holds the data during the uploads and is handed back through the device
    // afterwards.
    SharedMeshData* held = AcquireSharedMeshData();
    // The uploads release and replace buffers in place, so the buffer set must belong to this mesh
    // alone by then.
    MakeMeshBuffersExclusive(m_Buffers, GetMemoryLabel(), *device);
    // Without its CPU bytes (freed after an earlier upload) a mesh keeps the buffers it has.
    if ((m_UploadFlags & kMeshVerticesDirty) != 0 && (held->vertexData.GetDataPtr() != nullptr || held->vertexData.GetVertexCount() == 0))
        UploadVertexStreams(*device, *held);
    if (indicesDirty)
        UploadIndices(*device, *held, hasCopies ? &copies : nullptr);
    device->ReleaseSharedMeshData(held);
    m_UploadFlags &= uint8_t(~(kMeshVerticesDirty | kMeshIndicesDirty));
    DeleteDataBoundBuffers();
    // The batch records must follow the copy ranges that may just have been written into the
    // submeshes.
    RefreshBatchSubMeshes();
}

// Converts vertex channels the device cannot take, uploads what is dirty and then frees the CPU
// copy of a mesh that is no longer readable. The order matters, since the CPU bytes are the source
// of both earlier steps.
void Mesh::UploadMeshData(bool markNoLongerReadable)
{
    // Readability is only ever switched off here; passing false does not bring it back.
    if (markNoLongerReadable)
        m_IsReadable = false;
    if (!m_SharedData->m_BoneWeights1.empty() || !m_SharedData->m_BoneWeights2.empty())
        GetWritableMeshData().ClearBoneWeightCaches();
    DeleteDataBoundBuffers();

    const VertexData& current = m_SharedData->vertexData;
    if (current.GetDataPtr() != nullptr && current.GetVertexCount() != 0)
    {
        VertexChannelsLayout formats;
        uint32_t changed = 0;
        GetDeviceSupportedChannelFormats(GetGraphicsCaps(), current, formats, changed);
        // Writable data is requested only when some format has to change, so a mesh the device
        // already supports is left alone.
        if (changed != 0)
        {
            VertexData& vertices = GetWritableMeshData().vertexData;
            const uint32_t mask = vertices.GetChannelMask();
            VertexData converted(vertices.GetMemLabel());
            CreateConvertedVertexData(converted, vertices, mask, GetMeshStreamsLayout(vertices, mask, !m_Shapes.channels.empty()), formats);
            // The converted data takes the mesh's place and the old data goes with the local at
            // the end of the block. The dirty flag then forces an upload, without which the device
            // buffers would keep the former layout.
            vertices.Swap(converted);
            m_UploadFlags |= kMeshVerticesDirty;
        }
    }
    if ((m_UploadFlags & (kMeshVerticesDirty | kMeshIndicesDirty)) != 0)
        CreateMesh();
    // A mesh with blend indices keeps its CPU copy even when marked unreadable.
    if (m_IsReadable || m_SharedData->vertexData.HasChannel(kShaderChannelBlendIndices))
        return;
    // Unshared first so that freeing the bytes concerns this mesh only. Vertices and indices are
    // decided separately: with only m_KeepVertices set, just the indices are freed.
    UnshareMeshData();
    if (!m_KeepVertices)
        m_SharedData->vertexData.FreeBlock();
    if (!m_KeepIndices)
        m_SharedData->m_IndexBuffer.clear_dealloc();
}

// Rebuilds the per-submesh records that GetSubMeshDrawRange reads. They are a snapshot, so a
// change to the submeshes shows in the draw ranges only after this has run.
void Mesh::RefreshBatchSubMeshes()
{
    const dynamic_array<SubMesh>& subMeshes = m_SharedData->m_SubMeshes;
    m_BatchSubMeshes.resize_initialized(subMeshes.size());
    for (size_t i = 0; i < subMeshes.size(); ++i)
        m_BatchSubMeshes[i] = ToBatchSubMesh(subMeshes[i]);
}

// Uploads pending changes on first use, then fills in the buffers for drawing. The upload is tried
// only while the mesh is readable or keeps its vertices. The additional mesh is not uploaded here;
// its buffers are taken as they are.
bool Mesh::GetMeshBuffers(MeshDrawBuffers& out, uint32_t channelMask, const Mesh* additionalMesh, uint32_t flags)
{
    if ((m_IsReadable || m_KeepVertices) && (m_UploadFlags & (kMeshVerticesDirty | kMeshIndicesDirty)) != 0)
        CreateMesh();
    GfxDevice* device = GetGfxDeviceInstancePointer();
    if (device == nullptr || m_SharedData == nullptr)
    {
        out = MeshDrawBuffers{};
        return false;
    }
    const SharedMeshData* additionalData = additionalMesh != nullptr ? &additionalMesh->GetSharedMeshData() : nullptr;
    const MeshBuffers* additionalBuffers = additionalMesh != nullptr ? additionalMesh->GetMeshBuffers() : nullptr;
    return FillMeshBuffers(*device, out, *m_SharedData, additionalData, *m_Buffers, additionalBuffers, channelMask, flags);
}

// The index is checked against the batch records, not the shared submeshes. On false the output is
// left as it was.
bool Mesh::GetSubMeshDrawRange(int subMeshIndex, bool useStripCopies, DrawRangeRecord& out) const
{
    if (subMeshIndex < 0 || size_t(subMeshIndex) >= m_BatchSubMeshes.size())
        return false;
    out = SubMeshDrawRange(m_BatchSubMeshes[size_t(subMeshIndex)], useStripCopies);
    return true;
}

bool MeshBatchView::PrepareMeshBuffers(uint32_t channelMask, MeshDrawBuffers& out)
{
    const bool drawn = m_Mesh.GetMeshBuffers(out, channelMask);
    // Follows GetMeshBuffers because an upload in there can rewrite the copy ranges, and it also
    // covers the case where nothing was dirty and no upload refreshed the records.
    m_Mesh.RefreshBatchSubMeshes();
    return drawn;
}
int MeshBatchView::GetSubMeshCount() const { return m_Mesh.GetSubMeshCount(); }
const BatchSubMesh& MeshBatchView::GetSubMesh(int index) const
{
    // Static because the function returns a reference, which must outlive the call.
    static const BatchSubMesh kEmpty{};
    return m_Mesh.GetBatchSubMesh(index, kEmpty);
}
// Null once the CPU vertex block has been freed, so callers must test it. No reference is added
// for the caller.
SharedMeshData* MeshBatchView::GetSharedMeshData() const
{
    const SharedMeshData& data = m_Mesh.GetSharedMeshData();
    return data.vertexData.GetDataPtr() != nullptr ? const_cast<SharedMeshData*>(&data) : nullptr;
}
// False for a mesh without indices as well as for one whose CPU indices were freed after the
// upload.
bool MeshBatchView::KeepsCpuIndices() const { return !m_Mesh.GetSharedMeshData().m_IndexBuffer.empty(); }
bool MeshBatchView::Has32BitIndices() const { return m_Mesh.GetIndexFormat() == kMeshIndexFormat32; }
bool MeshBatchView::HasPackedFloatLayout() const { return IsPackedFloatVertexLayout(m_Mesh.GetSharedMeshData().vertexData.GetChannels()); }
