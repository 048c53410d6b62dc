/*
 * Answers folder questions from environment variables and the process's own executable link, and
 * keeps backup marks in memory. A folder that cannot be determined comes back as an empty string,
 * not an error. The two mark methods resolve the path first and then search one list under the
 * mutex, so a path that does not resolve fails before the list is looked at. The marks are owned
 * by the object and vanish with it.
 */
#include "Runtime/VirtualFileSystem/PlatformFileServices.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include "Runtime/Memory/MemoryManager.h"

namespace
{
// A variable that is set but empty counts as unset. With HOME=/home/u or /home/u/ the caches
// answer is /home/u/.cache; without HOME the result is empty.
core::string FromEnvironmentOrHome(const char* variable, const char* belowHome)
{
    const char* value = std::getenv(variable);
    if (value != nullptr && value[0] != 0)
        return core::string(value, kMemString);
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] == 0)
        return core::string(kMemString);
    core::string result(home, kMemString);
    if (result.c_str()[result.size() - 1] != '/')
        result += "/";
    result += belowHome;
    return result;
}

// The file's real path, so that different spellings of one file share one mark.
bool RealPathOf(const char* path, char (&resolved)[PATH_MAX])
{
    return realpath(path, resolved) != nullptr;
}
}

LinuxPlatformFileServices::LinuxPlatformFileServices(const char* applicationFolder)
    : m_ApplicationFolder(applicationFolder, kMemString)
    , m_Excluded(kMemFile)
{
}

LinuxPlatformFileServices::~LinuxPlatformFileServices()
{
    for (core::string* mark : m_Excluded)
        ORVAN_DELETE(mark, kMemFile);
}

core::string LinuxPlatformFileServices::GetApplicationBundlePath()
{
    if (!m_ApplicationFolder.empty())
        return m_ApplicationFolder;
    char executable[PATH_MAX];
    // readlink writes no terminator, so one byte is held back for the zero stored below.
    ssize_t length = readlink("/proc/self/exe", executable, sizeof(executable) - 1);
    if (length <= 0)
        return core::string(kMemString);
    executable[length] = 0;
    char* slash = std::strrchr(executable, '/');
    // An executable directly under the root keeps its slash: /app gives "/", while /opt/app gives
    // "/opt".
    if (slash != nullptr)
        *(slash == executable ? slash + 1 : slash) = 0;
    return core::string(executable, kMemString);
}

core::string LinuxPlatformFileServices::GetCachesDirectory()
{
    return FromEnvironmentOrHome("XDG_CACHE_HOME", ".cache");
}

core::string LinuxPlatformFileServices::GetLibraryDirectory()
{
    return FromEnvironmentOrHome("XDG_DATA_HOME", ".local/share");
}

bool LinuxPlatformFileServices::SetExcludeFromBackup(const char* path, bool exclude)
{
    char resolved[PATH_MAX];
    // realpath needs an existing file, so the mark of a deleted file cannot be cleared through
    // this path.
    if (!RealPathOf(path, resolved))
        return false;
    Mutex::AutoLock lock(m_Mutex);
    for (size_t i = 0; i < m_Excluded.size(); ++i)
    {
        if (std::strcmp(m_Excluded[i]->c_str(), resolved) == 0)
        {
            if (!exclude)
            {
                ORVAN_DELETE(m_Excluded[i], kMemFile);
                // Order carries no meaning, so the last mark fills the gap; for the last element
                // this is a self-assignment before the pop.
                m_Excluded[i] = m_Excluded.back();
                m_Excluded.pop_back();
            }
            return true;
        }
    }
    if (exclude)
        m_Excluded.push_back(ORVAN_NEW(core::string, kMemFile, resolved, kMemFile));
    return true;
}

bool LinuxPlatformFileServices::IsExcludedFromBackup(const char* path)
{
    char resolved[PATH_MAX];
    if (!RealPathOf(path, resolved))
        return false;
    Mutex::AutoLock lock(m_Mutex);
    for (const core::string* mark : m_Excluded)
    {
        if (std::strcmp(mark->c_str(), resolved) == 0)
            return true;
    }
    return false;
}

PlatformFileServices& GetDefaultPlatformFileServices()
{
    static LinuxPlatformFileServices services;
    return services;
}
