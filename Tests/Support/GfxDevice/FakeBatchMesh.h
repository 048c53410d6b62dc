/*
 * Builds a complete mesh in its constructor, with real vertex and index bytes in CPU memory and
 * two small GPU buffers that stand for them in draw calls. Batch code reads the shared data and
 * the sub-mesh ranges to merge geometry, or asks for the buffers to draw directly. Public flags
 * change what the mesh reports without touching its data, so a test can steer the code into its
 * other paths. The device is held by reference and must outlive the mesh, because the destructor
 * gives the buffers and shared data back to it.
 */
#pragma once
// A mesh for tests of batch drawing: float position, normal and one float2 texture coordinate
// (32-byte vertices) with x = the vertex number, and sub-meshes of a chosen topology laid out back
// to back in one 16-bit index array whose values count up from 0 in every sub-mesh.
#include <cstring>
#include <vector>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/MeshBatchDrawing.h"
#include "Runtime/GfxDevice/SharedGeometryRecords.h"
#include "Runtime/Memory/MemoryManager.h"

namespace orvan::test
{
class FakeBatchMesh : public BatchMesh
{
public:
    // Three position floats, three normal floats and two texture coordinates make 8 * 4 = 32
    // bytes. The constructor and SetPosition step by this, so it must change together with the
    // channels and their formats.
    static constexpr uint32_t kStride = 32;
    static constexpr uint32_t kChannels = (1u << kShaderChannelVertex) | (1u << kShaderChannelNormal) | (1u << 3);

    // One sub-mesh per entry of indexCounts, each over all the vertices.
    FakeBatchMesh(GfxDevice& device, uint32_t vertexCount, std::vector<uint32_t> indexCounts, int32_t topology = kPrimitiveTriangles)
        : m_Device(device), m_Shared(ORVAN_NEW(SharedMeshData, kMemGfxDevice, kMemGfxDevice))
    {
        VertexData& vertices = m_Shared->vertexData;
        VertexChannelsLayout formats = DefaultVertexChannelsLayout();
        formats.channels[kShaderChannelColor] = {kVertexFormatFloat, 2};
        vertices.Resize(vertexCount, kChannels, 0, DefaultVertexStreamsLayout(), formats);
        for (uint32_t v = 0; v < vertexCount; ++v)
        {
            // Vertex v gets position (v, 0, 0), normal (0, 0, 1) and coordinates (0.5, 0.25). The
            // position tells a test which source vertex ended up in a batch.
            const float values[8] = {float(v), 0, 0, 0, 0, 1, 0.5f, 0.25f};
            std::memcpy(vertices.GetDataPtr() + size_t(v) * kStride, values, sizeof(values));
        }
        // Counts bytes, not indices: with indexCounts {3, 6} the second sub-mesh starts at byte 6
        // and the array ends at byte 18.
        uint32_t firstByte = 0;
        for (uint32_t count : indexCounts)
        {
            BatchSubMesh subMesh;
            subMesh.topology = topology;
            subMesh.firstIndexByte = firstByte;
            subMesh.indexCount = count;
            subMesh.vertexCount = vertexCount;
            // The triangle range repeats the main one for any topology; no separate triangle list
            // is made for strips or lines.
            subMesh.triangleFirstIndexByte = firstByte;
            subMesh.triangleIndexCount = count;
            for (uint32_t i = 0; i < count; ++i)
            {
                // Values wrap at the vertex count, so 6 indices over 4 vertices give 0, 1, 2, 3,
                // 0, 1. The zero check avoids a modulo by zero for a mesh without vertices.
                const uint16_t index = uint16_t(vertexCount != 0 ? i % vertexCount : 0);
                const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&index);
                m_Shared->m_IndexBuffer.push_back(bytes[0]);
                m_Shared->m_IndexBuffer.push_back(bytes[1]);
            }
            firstByte += 2 * count;
            subMeshes.push_back(subMesh);
        }
        // The GPU buffers have a fixed 16 bytes and get no data here; tests use them for their
        // identity, not their contents. One description serves both, changed between the two
        // allocations.
        GfxBufferDesc desc;
        desc.size = 16;
        desc.stride = 2;
        desc.target = kGfxBufferTargetIndex;
        m_IndexBuffer = device.AllocateGpuBuffer(desc);
        desc.stride = kStride;
        desc.target = kGfxBufferTargetVertex;
        m_VertexBuffer = device.AllocateGpuBuffer(desc);
    }
    ~FakeBatchMesh() override
    {
        m_Device.ReleaseGpuBuffer(m_IndexBuffer);
        m_Device.ReleaseGpuBuffer(m_VertexBuffer);
        m_Device.ReleaseSharedMeshData(m_Shared);
    }

    // The requested channel mask is ignored and the same single stream is handed out each time. On
    // false, out is left untouched.
    bool PrepareMeshBuffers(uint32_t, MeshDrawBuffers& out) override
    {
        if (!preparable)
            return false;
        out.indexBuffer = m_IndexBuffer;
        out.vertexStreams[0] = m_VertexBuffer;
        out.strides[0] = int(kStride);
        out.streamCount = 1;
        out.availableChannels = kChannels;
        return true;
    }
    int GetSubMeshCount() const override { return int(subMeshes.size()); }
    const BatchSubMesh& GetSubMesh(int index) const override { return subMeshes[size_t(index)]; }
    SharedMeshData* GetSharedMeshData() const override { return m_Shared; }
    bool KeepsCpuIndices() const override { return keepsCpuIndices; }
    // Changes the answer only; the stored indices stay 16 bits wide.
    bool Has32BitIndices() const override { return indices32; }
    // Worked out from the actual vertex channels, unlike the flag-driven answers above.
    bool HasPackedFloatLayout() const override { return IsPackedFloatVertexLayout(m_Shared->vertexData.GetChannels()); }
    // Overwrites the first 12 bytes of a vertex and keeps its normal and coordinates: vertex 2
    // changes bytes 64 to 75. vertex must be below the count given to the constructor.
    void SetPosition(uint32_t vertex, float x, float y, float z)
    {
        const float position[3] = {x, y, z};
        std::memcpy(m_Shared->vertexData.GetDataPtr() + size_t(vertex) * kStride, position, sizeof(position));
    }
    // Lets a test check that code which took a reference to the shared data has dropped it again.
    int32_t References() const { return m_Shared->refCount.load(); }

    std::vector<BatchSubMesh> subMeshes;
    bool preparable = true;
    bool keepsCpuIndices = true;
    bool indices32 = false;

private:
    GfxDevice& m_Device;
    SharedMeshData* m_Shared;
    GfxBuffer* m_IndexBuffer = nullptr;
    GfxBuffer* m_VertexBuffer = nullptr;
};
}
