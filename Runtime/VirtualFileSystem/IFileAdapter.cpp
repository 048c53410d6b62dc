#include "Runtime/VirtualFileSystem/IFileAdapter.h"

#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/VirtualFileSystem/IFile.h"

namespace
{
IFile* FileOf(const FileSystemEntry& entry)
{
    return reinterpret_cast<IFile*>(static_cast<uintptr_t>(entry.handle));
}

void ClearCount(uint64_t* count)
{
    if (count != nullptr)
        *count = 0;
}
}

IFileAdapter::IFileAdapter(IFile* file, MemLabelId label, bool ownsFile)
    : m_File(file)
    , m_Label(label)
    , m_OwnsFile(ownsFile)
{
}

bool IFileAdapter::Open(FileSystemEntry& entry, FileOpenMode, uint32_t)
{
    if (m_File == nullptr || !m_File->IsValid())
        return false;
    entry.handle = reinterpret_cast<uintptr_t>(m_File);
    return true;
}

bool IFileAdapter::ReadAt(FileSystemEntry& entry, uint64_t position, uint64_t size, void* buffer, uint64_t* bytesRead)
{
    IFile* file = FileOf(entry);
    if (file == nullptr)
    {
        ClearCount(bytesRead);
        return false;
    }
    return file->ReadAt(position, size, buffer, bytesRead);
}

bool IFileAdapter::Read(FileSystemEntry& entry, uint64_t size, void* buffer, uint64_t* bytesRead)
{
    IFile* file = FileOf(entry);
    if (file == nullptr)
    {
        ClearCount(bytesRead);
        return false;
    }
    return file->Read(size, buffer, bytesRead);
}

bool IFileAdapter::WriteAt(FileSystemEntry& entry, uint64_t position, uint64_t size, const void* data, uint64_t* bytesWritten)
{
    IFile* file = FileOf(entry);
    if (file == nullptr)
    {
        ClearCount(bytesWritten);
        return false;
    }
    return file->WriteAt(position, size, data, bytesWritten);
}

bool IFileAdapter::Write(FileSystemEntry& entry, uint64_t size, const void* data, uint64_t* bytesWritten)
{
    IFile* file = FileOf(entry);
    if (file == nullptr)
    {
        ClearCount(bytesWritten);
        return false;
    }
    return file->Write(size, data, bytesWritten);
}

bool IFileAdapter::Close(FileSystemEntry& entry)
{
    bool result = true;
    if (m_OwnsFile && m_File != nullptr)
    {
        result = m_File->Close();
        ORVAN_DELETE(m_File, m_Label);
    }
    entry.handle = 0;
    entry.accessor = nullptr;
    MemLabelId label = m_Label;
    ORVAN_DELETE(this, label);
    return result;
}

bool IFileAdapter::Seek(FileSystemEntry& entry, int64_t offset, FileOrigin origin)
{
    IFile* file = FileOf(entry);
    return file != nullptr && file->Seek(offset, origin);
}

uint64_t IFileAdapter::Position(FileSystemEntry& entry)
{
    IFile* file = FileOf(entry);
    return file != nullptr ? file->Position() : 0;
}

bool IFileAdapter::SetLength(FileSystemEntry& entry, uint64_t size)
{
    IFile* file = FileOf(entry);
    return file != nullptr && file->SetLength(size);
}

uint64_t IFileAdapter::Size(FileSystemEntry& entry)
{
    IFile* file = FileOf(entry);
    return file != nullptr ? file->Size() : 0;
}

FileSystemEntry CreateFileSystemEntryForFile(MemLabelId label, IFile* file, bool ownsFile)
{
    FileSystemEntry entry;
    entry.accessor = ORVAN_NEW(IFileAdapter, label, file, label, ownsFile);
    return entry;
}
