#include "Runtime/Files/DataFolders.h"

#include "Runtime/Files/FileUtilities.h"
#include "Runtime/Core/PathNameUtility.h"
#include "Runtime/Files/PlatformFolders.h"

namespace
{
core::string EnsureFolder(const core::string& folder)
{
    if (folder.empty())
        return core::string(kMemString);
    if (IsDirectoryCreated(folder) || CreateDirectoryRecursive(folder))
        return folder;
    return core::string(kMemString);
}
}

core::string GetDataFolder()
{
    return AppendPathName(GetApplicationFolder(), "Data");
}

core::string GetStreamingAssetsPath()
{
    return AppendPathName(GetDataFolder(), "Raw");
}

core::string GetPersistentDataPath()
{
    return EnsureFolder(GetDocumentsFolder());
}

core::string GetTemporaryCachePath()
{
    return EnsureFolder(GetCachesFolder());
}
