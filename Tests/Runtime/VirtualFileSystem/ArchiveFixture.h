#pragma once
// Archives written into a temporary folder and read back through the engine's archive reader.
#include <gtest/gtest.h>

#include <string>

#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveStorageReader.h"
#include "Tests/Runtime/VirtualFileSystem/FileSystemFixture.h"
#include "Tests/Support/ArchiveWriter.h"

namespace orvan::test
{
// Holds one reference to a reader.
class ReaderRef
{
public:
    ReaderRef() : reader(ORVAN_NEW(ArchiveStorageReader, kMemFile, kMemFile)) {}
    ~ReaderRef() { reader->Release(); }
    ReaderRef(const ReaderRef&) = delete;
    ReaderRef& operator=(const ReaderRef&) = delete;
    ArchiveStorageReader* operator->() const { return reader; }
    ArchiveStorageReader& operator*() const { return *reader; }

    ArchiveStorageReader* reader;
};

class ArchiveFixture : public FileSystemFixture
{
protected:
    std::string WriteArchive(const std::string& relative, const Bytes& bytes) const
    {
        return Write(relative, std::string(bytes.begin(), bytes.end()));
    }
    // Reads the header of the archive at path into reader; the file stays open on success.
    static int ReadHeader(ArchiveStorageReader& reader, const std::string& path)
    {
        return reader.ReadHeader(FileSystemEntry(path.c_str()), true, true);
    }
    // Bytes [position, position + size) of the reader's data stream, or a marker when the read fails.
    static Bytes ReadStream(ArchiveStorageReader& reader, uint64_t position, uint64_t size)
    {
        Bytes out(size);
        uint64_t read = 0;
        if (!reader.Read(position, size, out.data(), &read))
            return Bytes{0xde, 0xad};
        out.resize(read);
        return out;
    }
    static Bytes Slice(const Bytes& bytes, size_t position, size_t size)
    {
        return Bytes(bytes.begin() + static_cast<ptrdiff_t>(position), bytes.begin() + static_cast<ptrdiff_t>(position + size));
    }
};
}
