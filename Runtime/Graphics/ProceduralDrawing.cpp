/*
 * Checks what the device supports, then issues procedural and mesh draws. Procedural draws also
 * add to the frame statistics here. A raw mesh draw prepares the buffers with its first sub-mesh
 * and reuses them for the others, with the world matrix saved before and restored after.
 */
#include "Runtime/Graphics/ProceduralDrawing.h"

#include <algorithm>

#include "Runtime/GfxDevice/BatchRenderNode.h"
#include "Runtime/GfxDevice/RenderNodeRecord.h"
#include "Runtime/GfxDevice/DrawRangeRecord.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/Matrix4x4.h"

namespace
{
namespace procdraw
{
constexpr uint32_t kInstancingCapBit = 1u << 11;
constexpr uint32_t kComputeCapBit = 1u << 14;
// Without 32-bit indices the shared quad indices stop at vertex 65535.
constexpr int kMaxQuadsWith16BitIndices = 16384;
constexpr int kHullStage = 4;
constexpr int kDomainStage = 5;

// Incomplete primitives are dropped. For quads the division comes first: 10 vertices make 2 whole
// quads and so 4 triangles, where multiplying first would give 5.
int64_t PrimitivesOf(GfxPrimitiveType topology, int64_t vertices)
{
    switch (topology)
    {
    case kPrimitiveTriangles: return vertices / 3;
    case kPrimitiveTriangleStrip: return vertices > 2 ? vertices - 2 : 0;
    case kPrimitiveQuads: return vertices / 4 * 2;
    case kPrimitiveLines: return vertices / 2;
    case kPrimitiveLineStrip: return vertices > 1 ? vertices - 1 : 0;
    case kPrimitivePoints: return vertices;
    default: return 0;
    }
}

// The counts are 64-bit because the products outgrow 32 bits: 100,000 vertices in 50,000 instances
// are 5 billion.
void CountDraw(GfxDevice& device, GfxPrimitiveType topology, int64_t vertices, int64_t instances)
{
    GfxDeviceStats& stats = device.GetFrameStats();
    const int64_t primitives = PrimitivesOf(topology, vertices) * instances;
    stats.drawCalls += 1;
    stats.batches += 1;
    stats.triangles += primitives;
    stats.primitives += primitives;
    stats.vertices += vertices * instances;
}
}
}

void DrawProcedural(GfxDevice& device, GfxPrimitiveType topology, int vertexCount, int instanceCount)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    // One instance or fewer needs no instancing support and goes on.
    if (instanceCount >= 2 && (caps.shaderCaps & procdraw::kInstancingCapBit) == 0)
    {
        ErrorString(kInstancedProceduralUnsupported);
        return;
    }
    // Used for the statistics only, where a draw counts as at least one instance. The device
    // receives the caller's number.
    const int64_t instances = std::max(instanceCount, 1);
    if (topology != kPrimitiveQuads || caps.hasQuadTopology)
    {
        device.DrawWithoutVertices(topology, vertexCount, instanceCount);
        procdraw::CountDraw(device, topology, std::max(vertexCount, 0), instances);
        return;
    }
    if (vertexCount < 4)
        return;
    // Leftover vertices are ignored: 10 vertices give 2 quads, drawn with 12 indices.
    const int quadCount = vertexCount / 4;
    if (quadCount > procdraw::kMaxQuadsWith16BitIndices && !caps.has32BitIndexBuffer)
    {
        ErrorString(kProceduralQuadsNeed32BitIndices);
        return;
    }
    GfxBuffer* indices = device.AcquireQuadIndexBuffer(quadCount);
    if (indices == nullptr)
    {
        ErrorString(kProceduralQuadIndexBufferFailed);
        return;
    }
    device.DrawIndexedWithoutVertices(kPrimitiveTriangles, indices, quadCount * 6, instanceCount, 0);
    // Counted as quads, so the primitive count matches a device with quad topology. Only vertices
    // of whole quads are included, 8 out of 10.
    procdraw::CountDraw(device, kPrimitiveQuads, int64_t(quadCount) * 4, instances);
}

void DrawProceduralIndirect(GfxDevice& device, GfxPrimitiveType topology, ComputeBufferID argumentBuffer, uint32_t argumentOffset)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    constexpr uint32_t kIndirectBits = procdraw::kInstancingCapBit | procdraw::kComputeCapBit;
    // Comparing with the whole mask demands both capabilities; a test for non-zero would accept
    // either one.
    if ((caps.shaderCaps & kIndirectBits) != kIndirectBits)
    {
        ErrorString(kIndirectProceduralUnsupported);
        return;
    }
    if (argumentBuffer == 0)
    {
        ErrorString(kIndirectProceduralInvalidBuffer);
        return;
    }
    // The direct draw's fallback needs the quad count to size its index buffer, and here that
    // count is in GPU memory, so the draw is refused.
    if (topology == kPrimitiveQuads && !caps.hasQuadTopology)
    {
        ErrorString(kIndirectProceduralQuadsUnsupported);
        return;
    }
    device.DrawWithoutVerticesIndirect(topology, argumentBuffer, argumentOffset);
    // The counts are on the GPU: only the draw itself is known here.
    GfxDeviceStats& stats = device.GetFrameStats();
    stats.drawCalls += 1;
    stats.batches += 1;
}

void DrawMeshSubmesh(GfxDevice& device, const MeshDrawBuffers& buffers, Mesh& mesh, int submesh)
{
    const int submeshCount = mesh.GetSubMeshCount();
    // The check for an empty mesh also keeps std::clamp from getting an upper bound of -1, which
    // is undefined behaviour. With 3 sub-meshes, index 7 draws the last one.
    const int clamped = submeshCount > 0 ? std::clamp(submesh, 0, submeshCount - 1) : 0;
    // Either tessellation stage is enough to ask the mesh for a patch range.
    const bool patches = device.IsProgramStageBound(procdraw::kHullStage) || device.IsProgramStageBound(procdraw::kDomainStage);
    DrawRangeRecord range;
    if (!mesh.GetSubMeshDrawRange(clamped, patches, range) || range.indexCount == 0)
        return;
    device.DrawGeometry(buffers.indexBuffer, mesh.GetIndexFormat() == kMeshIndexFormat32 ? 4 : 2, buffers.vertexStreams, buffers.strides,
        buffers.streamCount, &range, 1, buffers.declaration);
}

bool DrawMeshWithChannels(GfxDevice& device, uint32_t channels, Mesh& mesh, int submesh, MeshDrawBuffers& buffers)
{
    // The caller owns the filled buffers and can draw further sub-meshes with them. True means
    // they were ready, even if the sub-mesh turns out to be empty.
    if (!mesh.GetMeshBuffers(buffers, channels) || buffers.streamCount == 0)
        return false;
    DrawMeshSubmesh(device, buffers, mesh, submesh);
    return true;
}

void DrawMeshRaw(GfxDevice& device, uint32_t channels, Mesh& mesh, int submesh, const Matrix4x4f& matrix, int transformType)
{
    const Matrix4x4f saved = device.QueryWorldMatrix();
    device.LoadObjectTransform(matrix, transformType);
    MeshDrawBuffers buffers;
    // Only -1 means all; another negative index is clamped to sub-mesh 0.
    if (submesh == -1)
    {
        const int count = mesh.GetSubMeshCount();
        // Sub-mesh 0 fills the buffers that the loop reuses, so a failure there skips the rest.
        if (count > 0 && DrawMeshWithChannels(device, channels, mesh, 0, buffers))
            for (int i = 1; i < count; ++i)
                DrawMeshSubmesh(device, buffers, mesh, i);
    }
    else
    {
        DrawMeshWithChannels(device, channels, mesh, submesh, buffers);
    }
    // Both branches arrive here, so the matrix is restored even when nothing was drawn.
    device.LoadWorldMatrix(saved);
}

void SetPerRendererShaderProperties(GfxDevice& device, const RenderNode& node, uint32_t subMesh)
{
    if (const ShaderPropertySheet* sheet = NodeSheet(NodeSheetReference(node, subMesh)))
        device.ApplySharedPropertySheet(sheet);
}
