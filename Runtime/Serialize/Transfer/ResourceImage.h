#pragma once
// A whole file read into memory: the bulk data that serialized files keep beside them.
#include <cstddef>
#include <cstdint>

class ResourceImage
{
public:
    // Reads the whole file under the resource label. When the read fails the error is logged and
    // the buffer is kept with its unread part zeroed, so no uninitialised bytes become data.
    explicit ResourceImage(const char* path);
    ~ResourceImage();
    ResourceImage(const ResourceImage&) = delete;
    ResourceImage& operator=(const ResourceImage&) = delete;

    const uint8_t* GetData() const { return m_Data; }
    uint32_t GetSize() const { return m_Size; }

private:
    uint8_t* m_Data = nullptr;
    uint32_t m_Size = 0;
};
