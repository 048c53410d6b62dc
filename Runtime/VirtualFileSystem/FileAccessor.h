#pragma once
// The open-file object callers hold: a private copy of the entry that was opened, with every
// file operation forwarded to the entry's accessor handler.
#include <cstdint>

#include "Runtime/VirtualFileSystem/FileAccessorHandler.h"
#include "Runtime/VirtualFileSystem/FileSystemEntry.h"

class FileAccessor
{
public:
    FileAccessor();
    // Closes the file when it is open.
    virtual ~FileAccessor();
    FileAccessor(const FileAccessor&) = delete;
    FileAccessor& operator=(const FileAccessor&) = delete;

    bool Open(const FileSystemEntry& entry, FileOpenMode mode, uint32_t flags = 0);
    bool Open(const char* path, FileOpenMode mode, uint32_t flags = 0);
    bool Close();

    bool Read(uint64_t size, void* buffer, uint64_t* bytesRead);
    bool Write(uint64_t size, const void* data, uint64_t* bytesWritten);
    bool ReadAt(uint64_t position, uint64_t size, void* buffer, uint64_t* bytesRead);
    bool WriteAt(uint64_t position, uint64_t size, const void* data, uint64_t* bytesWritten);
    bool Seek(int64_t offset, FileOrigin origin);
    uint64_t Position();
    uint64_t Size();

    FileSystemEntry& GetEntry() { return m_Entry; }
    bool IsOpen() const { return m_Open; }

    // Takes over an entry that is already open (with its handle), as a successful lock hands it on.
    void AdoptOpenEntry(const FileSystemEntry& entry);

private:
    FileSystemEntry m_Entry;
    bool m_Open;
};
