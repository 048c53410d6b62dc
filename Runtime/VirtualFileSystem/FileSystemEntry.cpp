#include "Runtime/VirtualFileSystem/FileSystemEntry.h"

#include <cstdio>
#include <cstring>

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/VirtualFileSystem/FileAccessor.h"
#include "Runtime/VirtualFileSystem/FileSystem.h"
#include "Runtime/VirtualFileSystem/FileSystemError.h"
#include "Runtime/VirtualFileSystem/FileSystemHandler.h"

void ReportPathTooLong(const char* what, const char* path, size_t length)
{
    char message[256];
    std::snprintf(message, sizeof(message), "%s is too long (%zu bytes, at most %zu): '%.64s...'",
        what, length, static_cast<size_t>(kFileSystemEntryPathSize - 1), path);
    ErrorString(message);
}

FileSystemEntry::FileSystemEntry()
{
    Clear();
}

FileSystemEntry::FileSystemEntry(const char* newPath)
{
    Clear();
    Set(newPath);
}

FileSystemEntry::FileSystemEntry(const FileSystemEntry& other)
{
    Clear();
    CopyFrom(other);
}

FileSystemEntry& FileSystemEntry::operator=(const FileSystemEntry& other)
{
    if (this != &other)
    {
        if (handler != nullptr)
            handler->ReleaseEntry(*this);
        CopyFrom(other);
    }
    return *this;
}

FileSystemEntry::~FileSystemEntry()
{
    if (handler != nullptr)
        handler->ReleaseEntry(*this);
}

void FileSystemEntry::Clear()
{
    path[0] = 0;
    handler = nullptr;
    accessor = nullptr;
    handlerData = 0;
    handle = 0;
    lastError = kFileSystemErrorNone;
}

void FileSystemEntry::CopyFrom(const FileSystemEntry& other)
{
    std::memcpy(path, other.path, std::strlen(other.path) + 1);
    handler = other.handler;
    accessor = other.accessor;
    handlerData = 0;
    handle = 0;
    lastError = kFileSystemErrorNone;
    if (handler != nullptr)
        handler->BindEntry(*this);
}

bool FileSystemEntry::Set(const char* newPath)
{
    if (handler != nullptr)
        handler->ReleaseEntry(*this);
    Clear();
    if (newPath == nullptr)
        newPath = "";

    size_t length = std::strlen(newPath);
    if (length >= kFileSystemEntryPathSize)
    {
        ReportPathTooLong("File path", newPath, length);
        lastError = kFileSystemErrorFailed;
        return false;
    }
    for (size_t i = 0; i <= length; ++i)
        path[i] = newPath[i] == '\\' ? '/' : newPath[i];

    FileSystem* fileSystem = GetFileSystem();
    FileSystemHandler* found = fileSystem != nullptr ? fileSystem->GetHandlerForPath(newPath) : nullptr;
    if (found != nullptr)
        found->BindEntry(*this);
    return true;
}

bool FileSystemEntry::Exists()
{
    return handler != nullptr && handler->Exists(*this);
}

bool FileSystemEntry::IsDirectory()
{
    return handler != nullptr && handler->IsDirectory(*this);
}

bool FileSystemEntry::Exists(bool& isDirectory)
{
    isDirectory = false;
    if (handler == nullptr || !handler->Exists(*this))
        return false;
    isDirectory = handler->IsDirectory(*this);
    return true;
}

uint64_t FileSystemEntry::Size()
{
    return accessor != nullptr ? accessor->Size(*this) : 0;
}

bool FileSystemEntry::SetFileFlags(uint32_t mask, uint32_t value)
{
    return handler != nullptr && handler->SetFileFlags(*this, mask, value);
}

bool FileSystemEntry::CreateAsFile()
{
    return handler != nullptr && handler->CreateAsFile(*this);
}

bool FileSystemEntry::CreateAsDirectory()
{
    return handler != nullptr && handler->CreateAsDirectory(*this);
}

bool FileSystemEntry::Delete(bool recursive)
{
    return handler != nullptr && handler->Delete(*this, recursive);
}

bool FileSystemEntry::IsLocked()
{
    return handler != nullptr && handler->IsLocked(*this);
}

bool FileSystemEntry::GetPhysicalLocation(core::string& physicalPath, uint64_t& offset, uint64_t& size)
{
    return handler != nullptr && handler->GetPhysicalLocation(*this, physicalPath, offset, size);
}

bool FileSystemEntry::Lock(int operation, FileAccessor* fileAccessor)
{
    if (handler == nullptr || !handler->Lock(*this, operation))
        return false;
    if (fileAccessor != nullptr)
    {
        // One owner per open file: a second holder could close it under the accessor.
        fileAccessor->AdoptOpenEntry(*this);
        handle = 0;
    }
    return true;
}
