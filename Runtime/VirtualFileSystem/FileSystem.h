#pragma once
// The process-wide file system: every path is matched against the mounted handlers, newest
// mount first; a path no mount claims goes to the default handler (the local file system, or
// once the player data archive is mounted, a chain that asks the archive first).
#include <cstdint>

#include "Runtime/Core/CoreString.h"
#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Memory/MemLabel.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Threads/ReadWriteLock.h"

class FileSystemHandler;
class LocalFileSystemHandler;
class HandlerChain;
class FileEntryInfoList;
class PlatformFileServices;
class MemoryFileSystem;
class MountListLock;

// The handler of a mounted player data archive. The archive reader provides it through
// SetPlayerDataArchiveFactory; mounting opens the archive file.
class PlayerDataArchiveFileSystem;
using PlayerDataArchiveFactory = PlayerDataArchiveFileSystem* (*)(MemLabelId label, const char* mountPoint);

class FileSystem
{
public:
    // platform answers the local handler's folder and backup queries; null uses this
    // machine's (see PlatformFileServices).
    explicit FileSystem(MemLabelId label, PlatformFileServices* platform = nullptr);
    ~FileSystem();
    FileSystem(const FileSystem&) = delete;
    FileSystem& operator=(const FileSystem&) = delete;

    FileSystemHandler* GetHandlerForPath(const char* path);
    bool Mount(FileSystemHandler* handler);
    bool Unmount(FileSystemHandler* handler);
    // Mounts the archive at archivePath so that it answers paths under mountPoint ahead of
    // the local files. False, silently, when there is no archive file.
    bool MountPlayerDataArchive(const char* mountPoint, const char* archivePath);

    core::string ToAbsolutePath(const char* path);
    bool IsAbsolutePath(const char* path);
    // Lists the directory through the handler of the path (no size total is available here).
    bool Enumerate(const char* path, FileEntryInfoList& list, bool recursive, uint32_t flags);

    LocalFileSystemHandler& GetLocalHandler() { return *m_LocalHandler; }
    // The in-memory files under "mem:/"; they take part in lookups only once mounted.
    MemoryFileSystem& GetMemoryFileSystem() { return *m_MemoryFileSystem; }
    core::string GetApplicationPath();
    core::string GetLastErrorText();

    MemLabelId GetMemoryLabel() const { return m_Label; }

private:
    MemLabelId m_Label;
    FileSystemHandler* m_DefaultHandler;
    LocalFileSystemHandler* m_LocalHandler;
    PlayerDataArchiveFileSystem* m_PlayerDataArchive;
    HandlerChain* m_PlayerDataChain;
    MemoryFileSystem* m_MemoryFileSystem;
    dynamic_array<FileSystemHandler*> m_Mounted;
    ReadWriteLock* m_Lock;
    Mutex* m_Mutex;
    // Lookups go through this read-mostly front of m_Lock; writers take m_Lock through it.
    MountListLock* m_MountListLock;
};

FileSystem* GetFileSystem();
void CreateFileSystem(PlatformFileServices* platform = nullptr);
void DestroyFileSystem();

// Registered by the archive reader at start-up; without it no archive can be mounted.
void SetPlayerDataArchiveFactory(PlayerDataArchiveFactory factory);

// The process-wide current directory that relative paths are resolved against. Set returns the
// previous value; a path that does not fit (1,039 characters at most) is refused with an error
// and the current directory is kept.
core::string SetCurrentDirectory(const char* path);
core::string GetCurrentDirectory();
