#include "Runtime/VirtualFileSystem/FileSystemHandler.h"

#include <cstring>

#include "Runtime/VirtualFileSystem/FileEntryInfo.h"
#include "Runtime/VirtualFileSystem/FileSystemEntry.h"
#include "Runtime/VirtualFileSystem/FileSystemError.h"

namespace
{
bool Unsupported(FileSystemEntry& entry)
{
    entry.lastError = kFileSystemErrorNotSupported;
    return false;
}
}

bool FileAccessorHandler::Open(FileSystemEntry& entry, FileOpenMode, uint32_t) { return Unsupported(entry); }
bool FileAccessorHandler::ReadAt(FileSystemEntry& entry, uint64_t, uint64_t, void*, uint64_t* bytesRead)
{
    if (bytesRead != nullptr)
        *bytesRead = 0;
    return Unsupported(entry);
}
bool FileAccessorHandler::Read(FileSystemEntry& entry, uint64_t, void*, uint64_t* bytesRead)
{
    if (bytesRead != nullptr)
        *bytesRead = 0;
    return Unsupported(entry);
}
bool FileAccessorHandler::WriteAt(FileSystemEntry& entry, uint64_t, uint64_t, const void*, uint64_t* bytesWritten)
{
    if (bytesWritten != nullptr)
        *bytesWritten = 0;
    return Unsupported(entry);
}
bool FileAccessorHandler::Write(FileSystemEntry& entry, uint64_t, const void*, uint64_t* bytesWritten)
{
    if (bytesWritten != nullptr)
        *bytesWritten = 0;
    return Unsupported(entry);
}
bool FileAccessorHandler::Close(FileSystemEntry& entry) { return Unsupported(entry); }
bool FileAccessorHandler::Seek(FileSystemEntry& entry, int64_t, FileOrigin) { return Unsupported(entry); }
uint64_t FileAccessorHandler::Position(FileSystemEntry& entry)
{
    Unsupported(entry);
    return 0;
}
bool FileAccessorHandler::SetLength(FileSystemEntry& entry, uint64_t) { return Unsupported(entry); }
uint64_t FileAccessorHandler::Size(FileSystemEntry& entry)
{
    Unsupported(entry);
    return 0;
}

bool FileSystemHandler::IsPathHandled(const char*) { return false; }
core::string FileSystemHandler::ToAbsolutePath(const char* path) { return core::string(path, kMemString); }
bool FileSystemHandler::IsAbsolutePath(const char*) { return false; }

void FileSystemHandler::BindEntry(FileSystemEntry& entry)
{
    entry.handler = this;
    entry.accessor = this;
}

void FileSystemHandler::ReleaseEntry(FileSystemEntry&) {}
bool FileSystemHandler::GetParentDirectory(const char*, core::string&) { return false; }

const char* FileSystemHandler::GetLastPathComponent(const char* path)
{
    const char* slash = std::strrchr(path, '/');
    if (slash == nullptr)
        slash = std::strrchr(path, '\\');
    return slash != nullptr ? slash + 1 : path;
}

bool FileSystemHandler::IsDirectory(FileSystemEntry& entry) { return Unsupported(entry); }
bool FileSystemHandler::IsFileFlagged(FileSystemEntry&) { return false; }
bool FileSystemHandler::IsSymLink(FileSystemEntry& entry) { return Unsupported(entry); }
bool FileSystemHandler::IsReadOnly(FileSystemEntry& entry) { return Unsupported(entry); }
uint64_t FileSystemHandler::GetLastModified(FileSystemEntry& entry)
{
    Unsupported(entry);
    return 0;
}
bool FileSystemHandler::IsLocked(FileSystemEntry& entry) { return Unsupported(entry); }
bool FileSystemHandler::ReservedQueryA(FileSystemEntry&, uint64_t) { return false; }
bool FileSystemHandler::SetFileFlags(FileSystemEntry& entry, uint32_t, uint32_t) { return Unsupported(entry); }
bool FileSystemHandler::CreateAsFile(FileSystemEntry& entry) { return Unsupported(entry); }
bool FileSystemHandler::CreateAsDirectory(FileSystemEntry& entry) { return Unsupported(entry); }
bool FileSystemHandler::Delete(FileSystemEntry& entry, bool) { return Unsupported(entry); }
bool FileSystemHandler::DeleteRecursive(FileSystemEntry& entry) { return Delete(entry, true); }
bool FileSystemHandler::ResolveRealPath(FileSystemEntry& entry, FileSystemEntry&) { return Unsupported(entry); }
bool FileSystemHandler::Lock(FileSystemEntry& entry, int) { return Unsupported(entry); }
bool FileSystemHandler::SetReadOnly(FileSystemEntry& entry, bool) { return Unsupported(entry); }
bool FileSystemHandler::Copy(FileSystemEntry& from, FileSystemEntry&) { return Unsupported(from); }
bool FileSystemHandler::Move(FileSystemEntry& from, FileSystemEntry&) { return Unsupported(from); }
FileSystemReservedRecord FileSystemHandler::ReservedQueryB(FileSystemEntry&) { return FileSystemReservedRecord{0, 0}; }
bool FileSystemHandler::IsDirectlyReadable(FileSystemEntry&, uint32_t) { return false; }
bool FileSystemHandler::GetPhysicalLocation(FileSystemEntry& entry, core::string&, uint64_t&, uint64_t&) { return Unsupported(entry); }
bool FileSystemHandler::Enumerate(FileSystemEntry& entry, FileEntryInfoList&, bool, uint64_t**, uint32_t) { return Unsupported(entry); }
bool FileSystemHandler::Touch(FileSystemEntry& entry) { return Unsupported(entry); }
bool FileSystemHandler::Exists(FileSystemEntry& entry) { return Unsupported(entry); }
bool FileSystemHandler::ReservedOperation(FileSystemEntry& entry) { return Unsupported(entry); }
bool FileSystemHandler::CanResolveRelativePath(const char*) { return false; }
core::string FileSystemHandler::GetNativePath(const char*) { return core::string(kMemString); }
