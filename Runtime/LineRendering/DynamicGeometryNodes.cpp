/*
 * Draws strips whose vertices the CPU has already written, one node or a batch at a time. Both
 * callbacks load an identity world matrix, then set a node's shader properties and copy its record
 * into a chunk of the device's dynamic vertex buffer, which is submitted and drawn as a triangle
 * strip. The record is read at draw time, so it and its vertex memory must still be valid then.
 */
#include "Runtime/LineRendering/DynamicGeometryNodes.h"

#include <algorithm>
#include <cstring>

#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/RenderNodeRecord.h"
#include "Runtime/Graphics/Lines/LineGeometry.h"
#include "Runtime/Graphics/Lines/LineGeometryPass.h"
#include "Runtime/Graphics/ProceduralDrawing.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/RenderPaths/RenderNodeBatcher.h"

namespace
{
namespace dyngeo
{
void LoadIdentityWorld(GfxDevice& device)
{
    Matrix4x4f identity;
    identity.SetIdentity();
    device.LoadObjectTransform(identity, 0);
}

// One strip of the record's elements, copied from its memory into the device's dynamic geometry and drawn.
void DrawRecordFromMemory(GfxDevice& device, const DynamicGeometryRecord& record)
{
    const uint32_t elements = DynamicGeometryElementCount(record);
    if (elements == 0 || record.vertexData == nullptr)
        return;
    const bool large = record.largeVertices != 0;
    const uint32_t stride = LineVertexStride(large);
    DynamicVBO& vbo = device.EnsureDynamicVBO();
    ChunkPointers chunk;
    // No chunk means the strip is left out of this draw; nothing has been submitted at this point.
    if (!vbo.AcquireChunk(stride, elements, 0, 0, PrimTriangleStrip, chunk) || chunk.vertices == nullptr)
        return;
    // A partial last vertex is drawn from zeroed bytes rather than read past the record.
    const size_t bytes = size_t(elements) * stride;
    // With 24-byte vertices, 100 bytes make 5 elements and need 120 bytes of the chunk: 100 are
    // copied and the last 20 zeroed.
    std::memcpy(chunk.vertices, record.vertexData, std::min<size_t>(record.byteSize, bytes));
    if (record.byteSize < bytes)
        std::memset(static_cast<uint8_t*>(chunk.vertices) + record.byteSize, 0, bytes - record.byteSize);
    vbo.SubmitChunk(elements, 0);
    vbo.DrawSubmittedChunk(device.LookupVertexLayout(LineVertexChannels(large)));
}
}
}

uint32_t DynamicGeometryElementCount(const DynamicGeometryRecord& record)
{
    const uint32_t stride = LineVertexStride(record.largeVertices != 0);
    // The count comes from the byte size, not from vertexCount: in the 52-byte layout, 104 bytes
    // give 2 and 105 give 3.
    return (record.byteSize + stride - 1) / stride;
}

void DrawDynamicGeometryNode(const RenderNode* nodes, uint32_t nodeIndex, int32_t, int32_t subMesh)
{
    GfxDevice* device = GetGfxDeviceInstancePointer();
    const auto* record = nodes != nullptr ? static_cast<const DynamicGeometryRecord*>(nodes[nodeIndex].customData) : nullptr;
    if (device == nullptr || record == nullptr)
        return;
    dyngeo::LoadIdentityWorld(*device);
    SetPerRendererShaderProperties(*device, nodes[nodeIndex], uint32_t(subMesh));
    dyngeo::DrawRecordFromMemory(*device, *record);
}

void DrawDynamicGeometryNodes(const RenderNode* nodes, const RenderNodeBatch& batch, int32_t)
{
    GfxDevice* device = GetGfxDeviceInstancePointer();
    if (device == nullptr || nodes == nullptr || batch.records == nullptr)
        return;
    // Loaded once for the batch, as the nodes share the identity matrix.
    dyngeo::LoadIdentityWorld(*device);
    // Each node with its own sheet and from its own memory: the records need not lie back to back.
    for (uint32_t i = 0; i < batch.count; ++i)
    {
        // Batch records hold indices into the node array, so batch order need not be node order.
        const RenderNode& node = nodes[batch.records[i].nodeIndex];
        const auto* record = static_cast<const DynamicGeometryRecord*>(node.customData);
        if (record == nullptr)
            continue;
        SetPerRendererShaderProperties(*device, node, batch.records[i].subMesh);
        dyngeo::DrawRecordFromMemory(*device, *record);
    }
}
