/*
 * Answers folder questions from string fields that a test can change, and records backup-exclusion
 * requests without touching a file. The three folder getters share one counter, which shows
 * whether the calling code asks again or keeps the paths it got.
 */
#pragma once
// Platform file services with fixed folders that record every backup-mark request.
#include <string>
#include <vector>

#include "Runtime/VirtualFileSystem/PlatformFileServices.h"

namespace orvan::test
{
class FakePlatformFileServices : public PlatformFileServices
{
public:
    struct BackupRequest
    {
        std::string path;
        bool exclude;
    };

    core::string GetApplicationBundlePath() override
    {
        ++folderQueries;
        return core::string(bundlePath.c_str());
    }
    core::string GetCachesDirectory() override
    {
        ++folderQueries;
        return core::string(cachesPath.c_str());
    }
    core::string GetLibraryDirectory() override
    {
        ++folderQueries;
        return core::string(libraryPath.c_str());
    }
    bool SetExcludeFromBackup(const char* path, bool exclude) override
    {
        // Recorded whatever backupResult says, so failed requests show up too. The path is copied
        // into a std::string and must not be null.
        backupRequests.push_back({path, exclude});
        return backupResult;
    }
    // Doesn't consult backupRequests: a path just excluded still reads as not excluded.
    bool IsExcludedFromBackup(const char*) override { return false; }

    std::string bundlePath = "/app/Game.app";
    std::string cachesPath = "/user/Caches";
    std::string libraryPath = "/user/Library";
    bool backupResult = true;
    int folderQueries = 0;
    std::vector<BackupRequest> backupRequests;
};
}
