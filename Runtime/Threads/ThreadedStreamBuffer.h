#pragma once
// A byte stream from one writer to one reader.
//
// Modes: 0 threaded (writer and reader on different threads; a side that runs out of room or
// data spins, then sleeps on its semaphore), 1 read-only over an external buffer, 2 growable (one
// thread records and reads; the buffer grows instead of waiting).
//
// Each side keeps an offset and a wrap base (the buffer sizes it has wrapped past); published
// positions are base + offset and only grow (modulo 2^32). The writer may fill up to the reader's
// position + the buffer size, the reader may read up to the writer's position. Both sides must
// make the same sequence of (size, alignment) requests so that they wrap at the same places: a
// request that does not fit before the end of the buffer starts at offset 0 on both sides.
#include <atomic>
#include <cstdint>
#include <cstring>

#include "Runtime/Memory/MemLabel.h"

class PlatformSemaphore;

class ThreadedStreamBuffer
{
public:
    enum Mode : int32_t
    {
        kModeThreaded = 0,
        kModeReadOnly = 1,
        kModeGrowable = 2,
    };

    static constexpr int32_t kDefaultStreamingChunk = 4096;
    static constexpr int32_t kSpinsBeforeSleep = 10000;

    using WaitNotification = void (*)(int waiting);
    using IdleHook = bool (*)();
    using AtomicHook = void (*)(ThreadedStreamBuffer* buffer);

    // Threaded (0) or growable (2) stream of the given size under the label.
    ThreadedStreamBuffer(Mode mode, int32_t size, MemLabelId label);
    // Read-only over the external buffer, whose whole content is readable at once.
    ThreadedStreamBuffer(const void* buffer, int32_t size);
    // Growable, starting empty.
    explicit ThreadedStreamBuffer(MemLabelId label);
    virtual ~ThreadedStreamBuffer();
    ThreadedStreamBuffer(const ThreadedStreamBuffer&) = delete;
    ThreadedStreamBuffer& operator=(const ThreadedStreamBuffer&) = delete;

    // (Re)creates the stream: frees what it owned and allocates size bytes.
    bool Create(Mode mode, int32_t size);
    // Releases what the stream owns; every field and hook back to 0, mode 1.
    virtual void Reset();

    Mode GetMode() const { return m_Mode; }
    // Half the buffer in threaded mode: writes up to this size always fit eventually; larger
    // payloads go through WriteStreamingData.
    int32_t GetLargestSingleWrite() const { return m_LargestSingleWrite; }
    int32_t GetBufferSize() const { return m_Writer.bufferSize; }

    // Writer side. Null when the write is refused: it could never fit (larger than the buffer, or
    // wrapping to the start would need more room than the data written before it frees), the
    // stream is read-only, or the buffer could not grow.
    void* GetWriteDataPointer(int32_t size, int32_t alignment)
    {
        int32_t position = AlignUp(m_Writer.offset, alignment);
        int32_t end = position + size;
        if (end > m_Writer.limit)
        {
            if (!HandleWriteOverflow(position, end, size))
                return nullptr;
        }
        m_Writer.offset = end;
        return m_Writer.buffer + position;
    }
    template<typename T>
    bool WriteValueType(const T& value, int32_t alignment = alignof(T))
    {
        void* target = GetWriteDataPointer(static_cast<int32_t>(sizeof(T)), alignment);
        if (target == nullptr)
            return false;
        std::memcpy(target, &value, sizeof(T));
        return true;
    }
    // Publishes everything written so far and wakes the reader if it sleeps.
    void WriteSubmitData();
    virtual void SignalConsumer();
    // Writes a 32-bit length, then the data in chunks, publishing after each chunk, so payloads of
    // any size pass through a small threaded stream.
    bool WriteStreamingData(const void* data, uint32_t size, int32_t alignment = 4, int32_t chunkSize = kDefaultStreamingChunk);

    // Growable streams: the bytes written so far start at offset 0 and end at the write offset.
    const uint8_t* GetWrittenData() const { return m_Writer.buffer; }
    int32_t GetWriteOffset() const { return m_Writer.offset; }
    // Growable streams: forgets everything written and read, keeping the buffer.
    void Rewind();

    // Reader side. Null when the read is refused: the writer would have refused the same request,
    // or it lies past the recorded data of a stream that has no writer to wait for.
    const void* GetReadDataPointer(int32_t size, int32_t alignment)
    {
        int32_t position = AlignUp(m_Reader.offset, alignment);
        int32_t end = position + size;
        if (end > m_Reader.limit)
        {
            if (!HandleReadUnderflow(position, end, size))
                return nullptr;
        }
        m_Reader.offset = end;
        return m_Reader.buffer + position;
    }
    template<typename T>
    bool ReadValueType(T& value, int32_t alignment = alignof(T))
    {
        const void* source = GetReadDataPointer(static_cast<int32_t>(sizeof(T)), alignment);
        if (source == nullptr)
            return false;
        std::memcpy(&value, source, sizeof(T));
        return true;
    }
    // Publishes what was read, freeing its room, and wakes the writer if it sleeps.
    void ReadReleaseData();
    // The read position last published (what the writer may reuse up to).
    uint32_t GetPublishedReadPosition() const { return m_ReadPosition.load(std::memory_order_acquire); }
    // The mirror of WriteStreamingData: copies at most capacity bytes to destination (when given),
    // consumes the whole payload and returns its recorded length; -1 when refused.
    int64_t ReadStreamingData(void* destination, uint32_t capacity, int32_t alignment = 4, int32_t chunkSize = kDefaultStreamingChunk);

    // Hooks; see the waits in the source.
    void SetReaderWaitNotification(WaitNotification notification) { m_ReaderWaitNotification = notification; }
    void SetWriterWaitNotification(WaitNotification notification) { m_WriterWaitNotification = notification; }
    void SetReaderIdleHook(IdleHook hook) { m_ReaderIdleHook = hook; }
    void SetAtomicHook(AtomicHook hook) { m_AtomicHook = hook; }

protected:
    // Returns false when the request is refused; otherwise position and end are where it goes.
    virtual bool HandleReadUnderflow(int32_t& position, int32_t& end, int32_t size);
    virtual bool HandleWriteOverflow(int32_t& position, int32_t& end, int32_t size);

private:
    static int32_t AlignUp(int32_t offset, int32_t alignment)
    {
        return alignment > 1 ? (offset + alignment - 1) & ~(alignment - 1) : offset;
    }
    void ClearFields();
    void ReleaseOwned();
    int32_t StreamingChunk(int32_t alignment, int32_t chunkSize) const;
    int32_t WriteLimit() const;
    int32_t ReadLimit() const;
    void WakeReader();
    void WakeWriter();

    struct alignas(64) Side
    {
        uint8_t* buffer;
        int32_t offset;
        int32_t limit;
        int32_t bufferSize;
        uint32_t base;
        // Set by the other side before it sleeps; cleared (1 -> 0) by whoever wakes it.
        std::atomic<int32_t> otherWaiting;
    };

    Mode m_Mode;
    // Whether the busy paths may skip the full fence of the wake-up handshake (see AsymmetricFence.h).
    bool m_AsymmetricFences;
    int32_t m_LargestSingleWrite;
    uint8_t* m_Buffer;
    MemLabelId m_Label;
    bool m_OwnsBuffer;
    PlatformSemaphore* m_WriterSemaphore;
    PlatformSemaphore* m_ReaderSemaphore;
    alignas(64) std::atomic<uint32_t> m_ReadPosition;
    alignas(64) std::atomic<uint32_t> m_WritePosition;
    // Reader group: otherWaiting is the writer-waiting flag.
    Side m_Reader;
    // Writer group: otherWaiting is the reader-waiting flag.
    Side m_Writer;
    alignas(64) WaitNotification m_ReaderWaitNotification;
    WaitNotification m_WriterWaitNotification;
    IdleHook m_ReaderIdleHook;
    AtomicHook m_AtomicHook;
};
