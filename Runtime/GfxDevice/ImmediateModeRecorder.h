#pragma once
// Immediate-mode drawing: the caller gives geometry one vertex at a time between a begin and an
// end. Each vertex call appends a copy of the current vertex to a DynamicVBO chunk; a long
// primitive is drawn in chunks of 768 vertices, and a triangle strip carries its last two vertices
// into the next chunk (other connected primitives are not joined).
#include <cstdint>

#include "Runtime/GfxDevice/DynamicVBO.h"

class GfxDevice;
class MeshVertexFormat;

struct ImmediateVertex
{
    float position[3];
    float normal[3];
    float color[4];
    float texCoords[4][3];
};
static_assert(sizeof(ImmediateVertex) == 88, "immediate vertices are written as 88-byte records");

class ImmediateModeRecorder
{
public:
    static constexpr uint32_t kChunkVertices = 768;
    static constexpr int kLogLine = 172;

    explicit ImmediateModeRecorder(GfxDevice& device);
    ~ImmediateModeRecorder();
    ImmediateModeRecorder(const ImmediateModeRecorder&) = delete;
    ImmediateModeRecorder& operator=(const ImmediateModeRecorder&) = delete;

    void Begin(PrimitiveKind kind, uint32_t channelMask);
    void Vertex(float x, float y, float z);
    void Normal(float x, float y, float z);
    void Color(float r, float g, float b, float a);
    void TexCoordAllUnits(float x, float y, float z);
    void TexCoordUnit(int unit, float x, float y, float z);
    void End();
    // Back to the initial current vertex; an open chunk stays open.
    void ResetCurrentVertex();

    bool IsOpen() const { return m_Write != nullptr; }
    const ImmediateVertex& GetCurrentVertex() const { return m_Current; }
    const MeshVertexFormat* GetVertexFormat() const { return m_Format; }

private:
    void OpenChunk();
    void Append(const ImmediateVertex& vertex);

    GfxDevice* m_Device;
    uint32_t m_ChannelMask = 0;
    MeshVertexFormat* m_Format = nullptr;
    uint8_t* m_Write = nullptr;
    ChunkPointers m_Chunk;
    ImmediateVertex m_Current;
    ImmediateVertex m_Saved;
    PrimitiveKind m_Kind = PrimTriangleList;
    uint32_t m_Count = 0;
    bool m_SkipShaderCheck = false;
};
