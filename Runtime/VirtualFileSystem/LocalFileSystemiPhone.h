#pragma once
// The local file system of the player: the POSIX handler with the application, caches and
// library folders and the backup-exclusion flag answered by the platform.
#include "Runtime/VirtualFileSystem/LocalFileSystemPosix.h"

class PlatformFileServices;

class LocalFileSystemiPhone : public LocalFileSystemPosix
{
public:
    // platform null: this machine's services.
    explicit LocalFileSystemiPhone(PlatformFileServices* platform = nullptr);

    // Flag bits kFileFlagExcludeFromBackup and kFileFlagDontBackup set or clear the file's
    // backup exclusion.
    bool SetFileFlags(FileSystemEntry& entry, uint32_t mask, uint32_t value) override;

    core::string GetApplicationContentsPath() override;
    core::string GetApplicationPath() override;
    core::string GetCachesPath() override;
    core::string GetLibraryPath() override;

private:
    // Asks the platform once; later calls give the kept answer.
    core::string Remember(core::string& kept, bool& known, core::string (PlatformFileServices::*query)());

    PlatformFileServices& m_Platform;
    Mutex m_FoldersMutex;
    core::string m_BundlePath;
    core::string m_CachesPath;
    core::string m_LibraryPath;
    bool m_BundleKnown;
    bool m_CachesKnown;
    bool m_LibraryKnown;
};
