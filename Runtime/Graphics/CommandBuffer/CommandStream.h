#pragma once
// The growable byte block a command buffer records into: 64-byte aligned data, a small first capacity and a
// large growth step, so that short buffers stay small and long ones reallocate rarely.
#include <cstddef>
#include <cstdint>

#include "Runtime/Memory/MemLabel.h"

class CommandStream
{
public:
    static constexpr size_t kInitialCapacity = 256;
    static constexpr size_t kGrowthStep = 8192;
    static constexpr size_t kDataAlignment = 64;

    explicit CommandStream(MemLabelId label);
    // A byte copy with the same capacity and growth step.
    CommandStream(MemLabelId label, const CommandStream& source);
    CommandStream(const CommandStream&) = delete;
    CommandStream& operator=(const CommandStream&) = delete;
    ~CommandStream();

    // Space for bytes at the next position aligned to alignment; null when the block could not grow (nothing
    // is then written and the used size stays).
    uint8_t* Reserve(size_t bytes, size_t alignment);
    void Clear() { m_Size = 0; }
    // Drops what was reserved past size (a command whose payload could not be reserved).
    void Truncate(size_t size) { m_Size = size < m_Size ? size : m_Size; }

    const uint8_t* Data() const { return m_Data; }
    size_t Size() const { return m_Size; }
    size_t Capacity() const { return m_Capacity; }
    size_t GrowthStep() const { return m_GrowthStep; }

private:
    MemLabelId m_Label;
    uint8_t* m_Data = nullptr;
    size_t m_Capacity = 0;
    size_t m_Size = 0;
    size_t m_GrowthStep = kGrowthStep;
};

inline size_t AlignCommandOffset(size_t offset, size_t alignment)
{
    return (offset + alignment - 1) & ~(alignment - 1);
}
