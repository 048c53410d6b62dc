// The device's compute-buffer slots: data in and out, counters, copies, and binding a buffer for a
// dispatch. Shader writes are stamped against the barrier counter, so CPU reads and copies wait
// only for writes not yet fenced. Append and counter buffers keep their counters in their own
// 4-byte storage and move them into a slot of one shared atomic-counter buffer while bound.
#include <climits>
#include <cstring>

#include "Runtime/Core/StringFormat.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/BufferGLES.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/GlesBarriers.h"
#include "Runtime/GfxDevice/opengles/GlesBufferPool.h"
#include "Runtime/GfxDevice/opengles/GlesTextureRecord.h"
#include "Runtime/GfxDevice/opengles/GlesTextures.h"
#include "Runtime/Logging/LogAssert.h"

namespace
{
constexpr uint32_t kCounterSlotBytes = 4;
// The two top bits of a binding say how a shader reaches the buffer: 0x80000003 is texture unit 3,
// 0x40000002 is image unit 2, and a plain 5 is storage binding 5.
constexpr uint32_t kBindingSampled = 0x80000000u;
constexpr uint32_t kBindingImage = 0x40000000u;
constexpr int kTextureBufferViewFormat = 49;

BufferGLES* AsGles(GfxBuffer* buffer)
{
    return static_cast<BufferGLES*>(buffer);
}
}

// Only buffers with a compute record and a nonzero id enter the table, as 0 stands for no buffer.
// Registering an id again replaces the earlier entry.
void GfxDeviceGLES::RegisterComputeBuffer(BufferGLES* buffer)
{
    const ComputeBufferID id = buffer->GetDesc().bufferID;
    if (buffer->GetCompute() != nullptr && id != 0)
        m_ComputeBuffers[id] = buffer;
}

// Has to run before the buffer is destroyed, since the id table and the counter slots hold bare
// pointers to it.
void GfxDeviceGLES::ForgetComputeBuffer(BufferGLES* buffer)
{
    GlesComputeBufferRecord* compute = buffer->GetCompute();
    if (compute == nullptr)
        return;
    const ComputeBufferID id = buffer->GetDesc().bufferID;
    const auto found = m_ComputeBuffers.find(id);
    // The id may meanwhile belong to another buffer, whose entry must stay.
    if (found != m_ComputeBuffers.end() && found->second == buffer)
        m_ComputeBuffers.erase(found);
    for (int i = 0; i < GlesDeviceState::kRandomWriteSlotCount; ++i)
    {
        if (id != 0 && m_State.randomWriteBuffers[i] == id)
            m_State.randomWriteBuffers[i] = 0;
    }
    // A slot left pointing here would be copied out of into freed memory by the next buffer bound to it.
    for (BufferGLES*& slot : m_AtomicCounterSlots)
    {
        if (slot == buffer)
            slot = nullptr;
    }
    if (compute->viewTexture != 0)
    {
        // ReleaseTexture finds the texture by its id, so the id is given back only afterwards.
        ReleaseTexture(compute->viewTexture);
        ReleaseTextureID(compute->viewTexture);
        compute->viewTexture = 0;
    }
}

BufferGLES* GfxDeviceGLES::FindComputeBuffer(ComputeBufferID id) const
{
    if (id == 0)
        return nullptr;
    const auto found = m_ComputeBuffers.find(id);
    return found != m_ComputeBuffers.end() ? found->second : nullptr;
}

void GfxDeviceGLES::ReleaseComputeObjects()
{
    GlesBufferPool& pool = GlesBufferPool::Get();
    for (auto& entry : m_ComputeConstantBuffers)
        pool.Release(entry.second);
    m_ComputeConstantBuffers.clear();
    if (m_AtomicCounterBuffer != nullptr)
        pool.Release(m_AtomicCounterBuffer);
    // With the pointer cleared, the next BindCounterSlot acquires a new shared buffer instead of
    // using one already returned to the pool.
    m_AtomicCounterBuffer = nullptr;
    for (BufferGLES*& slot : m_AtomicCounterSlots)
        slot = nullptr;
}

void GfxDeviceGLES::WriteComputeBuffer(ComputeBufferID id, const void* data, int size, int offset)
{
    BufferGLES* buffer = FindComputeBuffer(id);
    if (buffer == nullptr || buffer->GetCompute() == nullptr || data == nullptr || size < 0 || offset < 0)
        return;
    GlesComputeBufferRecord& compute = *buffer->GetCompute();
    // An unfenced shader write has to land before the upload, or it could overwrite the new data.
    IssueBarrierNow(m_State, m_Api, kGlesBarrierBufferUpdate, compute.writeStamp);
    const uint64_t total = buffer->GetDesc().size;
    DataBufferGLES* storage = buffer->GetData() != nullptr ? buffer->GetData() : buffer->GetDataBuffer(total);
    storage->EnsureStorage(total);
    // A size of 0 stands for the full size of the buffer, while negative sizes were turned away
    // above.
    storage->Upload(static_cast<uint64_t>(offset), size == 0 ? total : static_cast<uint64_t>(size), data);
    compute.writeStamp = m_State.barrierCounter;
    NoteBarrierUse(m_State, kGlesBarrierBufferUpdate, compute.writeStamp);
}

void GfxDeviceGLES::ReadComputeBuffer(ComputeBufferID id, void* destination, int size, int offset)
{
    BufferGLES* buffer = FindComputeBuffer(id);
    if (buffer == nullptr || buffer->GetCompute() == nullptr || buffer->GetData() == nullptr || destination == nullptr || size <= 0 || offset < 0)
        return;
    // Without this barrier the mapped range could still show the contents from before the last
    // shader write.
    IssueBarrierNow(m_State, m_Api, kGlesBarrierBufferUpdate, buffer->GetCompute()->writeStamp);
    DataBufferGLES* storage = buffer->GetData();
    const void* mapped = storage->Map(static_cast<uint64_t>(offset), static_cast<uint64_t>(size), GL_MAP_READ_BIT);
    // When mapping fails the destination keeps its old contents, and the caller gets no sign of
    // it.
    if (mapped == nullptr)
        return;
    std::memcpy(destination, mapped, static_cast<size_t>(size));
    storage->Unmap();
}

void GfxDeviceGLES::SetComputeBufferCounter(ComputeBufferID id, uint32_t value)
{
    BufferGLES* buffer = FindComputeBuffer(id);
    if (buffer == nullptr || buffer->GetCompute() == nullptr)
        return;
    // The value goes to both places a counter can live. While the buffer holds a slot the live
    // count is in the shared buffer, so a value written only to its own storage would be
    // overwritten when BindCounterSlot copies the slot back.
    if (buffer->GetCounter() != nullptr)
        buffer->GetCounter()->Upload(0, kCounterSlotBytes, &value);
    const int32_t slot = buffer->GetCompute()->slot;
    if (slot >= 0 && m_AtomicCounterBuffer != nullptr)
        m_AtomicCounterBuffer->Upload(static_cast<uint64_t>(slot) * kCounterSlotBytes, kCounterSlotBytes, &value);
}

void GfxDeviceGLES::CopyComputeBufferCounter(ComputeBufferID sourceID, ComputeBufferID destinationID, uint32_t offset)
{
    BufferGLES* source = FindComputeBuffer(sourceID);
    BufferGLES* destination = FindComputeBuffer(destinationID);
    if (source == nullptr || destination == nullptr || source->GetCompute() == nullptr || destination->GetCompute() == nullptr
        || source->GetCompute()->counterBinding < 0 || m_AtomicCounterBuffer == nullptr)
        return;
    const GlesComputeBufferRecord& from = *source->GetCompute();
    // Three writes may still be pending: the source's data, its atomic counter, and the
    // destination's contents. Each has its own stamp and is fenced before the copy.
    IssueBarrierNow(m_State, m_Api, kGlesBarrierBufferUpdate, from.writeStamp);
    IssueBarrierNow(m_State, m_Api, kGlesBarrierAtomicCounter, from.counterWriteStamp);
    IssueBarrierNow(m_State, m_Api, kGlesBarrierBufferUpdate, destination->GetCompute()->writeStamp);
    const uint64_t total = destination->GetDesc().size;
    DataBufferGLES* target = destination->GetData() != nullptr ? destination->GetData() : destination->GetDataBuffer(total);
    // A buffer that holds a slot has its live count in the shared buffer, slot 2 lying at byte 8.
    // Its own storage is used only when it holds none.
    if (from.slot >= 0)
        target->CopyFrom(*m_AtomicCounterBuffer, static_cast<uint64_t>(from.slot) * kCounterSlotBytes, offset, kCounterSlotBytes);
    else if (source->GetCounter() != nullptr)
        target->CopyFrom(*source->GetCounter(), 0, offset, kCounterSlotBytes);
}

void GfxDeviceGLES::CopyBuffer(GfxBuffer* source, GfxBuffer* destination)
{
    if (source == nullptr || destination == nullptr)
        return;
    DataBufferGLES* from = AsGles(source)->GetData();
    DataBufferGLES* to = AsGles(destination)->GetData();
    const uint64_t size = source->GetDesc().size;
    // Only whole buffers of equal size are copied; if either side has no storage yet, the
    // destination stays as it is.
    if (from == nullptr || to == nullptr || !from->HasStorage() || !to->HasStorage() || size != destination->GetDesc().size)
        return;
    to->CopyFrom(*from, 0, 0, size);
}

// Makes a buffer texture over the storage on the first request and keeps it in the compute record
// until ForgetComputeBuffer releases it. The caller must have checked that the buffer has a
// compute record. A result of 0 means there is no view.
TextureID GfxDeviceGLES::EnsureTextureBufferView(BufferGLES& buffer)
{
    GlesComputeBufferRecord& compute = *buffer.GetCompute();
    if (compute.viewTexture != 0)
        return compute.viewTexture;
    DataBufferGLES* storage = buffer.GetData();
    if (storage == nullptr)
        return 0;
    // Storage is made sure of first, so that the texture is attached to a buffer that already has
    // its data store.
    storage->EnsureStorage(buffer.GetDesc().size);
    const TextureID view = AllocateTextureID();
    GlesTextureRecord* record = GetOrCreateGlesTextureRecord(view);
    if (record == nullptr)
    {
        ReleaseTextureID(view);
        return 0;
    }
    record->name = m_Api.GenTexture();
    record->target = GL_TEXTURE_BUFFER;
    record->format = kTextureBufferViewFormat;
    record->internalFormat = m_Api.GetTranslation().formats[kTextureBufferViewFormat].internalFormat;
    m_Api.AttachBufferToTexture(record->name, kTextureBufferViewFormat, storage->GetName());
    compute.viewTexture = view;
    return view;
}

void GfxDeviceGLES::BindComputeBuffer(ComputeBufferID id, int32_t binding, int32_t counterBinding, bool read, bool write)
{
    BufferGLES* buffer = FindComputeBuffer(id);
    if (buffer == nullptr || buffer->GetCompute() == nullptr || buffer->GetData() == nullptr)
        return;
    GlesComputeBufferRecord& compute = *buffer->GetCompute();
    DataBufferGLES* storage = buffer->GetData();

    // INT_MAX means that there is nothing to bind apart from a possible counter. It has to be
    // ruled out before the bits are read: as 0x7FFFFFFF it has the image bit set and would pass
    // for an image unit.
    if (binding != INT_MAX)
    {
        const uint32_t bits = static_cast<uint32_t>(binding);
        if ((bits & (kBindingSampled | kBindingImage)) == 0)
        {
            storage->EnsureStorage(buffer->GetDesc().size);
            m_Api.BindShaderStorageBufferBase(binding, storage->GetName());
        }
        else if (m_Api.Caps().gles.hasTextureBuffer)
        {
            const TextureID view = EnsureTextureBufferView(*buffer);
            if ((bits & kBindingSampled) != 0)
            {
                // A view of 0, or one without a record, leaves the texture unit as it was.
                if (const GlesTextureRecord* record = FindGlesTextureRecord(view))
                {
                    NoteBarrierUse(m_State, kGlesBarrierTextureFetch, compute.writeStamp);
                    SetTextureUnit(m_State, record->name, GL_TEXTURE_BUFFER, static_cast<int>(bits & 0xFFFFu), kGlesNoSamplerKey);
                }
            }
            else
                BindImageTexture(static_cast<int>(bits & 0x3FFFFFFFu), view, 0);
        }
    }

    if (read)
        storage->MarkUsed();
    // The use is noted against earlier writes, before the new stamp below, so that the dispatch
    // waits for those and not for the write it is about to make itself.
    NoteBarrierUse(m_State, kGlesBarrierShaderStorage, compute.writeStamp);
    // GL fetches indirect arguments as commands, which a storage barrier does not cover, so such a
    // buffer is noted for the command barrier too.
    if (buffer->CanHoldIndirectArguments())
        NoteBarrierUse(m_State, kGlesBarrierCommand, compute.writeStamp);
    if (write)
        compute.writeStamp = NextWriteStamp(m_State);

    // A negative value means that the shader declares no counter for this buffer.
    if (counterBinding >= 0)
        BindCounterSlot(*buffer, counterBinding);
}

// Moves the buffer's count into the shared slot its shader declares, sending home the count of
// another buffer found there. At the end the slot table and compute.slot agree: the table entry
// points to this buffer, and the buffer names that entry.
void GfxDeviceGLES::BindCounterSlot(BufferGLES& buffer, int32_t counterBinding)
{
    GlesComputeBufferRecord& compute = *buffer.GetCompute();
    // The low 16 bits are the GL binding and the high 16 the byte offset: 0x00080001 gives binding
    // 1, offset 8 and slot 2.
    const int glBinding = counterBinding & 0xFFFF;
    const uint32_t offset = static_cast<uint32_t>(counterBinding) >> 16;
    const uint32_t slot = offset / kCounterSlotBytes;
    // The shared buffer and its slot table hold 256 counters; a larger offset would index past both.
    if (slot >= kAtomicCounterSlotCount)
    {
        ErrorString(FormatString("OpenGL ES device: atomic counter offset %u is past the %u counter slots", offset, kAtomicCounterSlotCount).c_str());
        return;
    }
    if (m_AtomicCounterBuffer == nullptr)
        m_AtomicCounterBuffer = GlesBufferPool::Get().Acquire(kAtomicCounterSlotCount * kCounterSlotBytes, kDataBufferOtherDynamic, true);
    const uint64_t slotOffset = static_cast<uint64_t>(slot) * kCounterSlotBytes;

    BufferGLES* occupant = m_AtomicCounterSlots[slot];
    if (occupant != nullptr && occupant != &buffer)
    {
        // The counter that lives in the slot goes home first.
        GlesComputeBufferRecord& other = *occupant->GetCompute();
        // Increments made by earlier dispatches have to be visible before the count is copied out,
        // or the buffer would get back a count that is too old.
        IssueBarrierNow(m_State, m_Api, kGlesBarrierAtomicCounter, other.counterWriteStamp);
        if (occupant->GetCounter() != nullptr)
            occupant->GetCounter()->CopyFrom(*m_AtomicCounterBuffer, slotOffset, 0, kCounterSlotBytes);
        // From here on -1 sends later readers of this count to the buffer's own storage.
        other.slot = -1;
        m_AtomicCounterSlots[slot] = nullptr;
    }
    if (m_AtomicCounterSlots[slot] != &buffer)
    {
        // The count is about to be copied, so its barrier cannot wait. In the other branch the
        // count already sits in the right slot, and noting the use leaves the barrier to the
        // dispatch.
        IssueBarrierNow(m_State, m_Api, kGlesBarrierAtomicCounter, compute.counterWriteStamp);
        // The live count is in the old slot if there is one: going from slot 2 to slot 5 copies
        // bytes 8 to 11 onto bytes 20 to 23. Otherwise it comes from the buffer's own storage.
        if (compute.slot >= 0)
            m_AtomicCounterBuffer->CopyFrom(*m_AtomicCounterBuffer, static_cast<uint64_t>(compute.slot) * kCounterSlotBytes, slotOffset, kCounterSlotBytes);
        else if (buffer.GetCounter() != nullptr)
            m_AtomicCounterBuffer->CopyFrom(*buffer.GetCounter(), 0, slotOffset, kCounterSlotBytes);
    }
    else
        NoteBarrierUse(m_State, kGlesBarrierAtomicCounter, compute.counterWriteStamp);
    compute.counterWriteStamp = m_State.barrierCounter;
    // Runs after the copy that reads the old slot and before compute.slot is overwritten. If the
    // old entry stayed, the buffer would sit in the table twice, and a later eviction there would
    // copy an outdated count home.
    if (compute.slot >= 0 && static_cast<uint32_t>(compute.slot) != slot && m_AtomicCounterSlots[compute.slot] == &buffer)
        m_AtomicCounterSlots[compute.slot] = nullptr;
    compute.slot = static_cast<int32_t>(slot);
    compute.counterBinding = counterBinding;
    m_AtomicCounterSlots[slot] = &buffer;
    // The shared buffer is bound from its start, and the offset declared in the shader picks the
    // counter within it.
    m_Api.BindAtomicCounterBufferBase(glBinding, m_AtomicCounterBuffer->GetName());
}
