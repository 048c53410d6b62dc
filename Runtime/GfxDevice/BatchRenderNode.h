#pragma once
// What the batch and instanced drawing read of the frame's render nodes: the mesh interface and
// its sub-meshes, the node's sheets for a sub-mesh, the batch items naming nodes, and the queue
// that keeps the nodes alive while jobs read them.
#include <cstdint>

#include "Runtime/Core/DynamicArray.h"
#include "Runtime/GfxDevice/DrawRangeRecord.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/RenderNodeRecord.h"
#include "Runtime/Jobs/JobGroupHandle.h"
#include "Runtime/Math/Matrix4x4.h"

class GfxDevice;
class GfxBuffer;
class VertexDeclaration;
class ShaderPropertySheet;
struct SharedMeshData;

// One sub-mesh as the batch drawing reads it; topology is a GfxPrimitiveType.
struct BatchSubMesh
{
    int32_t topology = kPrimitiveTriangles;
    uint32_t firstIndexByte = 0;
    uint32_t indexCount = 0;
    uint32_t baseVertex = 0;
    uint32_t firstVertex = 0;
    uint32_t vertexCount = 0;
    // The sub-mesh as a triangle list, for strips and quads where those cannot be drawn.
    uint32_t triangleFirstIndexByte = 0;
    uint32_t triangleIndexCount = 0;
};

// The GPU buffers of a mesh prepared for one channel mask.
struct MeshDrawBuffers
{
    GfxBuffer* indexBuffer = nullptr;
    GfxBuffer* vertexStreams[4] = {};
    int strides[4] = {};
    int streamCount = 0;
    uint32_t availableChannels = 0;
    VertexDeclaration* declaration = nullptr;
};

// What the batch drawing needs of a mesh. The mesh owns its CPU data through a shared record that
// graphics jobs keep alive with a reference.
class BatchMesh
{
public:
    virtual ~BatchMesh() = default;
    // Implementations override every member; the base gives the answers of a mesh without data: no buffers, no sub-mesh.
    // Makes the GPU buffers usable for the channel mask; false when they cannot be.
    virtual bool PrepareMeshBuffers(uint32_t /*channelMask*/, MeshDrawBuffers& /*out*/) { return false; }
    virtual int GetSubMeshCount() const { return 0; }
    virtual const BatchSubMesh& GetSubMesh(int /*index*/) const
    {
        static const BatchSubMesh kNoSubMesh;
        return kNoSubMesh;
    }
    // CPU vertices (with their layout) and indices; null when the mesh keeps none.
    virtual SharedMeshData* GetSharedMeshData() const { return nullptr; }
    virtual bool KeepsCpuIndices() const { return false; }
    virtual bool Has32BitIndices() const { return false; }
    // The stored result of IsPackedFloatVertexLayout for the mesh's vertex layout.
    virtual bool HasPackedFloatLayout() const { return false; }
};

// Renderer kinds (bits 0-5 of a node's flags) whose nodes draw a mesh.
enum BatchRendererKind : uint8_t
{
    kBatchRendererMesh = 1,
    kBatchRendererMeshFirst = 12,
};

// A node's custom sheet reference for one of its sub-meshes; an empty reference when it has none
// for that sub-mesh.
const RenderNodeSheetRef& NodeSheetReference(const RenderNode& node, uint32_t subMesh);
inline const ShaderPropertySheet* NodeSheet(const RenderNodeSheetRef& reference)
{
    return static_cast<const ShaderPropertySheet*>(reference.sheet);
}

// The node's world matrix (and its mirroring) on the device.
void SetDeviceWorldMatrixAndType(GfxDevice& device, const RenderNode& node);

// The frame's render nodes as batch drawing reads them. Jobs that read the nodes register their
// fence here, and the queue waits for them before it goes, so the nodes outlive every job.
class BatchRenderNodeQueue
{
public:
    explicit BatchRenderNodeQueue(const RenderNode* renderNodes) : nodes(renderNodes), m_JobFences(kMemTempAlloc) {}
    ~BatchRenderNodeQueue() { WaitForJobFences(); }
    BatchRenderNodeQueue(const BatchRenderNodeQueue&) = delete;
    BatchRenderNodeQueue& operator=(const BatchRenderNodeQueue&) = delete;

    void RegisterRenderNodeJobFence(JobGroupHandle fence);
    void WaitForJobFences();

    const RenderNode* nodes;

private:
    dynamic_array<JobGroupHandle> m_JobFences;
};

struct BatchItem
{
    uint32_t node = 0;
    uint32_t subMesh = 0;
    uint32_t unused[2] = {};
};
static_assert(sizeof(BatchItem) == 16, "batch items are 16 bytes");

// The mesh a node draws: renderer kind 1 (with its additional-streams mesh) and 12 and above;
// null for other kinds.
BatchMesh* GetNodeMesh(const RenderNode& node, BatchMesh** additional);
// The sub-mesh of an index, clamped to the last one; the mesh must have sub-meshes.
const BatchSubMesh& GetClampedSubMesh(const BatchMesh& mesh, uint32_t index);
// A sub-mesh's range: with strip copies in use (tessellation stages bound) strips draw their
// triangle copy, otherwise quads do.
DrawRangeRecord SubMeshDrawRange(const BatchSubMesh& subMesh, bool useStripCopies);
// The buffers, draw range and declaration of one sub-mesh (clamped to the last) of a mesh; false
// when the mesh has no sub-mesh or its buffers cannot be prepared for the channels.
bool GetSubMeshDrawInfo(BatchMesh& mesh, uint32_t channelMask, uint32_t subMesh, MeshDrawBuffers& outBuffers, DrawRangeRecord& outRange);
// The same for a node's mesh; false when the node has none.
bool PrepareMeshNodeDraw(GfxDevice& device, const RenderNode& node, uint32_t channelMask, uint32_t subMesh, MeshDrawBuffers& outBuffers,
    DrawRangeRecord& outRange);
