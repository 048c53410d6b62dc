/*
 * Carries out file operations by passing them, with a privately held entry, to that entry's
 * accessor. Open or AdoptOpenEntry puts the entry in place first, and later calls work on that
 * same copy, so the state an accessor keeps in it lasts from one call to the next. While the entry
 * has no accessor, reads, writes and seeks fail, and position and size are zero.
 */
#include "Runtime/VirtualFileSystem/FileAccessor.h"

FileAccessor::FileAccessor()
    : m_Open(false)
{
}

FileAccessor::~FileAccessor()
{
    if (m_Open && m_Entry.accessor != nullptr)
        m_Entry.accessor->Close(m_Entry);
}

bool FileAccessor::Open(const FileSystemEntry& entry, FileOpenMode mode, uint32_t flags)
{
    // Reopening must not leave the previous file open behind the new one.
    if (m_Open && m_Entry.accessor != nullptr)
        m_Entry.accessor->Close(m_Entry);
    m_Entry = entry;
    // The accessor's Open starts from a zero handle, so a handle in the caller's entry is never
    // taken for this object's own.
    m_Entry.handle = 0;
    m_Open = true;
    if (m_Entry.accessor == nullptr)
        return false;
    return m_Entry.accessor->Open(m_Entry, mode, flags);
}

bool FileAccessor::Open(const char* path, FileOpenMode mode, uint32_t flags)
{
    FileSystemEntry entry(path);
    return Open(entry, mode, flags);
}

bool FileAccessor::Close()
{
    // Closing an object that was never opened counts as success.
    if (!m_Open)
        return true;
    if (m_Entry.accessor == nullptr)
        return false;
    return m_Entry.accessor->Close(m_Entry);
}

void FileAccessor::AdoptOpenEntry(const FileSystemEntry& entry)
{
    if (m_Open && m_Entry.accessor != nullptr)
        m_Entry.accessor->Close(m_Entry);
    m_Entry = entry;
    // Unlike Open, this keeps the handle; setting it explicitly brings the open file across
    // however entry assignment treats it.
    m_Entry.handle = entry.handle;
    m_Entry.handlerData = entry.handlerData;
    m_Open = true;
}

bool FileAccessor::Read(uint64_t size, void* buffer, uint64_t* bytesRead)
{
    // Without an accessor bytesRead is left unwritten, so callers must check the result first.
    return m_Entry.accessor != nullptr && m_Entry.accessor->Read(m_Entry, size, buffer, bytesRead);
}

bool FileAccessor::Write(uint64_t size, const void* data, uint64_t* bytesWritten)
{
    return m_Entry.accessor != nullptr && m_Entry.accessor->Write(m_Entry, size, data, bytesWritten);
}

bool FileAccessor::ReadAt(uint64_t position, uint64_t size, void* buffer, uint64_t* bytesRead)
{
    return m_Entry.accessor != nullptr && m_Entry.accessor->ReadAt(m_Entry, position, size, buffer, bytesRead);
}

bool FileAccessor::WriteAt(uint64_t position, uint64_t size, const void* data, uint64_t* bytesWritten)
{
    return m_Entry.accessor != nullptr && m_Entry.accessor->WriteAt(m_Entry, position, size, data, bytesWritten);
}

bool FileAccessor::Seek(int64_t offset, FileOrigin origin)
{
    return m_Entry.accessor != nullptr && m_Entry.accessor->Seek(m_Entry, offset, origin);
}

uint64_t FileAccessor::Position()
{
    return m_Entry.accessor != nullptr ? m_Entry.accessor->Position(m_Entry) : 0;
}

uint64_t FileAccessor::Size()
{
    return m_Entry.accessor != nullptr ? m_Entry.accessor->Size(m_Entry) : 0;
}
