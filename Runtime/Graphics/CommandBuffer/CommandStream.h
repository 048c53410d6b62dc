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
    // Space for a command: its 4-byte kind, then payloadBytes at payloadAlignment. The block grows as two
    // reserves in a row would grow it. False, with nothing reserved, when it could not grow.
    bool ReserveCommand(size_t payloadBytes, size_t payloadAlignment, uint8_t*& kindSlot, uint8_t*& payloadSlot)
    {
        const size_t kindAt = AlignOffset(m_Size, 4);
        const size_t payloadAt = AlignOffset(kindAt + 4, payloadAlignment);
        const size_t end = payloadAt + payloadBytes;
        if (end > m_Capacity && !GrowForCommand(kindAt, payloadAt, payloadBytes))
            return false;
        // Alignment gaps are zeroed so that two recordings of the same commands give the same bytes.
        if (kindAt != m_Size)
            ZeroGap(m_Size, kindAt);
        if (payloadAt != kindAt + 4)
            ZeroGap(kindAt + 4, payloadAt);
        m_Size = end;
        kindSlot = m_Data + kindAt;
        payloadSlot = m_Data + payloadAt;
        return true;
    }
    void Clear() { m_Size = 0; }

    const uint8_t* Data() const { return m_Data; }
    size_t Size() const { return m_Size; }
    size_t Capacity() const { return m_Capacity; }
    size_t GrowthStep() const { return m_GrowthStep; }

private:
    static size_t AlignOffset(size_t offset, size_t alignment) { return (offset + alignment - 1) & ~(alignment - 1); }
    bool GrowTo(size_t capacity);
    bool GrowForCommand(size_t kindAt, size_t payloadAt, size_t payloadBytes);
    void ZeroGap(size_t from, size_t to);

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
