/*
 * These tests check the Linux file services against real process state: environment variables, the
 * location of the running executable and files in a temporary folder. Variables are changed only
 * through a scope object that puts the old values back, so one case does not leak into the next.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "Runtime/VirtualFileSystem/PlatformFileServices.h"
#include "Tests/Support/TempFolder.h"

namespace orvan::test
{
namespace
{
// Sets or, for a null value, unsets the given variables, and restores them when it is destroyed.
class EnvironmentScope
{
public:
    explicit EnvironmentScope(std::initializer_list<std::pair<const char*, const char*>> values)
    {
        for (const auto& [name, value] : values)
        {
            const char* old = std::getenv(name);
            // The old value is copied before setenv runs, since that call may invalidate the
            // pointer from getenv. The flag tells an unset variable from an empty one, so that it
            // can be unset again.
            m_Saved.push_back({name, old != nullptr, old != nullptr ? old : ""});
            if (value != nullptr)
                setenv(name, value, 1);
            else
                unsetenv(name);
        }
    }
    ~EnvironmentScope()
    {
        for (const Saved& saved : m_Saved)
        {
            if (saved.had)
                setenv(saved.name.c_str(), saved.value.c_str(), 1);
            else
                unsetenv(saved.name.c_str());
        }
    }

private:
    struct Saved
    {
        std::string name;
        bool had;
        std::string value;
    };
    std::vector<Saved> m_Saved;
};

TEST(LinuxPlatformFileServicesTest, UserFoldersComeFromTheEnvironment)
{
    struct Case
    {
        const char* home;
        const char* cache;
        const char* data;
        const char* expectedCaches;
        const char* expectedLibrary;
    };
    // An empty XDG variable counts as unset and falls back to a folder under HOME. A trailing
    // slash in HOME is not doubled, and without HOME the result is empty.
    const Case cases[] = {
        {"/home/p", nullptr, nullptr, "/home/p/.cache", "/home/p/.local/share"},
        {"/home/p/", "", "", "/home/p/.cache", "/home/p/.local/share"},
        {"/home/p", "/xdg/cache", "/xdg/data", "/xdg/cache", "/xdg/data"},
        {nullptr, nullptr, nullptr, "", ""},
    };
    for (const Case& c : cases)
    {
        EnvironmentScope environment({{"HOME", c.home}, {"XDG_CACHE_HOME", c.cache}, {"XDG_DATA_HOME", c.data}});
        LinuxPlatformFileServices services;
        EXPECT_STREQ(services.GetCachesDirectory().c_str(), c.expectedCaches);
        EXPECT_STREQ(services.GetLibraryDirectory().c_str(), c.expectedLibrary);
    }
}

TEST(LinuxPlatformFileServicesTest, ApplicationFolderIsTheGivenOneElseTheExecutablesFolder)
{
    EXPECT_STREQ(LinuxPlatformFileServices("/games/orvan").GetApplicationBundlePath().c_str(), "/games/orvan");
    // Copied into a string within the same statement, because the returned path is a temporary.
    std::string folder = LinuxPlatformFileServices().GetApplicationBundlePath().c_str();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder[0], '/');
    // Holds only while the test program is built into a folder with this name in its path.
    EXPECT_NE(folder.find("VirtualFileSystem"), std::string::npos) << folder;
}

TEST(LinuxPlatformFileServicesTest, BackupMarksFollowTheFileNotItsSpelling)
{
    TempFolder temp;
    std::string path = temp.WriteFile("save.dat", "x").string();
    std::string otherSpelling = (temp.Path() / "." / "save.dat").string();
    LinuxPlatformFileServices services;
    EXPECT_FALSE(services.IsExcludedFromBackup(path.c_str()));
    EXPECT_TRUE(services.SetExcludeFromBackup(path.c_str(), true));
    // Marking twice through two spellings must leave one mark, so the single clear below removes
    // it. Clearing an unmarked file also succeeds, while marking a missing one fails.
    EXPECT_TRUE(services.SetExcludeFromBackup(otherSpelling.c_str(), true));
    EXPECT_TRUE(services.IsExcludedFromBackup(otherSpelling.c_str()));
    EXPECT_TRUE(services.SetExcludeFromBackup(otherSpelling.c_str(), false));
    EXPECT_FALSE(services.IsExcludedFromBackup(path.c_str()));
    EXPECT_TRUE(services.SetExcludeFromBackup(path.c_str(), false));

    std::string missing = (temp.Path() / "missing").string();
    EXPECT_FALSE(services.SetExcludeFromBackup(missing.c_str(), true));
    EXPECT_FALSE(services.IsExcludedFromBackup(missing.c_str()));
}
}
}
