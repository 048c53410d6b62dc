#include "Runtime/Graphics/CommandBuffer/CommandStream.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Memory/MemoryManager.h"

CommandStream::CommandStream(MemLabelId label)
    : m_Label(label)
{
    m_Data = static_cast<uint8_t*>(ORVAN_MALLOC_ALIGNED(m_Label, kInitialCapacity, kDataAlignment));
    m_Capacity = m_Data != nullptr ? kInitialCapacity : 0;
}

CommandStream::CommandStream(MemLabelId label, const CommandStream& source)
    : m_Label(label)
    , m_GrowthStep(source.m_GrowthStep)
{
    if (source.m_Capacity == 0)
        return;
    m_Data = static_cast<uint8_t*>(ORVAN_MALLOC_ALIGNED(m_Label, source.m_Capacity, kDataAlignment));
    if (m_Data == nullptr)
        return;
    m_Capacity = source.m_Capacity;
    m_Size = source.m_Size;
    if (m_Size != 0)
        std::memcpy(m_Data, source.m_Data, m_Size);
}

CommandStream::~CommandStream()
{
    if (m_Data != nullptr)
        ORVAN_FREE(m_Label, m_Data);
}

uint8_t* CommandStream::Reserve(size_t bytes, size_t alignment)
{
    const size_t start = AlignCommandOffset(m_Size, alignment);
    const size_t end = start + bytes;
    if (end > m_Capacity)
    {
        // Grow by the larger of the step and this write; an aligned start may lie past the old capacity, so the
        // new capacity always covers the write's end.
        const size_t grown = std::max(m_Capacity + std::max(m_GrowthStep, bytes), end);
        auto* data = static_cast<uint8_t*>(ORVAN_REALLOC_ALIGNED(m_Label, m_Data, grown, kDataAlignment));
        if (data == nullptr)
            return nullptr;
        m_Data = data;
        m_Capacity = grown;
    }
    // Alignment gaps are zeroed so that two recordings of the same commands give the same bytes.
    if (start > m_Size)
        std::memset(m_Data + m_Size, 0, start - m_Size);
    m_Size = end;
    return m_Data + start;
}
