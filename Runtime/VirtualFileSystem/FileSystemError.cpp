#include "Runtime/VirtualFileSystem/FileSystemError.h"

#include <cerrno>

FileSystemError FileSystemErrorFromErrno(int error)
{
    switch (error)
    {
        case 0: return kFileSystemErrorNone;
        case ENOENT: return kFileSystemErrorNotFound;
        case EEXIST: return kFileSystemErrorAlreadyExists;
        case EPERM:
        case EACCES: return kFileSystemErrorAccessDenied;
        case EXDEV: return kFileSystemErrorCrossDevice;
        default: return kFileSystemErrorFailed;
    }
}
