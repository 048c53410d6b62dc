#pragma once
// The geometry of a mesh, shared copy-on-write between the mesh, its render nodes and the device:
// nobody writes into a record whose count is not 1. The device side drops its last reference
// through GfxDevice::ReleaseSharedMeshData, so a threaded device frees it after the commands using it.
#include <atomic>
#include <cstdint>

#include "Runtime/Core/DynamicArray.h"
#include "Runtime/GfxDevice/VertexData.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Kernels/VertexKernels.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Memory/MemLabel.h"

enum MeshTopology : int32_t
{
    kMeshTopologyTriangles = 0,
    kMeshTopologyTriangleStrip = 1,
    kMeshTopologyQuads = 2,
    kMeshTopologyLines = 3,
    kMeshTopologyLineStrip = 4,
    kMeshTopologyPoints = 5,
};

enum MeshIndexFormat : int32_t
{
    kMeshIndexFormat16 = 0,
    kMeshIndexFormat32 = 1,
};

// One drawn range of the index bytes.
struct SubMesh
{
    // The triangle-list copy of a quad or strip range; not stored.
    uint32_t triangleCopyFirstByte = 0;
    uint32_t triangleCopyIndexCount = 0;
    AABB localAABB{Vector3f(0, 0, 0), Vector3f(0, 0, 0)};
    uint32_t firstByte = 0;
    uint32_t indexCount = 0;
    int32_t topology = kMeshTopologyTriangles;
    uint32_t baseVertex = 0;
    uint32_t firstVertex = 0;
    uint32_t vertexCount = 0;
};

class SharedMeshData
{
public:
    explicit SharedMeshData(MemLabelId memoryLabel);
    SharedMeshData(const SharedMeshData&) = delete;
    SharedMeshData& operator=(const SharedMeshData&) = delete;

    // A deep copy with a count of 1, under the given label.
    SharedMeshData* CreateCopy(MemLabelId memoryLabel) const;
    // What clearing keeps of this record, as a new record with a count of 1: the bind poses, the index format and
    // the vertex layout with no vertices (dropped when not kept, unless there were no vertices to clear).
    SharedMeshData* CreateClearedCopy(MemLabelId memoryLabel, bool keepVertexLayout) const;
    void AddRef() { refCount.fetch_add(1, std::memory_order_relaxed); }
    // Drops one reference; the caller that drops the last destroys the record.
    void Release();

    uint32_t GetIndexSize() const { return indexFormat == kMeshIndexFormat32 ? 4 : 2; }
    uint32_t GetIndexCount() const { return uint32_t(m_IndexBuffer.size() / GetIndexSize()); }
    // Empties the one- and two-influence caches, and the four-influence one when it holds a
    // conversion (it would go stale with the weights).
    void ClearBoneWeightCaches();
    // The bone influences in the form of 1 (int32 bone indices), 2 (BoneWeights2, renormalised) or
    // 4 (BoneWeights4) per vertex; null without blend indices or for another count. Fills the
    // caches lazily: main thread only.
    const void* GetBoneWeights(int influences);
    bool HasBoneIndices() const { return vertexData.GetChannel(kShaderChannelBlendIndices).GetDimension() != 0; }

    MemLabelId label;
    std::atomic<int32_t> refCount{1};
    VertexData vertexData;
    dynamic_array<uint8_t> m_IndexBuffer;
    dynamic_array<SubMesh> m_SubMeshes;
    dynamic_array<Matrix4x4f> m_BindPose;
    dynamic_array<int32_t> m_BoneWeights1;
    dynamic_array<BoneWeights2> m_BoneWeights2;
    dynamic_array<BoneWeights4> m_BoneWeights4;
    int32_t indexFormat = kMeshIndexFormat16;

private:
    // The four influences per vertex: the vertex stream itself when it holds exactly them in the
    // default formats, else the converted cache.
    const BoneWeights4* FourInfluenceSource();
};
