/*
 * Gives the client a chunk interface with two routes: while it serialises, vertices and indices
 * are staged in local arrays and sent as stream commands; otherwise calls go straight to the real
 * device's DynamicVBO. A chunk is acquired, written by the caller, submitted and then drawn, and
 * the route must not change between acquiring and submitting it. Strides and primitive type
 * remembered at acquisition let the submit compute sizes and spot a failed acquisition. The vertex
 * count left by the submit decides whether a later draw sends anything.
 */
#include "Runtime/GfxDevice/Threaded/ThreadedDynamicVBO.h"

#include <cstring>

#include "Runtime/GfxDevice/Threaded/GfxCommandIds.h"
#include "Runtime/GfxDevice/Threaded/GfxCommandStream.h"
#include "Runtime/GfxDevice/Threaded/GfxDeviceClient.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Threads/ThreadedStreamBuffer.h"

ThreadedDynamicVBO::ThreadedDynamicVBO(GfxDeviceClient& client)
    : DynamicVBO(client)
    , m_Client(&client)
    , m_VertexStaging(kMemTempAlloc)
    , m_IndexStaging(kMemTempAlloc)
{
}

DynamicVBO& ThreadedDynamicVBO::RealVBO() { return m_Client->GetRealDevice()->EnsureDynamicVBO(); }

void ThreadedDynamicVBO::ClearChunkState()
{
    m_Vertices = GeometryBufferRef();
    m_Indices = GeometryBufferRef();
    m_VertexCount = 0;
    m_IndexCount = 0;
    m_HasIndices = false;
}

bool ThreadedDynamicVBO::AcquireChunk(uint32_t vertexStride, uint32_t maxVertices, uint32_t indexStride, uint32_t maxIndices, PrimitiveKind type, ChunkPointers& chunk)
{
    if (!m_Client->IsSerializing())
        return RealVBO().AcquireChunk(vertexStride, maxVertices, indexStride, maxIndices, type, chunk);
    chunk = ChunkPointers();
    ClearChunkState();
    m_VertexStride = vertexStride;
    m_IndexStride = indexStride;
    m_Type = type;
    bool ok = true;
    if (maxVertices != 0)
    {
        // The product is taken in 64 bits so that it cannot wrap: 100000 vertices of 50000 bytes
        // need 5000000000 bytes, more than 32 bits hold. A stride of zero gives zero bytes and
        // fails the acquisition.
        const uint64_t bytes = uint64_t(maxVertices) * vertexStride;
        ok = bytes != 0 && m_VertexStaging.resize_uninitialized(static_cast<size_t>(bytes)) && m_VertexStaging.data() != nullptr;
        chunk.vertices = ok ? m_VertexStaging.data() : nullptr;
    }
    if (ok && maxIndices != 0)
    {
        const uint64_t bytes = uint64_t(maxIndices) * indexStride;
        ok = bytes != 0 && m_IndexStaging.resize_uninitialized(static_cast<size_t>(bytes)) && m_IndexStaging.data() != nullptr;
        chunk.indices = ok ? m_IndexStaging.data() : nullptr;
    }
    if (ok)
        return true;
    // PrimNone is the mark by which SubmitChunk recognises that this acquisition failed.
    ClearChunkState();
    m_Type = PrimNone;
    return false;
}

void ThreadedDynamicVBO::SubmitChunk(uint32_t vertexCount, uint32_t indexCount)
{
    if (!m_Client->IsSerializing())
    {
        RealVBO().SubmitChunk(vertexCount, indexCount);
        return;
    }
    m_VertexCount = vertexCount;
    m_IndexCount = indexCount;
    // Never more than the staging holds.
    const uint64_t vertexBytes = uint64_t(vertexCount) * m_VertexStride;
    const uint64_t indexBytes = uint64_t(indexCount) * m_IndexStride;
    // With 100 vertices of 32 bytes acquired, the staging holds 3200 bytes; submitting 101 needs
    // 3232, so the chunk is dropped.
    const bool fits = vertexBytes <= m_VertexStaging.size() && indexBytes <= m_IndexStaging.size();
    if (!fits)
        ErrorString("DynamicVBO: a chunk was submitted with more than it acquired; it is dropped");
    // With indices asked for, a chunk without any written is dropped, and so is one whose
    // acquisition failed: the worker must never open a chunk the caller could not write.
    const bool send = fits && m_Type != PrimNone && vertexCount != 0 && (indexCount != 0 || m_IndexStaging.empty());
    if (send)
    {
        ThreadedChunkDescription description;
        // The struct is sent as raw bytes, so fields not assigned below, padding included, go out
        // as zeros instead of stack contents.
        std::memset(&description, 0, sizeof(description));
        description.vertexStride = m_VertexStride;
        description.indexStride = m_IndexStride;
        description.vertexCount = vertexCount;
        description.indexCount = indexCount;
        description.primitiveType = m_Type;
        ThreadedStreamBuffer& stream = m_Client->Stream();
        // The order is part of the protocol: id, description, vertices, then indices only if the
        // count is not zero.
        gfxstream::WriteId(stream, kGfxCmd_DynamicChunkRelease);
        gfxstream::WriteBlock(stream, &description, sizeof(description), 8);
        if (!stream.WriteStreamingData(m_VertexStaging.data(), static_cast<uint32_t>(vertexBytes), 4, gfxstream::kChunkSize))
            ErrorString("DynamicVBO: chunk vertices could not be streamed");
        if (indexCount != 0 && !stream.WriteStreamingData(m_IndexStaging.data(), static_cast<uint32_t>(indexBytes), 4, gfxstream::kChunkSize))
            ErrorString("DynamicVBO: chunk indices could not be streamed");
        m_Client->Submit();
    }
    else
    {
        // Nothing reached the worker, so a draw must not replay the chunk it has from before.
        m_VertexCount = 0;
        m_IndexCount = 0;
    }
    // Emptying the arrays also matters to the next submit, which takes a non-empty index staging
    // to mean that indices were asked for.
    m_VertexStaging.clear_dealloc();
    m_IndexStaging.clear_dealloc();
}

void ThreadedDynamicVBO::DrawSubmittedChunk(VertexDeclaration* declaration)
{
    if (!m_Client->IsSerializing())
    {
        RealVBO().DrawSubmittedChunk(declaration);
        return;
    }
    m_Client->PrepareDraw();
    // The count survives a draw, so one submitted chunk can be drawn several times.
    if (m_VertexCount == 0)
        return;
    ThreadedStreamBuffer& stream = m_Client->Stream();
    gfxstream::WriteId(stream, kGfxCmd_DynamicChunkDraw);
    // Only the address travels, so the declaration must still exist when the worker reads the
    // command.
    gfxstream::WritePointer(stream, declaration);
    m_Client->Submit();
}

void ThreadedDynamicVBO::ResetThreadBuffers()
{
    if (!m_Client->IsSerializing())
    {
        RealVBO().ResetThreadBuffers();
        return;
    }
    gfxstream::WriteId(m_Client->Stream(), kGfxCmd_DynamicFrameEnd);
    m_Client->Submit();
}
