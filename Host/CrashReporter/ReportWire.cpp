/*
 * Turns report fields into bytes and back. The append functions write a key, the field number
 * shifted left by three with the wire type in the low bits, and then the value. WireReader walks a
 * buffer it doesn't own: Next reads a key and its value, which the accessors return until a later
 * field replaces it.
 */
#include "Host/CrashReporter/ReportWire.h"

namespace host::crashreporter
{
size_t VarintSize(uint64_t value)
{
    size_t size = 1;
    while (value >= 0x80)
    {
        value >>= 7;
        ++size;
    }
    return size;
}

size_t EncodeVarint(uint64_t value, uint8_t* out)
{
    size_t size = 0;
    while (value >= 0x80)
    {
        // The cast keeps the low eight bits, so seven value bits go out with the continuation bit
        // set: 300 becomes 0xAC, then 0x02.
        out[size++] = static_cast<uint8_t>(value | 0x80);
        value >>= 7;
    }
    out[size++] = static_cast<uint8_t>(value);
    return size;
}

void AppendVarint(std::vector<uint8_t>& out, uint64_t value)
{
    uint8_t bytes[10];
    const size_t size = EncodeVarint(value, bytes);
    out.insert(out.end(), bytes, bytes + size);
}

void AppendVarintField(std::vector<uint8_t>& out, uint32_t field, uint64_t value)
{
    AppendVarint(out, (uint64_t(field) << 3) | kWireVarint);
    AppendVarint(out, value);
}

void AppendBytesField(std::vector<uint8_t>& out, uint32_t field, std::string_view bytes)
{
    AppendVarint(out, (uint64_t(field) << 3) | kWireLengthDelimited);
    AppendVarint(out, bytes.size());
    out.insert(out.end(), bytes.begin(), bytes.end());
}

bool WireReader::ReadVarint(uint64_t& value)
{
    value = 0;
    // Shifts run from 0 to 63, ten bytes at most; a varint that still continues after the tenth is
    // refused.
    for (int shift = 0; shift < 64; shift += 7)
    {
        if (m_Data >= m_End)
            return false;
        const uint8_t byte = *m_Data++;
        value |= uint64_t(byte & 0x7F) << shift;
        if ((byte & 0x80) == 0)
            return true;
    }
    return false;
}

bool WireReader::Next(uint32_t& field, uint8_t& wireType)
{
    if (m_Failed || m_Data >= m_End)
        return false;
    uint64_t key = 0;
    if (!ReadVarint(key) || (key >> 3) == 0 || (key >> 3) > UINT32_MAX)
    {
        m_Failed = true;
        return false;
    }
    field = static_cast<uint32_t>(key >> 3);
    wireType = static_cast<uint8_t>(key & 7);
    if (wireType == kWireVarint)
    {
        if (!ReadVarint(m_Varint))
            m_Failed = true;
    }
    else if (wireType == kWireLengthDelimited)
    {
        uint64_t length = 0;
        // Checked against the bytes left before the view is made, so m_Bytes can't reach past the
        // input.
        if (!ReadVarint(length) || length > static_cast<uint64_t>(m_End - m_Data))
            m_Failed = true;
        else
        {
            m_Bytes = std::string_view(reinterpret_cast<const char*>(m_Data), static_cast<size_t>(length));
            m_Data += length;
        }
    }
    else
        m_Failed = true;
    return !m_Failed;
}
}
