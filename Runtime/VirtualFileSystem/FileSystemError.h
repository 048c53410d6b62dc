#pragma once
// The codes a handler leaves in an entry's last-error field when an operation fails.
#include <cstdint>

enum FileSystemError : uint32_t
{
    kFileSystemErrorNone = 0,
    kFileSystemErrorNotFound = 1,
    kFileSystemErrorAlreadyExists = 7,
    kFileSystemErrorAccessDenied = 9,
    kFileSystemErrorCrossDevice = 10,
    kFileSystemErrorFailed = 14,
    kFileSystemErrorNotSupported = 15,
};

// The code for a POSIX errno value.
FileSystemError FileSystemErrorFromErrno(int error);
