#pragma once
// The handler that serves the player data archive. The archive reader derives its file system
// from it and registers a factory (SetPlayerDataArchiveFactory) so the file system can create
// one when the player data is mounted.
#include "Runtime/VirtualFileSystem/FileSystemHandler.h"

class PlayerDataArchiveFileSystem : public FileSystemHandler
{
public:
    // Opens the archive file and makes its items visible; false when it cannot be read.
    virtual bool MountArchive(const char* archivePath) = 0;
};
