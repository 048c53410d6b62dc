/*
 * Passes bytes from one writer to one reader through a ring, records them in a buffer that grows,
 * or re-reads a fixed recording. Each side keeps a private offset and a base that advances by the
 * buffer size at every wrap, and publishes their sum as a 32-bit running position from which the
 * other side computes its limit. The overflow and underflow handlers refresh that limit, then
 * wrap, grow, wait or refuse as the mode requires. Nothing in the stream marks a wrap or a piece,
 * so the reader must repeat the writer's requests with the same sizes and alignments.
 */
#include "Runtime/Threads/ThreadedStreamBuffer.h"

#include <algorithm>
#include <climits>
#include <sched.h>

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Threads/AsymmetricFence.h"
#include "Runtime/Threads/CpuYield.h"
#include "Runtime/Threads/PlatformSemaphore.h"

namespace
{
constexpr int32_t kGrowableMinimumSize = 4096;
}

ThreadedStreamBuffer::ThreadedStreamBuffer(Mode mode, int32_t size, MemLabelId label)
{
    // Comes first because Create goes through Reset, which frees whatever the owning fields hold.
    // The label is set afterwards, since ClearFields resets it.
    ClearFields();
    m_Label = label;
    Create(mode, size);
}

ThreadedStreamBuffer::ThreadedStreamBuffer(const void* buffer, int32_t size)
{
    ClearFields();
    m_Mode = kModeReadOnly;
    // The memory stays the caller's: m_OwnsBuffer remains false, so it is not freed here and must
    // outlive the stream. The cast only fits the field's type, as writes are refused in this mode.
    m_Reader.buffer = static_cast<uint8_t*>(const_cast<void*>(buffer));
    m_Reader.bufferSize = size;
    // The whole recording counts as already submitted, so ReadLimit returns size.
    m_WritePosition.store(static_cast<uint32_t>(size), std::memory_order_relaxed);
}

ThreadedStreamBuffer::ThreadedStreamBuffer(MemLabelId label)
{
    ClearFields();
    m_Label = label;
    Create(kModeGrowable, 0);
}

ThreadedStreamBuffer::~ThreadedStreamBuffer()
{
    ReleaseOwned();
}

void ThreadedStreamBuffer::ClearFields()
{
    m_Mode = kModeReadOnly;
    m_AsymmetricFences = false;
    // Unlimited, as in a growable stream: a read-only stream re-reads a recording made by one and
    // must cut streamed data into the same chunks it was written in.
    m_LargestSingleWrite = INT_MAX;
    m_Buffer = nullptr;
    m_Label = kMemDefault;
    m_OwnsBuffer = false;
    m_WriterSemaphore = nullptr;
    m_ReaderSemaphore = nullptr;
    m_ReadPosition.store(0, std::memory_order_relaxed);
    m_WritePosition.store(0, std::memory_order_relaxed);
    for (Side* side : {&m_Reader, &m_Writer})
    {
        side->buffer = nullptr;
        side->offset = 0;
        side->limit = 0;
        side->bufferSize = 0;
        side->base = 0;
        side->otherWaiting.store(0, std::memory_order_relaxed);
    }
    m_ReaderWaitNotification = nullptr;
    m_WriterWaitNotification = nullptr;
    m_ReaderIdleHook = nullptr;
    m_AtomicHook = nullptr;
}

void ThreadedStreamBuffer::ReleaseOwned()
{
    if (m_OwnsBuffer && m_Buffer != nullptr)
        ORVAN_FREE(m_Label, m_Buffer);
    m_Buffer = nullptr;
    m_OwnsBuffer = false;
    ORVAN_DELETE(m_WriterSemaphore, kMemThread);
    ORVAN_DELETE(m_ReaderSemaphore, kMemThread);
    m_WriterSemaphore = nullptr;
    m_ReaderSemaphore = nullptr;
}

void ThreadedStreamBuffer::Reset()
{
    ReleaseOwned();
    ClearFields();
}

bool ThreadedStreamBuffer::Create(Mode mode, int32_t size)
{
    // Reset puts the default label back, so the label is carried across it. The old stream is gone
    // before the arguments are checked; a rejected call leaves an empty one.
    MemLabelId label = m_Label;
    Reset();
    m_Label = label;
    m_Mode = mode;
    if (size < 0 || (mode == kModeReadOnly))
    {
        AssertString("ThreadedStreamBuffer::Create needs a threaded or growable mode and a size of 0 or more");
        return false;
    }
    if (size > 0)
    {
        m_Buffer = static_cast<uint8_t*>(ORVAN_MALLOC_ALIGNED(m_Label, size, 64));
        if (m_Buffer == nullptr)
            return false;
        m_OwnsBuffer = true;
        m_Reader.buffer = m_Writer.buffer = m_Buffer;
        m_Reader.bufferSize = m_Writer.bufferSize = size;
        m_Writer.limit = size;
        m_Reader.limit = 0;
    }
    if (mode == kModeThreaded)
    {
        m_WriterSemaphore = ORVAN_NEW(PlatformSemaphore, kMemThread);
        m_ReaderSemaphore = ORVAN_NEW(PlatformSemaphore, kMemThread);
        // Padding aside, a request of at most half the buffer can always wrap. With 100 bytes, a
        // write of 50 only overflows from an offset above 50, so it is never larger than the
        // offset that HandleWriteOverflow compares it with.
        m_LargestSingleWrite = size / 2;
        m_AsymmetricFences = EnableAsymmetricFences();
    }
    else
    {
        m_LargestSingleWrite = INT_MAX;
    }
    return true;
}

// --- Writer ---------------------------------------------------------------------------------

void ThreadedStreamBuffer::Rewind()
{
    if (m_Mode != kModeGrowable)
    {
        ErrorString("ThreadedStreamBuffer: only a growable stream can be rewound");
        return;
    }
    // The buffer and its size are kept, so a new recording of the same length needs no growth.
    m_Writer.offset = m_Reader.offset = 0;
    m_Writer.base = m_Reader.base = 0;
    m_Writer.limit = m_Writer.bufferSize;
    m_Reader.limit = 0;
    m_WritePosition.store(0, std::memory_order_relaxed);
    m_ReadPosition.store(0, std::memory_order_relaxed);
}

void ThreadedStreamBuffer::WriteSubmitData()
{
    // The release store pairs with the acquire load in ReadLimit: a reader that sees the new
    // position also sees the bytes before it.
    m_WritePosition.store(m_Writer.base + static_cast<uint32_t>(m_Writer.offset), std::memory_order_release);
    SignalConsumer();
}

void ThreadedStreamBuffer::SignalConsumer()
{
    // Harmless in a growable stream, which has no semaphores: the flag tested there is only raised
    // by a threaded reader about to sleep.
    WakeReader();
}

// Called after a publication. A plain load first keeps the locked swap off the busy path; the
// fence pairs with the heavy fence of a side going to sleep, so either that side sees the
// publication or this load sees its flag.
void ThreadedStreamBuffer::WakeReader()
{
    LightFence(m_AsymmetricFences);
    int32_t expected = 1;
    if (m_Writer.otherWaiting.load(std::memory_order_relaxed) == 1 &&
        m_Writer.otherWaiting.compare_exchange_strong(expected, 0, std::memory_order_seq_cst))
        m_ReaderSemaphore->Signal();
}

// The mirror image of WakeReader. Each sleep flag lives in the Side of the thread that has to
// check it, so m_Reader.otherWaiting means that the writer sleeps.
void ThreadedStreamBuffer::WakeWriter()
{
    LightFence(m_AsymmetricFences);
    int32_t expected = 1;
    if (m_Reader.otherWaiting.load(std::memory_order_relaxed) == 1 &&
        m_Reader.otherWaiting.compare_exchange_strong(expected, 0, std::memory_order_seq_cst))
        m_WriterSemaphore->Signal();
}

int32_t ThreadedStreamBuffer::WriteLimit() const
{
    // Computed modulo 2^32, so running positions may wrap. The signed cast matters just after a
    // wrap: with 100 bytes, base 200 and the reader at 90, room is -10, which no request fits.
    // Once the reader reaches 240 - 100 = 140, the writer may fill offsets up to 40.
    uint32_t room = m_ReadPosition.load(std::memory_order_acquire) + static_cast<uint32_t>(m_Writer.bufferSize) - m_Writer.base;
    return std::min(m_Writer.bufferSize, static_cast<int32_t>(room));
}

// Makes room for a request ending at end. On a wrap position and end are changed for the caller;
// on false nothing may be written.
bool ThreadedStreamBuffer::HandleWriteOverflow(int32_t& position, int32_t& end, int32_t size)
{
    if (m_Mode == kModeGrowable)
    {
        // At least doubles the buffer, so many small writes cause few reallocations. From 0 bytes
        // an end of 100 gives 4096, from 4096 an end of 4100 gives 8192, and an end of 20000 gives
        // 20000.
        int32_t newSize = std::max(end, std::max(end < kGrowableMinimumSize ? kGrowableMinimumSize : 0, m_Writer.bufferSize * 2));
        void* grown = ORVAN_REALLOC_ALIGNED(m_Label, m_Buffer, newSize, 64);
        if (grown == nullptr)
            return false;
        m_Buffer = static_cast<uint8_t*>(grown);
        m_OwnsBuffer = true;
        // Growing can move the block, so both sides take the new address; pointers handed out
        // earlier must not be used any more.
        m_Reader.buffer = m_Writer.buffer = m_Buffer;
        m_Reader.bufferSize = m_Writer.bufferSize = newSize;
        m_Writer.limit = newSize;
        return true;
    }
    if (m_Mode == kModeReadOnly)
    {
        ErrorString("ThreadedStreamBuffer: cannot write to a read-only stream");
        return false;
    }
    // Everything before this request is written: publish it, so that a reader waiting inside the
    // record being written can reach the room this write waits for.
    m_WritePosition.store(m_Writer.base + static_cast<uint32_t>(m_Writer.offset), std::memory_order_release);
    if (end > m_Writer.bufferSize)
    {
        // At offset 0 the write needs the reader past its first size bytes, but the reader can
        // only get as far as what was written before: waiting for more would never end.
        if (size > m_Writer.offset)
        {
            AssertString("ThreadedStreamBuffer: write is larger than the stream allows; use WriteStreamingData");
            return false;
        }
        // The tail of the buffer is skipped, not filled. With 100 bytes, offset 90 and size 20,
        // end is 110: the base grows by 100 and the request becomes 0 to 20. The reader skips the
        // same 10 bytes when it makes the same request.
        m_Writer.offset = 0;
        m_Writer.base += static_cast<uint32_t>(m_Writer.bufferSize);
        end -= position;
        position = 0;
    }
    m_Writer.limit = WriteLimit();
    while (m_Writer.limit < end)
    {
        for (int spin = 0; spin < kSpinsBeforeSleep && m_Writer.limit < end; ++spin)
        {
            CpuYieldInline();
            m_Writer.limit = WriteLimit();
        }
        if (m_Writer.limit >= end)
            break;

        // The flag has to be up before the fence and the second check. Checked first, a release in
        // between would find no flag and send no signal.
        m_Reader.otherWaiting.store(1, std::memory_order_relaxed);
        HeavyFence(m_AsymmetricFences);
        // The reader may have released data between the last check and the flag; then take the
        // flag back and signal ourselves, or, if the reader already took it, its signal is coming.
        if (WriteLimit() >= end)
        {
            int32_t expected = 1;
            // Whoever swaps the flag from 1 to 0 owes exactly one signal, so each wait below is
            // matched by one and none is left over.
            if (m_Reader.otherWaiting.compare_exchange_strong(expected, 0, std::memory_order_seq_cst))
                m_WriterSemaphore->Signal();
        }
        // The position published above woke nobody. A reader asleep waiting for those bytes must
        // be woken now, or both sides would sleep.
        WakeReader();
        if (m_WriterWaitNotification)
            m_WriterWaitNotification(1);
        m_WriterSemaphore->WaitForSignal();
        if (m_WriterWaitNotification)
            m_WriterWaitNotification(0);
        // One release may free only part of the room, so the limit is checked again before leaving
        // the loop.
        m_Writer.limit = WriteLimit();
    }
    return true;
}

int32_t ThreadedStreamBuffer::StreamingChunk(int32_t alignment, int32_t chunkSize) const
{
    // A chunk must fit the largest single write, or a small threaded stream could never pass it.
    const int32_t granule = std::max(alignment, 4);
    // The mask needs a power of two as granule. A largest write of 50 with granule 4 gives 48, so
    // a piece still fits after it is rounded up.
    const int32_t largest = m_LargestSingleWrite & ~(granule - 1);
    // At least 1, so that the loops over the data always advance.
    return std::max(std::min(chunkSize, largest), 1);
}

bool ThreadedStreamBuffer::WriteStreamingData(const void* data, uint32_t size, int32_t alignment, int32_t chunkSize)
{
    // The size goes ahead of the data, which tells the reader how many pieces to expect.
    if (!WriteValueType<uint32_t>(size, 4))
        return false;
    const int32_t chunk = StreamingChunk(alignment, chunkSize);
    const int32_t granule = std::max(alignment, 4);
    const uint8_t* source = static_cast<const uint8_t*>(data);
    uint32_t remaining = size;
    while (remaining > 0)
    {
        const int32_t bytes = static_cast<int32_t>(std::min<uint32_t>(remaining, static_cast<uint32_t>(chunk)));
        const int32_t reserved = AlignUp(bytes, granule);
        // Up to an alignment of 4 no padding is requested: the size is aligned to 4 and every
        // piece is rounded up to a multiple of 4, so the offset already fits.
        uint8_t* target = static_cast<uint8_t*>(GetWriteDataPointer(reserved, alignment >= 5 ? alignment : 1));
        if (target == nullptr)
            return false;
        std::memcpy(target, source, bytes);
        source += bytes;
        remaining -= static_cast<uint32_t>(bytes);
        // Submitting each piece lets the reader free room for the next one, so the data may be
        // larger than the buffer. With a chunk of 48, 100 bytes go as 48, 48 and 4.
        WriteSubmitData();
    }
    // With a size of 0 the loop never runs, and this call is what publishes the size field.
    WriteSubmitData();
    return true;
}

// --- Reader ---------------------------------------------------------------------------------

void ThreadedStreamBuffer::ReadReleaseData()
{
    // From here on the writer may overwrite these bytes, so data must be copied or finished with
    // before the release.
    m_ReadPosition.store(m_Reader.base + static_cast<uint32_t>(m_Reader.offset), std::memory_order_release);
    if (m_Mode == kModeThreaded)
        WakeWriter();
}

int32_t ThreadedStreamBuffer::ReadLimit() const
{
    int32_t available = static_cast<int32_t>(m_WritePosition.load(std::memory_order_acquire) - m_Reader.base);
    // After a wrap the base can lie ahead of what the writer has published: base 200 and position
    // 190 give -10, which counts as nothing available.
    return std::min(m_Reader.bufferSize, std::max(available, 0));
}

bool ThreadedStreamBuffer::HandleReadUnderflow(int32_t& position, int32_t& end, int32_t size)
{
    if (m_Mode != kModeThreaded)
    {
        // One thread, or a fixed recording: there is no writer to wait for.
        m_Reader.limit = ReadLimit();
        if (end > m_Reader.limit)
        {
            ErrorString("ThreadedStreamBuffer: read past the end of the recorded data");
            return false;
        }
        return true;
    }

    // Release what was read before this request, for the same reason as the writer publishes.
    m_ReadPosition.store(m_Reader.base + static_cast<uint32_t>(m_Reader.offset), std::memory_order_release);
    if (end > m_Reader.bufferSize)
    {
        // The writer refused this request.
        if (size > m_Reader.offset)
        {
            AssertString("ThreadedStreamBuffer: read is larger than the stream allows; use ReadStreamingData");
            return false;
        }
        // Wraps on the same condition as the writer, which is what keeps both sides at the same
        // place in the buffer.
        m_Reader.offset = 0;
        m_Reader.base += static_cast<uint32_t>(m_Reader.bufferSize);
        end -= position;
        position = 0;
    }
    m_Reader.limit = ReadLimit();
    int spin = 0;
    while (m_Reader.limit < end)
    {
        if (m_AtomicHook)
            m_AtomicHook(this);
        // A hook that returns true restarts the count, which puts off sleeping while it still has
        // something to do.
        if (m_ReaderIdleHook && m_ReaderIdleHook())
            spin = 0;
        else
            CpuYieldInline();
        if (++spin < kSpinsBeforeSleep)
        {
            m_Reader.limit = ReadLimit();
            continue;
        }

        m_Writer.otherWaiting.store(1, std::memory_order_relaxed);
        HeavyFence(m_AsymmetricFences);
        // The writer may have submitted between the last check and the flag (see the writer).
        if (ReadLimit() >= end)
        {
            int32_t expected = 1;
            if (m_Writer.otherWaiting.compare_exchange_strong(expected, 0, std::memory_order_seq_cst))
                m_ReaderSemaphore->Signal();
        }
        // The position released at the top woke nobody, and the writer may be asleep waiting for
        // just that room.
        WakeWriter();
        if (m_ReaderWaitNotification)
            m_ReaderWaitNotification(1);
        if (m_AtomicHook)
            m_AtomicHook(this);
        m_ReaderSemaphore->WaitForSignal();
        if (m_AtomicHook)
            m_AtomicHook(this);
        if (m_ReaderWaitNotification)
            m_ReaderWaitNotification(0);
        spin = 0;
        m_Reader.limit = ReadLimit();
    }
    return true;
}

// Returns the size that was written, even if less was copied, or -1 on failure. A null destination
// skips the data. Alignment and chunk size must match those of WriteStreamingData, or the pieces
// are read from the wrong places.
int64_t ThreadedStreamBuffer::ReadStreamingData(void* destination, uint32_t capacity, int32_t alignment, int32_t chunkSize)
{
    uint32_t size = 0;
    if (!ReadValueType<uint32_t>(size, 4))
        return -1;
    if (destination != nullptr && size > capacity)
        ErrorString("ThreadedStreamBuffer: streamed data is larger than the destination; the rest is skipped");
    const int32_t chunk = StreamingChunk(alignment, chunkSize);
    const int32_t granule = std::max(alignment, 4);
    uint8_t* target = static_cast<uint8_t*>(destination);
    uint32_t done = 0;
    while (done < size)
    {
        const int32_t bytes = static_cast<int32_t>(std::min<uint32_t>(size - done, static_cast<uint32_t>(chunk)));
        const int32_t reserved = AlignUp(bytes, granule);
        const uint8_t* source = static_cast<const uint8_t*>(GetReadDataPointer(reserved, alignment >= 5 ? alignment : 1));
        if (source == nullptr)
            return -1;
        // Only the copy is capped; the loop still consumes every piece, so the next read starts at
        // the right place. For 100 bytes in pieces of 48 and a capacity of 60, it copies 48, 12
        // and 0.
        if (target != nullptr && done < capacity)
            std::memcpy(target + done, source, std::min<uint32_t>(static_cast<uint32_t>(bytes), capacity - done));
        done += static_cast<uint32_t>(bytes);
        ReadReleaseData();
    }
    // Releases the size field when there was no data and the loop did not run.
    ReadReleaseData();
    return size;
}
