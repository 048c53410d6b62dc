/*
 * Serves the kit's reads from an engine file through a one-page buffer, with a direct path for
 * what the page cannot hold. Both paths start at the stored position and advance it, so a read
 * goes on where the last one ended. A failure clears the ok flag, and nothing here sets it again.
 */
#include "Runtime/GI/Enlighten/OrvanGeoStream.h"

#include <cstring>

#include "Runtime/Files/File.h"

OrvanGeoStream::OrvanGeoStream(File& accessor) : m_Accessor(accessor), m_FileLength(accessor.GetFileLength())
{
}

bool OrvanGeoStream::Fail()
{
    m_Ok = false;
    return false;
}

bool OrvanGeoStream::SetPosition(int64_t position)
{
    if (position < 0)
        return Fail();
    m_Position = uint64_t(position);
    return true;
}

size_t OrvanGeoStream::Read(void* destination, size_t elementSize, size_t count)
{
    if (elementSize == 0 || count == 0)
        return 0;
    if (count > SIZE_MAX / elementSize)
    {
        Fail();
        return 0;
    }
    const uint64_t length = uint64_t(elementSize) * count;
    auto buffered = [&] { return m_Position >= m_BufferStart && m_Position + length <= m_BufferStart + m_BufferLength; };
    const uint64_t page = m_Position / kPageSize * kPageSize;
    // The page is loaded only for a read that fits inside it: 100 bytes at 5000 load the page at
    // 4096 and copy from offset 904, while 10 bytes at 4090 cross 4096 and go direct.
    if (!buffered() && m_Position + length <= page + kPageSize)
    {
        m_BufferLength = 0;
        const uint64_t delivered = m_Accessor.Read(page, m_Buffer, kPageSize);
        m_BufferStart = page;
        m_BufferLength = delivered;
    }
    if (buffered())
    {
        std::memcpy(destination, m_Buffer + (m_Position - m_BufferStart), size_t(length));
        m_Position += length;
        return count;
    }
    uint8_t* out = static_cast<uint8_t*>(destination);
    uint64_t remaining = length;
    while (remaining != 0)
    {
        const uint64_t delivered = m_Accessor.Read(m_Position, out, remaining < kLargestDirectRead ? remaining : kLargestDirectRead);
        if (delivered == 0)
        {
            // The file ended early; pieces already delivered stay in the destination, and the
            // position has moved past them.
            Fail();
            return 0;
        }
        out += delivered;
        m_Position += delivered;
        remaining -= delivered;
    }
    m_DirectReadDone = true;
    return count;
}
