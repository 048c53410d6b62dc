// The draw path of the Metal device: the pipeline of the draw state (set on the encoder only when
// it changes), vertex streams bound through per-stage changed ranges (offset-only where the
// encoder allows), the draw commands and the frame statistics.
#include <algorithm>
#include <cstring>
#include <utility>

#include "Host/Metal/Buffer.h"
#include "Host/Metal/Encoders.h"
#include "Runtime/GfxDevice/DrawRangeRecord.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/ProgramParameters.h"
#include "Runtime/GfxDevice/SheetPropertySource.h"
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"
#include "Runtime/GfxDevice/metal/VertexDeclarationMetal.h"
#include "Runtime/Logging/ConsolePrint.h"

namespace
{
// Stage numbers index the program, parameter and buffer tables alike. In the buffer tables stage 0
// is compute, so the render stages start at 1.
constexpr int kVertexStage = 1;
constexpr int kFragmentStage = 2;

host::metal::PrimitiveType MetalPrimitive(int32_t topology)
{
    switch (topology)
    {
    case kPrimitiveTriangleStrip: return host::metal::kPrimitiveTypeTriangleStrip;
    case kPrimitiveLines: return host::metal::kPrimitiveTypeLine;
    case kPrimitiveLineStrip: return host::metal::kPrimitiveTypeLineStrip;
    case kPrimitivePoints: return host::metal::kPrimitiveTypePoint;
    default: return host::metal::kPrimitiveTypeTriangle;  // triangles, and quads already split in two
    }
}

// Where a buffer's bytes start inside its Metal buffer.
uint64_t BaseOffset(const BufferMetal& buffer)
{
    return buffer.Allocation().offset + buffer.DataOffset();
}
}

// Incomplete primitives are rounded away: 10 triangle-list indices give 3 triangles. A topology
// not listed counts as 0, although MetalPrimitive would draw it as triangles.
uint32_t MetalPrimitiveCount(int32_t topology, uint32_t count)
{
    switch (topology)
    {
    case kPrimitiveTriangles: return count / 3;
    // The guards keep the unsigned subtraction from wrapping: one strip vertex gives 0 here, not
    // 4294967295.
    case kPrimitiveTriangleStrip: return count < 2 ? 0 : count - 2;
    // Dividing first drops an incomplete quad: 10 indices hold 2 whole quads, so 4 triangles.
    // Multiplying first would give 5.
    case kPrimitiveQuads: return count / 4 * 2;
    case kPrimitiveLines: return count / 2;
    case kPrimitiveLineStrip: return count == 0 ? 0 : count - 1;
    case kPrimitivePoints: return count;
    default: return 0;
    }
}

// The steps depend on each other. Programs and parameter sets are stored first, then the constant
// buffers are laid out, then the matrices are looked up in that layout, and only then are values
// written, because ApplyStageParameters reads the stored programs and writes into the new entries.
void GfxDeviceMetal::SetStageShadersOnWorker(GpuProgram* const programs[kGfxProgramStageCount],
                                             const ProgramParameterSet* const parameters[kGfxProgramStageCount],
                                             const uint8_t* const values[kGfxProgramStageCount], const size_t valueSizes[kGfxProgramStageCount])
{
    // Values go into the constant buffers' scratch memory, bound at the next draw: no pass is
    // opened here, so a clear that follows can still become the pass's load action.
    m_VertexProgram = dynamic_cast<GpuProgramMetal*>(programs[kVertexStage]);
    m_FragmentProgram = dynamic_cast<GpuProgramMetal*>(programs[kFragmentStage]);
    for (int stage = 0; stage < kGfxProgramStageCount; ++stage)
    {
        m_StagePrograms[stage] = dynamic_cast<GpuProgramMetal*>(programs[stage]);
        // Parameters are kept only beside a program of this device, so later code can treat a null
        // entry as a stage with nothing to apply.
        m_StageParameters[stage] = m_StagePrograms[stage] != nullptr ? parameters[stage] : nullptr;
    }
    // The constant buffers of the new set are laid out afresh.
    m_ConstantBuffers->BeginProgramBinding();
    for (int stage = 1; stage < kGfxProgramStageCount && stage < MetalConstantBufferState::kStageCount; ++stage)
    {
        if (programs[stage] == nullptr || parameters[stage] == nullptr)
            continue;
        // A negative size is clamped to 0 before the cast, which would otherwise turn it into a
        // huge unsigned size.
        for (const ProgramConstantBufferInfo& buffer : parameters[stage]->constantBuffers)
            m_ConstantBuffers->AddEntry(buffer.Identity(), static_cast<uint32_t>(std::max(buffer.size, 0)), buffer.kind == kConstantBufferInstancing,
                                        stage, buffer.bindPoint);
    }
    for (int stage = 0; stage < kGfxProgramStageCount; ++stage)
        for (int slot = 0; slot < kBuiltinMatrixSlotCount; ++slot)
        {
            MatrixBinding& binding = m_MatrixBindings[stage][slot];
            // Cleared before the lookup, so a matrix the new programs do not use cannot keep the
            // entry and offset of the previous ones.
            binding = MatrixBinding{};
            const ProgramParameterSet* set = m_StageParameters[stage];
            if (set == nullptr || set->builtinMatrices[slot].index < 0)
                continue;
            binding.entry = m_ConstantBuffers->FindEntry(set->builtinMatrices[slot].constantBuffer);
            binding.offset = static_cast<uint32_t>(set->builtinMatrices[slot].index);
        }
    // A new layout holds none of the matrices yet.
    m_AllMatricesDirty = true;
    // Values are optional, both as a whole and per stage. A stage without them keeps its freshly
    // laid out entries until something else writes to them.
    for (int stage = 1; stage < kGfxProgramStageCount; ++stage)
        if (values != nullptr && values[stage] != nullptr)
            ApplyStageParameters(stage, values[stage], valueSizes[stage]);
    const ProgramParameterSet* vertexParameters = parameters[kVertexStage];
    // Vertex streams take the buffer indices after the vertex program's own buffers: with 2
    // buffers and 3 constant buffers, stream 0 lands at index 5. The pipeline key carries the same
    // number, so the layout and the bindings agree.
    m_FirstVertexBuffer = vertexParameters != nullptr
                              ? static_cast<uint16_t>(vertexParameters->buffers.size() + vertexParameters->constantBuffers.size())
                              : 0;
}

// The callbacks capture nothing and get the device back through the context pointer, so a binder
// must not be used after the device is gone.
MetalParameterBinder GfxDeviceMetal::MakeParameterBinder()
{
    MetalParameterBinder binder;
    binder.context = this;
    binder.bindTextures = [](void* self, int stage, int count, const GfxTextureBinding* bindings) {
        static_cast<GfxDeviceMetal*>(self)->BindStageTextures(stage, count, bindings);
    };
    binder.bindBuffer = [](void* self, int stage, int bindIndex, uint64_t id) {
        auto* device = static_cast<GfxDeviceMetal*>(self);
        BufferMetal* buffer = device->m_ComputeBuffers.Find(static_cast<ComputeBufferID>(id));
        // An unknown buffer id, or a stage other than vertex or fragment, leaves the bindings as
        // they were.
        if (buffer == nullptr || stage < 1 || stage > 2)
            return;
        buffer->StampFrame(device->m_Clock.FrameCounter());
        device->SetBuffer(stage, bindIndex, buffer->Allocation().buffer, buffer->Allocation().offset, false);
    };
    return binder;
}

// Both the program set and property sheets come through here. The values are handed over as a
// begin and end pointer, and a stage without a program or parameters is skipped.
void GfxDeviceMetal::ApplyStageParameters(int stage, const uint8_t* values, size_t size)
{
    if (stage < 0 || stage >= kGfxProgramStageCount || m_StagePrograms[stage] == nullptr || m_StageParameters[stage] == nullptr)
        return;
    m_StagePrograms[stage]->ApplyParameters(*m_StageParameters[stage], values, values + size, *m_ConstantBuffers, MakeParameterBinder());
}

void GfxDeviceMetal::ApplyPropertySheet(const ShaderPropertySheet* sheet)
{
    const PropertySheetServices* services = GetPropertySheetServices();
    if (sheet == nullptr || services == nullptr)
        return;
    for (int stage = 1; stage < kGfxProgramStageCount; ++stage)
    {
        if (m_StagePrograms[stage] == nullptr || m_StageParameters[stage] == nullptr)
            continue;
        // Only what the sheet defines is written; the rest keeps what the program set applied.
        m_PropertyValues.resize_uninitialized(0);
        // The value buffer is shared by the stages, which is why it is emptied for each one and
        // consumed by ApplyStageParameters before the next stage refills it.
        WriteGpuProgramParameters(*m_StageParameters[stage], SheetPropertySource(*services, *sheet), m_PropertyValues);
        ApplyStageParameters(stage, m_PropertyValues.data(), m_PropertyValues.size());
    }
}

bool GfxDeviceMetal::IsProgramStageBound(int stage)
{
    return (stage == kVertexStage && m_VertexProgram != nullptr) || (stage == kFragmentStage && m_FragmentProgram != nullptr);
}

// The pass opens as it would for a draw.
void GfxDeviceMetal::PrepareDraw() { EnsureRenderEncoder(); }

// Makes the encoder ready for a draw. On false the caller must issue nothing: there may be no
// encoder, no pipeline or an unusable stride. Draws without vertex data pass a null declaration
// and null strides with a stream count of 0, so the stride loop never touches the pointer.
bool GfxDeviceMetal::PrepareDrawState(const VertexDeclarationMetal* declaration, const int* strides, int streamCount, bool beforeDraw)
{
    // The pass first: the key holds the format set of the pass the draw lands in.
    EnsureRenderEncoder();
    if (!m_State.renderEncoder || m_VertexProgram == nullptr || m_FragmentProgram == nullptr)
        return false;
    metal::PipeKey key = metal::MakePipeKey();
    key.vertexProgram = m_VertexProgram;
    // The key holds the fragment program only by its serial, so the program itself is passed to
    // GetRenderPipeline next to the key.
    key.fragmentProgram = m_FragmentProgram->GetSerial();
    key.vertexDeclaration = declaration;
    key.blendState = m_State.blendState;
    key.fragmentRemap = m_State.remap;
    key.formatSet = m_State.formatSetIndex;
    key.firstVertexBuffer = m_FirstVertexBuffer;
    key.tessellation = m_VertexProgram->IsTessellated() ? 1 : 0;
    // Streams past the maximum are left out of the key. The loops that bind streams use the same
    // cap, so nothing is bound that the pipeline does not describe.
    for (int i = 0; i < std::min(streamCount, metal::kMaxVertexStreams); ++i)
    {
        // Strides must fit the key's byte: 256 would be stored as 0. The upper limit itself is
        // excluded too, because that value marks an unused stream. The message is printed once,
        // but every such draw is skipped.
        if (strides[i] < 0 || strides[i] >= metal::kUnusedStreamStride)
        {
            // A pipeline's layout holds the stride's low byte only: such a draw would read wrongly.
            if (!std::exchange(m_ReportedWideStride, true))
                printf_console("Metal: vertex stream stride %d is above 254 bytes, the draw is skipped\n", strides[i]);
            return false;
        }
        key.strides[i] = static_cast<uint8_t>(strides[i]);
    }
    host::metal::RenderPipelineState* pipeline = m_VertexProgram->GetRenderPipeline(key, m_FragmentProgram, m_FormatSets);
    if (pipeline == nullptr)
        return false;
    // Runs only once a pipeline is certain. A draw skipped above therefore leaves the matrix
    // change flags and the changed buffer ranges in place for the next draw.
    if (beforeDraw)
        RunBeforeDraw();
    // Consecutive draws with the same pipeline skip this call. The remembered pointer must
    // therefore match what the open encoder really has set.
    if (pipeline != m_State.pipeline)
    {
        m_State.renderEncoder->SetRenderPipelineState(pipeline->shared_from_this());
        m_State.pipeline = pipeline;
    }
    ApplyRasterAndDepthStencil();
    return true;
}

// The order matters: matrices are written into the constant buffers before those are bound, and
// the flush comes last to send what the earlier steps changed. Vertex streams are set after this,
// so draws that have them flush a second time.
void GfxDeviceMetal::RunBeforeDraw()
{
    UploadBuiltinMatrices();
    m_ConstantBuffers->BindAll();
    BindRandomWriteTargetsForDraw();
    FlushBufferBindings(kVertexStage, kFragmentStage);
}

// Records a binding and marks what changed; nothing reaches an encoder until a flush. A new buffer
// marks both ranges, a new offset only the offset range, and an identical binding neither. The
// offset range thus covers every changed slot, and FlushBufferBindings relies on that.
void GfxDeviceMetal::SetBuffer(int stage, int index, const std::shared_ptr<host::metal::Buffer>& buffer, uint64_t offset, bool applyNow)
{
    // A stage or slot out of range is dropped silently. Stage 0 is accepted and stands for
    // compute.
    if (stage < 0 || stage > 2 || index < 0 || index >= MetalBufferBindings::kSlots)
        return;
    MetalBufferBindings& bindings = m_Buffers[stage];
    if (bindings.buffers[index] != buffer)
    {
        bindings.buffers[index] = buffer;
        bindings.offsets[index] = offset;
        bindings.bufferRange.Mark(index);
        bindings.offsetRange.Mark(index);
    }
    else if (bindings.offsets[index] != offset)
    {
        bindings.offsets[index] = offset;
        bindings.offsetRange.Mark(index);
    }
    if (applyNow)
        FlushBufferBindings(stage, stage);
}

// Sends each stage's changed slots as one contiguous run. If slots 3 and 6 changed, first is 3 and
// the count is 4, so slots 4 and 5 are sent again with their recorded values.
void GfxDeviceMetal::FlushBufferBindings(int firstStage, int lastStage)
{
    const bool offsetOnly = GetGraphicsCaps().metal.hasSetVertexBufferOffset;
    for (int stage = std::max(firstStage, 0); stage <= std::min(lastStage, 2); ++stage)
    {
        MetalBufferBindings& bindings = m_Buffers[stage];
        if (bindings.offsetRange.firstChanged < 0)
            continue;
        // Flushing stage 0 opens a compute encoder if there is none. For the render stages a
        // missing encoder skips the reset below, so the changes stay marked until a pass is open.
        host::metal::CommandEncoder* encoder = stage == 0 ? GetComputeEncoder() : m_State.renderEncoder.get();
        if (encoder == nullptr)
            continue;
        const int32_t first = bindings.offsetRange.firstChanged;
        const int32_t last = bindings.offsetRange.lastChanged;
        const auto bindingStage = static_cast<host::metal::BindingStage>(stage);
        // The cheap call fits only one slot whose buffer stayed the same, such as slot 5 moving
        // from offset 0 to 256. A changed buffer or a wider run needs the full call.
        if (first == last && bindings.bufferRange.firstChanged < 0 && offsetOnly)
            encoder->SetBufferOffset(bindingStage, bindings.offsets[first], static_cast<uint32_t>(first));
        else
            encoder->SetBuffers(bindingStage, &bindings.buffers[first], &bindings.offsets[first], static_cast<uint32_t>(first),
                                static_cast<uint32_t>(last - first + 1));
        // Only the changed part of the ranges is reset. The first and last slot ever used stay,
        // and BeginRenderEncoder uses them to send everything again to a new encoder.
        bindings.offsetRange.firstChanged = bindings.bufferRange.firstChanged = -1;
        bindings.offsetRange.lastChanged = bindings.bufferRange.lastChanged = 0;
    }
}

// The count is widened to 64 bits before it is multiplied by the instances. 300 triangle indices
// with 4 instances add 100 * 4 = 400 primitives. Each range of a call is a draw call, but only the
// first adds a batch.
void GfxDeviceMetal::CountDraw(int32_t topology, uint32_t count, uint32_t vertices, uint32_t instances, bool firstOfCall)
{
    const int64_t primitives = int64_t{MetalPrimitiveCount(topology, count)} * instances;
    m_Stats.drawCalls += 1;
    m_Stats.triangles += primitives;
    m_Stats.primitives += primitives;
    m_Stats.vertices += int64_t{vertices} * instances;
    if (firstOfCall)
        m_Stats.batches += 1;
}

void GfxDeviceMetal::DrawGeometry(GfxBuffer* indexBuffer, int indexStride, GfxBuffer* const* vertexStreams, const int* strides, int streamCount,
                                  const DrawRangeRecord* ranges, int rangeCount, VertexDeclaration* declaration)
{
    // A declaration that is null or of another device type draws nothing, and no pass is opened
    // for it.
    auto* metalDeclaration = dynamic_cast<VertexDeclarationMetal*>(declaration);
    if (metalDeclaration == nullptr || !PrepareDrawState(metalDeclaration, strides, streamCount, true))
        return;
    if (DrawsTessellated())
        DrawTessellated(indexBuffer, indexStride, vertexStreams, strides, streamCount, ranges, rangeCount, metalDeclaration);
    else
        DrawSubMeshes(indexBuffer, indexStride, vertexStreams, strides, streamCount, ranges, rangeCount);
}

// Relies on PrepareDrawState having succeeded: it opened the encoder, set the pipeline and checked
// the strides used below. Each range rebinds its streams, flushes and draws.
void GfxDeviceMetal::DrawSubMeshes(GfxBuffer* indexBuffer, int indexStride, GfxBuffer* const* vertexStreams, const int* strides, int streamCount,
                                   const DrawRangeRecord* ranges, int rangeCount)
{
    host::metal::CommandEncoder* encoder = m_State.renderEncoder.get();
    auto* indices = static_cast<BufferMetal*>(indexBuffer);
    const int32_t frame = m_Clock.FrameCounter();
    const int streams = std::min(streamCount, metal::kMaxVertexStreams);
    for (int r = 0; r < rangeCount && encoder != nullptr; ++r)
    {
        const DrawRangeRecord& range = ranges[r];
        m_ConstantBuffers->SetDrawCallInfo(range.firstInstance, range.instanceCount);
        for (int i = 0; i < streams; ++i)
        {
            auto* stream = static_cast<BufferMetal*>(vertexStreams[i]);
            // A missing stream is skipped and leaves its slot as it was last recorded.
            if (stream == nullptr)
                continue;
            stream->StampFrame(frame);
            // The draw commands below take no base vertex, so it is folded into the stream's
            // offset: base vertex 100 with a stride of 32 moves the stream by 3200 bytes. Ranges
            // that differ only here change offsets but not buffers, which lets a single stream use
            // the offset-only call.
            SetBuffer(kVertexStage, m_FirstVertexBuffer + i, stream->Allocation().buffer,
                      BaseOffset(*stream) + uint64_t{range.baseVertex} * static_cast<uint32_t>(strides[i]), false);
        }
        FlushBufferBindings(kVertexStage, kFragmentStage);
        // An instance count of 0 means an ordinary draw and is issued as one instance.
        const uint32_t instances = std::max<uint32_t>(range.instanceCount, 1);
        if (indices != nullptr)
        {
            indices->StampFrame(frame);
            // The range gives its start in bytes, so it is added without scaling by the index
            // size.
            encoder->DrawIndexedPrimitives(MetalPrimitive(range.topology), range.indexCount,
                                           indexStride == 4 ? host::metal::kIndexTypeUInt32 : host::metal::kIndexTypeUInt16,
                                           indices->Allocation().buffer, BaseOffset(*indices) + range.firstIndexByte, instances);
        }
        else
            encoder->DrawPrimitives(MetalPrimitive(range.topology), range.firstVertex, range.vertexCount, instances);
        CountDraw(range.topology, indices != nullptr ? range.indexCount : range.vertexCount, range.vertexCount, instances, r == 0);
    }
}

void GfxDeviceMetal::DrawWithoutVertices(GfxPrimitiveType topology, int vertexCount, int instanceCount)
{
    // The count is tested first, so an empty draw neither opens a pass nor uploads anything.
    if (vertexCount <= 0 || !PrepareDrawState(nullptr, nullptr, 0, true))
        return;
    const uint32_t instances = static_cast<uint32_t>(std::max(instanceCount, 1));
    m_State.renderEncoder->DrawPrimitives(MetalPrimitive(topology), 0, static_cast<uint32_t>(vertexCount), instances);
    CountDraw(topology, static_cast<uint32_t>(vertexCount), static_cast<uint32_t>(vertexCount), instances, true);
}

void GfxDeviceMetal::DrawIndexedWithoutVertices(GfxPrimitiveType topology, GfxBuffer* indexBuffer, int indexCount, int instanceCount, int firstIndex)
{
    auto* indices = static_cast<BufferMetal*>(indexBuffer);
    if (indices == nullptr || indexCount <= 0 || firstIndex < 0 || !PrepareDrawState(nullptr, nullptr, 0, true))
        return;
    // The index size comes from the buffer's own stride, and anything but 4 is read as 16-bit.
    // Here the start is counted in indices, so index 30 begins at byte 60 with 16-bit indices and
    // at byte 120 with 32-bit ones.
    const uint32_t indexSize = indices->GetDesc().stride == 4 ? 4 : 2;
    const uint32_t instances = static_cast<uint32_t>(std::max(instanceCount, 1));
    indices->StampFrame(m_Clock.FrameCounter());
    m_State.renderEncoder->DrawIndexedPrimitives(MetalPrimitive(topology), static_cast<uint32_t>(indexCount),
                                                 indexSize == 4 ? host::metal::kIndexTypeUInt32 : host::metal::kIndexTypeUInt16,
                                                 indices->Allocation().buffer, BaseOffset(*indices) + uint64_t{indexSize} * uint32_t(firstIndex),
                                                 instances);
    // The number of distinct vertices is not known here, so 0 is added for them.
    CountDraw(topology, static_cast<uint32_t>(indexCount), 0, instances, true);
}

// The caller must have prepared the draw state and flushed its bindings. A null index buffer
// selects the non-indexed form, which also decides how many argument bytes are needed.
void GfxDeviceMetal::IssueIndirectDraw(int32_t topology, BufferMetal* indices, BufferMetal& arguments, uint32_t offset)
{
    host::metal::CommandEncoder* encoder = m_State.renderEncoder.get();
    const ScratchAllocation& storage = arguments.Allocation();
    // Indexed {count, instances, first index, base vertex, first instance}, else {count, instances, first vertex, first instance}.
    const uint64_t argumentBytes = indices != nullptr ? 20 : 16;
    const uint64_t available = arguments.GetDesc().size;
    // The offset is compared with the size before the subtraction, which would otherwise wrap. In
    // a 64-byte buffer at offset 48, 16 bytes remain: enough for a non-indexed draw, too few for
    // the 20 bytes of an indexed one. Metal also wants the offset to be a multiple of 4.
    if (encoder == nullptr || storage.buffer == nullptr || offset % 4 != 0 || offset > available || argumentBytes > available - offset)
    {
        if (!std::exchange(m_ReportedIndirectOutside, true))
            printf_console("Metal: indirect draw arguments at %u are outside their %llu-byte buffer, the draw is skipped\n", offset,
                           static_cast<unsigned long long>(available));
        return;
    }
    arguments.StampFrame(m_Clock.FrameCounter());
    const uint64_t at = BaseOffset(arguments) + offset;
    const host::metal::IndexType indexType =
        indices != nullptr && indices->GetDesc().stride == 4 ? host::metal::kIndexTypeUInt32 : host::metal::kIndexTypeUInt16;
    if (GetGraphicsCaps().metal.hasGpuIndirectArguments)
    {
        if (indices != nullptr)
            encoder->DrawIndexedPrimitivesIndirect(MetalPrimitive(topology), indexType, indices->Allocation().buffer, BaseOffset(*indices),
                                                   storage.buffer, at);
        else
            encoder->DrawPrimitivesIndirect(MetalPrimitive(topology), storage.buffer, at);
        return;
    }
    // Without GPU indirect draws the arguments are read here.
    uint32_t words[3] = {};
    // The first three words are copied as they stand in memory when the draw is recorded. In the
    // non-indexed form they are vertex count, instance count and first vertex.
    std::memcpy(words, storage.contents + arguments.DataOffset() + offset, sizeof(words));
    if (indices != nullptr)
        encoder->DrawIndexedPrimitives(MetalPrimitive(topology), words[0], indexType, indices->Allocation().buffer, BaseOffset(*indices), words[1]);
    else
        encoder->DrawPrimitives(MetalPrimitive(topology), words[2], words[0], words[1]);
}

void GfxDeviceMetal::DrawGeometryIndirect(GfxPrimitiveType topology, GfxBuffer* const* vertexStreams, const int* strides, int streamCount,
                                          VertexDeclaration* declaration, ComputeBufferID argsBuffer, uint32_t argsOffset)
{
    auto* metalDeclaration = dynamic_cast<VertexDeclarationMetal*>(declaration);
    BufferMetal* arguments = m_ComputeBuffers.Find(argsBuffer);
    if (metalDeclaration == nullptr || arguments == nullptr || !PrepareDrawState(metalDeclaration, strides, streamCount, true))
        return;
    const int32_t frame = m_Clock.FrameCounter();
    for (int i = 0; i < std::min(streamCount, metal::kMaxVertexStreams); ++i)
        if (auto* stream = static_cast<BufferMetal*>(vertexStreams[i]))
        {
            stream->StampFrame(frame);
            // Streams are bound at their start, since non-indexed arguments carry a first vertex
            // but no base vertex.
            SetBuffer(kVertexStage, m_FirstVertexBuffer + i, stream->Allocation().buffer, BaseOffset(*stream), false);
        }
    // The real instance numbers sit in the argument buffer, so the draw is described as one
    // instance starting at 0.
    m_ConstantBuffers->SetDrawCallInfo(0, 1);
    FlushBufferBindings(kVertexStage, kFragmentStage);
    IssueIndirectDraw(topology, nullptr, *arguments, argsOffset);
}

void GfxDeviceMetal::DrawWithoutVerticesIndirect(GfxPrimitiveType topology, ComputeBufferID argsBuffer, uint32_t argsOffset)
{
    BufferMetal* arguments = m_ComputeBuffers.Find(argsBuffer);
    if (arguments == nullptr || !PrepareDrawState(nullptr, nullptr, 0, true))
        return;
    // No further flush is needed: PrepareDrawState has already sent the bindings, and nothing was
    // bound after it.
    IssueIndirectDraw(topology, nullptr, *arguments, argsOffset);
}

void GfxDeviceMetal::DrawIndexedWithoutVerticesIndirect(GfxPrimitiveType topology, GfxBuffer* indexBuffer, ComputeBufferID argsBuffer,
                                                        uint32_t argsOffset)
{
    BufferMetal* arguments = m_ComputeBuffers.Find(argsBuffer);
    auto* indices = static_cast<BufferMetal*>(indexBuffer);
    if (arguments == nullptr || indices == nullptr || !PrepareDrawState(nullptr, nullptr, 0, true))
        return;
    indices->StampFrame(m_Clock.FrameCounter());
    IssueIndirectDraw(topology, indices, *arguments, argsOffset);
}

namespace
{
// These slots index the matrix tables of the parameter sets and of m_MatrixBindings, so their
// order must match the one the parameter sets were built with.
enum BuiltinMatrixSlotIndex
{
    kObjectToWorld = 0,
    kWorldToObject = 1,
    kMatrixV = 2,
    kMatrixInvV = 3,
    kMatrixP = 4,
    kMatrixVP = 5,
};
}

// Writes one matrix, 16 floats or 64 bytes, to each render stage that uses it. A negative entry
// means the stage's program does not have it.
void GfxDeviceMetal::UploadBuiltinMatrix(int slot, const Matrix4x4f& matrix)
{
    for (int stage = 1; stage < kGfxProgramStageCount; ++stage)
    {
        const MatrixBinding& binding = m_MatrixBindings[stage][slot];
        if (binding.entry >= 0)
            m_ConstantBuffers->WriteEntry(binding.entry, binding.offset, matrix.GetPtr(), 64);
    }
}

// The world matrix and its inverse are written for every draw, while the view and projection
// matrices are written only after a change. In the mask, bit 1 stands for the view and bit 2 for
// the projection.
void GfxDeviceMetal::UploadBuiltinMatrices()
{
    QueryWorldViewMatrix();
    UploadBuiltinMatrix(kObjectToWorld, m_WorldMatrix);
    Matrix4x4f inverse;
    // A world matrix without an inverse, for example one scaled to zero on an axis, gives shaders
    // zeros instead of undefined values.
    if (!m_WorldMatrix.InvertAffine(inverse))
        inverse.SetZero();
    UploadBuiltinMatrix(kWorldToObject, inverse);
    // After a program change the mask is overridden with both bits, since the new constant buffers
    // hold no matrices even if the camera stayed the same.
    const uint32_t changed = m_AllMatricesDirty ? 3u : m_BuiltinMatrixChangeMask;
    if ((changed & 1u) != 0)
    {
        UploadBuiltinMatrix(kMatrixV, m_BuiltinParams.matrices[BuiltinShaderParams::kMatrixView]);
        UploadBuiltinMatrix(kMatrixInvV, m_BuiltinParams.matrices[BuiltinShaderParams::kMatrixInverseView]);
    }
    if ((changed & 2u) != 0)
        UploadBuiltinMatrix(kMatrixP, m_BuiltinParams.matrices[BuiltinShaderParams::kMatrixDeviceProjection]);
    // The combined matrix depends on both parts, so either bit refreshes it. A mask of 2 writes
    // the projection and this one and leaves the two view matrices alone.
    if (changed != 0)
        UploadBuiltinMatrix(kMatrixVP, m_BuiltinParams.matrices[BuiltinShaderParams::kMatrixViewProjection]);
    m_BuiltinMatrixChangeMask = 0;
    m_AllMatricesDirty = false;
}
