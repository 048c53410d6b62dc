#pragma once
// Serves the nodes of mounted archives as read-only files. Every archive's nodes go into one
// ordered map, so several archives appear as one tree; a node is named by the handler's mount
// point, or by the folder holding its archive, then '/' and its path inside the archive.
#include <cstdint>
#include <map>

#include "Runtime/Core/CoreString.h"
#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Core/StlAllocator.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/VirtualFileSystem/PlayerDataArchiveFileSystem.h"

class ArchiveStorageReader;
class ArchiveReadFile;
struct ArchiveNodeRecord;

class ArchiveFileSystem : public PlayerDataArchiveFileSystem
{
public:
    // One trailing '/' of the mount point is dropped.
    ArchiveFileSystem(MemLabelId label, const char* mountPoint);
    // Releases every mounted archive's reader.
    ~ArchiveFileSystem() override;

    // Reads the archive's header and tables and makes its nodes visible, each under prefix (none
    // when null) followed by its path. False when the archive cannot be read (the reason is
    // logged) or when the path is mounted already (silently).
    bool RegisterArchiveFile(const char* archivePath, const char* prefix);
    bool MountArchive(const char* archivePath) override { return RegisterArchiveFile(archivePath, nullptr); }
    // The node key part of a path: without the mount point or a mounted archive's folder, and
    // without one leading '/'.
    core::string StripMountPrefix(const char* path);

    bool Open(FileSystemEntry& entry, FileOpenMode mode, uint32_t flags) override;
    bool ReadAt(FileSystemEntry& entry, uint64_t position, uint64_t size, void* buffer, uint64_t* bytesRead) override;
    bool Read(FileSystemEntry& entry, uint64_t size, void* buffer, uint64_t* bytesRead) override;
    bool WriteAt(FileSystemEntry& entry, uint64_t position, uint64_t size, const void* data, uint64_t* bytesWritten) override;
    bool Write(FileSystemEntry& entry, uint64_t size, const void* data, uint64_t* bytesWritten) override;
    bool Close(FileSystemEntry& entry) override;
    bool Seek(FileSystemEntry& entry, int64_t offset, FileOrigin origin) override;
    uint64_t Position(FileSystemEntry& entry) override;
    bool SetLength(FileSystemEntry& entry, uint64_t size) override;
    uint64_t Size(FileSystemEntry& entry) override;

    bool IsPathHandled(const char* path) override;
    core::string ToAbsolutePath(const char* path) override;
    bool IsAbsolutePath(const char* path) override;
    void BindEntry(FileSystemEntry& entry) override;
    void ReleaseEntry(FileSystemEntry& entry) override;
    const char* GetName() const override { return "Archive"; }
    bool GetParentDirectory(const char* path, core::string& parent) override;
    const char* GetLastPathComponent(const char* path) override { return path; }
    bool IsDirectory(FileSystemEntry& entry) override;
    bool IsFileFlagged(FileSystemEntry&) override { return false; }
    bool IsSymLink(FileSystemEntry&) override { return false; }
    uint64_t GetLastModified(FileSystemEntry&) override { return 0; }
    bool IsLocked(FileSystemEntry&) override { return false; }
    bool ReservedQueryA(FileSystemEntry&, uint64_t) override { return false; }
    bool SetFileFlags(FileSystemEntry&, uint32_t, uint32_t) override { return false; }
    bool CreateAsFile(FileSystemEntry&) override { return false; }
    bool CreateAsDirectory(FileSystemEntry&) override { return false; }
    bool Delete(FileSystemEntry&, bool) override { return false; }
    bool DeleteRecursive(FileSystemEntry&) override { return false; }
    bool ResolveRealPath(FileSystemEntry&, FileSystemEntry&) override { return false; }
    bool Lock(FileSystemEntry&, int) override { return false; }
    bool Copy(FileSystemEntry&, FileSystemEntry&) override { return false; }
    FileSystemReservedRecord ReservedQueryB(FileSystemEntry&) override { return FileSystemReservedRecord{0, 0}; }
    bool IsDirectlyReadable(FileSystemEntry&, uint32_t) override { return false; }
    bool GetPhysicalLocation(FileSystemEntry& entry, core::string& physicalPath, uint64_t& offset, uint64_t& size) override;
    bool Enumerate(FileSystemEntry& entry, FileEntryInfoList& list, bool recursive, uint64_t** totalSize, uint32_t flags) override;
    bool Touch(FileSystemEntry&) override { return false; }
    bool Exists(FileSystemEntry& entry) override;
    bool CanResolveRelativePath(const char*) override { return false; }
    core::string GetNativePath(const char*) override { return core::string(kMemString); }

    const core::string& GetMountPoint() const { return m_MountPoint; }
    // The reader of a mounted archive path, or null.
    ArchiveStorageReader* GetReader(const char* archivePath);

private:
    struct NodeLocation
    {
        ArchiveStorageReader* reader;
        const ArchiveNodeRecord* node;
    };
    template<typename Value>
    using StringMap = std::map<core::string, Value, std::less<core::string>, stl_allocator<std::pair<const core::string, Value>>>;

    // With the handler lock held.
    const NodeLocation* FindNode(const char* path);
    static ArchiveReadFile* OpenFileOf(FileSystemEntry& entry);

    MemLabelId m_Label;
    core::string m_MountPoint;
    dynamic_array<ArchiveStorageReader*> m_Readers;
    StringMap<ArchiveStorageReader*> m_ArchivesByPath;
    Mutex m_Lock;
    StringMap<NodeLocation> m_Nodes;
};

// Creates the player data archive's handler for the file system (see SetPlayerDataArchiveFactory).
PlayerDataArchiveFileSystem* CreateArchiveFileSystem(MemLabelId label, const char* mountPoint);
