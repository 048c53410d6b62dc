// The application's identity, install mode, clipboard, loaded images and string conversions.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Host/Foundation/Sandbox.h"
#include "Host/UIKit/Pasteboard.h"
#include "Platform/iOS/ApplicationInfo.h"
#include "Platform/iOS/Clipboard.h"
#include "Platform/iOS/ProcessImages.h"
#include "Platform/iOS/StringConversions.h"
#include "Tests/Support/TempFolder.h"

namespace
{
// Checks the iOS platform queries against small inputs built on the spot: property lists in
// temporary bundle folders, byte strings and the host's pasteboard. This helper wraps a dictionary
// body into a complete property list, used both for Info.plist and for the list inside a
// provisioning profile. The main bundle folder and the pasteboard are shared by the whole process,
// so the tests that change them put them back at the end.
std::string PlistDocument(const std::string& body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\"><dict>" +
           body + "</dict></plist>";
}

TEST(ApplicationInfo, TheInstallModeComesFromTheEmbeddedProvisioningProfile)
{
    struct Row
    {
        const char* what;
        std::string profile;    // empty: no profile file
        int mode;
        const char* installer;
    };
    const std::string devices = "<key>ProvisionedDevices</key><array><string>00008030-001A</string></array>";
    // The all-devices row also carries a device list and still expects enterprise, so that key
    // takes precedence. With a device list, get-task-allow separates a developer build from ad
    // hoc, and a missing entitlement counts as not debuggable. An empty device list, a false flag
    // and an unreadable list give the same result as no profile at all.
    const Row rows[] = {
        {"no profile", "", kInstallModeStore, "Apple Store"},
        {"all devices", PlistDocument("<key>ProvisionsAllDevices</key><true/>" + devices), kInstallModeEnterprise, ""},
        {"devices, debuggable",
         PlistDocument(devices + "<key>Entitlements</key><dict><key>get-task-allow</key><true/></dict>"),
         kInstallModeDeveloperRelease, ""},
        {"devices, not debuggable",
         PlistDocument(devices + "<key>Entitlements</key><dict><key>get-task-allow</key><false/></dict>"),
         kInstallModeAdHoc, ""},
        {"devices without entitlements", PlistDocument(devices), kInstallModeAdHoc, ""},
        {"no devices", PlistDocument("<key>ProvisionedDevices</key><array/>"), kInstallModeStore, "Apple Store"},
        {"all devices off", PlistDocument("<key>ProvisionsAllDevices</key><false/>"), kInstallModeStore, "Apple Store"},
        {"a list that does not end", "<plist version=\"1.0\"><dict>", kInstallModeStore, "Apple Store"},
        {"a damaged list", "<plist><dict><key>ProvisionsAllDevices</key></plist>", kInstallModeStore, "Apple Store"},
    };
    for (const Row& row : rows)
    {
        // A new folder for each row, so a profile from the row before cannot be picked up.
        orvan::test::TempFolder bundleFolder;
        if (!row.profile.empty())
            // The list sits inside a signed binary envelope.
            bundleFolder.WriteFile("embedded.mobileprovision",
                                   std::string("0\x82\x01\x02 signed\0data ", 17) + row.profile + "\n\x01\x02 signature");
        // The explicit length 17 above keeps the zero byte and the text after it; built from the
        // literal alone, the string would stop at the zero byte. The reader thus has to find the
        // list among binary data on both sides.
        auto bundle = std::make_shared<host::foundation::Bundle>(bundleFolder.Path());
        ApplicationInfo info(bundle);
        EXPECT_EQ(info.InstallMode(), row.mode) << row.what;
        EXPECT_EQ(info.InstallerName(), row.installer) << row.what;
    }
}

TEST(ApplicationInfo, IdentityStringsComeFromInfoPlistAndAreKept)
{
    orvan::test::TempFolder bundleFolder;
    bundleFolder.WriteFile("Info.plist",
                           PlistDocument("<key>CFBundleIdentifier</key><string>com.example.puzzle</string>"
                                         "<key>CFBundleVersion</key><string>412</string>"
                                         "<key>CFBundleShortVersionString</key><string>2.3.1</string>"
                                         "<key>CFBundleExecutable</key><string>Puzzle</string>"));
    ApplicationInfo info(std::make_shared<host::foundation::Bundle>(bundleFolder.Path()));
    EXPECT_EQ(info.BundleIdentifier(), "com.example.puzzle");
    EXPECT_EQ(info.BundleVersion(), "412");
    EXPECT_EQ(info.BundleShortVersion(), "2.3.1");

    // A bundle without those keys falls back to the platform's defaults; nothing is read twice.
    ApplicationInfo none(nullptr);
    // A null bundle is accepted: the strings come back empty and the mode is the one used when
    // there is no profile.
    EXPECT_EQ(none.BundleIdentifier(), "");
    EXPECT_EQ(none.BundleShortVersion(), "");
    EXPECT_EQ(none.InstallMode(), kInstallModeStore);

    // ExecutablePath takes no bundle argument and works from this process-wide folder, joined with
    // the CFBundleExecutable value "Puzzle".
    host::foundation::SetMainBundleFolder(bundleFolder.Path());
    EXPECT_EQ(ExecutablePath(), (bundleFolder.Path() / "Puzzle").c_str());
    const std::vector<core::string> images = LoadedImageNames();
    EXPECT_FALSE(images.empty());
    EXPECT_TRUE(std::none_of(images.begin(), images.end(), [](const core::string& path) {
        return path == ExecutablePath() || path.empty();
    }));
    // The C library is loaded in the running test process, so finding it shows that the list holds
    // real images.
    EXPECT_TRUE(std::any_of(images.begin(), images.end(), [](const core::string& path) {
        return std::string(path.c_str()).find("libc.so") != std::string::npos;
    }));
    // Later tests must not see this folder, which is removed when bundleFolder goes out of scope.
    host::foundation::SetMainBundleFolder(std::nullopt);
}

TEST(ApplicationInfo, StringsConvertOnlyAsWholeUTF8Text)
{
    struct Row
    {
        std::string text;
        bool valid;
    };
    // The third row mixes sequences of two, three and four bytes, so each encoded length is
    // accepted at least once.
    const Row rows[] = {
        {"", true},
        {"plain", true},
        {"K\xc3\xa4se \xe2\x82\xac \xf0\x9f\x98\x80", true},
        {"\xc3", false},                     // cut short
        {"\xc0\xaf", false},                 // overlong "/"
        {"\xed\xa0\x80", false},             // a surrogate
        {"\xf4\x90\x80\x80", false},         // past the last code point
        {"ab\x80", false},                   // a stray continuation byte
        {"\xff", false},
    };
    for (const Row& row : rows)
    {
        // Invalid input gives an empty result rather than the part that was valid: "ab" followed
        // by a stray byte becomes "", not "ab".
        const std::string expected = row.valid ? row.text : "";
        EXPECT_EQ(NSStringToEngineString(&row.text), expected.c_str()) << row.text;
        EXPECT_EQ(EngineStringToNSString(core::string(row.text.data(), row.text.size())), expected) << row.text;
        // This call passes no length, which works because none of the rows contains a zero byte.
        EXPECT_EQ(CStringToNSString(row.text.c_str()), expected) << row.text;
    }
    // A null pointer is treated as empty text by both conversions that take a pointer.
    EXPECT_EQ(NSStringToEngineString(nullptr), "");
    EXPECT_EQ(CStringToNSString(nullptr), "");
}

TEST(ApplicationInfo, TheClipboardHoldsText)
{
    // Clears what an earlier test may have left, and also covers reading an empty pasteboard.
    host::uikit::GeneralPasteboard().SetString(std::nullopt);
    EXPECT_EQ(ClipboardGetText(), "");
    ClipboardSetText("Level 3 \xe2\x98\x85");
    EXPECT_EQ(host::uikit::GeneralPasteboard().String(), "Level 3 \xe2\x98\x85");
    EXPECT_EQ(ClipboardGetText(), "Level 3 \xe2\x98\x85");
    // Puts the bytes on the pasteboard directly, bypassing ClipboardSetText, so that reading meets
    // text that is not valid UTF-8.
    host::uikit::GeneralPasteboard().SetString("\xff broken");
    EXPECT_EQ(ClipboardGetText(), "");
    host::uikit::GeneralPasteboard().SetString(std::nullopt);
}
}
