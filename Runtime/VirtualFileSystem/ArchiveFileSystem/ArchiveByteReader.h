#pragma once
// A bounded big-endian cursor over archive bytes, from memory or from an open file. Every read
// checks the bound first, so a damaged count or offset can only make a read fail.
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/CoreString.h"

class FileAccessor;

class ArchiveByteReader
{
public:
    // Bytes [0, size) of memory.
    ArchiveByteReader(const uint8_t* data, uint64_t size);
    // Bytes [0, end) of an open file.
    ArchiveByteReader(FileAccessor& file, uint64_t end);

    uint64_t Position() const { return m_Position; }
    uint64_t End() const { return m_End; }
    uint64_t Remaining() const { return m_Position < m_End ? m_End - m_Position : 0; }
    // False past the end.
    bool Seek(uint64_t position);

    bool ReadBytes(void* destination, uint64_t count);
    bool Skip(uint64_t count);
    bool ReadU16(uint16_t& value);
    bool ReadU32(uint32_t& value);
    bool ReadI64(int64_t& value);
    bool ReadU64(uint64_t& value);

    enum StringResult
    {
        kStringOk,
        // No byte left to read.
        kStringShort,
        // No NUL within maxLength characters.
        kStringTooLong,
    };
    // Bytes up to a NUL (read in chunks of 64); a string that runs into the end without a NUL is
    // accepted with the bytes read when there is at least one.
    StringResult ReadString(core::string& text, size_t maxLength);

private:
    uint64_t ReadAt(uint64_t position, uint64_t count, void* destination);

    const uint8_t* m_Data;
    FileAccessor* m_File;
    uint64_t m_End;
    uint64_t m_Position;
};
