/*
 * Serves reads from a caller's buffer, keeping the position within 0 to m_Size by clamping reads
 * and refusing outside seeks. Once m_Ok is cleared nothing sets it again.
 */
#include "Kits/GIKit/GeoStream.h"

#include <cstring>

namespace Geo
{
int64_t GetBytesLeft(const IGeoInputStream& stream)
{
    const int64_t left = stream.GetSize() - stream.GetPosition();
    return left > 0 ? left : 0;
}

MemoryInputStream::MemoryInputStream(const void* data, size_t size)
    : m_Data(static_cast<const uint8_t*>(data)), m_Size(data != nullptr ? size : 0)
{
}

size_t MemoryInputStream::Read(void* destination, size_t elementSize, size_t count)
{
    if (elementSize == 0 || count == 0)
        return 0;
    const size_t left = size_t(GetBytesLeft(*this));
    // With 10 bytes left, a request for four 4-byte elements delivers 2 and moves the position by
    // 8.
    const size_t whole = left / elementSize < count ? left / elementSize : count;
    if (whole != 0)
        std::memcpy(destination, m_Data + m_Position, whole * elementSize);
    m_Position += int64_t(whole * elementSize);
    if (whole != count)
        m_Ok = false;
    return whole;
}

bool MemoryInputStream::SetPosition(int64_t position)
{
    if (position < 0 || position > int64_t(m_Size))
    {
        m_Ok = false;
        return false;
    }
    m_Position = position;
    return true;
}
}
