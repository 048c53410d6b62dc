#pragma once
// File and directory functions over the engine file system: each resolves the path to an
// absolute one, then asks the handler that owns it. Failures are reported by the result; only
// CreateDirectory prints.
#include <cstdint>
#include <set>

#include "Runtime/Core/CoreString.h"
#include "Runtime/Core/StlAllocator.h"

core::string ResolveFileSystemPath(const core::string& path);
bool IsAbsoluteFilePath(const core::string& path);
bool IsFileCreated(const core::string& path);
bool IsDirectoryCreated(const core::string& path);
// False for an empty path.
bool IsFileOrDirectoryCreated(const core::string& path);
// Why no file can be read at the path, in the system's words for the path on disk ("No such file or
// directory", "Permission denied", ...), or "not a regular file".
core::string FileAbsenceReason(const core::string& path);
// Why the folder's entries can't be read, in the system's words; empty when they can.
core::string UnreadableFolderReason(const core::string& path);
uint64_t GetFileLength(const core::string& path);
bool IsFileInUse(const core::string& path);

// True when the path is (or has just become) a directory; otherwise prints
// "CreateDirectory '...' failed: ..." and gives false.
bool CreateDirectory(const core::string& path);
// Creates the missing parents first, outermost first.
bool CreateDirectoryRecursive(const core::string& path);
bool CreateDirectoryAt(const core::string& path, bool recursive);
// True when a file is (or now is) at the path; false when a directory is there.
bool CreateEmptyFile(const core::string& path);
// False when nothing exists at the path.
bool DeleteFileOrDirectory(const core::string& path, bool recursive);

using PathSet = std::set<core::string, std::less<core::string>, stl_allocator<core::string>>;

enum FolderContentsMode : int
{
    kFolderContentsRelativeToCurrentDirectory = 0,
    kFolderContentsRelativeToPrefix = 1,
    kFolderContentsFullPaths = 2,
};

// Adds the folder's entries to result (duplicates dropped).
bool GetFolderContents(const core::string& path, PathSet& result, FolderContentsMode mode, const core::string& prefix = core::string());

// Reads size bytes at position through a temporary open; true only when all of them were read.
bool ReadFileRange(const core::string& path, void* buffer, uint64_t position, uint64_t size);

// The folder the application was installed in (the one that holds "Data").
core::string GetApplicationFolder();
