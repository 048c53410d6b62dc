// The GLES device's draw calls: vertex streams bound for the current program, the ranges issued
// and counted in the frame statistics.
#include <algorithm>

#include "Runtime/GfxDevice/DrawRangeRecord.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/BufferGLES.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/GlesBarriers.h"
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"
#include "Runtime/GfxDevice/opengles/GlslVertexAttributes.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Logging/LogMessageOnce.h"

namespace
{
// Doubles as a byte size: a buffer whose stride is 4 is drawn with 4-byte indices, and every other
// stride falls back to 2 bytes.
constexpr int kIndexFormat32 = 4;
// Size of the stack array in BindVertexStreams, which clamps the caller's stream count to it.
constexpr int kMaxStreams = 8;

// Gives 0, GL's name for no buffer, both for a null pointer and for a buffer that has no data
// object yet.
GLuint BufferName(GfxBuffer* buffer)
{
    const DataBufferGLES* data = buffer != nullptr ? static_cast<BufferGLES*>(buffer)->GetData() : nullptr;
    return data != nullptr ? data->GetName() : 0;
}

// Skips null buffers and buffers without data, so callers can pass an optional index buffer or an
// empty stream slot unchecked.
void MarkUsed(GfxBuffer* buffer)
{
    if (DataBufferGLES* data = buffer != nullptr ? static_cast<BufferGLES*>(buffer)->GetData() : nullptr)
        data->MarkUsed();
}

// Incomplete primitives are dropped by the integer division: 7 vertices of topology 0 give 2.
// Topology 2 counts two for each full group of four, so 7 gives 3, which the mask lowers to 2, and
// 8 gives 4. The strip cases test the count first because it is unsigned, and subtracting from 0
// would wrap to a huge number.
int64_t CountPrimitives(int topology, uint32_t count)
{
    switch (topology)
    {
        case 0: return count / 3;
        case 1: return count > 1 ? count - 2 : 0;
        case 2: return (count / 2) & ~1u;
        case 3: return count / 2;
        case 4: return count > 0 ? count - 1 : 0;
        case 5: return count;
        default: return 0;
    }
}
}

// An instance count of 0 stands for a plain draw and counts as one. With topology 0, 36 indices
// and 10 instances add 12 * 10 = 120 primitives. The range is taken as recorded, so instances
// doubled for stereo do not show up here.
void GfxDeviceGLES::CountDraw(const DrawRangeRecord& range, bool indexed, bool firstOfCall)
{
    const int64_t instances = std::max<uint32_t>(range.instanceCount, 1);
    const int64_t primitives = instances * CountPrimitives(range.topology, indexed ? range.indexCount : range.vertexCount);
    m_Stats.drawCalls += 1;
    m_Stats.triangles += primitives;
    m_Stats.primitives += primitives;
    m_Stats.vertices += instances * range.vertexCount;
    // A draw call is counted for each range but a batch only for the first, so one call with three
    // ranges adds 3 draw calls and 1 batch.
    if (firstOfCall)
        m_Stats.batches += 1;
}

// Resolves each stream to a GL buffer name and stride, then points the attributes the current
// program reads at them, starting at firstVertex. The declaration must not be null, because its
// layout is dereferenced here; both public draw paths test it beforehand.
void GfxDeviceGLES::BindVertexStreams(VertexDeclaration* declaration, GfxBuffer* const* vertexStreams, const int* strides, int streamCount,
    uint32_t firstVertex)
{
    GlesVertexStream streams[kMaxStreams];
    // Streams past the eighth are ignored, and a negative count becomes 0.
    const int count = std::clamp(streamCount, 0, kMaxStreams);
    for (int i = 0; i < count; ++i)
        streams[i] = {BufferName(vertexStreams[i]), static_cast<uint32_t>(strides[i])};
    // With no current program the mask is 0, so no channel is requested.
    const uint32_t mask = m_State.currentProgram != nullptr ? m_State.currentProgram->GetChannelMask() : 0;
    SetVertexAttributes(m_Api, mask, *GetDeclarationLayout(declaration), streams, count, firstVertex, nullptr);
}

void GfxDeviceGLES::DrawGeometry(GfxBuffer* indexBuffer, int indexStride, GfxBuffer* const* vertexStreams, const int* strides, int streamCount,
    const DrawRangeRecord* ranges, int rangeCount, VertexDeclaration* declaration)
{
    if (declaration == nullptr)
        return;
    // With base vertex draws the streams are bound once at vertex 0 and each draw passes its own
    // base. Without them the base has to go into the attribute offsets, so binding waits for
    // DrawBuffersImpl, and -1 marks that nothing is bound yet for this call.
    if (m_Api.Caps().gles.hasDrawBaseVertex)
        BindVertexStreams(declaration, vertexStreams, strides, streamCount, 0);
    else
        m_BoundBaseVertex = -1;
    PrepareDraw();
    // The stereo state draws once, once per eye, or once with the instances doubled, by its mode.
    m_Stereo.DrawBuffers(StereoDrawArgs{indexBuffer, indexStride, vertexStreams, strides, streamCount, ranges, rangeCount, declaration});
    MarkUsed(indexBuffer);
    m_State.constantBuffers.MarkAllUsed();
    for (int i = 0; i < streamCount; ++i)
        MarkUsed(vertexStreams[i]);
    FinishDraw();
}

// Issues one GL draw per range. It relies on PrepareDraw having run and, where base vertex draws
// exist, on DrawGeometry having bound the streams already.
void GfxDeviceGLES::DrawBuffersImpl(GfxBuffer* indexBuffer, int indexStride, GfxBuffer* const* vertexStreams, const int* strides, int streamCount,
    const DrawRangeRecord* ranges, int rangeCount, VertexDeclaration* declaration, bool stereoInstancing)
{
    const bool baseVertexDraws = m_Api.Caps().gles.hasDrawBaseVertex;
    const GlslGpuProgramGLES* program = m_State.currentProgram;
    for (int i = 0; i < rangeCount; ++i)
    {
        const DrawRangeRecord& range = ranges[i];
        uint32_t instances = range.instanceCount;
        // A plain draw recorded with 0 instances becomes 2, one for each eye, and 5 instances
        // become 10.
        if (stereoInstancing)
            instances = instances == 0 ? 2 : instances * 2;
        GLint baseVertex = static_cast<GLint>(range.baseVertex);
        if (!baseVertexDraws)
        {
            // Consecutive ranges with the same base share one binding: bases 0, 0, 100 bind twice.
            // The draw then gets base 0, since the offset is already in the attributes and would
            // otherwise be applied twice.
            if (m_BoundBaseVertex != static_cast<int64_t>(range.baseVertex))
            {
                BindVertexStreams(declaration, vertexStreams, strides, streamCount, range.baseVertex);
                m_BoundBaseVertex = range.baseVertex;
            }
            baseVertex = 0;
        }
        // A mismatch is only logged; the draw is still issued.
        if (program != nullptr && program->HasStage(kGlslStageGeometry) && program->GetGeometryInputTopology() != range.topology)
            LogMessageOnce("The given primitive topology does not match with the topology expected by the geometry shader", kScriptingError, 0);
        if (indexBuffer != nullptr)
        {
            m_Api.BindBufferSlot(kGlesBufferElementArray, BufferName(indexBuffer));
            // The start is a byte offset into the index buffer, not an index number.
            m_Api.DrawElements(range.topology, range.firstIndexByte, static_cast<GLsizei>(range.indexCount), baseVertex, static_cast<GLsizei>(instances),
                indexStride);
        }
        else
            m_Api.DrawArrays(range.topology, static_cast<GLint>(range.firstVertex), static_cast<GLsizei>(range.vertexCount), static_cast<GLsizei>(instances));
        CountDraw(range, indexBuffer != nullptr, i == 0);
    }
}

// No streams are bound, so the program has to produce its vertices without vertex buffers.
void GfxDeviceGLES::DrawWithoutVertices(GfxPrimitiveType topology, int vertexCount, int instanceCount)
{
    PrepareDraw();
    m_Api.DrawArrays(static_cast<int>(topology), 0, vertexCount, instanceCount);
}

void GfxDeviceGLES::DrawIndexedWithoutVertices(GfxPrimitiveType topology, GfxBuffer* indexBuffer, int indexCount, int instanceCount, int firstIndex)
{
    if (indexBuffer == nullptr)
        return;
    PrepareDraw();
    const int indexFormat = indexBuffer->GetDesc().stride == kIndexFormat32 ? kIndexFormat32 : 2;
    m_Api.BindBufferSlot(kGlesBufferElementArray, BufferName(indexBuffer));
    // The first index is turned into a byte offset, widened to 64 bits before multiplying: index
    // 100 with 2-byte indices starts at byte 200.
    m_Api.DrawElements(static_cast<int>(topology), static_cast<uint64_t>(firstIndex) * static_cast<uint64_t>(indexFormat), indexCount, 0, instanceCount,
        indexFormat);
}

// Shared first half of the indirect draws. Null means the arguments have no GL buffer, and in that
// case neither barriers nor draw state have been touched.
BufferGLES* GfxDeviceGLES::PrepareIndirectDraw(ComputeBufferID argsBuffer)
{
    BufferGLES* arguments = FindComputeBuffer(argsBuffer);
    if (arguments == nullptr || arguments->GetData() == nullptr)
        return nullptr;
    // The arguments are read as commands: a shader write into them must be fenced with the command kind.
    NoteBarrierUse(m_State, kGlesBarrierCommand, arguments->GetCompute()->writeStamp);
    // Has to be set before PrepareDraw, which issues the pending barriers.
    m_State.relevantBarriers = kGlesBarriersForIndirectDraw;
    PrepareDraw();
    return arguments;
}

// Indirect draws are not counted in the frame statistics: their counts are on the GPU.
void GfxDeviceGLES::DrawGeometryIndirect(GfxPrimitiveType topology, GfxBuffer* const* vertexStreams, const int* strides, int streamCount,
    VertexDeclaration* declaration, ComputeBufferID argsBuffer, uint32_t argsOffset)
{
    if (declaration == nullptr || FindComputeBuffer(argsBuffer) == nullptr)
        return;
    // Streams start at vertex 0, as the CPU does not know the first vertex held in the arguments;
    // the recorded base is set to match.
    BindVertexStreams(declaration, vertexStreams, strides, streamCount, 0);
    m_BoundBaseVertex = 0;
    BufferGLES* arguments = PrepareIndirectDraw(argsBuffer);
    // The check at the top proves only that the buffer exists; this one also catches a buffer
    // without data.
    if (arguments == nullptr)
        return;
    const GlslGpuProgramGLES* program = m_State.currentProgram;
    if (program != nullptr && program->HasStage(kGlslStageGeometry) && program->GetGeometryInputTopology() != static_cast<int>(topology))
        LogMessageOnce("The given primitive topology does not match with the topology expected by the geometry shader", kScriptingError, 0);
    m_Api.DrawArraysIndirect(static_cast<int>(topology), arguments->GetData()->GetName(), argsOffset);
    m_State.constantBuffers.MarkAllUsed();
    for (int i = 0; i < streamCount; ++i)
        MarkUsed(vertexStreams[i]);
    FinishDraw();
}

void GfxDeviceGLES::DrawWithoutVerticesIndirect(GfxPrimitiveType topology, ComputeBufferID argsBuffer, uint32_t argsOffset)
{
    if (BufferGLES* arguments = PrepareIndirectDraw(argsBuffer))
        m_Api.DrawArraysIndirect(static_cast<int>(topology), arguments->GetData()->GetName(), argsOffset);
}

void GfxDeviceGLES::DrawIndexedWithoutVerticesIndirect(GfxPrimitiveType topology, GfxBuffer* indexBuffer, ComputeBufferID argsBuffer, uint32_t argsOffset)
{
    if (indexBuffer == nullptr)
        return;
    // The index buffer is bound only after this succeeds, so a missing argument buffer leaves the
    // element array slot as it was.
    BufferGLES* arguments = PrepareIndirectDraw(argsBuffer);
    if (arguments == nullptr)
        return;
    const int indexFormat = indexBuffer->GetDesc().stride == kIndexFormat32 ? kIndexFormat32 : 2;
    m_Api.BindBufferSlot(kGlesBufferElementArray, BufferName(indexBuffer));
    m_Api.DrawElementsIndirect(static_cast<int>(topology), arguments->GetData()->GetName(), argsOffset, indexFormat);
    MarkUsed(indexBuffer);
}
