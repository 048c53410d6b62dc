#pragma once
// A bounded cursor over a serialized file's metadata buffer. Every read checks the bytes left
// first, so a damaged file fails the parse instead of reading past the buffer. Integers are
// byte-reversed when the file's byte order differs from ours (the Swap argument).
#include <cstddef>
#include <cstdint>
#include <cstring>

template<bool Swap>
class SerializedFileMetadataReader
{
public:
    SerializedFileMetadataReader(const uint8_t* begin, const uint8_t* end)
        : m_Begin(begin)
        , m_Cursor(begin)
        , m_End(end)
    {
    }

    template<typename T>
    bool Read(T& value)
    {
        static_assert(sizeof(T) == 1 || sizeof(T) == 2 || sizeof(T) == 4 || sizeof(T) == 8);
        if (BytesLeft() < sizeof(T))
            return false;
        std::memcpy(&value, m_Cursor, sizeof(T));
        m_Cursor += sizeof(T);
        if constexpr (Swap && sizeof(T) == 2)
            value = static_cast<T>(__builtin_bswap16(static_cast<uint16_t>(value)));
        else if constexpr (Swap && sizeof(T) == 4)
            value = static_cast<T>(__builtin_bswap32(static_cast<uint32_t>(value)));
        else if constexpr (Swap && sizeof(T) == 8)
            value = static_cast<T>(__builtin_bswap64(static_cast<uint64_t>(value)));
        return true;
    }

    bool ReadBytes(void* destination, size_t count)
    {
        if (BytesLeft() < count)
            return false;
        if (count == 0)
            return true;
        std::memcpy(destination, m_Cursor, count);
        m_Cursor += count;
        return true;
    }

    // A NUL-terminated string that must end inside the buffer; text points into the buffer.
    bool ReadString(const char*& text, size_t& length)
    {
        if (BytesLeft() == 0)
            return false;
        const void* nul = std::memchr(m_Cursor, 0, BytesLeft());
        if (nul == nullptr)
            return false;
        text = reinterpret_cast<const char*>(m_Cursor);
        length = static_cast<size_t>(static_cast<const uint8_t*>(nul) - m_Cursor);
        m_Cursor += length + 1;
        return true;
    }
    bool SkipString()
    {
        const char* text;
        size_t length;
        return ReadString(text, length);
    }

    bool Skip(size_t count)
    {
        if (BytesLeft() < count)
            return false;
        m_Cursor += count;
        return true;
    }

    // Padding to a multiple of 4 counted from the start of the buffer.
    bool AlignFromStart()
    {
        const size_t offset = static_cast<size_t>(m_Cursor - m_Begin);
        return Skip(((offset + 3) & ~size_t(3)) - offset);
    }

    // A count read from the file is usable only when it is not negative and that many entries of
    // at least minimumEntryBytes each still fit in what is left.
    bool CountFits(int32_t count, size_t minimumEntryBytes) const
    {
        return count >= 0 && static_cast<uint64_t>(count) * minimumEntryBytes <= BytesLeft();
    }

    size_t BytesLeft() const { return static_cast<size_t>(m_End - m_Cursor); }
    size_t Offset() const { return static_cast<size_t>(m_Cursor - m_Begin); }
    bool AtEnd() const { return m_Cursor == m_End; }
    const uint8_t*& Cursor() { return m_Cursor; }
    const uint8_t* End() const { return m_End; }

private:
    const uint8_t* m_Begin;
    const uint8_t* m_Cursor;
    const uint8_t* m_End;
};
