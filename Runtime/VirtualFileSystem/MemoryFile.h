#pragma once
// An open file whose bytes live in a shared memory store.
#include <cstdint>

#include "Runtime/Memory/MemLabel.h"
#include "Runtime/VirtualFileSystem/FileAccessorHandler.h"
#include "Runtime/VirtualFileSystem/FileSystemEntry.h"
#include "Runtime/VirtualFileSystem/IFile.h"

class MemoryFileData;

class MemoryFile : public IFile
{
public:
    // With a store the file takes a reference to it; without one it makes a new multi-block
    // store (8,192-byte blocks) with label. mode is the open mode: only read and read-write
    // files read, only non-read files write.
    MemoryFile(MemLabelId label, MemoryFileData* store, FileOpenMode mode);
    ~MemoryFile() override;

    bool IsValid() const override { return m_Store != nullptr; }
    // Drops the file's reference to its store.
    bool Close() override;
    // At the end of the data a read succeeds with 0 bytes; past it, it fails.
    bool ReadAt(uint64_t position, uint64_t size, void* buffer, uint64_t* bytesRead) override;
    bool Read(uint64_t size, void* buffer, uint64_t* bytesRead) override;
    // Fails when nothing of a non-empty request could be written.
    bool WriteAt(uint64_t position, uint64_t size, const void* data, uint64_t* bytesWritten) override;
    bool Write(uint64_t size, const void* data, uint64_t* bytesWritten) override;
    // From the end, the offset counts back from the size. Targets past the size fail.
    bool Seek(int64_t offset, FileOrigin origin) override;
    uint64_t Position() override { return m_Position; }
    bool SetLength(uint64_t size) override;
    uint64_t Size() override;

    MemoryFileData* GetStore() const { return m_Store; }

private:
    MemoryFileData* m_Store;
    FileOpenMode m_Mode;
    uint64_t m_Position;
};

// An entry whose accessor owns a memory file over the given bytes (a single-block store,
// referring to the memory or, with takeOwnership, owning it), so a FileAccessor can open the
// entry and read the bytes like a file.
FileSystemEntry CreateMemoryFileEntry(MemLabelId label, FileOpenMode mode, void* data, uint64_t size, bool takeOwnership);
