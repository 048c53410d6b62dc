#pragma once
// Lets an IFile stand behind a file-system entry so it can be opened and read through a
// FileAccessor like any other file. The adapter lives until the entry is closed.
#include "Runtime/Memory/MemLabel.h"
#include "Runtime/VirtualFileSystem/FileAccessorHandler.h"
#include "Runtime/VirtualFileSystem/FileSystemEntry.h"

class IFile;

class IFileAdapter : public FileAccessorHandler
{
public:
    IFileAdapter(IFile* file, MemLabelId label, bool ownsFile);

    bool Open(FileSystemEntry& entry, FileOpenMode mode, uint32_t flags) override;
    bool ReadAt(FileSystemEntry& entry, uint64_t position, uint64_t size, void* buffer, uint64_t* bytesRead) override;
    bool Read(FileSystemEntry& entry, uint64_t size, void* buffer, uint64_t* bytesRead) override;
    bool WriteAt(FileSystemEntry& entry, uint64_t position, uint64_t size, const void* data, uint64_t* bytesWritten) override;
    bool Write(FileSystemEntry& entry, uint64_t size, const void* data, uint64_t* bytesWritten) override;
    // Closes (and, when owned, destroys) the file, then destroys the adapter itself and clears
    // the entry's handle and accessor.
    bool Close(FileSystemEntry& entry) override;
    bool Seek(FileSystemEntry& entry, int64_t offset, FileOrigin origin) override;
    uint64_t Position(FileSystemEntry& entry) override;
    bool SetLength(FileSystemEntry& entry, uint64_t size) override;
    uint64_t Size(FileSystemEntry& entry) override;

private:
    IFile* m_File;
    MemLabelId m_Label;
    bool m_OwnsFile;
};

// An entry with an empty path and no handler whose accessor is a new adapter for the file
// (allocated with label). Opening it through a FileAccessor makes the file its handle.
FileSystemEntry CreateFileSystemEntryForFile(MemLabelId label, IFile* file, bool ownsFile);
