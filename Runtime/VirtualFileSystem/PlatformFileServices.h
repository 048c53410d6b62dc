#pragma once
// What the local file system asks of the platform: where the application and the user's
// caches and library folders are, and the backup-exclusion mark on a file. Tests pass their
// own implementation to the file system; the engine otherwise uses this machine's answers.
#include "Runtime/Core/CoreString.h"
#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Threads/Mutex.h"

class PlatformFileServices
{
public:
    virtual ~PlatformFileServices() = default;

    // The folder the application was installed in.
    virtual core::string GetApplicationBundlePath() = 0;
    // The user's caches folder.
    virtual core::string GetCachesDirectory() = 0;
    // The user's folder for the application's own data.
    virtual core::string GetLibraryDirectory() = 0;
    // Marks the file as excluded from backups (or clears the mark); true on success.
    virtual bool SetExcludeFromBackup(const char* path, bool exclude) = 0;
    virtual bool IsExcludedFromBackup(const char* path) = 0;
};

// This machine's answers. The application folder is the one given, else the running
// executable's folder; the caches folder is XDG_CACHE_HOME, else HOME/.cache; the library folder
// is XDG_DATA_HOME, else HOME/.local/share. Backup marks are kept by the process (keyed by the
// file's real path): nothing here reads a per-file backup flag, and file systems such as tmpfs
// refuse the extended attributes that could carry one.
class LinuxPlatformFileServices : public PlatformFileServices
{
public:
    explicit LinuxPlatformFileServices(const char* applicationFolder = "");
    ~LinuxPlatformFileServices() override;

    core::string GetApplicationBundlePath() override;
    core::string GetCachesDirectory() override;
    core::string GetLibraryDirectory() override;
    bool SetExcludeFromBackup(const char* path, bool exclude) override;
    bool IsExcludedFromBackup(const char* path) override;

private:
    core::string m_ApplicationFolder;
    Mutex m_Mutex;
    dynamic_array<core::string*> m_Excluded;
};

// The services the file system uses when it is given none.
PlatformFileServices& GetDefaultPlatformFileServices();
