#pragma once
// The device's channel for geometry the CPU writes once and draws at once: a chunk is acquired,
// written, submitted with the counts really written, then drawn. The memory is the calling
// thread's geometry buffers, so a chunk costs no allocation; quads become triangles when the
// device cannot draw them.
#include <cstdint>

#include "Runtime/Core/DynamicArray.h"
#include "Runtime/GfxDevice/GeometryBuffers.h"

class GfxDevice;
class VertexDeclaration;

enum PrimitiveKind : int32_t
{
    PrimNone = -1,
    PrimTriangleList = 0,
    PrimTriangleStrip = 1,
    PrimQuadList = 2,
    PrimLineList = 3,
    PrimLineStrip = 4,
    PrimPointList = 5,
};

struct ChunkPointers
{
    void* vertices = nullptr;
    void* indices = nullptr;
};

class DynamicVBO
{
public:
    // Emulated quads are converted and drawn in pieces of this many.
    static constexpr uint32_t kMaxQuadVertices = 16384;

    explicit DynamicVBO(GfxDevice& device);
    virtual ~DynamicVBO() = default;
    DynamicVBO(const DynamicVBO&) = delete;
    DynamicVBO& operator=(const DynamicVBO&) = delete;

    // False leaves nothing open and both pointers null; callers then skip their draw.
    virtual bool AcquireChunk(uint32_t vertexStride, uint32_t maxVertices, uint32_t indexStride, uint32_t maxIndices, PrimitiveKind type, ChunkPointers& chunk);
    virtual void SubmitChunk(uint32_t vertexCount, uint32_t indexCount);
    virtual void DrawSubmittedChunk(VertexDeclaration* declaration);
    virtual void ResetThreadBuffers();

    // The form callers with 16-bit indices use.
    bool AcquireChunk16(uint32_t vertexStride, uint32_t maxVertices, uint32_t maxIndices, PrimitiveKind type, ChunkPointers& chunk)
    {
        return AcquireChunk(vertexStride, maxVertices, 2, maxIndices, type, chunk);
    }

    PrimitiveKind GetPrimitiveType() const { return m_Type; }
    uint32_t GetVertexCount() const { return m_VertexCount; }
    uint32_t GetIndexCount() const { return m_IndexCount; }
    const GeometryBufferRef& GetVertexRef() const { return m_Vertices; }
    const GeometryBufferRef& GetIndexRef() const { return m_Indices; }

protected:
    void ConvertEmulatedQuads();

    GeometryBufferRef m_Vertices;
    GeometryBufferRef m_Indices;
    uint32_t m_VertexStride = 0;
    uint32_t m_IndexStride = 0;
    uint32_t m_VertexCount = 0;
    uint32_t m_IndexCount = 0;
    PrimitiveKind m_Type = PrimNone;
    bool m_HasIndices = false;
    bool m_EmulatingQuads = false;
    GfxDevice* m_Device;
    dynamic_array<uint16_t> m_QuadIndices;
};
