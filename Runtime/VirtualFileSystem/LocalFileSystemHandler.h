#pragma once
// The handler of the device's own file system, with the platform folder queries on top of the
// handler interface.
#include <cstdint>

#include "Runtime/VirtualFileSystem/FileSystemHandler.h"

class LocalFileSystemHandler : public FileSystemHandler
{
public:
    virtual core::string GetApplicationContentsPath() = 0;
    virtual core::string GetApplicationPath() = 0;
    virtual core::string GetManagedPath() = 0;
    virtual core::string GetDataPath() = 0;
    virtual core::string GetApplicationContentsPathAlias() = 0;
    virtual core::string GetCachesPath() = 0;
    virtual core::string GetLibraryPath() = 0;
    virtual core::string GetUserConfigFolder() = 0;
    virtual core::string GetReservedPath() = 0;
    virtual core::string GetLastErrorText() = 0;
    virtual bool ReservedLocalQuery() = 0;
    // Bytes available to unprivileged users on the volume of path.
    virtual bool GetAvailableDiskSpace(const char* path, uint64_t& bytes) = 0;
};
