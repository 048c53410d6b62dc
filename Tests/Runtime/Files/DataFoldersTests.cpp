/*
 * Checks where the data, streaming, persistent and cache folders are, and that the last two are
 * created when missing. The fixture replaces the platform's folder queries with ones that return
 * two global strings, which a test sets before it asks for a path, and removes them at the end.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "Runtime/Files/DataFolders.h"
#include "Runtime/Files/PlatformFolders.h"
#include "Tests/Runtime/Files/FilesFixture.h"
#include "Tests/Support/LogCapture.h"

namespace orvan::test
{
namespace
{
// Globals because the query lambdas capture nothing. They read the strings when called, so a test
// can change them after SetUp.
std::string s_Documents;
std::string s_Caches;

class DataFoldersTest : public FilesFixture
{
protected:
    void SetUp() override
    {
        FilesFixture::SetUp();
        SetPlatformFolderQueries([] { return core::string(s_Documents.c_str()); }, [] { return core::string(s_Caches.c_str()); });
    }
    void TearDown() override
    {
        SetPlatformFolderQueries(nullptr, nullptr);
        FilesFixture::TearDown();
    }
};

TEST_F(DataFoldersTest, DataAndStreamingAssetsFoldersAreBelowTheApplicationFolder)
{
    EXPECT_EQ(std::string(GetDataFolder().c_str()), platform.bundlePath + "/Data");
    EXPECT_EQ(std::string(GetStreamingAssetsPath().c_str()), platform.bundlePath + "/Data/Raw");
}

TEST_F(DataFoldersTest, PersistentAndCacheFoldersAreCreatedWhenMissing)
{
    s_Documents = PathOf("user/Documents");
    s_Caches = PathOf("user/Library/Caches");
    SetPlatformFolderQueries([] { return core::string(s_Documents.c_str()); }, [] { return core::string(s_Caches.c_str()); });
    EXPECT_EQ(std::string(GetPersistentDataPath().c_str()), s_Documents);
    EXPECT_EQ(std::string(GetTemporaryCachePath().c_str()), s_Caches);
    EXPECT_TRUE(std::filesystem::is_directory(s_Documents));
    EXPECT_TRUE(std::filesystem::is_directory(s_Caches));
}

TEST_F(DataFoldersTest, NoPlatformFolderOrAnUncreatableOneGivesAnEmptyPath)
{
    s_Documents = "";
    // Uses a plain file as the parent, so the folder cannot be created below it and the result
    // must be an empty path.
    s_Caches = Write("file", "x") + "/Caches";
    SetPlatformFolderQueries([] { return core::string(s_Documents.c_str()); }, [] { return core::string(s_Caches.c_str()); });
    EXPECT_EQ(std::string(GetPersistentDataPath().c_str()), "");
    LogCapture log;
    EXPECT_EQ(std::string(GetTemporaryCachePath().c_str()), "");
}
}
}
