/*
 * Fills the mesh part of a render node and supplies the callbacks that draw and release it.
 * FillMeshRenderNode stores the geometry data and three function pointers in the node; the queue's
 * user later calls these with the node array and an index. A single draw issues one sub-mesh
 * directly, a batch draw hands its records to the mesh batcher, and cleanup releases what the data
 * holds.
 */
#include "Runtime/MeshRendering/MeshRenderNodes.h"

#include "Runtime/Cameras/RenderNode.h"
#include "Runtime/Cameras/RenderNodeQueue.h"
#include "Runtime/Core/DynamicArray.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/MeshBatchDrawing.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshDrawing.h"
#include "Runtime/Graphics/ProceduralDrawing.h"
#include "Runtime/RenderPaths/RenderNodeBatcher.h"

void FillMeshRenderNode(RenderNode& node, MeshRenderingData& data, Mesh& mesh, Mesh* additionalMesh)
{
    node.typeWordA = mesh.GetMeshID();
    data.Init(mesh, additionalMesh);
    node.mesh = &mesh.GetBatchMesh();
    node.additionalStreams = additionalMesh != nullptr ? &additionalMesh->GetBatchMesh() : nullptr;
    // The node keeps only a pointer, so the data must stay in place until the cleanup callback has
    // run.
    node.customData = &data;
    node.prepareDraw = &DrawMeshNode;
    node.batchDraw = &DrawMeshNodeBatch;
    node.cleanup = &ReleaseMeshNode;
}

void DrawMeshNode(const RenderNode* nodes, uint32_t nodeIndex, int32_t passId, int32_t subMesh)
{
    if (nodes == nullptr || passId == -1)
        return;
    const RenderNode& node = nodes[nodeIndex];
    const auto* data = static_cast<const MeshRenderingData*>(node.customData);
    if (data == nullptr || data->sharedData == nullptr)
        return;
    GfxDevice& device = GetGfxDeviceInstance();
    MeshDrawBuffers buffers;
    DrawRangeRecord range;
    // When there is nothing to draw for this sub-mesh, the function leaves before any per-renderer
    // property is set on the device.
    if (!GetSubMeshDrawInfo(buffers, range, device, *data, uint32_t(passId), subMesh, 0))
        return;
    SetPerRendererShaderProperties(device, node, uint32_t(subMesh));
    device.DrawGeometry(buffers.indexBuffer, int(data->sharedData->GetIndexSize()), buffers.vertexStreams, buffers.strides, buffers.streamCount, &range, 1,
        buffers.declaration);
}

void DrawMeshNodeBatch(const RenderNode* nodes, const RenderNodeBatch& batch, int32_t passId)
{
    if (nodes == nullptr || batch.count == 0 || batch.records == nullptr)
        return;
    dynamic_array<BatchItem> items(kMemTempAlloc);
    // The elements start out uninitialized, so the loop has to write every one, including the
    // empty third field.
    items.resize_uninitialized(batch.count);
    for (uint32_t i = 0; i < batch.count; ++i)
        items[i] = BatchItem{batch.records[i].nodeIndex, batch.records[i].subMesh, {}};
    MeshBatch meshBatch;
    meshBatch.items = items.data();
    meshBatch.count = batch.count;
    meshBatch.dynamicBatchingAllowed = batch.flags.dynamicBatchingAllowed;
    meshBatch.instancing = batch.instancing;
    meshBatch.passId = passId;
    // Declared after the items: it waits for the jobs that read them before they go.
    BatchRenderNodeQueue queue(nodes);
    DrawMeshRendererBatch(GetGfxDeviceInstance(), queue, meshBatch, uint32_t(passId));
}

void ReleaseMeshNode(RenderNodeQueue& queue, uint32_t nodeIndex)
{
    RenderNode& node = queue.GetNode(nodeIndex);
    if (auto* data = static_cast<MeshRenderingData*>(node.customData))
        data->Release();
    // Clearing the pointer makes a second cleanup do nothing and DrawMeshNode skip the node. The
    // data's memory is not freed here, since it was placed in a node buffer.
    node.customData = nullptr;
}
