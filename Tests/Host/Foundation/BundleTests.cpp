/*
 * Builds bundles over temporary folders and checks where their answers come from: first
 * Info.plist, then built-in defaults, then nothing. When the file is missing or damaged, the
 * bundle still works on the defaults and logs exactly one line that says why.
 */
#include <gtest/gtest.h>

#include "Host/Foundation/Bundle.h"
#include "Host/Foundation/Log.h"
#include "Tests/Support/TempFolder.h"

using namespace host::foundation;

namespace
{
// CFBundleVersion and UILaunchStoryboardName are left out on purpose for the test below: the first
// has a default, the second has none.
const char* kInfo = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0">
<dict>
  <key>CFBundleIdentifier</key><string>com.example.puzzle</string>
  <key>CFBundleExecutable</key><string>Puzzle</string>
  <key>CFBundleShortVersionString</key><string>2.3</string>
  <key>UIStatusBarHidden</key><true/>
  <key>UISupportedInterfaceOrientations</key>
  <array><string>UIInterfaceOrientationPortrait</string></array>
</dict>
</plist>
)";
}

TEST(HostBundle, InfoKeysComeFromTheFileOverTheDefaults)
{
    orvan::test::TempFolder folder;
    folder.WriteFile("Info.plist", kInfo);
    folder.WriteFile("embedded.mobileprovision", "x");
    Bundle bundle(folder.Path());
    EXPECT_EQ(bundle.Identifier(), "com.example.puzzle");
    EXPECT_EQ(bundle.ExecutablePath(), folder / "Puzzle");
    EXPECT_EQ(*bundle.ObjectForInfoKey("CFBundleShortVersionString")->AsString(), "2.3");
    EXPECT_EQ(*bundle.ObjectForInfoKey("CFBundleVersion")->AsString(), "1.0") << "default for a key the file lacks";
    EXPECT_TRUE(bundle.ObjectForInfoKey("UIStatusBarHidden")->AsBool());
    EXPECT_EQ(bundle.ObjectForInfoKey("UISupportedInterfaceOrientations")->AsArray()->size(), 1u);
    // Neither the file nor the defaults have this key, so the result is null and not an empty
    // value.
    EXPECT_EQ(bundle.ObjectForInfoKey("UILaunchStoryboardName"), nullptr);

    EXPECT_EQ(bundle.PathForResource("embedded", "mobileprovision"), folder / "embedded.mobileprovision");
    EXPECT_FALSE(bundle.PathForResource("LaunchScreen", "storyboardc").has_value());
    // The parent folder does exist, so a plain existence check would return it. A name that leads
    // out of the bundle has to give nothing.
    EXPECT_FALSE(bundle.PathForResource("..", "").has_value());
    EXPECT_FALSE(bundle.PathForResource("../Info", "plist").has_value());
}

TEST(HostBundle, AMissingOrDamagedInfoFileGivesTheDefaultsAndALogLine)
{
    struct Case
    {
        const char* contents;    // null: no file
        const char* message;     // %s: the bundle folder
    };
    // No file at all, XML that breaks off in the middle, and a well-formed property list whose
    // root is a string and not a dictionary. The last two share one message.
    const Case cases[] = {
        {nullptr, "No Info.plist in bundle '%s'; using host defaults"},
        {"<plist><dict><key>CFBundleIdentifier</key><string>half",
         "Info.plist '%s/Info.plist' is not a valid XML property list dictionary; using host defaults"},
        {"<?xml version=\"1.0\"?><plist version=\"1.0\"><string>x</string></plist>",
         "Info.plist '%s/Info.plist' is not a valid XML property list dictionary; using host defaults"},
    };
    for (const auto& c : cases)
    {
        orvan::test::TempFolder folder;
        if (c.contents)
            folder.WriteFile("Info.plist", c.contents);
        // The capture must begin before the bundle is made: the messages are compared before
        // anything is asked of the bundle, so the line has to come from its constructor.
        LogCaptureScope log;
        Bundle bundle(folder.Path());
        std::string expected = c.message;
        // Each message has a single %s, and the 2 is its length.
        expected.replace(expected.find("%s"), 2, folder.Path().string());
        // Comparing the whole list also catches a second, unwanted line.
        EXPECT_EQ(log.Messages(), std::vector<std::string>{expected});
        EXPECT_EQ(bundle.Identifier(), "com.orvan.player");
        EXPECT_EQ(*bundle.ObjectForInfoKey("CFBundleVersion")->AsString(), "1.0");
        EXPECT_EQ(bundle.ExecutablePath(), folder / "orvan-player");
    }
}
