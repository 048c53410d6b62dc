#pragma once
// A player data archive that serves a fixed set of file paths (no contents) and can be told to
// fail its mount. Install it with InstallFakePlayerDataArchive; the last one created is kept in
// FakePlayerDataArchive::last.
#include <string>
#include <vector>

#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/VirtualFileSystem/FileSystem.h"
#include "Runtime/VirtualFileSystem/FileSystemEntry.h"
#include "Runtime/VirtualFileSystem/PlayerDataArchiveFileSystem.h"

namespace orvan::test
{
class FakePlayerDataArchive : public PlayerDataArchiveFileSystem
{
public:
    explicit FakePlayerDataArchive(const char* mountPoint) : mountPoint(mountPoint) {}

    bool MountArchive(const char* archivePath) override
    {
        mountedArchives.push_back(archivePath);
        return mountSucceeds;
    }
    const char* GetName() const override { return "Archive"; }
    bool Exists(FileSystemEntry& entry) override
    {
        for (const std::string& file : files)
        {
            if (file == entry.path)
                return true;
        }
        return false;
    }
    uint64_t Size(FileSystemEntry& entry) override { return Exists(entry) ? 1234 : 0; }
    bool IsDirectory(FileSystemEntry&) override { return false; }

    std::string mountPoint;
    std::vector<std::string> files;
    std::vector<std::string> mountedArchives;
    bool mountSucceeds = true;

    // Settings for the next archive the factory creates.
    static inline std::vector<std::string> nextFiles;
    static inline bool nextMountSucceeds = true;
    static inline FakePlayerDataArchive* last = nullptr;
};

inline PlayerDataArchiveFileSystem* CreateFakePlayerDataArchive(MemLabelId label, const char* mountPoint)
{
    FakePlayerDataArchive* archive = ORVAN_NEW(FakePlayerDataArchive, label, mountPoint);
    archive->files = FakePlayerDataArchive::nextFiles;
    archive->mountSucceeds = FakePlayerDataArchive::nextMountSucceeds;
    FakePlayerDataArchive::last = archive;
    return archive;
}

inline void InstallFakePlayerDataArchive(std::vector<std::string> files, bool mountSucceeds = true)
{
    FakePlayerDataArchive::nextFiles = std::move(files);
    FakePlayerDataArchive::nextMountSucceeds = mountSucceeds;
    FakePlayerDataArchive::last = nullptr;
    SetPlayerDataArchiveFactory(&CreateFakePlayerDataArchive);
}
}
