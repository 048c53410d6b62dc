#pragma once
// A growable byte buffer for recording commands: values are appended at aligned offsets and the
// storage grows by at least a fixed step. Storage is aligned to 64 bytes.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "Runtime/Memory/MemLabel.h"

class GrowableBuffer;

// Grows the capacity by the larger of (end - start) and the growth step. False when the storage
// could not grow; the buffer is then unchanged.
bool GrowableBufferGrow(GrowableBuffer& buffer, size_t start, size_t end);

class GrowableBuffer
{
public:
    static constexpr size_t kAlignment = 64;

    GrowableBuffer(MemLabelId label, size_t initialCapacity, size_t growthStep);
    GrowableBuffer(const GrowableBuffer& other);
    GrowableBuffer& operator=(const GrowableBuffer&) = delete;
    ~GrowableBuffer();

    // Appends value at the next multiple of alignment; the size advances to the end of the value
    // rounded up to the alignment. Returns the value's offset, or -1 when the buffer could not grow.
    template<typename T>
    ptrdiff_t WriteValue(const T& value, size_t alignment = alignof(T))
    {
        static_assert(std::is_trivially_copyable_v<T>);
        const size_t start = RoundUp(m_Size, alignment);
        const size_t end = start + RoundUp(sizeof(T), alignment);
        if (m_Capacity < end && !GrowableBufferGrow(*this, start, end))
            return -1;
        m_Size = end;
        std::memcpy(m_Data + start, &value, sizeof(T));
        return static_cast<ptrdiff_t>(start);
    }

    const uint8_t* data() const { return m_Data; }
    size_t size() const { return m_Size; }
    size_t capacity() const { return m_Capacity; }
    size_t growth_step() const { return m_GrowthStep; }
    MemLabelId get_memory_label() const { return m_Label; }

private:
    friend bool GrowableBufferGrow(GrowableBuffer&, size_t, size_t);

    static size_t RoundUp(size_t value, size_t alignment) { return (value + alignment - 1) / alignment * alignment; }

    MemLabelId m_Label;
    uint8_t* m_Data;
    size_t m_Capacity;
    size_t m_Size;
    size_t m_GrowthStep;
};
