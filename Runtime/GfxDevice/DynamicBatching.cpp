/*
 * Merges small meshes into one dynamic chunk with 16-bit indices and draws them in a single call.
 * A batch is opened, given meshes and closed, in that order, with its state in m_DynamicBatch; if
 * no chunk could be acquired it stays inactive, and appending and closing do nothing. Other
 * methods draw geometry that starts at an offset inside larger buffers, by shifting the draw
 * ranges, and keep small most-recently-used caches of vertex declarations.
 */
#include "Runtime/GfxDevice/DynamicBatching.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Core/TimeUtility.h"
#include "Runtime/GfxDevice/BatchVertexTransform.h"
#include "Runtime/GfxDevice/DrawRangeRecord.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/VertexDeclarationCache.h"
#include "Runtime/GfxDevice/VertexTransform.h"
#include "Runtime/Memory/MemoryManager.h"

int64_t CountBatchPrimitives(int topology, uint32_t indices)
{
    switch (topology)
    {
    case PrimTriangleList:
    case PrimQuadList:
        // Batched quads are already expanded to triangles, so they too have three indices per
        // primitive: two quads become 12 indices and count as 4.
        return indices / 3;
    case PrimTriangleStrip:
        // The indices that join strips are in the count, so the degenerate triangles between
        // meshes are counted too.
        return indices >= 2 ? int64_t(indices) - 2 : 0;
    case PrimLineList:
        return indices / 2;
    case PrimLineStrip:
        return indices > 0 ? int64_t(indices) - 1 : 0;
    case PrimPointList:
        return indices;
    default:
        return 0;
    }
}

void GfxDevice::OpenDynamicBatch(uint32_t valueA, uint32_t valueB, int vertexStride, VertexDeclaration* declaration, int maxVertices, int maxIndices, int topology)
{
    DynamicBatchState& batch = m_DynamicBatch;
    batch.startTicks = GetMonotonicTicks();
    batch.callerValues[0] = valueA;
    batch.callerValues[1] = valueB;
    batch.maxVertices = uint32_t(maxVertices);
    batch.vertexStride = uint32_t(vertexStride);
    batch.declaration = declaration;
    batch.topology = topology;
    // Every 4 quad indices become 6, so a limit of 400 becomes 600. Dividing first drops an
    // incomplete quad.
    batch.maxIndices = topology == PrimQuadList ? uint32_t(maxIndices) / 4 * 6 : uint32_t(maxIndices);
    batch.verticesWritten = 0;
    batch.indicesWritten = 0;
    batch.meshes = 0;
    batch.vertexWrite = nullptr;
    batch.indexWrite = nullptr;

    ChunkPointers chunk;
    // The chunk is requested as triangles for quads, because that is what the appended indices
    // form.
    const PrimitiveKind kind = topology == PrimQuadList ? PrimTriangleList : PrimitiveKind(topology);
    batch.active = EnsureDynamicVBO().AcquireChunk16(batch.vertexStride, batch.maxVertices, batch.maxIndices, kind, chunk);
    if (batch.active)
    {
        batch.vertexWrite = static_cast<uint8_t*>(chunk.vertices);
        batch.indexWrite = static_cast<uint16_t*>(chunk.indices);
    }
}

void GfxDevice::AppendBatchMesh(const DynamicBatchMesh& mesh)
{
    DynamicBatchState& batch = m_DynamicBatch;
    // A mesh with nothing to draw would leave a strip join without a previous index.
    if (!batch.active || mesh.vertexCount == 0 || mesh.indexCount == 0)
        return;
    const bool quads = batch.topology == PrimQuadList;
    const bool strip = batch.topology == PrimTriangleStrip;
    const uint32_t expandedCount = quads ? mesh.indexCount / 4 * 6 : mesh.indexCount;
    // Room for the indices, the two joining indices of a strip and the odd-strip padding.
    const uint32_t indexRoom = expandedCount + (strip ? 3u : 0u);
    // A mesh that does not fit is left out whole, before anything is written, and the batch stays
    // usable. The three extra indices are required of every strip, the first one included, so the
    // limit given at opening must allow for them.
    if (batch.verticesWritten + mesh.vertexCount > batch.maxVertices || batch.indicesWritten + indexRoom > batch.maxIndices)
        return;

    // Mesh indices count from the start of the source vertices, but the batch holds only the part
    // from firstVertex on, placed after the vertices already written. With firstVertex 100 and 40
    // vertices written, index 105 has to become 45.
    uint32_t written = 0;
    if (quads)
    {
        // Expanded in place, then moved to the batch's vertices: nothing is allocated.
        ExpandQuadIndices(batch.indexWrite, mesh.indices, mesh.indexCount);
        written = CopyIndicesWithOffset(batch.indexWrite, batch.indexWrite, expandedCount, mesh.firstVertex, batch.verticesWritten, false);
    }
    else
        written = CopyIndicesWithOffset(batch.indexWrite, mesh.indices, expandedCount, mesh.firstVertex, batch.verticesWritten, strip);

    const uint8_t* firstSource = mesh.vertices + size_t(mesh.firstVertex) * mesh.sourceStride;
    // Non-zero sprite flags choose the transform that takes a colour and an optional second vertex
    // stream; other meshes are converted from their source layout to the batch layout.
    if (mesh.spriteFlags != 0)
    {
        const uint8_t* extra = mesh.extraVertices != nullptr ? mesh.extraVertices + size_t(mesh.firstVertex) * mesh.extraStride : nullptr;
        TransformVertices(batch.vertexWrite, mesh.transform, mesh.vertexCount, firstSource, mesh.sourceStride, extra, mesh.extraStride, mesh.extraSize,
            MakeTransformVerticesFlags(mesh.spriteFlags, mesh.color));
    }
    else
        TransformVertices(batch.vertexWrite, batch.vertexStride, mesh.batchLayout, firstSource, mesh.sourceStride, mesh.sourceLayout, mesh.channelMask,
            mesh.vertexCount, mesh.transform);

    // Advances by the count the copy returned, not by expandedCount, because joining a strip can
    // add indices.
    batch.indexWrite += written;
    batch.vertexWrite += size_t(mesh.vertexCount) * batch.vertexStride;
    batch.verticesWritten += mesh.vertexCount;
    batch.indicesWritten += written;
    batch.meshes += 1;
}

void GfxDevice::CloseDynamicBatch(int transformType)
{
    DynamicBatchState& batch = m_DynamicBatch;
    if (!batch.active)
        return;
    DynamicVBO& vbo = EnsureDynamicVBO();
    // Submits what was really written, which may be less than the room reserved at opening.
    vbo.SubmitChunk(batch.verticesWritten, batch.indicesWritten);
    Matrix4x4f identity;
    // Each mesh's own transform was applied when it was appended, so the batch is drawn with an
    // identity object matrix.
    identity.SetIdentity();
    LoadObjectTransform(identity, transformType);
    vbo.DrawSubmittedChunk(batch.declaration);

    m_Stats.dynamicBatches += 1;
    m_Stats.dynamicBatchedDrawCalls += int32_t(batch.meshes);
    // Covers the whole time from opening to this point, including the work the caller did between
    // appends.
    m_Stats.batchingTicks += int64_t(GetMonotonicTicks() - batch.startTicks);
    m_Stats.batchedVertices += batch.verticesWritten;
    m_Stats.batchedPrimitives += CountBatchPrimitives(batch.topology, batch.indicesWritten);
    batch.active = false;
    batch.vertexWrite = nullptr;
    batch.indexWrite = nullptr;
}

void GfxDevice::DrawGeometryAfterJob(const GeometryBufferRef& vertices, int vertexStride, const GeometryBufferRef& indices, int indexStride, int fence,
    const DrawRangeRecord* ranges, int rangeCount, VertexDeclaration* declaration)
{
    // The wait comes first because the job may still be producing the geometry that is about to be
    // drawn.
    WaitGeometryJob(&fence);
    GfxBuffer* streams[2] = {vertices.buffer, nullptr};
    int strides[2] = {vertexStride, 0};
    int streamCount = 1;
    // Only one real stream is supplied. A declaration that also reads stream 1 gets a fallback
    // stream, requested for the highest vertex end among the ranges: base 100, first 0 and 50
    // vertices ask for 150.
    if (declaration != nullptr && declaration->IsStreamUsed(1))
    {
        uint32_t largest = 0;
        for (int i = 0; i < rangeCount; ++i)
            largest = std::max(largest, ranges[i].baseVertex + ranges[i].firstVertex + ranges[i].vertexCount);
        const auto fallback = GetFallbackVertexStream(0, int(largest));
        streams[1] = fallback.first;
        strides[1] = fallback.second;
        streamCount = 2;
    }
    const uint64_t vertexOffset = GetGeometryBufferOffset(vertices);
    const uint64_t indexOffset = GetGeometryBufferOffset(indices);
    // Without offsets the caller's ranges can be used as they are. Empty calls leave here too, so
    // the code below has at least one range to copy.
    if ((vertexOffset == 0 && indexOffset == 0) || rangeCount <= 0)
    {
        DrawGeometry(indices.buffer, indexStride, streams, strides, streamCount, ranges, rangeCount, declaration);
        return;
    }
    // 1999 / 32 gives room for 62 ranges on the stack; longer lists use a temporary allocation,
    // freed after the draw.
    constexpr size_t kStackRanges = 1999 / sizeof(DrawRangeRecord);
    DrawRangeRecord stackRanges[kStackRanges];
    DrawRangeRecord* adjusted = size_t(rangeCount) <= kStackRanges
        ? stackRanges
        : static_cast<DrawRangeRecord*>(ORVAN_MALLOC(kMemTempAlloc, size_t(rangeCount) * sizeof(DrawRangeRecord)));
    // Turns the byte offset into whole vertices: 4800 bytes at stride 48 shift by 100. The offset
    // should be a multiple of the stride, as a remainder is dropped; a stride of 0 gives no shift
    // and avoids the division.
    const uint32_t vertexShift = vertexStride > 0 ? uint32_t(vertexOffset / uint64_t(vertexStride)) : 0;
    for (int i = 0; i < rangeCount; ++i)
    {
        adjusted[i] = ranges[i];
        // Indexed draws take the shift through baseVertex, which is added to each index; draws
        // without indices have to start at a later vertex instead.
        if (indices.buffer != nullptr)
            adjusted[i].baseVertex += vertexShift;
        else
            adjusted[i].firstVertex += vertexShift;
        // This field is in bytes already, so the index offset is added undivided.
        adjusted[i].firstIndexByte += uint32_t(indexOffset);
    }
    DrawGeometry(indices.buffer, indexStride, streams, strides, streamCount, adjusted, rangeCount, declaration);
    if (adjusted != stackRanges)
        ORVAN_FREE(kMemTempAlloc, adjusted);
}

void GfxDevice::DrawGeometryWithBufferStride(GfxBuffer* indexBuffer, GfxBuffer* const* vertexStreams, const int* strides, int streamCount,
    const DrawRangeRecord* ranges, int rangeCount, VertexDeclaration* declaration)
{
    // Without an index buffer there is no stride to read, and 2, the size of a 16-bit index, is
    // passed.
    const int indexStride = indexBuffer != nullptr ? int(indexBuffer->GetDesc().stride) : 2;
    DrawGeometry(indexBuffer, indexStride, vertexStreams, strides, streamCount, ranges, rangeCount, declaration);
}

VertexDeclaration* GfxDevice::LookupCachedVertexLayout(const VertexChannelsInfo& channels, int cacheIndex)
{
    // Only indices 0 to 3 have a cache; any other value goes straight to the full lookup.
    if (cacheIndex < 0 || cacheIndex > 3)
        return LookupVertexLayout(channels);
    VertexDeclarationMRUCache& cache = m_DeclarationMRU[cacheIndex];
    int emptyPlace = -1;
    for (int place = 0; place < 4; ++place)
    {
        const uint8_t slot = cache.order[place];
        // Places fill from the front, so the first empty one ends the search.
        if (slot == VertexDeclarationMRUCache::kEmpty)
        {
            emptyPlace = place;
            break;
        }
        // Every byte of the key must match; a mismatch costs no more than a full lookup.
        if (std::memcmp(&cache.keys[slot], &channels, sizeof(VertexChannelsInfo)) == 0)
        {
            // Only slot numbers move, while keys and declarations stay put: a hit on slot 1 in the
            // order 2, 0, 1, 3 gives 1, 2, 0, 3.
            for (int p = place; p > 0; --p)
                cache.order[p] = cache.order[p - 1];
            cache.order[0] = slot;
            return cache.declarations[slot];
        }
    }
    // An empty place holds the next unused slot number; when full, reuse the least recent.
    const uint8_t slot = emptyPlace >= 0 ? uint8_t(emptyPlace) : cache.order[3];
    cache.keys[slot] = channels;
    cache.declarations[slot] = LookupVertexLayout(channels);
    const int last = emptyPlace >= 0 ? emptyPlace : 3;
    // The chosen slot was read above, so its old place may be overwritten: when full, 3, 1, 0, 2
    // reuses slot 2 and becomes 2, 3, 1, 0.
    for (int p = last; p > 0; --p)
        cache.order[p] = cache.order[p - 1];
    cache.order[0] = slot;
    return cache.declarations[slot];
}
