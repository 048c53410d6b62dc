#pragma once
// An open archive node: reads the node's byte range of the archive's data stream.
#include <cstdint>

#include "Runtime/VirtualFileSystem/IFile.h"

class ArchiveStorageReader;
struct ArchiveNodeRecord;

class ArchiveReadFile : public IFile
{
public:
    // Takes one reference to the reader.
    ArchiveReadFile(ArchiveStorageReader* reader, const ArchiveNodeRecord* node);
    ~ArchiveReadFile() override;

    bool IsValid() const override { return m_Reader != nullptr; }
    // Closes the archive file when this was its last open node and drops the reference.
    bool Close() override;
    bool ReadAt(uint64_t position, uint64_t size, void* buffer, uint64_t* bytesRead) override;
    bool Read(uint64_t size, void* buffer, uint64_t* bytesRead) override;
    bool WriteAt(uint64_t, uint64_t, const void*, uint64_t* bytesWritten) override;
    bool Write(uint64_t, const void*, uint64_t* bytesWritten) override;
    // From the end, the offset counts back from the size. Targets at or past the size fail.
    bool Seek(int64_t offset, FileOrigin origin) override;
    uint64_t Position() override { return m_Position; }
    bool SetLength(uint64_t) override { return false; }
    uint64_t Size() override;

private:
    ArchiveStorageReader* m_Reader;
    const ArchiveNodeRecord* m_Node;
    uint64_t m_Position;
};
