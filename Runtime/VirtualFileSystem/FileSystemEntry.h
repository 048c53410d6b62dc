#pragma once
// A path bound to the handler that answers for it. Entries are fixed-size records kept on the
// stack: building one copies the path and looks up its handler, and allocates nothing.
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/CoreString.h"

class FileSystemHandler;
class FileAccessorHandler;
class FileAccessor;

enum : size_t
{
    // Bytes of an entry's path, the terminating zero included.
    kFileSystemEntryPathSize = 1040,
};

// Logs that a path of length bytes does not fit in an entry; what names the path's use.
void ReportPathTooLong(const char* what, const char* path, size_t length);

class FileSystemEntry
{
public:
    FileSystemEntry();
    // Binds the entry to the handler of the path; see Set.
    explicit FileSystemEntry(const char* path);
    // Copies path, handler and accessor; the copy holds no open file and no error.
    FileSystemEntry(const FileSystemEntry& other);
    FileSystemEntry& operator=(const FileSystemEntry& other);
    ~FileSystemEntry();

    // Clears the entry, stores the path with "\" turned into "/" and binds it to the handler
    // the file system picks for the path. A path that does not fit is refused rather than cut
    // (a cut path names another file): the entry is left without path and handler, its last
    // error is kFileSystemErrorFailed, an error is logged and the result is false.
    bool Set(const char* path);
    const char* Path() const { return path; }

    // Forwarding operations; each answers false or zero when the entry has no handler.
    bool Exists();
    bool IsDirectory();
    // True when something exists at the path; isDirectory tells what.
    bool Exists(bool& isDirectory);
    uint64_t Size();
    bool SetFileFlags(uint32_t mask, uint32_t value);
    bool CreateAsFile();
    bool CreateAsDirectory();
    bool Delete(bool recursive);
    bool IsLocked();
    bool GetPhysicalLocation(core::string& physicalPath, uint64_t& offset, uint64_t& size);
    // Locks through the handler. On success with an accessor given, the open file moves into the
    // accessor (which then holds the lock until it is closed) and this entry no longer holds it.
    bool Lock(int operation, FileAccessor* accessor = nullptr);

    char path[kFileSystemEntryPathSize];
    FileSystemHandler* handler;
    FileAccessorHandler* accessor;
    uint64_t handlerData;
    uint64_t handle;
    uint32_t lastError;

private:
    void Clear();
    void CopyFrom(const FileSystemEntry& other);
};
