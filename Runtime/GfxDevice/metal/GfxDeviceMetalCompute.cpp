// Compute on the Metal device: programs, their constant buffers and resources, dispatches (direct
// and with arguments from a buffer) and the random-write targets of pixel shaders.
#include <algorithm>
#include <cstring>
#include <utility>

#include "Host/Metal/Buffer.h"
#include "Host/Metal/CommandQueue.h"
#include "Runtime/GfxDevice/GfxComputeDescs.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"
#include "Runtime/Logging/ConsolePrint.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/MemoryManager.h"

namespace
{
// BuildComputeProgram returns null when the device caps lack this bit, so callers must expect a
// missing program.
constexpr uint32_t kComputeShaderCap = 1u << 14;
// The top bit of an output bind point tells textures from buffers: 0x80000003 is a texture at
// index 3, plain 3 is a buffer at index 3.
constexpr uint32_t kOutputTextureBit = 0x80000000u;
// These numbers index the same stages as the device's program arrays: 0 compute, 1 vertex, 2
// fragment.
constexpr int kComputeStage = 0;
constexpr int kFragmentBindingStage = 2;

// ComputeProgram serves as an opaque handle: BuildComputeProgram casts the record to it and this
// casts it back. It is valid only for pointers that came from there.
ComputeProgramMetal* AsComputeProgramMetal(ComputeProgram* program)
{
    return reinterpret_cast<ComputeProgramMetal*>(program);
}

host::metal::GridSize ThreadsOf(const ComputeProgramMetal& program)
{
    return {program.threadsPerGroup[0], program.threadsPerGroup[1], program.threadsPerGroup[2]};
}
}

ComputeProgram* GfxDeviceMetal::BuildComputeProgram(const uint8_t* data, size_t size, const char* name)
{
    if ((GetGraphicsCaps().shaderCaps & kComputeShaderCap) == 0)
        return nullptr;
    return reinterpret_cast<ComputeProgram*>(
        CreateComputeProgramMetal(*m_Device, m_ComputePipelines, data, size, name, GetGraphicsCaps().metal.hasResourceLabels));
}

void GfxDeviceMetal::DisposeComputeProgram(ComputeProgram** program)
{
    if (program == nullptr || *program == nullptr)
        return;
    ComputeProgramMetal* record = AsComputeProgramMetal(*program);
    // Everything that refers to the pipeline by address is cleared before the record is deleted.
    // EnsureComputePipeline compares raw pointers, so a stale m_CurrentComputePipeline could match
    // a new pipeline that reuses the address, and that one would never be set on the encoder.
    m_ComputePipelines.Forget(record->pipeline.get());
    if (m_ComputeProgram == record)
        m_ComputeProgram = nullptr;
    if (m_CurrentComputePipeline == record->pipeline.get())
        m_CurrentComputePipeline = nullptr;
    ORVAN_DELETE(record, kMemGfxDevice);
    *program = nullptr;
}

// Starts the compute work: open encoders are closed, a new compute encoder is opened and the
// program becomes current. BindComputeResources and the dispatch methods then continue with that
// program.
void GfxDeviceMetal::PrepareComputeProgram(ComputeProgram* program)
{
    if (program == nullptr)
        return;
    EndRenderPassAndRestore(true);
    EndComputeEncoder();
    EnsureCommandBuffer();
    // On the render command buffer, so the kernel runs between the passes recorded around it.
    m_State.computeEncoder = m_State.renderCommandBuffer->NewComputeEncoder();
    InvalidateState();
    m_ComputeProgram = AsComputeProgramMetal(program);
    // A new encoder has no pipeline set, so the remembered one is forgotten and
    // EnsureComputePipeline sets it again.
    m_CurrentComputePipeline = nullptr;
}

bool GfxDeviceMetal::EnsureComputePipeline()
{
    if (m_ComputeProgram == nullptr || m_ComputeProgram->pipeline == nullptr)
        return false;
    EnsureCommandBuffer();
    // The pipeline is set only when it differs from the one last set, which spares repeated calls
    // between binding and dispatch. It is remembered after the encoder has taken it, so a missing
    // encoder leaves the old value.
    if (m_ComputeProgram->pipeline.get() != m_CurrentComputePipeline)
    {
        host::metal::CommandEncoder* encoder = GetComputeEncoder();
        if (encoder == nullptr)
            return false;
        encoder->SetComputePipelineState(m_ComputeProgram->pipeline);
        m_CurrentComputePipeline = m_ComputeProgram->pipeline.get();
    }
    return true;
}

// Works in two passes: first an entry is added for each bound buffer, then the data is written
// into the entries and all are bound together. `data` is one block in which buffer i starts at
// offsets[i] and has sizes[i] bytes.
void GfxDeviceMetal::WriteComputeConstantBuffers(int count, const ComputeBufferID*, uint32_t, const void* data, const uint32_t* sizes,
                                                 const uint32_t* offsets, const int32_t* bindPoints)
{
    if (count <= 0 || data == nullptr || sizes == nullptr || offsets == nullptr || bindPoints == nullptr)
        return;
    MetalConstantBufferState& buffers = *m_ComputeConstantBuffers;
    bool begun = false;
    int entries[32];
    // The count is capped at the size of `entries`; buffers after the first 32 are not bound.
    const int used = std::min(count, 32);
    for (int i = 0; i < used; ++i)
    {
        // -1 marks a slot that is not bound, and the write pass skips it.
        entries[i] = -1;
        if (bindPoints[i] < 0)
            continue;
        // Binding begins with the first slot that has a bind point. When there is none, the method
        // returns without touching the present bindings.
        if (!std::exchange(begun, true))
            buffers.BeginProgramBinding();
        // The size fills the high half of the key and the slot the low half, so slots of equal
        // size stay apart. Size 256 in slot 2 gives 0x0000010000000002.
        const uint64_t key = uint64_t{sizes[i]} << 32 | static_cast<uint32_t>(i);
        entries[i] = buffers.AddEntry(key, sizes[i], false, kComputeStage, bindPoints[i]);
    }
    if (!begun)
        return;
    const auto* bytes = static_cast<const uint8_t*>(data);
    for (int i = 0; i < used; ++i)
        if (entries[i] >= 0)
            buffers.WriteEntry(entries[i], 0, bytes + offsets[i], sizes[i]);
    buffers.BindAll();
}

void GfxDeviceMetal::BindComputeResources(const ComputeResourceBindings& bindings)
{
    if (!EnsureComputePipeline())
        return;
    host::metal::CommandEncoder* encoder = GetComputeEncoder();
    // Textures of the previous kernel are dropped first, so a slot this kernel leaves empty does
    // not keep an old texture.
    m_Textures->ResetBindings(kComputeStage, kComputeStage);
    for (int i = 0; i < bindings.textureCount; ++i)
        if (bindings.textures[i] != 0)
            m_Textures->SetTexture(kComputeStage, bindings.textureBindPoints[i], bindings.textureSamplerBindPoints[i], bindings.textures[i]);
    for (int i = 0; i < bindings.outputCount; ++i)
    {
        const uint32_t point = static_cast<uint32_t>(bindings.outputBindPoints[i]);
        // Only texture outputs are handled here; outputs without the bit are bound as buffers
        // further down.
        if ((point & kOutputTextureBit) == 0 || bindings.outputTextures[i] == 0)
            continue;
        // A kernel writing a level other than the first writes into a view of it.
        const int mip = bindings.outputTextureMips != nullptr ? bindings.outputTextureMips[i] : 0;
        m_Textures->SetTexture(kComputeStage, static_cast<int>(point & ~kOutputTextureBit), -1, bindings.outputTextures[i], mip > 0 ? mip : -1);
    }
    if (encoder != nullptr)
        m_Textures->ApplyBindings(kComputeStage, kComputeStage, *encoder, false);
    auto bindBuffer = [this](ComputeBufferID id, int32_t index, bool written) {
        BufferMetal* buffer = m_ComputeBuffers.Find(id);
        if (buffer == nullptr || index < 0 || !buffer->Allocation().buffer)
            return;
        buffer->StampFrame(m_Clock.FrameCounter());
        // The buffer is bound at the start of its allocation, without DataOffset, so a kernel also
        // reaches the counter stored in front of the data.
        SetBuffer(kComputeStage, index, buffer->Allocation().buffer, buffer->Allocation().offset, false);
        if (!written)
            return;
        // CPU reads of what the kernel writes wait for this command buffer.
        buffer->lastGpuWriter = m_State.renderCommandBuffer;
        if (buffer->HasCounter())
            buffer->lastCounterUser = m_State.renderCommandBuffer;
        buffer->usedInOpenCommandBuffer = true;
    };
    for (int i = 0; i < bindings.inputCount; ++i)
        bindBuffer(bindings.inputBuffers[i], bindings.inputBindPoints[i], true);
    for (int i = 0; i < bindings.outputCount; ++i)
        if ((static_cast<uint32_t>(bindings.outputBindPoints[i]) & kOutputTextureBit) == 0)
            bindBuffer(bindings.outputBuffers[i], bindings.outputBindPoints[i], true);
    // SetBuffer calls are gathered per stage, and this hands them to the encoder before the
    // dispatch.
    FlushBufferBindings(kComputeStage, kComputeStage);
}

void GfxDeviceMetal::RunComputeKernel(ComputeProgram** program, int groupsX, int groupsY, int groupsZ)
{
    if (program == nullptr || *program == nullptr)
        return;
    m_ComputeProgram = AsComputeProgramMetal(*program);
    if (!EnsureComputePipeline())
        return;
    // Negative group counts become 0, because the cast to unsigned would otherwise turn -1 into
    // 4294967295 groups.
    if (host::metal::CommandEncoder* encoder = GetComputeEncoder())
        encoder->DispatchThreadgroups({static_cast<uint32_t>(std::max(groupsX, 0)), static_cast<uint32_t>(std::max(groupsY, 0)),
                                       static_cast<uint32_t>(std::max(groupsZ, 0))},
                                      ThreadsOf(*m_ComputeProgram));
    EndComputeEncoder();
}

void GfxDeviceMetal::RunComputeKernelIndirect(ComputeProgram** program, ComputeBufferID argsBuffer, uint32_t argsOffset)
{
    if (program == nullptr || *program == nullptr)
        return;
    BufferMetal* arguments = m_ComputeBuffers.Find(argsBuffer);
    if (arguments == nullptr || !arguments->Allocation().buffer)
        return;
    const ScratchAllocation& allocation = arguments->Allocation();
    // The position in the Metal buffer is the sum of where the allocation starts, where the data
    // starts in it and the caller's offset.
    const uint64_t offset = allocation.offset + arguments->DataOffset() + argsOffset;
    // Three 32-bit counts must lie inside the buffer's data; anything else would read past it.
    if (uint64_t{argsOffset} + 12 > arguments->GetDesc().size)
    {
        if (!std::exchange(m_ReportedIndirectDispatchOutside, true))
            printf_console("Metal: indirect dispatch arguments at offset %u are outside their buffer of %llu bytes, the dispatch is skipped\n",
                           argsOffset, static_cast<unsigned long long>(arguments->GetDesc().size));
        return;
    }
    m_ComputeProgram = AsComputeProgramMetal(*program);
    if (!EnsureComputePipeline())
        return;
    arguments->StampFrame(m_Clock.FrameCounter());
    host::metal::CommandEncoder* encoder = GetComputeEncoder();
    // With this capability the GPU fetches the counts itself. Otherwise they are read through the
    // buffer's CPU pointer and passed to a direct dispatch.
    if (encoder != nullptr && GetGraphicsCaps().metal.hasGpuIndirectArguments)
        encoder->DispatchThreadgroupsIndirect(allocation.buffer, offset, ThreadsOf(*m_ComputeProgram));
    else if (encoder != nullptr)
    {
        uint32_t groups[3];
        std::memcpy(groups, static_cast<const uint8_t*>(allocation.buffer->Contents()) + offset, sizeof(groups));
        if (groups[0] != 0 || groups[1] != 0 || groups[2] != 0)
            encoder->DispatchThreadgroups({groups[0], groups[1], groups[2]}, ThreadsOf(*m_ComputeProgram));
    }
    EndComputeEncoder();
}

// --- Random-write targets ---

bool GfxDeviceMetal::RandomWriteIndexValid(int index) const
{
    if (index >= 0 && index < kRandomWriteSlots)
        return true;
    WarningString("Random write target index out of bounds");
    return false;
}

void GfxDeviceMetal::BindWritableTexture(int index, TextureID texture)
{
    if (!RandomWriteIndexValid(index))
        return;
    m_RandomWriteTextures[index] = texture;
    // An index holds a texture or a buffer, not both. The draw looks at the texture first, so one
    // left behind would hide a buffer bound later; BindWritableBuffer clears the texture for that
    // reason.
    m_RandomWriteBuffers[index] = 0;
    // The highest index only grows until UnbindWritableResources sets it back to -1: binding 3 and
    // then 1 leaves it at 3. Binding an empty ID raises it too, so HasWritableResources reports
    // use of slots, not of live resources.
    m_HighestRandomWrite = std::max(m_HighestRandomWrite, static_cast<int32_t>(index));
}

void GfxDeviceMetal::BindWritableBuffer(int index, ComputeBufferID buffer)
{
    if (!RandomWriteIndexValid(index))
        return;
    m_RandomWriteBuffers[index] = buffer;
    m_RandomWriteTextures[index] = TextureID{0};
    m_HighestRandomWrite = std::max(m_HighestRandomWrite, static_cast<int32_t>(index));
}

void GfxDeviceMetal::UnbindWritableResources()
{
    std::fill(std::begin(m_RandomWriteTextures), std::end(m_RandomWriteTextures), TextureID{0});
    std::fill(std::begin(m_RandomWriteBuffers), std::end(m_RandomWriteBuffers), ComputeBufferID{});
    m_HighestRandomWrite = -1;
}

bool GfxDeviceMetal::HasWritableResources()
{
    return m_HighestRandomWrite != -1;
}

// Before a draw: each target as a fragment texture or buffer at its index.
void GfxDeviceMetal::BindRandomWriteTargetsForDraw()
{
    // Indices between used ones may be empty, so each slot is tested. With the highest index at -1
    // the loop does not run.
    for (int i = 0; i <= m_HighestRandomWrite && i < kRandomWriteSlots; ++i)
    {
        if (m_RandomWriteTextures[i] != 0)
        {
            m_Textures->SetTexture(kFragmentBindingStage, i, -1, m_RandomWriteTextures[i]);
            continue;
        }
        BufferMetal* buffer = m_ComputeBuffers.Find(m_RandomWriteBuffers[i]);
        if (buffer == nullptr)
            continue;
        buffer->StampFrame(m_Clock.FrameCounter());
        SetBuffer(kFragmentBindingStage, i, buffer->Allocation().buffer, buffer->Allocation().offset, false);
        // The same marks as for a kernel's outputs, so CPU access to a buffer written by a pixel
        // shader waits for this command buffer.
        buffer->lastGpuWriter = m_State.renderCommandBuffer;
        if (buffer->HasCounter())
            buffer->lastCounterUser = m_State.renderCommandBuffer;
        buffer->usedInOpenCommandBuffer = true;
    }
    if (m_HighestRandomWrite >= 0 && m_State.renderEncoder)
        m_Textures->ApplyBindings(kFragmentBindingStage, kFragmentBindingStage, *m_State.renderEncoder, false);
}
