#pragma once
// Files and directories that live only in memory, under a root such as "mem:/". Keys ignore ASCII
// letter case; every entry remembers the path as it was first given. One lock guards the map and
// the entries; open files read and write their shared stores without it.
#include <cstdint>
#include <map>

#include "Runtime/Core/CoreString.h"
#include "Runtime/Core/StlAllocator.h"
#include "Runtime/Memory/MemLabel.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/VirtualFileSystem/FileSystemHandler.h"

class MemoryFileData;
class MemoryFile;

enum MemoryFileEntryState : int
{
    kMemoryFileOpenForReading = 1,
    kMemoryFileOpenForWriting = 2,
    kMemoryFileClosed = 8,
};

struct MemoryFileEntry
{
    // Null for a directory; holds one reference.
    MemoryFileData* store;
    int64_t modificationTime;
    int state;
    uint32_t fileFlags;
    // The store is shared with another entry: the next open for writing takes a private copy.
    bool copyOnWrite;
    // The path as first given, when it differs from the key.
    core::string givenPath;
};

// Whether path names directory or something below it (ASCII case folded, one trailing '/'
// ignored on each): a/b/c and a/b lie under a/b and A/B, a/bc does not.
bool PathLiesUnder(const char* path, const char* directory);

class MemoryFileSystem : public FileSystemHandler
{
public:
    // The root is kept without one trailing '/' ("mem:/" is stored as "mem:").
    MemoryFileSystem(MemLabelId label, const char* root);
    ~MemoryFileSystem() override;

    // The key of a path: the text after the first occurrence of the root (the whole path when it
    // has none) without the '/'s that follow, one trailing '/' dropped, ASCII letters lower-cased.
    core::string NormalizePath(const char* path) const;
    // The entry of the path's key, whatever its type, or a new directory (no store) or file.
    MemoryFileEntry* FindOrCreateEntry(const char* path, bool directory);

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
    const char* GetName() const override { return "Memory"; }
    bool GetParentDirectory(const char* path, core::string& parent) override;
    const char* GetLastPathComponent(const char* path) override;
    bool IsDirectory(FileSystemEntry& entry) override;
    bool IsFileFlagged(FileSystemEntry& entry) override;
    bool IsSymLink(FileSystemEntry& entry) override;
    uint64_t GetLastModified(FileSystemEntry& entry) override;
    bool IsLocked(FileSystemEntry& entry) override;
    bool ReservedQueryA(FileSystemEntry& entry, uint64_t value) override;
    bool SetFileFlags(FileSystemEntry& entry, uint32_t mask, uint32_t value) override;
    bool CreateAsFile(FileSystemEntry& entry) override;
    bool CreateAsDirectory(FileSystemEntry& entry) override;
    bool Delete(FileSystemEntry& entry, bool recursive) override;
    bool DeleteRecursive(FileSystemEntry& entry) override;
    bool ResolveRealPath(FileSystemEntry& entry, FileSystemEntry& target) override;
    bool Lock(FileSystemEntry& entry, int operation) override;
    bool Copy(FileSystemEntry& from, FileSystemEntry& to) override;
    bool Move(FileSystemEntry& from, FileSystemEntry& to) override;
    FileSystemReservedRecord ReservedQueryB(FileSystemEntry& entry) override;
    bool IsDirectlyReadable(FileSystemEntry& entry, uint32_t flags) override;
    bool GetPhysicalLocation(FileSystemEntry& entry, core::string& physicalPath, uint64_t& offset, uint64_t& size) override;
    bool Enumerate(FileSystemEntry& entry, FileEntryInfoList& list, bool recursive, uint64_t** totalSize, uint32_t flags) override;
    bool Touch(FileSystemEntry& entry) override;
    bool Exists(FileSystemEntry& entry) override;
    bool CanResolveRelativePath(const char* path) override;
    core::string GetNativePath(const char* path) override;

    const core::string& GetRoot() const { return m_Root; }

private:
    using EntryMap = std::map<core::string, MemoryFileEntry*, std::less<core::string>,
        stl_allocator<std::pair<const core::string, MemoryFileEntry*>>>;

    MemoryFileEntry* FindEntry(const char* path);
    MemoryFileEntry* FindEntryByKey(const core::string& key);
    MemoryFileEntry* CreateEntry(const core::string& key, const char* path, bool directory);
    void DestroyEntry(MemoryFileEntry* entry);
    // The path as listed: the given path, else the key.
    static const core::string& DisplayPath(const core::string& key, const MemoryFileEntry& entry);
    // Whether every holder of the store other than entries is gone (no file open on it).
    bool HasOpenFiles(const MemoryFileEntry& entry) const;
    static MemoryFile* OpenFileOf(FileSystemEntry& entry);

    MemLabelId m_Label;
    EntryMap m_Entries;
    Mutex m_Lock;
    core::string m_Root;
};
