#pragma once
// The interface every file system answers through: the per-file operations of
// FileAccessorHandler plus the path and directory operations. Handlers are interchangeable:
// the local file system, archives, in-memory files and platform resources all sit behind it.
#include <cstdint>

#include "Runtime/Core/CoreString.h"
#include "Runtime/VirtualFileSystem/FileAccessorHandler.h"

class FileSystemEntry;
class FileEntryInfoList;

// The answer of ReservedQueryB.
struct FileSystemReservedRecord
{
    uint64_t first;
    uint64_t second;
};

// Flags of SetFileFlags / IsFileFlagged.
enum FileFlags : uint32_t
{
    kFileFlagExcludeFromBackup = 1,
    kFileFlagMarked = 4,
    kFileFlagDontBackup = 8,
};

// flock() operation codes of Lock; the handler always adds the non-blocking bit.
enum FileLockOperation : int
{
    kFileLockShared = 1,
    kFileLockExclusive = 2,
    kFileLockUnlock = 8,
};

// Operations a handler does not implement set last error kFileSystemErrorNotSupported and
// answer false, zero or an empty string.
class FileSystemHandler : public FileAccessorHandler
{
public:
    virtual bool IsPathHandled(const char* path);
    virtual core::string ToAbsolutePath(const char* path);
    virtual bool IsAbsolutePath(const char* path);
    virtual void BindEntry(FileSystemEntry& entry);
    virtual void ReleaseEntry(FileSystemEntry& entry);
    virtual const char* GetName() const = 0;
    virtual bool GetParentDirectory(const char* path, core::string& parent);
    // The text after the last "/" (else after the last "\"); a path without either is returned whole.
    virtual const char* GetLastPathComponent(const char* path);
    virtual bool IsDirectory(FileSystemEntry& entry);
    virtual bool IsFileFlagged(FileSystemEntry& entry);
    virtual bool IsSymLink(FileSystemEntry& entry);
    virtual bool IsReadOnly(FileSystemEntry& entry);
    virtual uint64_t GetLastModified(FileSystemEntry& entry);
    virtual bool IsLocked(FileSystemEntry& entry);
    virtual bool ReservedQueryA(FileSystemEntry& entry, uint64_t value);
    virtual bool SetFileFlags(FileSystemEntry& entry, uint32_t mask, uint32_t value);
    virtual bool CreateAsFile(FileSystemEntry& entry);
    virtual bool CreateAsDirectory(FileSystemEntry& entry);
    virtual bool Delete(FileSystemEntry& entry, bool recursive);
    virtual bool DeleteRecursive(FileSystemEntry& entry);
    virtual bool ResolveRealPath(FileSystemEntry& entry, FileSystemEntry& target);
    virtual bool Lock(FileSystemEntry& entry, int operation);
    virtual bool SetReadOnly(FileSystemEntry& entry, bool readOnly);
    virtual bool Copy(FileSystemEntry& from, FileSystemEntry& to);
    virtual bool Move(FileSystemEntry& from, FileSystemEntry& to);
    virtual FileSystemReservedRecord ReservedQueryB(FileSystemEntry& entry);
    virtual bool IsDirectlyReadable(FileSystemEntry& entry, uint32_t flags);
    virtual bool GetPhysicalLocation(FileSystemEntry& entry, core::string& physicalPath, uint64_t& offset, uint64_t& size);
    // totalSize points to a pointer to the running total of kEnumerateTotalSizeOnly; either may be null.
    virtual bool Enumerate(FileSystemEntry& entry, FileEntryInfoList& list, bool recursive, uint64_t** totalSize, uint32_t flags);
    virtual bool Touch(FileSystemEntry& entry);
    virtual bool Exists(FileSystemEntry& entry);
    virtual bool ReservedOperation(FileSystemEntry& entry);
    virtual bool CanResolveRelativePath(const char* path);
    virtual core::string GetNativePath(const char* path);
};
