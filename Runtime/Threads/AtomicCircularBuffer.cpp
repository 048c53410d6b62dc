/*
 * Producers move the reserve offset by compare-and-swap, fill their bytes, then move the commit
 * offset in the same order, and the consumer moves the read offset behind them. Bytes from read to
 * commit are ready to be read; those from commit to reserve are still being filled. Each reserved
 * record must therefore be committed, or every later Commit waits for it forever.
 */
#include "Runtime/Threads/AtomicCircularBuffer.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/MemoryManager.h"

AtomicCircularBuffer::AtomicCircularBuffer(int32_t sizeInBytes)
{
    // Offsets wrap by masking with size - 1, which works only for a power of two. On failure the
    // size stays 0, so Reserve returns null and Read returns -1.
    if (sizeInBytes < 8 || (sizeInBytes & (sizeInBytes - 1)) != 0)
    {
        AssertString("AtomicCircularBuffer size must be a power of two of at least 8 bytes");
        return;
    }
    m_Data = static_cast<uint8_t*>(ORVAN_MALLOC_ALIGNED(kMemThread, sizeInBytes, 16));
    if (m_Data == nullptr)
        return;
    m_Size = sizeInBytes;
    m_DataEnd = m_Data + sizeInBytes;
}

AtomicCircularBuffer::~AtomicCircularBuffer()
{
    if (m_Data != nullptr)
        ORVAN_FREE(kMemThread, m_Data);
}

uint32_t* AtomicCircularBuffer::Reserve(int32_t payloadSize)
{
    if (payloadSize < 0 || m_Size == 0)
        return nullptr;
    const int32_t mask = m_Size - 1;
    // The length word plus the payload, rounded up to 4: a payload of 5 takes 12 bytes. The 64-bit
    // sum cannot overflow for a huge payloadSize.
    const int64_t need = (static_cast<int64_t>(payloadSize) + 7) & ~int64_t(3);
    int32_t reserve = m_ReserveOffset.load(std::memory_order_relaxed);
    for (;;)
    {
        // Free bytes between the reserve offset and the consumer, keeping one byte free.
        const int32_t read = m_ReadOffset.load(std::memory_order_acquire);
        // In an empty ring of 16 with both offsets at 0 this gives 15; after a 12-byte record it
        // gives (0 - 12 - 1) & 15 = 3.
        const int32_t available = (read - reserve - 1) & mask;
        if (need > available)
            return nullptr;
        const int32_t next = static_cast<int32_t>((reserve + need) & mask);
        if (m_ReserveOffset.compare_exchange_weak(reserve, next, std::memory_order_acq_rel, std::memory_order_relaxed))
            break;
    }
    // Offsets and the ring size are multiples of 4, so the length word never straddles the end;
    // only the payload can wrap.
    uint32_t* record = reinterpret_cast<uint32_t*>(m_Data + reserve);
    *record = static_cast<uint32_t>(payloadSize);
    return record;
}

int32_t AtomicCircularBuffer::OffsetOf(const uint32_t* record) const
{
    return static_cast<int32_t>(reinterpret_cast<const uint8_t*>(record) - m_Data);
}

void AtomicCircularBuffer::CopyIn(int32_t offset, const void* source, int32_t size)
{
    // The part up to the end of the data; the rest, often 0 bytes, continues at the start.
    const int32_t first = std::min(size, m_Size - offset);
    std::memcpy(m_Data + offset, source, first);
    std::memcpy(m_Data, static_cast<const uint8_t*>(source) + first, size - first);
}

void AtomicCircularBuffer::CopyOut(int32_t offset, void* destination, int32_t size) const
{
    const int32_t first = std::min(size, m_Size - offset);
    std::memcpy(destination, m_Data + offset, first);
    std::memcpy(static_cast<uint8_t*>(destination) + first, m_Data, size - first);
}

void AtomicCircularBuffer::Write(uint32_t* record, const void* payload)
{
    const int32_t offset = OffsetOf(record);
    CopyIn((offset + 4) & (m_Size - 1), payload, static_cast<int32_t>(*record));
}

void AtomicCircularBuffer::Commit(uint32_t* record)
{
    const int32_t offset = OffsetOf(record);
    const int32_t end = (offset + RecordSize(static_cast<int32_t>(*record))) & (m_Size - 1);
    for (;;)
    {
        // Reset on each round, because a failed exchange overwrites it with the current commit
        // offset.
        int32_t expected = offset;
        if (m_CommitOffset.compare_exchange_strong(expected, end, std::memory_order_acq_rel, std::memory_order_acquire))
            return;
        std::this_thread::sleep_for(std::chrono::microseconds(1));
    }
}

int32_t AtomicCircularBuffer::Read(void* destination, int32_t capacity)
{
    const int32_t read = m_ReadOffset.load(std::memory_order_relaxed);
    if (read == m_CommitOffset.load(std::memory_order_acquire))
        return -1;
    const int32_t length = static_cast<int32_t>(*reinterpret_cast<const uint32_t*>(m_Data + read));
    // A payload longer than capacity is cut, yet the full length is returned and the whole record
    // is freed, so a result above capacity tells the caller that the tail is lost.
    CopyOut((read + 4) & (m_Size - 1), destination, std::min(length, std::max(capacity, 0)));
    // Release order makes the copy finish before a producer can see the space as free and
    // overwrite it.
    m_ReadOffset.store((read + RecordSize(length)) & (m_Size - 1), std::memory_order_release);
    return length;
}
