/*
 * Draws a batch of mesh render nodes with as few draw calls as their data permits.
 * DrawMeshRendererBatch hands an instanced batch on, or walks the items and gathers runs of
 * compatible neighbours. A static run goes to DrawStaticBatch, which draws index ranges from
 * buffers the meshes share. A dynamic run goes to DrawDynamicBatchWithJobs, which describes the
 * meshes in heap blocks and lets jobs copy them, already transformed, into one vertex and one
 * index buffer per group. A node that fits neither is drawn by its own callback. The gathering
 * loops must keep to what the two batch functions assume, as those check little themselves.
 */
#include "Runtime/GfxDevice/MeshBatchDrawing.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "Runtime/Core/DynamicArray.h"
#include "Runtime/GfxDevice/DrawRangeRecord.h"
#include "Runtime/GfxDevice/GeometryBuffers.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxJobFences.h"
#include "Runtime/GfxDevice/InstancedRenderNodes.h"
#include "Runtime/GfxDevice/InstancingDraw.h"
#include "Runtime/GfxDevice/SharedGeometryRecords.h"
#include "Runtime/GfxDevice/VertexTransform.h"
#include "Runtime/Jobs/JobScheduling.h"
#include "Runtime/Memory/MemoryManager.h"

namespace
{
constexpr uint32_t kFirstTexCoordChannel = 3;
constexpr uint32_t kLastTexCoordChannel = 11;
constexpr int kBatchDeclarationCache = 1;
// DrawStaticBatch keeps its ranges on the stack up to this many bytes and allocates beyond that.
constexpr size_t kStackRangeBytes = 2015;

// Used for the limits while a run is gathered. With the 3 added per joined strip it is never below
// what BatchIndexCount later reserves for strips: a joined strip of 5 counts as 9 here and takes 8
// there.
uint32_t IndexCountOf(const BatchSubMesh& subMesh) { return subMesh.indexCount + (subMesh.topology == kPrimitiveTriangleStrip ? 1u : 0u); }

void DrawNode(GfxDevice& device, const RenderNode* nodes, const BatchItem& item, int32_t passId)
{
    const RenderNode& node = nodes[item.node];
    // The matrix has to be set before the callback, which issues the node's draw; a node without a
    // callback draws nothing.
    SetDeviceWorldMatrixAndType(device, node);
    if (node.prepareDraw != nullptr)
        node.prepareDraw(nodes, item.node, passId, int32_t(item.subMesh));
}

bool SameRequestedFormats(const VertexChannelsInfo& a, const VertexChannelsInfo& b, uint32_t channelMask)
{
    // Channels 0 to 2 are left out; IsPackedFloatVertexLayout pins their format and dimensions.
    for (uint32_t c = kFirstTexCoordChannel; c < uint32_t(kShaderChannelCount); ++c)
    {
        if ((channelMask & (1u << c)) == 0)
            continue;
        if (a.channels[c].format != b.channels[c].format || a.channels[c].GetDimension() != b.channels[c].GetDimension())
            return false;
    }
    return true;
}

const VertexChannelsInfo& MeshLayout(const BatchMesh& mesh)
{
    // The empty static layout gives callers a valid reference for a mesh without shared data.
    // Otherwise the reference points into that data and lives no longer than it.
    static const VertexChannelsInfo kNone{};
    const SharedMeshData* shared = mesh.GetSharedMeshData();
    return shared != nullptr ? shared->vertexData.GetChannels() : kNone;
}

// One stream holding the mask's channels back to back in the formats of the first mesh.
uint32_t LayoutBatchStreamChannels(uint32_t channelMask, const VertexChannelsInfo& formats, VertexChannelsInfo& out)
{
    out = VertexChannelsInfo{};
    uint32_t offset = 0;
    for (int c = 0; c < kShaderChannelCount; ++c)
    {
        const ChannelInfo& from = formats.channels[c];
        // A channel the first mesh lacks takes no room. Two three-component float channels get
        // offsets 0 and 12, and the returned stride is 24.
        if ((channelMask & (1u << c)) == 0 || !from.IsValid())
            continue;
        out.channels[c] = {0, uint8_t(offset), from.format, from.dimension};
        offset += uint32_t(from.GetDimension()) * uint32_t(GetVertexFormatSize(from.format));
    }
    return offset;
}

// What one mesh of a batch record copies: the node's matrix and the mesh's CPU data for a sub-mesh.
// Left unset until appended (every field is written then): a block holds thousands of them.
struct DynamicBatchMeshEntry
{
    Matrix4x4f matrix;
    const uint16_t* indices;
    const uint8_t* vertices;
    const VertexChannelsInfo* layout;
    uint32_t stride;
    // Both the start of the vertex copy and the value that the mesh's indices are rebased from.
    uint32_t firstVertex;
    // Source indices, before quads become triangles; the record's indexTotal counts output indices
    // instead.
    uint32_t indexCount;
    uint32_t vertexCount;
    uint32_t transformFlags;
};

// The share of a group that one job index handles. Its meshes have one topology, channel mask and
// output stride in common, and meshCount says how many entries are filled.
struct DynamicBatchRecord
{
    int32_t topology = kPrimitiveTriangles;
    bool hasStrips = false;
    uint32_t channelMask = 0;
    uint32_t stride = 0;
    uint32_t meshCount = 0;
    uint32_t vertexTotal = 0;
    uint32_t indexTotal = 0;
    // Where the record's vertices start in the group, so that the group draws as one range.
    uint32_t vertexStart = 0;
    DynamicBatchMeshEntry meshes[kDynamicBatchMeshesPerRecord];
};

// One group: a draw entry per record (filled with output pointers when scheduled) and the records.
struct DynamicBatchJobBlock
{
    // Not zeroed as a whole (some 640 KB, for a group that mostly uses a few records): only the
    // first recordCount records and items are read, each mesh entry once appended.
    DynamicBatchJobBlock() {}

    VertexChannelsInfo layout{};
    uint32_t recordCount = 0;
    GeometryJobItem items[kDynamicBatchRecordsPerBlock];
    DynamicBatchRecord records[kDynamicBatchRecordsPerBlock];
};

void TransformBatchVertices(uint8_t* output, const DynamicBatchRecord& record, const VertexChannelsInfo& layout, const DynamicBatchMeshEntry& mesh)
{
    // The product is widened to size_t so that a large vertex offset does not wrap at 32 bits.
    const uint8_t* source = mesh.vertices + size_t(mesh.firstVertex) * mesh.stride;
    TransformVertices(output, record.stride, layout, source, mesh.stride, *mesh.layout, record.channelMask, mesh.vertexCount, mesh.matrix);
}

// Splits a quad 0, 1, 2, 3 into 0, 1, 2 and 0, 2, 3, which keeps its winding. A remainder of fewer
// than 4 indices is dropped, matching the count in BatchIndexCount: 10 indices give 2 quads and 12
// written indices.
uint32_t QuadsToTriangles(uint16_t* output, const uint16_t* quads, uint32_t count)
{
    uint32_t written = 0;
    for (uint32_t q = 0; q + 4 <= count; q += 4)
    {
        const uint16_t a = quads[q], b = quads[q + 1], c = quads[q + 2], d = quads[q + 3];
        const uint16_t triangles[6] = {a, b, c, a, c, d};
        std::memcpy(output + written, triangles, sizeof(triangles));
        written += 6;
    }
    return written;
}

// Job body for one record. Records write to separate outputs and just read the block, so they can
// be processed in parallel. Without both output pointers the record is skipped.
void RunDynamicBatchRecord(void* userData, uint32_t index)
{
    DynamicBatchJobBlock& block = *static_cast<DynamicBatchJobBlock*>(userData);
    const DynamicBatchRecord& record = block.records[index];
    const GeometryJobItem& item = block.items[index];
    uint8_t* vertexOut = static_cast<uint8_t*>(item.vertexOutput);
    uint16_t* indexOut = static_cast<uint16_t*>(item.indexOutput);
    if (vertexOut == nullptr || indexOut == nullptr)
        return;
    const bool quads = record.topology == kPrimitiveQuads;
    const bool strips = record.topology == kPrimitiveTriangleStrip;
    dynamic_array<uint16_t> triangles(kMemTempAlloc);
    if (quads)
    {
        // One scratch buffer, sized for the record's largest mesh, serves the meshes in turn.
        uint32_t largest = 0;
        for (uint32_t m = 0; m < record.meshCount; ++m)
            largest = std::max(largest, record.meshes[m].indexCount);
        triangles.resize_uninitialized(size_t(largest / 4) * 6);
    }
    // Indices count from the start of the group, because the group is drawn as one range, while
    // vertexOut already points at this record's own part. With a vertexStart of 300 and meshes of
    // 100 and 50 vertices, vertexBase goes 300, 400 and vertexWritten 0, 100.
    uint32_t vertexBase = record.vertexStart;
    uint32_t vertexWritten = 0;
    uint32_t written = 0;
    for (uint32_t m = 0; m < record.meshCount; ++m)
    {
        const DynamicBatchMeshEntry& mesh = record.meshes[m];
        const uint16_t* indices = mesh.indices;
        uint32_t count = mesh.indexCount;
        if (quads)
        {
            count = QuadsToTriangles(triangles.data(), indices, count);
            indices = triangles.data();
        }
        // Vertex firstVertex lands in slot vertexBase, so with a firstVertex of 40 and a
        // vertexBase of 300 index 45 must become 305. The returned count is added instead of
        // count, since joining strips can write extra indices.
        written += CopyIndicesWithOffset(indexOut + written, indices, count, mesh.firstVertex, vertexBase, strips);
        TransformBatchVertices(vertexOut + size_t(vertexWritten) * record.stride, record, block.layout, mesh);
        vertexBase += mesh.vertexCount;
        vertexWritten += mesh.vertexCount;
    }
}

// Given to the scheduler as the clean-up of a group's job, and called directly for a block that
// ends up without records.
void FreeDynamicBatchBlock(void* userData) { ORVAN_DELETE(static_cast<DynamicBatchJobBlock*>(userData), kMemTempJobAlloc); }

// Output indices to reserve for one mesh, which must cover what the job writes. A strip is padded
// to an even length and takes 2 more to join an earlier one: 5 indices need 6 as the first of a
// group and 8 after that. 8 quad indices become 12 triangle indices.
uint32_t BatchIndexCount(const BatchSubMesh& subMesh, bool firstOfGroup)
{
    if (subMesh.topology == kPrimitiveTriangleStrip)
        return ((subMesh.indexCount + 1) & ~1u) + (firstOfGroup ? 0u : 2u);
    if (subMesh.topology == kPrimitiveQuads)
        return (subMesh.indexCount / 4) * 6;
    return subMesh.indexCount;
}

// Publishes the record's totals in the item of the same index, so it must be called once per
// record, after its last mesh. Raising recordCount is what makes the record count as part of the
// block.
void CloseRecord(DynamicBatchJobBlock& block, DynamicBatchRecord& record)
{
    GeometryJobItem& item = block.items[block.recordCount++];
    item.vertexCount = int32_t(record.vertexTotal);
    item.indexCount = int32_t(record.indexTotal);
    item.vertexStride = int32_t(record.stride);
    item.indexStride = 2;
}
}

// Fills the gaps between the lowest and highest requested channel from 3 to 11, so that the range
// is contiguous: bits 3 and 6 (0x48) become bits 3 to 6 (0x78). Bits outside that range stay as
// they are, and a mask without such channels is returned unchanged.
uint32_t WidenBatchChannelMask(uint32_t channelMask)
{
    uint32_t lowest = 0;
    uint32_t highest = 0;
    bool any = false;
    for (uint32_t c = kFirstTexCoordChannel; c <= kLastTexCoordChannel; ++c)
    {
        if ((channelMask & (1u << c)) == 0)
            continue;
        if (!any)
            lowest = c;
        highest = c;
        any = true;
    }
    for (uint32_t c = lowest; any && c <= highest; ++c)
        channelMask |= 1u << c;
    return channelMask;
}

// Index count at which a record is closed, so that a large group spreads over the workers. The
// floor of 4000 keeps records from getting too small to be worth a job, and a worker count of 0 or
// less is treated as 1.
uint32_t DynamicBatchIndexBudget(int32_t workerCount) { return std::max(4000u, kDynamicBatchIndexLimit / uint32_t(std::max(workerCount, 1))); }

bool CanDynamicBatchMesh(const BatchMesh& mesh, uint32_t channelMask, uint32_t vertexCount, uint32_t baseVertex)
{
    // The job reads 16-bit indices from the CPU copy and carries no base vertex, so meshes that
    // differ in any of this are refused. The attribute limit weighs vertices by requested
    // channels: 200 vertices with 4 channels count as 800.
    return vertexCount <= kDynamicBatchMaxVertices && mesh.KeepsCpuIndices() &&
        vertexCount * uint32_t(std::popcount(channelMask)) <= kDynamicBatchMaxAttributes && mesh.HasPackedFloatLayout() && !mesh.Has32BitIndices() &&
        baseVertex == 0;
}

// Accepts a layout held in stream 0 whose channels 0 to 2, where present, are floats of 3, 3 and 4
// components packed from offset 0. With all three present they sit at 0, 12 and 24; without
// channel 1, channel 2 has to start at 12.
bool IsPackedFloatVertexLayout(const VertexChannelsInfo& layout)
{
    static const uint8_t kDimensions[3] = {3, 3, 4};
    uint32_t end = 0;
    uint32_t mask = 0;
    for (int c = 0; c < kShaderChannelCount; ++c)
    {
        if (layout.channels[c].IsValid())
            mask |= 1u << c;
    }
    for (int c = 0; c < 3; ++c)
    {
        const ChannelInfo& channel = layout.channels[c];
        if (!channel.IsValid())
            continue;
        if (channel.stream != 0 || channel.format != kVertexFormatFloat || channel.GetDimension() != kDimensions[c] || channel.offset != end)
            return false;
        end += uint32_t(channel.GetDimension()) * 4;
    }
    const int highest = mask == 0 ? -1 : 31 - std::countl_zero(mask);
    bool first = true;
    uint32_t total = 0;
    for (int c = 3; c <= highest; ++c)
    {
        const ChannelInfo& channel = layout.channels[c];
        if (!channel.IsValid())
            continue;
        // The first of the later channels may start at any offset, but those after it must follow
        // without a gap. Their formats are free.
        if (channel.stream != 0 || (!first && channel.offset != end))
            return false;
        const uint32_t size = uint32_t(channel.GetDimension()) * uint32_t(GetVertexFormatSize(channel.format));
        end = uint32_t(channel.offset) + size;
        total += size;
        first = false;
    }
    // Sizes of 4 and 2 bytes sum to 6 and fail; a second 2-byte channel brings the sum to 8 and
    // passes.
    return total % 4 == 0;
}

// Draws the items with one matrix and one set of buffers, so the caller must pass items that share
// both. The index ranges are merged where they touch.
void DrawStaticBatch(GfxDevice& device, const Matrix4x4f& worldMatrix, const BatchMesh& mesh, const MeshDrawBuffers& buffers, const BatchItem* items,
    uint32_t count)
{
    device.LoadObjectTransform(worldMatrix, 0);
    const bool tessellated = device.IsProgramStageBound(4) || device.IsProgramStageBound(5);
    const size_t bytes = size_t(count) * sizeof(DrawRangeRecord);
    alignas(DrawRangeRecord) uint8_t stackRanges[kStackRangeBytes];
    DrawRangeRecord* ranges =
        bytes <= sizeof(stackRanges) ? reinterpret_cast<DrawRangeRecord*>(stackRanges) : static_cast<DrawRangeRecord*>(ORVAN_MALLOC(kMemTempAlloc, bytes));
    int rangeCount = 0;
    for (uint32_t i = 0; i < count; ++i)
    {
        const BatchSubMesh& subMesh = GetClampedSubMesh(mesh, items[i].subMesh);
        int32_t topology = subMesh.topology;
        uint32_t firstIndexByte = subMesh.firstIndexByte;
        uint32_t indexCount = subMesh.indexCount;
        // With a tessellation stage bound, strips switch to the sub-mesh's triangle list and quads
        // stay; without one it is the other way round.
        const bool useTriangles = tessellated ? topology == kPrimitiveTriangleStrip : topology == kPrimitiveQuads;
        if (useTriangles)
        {
            topology = kPrimitiveTriangles;
            firstIndexByte = subMesh.triangleFirstIndexByte;
            indexCount = subMesh.triangleIndexCount;
        }
        if (rangeCount > 0)
        {
            DrawRangeRecord& previous = ranges[rangeCount - 1];
            // Lists can be joined by extending the count, whereas running two strips together
            // would add triangles between them.
            const bool mergeable = topology == kPrimitiveTriangles || topology == kPrimitiveQuads;
            // Indices are 2 bytes, so a range from byte 0 with 300 indices ends at byte 600, and
            // an item that starts there extends it.
            if (mergeable && previous.topology == topology && firstIndexByte == previous.firstIndexByte + 2 * previous.indexCount)
            {
                // The end is taken before firstVertex changes. Vertices 0 to 99 and 80 to 199
                // merge into first 0, count 200.
                const uint32_t end = std::max(previous.firstVertex + previous.vertexCount, subMesh.firstVertex + subMesh.vertexCount);
                previous.indexCount += indexCount;
                previous.firstVertex = std::min(previous.firstVertex, subMesh.firstVertex);
                previous.vertexCount = end - previous.firstVertex;
                continue;
            }
        }
        DrawRangeRecord& range = ranges[rangeCount++];
        range = DrawRangeRecord{};
        range.topology = topology;
        range.firstIndexByte = firstIndexByte;
        range.indexCount = indexCount;
        range.baseVertex = subMesh.baseVertex;
        range.firstVertex = subMesh.firstVertex;
        range.vertexCount = subMesh.vertexCount;
    }
    device.DrawGeometryWithBufferStride(
        buffers.indexBuffer, buffers.vertexStreams, buffers.strides, buffers.streamCount, ranges, rangeCount, buffers.declaration);
    // The pointer itself tells whether the ranges were allocated; the stack array must not be
    // freed.
    if (reinterpret_cast<uint8_t*>(ranges) != stackRanges)
        ORVAN_FREE(kMemTempAlloc, ranges);
}

void DrawDynamicBatchWithJobs(GfxDevice& device, const RenderNode* nodes, const BatchItem* items, uint32_t count, uint32_t channelMask,
    uint32_t availableChannels, const VertexChannelsInfo& firstLayout, int32_t topology)
{
    VertexChannelsInfo layout;
    // The first mesh's formats define the output, and the jobs convert the other meshes to them.
    const uint32_t stride = LayoutBatchStreamChannels(channelMask & availableChannels, firstLayout, layout);
    VertexDeclaration* declaration = device.LookupCachedVertexLayout(layout, kBatchDeclarationCache);
    const uint32_t budget = DynamicBatchIndexBudget(GetJobQueueWorkerThreadCount());
    const bool strips = topology == kPrimitiveTriangleStrip;

    // The jobs read mesh data through raw pointers, so references are held from here until the
    // work has been handed to the device. Neighbouring items with the same mesh share one
    // reference; each entry in the list is released once at the end.
    dynamic_array<SharedMeshData*> references(kMemTempAlloc);
    const BatchMesh* previousMesh = nullptr;
    uint32_t next = 0;
    while (next < count)
    {
        // Each pass of this loop builds one group: one block, one pair of buffers, one job and one
        // draw.
        DynamicBatchJobBlock* block = ORVAN_NEW(DynamicBatchJobBlock, kMemTempJobAlloc);
        block->layout = layout;
        const uint32_t maxRecords = std::min(count - next, kDynamicBatchRecordsPerBlock);
        uint32_t groupVertices = 0;
        uint32_t groupIndices = 0;
        DynamicBatchRecord* open = nullptr;
        bool groupEnds = false;
        while (next < count && !groupEnds)
        {
            const BatchItem& item = items[next];
            BatchMesh* additional = nullptr;
            const BatchMesh* mesh = GetNodeMesh(nodes[item.node], &additional);
            if (mesh == nullptr || mesh->GetSubMeshCount() == 0)
            {
                ++next;
                continue;
            }
            const BatchSubMesh& subMesh = GetClampedSubMesh(*mesh, item.subMesh);
            const uint32_t indexCount = BatchIndexCount(subMesh, groupIndices == 0);
            // An item that would reach the limit is left for the next group. The first item of a
            // group is accepted whatever its size, so next always advances and the outer loop
            // ends.
            if (groupIndices != 0 && groupIndices + indexCount >= kDynamicBatchIndexLimit)
                break;
            ++next;
            SharedMeshData* shared = mesh->GetSharedMeshData();
            if (mesh != previousMesh && shared != nullptr)
            {
                shared->refCount.fetch_add(1, std::memory_order_relaxed);
                references.push_back(shared);
            }
            previousMesh = mesh;
            // Empty sub-meshes are consumed without an entry, so they never open a record.
            if (subMesh.vertexCount == 0 || subMesh.indexCount == 0 || shared == nullptr)
                continue;
            if (open == nullptr)
            {
                // The record is not counted until CloseRecord raises recordCount; until then it
                // sits just past the counted ones.
                open = &block->records[block->recordCount];
                open->topology = topology;
                open->hasStrips = strips;
                open->channelMask = channelMask & availableChannels;
                open->stride = stride;
                open->vertexStart = groupVertices;
            }
            DynamicBatchMeshEntry& entry = open->meshes[open->meshCount++];
            entry.matrix = nodes[item.node].worldMatrix;
            entry.indices = reinterpret_cast<const uint16_t*>(shared->m_IndexBuffer.data() + subMesh.firstIndexByte);
            entry.vertices = shared->vertexData.GetDataPtr();
            entry.layout = &shared->vertexData.GetChannels();
            // Reading stream 0 alone is enough because the batched meshes must have the packed
            // layout.
            entry.stride = shared->vertexData.GetStream(0).stride;
            entry.firstVertex = subMesh.firstVertex;
            entry.indexCount = subMesh.indexCount;
            entry.vertexCount = subMesh.vertexCount;
            entry.transformFlags = nodes[item.node].transformType & kTransformOddNegativeScale;
            open->vertexTotal += subMesh.vertexCount;
            open->indexTotal += indexCount;
            groupVertices += subMesh.vertexCount;
            groupIndices += indexCount;
            // The test comes after the mesh is added, so a record can overshoot: with a budget of
            // 4000, a record at 3900 that takes 600 more closes at 4500.
            if (open->indexTotal >= budget || open->meshCount == kDynamicBatchMeshesPerRecord)
            {
                CloseRecord(*block, *open);
                // A strip record joins its meshes by degenerate indices from its own start, so it
                // ends the group.
                groupEnds = open->hasStrips || block->recordCount == maxRecords;
                open = nullptr;
            }
        }
        // The items ran out or the group hit the index limit while a record was still being
        // filled.
        if (open != nullptr)
            CloseRecord(*block, *open);
        // Every item of this pass was skipped. No job will be scheduled to free the block, so it
        // is freed here.
        if (block->recordCount == 0)
        {
            FreeDynamicBatchBlock(block);
            continue;
        }
        const GeometryBufferRef vertices = ReserveThreadGeometryBuffer(device, kGeometryTargetVertex, int(groupVertices), int(stride));
        const GeometryBufferRef indices = ReserveThreadGeometryBuffer(device, kGeometryTargetIndex, int(groupIndices), 2);
        const int fence = TakeGraphicsJobFence();
        // The clean-up callback passed here frees the block, which makes this the point where
        // ownership leaves the function. The sizes needed for the draw below come from locals and
        // not from the block.
        device.ScheduleGeometryJob(fence, &RunDynamicBatchRecord, &FreeDynamicBatchBlock, nullptr, block, block->items, int(block->recordCount), vertices, indices);
        Matrix4x4f identity;
        // The jobs have already applied the nodes' matrices to the vertices, so a second transform
        // must be avoided.
        identity.SetIdentity();
        device.LoadObjectTransform(identity, 0);
        DrawRangeRecord range;
        // Quads leave the jobs as triangles; other topologies are kept.
        range.topology = topology == kPrimitiveQuads ? kPrimitiveTriangles : topology;
        range.indexCount = groupIndices;
        range.vertexCount = groupVertices;
        device.DrawGeometryAfterJob(vertices, int(stride), indices, 2, fence, &range, 1, declaration);
    }
    for (SharedMeshData* shared : references)
        device.ReleaseSharedMeshData(shared);
}

void DrawMeshRendererBatch(GfxDevice& device, BatchRenderNodeQueue& queue, const MeshBatch& batch, uint32_t channelMask)
{
    if (batch.count == 0)
        return;
    const RenderNode* nodes = queue.nodes;
    if (batch.instancing != nullptr)
    {
        if (DrawInstancedRenderNodes(*batch.instancing, device, queue, batch.items, batch.count, channelMask, &PrepareMeshNodeDraw))
            return;
        // A pass whose record fits no instance cannot be drawn instanced at all: each node on its
        // own. Each instance owns a run of items; only its first names the node.
        const uint32_t step = InstancedItemsPerInstance(batch.instancing->builtinMask);
        for (uint32_t i = 0; i + step <= batch.count; i += step)
            DrawNode(device, nodes, batch.items[i], batch.passId);
        return;
    }
    const RenderNode& front = nodes[batch.items[0].node];
    // The first item's sheet serves the whole batch, so a batch must not mix nodes that need
    // different sheets.
    if (const ShaderPropertySheet* sheet = NodeSheet(NodeSheetReference(front, batch.items[0].subMesh)))
        device.ApplySharedPropertySheet(sheet);
    const uint32_t widened = WidenBatchChannelMask(channelMask);

    uint32_t i = 0;
    while (i < batch.count)
    {
        const BatchItem& item = batch.items[i];
        const RenderNode& node = nodes[item.node];
        BatchMesh* additional = nullptr;
        BatchMesh* mesh = GetNodeMesh(node, &additional);
        MeshDrawBuffers buffers;
        if (mesh == nullptr || mesh->GetSubMeshCount() == 0 || !mesh->PrepareMeshBuffers(channelMask, buffers))
        {
            ++i;
            continue;
        }
        const BatchSubMesh& subMesh = GetClampedSubMesh(*mesh, item.subMesh);
        const int32_t topology = subMesh.topology;
        const uint32_t available = buffers.availableChannels & channelMask;

        if (node.IsStaticBatched())
        {
            // Extends the run while draw key, topology, index buffer, first vertex stream and
            // available channels stay the same. The item that breaks the run starts the next one,
            // and a run of a single item is still drawn as a static batch.
            uint32_t end = i + 1;
            uint32_t indexTotal = IndexCountOf(subMesh);
            for (; end < batch.count; ++end)
            {
                const RenderNode& other = nodes[batch.items[end].node];
                BatchMesh* otherAdditional = nullptr;
                BatchMesh* otherMesh = GetNodeMesh(other, &otherAdditional);
                MeshDrawBuffers otherBuffers;
                if (other.GetDrawKey() != node.GetDrawKey() || otherMesh == nullptr || otherMesh->GetSubMeshCount() == 0)
                    break;
                const BatchSubMesh& otherSub = GetClampedSubMesh(*otherMesh, batch.items[end].subMesh);
                if (otherSub.topology != topology || !otherMesh->PrepareMeshBuffers(channelMask, otherBuffers))
                    break;
                if (otherBuffers.indexBuffer != buffers.indexBuffer || otherBuffers.vertexStreams[0] != buffers.vertexStreams[0] ||
                    (otherBuffers.availableChannels & channelMask) != available)
                    break;
                indexTotal += IndexCountOf(otherSub) + (otherSub.topology == kPrimitiveTriangleStrip ? 3u : 0u);
                if (indexTotal > kStaticBatchIndexLimit)
                    break;
            }
            DrawStaticBatch(device, node.worldMatrix, *mesh, buffers, batch.items + i, end - i);
            i = end;
            continue;
        }

        const uint32_t firstIndices = IndexCountOf(subMesh);
        // Nodes with an odd negative scale stay out because baking a mirroring matrix into the
        // vertices reverses the triangle winding, and the group is drawn with one winding. Nodes
        // with an additional mesh stay out too, as the jobs copy just the main one.
        const bool dynamicCandidate = additional == nullptr && topology != kPrimitiveLineStrip && firstIndices < kDynamicBatchIndexLimit &&
            batch.dynamicBatchingAllowed && !node.HasOddNegativeScale() &&
            CanDynamicBatchMesh(*mesh, widened, subMesh.vertexCount, subMesh.baseVertex);
        if (dynamicCandidate)
        {
            const VertexChannelsInfo& firstLayout = MeshLayout(*mesh);
            const uint32_t widenedAvailable = buffers.availableChannels & widened;
            uint32_t vertexTotal = subMesh.vertexCount;
            uint32_t indexTotal = firstIndices;
            uint32_t end = i + 1;
            for (; end < batch.count; ++end)
            {
                const RenderNode& other = nodes[batch.items[end].node];
                if (other.IsStaticBatched() || other.HasOddNegativeScale())
                    break;
                BatchMesh* otherAdditional = nullptr;
                BatchMesh* otherMesh = GetNodeMesh(other, &otherAdditional);
                if (otherMesh == nullptr || otherAdditional != nullptr)
                    break;
                // An empty mesh does not end the run; DrawDynamicBatchWithJobs steps over it in
                // the same way.
                if (otherMesh->GetSubMeshCount() == 0)
                    continue;
                const BatchSubMesh& otherSub = GetClampedSubMesh(*otherMesh, batch.items[end].subMesh);
                if (otherSub.topology != topology || !CanDynamicBatchMesh(*otherMesh, widened, otherSub.vertexCount, otherSub.baseVertex))
                    break;
                const uint32_t otherIndices = IndexCountOf(otherSub) + (otherSub.topology == kPrimitiveTriangleStrip ? 3u : 0u);
                // The vertex limit matters because a group's vertices are addressed by 16-bit
                // indices that count from the group's start.
                if (vertexTotal + otherSub.vertexCount >= kDynamicBatchVertexLimit || indexTotal + otherIndices > kDynamicBatchIndexLimit)
                    break;
                MeshDrawBuffers otherBuffers;
                if (!otherMesh->PrepareMeshBuffers(channelMask, otherBuffers) || !SameRequestedFormats(MeshLayout(*otherMesh), firstLayout, channelMask) ||
                    (otherBuffers.availableChannels & widened) != widenedAvailable)
                    break;
                vertexTotal += otherSub.vertexCount;
                indexTotal += otherIndices;
            }
            // A run of one gains nothing from copying, so the node falls through to its own draw.
            // Just that item is consumed then; later ones are examined again.
            if (end - i >= 2 && vertexTotal != 0 && indexTotal != 0)
            {
                DrawDynamicBatchWithJobs(device, nodes, batch.items + i, end - i, widened, widenedAvailable, firstLayout, topology);
                i = end;
                continue;
            }
        }
        DrawNode(device, nodes, item, batch.passId);
        ++i;
    }
}
