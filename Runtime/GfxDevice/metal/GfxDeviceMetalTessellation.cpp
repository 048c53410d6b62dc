// Tessellated draws on Metal: a compute pre-pass runs the vertex program's patch kernel over the
// draw's vertices into control-point, patch-data and factor buffers, then the patches are drawn
// from them. The pre-pass goes to the compute command buffer, committed ahead of the render one.
#include <algorithm>
#include <cstring>

#include "Host/Metal/CommandQueue.h"
#include "Host/Metal/Library.h"
#include "Runtime/GfxDevice/DrawRangeRecord.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"
#include "Runtime/GfxDevice/metal/VertexDeclarationMetal.h"

namespace
{
// Stage numbers for SetBuffer, the texture bindings and the flush: the pre-pass binds its buffers
// at the first, the patch draw reads its own at the second.
constexpr int kPatchComputeStage = 0;
constexpr int kPatchVertexStage = 1;
constexpr int kPatchFragmentStage = 2;
// 1.0 as a 16-bit half float, the format in which Metal reads tessellation factors.
constexpr uint16_t kPatchFactorOne = 0x3C00;

// Rounds up to a multiple of 64: 65 becomes 128, and 0 stays 0. The cap is itself the largest
// multiple of 64 that fits 32 bits, so an oversized request stays aligned and does not wrap to a
// small one.
uint32_t RoundUp64(uint64_t bytes)
{
    return static_cast<uint32_t>(std::min<uint64_t>((bytes + 63) / 64 * 64, UINT32_MAX - 63));
}

// The base vertex is folded into the byte offset: base 10 with stride 32 adds 320. The product is
// taken in 64 bits so that it cannot wrap, and a negative stride counts as 0.
uint64_t StreamOffset(const BufferMetal& buffer, uint32_t baseVertex, int stride)
{
    return buffer.Allocation().offset + buffer.DataOffset() + uint64_t{baseVertex} * static_cast<uint32_t>(std::max(stride, 0));
}
}

bool GfxDeviceMetal::DrawsTessellated() const
{
    return m_VertexProgram != nullptr && m_VertexProgram->GetPatchKernel() != nullptr && m_VertexProgram->IsTessellated();
}

// Each range is handled on its own: scratch memory for the kernel's output, the pre-pass bindings,
// the dispatch, then the patch draw that reads the same memory. Nothing is drawn without a
// declaration, a tessellating program and an open render encoder.
void GfxDeviceMetal::DrawTessellated(GfxBuffer* indexBuffer, int indexStride, GfxBuffer* const* vertexStreams, const int* strides, int streamCount,
                                     const DrawRangeRecord* ranges, int rangeCount, const VertexDeclarationMetal* declaration)
{
    GpuProgramMetal* program = m_VertexProgram;
    host::metal::CommandEncoder* render = m_State.renderEncoder.get();
    if (declaration == nullptr || !DrawsTessellated() || render == nullptr)
        return;
    const std::shared_ptr<host::metal::Function> function = program->GetFunction(kMetalIdentityRemapKey);
    // The control point count comes from the function compiled for the identity key. If that is
    // missing the count is 0, and so is every patch count below.
    const int32_t controlPoints = function != nullptr ? std::max(function->PatchControlPointCount(), 0) : 0;
    auto* indices = static_cast<BufferMetal*>(indexBuffer);
    const MetalProgramBlobHeader& header = program->GetHeader();
    // Headers before version 2 carry no buffer base for the kernel, so its buffers start where the
    // vertex buffers do.
    const uint32_t base = header.version >= 2 ? header.patchKernelBufferBase : m_FirstVertexBuffer;
    const uint32_t controlPointStride = program->GetControlPointStride();
    const uint32_t patchStride = program->GetPatchDataStride();
    // The slot after the kernel's own buffers, which are bound from base in the order control
    // points, patch data, factors, parameters, indices. With all five the streams start at base +
    // 5; with no indices and no patch data, at base + 3. It has to agree with the index++ sequence
    // below, since the pipeline is built with this number.
    const int32_t firstStageInput = int32_t(base) + 4 - (indices == nullptr ? 1 : 0) - (controlPointStride == 0 ? 1 : 0) + (patchStride != 0 ? 1 : 0);
    const int streams = std::min(streamCount, metal::kMaxVertexStreams);

    ComputePipelineKey key = MakeComputePipelineKey(program->GetPatchKernel().get());
    key.vertexProgram = program;
    key.vertexDeclaration = declaration;
    key.indexType = indices == nullptr ? 0u : (indexStride == 4 ? 4u : 2u);
    key.firstStageInputBuffer = static_cast<uint16_t>(std::max(firstStageInput, 0));
    // The key holds a stride in one byte, so the value is clamped first: a negative one becomes 0
    // and 300 becomes 254 instead of wrapping.
    for (int i = 0; i < streams; ++i)
        key.strides[i] = static_cast<uint8_t>(std::clamp(strides[i], 0, 254));
    const std::shared_ptr<host::metal::ComputePipelineState> pipeline =
        m_ComputePipelines.Get(*m_Device, key, program->GetPatchKernel(), GetGraphicsCaps().metal.hasResourceLabels);
    host::metal::CommandEncoder* compute = pipeline ? GetComputeEncoder() : nullptr;
    // The compute encoder is shared between draws, so the pipeline is set again only when it
    // differs from the last one.
    if (compute != nullptr && pipeline.get() != m_CurrentComputePipeline)
    {
        compute->SetComputePipelineState(pipeline);
        m_CurrentComputePipeline = pipeline.get();
    }

    const int32_t frame = m_Clock.FrameCounter();
    const uint32_t perGroup = header.patchesPerThreadgroup;
    const uint32_t stepFunction = program->GetTessellationFactorStepFunction();
    for (int r = 0; r < rangeCount; ++r)
    {
        const DrawRangeRecord& range = ranges[r];
        m_ConstantBuffers->SetDrawCallInfo(range.firstInstance, range.instanceCount);
        // An instance count of 0 is drawn as one instance.
        const uint32_t instances = std::max<uint32_t>(range.instanceCount, 1);
        // The inner minimum keeps the unsigned subtraction from wrapping: 12 vertices from first
        // vertex 3 leave 9, and a first vertex past the end leaves 0.
        const uint32_t count = indices != nullptr ? range.indexCount : range.vertexCount - std::min(range.firstVertex, range.vertexCount);
        // An incomplete last patch is dropped: 10 indices with 3 control points make 3 patches.
        // The test also avoids dividing by zero.
        const uint32_t patches = controlPoints > 0 ? count / uint32_t(controlPoints) : 0;
        // Kept in 64 bits so that the buffer sizes are computed in full and RoundUp64 does the
        // limiting.
        const uint64_t patchInstances = uint64_t{patches} * instances;

        ScratchAllocation controlPointOutput, patchOutput, factors, parameters;
        if (controlPointStride != 0)
            m_TessellationScratch->Allocate(RoundUp64(patchInstances * uint32_t(controlPoints) * controlPointStride), &controlPointOutput, 64);
        if (patchStride != 0)
            m_TessellationScratch->Allocate(RoundUp64(patchInstances * patchStride), &patchOutput, 64);
        uint32_t factorStride = 0;
        if (stepFunction != 0)
        {
            const uint32_t size = RoundUp64(patchInstances * 8);
            m_TessellationScratch->Allocate(size, &factors, 64);
            // Step functions 2 and 3 are Metal's per-instance ones and need a stride between
            // instances; the others take 0.
            factorStride = stepFunction == 2 || stepFunction == 3 ? size : 0;
        }
        else if (auto* values = static_cast<uint16_t*>(m_Scratch->Allocate(64, &factors, 64)))
        {
            // Without a factor kernel every edge and the inside are 1: four values for a
            // triangle patch, six for a quad one.
            const int used = range.topology == kPrimitiveQuads ? 6 : 4;
            std::fill(values, values + used, kPatchFactorOne);
        }

        if (compute != nullptr)
        {
            // The kernel is part of the vertex program, so it gets the vertex stage's constants,
            // and further down its textures, on the compute encoder.
            m_ConstantBuffers->BindForComputeStage(kPatchVertexStage);
            // The slots are handed out in a fixed order, and an absent buffer takes none.
            // Reordering these calls, or adding one, also means changing firstStageInput.
            uint32_t index = base;
            if (controlPointStride != 0)
                SetBuffer(kPatchComputeStage, int(index++), controlPointOutput.buffer, controlPointOutput.offset, false);
            if (patchStride != 0)
                SetBuffer(kPatchComputeStage, int(index++), patchOutput.buffer, patchOutput.offset, false);
            SetBuffer(kPatchComputeStage, int(index++), factors.buffer, factors.offset, false);
            if (auto* block = static_cast<uint8_t*>(m_Scratch->Allocate(64, &parameters, 64)))
            {
                const uint16_t points = static_cast<uint16_t>(controlPoints);
                // The kernel's parameter block holds the patch count in bytes 0 to 3 and the
                // control point count in bytes 4 and 5; the rest reads as zero.
                std::memset(block, 0, 64);
                std::memcpy(block, &patches, 4);
                std::memcpy(block + 4, &points, 2);
                SetBuffer(kPatchComputeStage, int(index++), parameters.buffer, parameters.offset, false);
            }
            if (indices != nullptr)
            {
                indices->StampFrame(frame);
                SetBuffer(kPatchComputeStage, int(index++), indices->Allocation().buffer,
                          indices->Allocation().offset + indices->DataOffset() + range.firstIndexByte, false);
            }
            for (int i = 0; i < streams; ++i)
                if (auto* stream = static_cast<BufferMetal*>(vertexStreams[i]))
                {
                    stream->StampFrame(frame);
                    // A null stream is skipped but keeps its slot, so the streams after it stay at
                    // the numbers the pipeline expects.
                    SetBuffer(kPatchComputeStage, firstStageInput + i, stream->Allocation().buffer, StreamOffset(*stream, range.baseVertex, strides[i]),
                              false);
                }
            m_Textures->ApplyBindings(kPatchVertexStage, kPatchComputeStage, *compute, true);
        }
        if (controlPointStride != 0)
            SetBuffer(kPatchVertexStage, m_FirstVertexBuffer, controlPointOutput.buffer, controlPointOutput.offset, false);
        // Patch data stays at the second slot even when there is no control-point buffer in the
        // first.
        if (patchStride != 0)
            SetBuffer(kPatchVertexStage, m_FirstVertexBuffer + 1, patchOutput.buffer, patchOutput.offset, false);
        render->SetTessellationFactorBuffer(factors.buffer, factors.offset, factorStride);
        // Has to follow the SetBuffer calls of both stages and precede the dispatch and the draw,
        // which use those bindings.
        FlushBufferBindings(kPatchComputeStage, kPatchFragmentStage);
        render->SetTessellationFactorScale(1.0f);
        // No patches per threadgroup: nothing for the pre-pass to run.
        if (compute != nullptr && perGroup != 0)
        {
            compute->SetStageInRegion({0, range.firstInstance, 0}, {patches * uint32_t(controlPoints), instances, 1});
            // One row of threadgroups per instance, with the patch count rounded up: 10 patches at
            // 8 per group take (10 + 7) / 8 = 2 groups. Each group is as wide as its patches'
            // control points, 32 for 8 patches of 4.
            compute->DispatchThreadgroups({(patches + perGroup - 1) / perGroup, instances, 1}, {perGroup * uint32_t(controlPoints), 1, 1});
        }
        // The pre-pass wrote out every instance, so they are drawn as one long run: 100 patches in
        // 3 instances become 300 patches in a single instance.
        render->DrawPatches(uint32_t(controlPoints), 0, static_cast<uint32_t>(patchInstances), nullptr, 0, 1, 0);
        CountDraw(range.topology, indices != nullptr ? range.indexCount : range.vertexCount, range.vertexCount, instances, r == 0);
    }
}
