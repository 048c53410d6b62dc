#pragma once
// The geometry asset: a CPU copy of vertices and indices shared copy-on-write with render nodes
// and the device, its sub-mesh ranges, blend shapes, bind poses and bounds, the device buffers once
// uploaded, and the list of objects (renderers, colliders, particle shapes) told when it changes.
#include <cstdint>
#include <vector>

#include "Runtime/Core/CoreString.h"
#include "Runtime/Core/DynamicArray.h"
#include "Runtime/GfxDevice/BatchRenderNode.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/MeshBuffers.h"
#include "Runtime/GfxDevice/SharedMeshData.h"
#include "Runtime/Graphics/Mesh/MeshCollisionData.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Objects/ListNode.h"
#include "Runtime/Objects/NamedObject.h"

class GfxBuffer;
class Mesh;
struct MeshAsyncUploadCommand;
struct AsyncUploadHandle;
struct MessageIdentifier;

struct BlendShapeVertex
{
    uint32_t index = 0;
    Vector3f vertex{0, 0, 0};
    Vector3f normal{0, 0, 0};
    Vector3f tangent{0, 0, 0};
};

struct MeshBlendShape
{
    uint32_t firstVertex = 0;
    uint32_t vertexCount = 0;
    bool hasNormals = false;
    bool hasTangents = false;
};

struct MeshBlendShapeChannel
{
    core::string name;
    uint32_t nameHash = 0;
    int32_t frameIndex = 0;
    int32_t frameCount = 0;
};

struct BlendShapeData
{
    dynamic_array<BlendShapeVertex> vertices{kMemGeometry};
    dynamic_array<MeshBlendShape> shapes{kMemGeometry};
    std::vector<MeshBlendShapeChannel> channels;
    dynamic_array<float> fullWeights{kMemGeometry};
};

// A device buffer derived from the mesh (skinning and blend-shape data); the mesh only deletes it.
struct MeshDerivedBuffer
{
    GfxBuffer* buffer = nullptr;
    ComputeBufferID computeBufferID = 0;
};

enum MeshUploadFlags : uint8_t
{
    kMeshVerticesDirty = 1 << 0,
    kMeshIndicesDirty = 1 << 1,
};

// Bits of GraphicsCaps::gpuSkinningCaps read by the upload: skinned vertex buffers may be bound
// for compute reads, blend-shape vertex buffers for compute writes.
constexpr uint32_t kGpuSkinningComputeVertexBuffers = 1u << 8;
constexpr uint32_t kGpuSkinningComputeBlendShapes = 1u << 9;

// How the batch drawing sees a mesh: its device buffers, sub-mesh ranges and CPU copy.
class MeshBatchView final : public BatchMesh
{
public:
    explicit MeshBatchView(Mesh& mesh) : m_Mesh(mesh) {}
    bool PrepareMeshBuffers(uint32_t channelMask, MeshDrawBuffers& out) override;
    int GetSubMeshCount() const override;
    const BatchSubMesh& GetSubMesh(int index) const override;
    SharedMeshData* GetSharedMeshData() const override;
    bool KeepsCpuIndices() const override;
    bool Has32BitIndices() const override;
    bool HasPackedFloatLayout() const override;

private:
    Mesh& m_Mesh;
};

// Transfer option: write the real geometry whatever the compression level.
inline constexpr uint32_t kTransferDontCompressMesh = 0x4000;
inline constexpr int kMeshVersion = 9;

class Mesh : public NamedObject
{
    ORVAN_DECLARE_OBJECT_CLASS(Mesh)
public:
    Mesh(MemLabelId label, ObjectCreationMode mode);
    ~Mesh() override;

    // Gives the mesh a geometry record of its own when others hold the current one. Every writer
    // of the geometry calls it first; the common case, a record of its own already, is inline.
    void UnshareMeshData()
    {
        if (m_SharedData->refCount.load(std::memory_order_acquire) != 1)
            CopySharedMeshData();
    }
    // One more reference on the geometry, for holders that outlive edits.
    SharedMeshData* AcquireSharedMeshData() const;
    const SharedMeshData& GetSharedMeshData() const { return *m_SharedData; }
    // The exclusive geometry, for writers.
    SharedMeshData& GetWritableMeshData()
    {
        UnshareMeshData();
        return *m_SharedData;
    }
    MeshBuffers* GetMeshBuffers() const { return m_Buffers; }

    // Users are told "OnDidModifyMesh", "OnDidModifyMeshBounds" and "OnDidModifyMeshDelete".
    void AddObjectUser(ListNode<Object>& node) { m_ObjectUsers.push_back(node); }
    // Most meshes have no users: the test is inline, the sending is not.
    void NotifyObjectUsers(const MessageIdentifier& message)
    {
        if (!m_ObjectUsers.empty())
            SendToObjectUsers(message);
    }

    void RecalculateBounds();
    void RecalculateSubMeshBounds(int subMeshIndex);
    // Smallest index and index span of one sub-mesh, after its indices changed.
    void RecalculateSubMeshVertexRange(int subMeshIndex);

    // Editing, for the engine's own writers (text meshes, physics, tools). Each unshares the
    // geometry first and tells the users "OnDidModifyMesh" where the change is visible to them.
    // False, logged with the instance ID, when the positions are fewer than the indices use.
    bool SetVertices(const Vector3f* positions, uint32_t count);
    // Upload bit 0 for changed channels, bit 1 for changed indices; the collision data is marked
    // when the indices or the positions changed; the users are told.
    void MarkModified(uint32_t changedChannels, bool indicesChanged);
    // To `count` vertices with exactly the channels of `channelMask` (added ones in default
    // formats); nothing when both are as they are. Users are not told.
    void ResizeVertices(uint32_t count, uint32_t channelMask);
    // The index bytes resized to `count` indices of the current format.
    void SetIndexCount(uint32_t count);
    void SetSubMeshCount(uint32_t count, bool recalculateBounds);
    // Empties sub-meshes, blend shapes and indices; the vertices go to 0, keeping their channels
    // when asked.
    void Clear(bool keepVertexLayout);

    // The range's indices as 32-bit values (plus its base vertex when asked); an empty list and an
    // error for a sub-mesh out of range.
    bool GetIndices(dynamic_array<uint32_t>& out, int subMeshIndex, bool applyBaseVertex) const;
    // Replaces a sub-mesh's indices, moving the later ranges; false, logged with the instance ID and
    // changing nothing, for a missing list, a sub-mesh out of range, a triangle list not in threes
    // or an index past the vertices.
    bool SetIndices(const uint32_t* indices, uint32_t count, int subMeshIndex, int32_t topology, bool calculateBounds, int32_t baseVertex);
    // Every sub-mesh as a triangle list with base vertices applied; line and point ranges are
    // reported and left out.
    void GetTriangles(dynamic_array<uint32_t>& out) const;
    // Area-weighted vertex normals from the triangles.
    void RecalculateNormals();
    // Normals, tangents, colours (bytes or floats) and UV sets 0-7 (channels 1 to 11) from count
    // values of the given format and dimension; no values remove the channel, a count other than
    // the vertex count is refused with the out-of-bounds message.
    bool SetChannelValues(int channel, VertexChannelFormat format, const void* values, uint32_t count);
    // The channel's values for every vertex, converted to the format; false when it is absent.
    bool GetChannelValues(int channel, VertexChannelFormat format, dynamic_array<uint8_t>& out) const;
    // "Not allowed to access ..." for the channel.
    void PostCantAccessChannel(int channel) const;

    int GetSubMeshCount() const { return int(m_SharedData->m_SubMeshes.size()); }
    int32_t GetIndexFormat() const { return m_SharedData->indexFormat; }
    // Null when the sub-mesh starts at or past the end of the index bytes.
    const uint8_t* GetSubMeshIndexPointer(int subMeshIndex) const;
    float GetMeshMetric(int uvSetIndex) const;

    const AABB& GetLocalAABB() const { return m_LocalAABB; }
    void SetLocalAABB(const AABB& bounds) { m_LocalAABB = bounds; }
    uint32_t GetMeshID() const { return m_MeshID; }
    uint8_t GetUploadFlags() const { return m_UploadFlags; }
    MeshCollisionData& GetCollisionData() { return m_CollisionData; }
    BlendShapeData& GetBlendShapes() { return m_Shapes; }
    MeshDerivedBuffer* GetDerivedBuffers() { return m_DerivedBuffers; }

    // Device upload of what the upload flags name: vertex streams, indices (with triangle-list copies
    // of quad and strip ranges). A mesh with non-finite bounds is emptied instead, keeping its layout.
    void CreateMesh();
    // Converts channels the device cannot read, uploads, and frees the CPU copy when the mesh is
    // not readable and not skinned (unless asked to keep vertices or indices).
    void UploadMeshData(bool markNoLongerReadable);
    // The draw buffers for a channel mask (uploading first when the CPU copy is there and dirty),
    // with an optional second mesh's streams after this mesh's. False when nothing can be drawn.
    bool GetMeshBuffers(MeshDrawBuffers& out, uint32_t channelMask, const Mesh* additionalMesh = nullptr, uint32_t flags = 0);
    // The stored range of a sub-mesh, or its triangle copy: quads when strip copies are not used,
    // strips when they are. The index is not clamped; false when it is out of range.
    bool GetSubMeshDrawRange(int subMeshIndex, bool useStripCopies, DrawRangeRecord& out) const;
    BatchMesh& GetBatchMesh() { return m_BatchView; }
    // The range the drawing last saw, or `none` for an index it has not seen.
    const BatchSubMesh& GetBatchSubMesh(int index, const BatchSubMesh& none) const
    {
        return index >= 0 && size_t(index) < m_BatchSubMeshes.size() ? m_BatchSubMeshes[size_t(index)] : none;
    }
    // The ranges the batch drawing reads, rebuilt from the sub-meshes.
    void RefreshBatchSubMeshes();

    // The pending streamed load's handle, or none.
    bool GetAsyncUploadHandle(AsyncUploadHandle& out) const;

    void CleanupBeforeDestroy() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void PrepareLoadedAsset() override;

    void TransferWrite(StreamWriteTransfer& transfer) override;
    void TransferRead(StreamReadTransfer& transfer) override;
    void TransferTypeTree(TypeTreeBuilderTransfer& transfer) override;
    // By the stored type tree: missing fields keep their values; sub-meshes of version 1, the
    // bone weights of version 8 and older, the separate per-channel arrays of version 5 and
    // older, and data of the other byte order are converted.
    void TransferConvertingRead(ConvertingReadTransfer& transfer) override;

    uint8_t m_MeshCompression = 0;
    bool m_IsReadable = true;
    bool m_KeepVertices = false;
    bool m_KeepIndices = false;
    dynamic_array<uint32_t> m_BoneNameHashes{kMemGeometry};
    uint32_t m_RootBoneNameHash = 0;
    int32_t m_MeshUsageFlags = 0;
    int32_t instantiatingOwner = 0;
    uint32_t streamOffset = 0;
    uint32_t streamSize = 0;
    core::string streamPath;
    float m_MeshMetrics[2] = {1.0f, 1.0f};

private:
    void SendToObjectUsers(const MessageIdentifier& message);
    void CopySharedMeshData();
    friend struct CompressedMesh;
    // Blend weights and indices from stored bone weights, one record per vertex; none removes them.
    void ApplyStoredSkin(const dynamic_array<BoneWeights4>& skin);
    void DeleteDataBoundBuffers();
    // Triangle-list copies of quad and strip ranges after the stored indices; false when none is needed.
    bool BuildTriangleCopies(dynamic_array<uint8_t>& indices);
    void UploadVertexStreams(GfxDevice& device, const SharedMeshData& data);
    void UploadIndices(GfxDevice& device, const SharedMeshData& data, const dynamic_array<uint8_t>* copies);
    // Streamed vertex bytes: the read is queued when the mesh is prepared, and taken when it awakes.
    void QueueStreamedLoad();
    void FinishStreamedLoad();
    void ComputeSubMeshBounds(SubMesh& subMesh) const;
    // After a read: ranges are cut to the index bytes and a range indexing past the vertices is emptied.
    void CheckLoadedSubMeshes();

    SharedMeshData* m_SharedData;
    MeshBuffers* m_Buffers;
    // One long-lived buffer, then three bound to the current data.
    MeshDerivedBuffer m_DerivedBuffers[4];
    uint8_t m_UploadFlags = kMeshVerticesDirty | kMeshIndicesDirty;
    AABB m_LocalAABB{Vector3f(0, 0, 0), Vector3f(0, 0, 0)};
    BlendShapeData m_Shapes;
    MeshCollisionData m_CollisionData;
    uint32_t m_MeshID = 0;
    List<Object> m_ObjectUsers;
    dynamic_array<BatchSubMesh> m_BatchSubMeshes{kMemGeometry};
    MeshBatchView m_BatchView{*this};
    MeshAsyncUploadCommand* m_AsyncCommand = nullptr;
};

// What a render node keeps of a mesh (and of an additional-streams mesh): one reference on each
// geometry and buffer record.
struct MeshRenderingData
{
    SharedMeshData* sharedData = nullptr;
    MeshBuffers* buffers = nullptr;
    SharedMeshData* additionalSharedData = nullptr;
    MeshBuffers* additionalBuffers = nullptr;
    void* reserved[2] = {nullptr, nullptr};

    void Init(const Mesh& mesh, const Mesh* additionalMesh);
    void Release();
};
