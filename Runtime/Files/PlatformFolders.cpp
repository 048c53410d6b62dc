/*
 * Answers the documents and caches folders by running a query function once and keeping its
 * result. Both getters go through Remember, which runs the query under the mutex while the known
 * flag is unset and afterwards returns the stored string. The default queries build their paths
 * from the environment. Replacing the queries clears both flags, so the next getter call asks
 * again.
 */
#include "Runtime/Files/PlatformFolders.h"

#include <cstdlib>

#include "Runtime/Core/PathNameUtility.h"
#include "Runtime/Threads/Mutex.h"

namespace
{
// XDG_<name>_HOME, else HOME joined with the fallback, then the application's own sub-folder.
core::string UserFolder(const char* variable, const char* homeFallback, const char* subFolder)
{
    const char* base = std::getenv(variable);
    core::string folder(kMemString);
    // A relative or empty value counts as unset. With HOME=/home/u and no XDG_CACHE_HOME, the
    // caches folder becomes /home/u/.cache/orvan3d.
    if (base != nullptr && base[0] == '/')
        folder = base;
    else
    {
        const char* home = std::getenv("HOME");
        if (home == nullptr || home[0] == 0)
            return core::string(kMemString);
        folder = AppendPathName(home, homeFallback);
    }
    return AppendPathName(folder, subFolder);
}

core::string MachineDocumentsFolder() { return UserFolder("XDG_DATA_HOME", ".local/share", "orvan3d/Documents"); }
core::string MachineCachesFolder() { return UserFolder("XDG_CACHE_HOME", ".cache", "orvan3d"); }

struct KeptFolders
{
    Mutex mutex;
    PlatformFolderQuery documentsQuery = &MachineDocumentsFolder;
    PlatformFolderQuery cachesQuery = &MachineCachesFolder;
    core::string documents{kMemString};
    core::string caches{kMemString};
    bool documentsKnown = false;
    bool cachesKnown = false;
};

KeptFolders& Kept()
{
    // Built on the first call, so a getter also works when called during static initialisation.
    static KeptFolders s_Kept;
    return s_Kept;
}

core::string Remember(core::string& kept, bool& known, PlatformFolderQuery query)
{
    KeptFolders& folders = Kept();
    // Held while the query runs, so two threads asking at once run it a single time.
    Mutex::AutoLock lock(folders.mutex);
    if (!known)
    {
        kept = query();
        // The flag, not the string, tells that the query has run, so an empty answer is kept too.
        known = true;
    }
    return kept;
}
}

core::string GetDocumentsFolder()
{
    KeptFolders& folders = Kept();
    return Remember(folders.documents, folders.documentsKnown, folders.documentsQuery);
}

core::string GetCachesFolder()
{
    KeptFolders& folders = Kept();
    return Remember(folders.caches, folders.cachesKnown, folders.cachesQuery);
}

void SetPlatformFolderQueries(PlatformFolderQuery documents, PlatformFolderQuery caches)
{
    KeptFolders& folders = Kept();
    Mutex::AutoLock lock(folders.mutex);
    folders.documentsQuery = documents != nullptr ? documents : &MachineDocumentsFolder;
    folders.cachesQuery = caches != nullptr ? caches : &MachineCachesFolder;
    folders.documentsKnown = false;
    folders.cachesKnown = false;
}
