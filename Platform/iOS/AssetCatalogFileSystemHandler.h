#pragma once
// A read-only file system over the application's asset catalog: every path that begins with the
// root ("res:") names a data asset. "res:Textures/a.png" and "res:/Textures/a.png" both name the
// asset "Textures/a.png". Each open file keeps its asset until it is closed.
#include <cstdint>

#include "Runtime/Core/CoreString.h"
#include "Runtime/VirtualFileSystem/FileSystemHandler.h"

class AssetCatalogFileSystemHandler : public FileSystemHandler
{
public:
    explicit AssetCatalogFileSystemHandler(const char* root = "res:");
    ~AssetCatalogFileSystemHandler() override;

    const core::string& Root() const { return m_Root; }
    // The asset a path names: the path past the part it shares with the root, then past every
    // leading "/".
    core::string AssetName(const char* path) const;

    // Only reading opens a file.
    bool Open(FileSystemEntry& entry, FileOpenMode mode, uint32_t flags) override;
    bool ReadAt(FileSystemEntry& entry, uint64_t position, uint64_t size, void* buffer, uint64_t* bytesRead) override;
    bool Read(FileSystemEntry& entry, uint64_t size, void* buffer, uint64_t* bytesRead) override;
    bool WriteAt(FileSystemEntry& entry, uint64_t position, uint64_t size, const void* data, uint64_t* bytesWritten) override;
    bool Write(FileSystemEntry& entry, uint64_t size, const void* data, uint64_t* bytesWritten) override;
    bool Close(FileSystemEntry& entry) override;
    // A position before the start of the data is refused, like one past its end.
    bool Seek(FileSystemEntry& entry, int64_t offset, FileOrigin origin) override;
    uint64_t Position(FileSystemEntry& entry) override;
    bool SetLength(FileSystemEntry& entry, uint64_t size) override;
    uint64_t Size(FileSystemEntry& entry) override;

    bool IsPathHandled(const char* path) override;
    bool IsAbsolutePath(const char* path) override;
    core::string ToAbsolutePath(const char* path) override;
    void BindEntry(FileSystemEntry& entry) override;
    const char* GetName() const override { return "AssetCatalog"; }
    bool IsDirectory(FileSystemEntry& entry) override;
    bool IsSymLink(FileSystemEntry& entry) override;
    bool IsLocked(FileSystemEntry& entry) override;
    bool IsReadOnly(FileSystemEntry& entry) override;
    bool Exists(FileSystemEntry& entry) override;

private:
    core::string m_Root;
};
