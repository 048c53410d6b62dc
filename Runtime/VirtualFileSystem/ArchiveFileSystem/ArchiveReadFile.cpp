/*
 * Presents one archive node as a read-only file: a request is shifted by the node's offset and
 * passed to the shared ArchiveStorageReader. Read continues from the position that the last ReadAt
 * or Seek left, and writes fail with a count of 0. The reader is kept referenced from construction
 * until Close.
 */
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveReadFile.h"

#include <algorithm>

#include "Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveStorageReader.h"

ArchiveReadFile::ArchiveReadFile(ArchiveStorageReader* reader, const ArchiveNodeRecord* node)
    : m_Reader(reader)
    , m_Node(node)
    , m_Position(0)
{
    m_Reader->Retain();
}

ArchiveReadFile::~ArchiveReadFile()
{
    Close();
}

bool ArchiveReadFile::Close()
{
    // The null test lets Close run twice, as when the destructor follows an explicit call.
    // CloseFileIfIdle has to come before Release, which may end the reader's life.
    if (m_Reader != nullptr)
    {
        m_Reader->CloseFileIfIdle();
        m_Reader->Release();
        m_Reader = nullptr;
    }
    return true;
}

bool ArchiveReadFile::ReadAt(uint64_t position, uint64_t size, void* buffer, uint64_t* bytesRead)
{
    if (bytesRead != nullptr)
        *bytesRead = 0;
    const uint64_t nodeSize = static_cast<uint64_t>(m_Node->size);
    if (m_Reader == nullptr || position > nodeSize)
        return false;
    uint64_t read = 0;
    // The size is cut at the node's end: 20 bytes asked for at 90 in a node of 100 become 10.
    const bool ok = m_Reader->Read(static_cast<uint64_t>(m_Node->offset) + position, std::min(size, nodeSize - position), buffer, &read);
    m_Position = ok ? position + read : position;
    if (bytesRead != nullptr)
        *bytesRead = read;
    return ok;
}

bool ArchiveReadFile::Read(uint64_t size, void* buffer, uint64_t* bytesRead)
{
    return ReadAt(m_Position, size, buffer, bytesRead);
}

bool ArchiveReadFile::WriteAt(uint64_t, uint64_t, const void*, uint64_t* bytesWritten)
{
    if (bytesWritten != nullptr)
        *bytesWritten = 0;
    return false;
}

bool ArchiveReadFile::Write(uint64_t, const void*, uint64_t* bytesWritten)
{
    if (bytesWritten != nullptr)
        *bytesWritten = 0;
    return false;
}

bool ArchiveReadFile::Seek(int64_t offset, FileOrigin origin)
{
    const uint64_t size = Size();
    uint64_t target;
    switch (origin)
    {
        case kFileOriginBegin: target = static_cast<uint64_t>(offset); break;
        case kFileOriginCurrent: target = m_Position + static_cast<uint64_t>(offset); break;
        case kFileOriginEnd: target = size - static_cast<uint64_t>(offset); break;
        default: return false;
    }
    // Unsigned wraparound lets this one test cover both directions: -10 from position 30 gives 20,
    // while a target before 0 becomes a huge number and fails.
    if (target >= size)
        return false;
    m_Position = target;
    return true;
}

uint64_t ArchiveReadFile::Size()
{
    // The node lives in the reader's table: after Close it may be gone.
    return m_Reader != nullptr ? static_cast<uint64_t>(m_Node->size) : 0;
}
