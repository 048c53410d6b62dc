#include "Runtime/GfxDevice/BatchRenderNode.h"

#include <algorithm>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Jobs/JobScheduling.h"

BatchMesh* GetNodeMesh(const RenderNode& node, BatchMesh** additional)
{
    *additional = nullptr;
    const uint32_t kind = node.GetRendererKind();
    if (kind == kBatchRendererMesh)
    {
        *additional = node.additionalStreams;
        return node.mesh;
    }
    return kind >= kBatchRendererMeshFirst ? node.mesh : nullptr;
}

const BatchSubMesh& GetClampedSubMesh(const BatchMesh& mesh, uint32_t index)
{
    return mesh.GetSubMesh(std::min(int(index), mesh.GetSubMeshCount() - 1));
}

void SetDeviceWorldMatrixAndType(GfxDevice& device, const RenderNode& node)
{
    device.SetMirroredTransform(node.HasOddNegativeScale());
    device.LoadObjectTransform(node.worldMatrix, 0);
}

const RenderNodeSheetRef& NodeSheetReference(const RenderNode& node, uint32_t subMesh)
{
    static const RenderNodeSheetRef kNoSheet{};
    if (!node.sheets.IsArray())
        return node.sheets;
    const uint32_t first = node.GetFirstSubMesh();
    const uint32_t slot = subMesh - first;
    const auto* entries = static_cast<const RenderNodeSheetRef*>(node.sheets.sheet);
    return subMesh >= first && slot < node.sheetCount && entries != nullptr ? entries[slot] : kNoSheet;
}

void BatchRenderNodeQueue::RegisterRenderNodeJobFence(JobGroupHandle fence)
{
    if (!fence.IsNull())
        m_JobFences.push_back(fence);
}

void BatchRenderNodeQueue::WaitForJobFences()
{
    WaitForJobGroups(m_JobFences.data(), int32_t(m_JobFences.size()));
    m_JobFences.clear();
}

bool GetSubMeshDrawInfo(BatchMesh& mesh, uint32_t channelMask, uint32_t subMesh, MeshDrawBuffers& outBuffers, DrawRangeRecord& outRange)
{
    if (mesh.GetSubMeshCount() == 0 || !mesh.PrepareMeshBuffers(channelMask, outBuffers))
        return false;
    const BatchSubMesh& record = GetClampedSubMesh(mesh, subMesh);
    outRange = DrawRangeRecord{};
    outRange.topology = record.topology;
    outRange.firstIndexByte = record.firstIndexByte;
    outRange.indexCount = record.indexCount;
    outRange.baseVertex = record.baseVertex;
    outRange.firstVertex = record.firstVertex;
    outRange.vertexCount = record.vertexCount;
    if (record.topology == kPrimitiveQuads && !GetGraphicsCaps().hasQuadTopology)
    {
        outRange.topology = kPrimitiveTriangles;
        outRange.firstIndexByte = record.triangleFirstIndexByte;
        outRange.indexCount = record.triangleIndexCount;
    }
    return true;
}

bool PrepareMeshNodeDraw(GfxDevice&, const RenderNode& node, uint32_t channelMask, uint32_t subMesh, MeshDrawBuffers& outBuffers,
    DrawRangeRecord& outRange)
{
    BatchMesh* additional = nullptr;
    BatchMesh* mesh = GetNodeMesh(node, &additional);
    return mesh != nullptr && GetSubMeshDrawInfo(*mesh, channelMask, subMesh, outBuffers, outRange);
}
