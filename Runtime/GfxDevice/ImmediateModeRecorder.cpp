/*
 * Records vertices straight into chunks of the device's dynamic vertex buffer and draws each chunk
 * when it fills up or the primitive ends. Begin opens a chunk, the attribute setters change the
 * current vertex, Vertex appends a copy of it, and End submits and draws. A non-null write pointer
 * is what marks the recorder as open, so after a failed chunk request Vertex and End do nothing.
 */
#include "Runtime/GfxDevice/ImmediateModeRecorder.h"

#include <cstring>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/MeshVertexFormat.h"
#include "Runtime/Logging/LogAssert.h"

namespace
{
// White with everything else zero, so geometry that sets no colour is not drawn black.
ImmediateVertex InitialVertex()
{
    ImmediateVertex vertex{};
    for (float& component : vertex.color)
        component = 1.0f;
    return vertex;
}

// Describes the byte offsets of ImmediateVertex: normal at 12, colour at 24, then four texture
// coordinates of 12 bytes from 40 on. It has to change together with that struct.
VertexChannelsInfo ImmediateLayout()
{
    VertexChannelsInfo layout{};
    const struct
    {
        int channel;
        uint8_t offset;
        uint8_t dimension;
    } channels[] = {{0, 0, 3}, {1, 12, 3}, {3, 24, 4}, {4, 40, 3}, {5, 52, 3}, {6, 64, 3}, {7, 76, 3}};
    for (const auto& c : channels)
        layout.channels[c.channel] = ChannelInfo{0, c.offset, 0, c.dimension};
    return layout;
}

int64_t ImmediatePrimitiveCount(PrimitiveKind kind, uint32_t n)
{
    switch (kind)
    {
    case PrimTriangleList: return n / 3;
    // The test keeps a strip of one vertex from counting as -1 triangles.
    case PrimTriangleStrip: return n >= 2 ? int64_t(n) - 2 : 0;
    case PrimQuadList: return n / 4;
    case PrimLineList: return n / 2;
    case PrimLineStrip: return n > 0 ? int64_t(n) - 1 : 0;
    case PrimPointList: return n;
    default: return 0;
    }
}
}

ImmediateModeRecorder::ImmediateModeRecorder(GfxDevice& device)
    : m_Device(&device)
    , m_Format(GetMeshVertexFormatManager().GetFormat(ImmediateLayout()))
    , m_Current(InitialVertex())
    , m_Saved(InitialVertex())
{
}

ImmediateModeRecorder::~ImmediateModeRecorder() = default;

void ImmediateModeRecorder::OpenChunk()
{
    m_Write = nullptr;
    if (m_Device->EnsureDynamicVBO().AcquireChunk(sizeof(ImmediateVertex), kChunkVertices, 2, 0, m_Kind, m_Chunk))
        m_Write = static_cast<uint8_t*>(m_Chunk.vertices);
}

void ImmediateModeRecorder::Begin(PrimitiveKind kind, uint32_t channelMask)
{
    if (IsOpen())
        return;
    m_ChannelMask = channelMask;
    m_Kind = kind;
    m_SkipShaderCheck = false;
    OpenChunk();
    // Attributes set before Begin are dropped here; they have to be set again inside the
    // primitive.
    m_Current = InitialVertex();
}

void ImmediateModeRecorder::Append(const ImmediateVertex& vertex)
{
    std::memcpy(m_Write, &vertex, sizeof(ImmediateVertex));
    m_Write += sizeof(ImmediateVertex);
    ++m_Count;
}

void ImmediateModeRecorder::Vertex(float x, float y, float z)
{
    if (!IsOpen())
        return;
    m_Current.position[0] = x;
    m_Current.position[1] = y;
    m_Current.position[2] = z;
    Append(m_Current);
    // Keeps the second-to-last vertex of a full strip chunk, since Vertex only has the last one at
    // hand once the chunk is full.
    if (m_Count == kChunkVertices - 1 && m_Kind == PrimTriangleStrip)
        m_Saved = m_Current;
    // 768 divides by 2, 3 and 4, so a list primitive is never cut at a chunk border.
    if (m_Count < kChunkVertices)
        return;
    End();
    OpenChunk();
    if (IsOpen() && m_Kind == PrimTriangleStrip)
    {
        // The next triangle needs the last two vertices again. A full strip chunk draws 766
        // triangles, an even number, so the alternating winding carries on correctly; an odd chunk
        // size would flip it.
        Append(m_Saved);
        Append(m_Current);
    }
}

void ImmediateModeRecorder::Normal(float x, float y, float z)
{
    m_Current.normal[0] = x;
    m_Current.normal[1] = y;
    m_Current.normal[2] = z;
}

void ImmediateModeRecorder::Color(float r, float g, float b, float a)
{
    m_Current.color[0] = r;
    m_Current.color[1] = g;
    m_Current.color[2] = b;
    m_Current.color[3] = a;
}

void ImmediateModeRecorder::TexCoordAllUnits(float x, float y, float z)
{
    for (int unit = 0; unit < 4; ++unit)
        TexCoordUnit(unit, x, y, z);
}

void ImmediateModeRecorder::TexCoordUnit(int unit, float x, float y, float z)
{
    if (unit < 0 || unit > 3)
        return;
    m_Current.texCoords[unit][0] = x;
    m_Current.texCoords[unit][1] = y;
    m_Current.texCoords[unit][2] = z;
}

void ImmediateModeRecorder::End()
{
    if (!IsOpen())
        return;
    const uint32_t n = m_Count;
    const int64_t primitives = ImmediatePrimitiveCount(m_Kind, n);
    bool failed = false;
    // Without a bound program the chunk is still submitted below, but not drawn. Since Vertex also
    // calls End, a long primitive logs this once per chunk.
    if (!m_SkipShaderCheck && !m_Device->IsProgramStageBound(1))
    {
        LogEntry entry;
        entry.message = "GL.End requires material.SetPass before!";
        entry.file = "";
        entry.line = kLogLine;
        entry.mode = kError;
        PostLogEntry(&entry);
        failed = true;
    }
    VertexDeclaration* declaration = VertexFormatGetDeclaration(m_Format, *m_Device, m_ChannelMask);
    DynamicVBO& vbo = m_Device->EnsureDynamicVBO();
    vbo.SubmitChunk(n, 0);
    if (primitives > 0 && !failed)
        vbo.DrawSubmittedChunk(declaration);
    // Begin does not reset the count, so it has to be zero again before the next chunk opens.
    m_Count = 0;
    m_Write = nullptr;
    m_Chunk = ChunkPointers();
}

void ImmediateModeRecorder::ResetCurrentVertex() { m_Current = InitialVertex(); }
