#pragma once
// A first-in first-out ring of variable-size records in one fixed buffer. Records are released
// in any order, but their space comes back only in allocation order.
#include <cstdint>

#include "Runtime/Memory/MemLabel.h"

class RingBufferAllocator
{
public:
    static constexpr uint16_t kMagic = 0xABCD;
    static constexpr uint32_t kHeaderSize = 8;

    RingBufferAllocator() = default;
    ~RingBufferAllocator() { Destroy(); }
    RingBufferAllocator(const RingBufferAllocator&) = delete;
    RingBufferAllocator& operator=(const RingBufferAllocator&) = delete;

    // The capacity is rounded up to a multiple of 4; false when the buffer cannot be allocated.
    bool Create(uint32_t capacity, MemLabelId label);
    void Destroy();

    // Null when the record does not fit in the free space.
    void* Allocate(uint32_t size);
    void Release(void* ptr);
    // Returns the space of released records at the old end, in allocation order.
    void Reclaim(bool force);
    bool IsEmpty();

    uint32_t GetCapacity() const { return m_Capacity; }
    // The record's offset from the buffer start (its header's offset).
    uint32_t OffsetOf(const void* ptr) const;
    bool IsWrapped(const void* ptr) const;

private:
    struct Header
    {
        uint16_t magic;
        uint8_t released;
        uint8_t wrapped; // the next record starts at the buffer start
        uint32_t length; // header + requested size, rounded up to 4
    };
    static_assert(sizeof(Header) == kHeaderSize);

    static Header* HeaderOf(const void* ptr) { return reinterpret_cast<Header*>(static_cast<char*>(const_cast<void*>(ptr)) - kHeaderSize); }
    char* EndOf(Header* record) const { return reinterpret_cast<char*>(record) + record->length; }

    Header* m_Newest = nullptr;
    Header* m_Oldest = nullptr;
    char* m_Buffer = nullptr;
    uint32_t m_Capacity = 0;
    MemLabelId m_Label = kMemDefault;
};
