#include "Runtime/GfxDevice/BatchRenderNode.h"

#include <algorithm>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Jobs/JobScheduling.h"

BatchMesh* GetNodeMesh(const BatchRenderNode& node, BatchMesh** additional)
{
    *additional = nullptr;
    if (node.rendererKind == kBatchRendererMesh)
    {
        *additional = node.additionalStreams;
        return node.mesh;
    }
    return node.rendererKind >= kBatchRendererMeshFirst ? node.mesh : nullptr;
}

const BatchSubMesh& GetClampedSubMesh(const BatchMesh& mesh, uint32_t index)
{
    return mesh.GetSubMesh(std::min(int(index), mesh.GetSubMeshCount() - 1));
}

void SetDeviceWorldMatrixAndType(GfxDevice& device, const BatchRenderNode& node)
{
    device.SetMirroredTransform((node.transformFlags & kTransformOddNegativeScale) != 0);
    device.LoadObjectTransform(node.worldMatrix, 0);
}

const BatchSheetReference& NodeSheetReference(const BatchRenderNode& node, uint32_t subMesh)
{
    static const BatchSheetReference kNoSheet{};
    if ((node.customSheet.flags & kSheetReferencePerMaterial) == 0)
        return node.customSheet;
    const uint32_t slot = subMesh - node.firstSubMesh;
    return subMesh >= node.firstSubMesh && slot < node.materialSheetCount && node.materialSheets != nullptr ? node.materialSheets[slot] : kNoSheet;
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

bool PrepareMeshNodeDraw(GfxDevice&, const BatchRenderNode& node, uint32_t channelMask, uint32_t subMesh, MeshDrawBuffers& outBuffers,
    DrawRangeRecord& outRange)
{
    BatchMesh* additional = nullptr;
    BatchMesh* mesh = GetNodeMesh(node, &additional);
    return mesh != nullptr && GetSubMeshDrawInfo(*mesh, channelMask, subMesh, outBuffers, outRange);
}
