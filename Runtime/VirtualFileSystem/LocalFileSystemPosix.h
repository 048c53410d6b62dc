/*
 * Declares the handler that serves file entries from the device's own disk. The open state of a
 * file lives in the entry the caller passes in, not in the handler, so one handler can serve many
 * entries. The calls that use a descriptor, such as Read, Write and Seek, need an earlier Open and
 * return false without one. The only state kept here is the cached home directory with its mutex.
 */
#pragma once
// The local file system on POSIX calls. An open entry's handle points to a descriptor holder
// (label File); the descriptor is -1 when the open failed.
#include "Runtime/Threads/Mutex.h"
#include "Runtime/VirtualFileSystem/LocalFileSystemHandler.h"

// A forward declaration is enough, because the class only refers to this type by reference.
struct FileEntryInfo;

// The mutex covers the home directory alone. Nothing here guards an entry, so callers that share
// one between threads must do their own locking.
class LocalFileSystemPosix : public LocalFileSystemHandler
{
public:
    LocalFileSystemPosix();

    bool Open(FileSystemEntry& entry, FileOpenMode mode, uint32_t flags) override;
    bool ReadAt(FileSystemEntry& entry, uint64_t position, uint64_t size, void* buffer, uint64_t* bytesRead) override;
    bool Read(FileSystemEntry& entry, uint64_t size, void* buffer, uint64_t* bytesRead) override;
    bool WriteAt(FileSystemEntry& entry, uint64_t position, uint64_t size, const void* data, uint64_t* bytesWritten) override;
    bool Write(FileSystemEntry& entry, uint64_t size, const void* data, uint64_t* bytesWritten) override;
    bool Close(FileSystemEntry& entry) override;
    bool Seek(FileSystemEntry& entry, int64_t offset, FileOrigin origin) override;
    uint64_t Position(FileSystemEntry& entry) override;
    bool SetLength(FileSystemEntry& entry, uint64_t size) override;
    // Asks by path, so it also works on an entry that was never opened.
    uint64_t Size(FileSystemEntry& entry) override;

    bool IsPathHandled(const char* path) override;
    core::string ToAbsolutePath(const char* path) override;
    bool IsAbsolutePath(const char* path) override;
    const char* GetName() const override { return "Local"; }
    bool GetParentDirectory(const char* path, core::string& parent) override;
    bool IsDirectory(FileSystemEntry& entry) override;
    bool IsFileFlagged(FileSystemEntry& entry) override;
    bool IsSymLink(FileSystemEntry& entry) override;
    bool IsReadOnly(FileSystemEntry& entry) override;
    uint64_t GetLastModified(FileSystemEntry& entry) override;
    bool IsLocked(FileSystemEntry& entry) override;
    bool SetFileFlags(FileSystemEntry& entry, uint32_t mask, uint32_t value) override;
    bool CreateAsFile(FileSystemEntry& entry) override;
    bool CreateAsDirectory(FileSystemEntry& entry) override;
    bool Delete(FileSystemEntry& entry, bool recursive) override;
    bool ResolveRealPath(FileSystemEntry& entry, FileSystemEntry& target) override;
    // On success the entry stays open, because the lock lasts only as long as its descriptor.
    bool Lock(FileSystemEntry& entry, int operation) override;
    bool SetReadOnly(FileSystemEntry& entry, bool readOnly) override;
    bool Copy(FileSystemEntry& from, FileSystemEntry& to) override;
    bool Move(FileSystemEntry& from, FileSystemEntry& to) override;
    bool IsDirectlyReadable(FileSystemEntry& entry, uint32_t flags) override;
    bool GetPhysicalLocation(FileSystemEntry& entry, core::string& physicalPath, uint64_t& offset, uint64_t& size) override;
    bool Enumerate(FileSystemEntry& entry, FileEntryInfoList& list, bool recursive, uint64_t** totalSize, uint32_t flags) override;
    bool Touch(FileSystemEntry& entry) override;
    bool Exists(FileSystemEntry& entry) override;
    bool CanResolveRelativePath(const char* path) override;
    core::string GetNativePath(const char* path) override;

    core::string GetApplicationContentsPath() override;
    core::string GetApplicationPath() override;
    core::string GetManagedPath() override;
    core::string GetDataPath() override;
    core::string GetApplicationContentsPathAlias() override;
    core::string GetCachesPath() override;
    core::string GetLibraryPath() override;
    core::string GetUserConfigFolder() override;
    core::string GetReservedPath() override;
    core::string GetLastErrorText() override;
    bool ReservedLocalQuery() override;
    bool GetAvailableDiskSpace(const char* path, uint64_t& bytes) override;

private:
    // HOME, else the password database; looked up again while neither gives a value.
    core::string GetHomeDirectory();
    // Turns a listing record into an entry of this handler, so that Delete and IsLocked can call
    // themselves on it.
    void BindListedItem(FileSystemEntry& item, const FileEntryInfo& info);
    // Does the work of Enumerate and calls itself for subfolders. errorEntry is the entry of the
    // outermost call, so an error at any depth reaches the caller.
    bool EnumerateDirectory(const char* directory, FileEntryInfoList& list, bool recursive, uint64_t** totalSize, uint32_t flags, FileSystemEntry& errorEntry);

    Mutex m_HomeMutex;
    // Empty until a lookup succeeds; read and written only while m_HomeMutex is held.
    core::string m_HomeDirectory;
};
