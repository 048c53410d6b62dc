/*
 * Allocates, copies, frees and enlarges the storage behind WriteValue, which calls
 * GrowableBufferGrow when a value would end past the capacity and writes only once that succeeds.
 */
#include "Runtime/Core/GrowableBuffer.h"

#include <algorithm>

#include "Runtime/Memory/MemoryManager.h"

// The capacity is derived from m_Data, which is declared before it, so a failed allocation gives
// capacity 0 and the first write goes through growth.
GrowableBuffer::GrowableBuffer(MemLabelId label, size_t initialCapacity, size_t growthStep)
    : m_Label(label)
    , m_Data(static_cast<uint8_t*>(AllocateWithLabel(initialCapacity, label, kAlignment, __FILE__, __LINE__)))
    , m_Capacity(m_Data != nullptr ? initialCapacity : 0)
    , m_Size(0)
    , m_GrowthStep(growthStep)
{
}

GrowableBuffer::GrowableBuffer(const GrowableBuffer& other)
    : m_Label(other.m_Label)
    , m_Data(static_cast<uint8_t*>(AllocateWithLabel(other.m_Capacity, other.m_Label, kAlignment, __FILE__, __LINE__)))
    , m_Capacity(m_Data != nullptr ? other.m_Capacity : 0)
    , m_Size(m_Data != nullptr ? other.m_Size : 0)
    , m_GrowthStep(other.m_GrowthStep)
{
    // A failed allocation has already set the size to 0, so memcpy never gets a null destination.
    if (m_Size != 0)
        std::memcpy(m_Data, other.m_Data, m_Size);
}

GrowableBuffer::~GrowableBuffer()
{
    FreeWithLabel(m_Data, m_Label);
}

bool GrowableBufferGrow(GrowableBuffer& buffer, size_t start, size_t end)
{
    const size_t capacity = buffer.m_Capacity + std::max(end - start, buffer.m_GrowthStep);
    // Into a temporary: on failure the recorded bytes stay where they are.
    void* moved = ReallocateWithLabel(buffer.m_Data, capacity, GrowableBuffer::kAlignment, buffer.m_Label, kAllocateOptionNone, __FILE__, __LINE__);
    if (moved == nullptr)
        return false;
    // The storage may have moved: pointers taken from data() go stale, while offsets from
    // WriteValue stay valid.
    buffer.m_Data = static_cast<uint8_t*>(moved);
    buffer.m_Capacity = capacity;
    return true;
}
