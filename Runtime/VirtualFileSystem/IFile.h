#pragma once
// An open file that is not a platform file (an archive item, an in-memory file). IFileAdapter
// puts one behind a file-system entry.
#include <cstdint>

#include "Runtime/VirtualFileSystem/FileAccessorHandler.h"

class IFile
{
public:
    IFile() = default;
    IFile(const IFile&) = delete;
    IFile& operator=(const IFile&) = delete;
    virtual ~IFile() = default;

    // True while the file holds its data.
    virtual bool IsValid() const = 0;
    virtual bool Close() = 0;
    virtual bool ReadAt(uint64_t position, uint64_t size, void* buffer, uint64_t* bytesRead) = 0;
    virtual bool Read(uint64_t size, void* buffer, uint64_t* bytesRead) = 0;
    virtual bool WriteAt(uint64_t position, uint64_t size, const void* data, uint64_t* bytesWritten) = 0;
    virtual bool Write(uint64_t size, const void* data, uint64_t* bytesWritten) = 0;
    virtual bool Seek(int64_t offset, FileOrigin origin) = 0;
    virtual uint64_t Position() = 0;
    virtual bool SetLength(uint64_t size) = 0;
    virtual uint64_t Size() = 0;
    // Kept in its place for every implementation; always true.
    virtual bool ReservedQuery() { return true; }
};
