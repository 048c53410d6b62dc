// The process's bundle and home folder.
#include <gtest/gtest.h>

#include "Host/Foundation/Log.h"
#include "Host/Foundation/Sandbox.h"
#include "Tests/Support/EnvironmentScope.h"
#include "Tests/Support/TempFolder.h"

using namespace host::foundation;
using orvan::test::EnvironmentScope;

TEST(HostSandbox, TheDefaultHomeFollowsTheDataFolderAndTheBundleIdentifier)
{
    struct Case
    {
        const char* xdg;
        const char* home;
        const char* identifier;
        const char* expected;
    };
    const Case cases[] = {
        {"/data", "/home/a", "com.example.game", "/data/orvan-host/com.example.game"},
        {nullptr, "/home/a", "com.example.game", "/home/a/.local/share/orvan-host/com.example.game"},
        {"relative", "/home/a", "com.example.game", "/home/a/.local/share/orvan-host/com.example.game"},
        {"", "/home/a", "id", "/home/a/.local/share/orvan-host/id"},
        {nullptr, nullptr, "id", ""},
        {nullptr, "relative", "id", ""},
    };
    for (const Case& c : cases)
    {
        EnvironmentScope environment({{"XDG_DATA_HOME", c.xdg}, {"HOME", c.home}});
        EXPECT_EQ(DefaultHomeFolder(c.identifier), std::filesystem::path(c.expected))
            << (c.xdg ? c.xdg : "-") << " " << (c.home ? c.home : "-");
    }
}

TEST(HostSandbox, AnIdentifierThatIsNotAFileNameCannotMoveTheHome)
{
    EnvironmentScope environment({{"XDG_DATA_HOME", "/data"}});
    for (const char* identifier : {"../../etc", "a/b", "..", "."})
    {
        LogCaptureScope capture;
        EXPECT_EQ(DefaultHomeFolder(identifier), std::filesystem::path("/data/orvan-host/com.orvan.player"))
            << identifier;
        EXPECT_EQ(capture.Messages(),
                  (std::vector<std::string>{"Bundle identifier '" + std::string(identifier) +
                                            "' can't name a home folder; using 'com.orvan.player'"}));
    }
}

TEST(HostSandbox, TheMainBundleAndHomeAreTheOnesSetForTheProcess)
{
    orvan::test::TempFolder folder;
    folder.WriteFile("Info.plist", R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict><key>CFBundleIdentifier</key><string>com.example.puzzle</string></dict></plist>
)");
    EnvironmentScope environment({{"XDG_DATA_HOME", "/data"}});
    SetMainBundleFolder(folder.Path());
    auto bundle = MainBundle();
    EXPECT_EQ(bundle->BundlePath(), folder.Path());
    EXPECT_EQ(HomeFolder(), std::filesystem::path("/data/orvan-host/com.example.puzzle"));

    SetMainBundleFolder(folder / "elsewhere");
    EXPECT_EQ(bundle->Identifier(), "com.example.puzzle") << "a bundle handed out stays as it was";
    SetHomeFolder(folder / "home");
    EXPECT_EQ(HomeFolder(), folder / "home");
    SetHomeFolder(std::nullopt);
    SetMainBundleFolder(std::nullopt);
    LogCaptureScope capture;
    EXPECT_EQ(HomeFolder(), std::filesystem::path("/data/orvan-host/com.orvan.player")) << "back to the defaults";
    const std::string executableFolder = std::filesystem::read_symlink("/proc/self/exe").parent_path().string();
    EXPECT_EQ(capture.Messages(), std::vector<std::string>{"No Info.plist in bundle '" + executableFolder +
                                                           "'; using host defaults"})
        << "the default bundle is the executable's folder";
}

// Folders named relative to the working folder (as `bash Tools/play.sh` names out/app) become absolute, as the
// device's sandbox paths are: the engine resolves relative paths against folders of its own.
TEST(HostSandbox, RelativeBundleAndHomeFoldersAreTakenFromTheWorkingFolder)
{
    orvan::test::TempFolder folder;
    const std::filesystem::path working = std::filesystem::current_path();
    std::filesystem::current_path(folder.Path());
    SetMainBundleFolder(std::filesystem::path("app"));
    SetHomeFolder(std::filesystem::path("out/home"));
    const std::filesystem::path bundle = MainBundle()->BundlePath();
    const std::filesystem::path home = HomeFolder();
    std::filesystem::current_path(working);
    SetHomeFolder(std::nullopt);
    SetMainBundleFolder(std::nullopt);
    EXPECT_EQ(bundle, folder / "app");
    EXPECT_EQ(home, folder / "out/home");
}
