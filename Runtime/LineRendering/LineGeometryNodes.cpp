/*
 * Attaches a geometry record to a render node and draws it later through the node's single or
 * batch callback. The batch draw walks its records and reuses the single draw, which skips a node
 * without a record or a call without a device.
 */
#include "Runtime/LineRendering/LineGeometryNodes.h"

#include "Runtime/Cameras/RenderNode.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/Graphics/Lines/LineGeometryPass.h"
#include "Runtime/RenderPaths/RenderNodeBatcher.h"

namespace line_geometry_nodes_detail
{
void DrawLineGeometryNode(const RenderNode* nodes, uint32_t nodeIndex, int32_t, int32_t)
{
    GfxDevice* device = GetGfxDeviceInstancePointer();
    const auto* record = static_cast<const LineGeometryRecord*>(nodes[nodeIndex].customData);
    if (device != nullptr && record != nullptr)
        DrawLineGeometryRecord(*device, *record);
}

void DrawLineGeometryNodes(const RenderNode* nodes, const RenderNodeBatch& batch, int32_t passId)
{
    if (nodes == nullptr || batch.records == nullptr)
        return;
    for (uint32_t i = 0; i < batch.count; ++i)
        DrawLineGeometryNode(nodes, batch.records[i].nodeIndex, passId, int32_t(batch.records[i].subMesh));
}
}

void SetLineGeometryNodeCallbacks(RenderNode& node, LineGeometryRecord* record, uint32_t kindBits)
{
    node.customData = record;
    node.prepareDraw = &line_geometry_nodes_detail::DrawLineGeometryNode;
    node.batchDraw = &line_geometry_nodes_detail::DrawLineGeometryNodes;
    node.typeFlags = 1;
    // The record is read here, so it must not be null; lighting 1 with kind bits 0xC gives 0xD.
    node.typeWordB = uint32_t(record->lighting) | kindBits;
}
