/*
 * Looks up device profiles by name, builds screens from them and lays property list files over
 * them. FindDeviceProfile hands out a pointer to a built-in profile, which Screen::FromProfile
 * turns into a screen and ApplyDeviceProfileFile uses as the base for a changed copy. The file
 * tests write a real plist into a temporary folder first. A rejected file shows in two ways: one
 * log message, and a result that still has the base's values.
 */
#include <gtest/gtest.h>

#include "Host/Foundation/Log.h"
#include "Host/UIKit/DeviceProfile.h"
#include "Host/UIKit/Screen.h"
#include "Tests/Support/TempFolder.h"

using namespace host::uikit;

namespace
{
// The body goes in unescaped, so it has to be well-formed XML entries already, such as a key
// element followed by its value.
std::string PlistDictionary(const std::string& body)
{
    return "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>" + body + "</dict></plist>";
}
}

TEST(HostDeviceProfile, BuiltInProfilesGiveTheirScreens)
{
    struct Case
    {
        const char* name;
        double width, height, scale;
        Size pixels;
    };
    // Width and height are in points, and pixels are points times scale: 375 x 667 at 2 gives 750
    // x 1334, while at 1 both sizes are 320 x 568.
    for (const auto& c : {Case{"iphone8", 375, 667, 2, {750, 1334}}, Case{"ci-small", 320, 568, 1, {320, 568}}})
    {
        const DeviceProfile* profile = FindDeviceProfile(c.name);
        // Stops on null, because the lines below dereference the pointer.
        ASSERT_NE(profile, nullptr) << c.name;
        // Both profiles carry the same model string, so a model does not tell which profile is in
        // use.
        EXPECT_EQ(profile->model, "iPhone10,1");
        Screen screen = Screen::FromProfile(*profile);
        EXPECT_EQ(screen.Bounds(), (Rect{{0, 0}, {c.width, c.height}})) << c.name;
        EXPECT_EQ(screen.Scale(), c.scale);
        EXPECT_EQ(screen.MaximumFramesPerSecond(), 60);
        EXPECT_EQ(screen.PixelSize(), c.pixels);
    }
    EXPECT_EQ(FindDeviceProfile("ipad-air"), nullptr);
    // The tablet that takes a stylus: its machine name is one with a pencil.
    const DeviceProfile* tablet = FindDeviceProfile("ipad-pro");
    ASSERT_NE(tablet, nullptr);
    EXPECT_EQ(tablet->model, "iPad7,1");
    EXPECT_EQ(tablet->idiom, UserInterfaceIdiom::Pad);
    // The comparison includes the order, so adding or moving a built-in profile means changing
    // this list.
    EXPECT_EQ(DeviceProfileNames(), (std::vector<std::string>{"iphone8", "ci-small", "ipad-pro"}));
}

TEST(HostDeviceProfile, AFileOverridesSingleFields)
{
    orvan::test::TempFolder folder;
    // Numbers come both as integer and as real elements, even mixed within one array, so the
    // reader has to take either form.
    auto file = folder.WriteFile("device.plist", PlistDictionary(R"(
        <key>model</key><string>iPhone12,1</string>
        <key>maximumFramesPerSecond</key><integer>120</integer>
        <key>scale</key><real>3</real>
        <key>safeAreaPortrait</key><array><real>44</real><integer>0</integer><real>34</real><integer>0</integer></array>
        <key>languages</key><array><string>fr</string><string>en</string></array>
        <key>idiom</key><string>pad</string>
        <key>forceTouch</key><true/>)"));
    const DeviceProfile& base = *FindDeviceProfile("iphone8");
    DeviceProfile profile = ApplyDeviceProfileFile(file, base);
    EXPECT_EQ(profile.model, "iPhone12,1");
    EXPECT_EQ(profile.maximumFramesPerSecond, 120);
    EXPECT_EQ(profile.scale, 3.0);
    // The four numbers are top, left, bottom, right: 44 at the top and 34 at the bottom.
    EXPECT_EQ(profile.safeAreaPortrait, (EdgeInsets{44, 0, 34, 0}));
    EXPECT_EQ(profile.languages, (std::vector<std::string>{"fr", "en"}));
    EXPECT_EQ(profile.idiom, UserInterfaceIdiom::Pad);
    EXPECT_EQ(profile.screenWidth, base.screenWidth) << "fields the file does not name stay";
    EXPECT_TRUE(profile.forceTouch);
    // A profile with force touch reports 2 and one without it reports 1. The second check also
    // shows that the base was left as it was.
    EXPECT_EQ(Screen::FromProfile(profile).ForceTouchCapability(), 2);
    EXPECT_EQ(Screen::FromProfile(base).ForceTouchCapability(), 1);
}

TEST(HostDeviceProfile, ABadFileIsReportedByNameAndChangesNothing)
{
    struct Case
    {
        const char* contents;    // null: no file
        // The middle of the log message, between the file's name and the closing words about the
        // profile that stays in use.
        const char* reason;
    };
    const Case cases[] = {
        {nullptr, "file not found"},
        {"<plist><dict><key>model</key>", "not a valid XML property list dictionary"},
        {"<?xml version=\"1.0\"?><plist version=\"1.0\"><array/></plist>", "not a valid XML property list dictionary"},
        // The valid first key is not applied either: the file applies whole or not at all.
        {"<key>model</key><string>X</string><key>screenWidth</key><string>wide</string>",
         "'screenWidth' must be a positive number"},
        {"<key>scale</key><real>-2</real>", "'scale' must be a positive number"},
        {"<key>maximumFramesPerSecond</key><real>60.5</real>", "'maximumFramesPerSecond' must be a whole number from 1 to 1000"},
        {"<key>maximumFramesPerSecond</key><integer>0</integer>", "'maximumFramesPerSecond' must be a whole number from 1 to 1000"},
        {"<key>safeAreaPortrait</key><array><real>1</real></array>",
         "'safeAreaPortrait' must be an array of four numbers (top, left, bottom, right)"},
        {"<key>languages</key><array/>", "'languages' must be a non-empty array of strings"},
        {"<key>idiom</key><string>watch</string>", "'idiom' must be \"phone\" or \"pad\""},
        {"<key>forceTouch</key><integer>1</integer>", "'forceTouch' must be true or false"},
        {"<key>screenwidth</key><integer>5</integer>", "unknown key 'screenwidth'"},
    };
    const DeviceProfile& base = *FindDeviceProfile("ci-small");
    for (const auto& c : cases)
    {
        // A new folder for each case means a file written for one case cannot be found by another,
        // which the case without a file depends on.
        orvan::test::TempFolder folder;
        auto file = folder / "device.plist";
        if (c.contents)
        {
            std::string text = c.contents;
            // Searching backwards from position 0 can match only at the start, so this asks
            // whether the text begins with a key. Such a text is a list of entries and gets
            // wrapped; the others are whole documents and are written as they stand, so the
            // cut-off one and the one with an array root reach the parser unchanged.
            folder.WriteFile("device.plist", text.rfind("<key>", 0) == 0 ? PlistDictionary(text) : text);
        }
        // Capture starts just before the call, and the comparison with a list of one also fails if
        // a second message is logged.
        host::foundation::LogCaptureScope log;
        DeviceProfile profile = ApplyDeviceProfileFile(file, base);
        EXPECT_EQ(log.Messages(), std::vector<std::string>{"Device profile file '" + file.string() + "': " + c.reason +
                                                           "; using the 'ci-small' profile unchanged"});
        // These are fields that some of the bad files name, such as model "X" ahead of the faulty
        // screenWidth, so a partly applied file would show here.
        EXPECT_EQ(profile.model, base.model);
        EXPECT_EQ(profile.screenWidth, base.screenWidth);
        EXPECT_EQ(profile.scale, base.scale);
    }
}
