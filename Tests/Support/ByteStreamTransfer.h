#pragma once
// Minimal binary stream transfers for tests: a writer that appends to a byte vector and a reader
// over one. 32-bit integers are byte-swapped when the stream has the other byte order; Align pads
// or skips to the next multiple of 4 bytes. The reader counts the bytes it is asked for, so tests
// can tell a read that stopped before touching the data.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace orvan::test
{
class ByteStreamWriteTransfer
{
public:
    explicit ByteStreamWriteTransfer(bool swapBytes = false)
        : m_Swap(swapBytes)
    {
    }

    bool NeedsSwap() const { return m_Swap; }

    void WriteInt32(int32_t value)
    {
        uint32_t bits = static_cast<uint32_t>(value);
        if (m_Swap)
            bits = __builtin_bswap32(bits);
        WriteBytes(&bits, 4);
    }
    void WriteBytes(const void* source, size_t byteCount)
    {
        const uint8_t* bytes = static_cast<const uint8_t*>(source);
        m_Bytes.insert(m_Bytes.end(), bytes, bytes + byteCount);
    }
    void Align() { m_Bytes.resize((m_Bytes.size() + 3) & ~size_t(3), 0); }

    const std::vector<uint8_t>& Bytes() const { return m_Bytes; }

private:
    std::vector<uint8_t> m_Bytes;
    bool m_Swap;
};

class ByteStreamReadTransfer
{
public:
    explicit ByteStreamReadTransfer(std::vector<uint8_t> bytes, bool swapBytes = false)
        : m_Bytes(std::move(bytes))
        , m_Swap(swapBytes)
    {
    }

    bool NeedsSwap() const { return m_Swap; }
    size_t Position() const { return m_Position; }
    size_t BytesLeft() const { return m_Bytes.size() - m_Position; }
    // Bytes handed out by ReadBytes (the payload, not lengths or counts).
    size_t PayloadBytesRead() const { return m_PayloadBytesRead; }

    bool ReadInt32(int32_t& value)
    {
        uint32_t bits = 0;
        if (!Take(&bits, 4))
            return false;
        value = static_cast<int32_t>(m_Swap ? __builtin_bswap32(bits) : bits);
        return true;
    }
    bool ReadBytes(void* destination, size_t byteCount)
    {
        m_PayloadBytesRead += byteCount;
        return Take(destination, byteCount);
    }
    void Align() { m_Position = std::min(m_Bytes.size(), (m_Position + 3) & ~size_t(3)); }

private:
    bool Take(void* destination, size_t byteCount)
    {
        if (byteCount > BytesLeft())
        {
            m_Position = m_Bytes.size();
            return false;
        }
        std::memcpy(destination, m_Bytes.data() + m_Position, byteCount);
        m_Position += byteCount;
        return true;
    }

    std::vector<uint8_t> m_Bytes;
    size_t m_Position = 0;
    size_t m_PayloadBytesRead = 0;
    bool m_Swap;
};
}
