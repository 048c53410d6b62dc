/*
 * Implements an open file as a mode, a position and one counted reference to a MemoryFileData
 * store. Read and Write go through ReadAt and WriteAt at the current position, and those two move
 * the position, so an explicit-position call also changes where the next sequential call starts.
 * The store locks its own bytes; the position has no lock. After Close the store pointer is null,
 * and reads, writes and length changes fail.
 */
#include "Runtime/VirtualFileSystem/MemoryFile.h"

#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/VirtualFileSystem/IFileAdapter.h"
#include "Runtime/VirtualFileSystem/MemoryFileData.h"

namespace
{
constexpr uint64_t kMemoryFileBlockSize = 8192;

void SetCount(uint64_t* count, uint64_t value)
{
    if (count != nullptr)
        *count = value;
}
}

MemoryFile::MemoryFile(MemLabelId label, MemoryFileData* store, FileOpenMode mode)
    : m_Store(store)
    , m_Mode(mode)
    , m_Position(0)
{
    // A given store gains a reference, while a new one starts with the reference this file owns,
    // so one Release in Close is right for both.
    if (m_Store != nullptr)
        m_Store->Retain();
    else
        m_Store = ORVAN_NEW(MultiBlocksMemoryFileData, label, label, kMemoryFileBlockSize);
}

MemoryFile::~MemoryFile()
{
    Close();
}

bool MemoryFile::Close()
{
    if (m_Store != nullptr)
    {
        m_Store->Release();
        // Clearing the pointer makes a second Close, such as the destructor's, do nothing.
        m_Store = nullptr;
    }
    return true;
}

bool MemoryFile::ReadAt(uint64_t position, uint64_t size, void* buffer, uint64_t* bytesRead)
{
    SetCount(bytesRead, 0);
    if (m_Store == nullptr || (m_Mode != kFileOpenRead && m_Mode != kFileOpenReadWrite))
        return false;
    uint64_t copied = m_Store->Read(position, size, buffer);
    SetCount(bytesRead, copied);
    if (copied != 0)
    {
        m_Position = position + copied;
        return true;
    }
    // A zero-byte request also ends up here; the position stays where it was.
    return position <= m_Store->Size();
}

bool MemoryFile::Read(uint64_t size, void* buffer, uint64_t* bytesRead)
{
    return ReadAt(m_Position, size, buffer, bytesRead);
}

bool MemoryFile::WriteAt(uint64_t position, uint64_t size, const void* data, uint64_t* bytesWritten)
{
    SetCount(bytesWritten, 0);
    if (m_Store == nullptr || m_Mode == kFileOpenRead)
        return false;
    uint64_t written = m_Store->Write(position, size, data);
    SetCount(bytesWritten, written);
    m_Position = position + written;
    return size == 0 || written != 0;
}

bool MemoryFile::Write(uint64_t size, const void* data, uint64_t* bytesWritten)
{
    return WriteAt(m_Position, size, data, bytesWritten);
}

bool MemoryFile::Seek(int64_t offset, FileOrigin origin)
{
    uint64_t size = Size();
    uint64_t target;
    switch (origin)
    {
        case kFileOriginBegin: target = static_cast<uint64_t>(offset); break;
        // A negative offset works through unsigned wrap-around: position 10 with offset -4 gives
        // 6.
        case kFileOriginCurrent: target = m_Position + static_cast<uint64_t>(offset); break;
        // With 100 bytes, offset 30 gives 70, and a negative offset lands past the size.
        case kFileOriginEnd: target = size - static_cast<uint64_t>(offset); break;
        default: return false;
    }
    // Wrapped-around targets (before the start) land far past the size and fail here too.
    if (target > size)
        return false;
    m_Position = target;
    return true;
}

bool MemoryFile::SetLength(uint64_t size)
{
    if (m_Store == nullptr || m_Mode == kFileOpenRead)
        return false;
    return m_Store->SetSize(size);
}

uint64_t MemoryFile::Size()
{
    return m_Store != nullptr ? m_Store->Size() : 0;
}

FileSystemEntry CreateMemoryFileEntry(MemLabelId label, FileOpenMode mode, void* data, uint64_t size, bool takeOwnership)
{
    MemoryFileData* store = ORVAN_NEW(SingleBlockMemoryFileData, label, label, data, size, takeOwnership);
    MemoryFile* file = ORVAN_NEW(MemoryFile, label, label, store, mode);
    // The store starts with one reference and the file adds a second; dropping the first leaves
    // the file as sole owner.
    store->Release();
    return CreateFileSystemEntryForFile(label, file, true);
}
