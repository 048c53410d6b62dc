/*
 * Implements the reference-counted release of upload and certificate handlers, and the body
 * supplier that holds its bytes in memory. A single read position is shared by copying reads, by
 * peeking followed by Advance, and by the progress; Rewind sets it back to send the body again.
 */
#include "Services/WebRequest/UploadHandler.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Memory/MemoryManager.h"

void UploadHandler::Release()
{
    // fetch_sub answers the count before the subtraction, so 1 means this was the last reference.
    // A new handler starts at 1, which belongs to its creator.
    if (m_ReferenceCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
        ORVAN_DELETE(this, kMemWebRequest);
}

void CertificateHandler::Release()
{
    if (m_ReferenceCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
        ORVAN_DELETE(this, kMemWebRequest);
}

UploadHandlerRaw::UploadHandlerRaw(const void* bytes, size_t length)
{
    if (bytes != nullptr && length != 0)
        m_Data.assign(static_cast<const uint8_t*>(bytes), static_cast<const uint8_t*>(bytes) + length);
}

// The answer is in bytes, not elements: with 10 bytes left, elements of 4 and a count of 5, it
// copies 10 and returns 10. The end of the data gives 0, a handler without data kNoData.
uint64_t UploadHandlerRaw::ReadData(void* destination, size_t elementSize, size_t count)
{
    const size_t size = m_Data.size();
    if (size == 0)
        return kNoData;
    // Advance does not clamp, so the position may lie past the end; leaving here keeps the
    // subtraction below from wrapping.
    if (m_Position >= size)
        return 0;
    // size x count cannot wrap into a small number and read past the data.
    const size_t wanted = (elementSize != 0 && count > SIZE_MAX / elementSize) ? SIZE_MAX : elementSize * count;
    const size_t copied = std::min(wanted, size - m_Position);
    std::memcpy(destination, m_Data.data() + m_Position, copied);
    m_Position += copied;
    return copied;
}

// The count goes in as the limit and comes out as the bytes available at the returned pointer,
// which stays owned by the handler.
const uint8_t* UploadHandlerRaw::PeekChunk(size_t& count)
{
    if (!m_Data.empty() && m_Position < m_Data.size())
    {
        count = std::min(count, m_Data.size() - m_Position);
        return m_Data.data() + m_Position;
    }
    count = 0;
    return nullptr;
}

float UploadHandlerRaw::GetProgress() const
{
    // Nothing to send counts as complete, and the division by zero is avoided.
    if (m_Data.empty())
        return 1.0f;
    return static_cast<float>(static_cast<double>(m_Position) / static_cast<double>(m_Data.size()));
}

UploadHandlerRaw* CreateUploadHandlerRaw(const void* bytes, size_t length)
{
    return ORVAN_NEW(UploadHandlerRaw, kMemWebRequest, bytes, length);
}

UploadHandlerRaw* CreateUploadHandlerRaw(ScriptingObjectPtr wrapper, const void* bytes, size_t length)
{
    UploadHandlerRaw* handler = CreateUploadHandlerRaw(length != 0 ? bytes : nullptr, length);
    handler->BindWrapper(wrapper);
    return handler;
}
