#include "Runtime/Files/FileUtilities.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "Runtime/Core/PathNameUtility.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/VirtualFileSystem/FileAccessor.h"
#include "Runtime/VirtualFileSystem/FileEntryInfo.h"
#include "Runtime/VirtualFileSystem/FileSystem.h"
#include "Runtime/VirtualFileSystem/FileSystemEntry.h"
#include "Runtime/VirtualFileSystem/FileSystemError.h"
#include "Runtime/VirtualFileSystem/LocalFileSystemHandler.h"

namespace
{
// What exists at the path: 0 nothing, 1 a file, 2 a directory.
int ExistsAs(const core::string& path)
{
    if (path.empty() || GetFileSystem() == nullptr)
        return 0;
    FileSystemEntry entry(ResolveFileSystemPath(path).c_str());
    bool isDirectory = false;
    if (!entry.Exists(isDirectory))
        return 0;
    return isDirectory ? 2 : 1;
}
}

core::string ResolveFileSystemPath(const core::string& path)
{
    FileSystem* fileSystem = GetFileSystem();
    return fileSystem != nullptr ? fileSystem->ToAbsolutePath(path.c_str()) : core::string(path, kMemString);
}

bool IsAbsoluteFilePath(const core::string& path)
{
    FileSystem* fileSystem = GetFileSystem();
    return fileSystem != nullptr && fileSystem->IsAbsolutePath(path.c_str());
}

bool IsFileCreated(const core::string& path) { return ExistsAs(path) == 1; }
bool IsDirectoryCreated(const core::string& path) { return ExistsAs(path) == 2; }
bool IsFileOrDirectoryCreated(const core::string& path) { return ExistsAs(path) != 0; }

core::string FileAbsenceReason(const core::string& path)
{
    struct stat status = {};
    if (stat(ResolveFileSystemPath(path).c_str(), &status) != 0)
        return core::string(std::strerror(errno), kMemString);
    if (!S_ISREG(status.st_mode))
        return core::string("not a regular file", kMemString);
    if (access(ResolveFileSystemPath(path).c_str(), R_OK) != 0)
        return core::string(std::strerror(errno), kMemString);
    return core::string("not readable", kMemString);
}

core::string UnreadableFolderReason(const core::string& path)
{
    DIR* folder = opendir(ResolveFileSystemPath(path).c_str());
    if (folder == nullptr)
        return core::string(std::strerror(errno), kMemString);
    closedir(folder);
    return core::string(kMemString);
}

uint64_t GetFileLength(const core::string& path)
{
    if (GetFileSystem() == nullptr)
        return 0;
    FileSystemEntry entry(ResolveFileSystemPath(path).c_str());
    return entry.Size();
}

bool IsFileInUse(const core::string& path)
{
    if (GetFileSystem() == nullptr)
        return false;
    FileSystemEntry entry(ResolveFileSystemPath(path).c_str());
    return entry.IsLocked();
}

bool CreateDirectory(const core::string& path)
{
    const int existing = ExistsAs(path);
    if (existing != 0)
        return existing == 2;
    FileSystem* fileSystem = GetFileSystem();
    if (fileSystem == nullptr)
        return false;
    FileSystemEntry entry(ResolveFileSystemPath(path).c_str());
    if (entry.CreateAsDirectory())
        return true;
    // Another thread or process may have made it in between.
    if (entry.lastError == kFileSystemErrorAlreadyExists && entry.IsDirectory())
        return true;
    printf_console("CreateDirectory '%s' failed: %s (current dir: %s)\n", path.c_str(), fileSystem->GetLastErrorText().c_str(),
        GetCurrentDirectory().c_str());
    return false;
}

bool CreateDirectoryRecursive(const core::string& path)
{
    if (path.empty())
        return false;
    const core::string parent = DeleteLastPathNameComponent(path);
    if (!parent.empty() && !IsDirectoryCreated(parent) && !CreateDirectoryRecursive(parent))
        return false;
    return CreateDirectory(path);
}

bool CreateDirectoryAt(const core::string& path, bool recursive)
{
    const int existing = ExistsAs(path);
    if (existing != 0)
        return existing == 2;
    if (recursive)
        return CreateDirectoryRecursive(path);
    if (GetFileSystem() == nullptr)
        return false;
    FileSystemEntry entry(ResolveFileSystemPath(path).c_str());
    return entry.CreateAsDirectory();
}

bool CreateEmptyFile(const core::string& path)
{
    const int existing = ExistsAs(path);
    if (existing != 0)
        return existing == 1;
    if (GetFileSystem() == nullptr)
        return false;
    FileSystemEntry entry(ResolveFileSystemPath(path).c_str());
    return entry.CreateAsFile();
}

bool DeleteFileOrDirectory(const core::string& path, bool recursive)
{
    if (ExistsAs(path) == 0)
        return false;
    FileSystemEntry entry(ResolveFileSystemPath(path).c_str());
    return entry.Delete(recursive);
}

bool GetFolderContents(const core::string& path, PathSet& result, FolderContentsMode mode, const core::string& prefix)
{
    FileSystem* fileSystem = GetFileSystem();
    if (fileSystem == nullptr)
        return false;
    FileEntryInfoList list;
    if (!fileSystem->Enumerate(ResolveFileSystemPath(path).c_str(), list, false, 0))
        return false;
    const core::string current = GetCurrentDirectory();
    for (size_t i = 0; i < list.size(); ++i)
    {
        const char* item = list[i].path;
        switch (mode)
        {
            // Without a prefix to cut, the path stays whole (its leading "/" included).
            case kFolderContentsRelativeToCurrentDirectory:
                if (!current.empty())
                    item = SkipPathPrefix(item, current.c_str(), current.size(), true);
                break;
            case kFolderContentsRelativeToPrefix:
                if (!prefix.empty())
                    item = SkipPathPrefix(item, prefix.c_str(), prefix.size(), true);
                break;
            case kFolderContentsFullPaths:
                break;
        }
        result.insert(core::string(item, kMemString));
    }
    return true;
}

bool ReadFileRange(const core::string& path, void* buffer, uint64_t position, uint64_t size)
{
    if (GetFileSystem() == nullptr)
        return false;
    FileAccessor accessor;
    if (!accessor.Open(ResolveFileSystemPath(path).c_str(), kFileOpenRead))
        return false;
    uint64_t bytesRead = 0;
    const bool read = accessor.ReadAt(position, size, buffer, &bytesRead) && bytesRead == size;
    accessor.Close();
    return read;
}

core::string GetApplicationFolder()
{
    FileSystem* fileSystem = GetFileSystem();
    return fileSystem != nullptr ? fileSystem->GetApplicationPath() : core::string(kMemString);
}
