#pragma once
// A ring of variable-size records: producers on any thread reserve, fill and commit records; one
// consumer reads them in reservation order. Each record is a 32-bit length and the payload, the
// whole rounded up to a multiple of 4; a record may wrap from the end of the data to its start.
// One byte of the ring always stays free, so equal offsets mean empty.
#include <atomic>
#include <cstdint>

class AtomicCircularBuffer
{
public:
    // sizeInBytes must be a power of two, at least 8.
    explicit AtomicCircularBuffer(int32_t sizeInBytes);
    ~AtomicCircularBuffer();
    AtomicCircularBuffer(const AtomicCircularBuffer&) = delete;
    AtomicCircularBuffer& operator=(const AtomicCircularBuffer&) = delete;

    // Bytes a record of payloadSize takes in the ring.
    static int32_t RecordSize(int32_t payloadSize) { return (payloadSize + 7) & ~3; }

    // Producer side. Reserve returns the record (its length word), or null when the ring lacks room.
    uint32_t* Reserve(int32_t payloadSize);
    void Write(uint32_t* record, const void* payload);
    // Waits for the records reserved before this one to be committed, then publishes it.
    void Commit(uint32_t* record);

    // Consumer side: copies the next committed record's payload (up to capacity bytes), frees it and
    // returns its length; -1 when no record is committed.
    int32_t Read(void* destination, int32_t capacity);

    int32_t GetSize() const { return m_Size; }

private:
    int32_t OffsetOf(const uint32_t* record) const;
    void CopyIn(int32_t offset, const void* source, int32_t size);
    void CopyOut(int32_t offset, void* destination, int32_t size) const;

    uint8_t* m_Data = nullptr;
    uint8_t* m_DataEnd = nullptr;
    int32_t m_Size = 0;
    std::atomic<int32_t> m_ReadOffset{0};
    std::atomic<int32_t> m_CommitOffset{0};
    std::atomic<int32_t> m_ReserveOffset{0};
};
