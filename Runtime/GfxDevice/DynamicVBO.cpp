/*
 * Carries one chunk of CPU-written geometry at a time from the calling thread's buffers to a draw
 * call. AcquireChunk reserves and opens the memory, SubmitChunk closes it, and DrawSubmittedChunk
 * turns the stored state into draw ranges, so the three must run in that order. Quads on a device
 * without quad support take a detour: their indices wait in a CPU array and become triangle
 * indices during the submit. Buffer offsets are looked up in the thread's slot, so a chunk must be
 * drawn on the thread that acquired it, before that thread reserves again.
 */
#include "Runtime/GfxDevice/DynamicVBO.h"

#include <algorithm>

#include "Runtime/GfxDevice/BatchVertexTransform.h"
#include "Runtime/GfxDevice/DrawRangeRecord.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/VertexDeclarationCache.h"

DynamicVBO::DynamicVBO(GfxDevice& device)
    : m_Device(&device)
    , m_QuadIndices(kMemTempAlloc)
{
}

bool DynamicVBO::AcquireChunk(uint32_t vertexStride, uint32_t maxVertices, uint32_t indexStride, uint32_t maxIndices, PrimitiveKind type, ChunkPointers& chunk)
{
    m_Vertices = GeometryBufferRef();
    m_Indices = GeometryBufferRef();
    chunk = ChunkPointers();
    m_VertexStride = vertexStride;
    m_IndexStride = indexStride;
    m_VertexCount = maxVertices;
    m_IndexCount = maxIndices;
    m_Type = type;
    m_HasIndices = maxIndices != 0;
    m_EmulatingQuads = false;
    uint64_t indexBytes = uint64_t(maxIndices) * indexStride;

    bool ok = true;
    if (type == PrimQuadList && !GetGraphicsCaps().hasQuadTopology)
    {
        m_EmulatingQuads = true;
        // Quad indices are collected on the CPU and turned into triangle indices at submit.
        if (indexStride != 2)
            ok = false;
        else
        {
            m_QuadIndices.resize_uninitialized(maxIndices);
            chunk.indices = maxIndices != 0 ? m_QuadIndices.data() : nullptr;
            // Zero keeps the index reservation below from running; the triangle index buffer is
            // reserved at submit, when the real quad count is known.
            indexBytes = 0;
            ok = maxIndices == 0 || m_QuadIndices.data() != nullptr;
        }
    }

    bool vertexOk = ok;
    const uint64_t vertexBytes = uint64_t(maxVertices) * vertexStride;
    if (ok && vertexBytes > 0)
    {
        m_Vertices = ReserveThreadGeometryBuffer(*m_Device, kGeometryTargetVertex, int(maxVertices), int(vertexStride));
        chunk.vertices = m_Device->BeginBufferWrite(m_Vertices.buffer, GetGeometryBufferOffset(m_Vertices), vertexBytes);
        vertexOk = chunk.vertices != nullptr;
    }
    if (vertexOk && indexBytes > 0)
    {
        m_Indices = ReserveThreadGeometryBuffer(*m_Device, kGeometryTargetIndex, int(maxIndices), int(indexStride));
        chunk.indices = m_Device->BeginBufferWrite(m_Indices.buffer, GetGeometryBufferOffset(m_Indices), indexBytes);
        vertexOk = chunk.indices != nullptr;
    }
    if (vertexOk)
        return true;

    // Closes whichever buffers were already reserved, with zero bytes written, and drops the
    // collected quad indices. The resets must come after it because the submit still reads these
    // members.
    SubmitChunk(0, 0);
    m_Vertices = GeometryBufferRef();
    m_Indices = GeometryBufferRef();
    m_Type = PrimNone;
    m_HasIndices = false;
    m_EmulatingQuads = false;
    chunk = ChunkPointers();
    return false;
}

void DynamicVBO::ConvertEmulatedQuads()
{
    const bool fromIndices = !m_QuadIndices.empty();
    // Only the first pieceful of supplied indices is converted, so every generated index fits 16 bits.
    const uint32_t count = fromIndices ? std::min(m_IndexCount, kMaxQuadVertices) : m_VertexCount;
    // A trailing partial quad is dropped: 10 vertices give 2 quads and 12 indices.
    const uint32_t quads = count / 4;
    if (quads > 0)
    {
        m_Indices = ReserveThreadGeometryBuffer(*m_Device, kGeometryTargetIndex, int(quads * 6), 2);
        uint16_t* out = static_cast<uint16_t*>(m_Device->BeginBufferWrite(m_Indices.buffer, GetGeometryBufferOffset(m_Indices), uint64_t(quads) * 12));
        if (out != nullptr)
            ExpandQuadIndices(out, fromIndices ? m_QuadIndices.data() : nullptr, quads * 4);
    }
    // The chunk now counts as 16-bit triangles, so the submit closes the index buffer with the new
    // size: 100 supplied quad indices become 25 quads, 150 indices and 300 bytes.
    m_IndexStride = 2;
    m_IndexCount = quads * 6;
    m_Type = PrimTriangleList;
    m_QuadIndices.clear();
}

void DynamicVBO::SubmitChunk(uint32_t vertexCount, uint32_t indexCount)
{
    m_VertexCount = vertexCount;
    m_IndexCount = indexCount;
    if (m_EmulatingQuads)
    {
        // Must precede the closing calls, since it reserves and fills m_Indices and replaces the
        // index count and stride they use.
        ConvertEmulatedQuads();
        m_EmulatingQuads = false;
    }
    if (m_Vertices.buffer != nullptr)
        m_Device->FinishBufferWrite(m_Vertices.buffer, uint64_t(m_VertexCount) * m_VertexStride);
    if (m_Indices.buffer != nullptr)
        m_Device->FinishBufferWrite(m_Indices.buffer, uint64_t(m_IndexCount) * m_IndexStride);
}

void DynamicVBO::DrawSubmittedChunk(VertexDeclaration* declaration)
{
    const bool indexed = m_Indices.buffer != nullptr;
    if (m_VertexCount == 0 || (indexed && m_IndexCount == 0))
        return;

    const uint64_t vertexOffset = GetGeometryBufferOffset(m_Vertices);
    const uint64_t stride = m_VertexStride != 0 ? m_VertexStride : 1;
    // The draw takes a vertex number, so the byte offset is divided by the stride, rounding up;
    // byte 96 at stride 32 gives vertex 3.
    const uint32_t firstVertex = uint32_t((vertexOffset + stride - 1) / stride);

    DrawRangeRecord range;
    range.topology = m_Type;
    if (indexed)
    {
        range.firstIndexByte = uint32_t(GetGeometryBufferOffset(m_Indices));
        range.indexCount = m_IndexCount;
        range.baseVertex = firstVertex;
    }
    else
        range.firstVertex = firstVertex;
    range.vertexCount = m_VertexCount;

    GfxBuffer* streams[2] = {m_Vertices.buffer, nullptr};
    int strides[2] = {int(m_VertexStride), 0};
    int streamCount = 1;
    if (declaration != nullptr && declaration->IsStreamUsed(1))
    {
        // Sized from vertex 0 of the buffer, not from the chunk, because the draw starts at
        // firstVertex.
        const auto fallback = m_Device->GetFallbackVertexStream(0, int(firstVertex + m_VertexCount));
        streams[1] = fallback.first;
        strides[1] = fallback.second;
        streamCount = 2;
    }

    if (m_HasIndices || !indexed)
    {
        m_Device->DrawGeometry(m_Indices.buffer, int(m_IndexStride), streams, strides, streamCount, &range, 1, declaration);
        return;
    }
    // Generated quad indices run from 0 for every piece; the base vertex moves the piece along.
    for (uint32_t done = 0; done < m_VertexCount; done += kMaxQuadVertices)
    {
        // 20000 quad vertices without indices draw as 16384 vertices with 24576 indices, then 3616
        // with 5424, both reading the index buffer from its start.
        DrawRangeRecord piece = range;
        piece.vertexCount = std::min(kMaxQuadVertices, m_VertexCount - done);
        piece.indexCount = piece.vertexCount / 4 * 6;
        piece.baseVertex = firstVertex + done;
        m_Device->DrawGeometry(m_Indices.buffer, int(m_IndexStride), streams, strides, streamCount, &piece, 1, declaration);
    }
}

void DynamicVBO::ResetThreadBuffers() { ReleaseAllThreadGeometryBuffers(*m_Device); }
