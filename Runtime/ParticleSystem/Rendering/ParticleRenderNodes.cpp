/*
 * Turns visible particle renderers into render nodes and draws those nodes, singly or in batches.
 * Preparation fills a node per renderer, and SetParticleRenderNode gives it a private copy of its
 * record plus draw functions chosen by geometry kind and mask. Those functions lead to the
 * billboard or mesh routine, which draws the batch's trails first and then its particles. Apart
 * from instanced meshes, a batch becomes one draw call for trails and one for particles, each
 * using the buffers, job and vertex layout of the first record that qualifies. Batched nodes must
 * therefore agree on these.
 */
#include "Runtime/ParticleSystem/Rendering/ParticleRenderNodes.h"

#include <algorithm>
#include <atomic>
#include <new>

#include "Runtime/Cameras/CullResults.h"
#include "Runtime/Cameras/RenderNode.h"
#include "Runtime/Cameras/RenderNodePreparation.h"
#include "Runtime/Core/DynamicArray.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/GfxJobFences.h"
#include "Runtime/Graphics/GraphicsUtilities.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshDrawing.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/ParticleSystem/Geometry/ParticleGeometryJobs.h"
#include "Runtime/ParticleSystem/Geometry/ParticleTrailGeometry.h"
#include "Runtime/ParticleSystem/ParticleSystemRenderer.h"
#include "Runtime/ParticleSystem/Rendering/ParticleMaskStencilStates.h"
#include "Runtime/RenderPaths/RenderNodeBatcher.h"
#include "Runtime/Shaders/ComputeBuffer.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

namespace particle_render_nodes_detail
{
// Interaction 0 leaves the stencil state as it is.
void ApplyMaskInteraction(GfxDevice& device, int32_t mask)
{
    if (mask != kParticleMaskVisibleInside && mask != kParticleMaskVisibleOutside)
        return;
    // A null state leaves the device's stencil setting untouched.
    if (const DeviceStencilState* state = GetParticleMaskStencilState(device, mask))
        ApplySpriteMaskStencil(device, state);
}

// The offsets are running sums of the attribute sizes and must match what the trail writer stores.
// Lit: position 12 bytes, normal 12, tangent 16, colour 4, UV 8, ending at byte 52. Plain leaves
// out normal and tangent and ends at 24.
VertexChannelsInfo TrailChannels(bool lit)
{
    VertexChannelsInfo channels{};
    channels.channels[kShaderChannelVertex] = {0, 0, kVertexFormatFloat, 3};
    if (lit)
    {
        channels.channels[kShaderChannelNormal] = {0, 12, kVertexFormatFloat, 3};
        channels.channels[kShaderChannelTangent] = {0, 24, kVertexFormatFloat, 4};
        channels.channels[kShaderChannelColor] = {0, 40, kVertexFormatUNorm8, 4};
        channels.channels[kShaderChannelTexCoord0] = {0, 44, kVertexFormatFloat, 2};
    }
    else
    {
        channels.channels[kShaderChannelColor] = {0, 12, kVertexFormatUNorm8, 4};
        channels.channels[kShaderChannelTexCoord0] = {0, 16, kVertexFormatFloat, 2};
    }
    return channels;
}

// Turns a byte offset into a vertex index that never falls before that offset: byte 100 with
// stride 24 gives vertex 5, at byte 120. A zero stride gives 0 instead of dividing by zero.
uint32_t CeilDiv(uint32_t value, uint32_t stride) { return stride == 0 ? 0 : (value + stride - 1) / stride; }

// customData is the copy made by SetParticleRenderNode. The cast is valid only for particle nodes,
// and callers check the result for null.
const ParticleNodeRecord* RecordOf(const RenderNode* nodes, const RenderNodeDrawRecord& entry)
{
    return static_cast<const ParticleNodeRecord*>(nodes[entry.nodeIndex].customData);
}

FastPropertyName PropertyName(const char* text)
{
    FastPropertyName name;
    InitFastPropertyName(name, text);
    return name;
}

// One instanced node: each mesh's sub-mesh with as many instances as particles use it.
void DrawInstancedParticleMeshes(GfxDevice& device, const ParticleDrawRecord& draw, uint32_t channelMask)
{
    const ParticleMeshData& meshes = draw.meshData;
    if (meshes.instanceBuffer == nullptr || meshes.meshDraws == nullptr)
        return;
    UploadParticleInstanceData(device, draw);
    // Static, so the names are looked up once and not on every draw.
    static const FastPropertyName kUVShift = PropertyName("orvan_ParticleUVShiftData");
    static const FastPropertyName kUseMeshColors = PropertyName("orvan_ParticleUseMeshColors");
    static const FastPropertyName kInstanceData = PropertyName("orvan_ParticleInstanceData");
    static const FastPropertyName kBaseInstance = PropertyName("orvan_BaseInstanceID");
    ShaderPropertySheet sheet(kMemTempAlloc);
    sheet.SetVector(kUVShift, meshes.uvShift);
    sheet.SetFloat(kUseMeshColors, meshes.useMeshColors != 0 ? 1.0f : 0.0f);
    sheet.SetBuffer(kInstanceData, meshes.instanceBuffer->GetDeviceBuffer() != nullptr ? meshes.instanceBuffer->GetBufferID() : 0u);
    uint32_t base = 0;
    for (int m = 0; m < std::min(meshes.meshCount, ParticleMeshData::kMaxMeshes); ++m)
    {
        const MeshRenderingData& mesh = meshes.meshDraws[m];
        MeshDrawBuffers buffers;
        DrawRangeRecord range;
        if (mesh.sharedData == nullptr || !GetSubMeshDrawInfo(buffers, range, device, mesh, channelMask, 0, 0))
            continue;
        // The extra half keeps the value away from an integer boundary, so truncating it gives
        // base back despite a small rounding error.
        sheet.SetFloat(kBaseInstance, float(base) + 0.5f);
        // Applied again for each mesh because the base instance in the sheet has just changed.
        device.ApplyPropertySheet(&sheet);
        range.instanceCount = meshes.instanceCounts[m];
        range.firstInstance = base;
        device.DrawGeometry(buffers.indexBuffer, int(mesh.sharedData->GetIndexSize()), buffers.vertexStreams, buffers.strides, buffers.streamCount, &range, 1,
            buffers.declaration);
        // Meshes take consecutive stretches of the instance data: counts of 5, 3 and 2 start at 0,
        // 5 and 8.
        base += meshes.instanceCounts[m];
    }
}

// Step 1 and the trails, shared by both kinds.
void BeginParticleDraws(GfxDevice& device, const RenderNode* nodes, const RenderNodeDrawRecord* records, uint32_t count, int32_t mask,
    dynamic_array<DrawRangeRecord>& ranges)
{
    // The particle draws that follow in the same batch rely on this mask state and the identity
    // world matrix too, so callers run this function before drawing anything of their own.
    ApplyMaskInteraction(device, mask);
    Matrix4x4f identity;
    identity.SetIdentity();
    device.LoadWorldMatrix(identity);
    ranges.clear();
    const ParticleNodeRecord* first = nullptr;
    for (uint32_t i = 0; i < count; ++i)
    {
        const ParticleNodeRecord* record = RecordOf(nodes, records[i]);
        // Only records for the trail material slot pass here. The billboard and mesh loops skip
        // that same slot, so a record is drawn as a trail or as particles, not both.
        if (record == nullptr || records[i].subMesh != kParticleTrailMaterialSlot || record->draw.particleCount == 0 || record->draw.trailVertexCount == 0)
            continue;
        if (first == nullptr)
            first = record;
        const uint32_t stride = record->draw.trailLighting != 0 ? kTrailLitVertexSize : kTrailPlainVertexSize;
        DrawRangeRecord range;
        range.topology = kPrimitiveTriangleStrip;
        // All ranges index into one shared vertex buffer, so each trail is located by its first
        // vertex, counted in its own stride.
        range.firstVertex = CeilDiv(record->draw.trailVertexByteOffset, stride);
        range.vertexCount = record->draw.trailVertexCount;
        range.instanceCount = 1;
        ranges.push_back(range);
    }
    if (first == nullptr)
        return;
    const bool lit = first->draw.trailLighting != 0;
    // One call covers every collected trail. The buffer, stride, job and layout come from the
    // first record, so lit and plain trails must not share a batch.
    device.DrawGeometryAfterJob(first->draw.trailVertexBuffer, int(lit ? kTrailLitVertexSize : kTrailPlainVertexSize), GeometryBufferRef(), 0,
        first->draw.trailJobId, ranges.data(), int(ranges.size()), device.LookupVertexLayout(TrailChannels(lit)));
    // The caller reuses this array for its particle ranges. Trail ranges left in it would be drawn
    // again with the wrong buffers.
    ranges.clear();
}

template<bool Meshes, int Mask>
void DrawParticleBatch(const RenderNode* nodes, const RenderNodeBatch& batch, int32_t channelMask)
{
    GfxDevice* device = GetGfxDeviceInstancePointer();
    if (device == nullptr || nodes == nullptr || batch.records == nullptr)
        return;
    // Kind and mask are template arguments because the node stores plain function pointers, which
    // have nowhere else to carry them. Billboards have no use for the channel mask.
    if constexpr (Meshes)
        DrawParticleMeshNodes(*device, nodes, batch.records, batch.count, Mask, uint32_t(channelMask));
    else
        DrawParticleBillboardNodes(*device, nodes, batch.records, batch.count, Mask);
}

template<bool Meshes, int Mask>
void DrawParticleSingle(const RenderNode* nodes, uint32_t nodeIndex, int32_t passId, int32_t subMesh)
{
    // Wraps the node in a batch of one, so single and batched draws share one path. The record
    // lives on the stack, which is enough because it is read only during the call below.
    RenderNodeDrawRecord record;
    record.nodeIndex = nodeIndex;
    record.subMesh = uint32_t(subMesh);
    RenderNodeBatch batch;
    batch.records = &record;
    batch.count = 1;
    DrawParticleBatch<Meshes, Mask>(nodes, batch, passId);
}

// Single-node mesh 0-2, single billboard 0-2, batched mesh 0-2, batched billboard 0-2.
const RenderNodeDrawFunction kSingleDraws[2][3] = {
    {&DrawParticleSingle<true, 0>, &DrawParticleSingle<true, 1>, &DrawParticleSingle<true, 2>},
    {&DrawParticleSingle<false, 0>, &DrawParticleSingle<false, 1>, &DrawParticleSingle<false, 2>},
};
const RenderNodeBatchDrawFunction kBatchDraws[2][3] = {
    {&DrawParticleBatch<true, 0>, &DrawParticleBatch<true, 1>, &DrawParticleBatch<true, 2>},
    {&DrawParticleBatch<false, 0>, &DrawParticleBatch<false, 1>, &DrawParticleBatch<false, 2>},
};

// Handles a run of particle items starting at context.position and leaves position and nodeIndex
// where it stopped. The true version is for the main thread and the false one for worker threads,
// which differ in how they treat materials.
template<bool MainThread>
void PrepareParticleNodes(RenderNodePreparationContext& context)
{
    PagedLinearBuffer detached;
    detached.Reset();
    PagedLinearBuffer& arena = context.arena != nullptr ? *context.arena : detached;
    for (; context.position < context.itemCount; ++context.position)
    {
        const uint32_t itemIndex = context.itemIndices != nullptr ? context.itemIndices[context.position] : context.position;
        const VisibleRendererItem& item = context.items[itemIndex];
        // Stops without advancing, so position still points at the item of another type.
        if (item.renderer == nullptr || item.renderer->GetRendererType() != kRendererParticleSystem)
            break;
        auto& renderer = static_cast<ParticleSystemRenderer&>(*item.renderer);
        // A skipped item still advances position but uses no node.
        if ((item.flags & kVisibleItemSkip) != 0)
            continue;
        // A worker does not build a node whose materials are not ready. It records the item's
        // index, not its position in the list, and goes on with the next item.
        if (!MainThread && !AreRenderNodeMaterialsReady(renderer))
        {
            if (context.handedBack != nullptr)
                context.handedBack->push_back(itemIndex);
            continue;
        }
        // Checked before the slot is touched, so nothing is written past the node array.
        if (context.nodeIndex >= context.nodeCapacity)
        {
            ErrorString("Render node queue is full; particle renderers past its end are not drawn");
            break;
        }
        RenderNode& node = context.nodes[context.nodeIndex];
        InitRenderNodeFromRenderer(renderer, node, context.lodFade);
        renderer.FillNodeSheets(node, arena);
        node.lodMask = item.lodMask;
        node.instanceID = renderer.GetInstanceID();
        if ((context.cullingFlags & kPreparationUsesLightProbes) != 0)
            renderer.SetupNodeLightProbes(node, context.lightProbes);
        if (MainThread)
            SetRenderNodeMaterials(renderer, arena, node);
        else
            SetRenderNodeMaterialsThreaded(renderer, arena, node);
        // On failure the references already taken by the node are released first, because
        // nodeIndex has not moved and the next renderer will overwrite this slot.
        if (!renderer.SetParticleNodeData(node, arena))
        {
            ReleaseRenderNodeReferences(node);
            continue;
        }
        // The node counts as used only from here, once every step has succeeded.
        ++context.nodeIndex;
    }
}
}

// Non-mesh modes give 1. Mesh nodes give 1, or 0 when indexFormat is 1, the case drawn with 4-byte
// indices. Instancing adds 12 to either, giving 13 or 12.
uint32_t ParticleNodeBatchingFlags(const ParticleNodeRecord& record, bool instancingEnabled)
{
    if (record.renderMode != kRenderMesh)
        return 1;
    const uint32_t flags = record.draw.meshData.indexFormat == 1 ? 0u : 1u;
    return instancingEnabled ? (flags | 12u) : flags;
}

bool SetParticleRenderNode(RenderNode& node, PagedLinearBuffer& buffer, const ParticleNodeRecord& record, float sortingFudge, uint32_t batchingKey,
    bool instancingEnabled)
{
    using namespace particle_render_nodes_detail;
    auto* copy = static_cast<ParticleNodeRecord*>(AllocateFromNodeBuffer(buffer, sizeof(ParticleNodeRecord)));
    // Returns before any field of the node is written, so the caller can discard it.
    if (copy == nullptr)
        return false;
    // The node is read later, at draw time, so it needs a copy in the node buffer and cannot point
    // at the caller's record. The buffer hands out raw memory, hence placement new.
    new (copy) ParticleNodeRecord(record);
    const int kind = record.renderMode == kRenderMesh ? 0 : 1;
    // The clamp keeps the table lookup in range: -1 becomes 0 and 7 becomes 2. The kind picks the
    // row, with meshes in row 0 and billboards in row 1.
    const int mask = std::clamp(record.maskInteraction, 0, 2);
    node.customData = copy;
    node.sortingFudge = sortingFudge;
    node.prepareDraw = kSingleDraws[kind][mask];
    node.batchDraw = kBatchDraws[kind][mask];
    node.cleanup = nullptr;
    node.typeWordB = batchingKey;
    node.typeFlags = ParticleNodeBatchingFlags(record, instancingEnabled);
    return true;
}

// Splits the quads into ranges of at most kParticleQuadsPerRange and returns how many were
// written. With a limit of Q, 2Q + 5 particles give ranges of Q, Q and 5. If capacity is smaller
// than needed, the remaining particles get no range.
uint32_t AppendParticleBillboardRanges(const ParticleNodeRecord& record, DrawRangeRecord* out, uint32_t capacity)
{
    const uint32_t stride = record.draw.vertexStride;
    if (stride == 0)
        return 0;
    uint32_t written = 0;
    uint32_t byteOffset = record.draw.vertexByteOffset;
    for (uint32_t left = record.draw.particleCount; left > 0 && written < capacity;)
    {
        const uint32_t c = std::min(left, kParticleQuadsPerRange);
        DrawRangeRecord& range = out[written++];
        range = DrawRangeRecord();
        range.topology = kPrimitiveTriangles;
        // Every range starts at the same index and moves only baseVertex, so the index data has to
        // cover just one full range of quads.
        range.firstIndexByte = record.draw.indexByteOffset;
        range.indexCount = 6 * c;
        range.baseVertex = (byteOffset + stride - 1) / stride;
        range.vertexCount = 4 * c;
        range.instanceCount = 1;
        // Advances by whole vertices, so the rounding in baseVertex shifts every range equally and
        // they stay contiguous.
        byteOffset += 4 * c * stride;
        left -= c;
    }
    return written;
}

void DrawParticleBillboardNodes(GfxDevice& device, const RenderNode* nodes, const RenderNodeDrawRecord* records, uint32_t count, int32_t mask)
{
    using namespace particle_render_nodes_detail;
    dynamic_array<DrawRangeRecord> ranges(kMemTempAlloc);
    // Room for two ranges per record is only a starting guess, and the array grows for larger
    // systems.
    ranges.reserve(size_t(count) * 2);
    BeginParticleDraws(device, nodes, records, count, mask, ranges);
    const ParticleNodeRecord* first = nullptr;
    for (uint32_t i = 0; i < count; ++i)
    {
        const ParticleNodeRecord* record = RecordOf(nodes, records[i]);
        if (record == nullptr || records[i].subMesh == kParticleTrailMaterialSlot || record->renderMode == kRenderNone || record->draw.particleCount == 0 ||
            record->draw.vertexBuffer.buffer == nullptr)
            continue;
        if (first == nullptr)
            first = record;
        // Rounded up, so one particle past a full range gets a chunk of its own.
        const uint32_t chunks = (record->draw.particleCount + kParticleQuadsPerRange - 1) / kParticleQuadsPerRange;
        // The position is kept as an index because resizing may move the array. The pointer is
        // formed only afterwards.
        const size_t at = ranges.size();
        ranges.resize_uninitialized(at + chunks);
        AppendParticleBillboardRanges(*record, ranges.data() + at, chunks);
    }
    if (first == nullptr)
        return;
    // The 2 is the index size in bytes, so billboards use 16-bit indices. Splitting into ranges
    // keeps vertex numbers within one small.
    device.DrawGeometryAfterJob(first->draw.vertexBuffer, int(first->draw.vertexStride), first->draw.indexBuffer, 2, first->draw.geometryJobId, ranges.data(),
        int(ranges.size()), device.LookupVertexLayout(first->channels));
}

void DrawParticleMeshNodes(GfxDevice& device, const RenderNode* nodes, const RenderNodeDrawRecord* records, uint32_t count, int32_t mask, uint32_t channelMask)
{
    using namespace particle_render_nodes_detail;
    dynamic_array<DrawRangeRecord> ranges(kMemTempAlloc);
    ranges.reserve(size_t(count) * 2);
    BeginParticleDraws(device, nodes, records, count, mask, ranges);
    const ParticleNodeRecord* first = nullptr;
    for (uint32_t i = 0; i < count; ++i)
    {
        const ParticleNodeRecord* record = RecordOf(nodes, records[i]);
        if (record == nullptr || records[i].subMesh == kParticleTrailMaterialSlot || record->draw.particleCount == 0)
            continue;
        if (record->draw.meshData.instanced != 0)
        {
            // Instanced nodes are drawn at once, while the others are collected and drawn after
            // the loop. In a mixed batch the instanced ones therefore come first, whatever their
            // place in the records.
            DrawInstancedParticleMeshes(device, record->draw, channelMask);
            continue;
        }
        if (record->draw.meshData.indexCount == 0 || record->draw.vertexBuffer.buffer == nullptr)
            continue;
        if (first == nullptr)
            first = record;
        // A mesh node needs one range however many particles it has, since its generated index
        // data already covers all of them.
        DrawRangeRecord range;
        range.topology = kPrimitiveTriangles;
        range.firstIndexByte = record->draw.indexByteOffset;
        range.indexCount = record->draw.meshData.indexCount;
        range.baseVertex = CeilDiv(record->draw.vertexByteOffset, record->draw.vertexStride);
        range.vertexCount = record->draw.meshData.vertexCount;
        range.instanceCount = 1;
        ranges.push_back(range);
    }
    if (first == nullptr)
        return;
    // The index size comes from the first record and applies to every range, so 16-bit and 32-bit
    // nodes cannot share this call.
    device.DrawGeometryAfterJob(first->draw.vertexBuffer, int(first->draw.vertexStride), first->draw.indexBuffer,
        first->draw.meshData.indexFormat == 1 ? 4 : 2, first->draw.geometryJobId, ranges.data(), int(ranges.size()),
        device.LookupVertexLayout(first->channels));
}

void RegisterParticleNodePreparation()
{
    using namespace particle_render_nodes_detail;
    // Both versions must be registered, because the worker version hands back items whose
    // materials are not ready, while the main-thread version takes them without that check.
    RegisterRenderNodePreparation(kRendererParticleSystem, &PrepareParticleNodes<true>, &PrepareParticleNodes<false>, nullptr, 0);
}

