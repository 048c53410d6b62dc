/*
 * Turns a render node into what a draw needs: its mesh, prepared buffers, index range, sheet and
 * object transform. The draw path picks the mesh by renderer kind, has it prepare buffers for the
 * wanted channels, then works out the range of the clamped submesh. The queue is separate from
 * this and collects job fences until they are waited for together.
 */
#include "Runtime/GfxDevice/BatchRenderNode.h"

#include <algorithm>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Jobs/JobScheduling.h"

BatchMesh* GetNodeMesh(const RenderNode& node, BatchMesh** additional)
{
    *additional = nullptr;
    // The plain mesh kind is tested first because it alone passes on additional streams; kinds
    // below the mesh range have no mesh here.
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
    // Index 5 in a mesh of 3 submeshes gives submesh 2. The mesh must have at least one submesh,
    // or the index becomes -1.
    return mesh.GetSubMesh(std::min(int(index), mesh.GetSubMeshCount() - 1));
}

void SetDeviceWorldMatrixAndType(GfxDevice& device, const RenderNode& node)
{
    device.SetMirroredTransform(node.HasOddNegativeScale());
    device.LoadObjectTransform(node.worldMatrix, 0);
}

const RenderNodeSheetRef& NodeSheetReference(const RenderNode& node, uint32_t subMesh)
{
    // Static, so the returned reference stays valid after the call.
    static const RenderNodeSheetRef kNoSheet{};
    if (!node.sheets.IsArray())
        return node.sheets;
    const uint32_t first = node.GetFirstSubMesh();
    // The subtraction is unsigned and wraps when subMesh is below first, so the return tests that
    // case as well. With first 2 and three sheets, submesh 4 uses slot 2 and submesh 5 gets the
    // empty sheet.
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
    // Emptied after the wait, so the next wait covers only fences registered since.
    m_JobFences.clear();
}

DrawRangeRecord SubMeshDrawRange(const BatchSubMesh& subMesh, bool useStripCopies)
{
    DrawRangeRecord range;
    range.topology = subMesh.topology;
    range.firstIndexByte = subMesh.firstIndexByte;
    range.indexCount = subMesh.indexCount;
    range.baseVertex = subMesh.baseVertex;
    range.firstVertex = subMesh.firstVertex;
    range.vertexCount = subMesh.vertexCount;
    // With the flag set, strips are drawn from their triangle-list copy and quads stay quads;
    // without it, quads use the copy and strips stay strips.
    const bool fromCopy = useStripCopies ? subMesh.topology == kPrimitiveTriangleStrip : subMesh.topology == kPrimitiveQuads;
    if (fromCopy)
    {
        range.topology = kPrimitiveTriangles;
        range.firstIndexByte = subMesh.triangleFirstIndexByte;
        range.indexCount = subMesh.triangleIndexCount;
    }
    return range;
}

bool GetSubMeshDrawInfo(BatchMesh& mesh, uint32_t channelMask, uint32_t subMesh, MeshDrawBuffers& outBuffers, DrawRangeRecord& outRange)
{
    // An empty mesh is turned away before its buffers are prepared, which also keeps the submesh
    // clamp below valid.
    if (mesh.GetSubMeshCount() == 0 || !mesh.PrepareMeshBuffers(channelMask, outBuffers))
        return false;
    GfxDevice* device = GetGfxDeviceInstancePointer();
    const bool tessellated = device != nullptr && (device->IsProgramStageBound(4) || device->IsProgramStageBound(5));
    outRange = SubMeshDrawRange(GetClampedSubMesh(mesh, subMesh), tessellated);
    return true;
}

bool PrepareMeshNodeDraw(GfxDevice&, const RenderNode& node, uint32_t channelMask, uint32_t subMesh, MeshDrawBuffers& outBuffers,
    DrawRangeRecord& outRange)
{
    BatchMesh* additional = nullptr;
    BatchMesh* mesh = GetNodeMesh(node, &additional);
    return mesh != nullptr && GetSubMeshDrawInfo(*mesh, channelMask, subMesh, outBuffers, outRange);
}
