#pragma once
// The kit's input stream, the only way its readers see bytes. Reads deliver whole elements; a
// short read or a seek outside the data makes the stream fail for good.
#include <cstddef>
#include <cstdint>

namespace Geo
{
class IGeoInputStream
{
public:
    // Whole elements read into destination (fewer than count when the data ends).
    virtual size_t Read(void* destination, size_t elementSize, size_t count) = 0;
    virtual int64_t GetPosition() const = 0;
    // False (and the stream failed) for a position outside 0..size.
    virtual bool SetPosition(int64_t position) = 0;
    // Total bytes of the data, so readers can check a stored length before allocating for it.
    virtual int64_t GetSize() const = 0;
    // No read or seek has failed so far.
    virtual bool IsOk() const = 0;

protected:
    ~IGeoInputStream() = default;
};

// Bytes between the position and the end (0 when past it).
int64_t GetBytesLeft(const IGeoInputStream& stream);
// Reads exactly one value; false otherwise.
template<typename T>
bool ReadValue(IGeoInputStream& stream, T& value)
{
    return stream.Read(&value, sizeof(T), 1) == 1;
}

// A stream over bytes the caller keeps alive.
class MemoryInputStream final : public IGeoInputStream
{
public:
    MemoryInputStream(const void* data, size_t size);
    ~MemoryInputStream() = default;

    size_t Read(void* destination, size_t elementSize, size_t count) override;
    int64_t GetPosition() const override { return m_Position; }
    bool SetPosition(int64_t position) override;
    int64_t GetSize() const override { return int64_t(m_Size); }
    bool IsOk() const override { return m_Ok; }

private:
    const uint8_t* m_Data;
    size_t m_Size;
    int64_t m_Position = 0;
    bool m_Ok = true;
};
}
