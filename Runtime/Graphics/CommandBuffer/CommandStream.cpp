/*
 * Owns the aligned block behind a recording and grows it on demand. A write aligns its start,
 * grows the block if its end passes the capacity, zeroes the alignment gap, and only then moves
 * the used size, so a failed allocation leaves the recorded bytes as they were. Growth may move
 * the block, so a pointer handed out earlier is good only until the next reserve.
 */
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

bool CommandStream::GrowTo(size_t capacity)
{
    // The members change only after success, so a failed call keeps the old pointer and capacity.
    auto* data = static_cast<uint8_t*>(ORVAN_REALLOC_ALIGNED(m_Label, m_Data, capacity, kDataAlignment));
    if (data == nullptr)
        return false;
    m_Data = data;
    m_Capacity = capacity;
    return true;
}

// Grow by the larger of the step and the write; an aligned start may lie past the old capacity, so the new
// capacity always covers the write's end.
static size_t GrownCommandCapacity(size_t capacity, size_t growthStep, size_t start, size_t bytes)
{
    return std::max(capacity + std::max(growthStep, bytes), start + bytes);
}

// Works out both parts before one reallocation. With 256 bytes full and an 80-byte payload, the
// kind at 256 raises the capacity to 256 + 8192 = 8448, and the payload at 260 ends at 340, so it
// asks for no more.
bool CommandStream::GrowForCommand(size_t kindAt, size_t payloadAt, size_t payloadBytes)
{
    size_t capacity = m_Capacity;
    if (kindAt + 4 > capacity)
        capacity = GrownCommandCapacity(capacity, m_GrowthStep, kindAt, 4);
    if (payloadAt + payloadBytes > capacity)
        capacity = GrownCommandCapacity(capacity, m_GrowthStep, payloadAt, payloadBytes);
    return GrowTo(capacity);
}

void CommandStream::ZeroGap(size_t from, size_t to)
{
    std::memset(m_Data + from, 0, to - from);
}

uint8_t* CommandStream::Reserve(size_t bytes, size_t alignment)
{
    const size_t start = AlignOffset(m_Size, alignment);
    if (start + bytes > m_Capacity && !GrowTo(GrownCommandCapacity(m_Capacity, m_GrowthStep, start, bytes)))
        return nullptr;
    if (start > m_Size)
        ZeroGap(m_Size, start);
    m_Size = start + bytes;
    return m_Data + start;
}
