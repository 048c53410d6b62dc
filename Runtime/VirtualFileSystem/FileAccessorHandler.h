#pragma once
// The per-file operations of a handler: everything done with a file once it is open.
#include <cstdint>

class FileSystemEntry;

enum FileOpenMode : int
{
    kFileOpenRead = 0,
    kFileOpenWrite = 1,       // create, truncate
    kFileOpenReadWrite = 2,   // create when missing
    kFileOpenAppend = 3,      // create when missing, position at the end
};

enum FileOrigin : int
{
    kFileOriginBegin = 1,
    kFileOriginCurrent = 2,
    kFileOriginEnd = 3,
};

// Operations a handler does not implement set last error kFileSystemErrorNotSupported and
// answer false or zero. Out counts may be null.
class FileAccessorHandler
{
public:
    FileAccessorHandler() = default;
    FileAccessorHandler(const FileAccessorHandler&) = delete;
    FileAccessorHandler& operator=(const FileAccessorHandler&) = delete;
    virtual ~FileAccessorHandler() = default;

    virtual bool Open(FileSystemEntry& entry, FileOpenMode mode, uint32_t flags);
    virtual bool ReadAt(FileSystemEntry& entry, uint64_t position, uint64_t size, void* buffer, uint64_t* bytesRead);
    virtual bool Read(FileSystemEntry& entry, uint64_t size, void* buffer, uint64_t* bytesRead);
    virtual bool WriteAt(FileSystemEntry& entry, uint64_t position, uint64_t size, const void* data, uint64_t* bytesWritten);
    virtual bool Write(FileSystemEntry& entry, uint64_t size, const void* data, uint64_t* bytesWritten);
    virtual bool Close(FileSystemEntry& entry);
    virtual bool Seek(FileSystemEntry& entry, int64_t offset, FileOrigin origin);
    virtual uint64_t Position(FileSystemEntry& entry);
    virtual bool SetLength(FileSystemEntry& entry, uint64_t size);
    virtual uint64_t Size(FileSystemEntry& entry);
};
