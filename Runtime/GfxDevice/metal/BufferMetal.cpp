/*
 * Manages the storage behind a GPU buffer and the registry that finds compute buffers by id.
 * Initialize chooses the storage kind from the description, and writes then pass through
 * BeginWrite, which moves a dynamic buffer to a fresh allocation while the frame stamped on the
 * current one is not done. The writer stamps the current frame after copying, and the next
 * BeginWrite relies on that stamp. Buffers over dynamic memory skip all this and take their
 * allocation from PointAtDynamicMemory.
 */
#include "Runtime/GfxDevice/metal/BufferMetal.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>

#include "Host/Metal/Buffer.h"
#include "Host/Metal/Device.h"
#include "Runtime/GfxDevice/metal/MetalFrameClock.h"
#include "Runtime/Logging/ConsolePrint.h"

namespace
{
constexpr int32_t kStaticKind = 1;
constexpr int32_t kComputeKind = 4;
}

void ComputeBufferRegistry::Remove(ComputeBufferID id, const BufferMetal* buffer)
{
    auto it = m_Buffers.find(id);
    if (it != m_Buffers.end() && it->second == buffer)
        m_Buffers.erase(it);
}

BufferMetal* ComputeBufferRegistry::Find(ComputeBufferID id) const
{
    auto it = m_Buffers.find(id);
    return it != m_Buffers.end() ? it->second : nullptr;
}

BufferMetal::BufferMetal(const GfxBufferDesc& desc, const BufferMetalContext& context, bool fromDynamicMemory)
    : GfxBuffer(desc), m_Context(context), m_FromDynamicMemory(fromDynamicMemory)
{
}

BufferMetal::~BufferMetal() { ReleaseStorage(); }

bool BufferMetal::Initialize(const void* data)
{
    if (m_FromDynamicMemory)
        return false;
    // Initialize may be called again: the old storage and registration go first, before the new
    // sizes are worked out.
    ReleaseStorage();
    const GfxBufferDesc& desc = GetDesc();
    uint64_t size = desc.size;
    if (size == 0)
    {
        printf_console("Metal: buffer with 0 size was requested\n");
        size = 1;
    }
    const bool compute = IsCompute();
    m_HasCounter = (desc.target & kCounterTargets) != 0;
    // Compute buffers are dynamic whatever their usage; other buffers are unless they are
    // immutable or take sub-updates. This flag decides whether BeginWrite may replace the
    // allocation.
    m_Dynamic = compute || (desc.usage != kGfxBufferModeImmutable && desc.usage != kGfxBufferModeSubUpdates);
    m_DataOffset = compute ? kCounterBytes : 0;
    // Allocations count in 32 bits.
    if (size > std::numeric_limits<uint32_t>::max() - m_DataOffset)
    {
        printf_console("Metal: buffer of %llu bytes is too large\n", static_cast<unsigned long long>(size));
        m_DataOffset = 0;
        return false;
    }
    m_StorageSize = size + m_DataOffset;

    const int32_t kind = compute ? kComputeKind
                         : desc.usage == kGfxBufferModeSubUpdates ? MetalScratchBuffer::kWriteCombinedKind
                                                                  : kStaticKind;
    m_Storage = std::make_unique<MetalScratchBuffer>(kind, static_cast<uint32_t>(m_StorageSize), m_Dynamic ? 16 : 1,
                                                     m_Dynamic ? 4 : 1, m_Context.environment);
    // A dynamic buffer with initial data usually skips this step, because BeginWrite below finds
    // no contents and makes the allocation itself.
    if (data == nullptr || !m_Dynamic || desc.usage == kGfxBufferModeSubUpdates)
    {
        m_Storage->Allocate(static_cast<uint32_t>(m_StorageSize), &m_Allocation, 1);
        ApplyLabel();
    }
    if (data != nullptr)
    {
        // Starts at offset 0 rather than at the data, so that the counter of a compute buffer can
        // be cleared in the same write.
        uint8_t* bytes = static_cast<uint8_t*>(BeginWrite(0, m_StorageSize));
        if (bytes != nullptr)
        {
            if (compute)
                std::memset(bytes, 0, kCounterBytes);
            std::memcpy(bytes + m_DataOffset, data, static_cast<size_t>(desc.size));
        }
        // Marks the allocation as used in this frame, so a later write to a dynamic buffer does
        // not overwrite it before the clock reports the frame done.
        m_Allocation.frame = m_Context.environment.clock->FrameCounter();
    }
    if (compute)
    {
        char name[32];
        std::snprintf(name, sizeof(name), "Compute_%d", static_cast<int>(desc.bufferID));
        SetName(name);
        if (m_Context.registry != nullptr)
        {
            m_Context.registry->Add(desc.bufferID, this);
            m_Registered = true;
        }
    }
    return true;
}

void* BufferMetal::BeginWrite(uint64_t offset, uint64_t size)
{
    if (m_Storage == nullptr && !m_FromDynamicMemory)
        return nullptr;
    // This test must come before the subtractions below, which would wrap for an offset past the
    // end. With 104 bytes of storage and offset 100, a size of 8 exceeds the 4 left and gives
    // null.
    if (offset > m_StorageSize)
        return nullptr;
    if (size == 0)
        size = m_StorageSize - offset;
    if (size > m_StorageSize - offset)
        return nullptr;
    const MetalFrameClock& clock = *m_Context.environment.clock;
    // Buffers over dynamic memory have no m_Storage, but they do not enter here: Initialize
    // refuses them, so m_Dynamic stays false.
    if (m_Dynamic && (m_Allocation.contents == nullptr || !clock.IsDone(m_Allocation.frame)))
    {
        m_Storage->UpdateFrame();
        ScratchAllocation fresh;
        if (m_Storage->Allocate(static_cast<uint32_t>(m_StorageSize), &fresh, 1) == nullptr)
            return nullptr;
        // The caller may write just part of the range, so the rest has to carry over from the old
        // allocation.
        if (m_Allocation.contents != nullptr)
            std::memcpy(fresh.contents + fresh.offset, m_Allocation.contents + m_Allocation.offset,
                        std::min(fresh.size, m_Allocation.size));
        m_Allocation = std::move(fresh);
        // The fresh allocation may sit in another Metal buffer, which does not carry the name yet.
        ApplyLabel();
    }
    if (m_Allocation.contents == nullptr)
        return nullptr;
    return m_Allocation.contents + m_Allocation.offset + offset;
}

void BufferMetal::Update(const void* data, uint64_t length)
{
    if (data == nullptr || m_Storage == nullptr)
        return;
    // Zero means the data size from the description, which leaves out the counter; m_DataOffset
    // skips the counter in the write.
    if (length == 0)
        length = GetDesc().size;
    uint8_t* bytes = static_cast<uint8_t*>(BeginWrite(m_DataOffset, length));
    if (bytes == nullptr)
    {
        printf_console("Metal: buffer update of %llu bytes does not fit the buffer\n", static_cast<unsigned long long>(length));
        return;
    }
    std::memcpy(bytes, data, static_cast<size_t>(length));
    m_Allocation.frame = m_Context.environment.clock->FrameCounter();
}

void BufferMetal::PointAtDynamicMemory(const ScratchAllocation& allocation)
{
    if (!m_FromDynamicMemory)
        return;
    m_Allocation = allocation;
    m_StorageSize = allocation.contents != nullptr ? allocation.size : 0;
    // Keeps the size in the description equal to the piece now pointed at, or 0 when the
    // allocation has no contents.
    SetSize(m_StorageSize);
}

void BufferMetal::ReleaseStorage()
{
    m_Allocation = ScratchAllocation();
    lastGpuWriter.reset();
    lastCounterUser.reset();
    usedInOpenCommandBuffer = false;
    m_DataOffset = 0;
    m_StorageSize = 0;
    m_Storage.reset();
    // The destructor also comes through here, so the registry does not keep a pointer to a
    // destroyed buffer. Remove compares the pointer, which leaves another buffer's entry under the
    // same id in place.
    if (m_Registered && m_Context.registry != nullptr)
        m_Context.registry->Remove(GetDesc().bufferID, this);
    m_Registered = false;
}

void BufferMetal::SetName(const char* name)
{
    if (name == nullptr)
        return;
    m_Name = name;
    ApplyLabel();
}

void BufferMetal::ApplyLabel()
{
    // A name set before there is an allocation is kept in m_Name and applied by a later call.
    if (!m_Allocation.buffer || m_Name.empty())
        return;
    m_Allocation.buffer->SetLabel(m_Name);
    if (m_Context.environment.device)
        m_Context.environment.device->RecordLabel("B" + std::to_string(m_Allocation.buffer->Id()), m_Name);
}
