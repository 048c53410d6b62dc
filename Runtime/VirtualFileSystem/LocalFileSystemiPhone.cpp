/*
 * Answers the application, caches and library folder queries from a PlatformFileServices object,
 * asking it once per folder, and passes backup-related file flags on to it after the POSIX handler
 * has handled the call.
 */
#include "Runtime/VirtualFileSystem/LocalFileSystemiPhone.h"

#include "Runtime/VirtualFileSystem/FileSystemEntry.h"
#include "Runtime/VirtualFileSystem/PlatformFileServices.h"

// m_Platform is a reference, so a platform passed in must outlive this object.
LocalFileSystemiPhone::LocalFileSystemiPhone(PlatformFileServices* platform)
    : m_Platform(platform != nullptr ? *platform : GetDefaultPlatformFileServices())
    , m_BundlePath(kMemString)
    , m_CachesPath(kMemString)
    , m_LibraryPath(kMemString)
    , m_BundleKnown(false)
    , m_CachesKnown(false)
    , m_LibraryKnown(false)
{
}

bool LocalFileSystemiPhone::SetFileFlags(FileSystemEntry& entry, uint32_t mask, uint32_t value)
{
    bool result = LocalFileSystemPosix::SetFileFlags(entry, mask, value);
    const uint32_t backupBits = kFileFlagExcludeFromBackup | kFileFlagDontBackup;
    // The platform is called when value carries a backup bit or mask covers kFileFlagDontBackup;
    // its answer then replaces the base result.
    if ((mask & backupBits) != 0 && ((value & backupBits) != 0 || (mask & kFileFlagDontBackup) != 0))
        result = m_Platform.SetExcludeFromBackup(entry.path, (value & backupBits) != 0);
    return result;
}

core::string LocalFileSystemiPhone::Remember(core::string& kept, bool& known, core::string (PlatformFileServices::*query)())
{
    // The lock covers the query too, so two threads asking first at the same time cause one
    // platform call. The separate known flag lets an empty answer count as kept.
    Mutex::AutoLock lock(m_FoldersMutex);
    if (!known)
    {
        kept = (m_Platform.*query)();
        known = true;
    }
    return kept;
}

core::string LocalFileSystemiPhone::GetApplicationContentsPath()
{
    return Remember(m_BundlePath, m_BundleKnown, &PlatformFileServices::GetApplicationBundlePath);
}

core::string LocalFileSystemiPhone::GetApplicationPath()
{
    return GetApplicationContentsPath();
}

core::string LocalFileSystemiPhone::GetCachesPath()
{
    return Remember(m_CachesPath, m_CachesKnown, &PlatformFileServices::GetCachesDirectory);
}

core::string LocalFileSystemiPhone::GetLibraryPath()
{
    return Remember(m_LibraryPath, m_LibraryKnown, &PlatformFileServices::GetLibraryDirectory);
}
