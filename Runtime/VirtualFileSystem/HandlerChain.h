#pragma once
// A handler made of other handlers, asked from the last pushed to the first. The player data
// mount pushes the local file system and then the archive, so archive items shadow local files.
#include "Runtime/Core/DynamicArray.h"
#include "Runtime/VirtualFileSystem/FileSystemHandler.h"

class HandlerChain : public FileSystemHandler
{
public:
    HandlerChain();

    // Not owned; must outlive the chain's use.
    void Push(FileSystemHandler* handler) { m_Handlers.push_back(handler); }
    size_t GetHandlerCount() const { return m_Handlers.size(); }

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
    const char* GetName() const override { return "Chain"; }
    bool GetParentDirectory(const char* path, core::string& parent) override;
    const char* GetLastPathComponent(const char* path) override;
    bool IsDirectory(FileSystemEntry& entry) override;
    bool IsFileFlagged(FileSystemEntry& entry) override;
    bool IsSymLink(FileSystemEntry& entry) override;
    bool IsReadOnly(FileSystemEntry& entry) override;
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
    bool SetReadOnly(FileSystemEntry& entry, bool readOnly) override;
    bool Copy(FileSystemEntry& from, FileSystemEntry& to) override;
    bool Move(FileSystemEntry& from, FileSystemEntry& to) override;
    FileSystemReservedRecord ReservedQueryB(FileSystemEntry& entry) override;
    bool IsDirectlyReadable(FileSystemEntry& entry, uint32_t flags) override;
    bool GetPhysicalLocation(FileSystemEntry& entry, core::string& physicalPath, uint64_t& offset, uint64_t& size) override;
    bool Enumerate(FileSystemEntry& entry, FileEntryInfoList& list, bool recursive, uint64_t** totalSize, uint32_t flags) override;
    bool Touch(FileSystemEntry& entry) override;
    bool Exists(FileSystemEntry& entry) override;
    bool ReservedOperation(FileSystemEntry& entry) override;
    bool CanResolveRelativePath(const char* path) override;
    core::string GetNativePath(const char* path) override;

private:
    // The handler that has something at the entry's path, newest first; null when none has.
    FileSystemHandler* FirstExisting(FileSystemEntry& entry);
    template<typename Operation>
    bool FirstSuccess(Operation operation);

    dynamic_array<FileSystemHandler*> m_Handlers;
};
