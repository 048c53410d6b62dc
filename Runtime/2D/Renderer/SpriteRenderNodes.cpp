/*
 * Draws sprite render nodes and sets their bounds. A sprite goes out alone through the dynamic
 * vertex buffer, merged with its neighbours into a dynamic batch, or instanced from its mesh's
 * device buffers. The first two ways share one layout step that fixes the output vertex format,
 * and both write the renderer's color and flips into the vertices. Batch drawing cuts its records
 * into runs of equal layout and mask interaction, and draws a record alone when it cannot start a
 * run. The meshes and buffers a node refers to must stay alive until ReleaseSpriteNode drops them.
 */
#include "Runtime/2D/Renderer/SpriteRenderNodes.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "Runtime/2D/Renderer/SpriteMaskStencilStates.h"
#include "Runtime/Cameras/RenderNodeQueue.h"
#include "Runtime/GfxDevice/BatchRenderNode.h"
#include "Runtime/GfxDevice/BatchVertexTransform.h"
#include "Runtime/GfxDevice/DrawRangeRecord.h"
#include "Runtime/GfxDevice/DynamicBatching.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/InstancedRenderNodes.h"
#include "Runtime/GfxDevice/MeshBatchDrawing.h"
#include "Runtime/GfxDevice/MeshBuffers.h"
#include "Runtime/GfxDevice/MeshVertexFormat.h"
#include "Runtime/GfxDevice/SharedMeshData.h"
#include "Runtime/GfxDevice/VertexTransform.h"
#include "Runtime/Graphics/GraphicsUtilities.h"
#include "Runtime/Graphics/Sprites/Sprite.h"
#include "Runtime/RenderPaths/RenderNodeBatcher.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Transform/TransformHierarchy.h"

namespace
{
constexpr uint32_t kSkinChannels = (1u << kShaderChannelBlendWeights) | (1u << kShaderChannelBlendIndices);
constexpr int kFirstCopiedChannel = kShaderChannelTexCoord0;
constexpr int kLastCopiedChannel = kShaderChannelTexCoord7;

// Position, normal and tangent are accepted only at exact places in stream 0, because the vertex
// transform is given that stream's pointer, stride and flags but no offsets for them.
bool IsFloat3At(const ChannelInfo& channel, uint32_t offset)
{
    return channel.IsValid() && channel.stream == 0 && channel.offset == offset && channel.format == kVertexFormatFloat && channel.GetDimension() == 3;
}
bool IsFloat4At(const ChannelInfo& channel, uint32_t offset)
{
    return channel.IsValid() && channel.stream == 0 && channel.offset == offset && channel.format == kVertexFormatFloat && channel.GetDimension() == 4;
}
uint32_t ChannelBytes(const ChannelInfo& channel)
{
    return uint32_t(channel.GetDimension()) * uint32_t(GetVertexFormatSize(channel.format));
}

const SharedMeshData* NodeMesh(const RenderNode& node)
{
    const SpriteRenderNodeData* record = GetSpriteNodeData(node);
    return record != nullptr ? record->mesh : nullptr;
}

uint32_t AvailableChannels(const SharedMeshData& mesh)
{
    // Blend weights and indices are masked out, so a mesh that has them can still match one that
    // does not.
    return mesh.vertexData.GetChannelMask() & ~kSkinChannels;
}

// The mesh's one sub-mesh of 16-bit indices; null when it is not drawable here.
const SubMesh* DrawableSubMesh(const SharedMeshData& mesh)
{
    if (mesh.m_SubMeshes.size() != 1 || mesh.indexFormat != kMeshIndexFormat16)
        return nullptr;
    const SubMesh& subMesh = mesh.m_SubMeshes[0];
    // Both terms are widened before the sum, so that it does not wrap at 32 bits where size_t is
    // wider. Six indices from byte 12 need a buffer of at least 24 bytes.
    if (size_t(subMesh.firstByte) + size_t(subMesh.indexCount) * 2 > mesh.m_IndexBuffer.size())
        return nullptr;
    return &subMesh;
}

const uint16_t* SubMeshIndices(const SharedMeshData& mesh, const SubMesh& subMesh)
{
    return reinterpret_cast<const uint16_t*>(mesh.m_IndexBuffer.data() + subMesh.firstByte);
}

const uint8_t* StreamData(const VertexData& vertices, int stream)
{
    return vertices.GetDataPtr() != nullptr ? vertices.GetDataPtr() + vertices.GetStream(stream).offset : nullptr;
}

struct SpriteDrawPropertyNames
{
    FastPropertyName rendererColor;
    FastPropertyName flip;
};

const SpriteDrawPropertyNames& SpriteDrawNames()
{
    // A function-level static is set up once, on first use, and the language makes that safe when
    // several threads arrive together.
    static const SpriteDrawPropertyNames names = [] {
        SpriteDrawPropertyNames n;
        InitFastPropertyName(n.rendererColor, "_RendererColor");
        InitFastPropertyName(n.flip, "_Flip");
        return n;
    }();
    return names;
}

// The node's per-renderer sheet for the sub-item (the array form holds one per material).
void ApplyNodeSheet(GfxDevice& device, const RenderNode& node, int32_t subItem)
{
    if (node.sheets.sheet == nullptr)
        return;
    if (!node.sheets.IsArray())
    {
        device.ApplyPropertySheet(static_cast<const ShaderPropertySheet*>(node.sheets.sheet));
        return;
    }
    if (node.sheetCount == 0)
        return;
    // A sub-item outside the array falls back to the first entry: with two sheets, 1 picks the
    // second, while -1 or 5 picks the first.
    const uint32_t slot = subItem >= 0 && uint32_t(subItem) < node.sheetCount ? uint32_t(subItem) : 0;
    const RenderNodeSheetRef& entry = static_cast<const RenderNodeSheetRef*>(node.sheets.sheet)[slot];
    if (entry.sheet != nullptr)
        device.ApplyPropertySheet(static_cast<const ShaderPropertySheet*>(entry.sheet));
}

void ApplyMaskStencil(GfxDevice& device, int32_t maskInteraction)
{
    // Interaction 0 leaves the device's stencil state as it stands. So does an interaction whose
    // state has not been created, since the lookup below then gives null.
    if (maskInteraction == 0)
        return;
    if (const DeviceStencilState* state = GetSpriteMaskStencilState(maskInteraction))
        ApplySpriteMaskStencil(device, state);
}

uint32_t RecordColor(const SpriteRenderNodeData& record)
{
    return ToActiveColorSpaceBytes(GetSpriteNodeColor(record)).rgba;
}

// Everything but the positions comes from the vertex data as the layout says.
void FillBatchMesh(const SharedMeshData& mesh, const SubMesh& subMesh, const SpriteVertexLayout& layout, DynamicBatchMesh& out)
{
    const VertexData& vertices = mesh.vertexData;
    out.vertices = StreamData(vertices, 0);
    out.sourceStride = vertices.GetStream(0).stride;
    out.firstVertex = 0;
    out.vertexCount = vertices.GetVertexCount();
    out.indices = SubMeshIndices(mesh, subMesh);
    out.indexCount = subMesh.indexCount;
    out.extraSize = layout.extraSize;
    // The extra pointer starts at the first byte of the copied block, not at the start of the
    // vertex. Without a block these fields keep their defaults and extraSize is 0.
    if (layout.extraStream >= 0)
    {
        out.extraVertices = StreamData(vertices, layout.extraStream) + layout.extraOffset;
        out.extraStride = vertices.GetStream(layout.extraStream).stride;
    }
    out.sourceLayout = vertices.GetChannels();
    out.batchLayout = layout.output;
    out.channelMask = layout.outputChannels;
}

bool SameBatchFormats(const VertexChannelsInfo& a, const VertexChannelsInfo& b, uint32_t batchMask)
{
    // Position, normal and tangent are left out because the layout writes them as floats of fixed
    // size. Offsets are not compared here; the run loop compares the finished layouts for that.
    for (int c = kShaderChannelColor; c < kShaderChannelCount; ++c)
    {
        if ((batchMask & (1u << c)) == 0)
            continue;
        if (a.channels[c].format != b.channels[c].format || a.channels[c].GetDimension() != b.channels[c].GetDimension())
            return false;
    }
    return true;
}

bool CanStartSpriteBatch(const SharedMeshData& mesh, uint32_t channelCount)
{
    const SubMesh* subMesh = DrawableSubMesh(mesh);
    const uint32_t vertices = mesh.vertexData.GetVertexCount();
    // The attribute limit weighs vertices against channels: 4 vertices with 3 channels count as
    // 12. The index limit is strict here, so a sprite with exactly kSpriteBatchMaxIndices indices
    // is drawn alone, although a run may grow to that number.
    return subMesh != nullptr && vertices <= kSpriteBatchStartMaxVertices && vertices * channelCount <= kSpriteBatchStartMaxAttributes &&
           subMesh->indexCount >= 1 && subMesh->indexCount < kSpriteBatchMaxIndices;
}

void DrawNodeAlone(GfxDevice& device, const RenderNode* nodes, const RenderNodeDrawRecord& record, int32_t passId)
{
    const RenderNode& node = nodes[record.nodeIndex];
    // DrawSpriteDynamic leaves its vertices in local space, so the object transform has to be
    // loaded before the callback runs.
    device.LoadObjectTransform(node.worldMatrix, int(node.transformType));
    if (node.prepareDraw != nullptr)
        node.prepareDraw(nodes, record.nodeIndex, passId, int32_t(record.subMesh));
}

// A sprite's layout depends only on its mesh's channels and the used ones: sprites of one mesh
// format in a row take the layout worked out for the one before.
class SpriteLayoutMemo
{
public:
    bool Layout(const VertexData& vertices, uint32_t usedChannels, SpriteVertexLayout& out)
    {
        const VertexChannelsInfo& channels = vertices.GetChannels();
        // The channel tables are compared by content, so different meshes of one format share a
        // result. A failed layout is remembered as well and reported again through m_Valid.
        if (m_Channels == nullptr || m_Used != usedChannels || std::memcmp(m_Channels, &channels, sizeof(channels)) != 0)
        {
            m_Valid = LayoutSpriteVertices(vertices, usedChannels, m_Layout);
            // Only the address is kept, so the mesh this came from must outlive the memo. The
            // nodes' mesh references see to that while a batch is drawn.
            m_Channels = &channels;
            m_Used = usedChannels;
        }
        out = m_Layout;
        return m_Valid;
    }

private:
    const VertexChannelsInfo* m_Channels = nullptr;
    uint32_t m_Used = 0;
    bool m_Valid = false;
    SpriteVertexLayout m_Layout;
};

void DrawRun(GfxDevice& device, const RenderNode* nodes, const RenderNodeBatch& batch, uint32_t first, uint32_t end, uint32_t requested,
    uint32_t available, uint32_t used, const SpriteVertexLayout& layout, uint32_t totalVertices, uint32_t totalIndices)
{
    // Once is enough for the run, because a record with another mask interaction ends the run
    // before it gets here.
    ApplyMaskStencil(device, GetSpriteNodeData(nodes[batch.records[first].nodeIndex])->maskInteraction);
    if (totalVertices == 0 || totalIndices == 0)
        return;
    VertexDeclaration* declaration = device.LookupVertexLayout(layout.output);
    device.OpenDynamicBatch(requested, available, int(layout.outputStride), declaration, int(totalVertices), int(totalIndices), PrimTriangleList);
    SpriteLayoutMemo layouts;
    for (uint32_t i = first; i < end; ++i)
    {
        const RenderNode& node = nodes[batch.records[i].nodeIndex];
        const SpriteRenderNodeData& record = *GetSpriteNodeData(node);
        SpriteVertexLayout nodeLayout;
        // The result needs no check, as each record passed the same layout when the run was
        // formed. The layout is still worked out per node because equal outputs can have different
        // sources: one mesh may keep its texture coordinates at offset 12 of stream 0, another at
        // offset 0 of stream 1.
        layouts.Layout(record.mesh->vertexData, used, nodeLayout);
        DynamicBatchMesh mesh;
        mesh.transform = node.worldMatrix;
        // The sub-mesh was found drawable when the record joined the run, so the pointer is not
        // null here.
        FillBatchMesh(*record.mesh, *DrawableSubMesh(*record.mesh), nodeLayout, mesh);
        mesh.spriteFlags = SpriteNodeTransformFlags(record, nodeLayout);
        mesh.color = RecordColor(record);
        device.AppendBatchMesh(mesh);
    }
    device.CloseDynamicBatch(0);
}

// The whole batch through the device's instanced node drawing: one instance per record, each
// followed by the built-in vectors the batcher captured for it. False when the batch cannot be
// drawn instanced; the caller then draws each node alone.
bool DrawSpriteBatchInstanced(GfxDevice& device, const RenderNode* nodes, const RenderNodeBatch& batch, uint32_t channelMask)
{
    const InstancingDrawParams& params = *batch.instancing;
    const uint32_t perInstance = InstancedItemsPerInstance(params.builtinMask);
    // Each instance takes one item for the node plus one per captured vector. With 2 vectors per
    // record the expected figure is 3, and 10 records make 30 items. A mismatch would shift each
    // later instance onto the wrong items, so the batch is refused before anything is built.
    if (perInstance != 1 + batch.capturedPerRecord || (batch.capturedPerRecord != 0 && batch.captured == nullptr))
        return false;
    dynamic_array<BatchItem> items(kMemTempAlloc);
    if (!items.reserve(size_t(batch.count) * perInstance))
        return false;
    for (uint32_t i = 0; i < batch.count; ++i)
    {
        const RenderNodeDrawRecord& record = batch.records[i];
        items.push_back(BatchItem{record.nodeIndex, record.subMesh, {}});
        for (uint32_t k = 0; k < batch.capturedPerRecord; ++k)
        {
            BatchItem vector;
            // The vector's bytes are laid over a BatchItem, so what an item holds is known only
            // from its place in the sequence. The captured vectors lie record by record: with 3
            // per record, vector 1 of record 2 is at 2 * 3 + 1 = 7.
            std::memcpy(static_cast<void*>(&vector), &batch.captured[size_t(i) * batch.capturedPerRecord + k], sizeof(Vector4f));
            items.push_back(vector);
        }
    }
    // Declared after the items: it waits for the packing jobs that read them before they go.
    BatchRenderNodeQueue queue(nodes);
    return DrawInstancedRenderNodes(params, device, queue, items.data(), uint32_t(items.size()), channelMask, &GetSpriteInstancedDraw);
}
}

// Packs the output into a single stream in a fixed order: position, normal, tangent, color, then
// the block of copied channels. Position, color and one pair of float texture coordinates give 12
// + 4 + 8 = 24 bytes per vertex. The result depends on the channel table and the used mask alone,
// which is what lets SpriteLayoutMemo reuse it.
bool LayoutSpriteVertices(const VertexData& vertices, uint32_t usedChannels, SpriteVertexLayout& layout)
{
    layout = SpriteVertexLayout{};
    const VertexChannelsInfo& source = vertices.GetChannels();
    // Without a float3 position at the start of stream 0 there is nothing to transform, and the
    // layout stays at its defaults.
    if (!IsFloat3At(source.channels[kShaderChannelVertex], 0))
        return false;
    const auto uses = [usedChannels](int channel) { return (usedChannels & (1u << channel)) != 0; };
    uint32_t offset = 12;
    layout.output.channels[kShaderChannelVertex] = {0, 0, kVertexFormatFloat, 3};
    layout.outputChannels = 1u << kShaderChannelVertex;
    const bool sourceNormal = IsFloat3At(source.channels[kShaderChannelNormal], 12);
    // The tangent has to follow directly on what comes before it: byte 24 after a normal, byte 12
    // without one. A tangent anywhere else counts as missing and is generated when used.
    const uint32_t tangentAt = sourceNormal ? 24 : 12;
    const bool sourceTangent = IsFloat4At(source.channels[kShaderChannelTangent], tangentAt);
    if (uses(kShaderChannelNormal))
    {
        layout.flagBits |= sourceNormal ? kTransformVertexNormal : kTransformVertexGenerateNormal;
        layout.output.channels[kShaderChannelNormal] = {0, uint8_t(offset), kVertexFormatFloat, 3};
        layout.outputChannels |= 1u << kShaderChannelNormal;
        offset += 12;
    }
    if (uses(kShaderChannelTangent))
    {
        layout.flagBits |= sourceTangent ? kTransformVertexTangent : kTransformVertexGenerateTangent;
        // The source has a normal in front of the tangent, but the output does not want it. The
        // flag tells the transform about those 12 bytes, which it would otherwise read as the
        // start of the tangent.
        if (sourceTangent && sourceNormal && !uses(kShaderChannelNormal))
            layout.flagBits |= kTransformVertexSkipNormal;
        layout.output.channels[kShaderChannelTangent] = {0, uint8_t(offset), kVertexFormatFloat, 4};
        layout.outputChannels |= 1u << kShaderChannelTangent;
        offset += 16;
    }
    if (uses(kShaderChannelColor))
    {
        // Color does not depend on the source mesh: its value comes from the node's record, so
        // four bytes are set aside even when the mesh has no color channel.
        layout.flagBits |= kTransformVertexColor;
        layout.output.channels[kShaderChannelColor] = {0, uint8_t(offset), kVertexFormatColor, 4};
        layout.outputChannels |= 1u << kShaderChannelColor;
        offset += 4;
    }
    // The copied channels: one block of the first used one's stream, from the lowest used offset
    // to the highest end; channels inside the block come along and are declared too.
    uint32_t low = ~0u, high = 0;
    for (int c = kFirstCopiedChannel; c <= kLastCopiedChannel; ++c)
    {
        const ChannelInfo& channel = source.channels[c];
        if (!uses(c) || !channel.IsValid())
            continue;
        if (layout.extraStream < 0)
            layout.extraStream = channel.stream;
        if (channel.stream != layout.extraStream)
            continue;
        // Source offsets, not output ones. Two float2 channels at 16 and 24 give low 16 and high
        // 32, a block of 16 bytes.
        low = std::min<uint32_t>(low, channel.offset);
        high = std::max<uint32_t>(high, channel.offset + ChannelBytes(channel));
    }
    if (layout.extraStream >= 0)
    {
        // Bytes of position, normal or tangent inside the block would be copied twice.
        const uint32_t sourceFixed = layout.extraStream == 0 ? 12u + (sourceNormal ? 12u : 0u) + (sourceTangent ? 16u : 0u) : 0u;
        low = std::max(low, sourceFixed);
        for (int c = kShaderChannelColor; c < kShaderChannelBlendWeights; ++c)
        {
            const ChannelInfo& channel = source.channels[c];
            // Color is passed over because the output already has its own from the record. A
            // channel that is only partly inside the block is left undeclared, since some of its
            // bytes are not copied.
            if (c == kShaderChannelColor || !channel.IsValid() || channel.stream != layout.extraStream || channel.offset < low ||
                channel.offset + ChannelBytes(channel) > high)
                continue;
            // Moves the channel from its place in the source to its place behind the fixed output.
            // With position, normal and color written, offset is 28; a float2 at source byte 16
            // with low 16 lands at 28, and the stride becomes 36.
            layout.output.channels[c] = {0, uint8_t(offset + channel.offset - low), channel.format, channel.dimension};
            layout.outputChannels |= 1u << c;
        }
        layout.extraOffset = low;
        layout.extraSize = high > low ? high - low : 0;
        offset += layout.extraSize;
        // Raising low can leave the block empty. The stream is then reset to -1, because callers
        // take any other value as a reason to fetch stream data.
        if (layout.extraSize == 0)
            layout.extraStream = -1;
    }
    layout.outputStride = offset;
    return true;
}

uint32_t SpriteNodeTransformFlags(const SpriteRenderNodeData& record, const SpriteVertexLayout& layout)
{
    // Flips travel as mirror flags and end up in the vertex positions, which lets sprites with
    // different flips share a batch.
    uint32_t flags = uint32_t(kTransformVertexSprite) | layout.flagBits;
    if (record.flipX)
        flags |= uint32_t(kTransformVertexMirrorX);
    if (record.flipY)
        flags |= uint32_t(kTransformVertexMirrorY);
    return flags;
}

void SetNodeBounds(RenderNode& node, const AABB& localBox)
{
    node.localAABB = localBox;
    const Matrix4x4f& m = node.worldMatrix;
    const Vector3f centre = m.MultiplyPoint3(localBox.m_Center);
    const Vector3f e = localBox.m_Extent;
    Vector3f extent;
    // Absolute matrix entries give the axis-aligned box around the transformed one. A quarter turn
    // about z takes extents (2, 1, 0) to (1, 2, 0); with signed entries, terms could cancel and
    // make the box too small.
    for (int r = 0; r < 3; ++r)
        extent[r] = std::fabs(m.Get(r, 0)) * e.x + std::fabs(m.Get(r, 1)) * e.y + std::fabs(m.Get(r, 2)) * e.z;
    node.worldAABB = AABB(centre, extent);
}

void SetNodeBoundsAroundPivot(RenderNode& node, const AABB& box, Vector2f pivot, bool flipX, bool flipY)
{
    // A flip mirrors the pivot within the box, so 0.25 becomes 0.75.
    const float px = flipX ? 1.0f - pivot.x : pivot.x;
    const float py = flipY ? 1.0f - pivot.y : pivot.y;
    const Vector3f c = box.m_Center;
    const Vector3f e = box.m_Extent;
    // Puts the box's centre on the pivot. With centre 0, extent 2 and pivot 0.25 the result is 0 +
    // (0.5 - 1) * 2 = -1, a quarter of the way from -2 to 2.
    const Vector3f centre(c.x + (2.0f * px - 1.0f) * e.x, c.y + (2.0f * py - 1.0f) * e.y, c.z);
    const Vector3f extent((std::fabs(px - 0.5f) + 0.5f) * e.x, (std::fabs(py - 0.5f) + 0.5f) * e.y, e.z);
    SetNodeBounds(node, AABB(centre, extent));
}

void SetNodeBoundsFromSprite(const Sprite& sprite, RenderNode& node, bool flipX, bool flipY)
{
    SetNodeBounds(node, sprite.CalculateBounds(flipX, flipY, true));
}

void DrawSpriteDynamic(const RenderNode* nodes, uint32_t nodeIndex, int32_t passId, int32_t subMesh)
{
    // passId carries a mask of shader channels, and -1 stands for nothing to draw, so it has to be
    // caught before the cast below turns it into a mask with every bit set.
    if (nodes == nullptr || passId == -1)
        return;
    const uint32_t channelMask = uint32_t(passId);
    const RenderNode& node = nodes[nodeIndex];
    const SpriteRenderNodeData* record = GetSpriteNodeData(node);
    if (record == nullptr || record->mesh == nullptr)
        return;
    const SharedMeshData& mesh = *record->mesh;
    const SubMesh* drawn = DrawableSubMesh(mesh);
    const VertexData& vertices = mesh.vertexData;
    const uint32_t vertexCount = vertices.GetVertexCount();
    if (drawn == nullptr || vertexCount == 0 || StreamData(vertices, 0) == nullptr)
        return;
    // Channels the mesh lacks are dropped, except normal, tangent and color: the first two can be
    // generated and color comes from the record.
    const uint32_t used = channelMask & (AvailableChannels(mesh) | (1u << kShaderChannelNormal) | (1u << kShaderChannelTangent) | (1u << kShaderChannelColor));
    SpriteVertexLayout layout;
    if (!LayoutSpriteVertices(vertices, used | (1u << kShaderChannelVertex), layout))
        return;
    GfxDevice& device = GetGfxDeviceInstance();
    VertexDeclaration* declaration = device.LookupVertexLayout(layout.output);
    DynamicVBO& vbo = device.EnsureDynamicVBO();
    ChunkPointers chunk;
    if (!vbo.AcquireChunk16(layout.outputStride, vertexCount, drawn->indexCount, PrimTriangleList, chunk))
        return;
    // All vertices are copied from the first one on, so the base vertex is added to the indices
    // here instead of being passed to the draw. The count that comes back is the one submitted.
    const uint32_t indexCount = CopyIndicesWithOffset(static_cast<uint16_t*>(chunk.indices), SubMeshIndices(mesh, *drawn), drawn->indexCount, 0,
        drawn->baseVertex, false);
    // The positions stay in local space, as the object transform loaded before this call places
    // them. A batch differs: there each mesh brings its world matrix along.
    Matrix4x4f identity;
    identity.SetIdentity();
    const uint8_t* extra = layout.extraStream >= 0 ? StreamData(vertices, layout.extraStream) + layout.extraOffset : nullptr;
    const uint32_t extraStride = layout.extraStream >= 0 ? vertices.GetStream(layout.extraStream).stride : 0;
    TransformVertices(chunk.vertices, identity, vertexCount, StreamData(vertices, 0), vertices.GetStream(0).stride, extra, extraStride, layout.extraSize,
        MakeTransformVerticesFlags(SpriteNodeTransformFlags(*record, layout), RecordColor(*record)));
    vbo.SubmitChunk(vertexCount, indexCount);
    // The sheet and the stencil state must be set before the draw below, which uses whatever the
    // device holds at that moment.
    ApplyNodeSheet(device, node, subMesh);
    ApplyMaskStencil(device, record->maskInteraction);
    vbo.DrawSubmittedChunk(declaration);
}

void DrawSpriteBatch(const RenderNode* nodes, const RenderNodeBatch& batch, int32_t passId)
{
    if (nodes == nullptr || batch.count == 0 || batch.records == nullptr || passId == -1)
        return;
    const uint32_t channelMask = uint32_t(passId);
    GfxDevice& device = GetGfxDeviceInstance();
    if (batch.instancing != nullptr)
    {
        // When the batch cannot go out instanced, each record is drawn through its own callback,
        // with its own transform and sheet.
        if (!DrawSpriteBatchInstanced(device, nodes, batch, channelMask))
            for (uint32_t i = 0; i < batch.count; ++i)
                DrawNodeAlone(device, nodes, batch.records[i], passId);
        return;
    }
    // One sheet, the first record's, is applied for the whole batch before any run is drawn.
    ApplyNodeSheet(device, nodes[batch.records[0].nodeIndex], int32_t(batch.records[0].subMesh));
    {
        const SpriteDrawPropertyNames& names = SpriteDrawNames();
        ShaderPropertySheet batchProperties(kMemTempAlloc);
        // The vertices of a run already contain each sprite's color and flips. White and a flip of
        // (1, 1) change nothing when multiplied in, so neither is applied twice. This sheet comes
        // after the node's so that its values replace the ones set there.
        batchProperties.SetVector(names.rendererColor, Vector4f(1.0f, 1.0f, 1.0f, 1.0f));
        batchProperties.SetVector(names.flip, Vector4f(1.0f, 1.0f, 0.0f, 0.0f));
        device.ApplyPropertySheet(&batchProperties);
    }

    const uint32_t batchMask = WidenBatchChannelMask(channelMask);
    const uint32_t channelCount = uint32_t(std::popcount(batchMask));
    uint32_t i = 0;
    while (i < batch.count)
    {
        const RenderNode& first = nodes[batch.records[i].nodeIndex];
        const SharedMeshData* firstMesh = NodeMesh(first);
        if (!batch.flags.dynamicBatchingAllowed || firstMesh == nullptr || !CanStartSpriteBatch(*firstMesh, channelCount))
        {
            DrawNodeAlone(device, nodes, batch.records[i], passId);
            ++i;
            continue;
        }
        const int32_t interaction = GetSpriteNodeData(first)->maskInteraction;
        const uint32_t available = AvailableChannels(*firstMesh) & batchMask;
        // Normal, tangent and color join the used channels only if the widened mask asks for them,
        // even when the mesh has none. Position is added in any case, since the layout cannot do
        // without it.
        const uint32_t used =
            (batchMask & (available | (1u << kShaderChannelNormal) | (1u << kShaderChannelTangent) | (1u << kShaderChannelColor))) | (1u << kShaderChannelVertex);
        SpriteVertexLayout layout;
        if (!LayoutSpriteVertices(firstMesh->vertexData, used, layout))
        {
            DrawNodeAlone(device, nodes, batch.records[i], passId);
            ++i;
            continue;
        }
        uint32_t totalVertices = firstMesh->vertexData.GetVertexCount();
        // CanStartSpriteBatch has already found this sub-mesh drawable, so the pointer can be used
        // without a test.
        uint32_t totalIndices = DrawableSubMesh(*firstMesh)->indexCount;
        SpriteLayoutMemo layouts;
        uint32_t end = i + 1;
        // Grows the run until a record does not fit; that record then begins the next round. With
        // five records of which the last two have another mask interaction, the runs are 0 to 2
        // and 3 to 4.
        for (; end < batch.count; ++end)
        {
            const RenderNode& next = nodes[batch.records[end].nodeIndex];
            const SpriteRenderNodeData* record = GetSpriteNodeData(next);
            const SharedMeshData* mesh = NodeMesh(next);
            const SubMesh* subMesh = mesh != nullptr ? DrawableSubMesh(*mesh) : nullptr;
            // A missing record also means a missing mesh and sub-mesh, so the first test keeps the
            // second from reading through null.
            if (subMesh == nullptr || record->maskInteraction != interaction)
                break;
            const uint32_t vertices = totalVertices + mesh->vertexData.GetVertexCount();
            const uint32_t indices = totalIndices + subMesh->indexCount;
            // The new sums are tested before they replace the totals, so the totals cover exactly
            // the records in the run. DrawRun opens the batch with these numbers.
            if (vertices > kSpriteBatchMaxVertices || indices > kSpriteBatchMaxIndices)
                break;
            if ((AvailableChannels(*mesh) & batchMask) != available ||
                !SameBatchFormats(firstMesh->vertexData.GetChannels(), mesh->vertexData.GetChannels(), batchMask))
                break;
            // Equal formats can still sit at other offsets; the merged stream needs one layout.
            SpriteVertexLayout nodeLayout;
            if (!layouts.Layout(mesh->vertexData, used, nodeLayout) || nodeLayout.outputStride != layout.outputStride ||
                std::memcmp(&nodeLayout.output, &layout.output, sizeof(VertexChannelsInfo)) != 0)
                break;
            totalVertices = vertices;
            totalIndices = indices;
        }
        DrawRun(device, nodes, batch, i, end, channelMask, available, used, layout, totalVertices, totalIndices);
        // The end is at least i + 1, so each round takes one record or more and the loop finishes.
        i = end;
    }
}

bool GetSpriteInstancedDraw(GfxDevice& device, const RenderNode& node, uint32_t channelMask, uint32_t /*subMesh*/, MeshDrawBuffers& buffers,
    DrawRangeRecord& range)
{
    const SpriteRenderNodeData* record = GetSpriteNodeData(node);
    if (record == nullptr || record->buffers == nullptr || record->mesh == nullptr)
        return false;
    const MeshBuffers& set = *record->buffers;
    const SharedMeshData& mesh = *record->mesh;
    if (set.format == nullptr || mesh.vertexData.GetVertexCount() == 0 || set.indexBuffer == nullptr || mesh.m_SubMeshes.empty())
        return false;
    buffers = MeshDrawBuffers{};
    for (int s = 0; s < 4; ++s)
    {
        buffers.vertexStreams[s] = set.streams[s].buffer;
        buffers.strides[s] = int(set.streams[s].stride);
        // Counts up to the highest stream in use, not the number of streams: buffers in 0 and 2
        // give a count of 3, with an empty slot between them.
        if (set.streams[s].buffer != nullptr)
            buffers.streamCount = s + 1;
    }
    if (buffers.streamCount == 0)
        return false;
    buffers.indexBuffer = set.indexBuffer;
    buffers.availableChannels = set.format->GetChannelMask();
    // The declaration is asked for with the pass's channel mask, so one mesh format can give
    // different declarations to different passes.
    buffers.declaration = set.format->GetDeclaration(device, channelMask);
    const SubMesh& subMesh = mesh.m_SubMeshes[0];
    range = DrawRangeRecord{};
    range.topology = subMesh.topology;
    range.firstIndexByte = subMesh.firstByte;
    range.indexCount = subMesh.indexCount;
    range.baseVertex = subMesh.baseVertex;
    range.firstVertex = subMesh.firstVertex;
    range.vertexCount = subMesh.vertexCount;
    // Quads are drawn from the triangle copy of their indices in the same index buffer. Only the
    // topology, start and count change; the copy refers to the same vertices, so the vertex range
    // and base vertex set above still hold.
    if (subMesh.topology == kMeshTopologyQuads)
    {
        range.topology = kMeshTopologyTriangles;
        range.firstIndexByte = subMesh.triangleCopyFirstByte;
        range.indexCount = subMesh.triangleCopyIndexCount;
    }
    return true;
}

void ApplySpriteNodeSheet(GfxDevice& device, const RenderNode& node, int32_t subMesh)
{
    ApplyNodeSheet(device, node, subMesh);
}

void ReleaseSpriteNode(RenderNodeQueue& queue, uint32_t nodeIndex)
{
    RenderNode& node = queue.GetNode(nodeIndex);
    SpriteRenderNodeData* record = static_cast<SpriteRenderNodeData*>(node.customData);
    // A node without a record holds no references, so there is nothing to give back.
    if (record == nullptr)
        return;
    GfxDevice& device = GetGfxDeviceInstance();
    if (record->mesh != nullptr)
        device.ReleaseSharedMeshData(record->mesh);
    if (record->buffers != nullptr)
        record->buffers->Release(device);
    // With the pointers cleared, a second call for the same node releases nothing. The record
    // itself is not freed here, because its memory belongs to the buffer it was allocated from.
    record->mesh = nullptr;
    record->buffers = nullptr;
}
