#pragma once
// The kit's input stream over an opened engine file: small reads are served from a 4096-byte page,
// larger ones go straight to the file.
#include <cstdint>

#include "Kits/GIKit/GeoStream.h"

class File;

class OrvanGeoStream final : public Geo::IGeoInputStream
{
public:
    explicit OrvanGeoStream(File& accessor);
    ~OrvanGeoStream() = default;

    size_t Read(void* destination, size_t elementSize, size_t count) override;
    int64_t GetPosition() const override { return int64_t(m_Position); }
    // Stores the position; reads past the end then fail.
    bool SetPosition(int64_t position) override;
    int64_t GetSize() const override { return int64_t(m_FileLength); }
    bool IsOk() const override { return m_Ok; }
    bool GetDirectReadDone() const { return m_DirectReadDone; }

private:
    static constexpr uint64_t kPageSize = 4096;
    static constexpr uint64_t kLargestDirectRead = 536870912;

    bool Fail();

    File& m_Accessor;
    uint64_t m_FileLength;
    bool m_Ok = true;
    bool m_DirectReadDone = false;
    uint64_t m_Position = 0;
    uint64_t m_BufferStart = 0;
    uint64_t m_BufferLength = 0;
    uint8_t m_Buffer[kPageSize];
};
