#pragma once
// The byte source of a clip stored inside a larger file: a byte range of the file read as if it
// were a file of its own. Positions are relative to the range; one provider keeps one position
// and takes no lock (its user serialises the calls).
#include <cstdint>

#include "Runtime/Core/CoreString.h"

class File;

class VideoDataProvider
{
public:
    virtual ~VideoDataProvider() = default;
    virtual bool Init(const char* path, uint64_t offset, uint64_t size) = 0;
    virtual uint64_t Read(uint64_t size, void* destination) = 0;
    virtual uint64_t ReadAt(uint64_t position, uint64_t size, void* destination) = 0;
    virtual bool Seek(uint64_t position) = 0;
    virtual uint64_t GetSize() const = 0;
    virtual uint64_t GetPosition() const = 0;
};

class VideoDataFileProvider final : public VideoDataProvider
{
public:
    VideoDataFileProvider() = default;
    ~VideoDataFileProvider() override;
    VideoDataFileProvider(const VideoDataFileProvider&) = delete;
    VideoDataFileProvider& operator=(const VideoDataFileProvider&) = delete;

    // The range starts at min(offset, length); a size of 0, or one past the end, takes the rest.
    bool Init(const char* path, uint64_t offset, uint64_t size) override;
    uint64_t Read(uint64_t size, void* destination) override;
    uint64_t ReadAt(uint64_t position, uint64_t size, void* destination) override;
    // A position past the size stops at the size.
    bool Seek(uint64_t position) override;
    uint64_t GetSize() const override { return m_Size; }
    uint64_t GetPosition() const override;

private:
    void CloseFile();

    File* m_File = nullptr;
    core::string m_Path;
    uint64_t m_Size = 0;
    uint64_t m_Offset = 0;
};
