#include "Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveByteReader.h"

#include <cstring>

#include "Runtime/VirtualFileSystem/FileAccessor.h"

ArchiveByteReader::ArchiveByteReader(const uint8_t* data, uint64_t size)
    : m_Data(data)
    , m_File(nullptr)
    , m_End(size)
    , m_Position(0)
{
}

ArchiveByteReader::ArchiveByteReader(FileAccessor& file, uint64_t end)
    : m_Data(nullptr)
    , m_File(&file)
    , m_End(end)
    , m_Position(0)
{
}

bool ArchiveByteReader::Seek(uint64_t position)
{
    if (position > m_End)
        return false;
    m_Position = position;
    return true;
}

uint64_t ArchiveByteReader::ReadAt(uint64_t position, uint64_t count, void* destination)
{
    if (position >= m_End)
        return 0;
    if (count > m_End - position)
        count = m_End - position;
    if (m_Data != nullptr)
    {
        std::memcpy(destination, m_Data + position, count);
        return count;
    }
    uint64_t total = 0;
    while (total < count)
    {
        uint64_t read = 0;
        if (!m_File->ReadAt(position + total, count - total, static_cast<uint8_t*>(destination) + total, &read) || read == 0)
            break;
        total += read;
    }
    return total;
}

bool ArchiveByteReader::ReadBytes(void* destination, uint64_t count)
{
    if (count > Remaining())
        return false;
    if (count != 0 && ReadAt(m_Position, count, destination) != count)
        return false;
    m_Position += count;
    return true;
}

bool ArchiveByteReader::Skip(uint64_t count)
{
    if (count > Remaining())
        return false;
    m_Position += count;
    return true;
}

bool ArchiveByteReader::ReadU16(uint16_t& value)
{
    uint8_t bytes[2];
    if (!ReadBytes(bytes, 2))
        return false;
    value = static_cast<uint16_t>((bytes[0] << 8) | bytes[1]);
    return true;
}

bool ArchiveByteReader::ReadU32(uint32_t& value)
{
    uint8_t bytes[4];
    if (!ReadBytes(bytes, 4))
        return false;
    value = (static_cast<uint32_t>(bytes[0]) << 24) | (static_cast<uint32_t>(bytes[1]) << 16) | (static_cast<uint32_t>(bytes[2]) << 8) | bytes[3];
    return true;
}

bool ArchiveByteReader::ReadU64(uint64_t& value)
{
    uint8_t bytes[8];
    if (!ReadBytes(bytes, 8))
        return false;
    value = 0;
    for (uint8_t byte : bytes)
        value = (value << 8) | byte;
    return true;
}

bool ArchiveByteReader::ReadI64(int64_t& value)
{
    uint64_t bits = 0;
    if (!ReadU64(bits))
        return false;
    value = static_cast<int64_t>(bits);
    return true;
}

ArchiveByteReader::StringResult ArchiveByteReader::ReadString(core::string& text, size_t maxLength)
{
    text.clear();
    char chunk[64];
    while (true)
    {
        const uint64_t read = ReadAt(m_Position, sizeof(chunk), chunk);
        if (read == 0)
            return text.empty() ? kStringShort : kStringOk;
        const void* nul = std::memchr(chunk, 0, static_cast<size_t>(read));
        const size_t length = nul != nullptr ? static_cast<size_t>(static_cast<const char*>(nul) - chunk) : static_cast<size_t>(read);
        if (text.size() + length > maxLength)
            return kStringTooLong;
        text.append(chunk, length);
        if (nul != nullptr)
        {
            m_Position += length + 1;
            return kStringOk;
        }
        m_Position += read;
    }
}
