// The Metal device's buffer slots: thin over BufferMetal, plus the compute-data waits and the
// upload statistics.
#include <algorithm>
#include <cstring>

#include "Host/Metal/Buffer.h"
#include "Host/Metal/CommandQueue.h"
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"
#include "Runtime/GfxDevice/metal/MetalDynamicVBOScratchMemory.h"
#include "Runtime/Logging/ConsolePrint.h"
#include "Runtime/Memory/MemoryManager.h"

namespace
{
// The cast is unchecked, so it holds only for buffers that really are BufferMetal objects, such as
// those AllocateGpuBuffer and CreateDynamicBuffer make. A null pointer stays null, which is why
// callers test before or after it.
BufferMetal* AsMetal(GfxBuffer* buffer)
{
    return static_cast<BufferMetal*>(buffer);
}

// True when [offset, offset + size) lies inside `available` bytes; reports the refused range.
bool RangeFits(const char* what, int64_t offset, int64_t size, uint64_t available)
{
    // The size is compared with what is left after the offset, not added to it, so huge values
    // cannot wrap around. With 128 bytes available, offset 96 and size 64 fail because 64 > 32,
    // while offset 128 with size 0 still passes. Negative values are refused before the casts,
    // which would turn them into large unsigned numbers.
    if (offset >= 0 && size >= 0 && static_cast<uint64_t>(offset) <= available &&
        static_cast<uint64_t>(size) <= available - static_cast<uint64_t>(offset))
        return true;
    printf_console("Metal: %s of %lld bytes at %lld is outside the buffer's %llu bytes\n", what,
                   static_cast<long long>(size), static_cast<long long>(offset), static_cast<unsigned long long>(available));
    return false;
}
}

// Uploads are counted per buffer target. The caller decides how many bytes count, so a write that
// ended early is counted by what was really written.
void GfxDeviceMetal::CountUpload(const GfxBuffer& buffer, uint64_t bytes)
{
    m_Stats.CountBufferUpload(buffer.GetDesc().target, bytes);
}

BufferMetalContext GfxDeviceMetal::MakeBufferContext()
{
    BufferMetalContext context;
    context.environment = MakeScratchEnvironment();
    // This is the same table that the compute methods search by ComputeBufferID. The context keeps
    // a plain pointer to it, so the device has to outlive the buffers it creates.
    context.registry = &m_ComputeBuffers;
    return context;
}

GfxBuffer* GfxDeviceMetal::AllocateGpuBuffer(const GfxBufferDesc& desc)
{
    return ORVAN_NEW(BufferMetal, kMemGfxDevice, desc, MakeBufferContext());
}

GfxBuffer* GfxDeviceMetal::CreateDynamicBuffer(DynamicBufferScratch** outScratch, uint64_t size, uint32_t usage, int mode)
{
    // Without a place to return the scratch object the caller cannot ask for chunks later, so the
    // base class path is taken instead.
    if (outScratch == nullptr)
        return GfxThreadableDevice::CreateDynamicBuffer(outScratch, size, usage, mode);
    *outScratch = ORVAN_NEW(MetalDynamicVBOScratchMemory, kMemGfxDevice, *m_Scratch);
    GfxBufferDesc desc;
    // The buffer starts without a size of its own: its memory comes later, when
    // AllocateDynamicBufferMemory acquires a chunk for it through the scratch object returned
    // here. The `size` argument is therefore not used on this path.
    desc.size = 0;
    desc.target = usage;
    desc.usage = kGfxBufferModeDynamic;
    return ORVAN_NEW(BufferMetal, kMemGfxDevice, desc, MakeBufferContext(), true);
}

// Only this device's scratch objects reach it (CreateDynamicBuffer made them).
void GfxDeviceMetal::AllocateDynamicBufferMemory(DynamicBufferScratch* scratch, GfxBuffer* buffer, uint64_t size)
{
    if (scratch == nullptr || buffer == nullptr)
        return;
    static_cast<MetalDynamicVBOScratchMemory*>(scratch)->AcquireChunk(*AsMetal(buffer), size);
}

void GfxDeviceMetal::FillNewGpuBuffer(GfxBuffer* buffer, const void* data, uint32_t)
{
    if (buffer == nullptr)
        return;
    AsMetal(buffer)->Initialize(data);
    // A buffer created without data has transferred nothing, so it is left out of the upload
    // statistics, yet it still joins the device list below.
    if (data != nullptr)
        CountUpload(*buffer, buffer->GetDesc().size);
    AddBufferToDeviceList(buffer);
}

void GfxDeviceMetal::ReplaceGpuBufferData(GfxBuffer* buffer, const void* data, uint32_t)
{
    if (buffer == nullptr)
        return;
    AsMetal(buffer)->Update(data, 0);
    CountUpload(*buffer, buffer->GetDesc().size);
}

// First half of a CPU write: the caller fills the returned memory and then calls
// FinishBufferWrite, which does the frame stamp and the statistics. A null result means there is
// nothing to write to.
void* GfxDeviceMetal::BeginBufferWrite(GfxBuffer* buffer, uint64_t offset, uint64_t size)
{
    return buffer != nullptr ? AsMetal(buffer)->BeginWrite(offset, size) : nullptr;
}

void GfxDeviceMetal::FinishBufferWrite(GfxBuffer* buffer, uint64_t bytesWritten)
{
    if (buffer == nullptr)
        return;
    // The stamp records the frame of this use on the buffer. The other paths here that hand the
    // memory to the CPU for writing, to the GPU or to a plug-in set it as well.
    AsMetal(buffer)->StampFrame(m_Clock.FrameCounter());
    CountUpload(*buffer, bytesWritten);
}

void GfxDeviceMetal::ReleaseGpuBuffer(GfxBuffer* buffer)
{
    if (buffer == nullptr)
        return;
    // The buffer leaves the device list before it is destroyed, so the list never holds a dangling
    // pointer.
    RemoveBufferFromDeviceList(buffer);
    ORVAN_DELETE(AsMetal(buffer), kMemGfxDevice);
}

void GfxDeviceMetal::LabelBuffer(GfxBuffer* buffer, const char* name)
{
    if (buffer != nullptr)
        AsMetal(buffer)->SetName(name);
}

void* GfxDeviceMetal::QueryNativeBuffer(GfxBuffer* buffer)
{
    if (buffer == nullptr)
        return nullptr;
    BufferMetal& metal = *AsMetal(buffer);
    // A plug-in may use the memory from now on.
    metal.StampFrame(m_Clock.FrameCounter());
    return metal.Allocation().buffer.get();
}

// Makes the CPU wait until the GPU is done with the buffer. `commandBuffer` is the buffer's own
// lastGpuWriter or lastCounterUser, passed by reference: it is reset here, so a second call
// returns at once until new GPU work sets it again.
void GfxDeviceMetal::WaitForBufferCommandBuffer(BufferMetal& buffer, std::shared_ptr<host::metal::CommandBuffer>& commandBuffer)
{
    if (!commandBuffer)
        return;
    const host::metal::CommandBufferStatus status = commandBuffer->Status();
    if (status == host::metal::CommandBufferStatus::NotEnqueued || status == host::metal::CommandBufferStatus::Enqueued)
    {
        // Still being recorded: it is the open command buffer.
        EndPass();
        // Cleared before the commit because the work that used the buffer goes out with it. If it
        // stayed set, the block at the end would also commit and wait for the fresh command
        // buffer, which has no use of this buffer.
        buffer.usedInOpenCommandBuffer = false;
        // The commit itself does not wait; WaitUntilCompleted below does. Waiting on a command
        // buffer that was never committed would not end.
        CommitCommandBuffer(kCommitNoWait);
        EnsureCommandBuffer();
    }
    if (commandBuffer->Status() != host::metal::CommandBufferStatus::Completed)
        commandBuffer->WaitUntilCompleted();
    commandBuffer.reset();
    // The tracked command buffer was submitted earlier, but the open one uses the buffer too. For
    // example, CopyComputeBufferCounter sets this flag and lastGpuWriter on its destination but
    // not lastCounterUser, so a later SetComputeBufferCounter can find an old lastCounterUser and
    // still has to flush the open work here.
    if (buffer.usedInOpenCommandBuffer)
    {
        EndPass();
        CommitCommandBuffer(kCommitWaitCompleted);
        EnsureCommandBuffer();
        buffer.usedInOpenCommandBuffer = false;
    }
}

void GfxDeviceMetal::WriteComputeBuffer(ComputeBufferID id, const void* data, int size, int offset)
{
    BufferMetal* buffer = m_ComputeBuffers.Find(id);
    if (buffer == nullptr || data == nullptr)
        return;
    // Both the last writer and the last counter user must finish first, or the GPU could still be
    // working on the memory that the copy below overwrites.
    WaitForBufferCommandBuffer(*buffer, buffer->lastGpuWriter);
    WaitForBufferCommandBuffer(*buffer, buffer->lastCounterUser);
    if (!RangeFits("compute buffer write", offset, size, buffer->StorageSize() - buffer->DataOffset()))
        return;
    // Offsets from callers count from the start of the data; DataOffset moves them past what is
    // stored in front of it.
    uint8_t* bytes = static_cast<uint8_t*>(buffer->BeginWrite(buffer->DataOffset() + static_cast<uint64_t>(offset),
                                                              static_cast<uint64_t>(size)));
    if (bytes == nullptr)
        return;
    std::memcpy(bytes, data, static_cast<size_t>(size));
    buffer->StampFrame(m_Clock.FrameCounter());
}

void GfxDeviceMetal::ReadComputeBuffer(ComputeBufferID id, void* destination, int size, int offset)
{
    BufferMetal* buffer = m_ComputeBuffers.Find(id);
    if (buffer == nullptr || destination == nullptr)
        return;
    // Only GPU writes matter to a read, so lastCounterUser is not waited for.
    WaitForBufferCommandBuffer(*buffer, buffer->lastGpuWriter);
    const ScratchAllocation& allocation = buffer->Allocation();
    const uint64_t available = allocation.size > buffer->DataOffset() ? allocation.size - buffer->DataOffset() : 0;
    // The range check gets size 0 on purpose: only the offset must be inside the buffer, and a
    // read that is too long is shortened below. With 100 bytes available, a read of 64 at offset
    // 80 copies 20 bytes and leaves the rest of `destination` untouched.
    if (allocation.contents == nullptr || !RangeFits("compute buffer read", offset, 0, available) || size < 0)
        return;
    const uint64_t count = std::min<uint64_t>(static_cast<uint64_t>(size), available - static_cast<uint64_t>(offset));
    std::memcpy(destination, allocation.contents + allocation.offset + buffer->DataOffset() + static_cast<uint64_t>(offset),
                static_cast<size_t>(count));
}

void GfxDeviceMetal::SetComputeBufferCounter(ComputeBufferID id, uint32_t value)
{
    BufferMetal* buffer = m_ComputeBuffers.Find(id);
    if (buffer == nullptr || !buffer->HasCounter())
        return;
    WaitForBufferCommandBuffer(*buffer, buffer->lastCounterUser);
    // The counter occupies the first bytes of the storage, so it is written at 0 and not at
    // DataOffset.
    void* counter = buffer->BeginWrite(0, BufferMetal::kCounterBytes);
    if (counter == nullptr)
        return;
    std::memcpy(counter, &value, sizeof(value));
    buffer->StampFrame(m_Clock.FrameCounter());
}

void GfxDeviceMetal::CopyComputeBufferCounter(ComputeBufferID sourceId, ComputeBufferID destinationId, uint32_t offset)
{
    BufferMetal* source = m_ComputeBuffers.Find(sourceId);
    BufferMetal* destination = m_ComputeBuffers.Find(destinationId);
    if (source == nullptr || destination == nullptr || !source->Allocation().buffer || !destination->Allocation().buffer)
        return;
    if (!RangeFits("counter copy", offset, BufferMetal::kCounterBytes, destination->StorageSize() - destination->DataOffset()))
        return;
    // A blit needs its own encoder, and Metal allows one open encoder at a time on a command
    // buffer, so the pass has to end first.
    EndPass();
    std::shared_ptr<host::metal::CommandEncoder> blit = GetBlitEncoder();
    if (!blit)
        return;
    const ScratchAllocation& from = source->Allocation();
    const ScratchAllocation& to = destination->Allocation();
    // The source is read at the start of its allocation, where the counter lies. The destination
    // is written inside its data, `offset` bytes after DataOffset.
    blit->CopyFromBuffer(from.buffer, from.offset, to.buffer, to.offset + destination->DataOffset() + offset, BufferMetal::kCounterBytes);
    blit->EndEncoding();
    const int32_t frame = m_Clock.FrameCounter();
    source->StampFrame(frame);
    destination->StampFrame(frame);
    // The copy only runs once the command buffer is submitted. These two marks make a later
    // ReadComputeBuffer on the destination commit and wait before it reads the value.
    destination->lastGpuWriter = m_State.renderCommandBuffer;
    destination->usedInOpenCommandBuffer = true;
}
