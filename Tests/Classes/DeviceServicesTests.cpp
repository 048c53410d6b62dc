// The iOS device services: language numbers with their prefix rules, the iPhone test of a machine
// name, the backup rule over file flags, and a vibration reaching the host's system sounds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/DeviceServices.h"
#include "Classes/ShellScriptHooks.h"
#include "Host/AudioToolbox/SystemSounds.h"
#include "Host/Foundation/ExtendedAttributes.h"
#include "Host/Foundation/Log.h"
#include "Host/Foundation/Sandbox.h"
#include "Tests/Support/TempFolder.h"

namespace
{
TEST(DeviceServices, PreferredLanguagesMapThroughThePrefixesThenTheirFirstTwoLetters)
{
    const struct
    {
        const char* language;
        int32_t number;
    } cases[] = {
        {"zh-Hans-CN", 40}, {"zh-Hant", 41}, {"zh-HK", 41}, {"zh-TW", 41}, {"zh", 6}, {"zh-CN", 6}, {"pt-BR", 28}, {"en-GB", 10},
        {"he", 17}, {"iw", 17}, {"id", 20}, {"in", 20}, {"hr", 31}, {"sr", 31}, {"nb", 26}, {"no", 26}, {"af", 0}, {"vi", 39},
        {"xx", 42}, {"e", 42}, {"", 42}, {nullptr, 42},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SystemLanguageForPreferredLanguage(c.language), c.number) << (c.language != nullptr ? c.language : "null");
}

TEST(DeviceServices, OnlyMachineNamesBeginningWithIPhoneAreIPhones)
{
    EXPECT_TRUE(MachineNameIsIPhone("iPhone10,3"));
    EXPECT_TRUE(MachineNameIsIPhone("iPhone"));
    for (const char* other : {"iPad8,1", "iPod9,1", "iphone10,3", "iPhon", "", static_cast<const char*>(nullptr)})
        EXPECT_FALSE(MachineNameIsIPhone(other)) << (other != nullptr ? other : "null");
}

TEST(DeviceServices, TheBackupRuleChangesTheAttributeOnlyWhenTheFlagsAskForIt)
{
    orvan::test::TempFolder root;
    host::foundation::SetHomeFolder(root / "home");
    const std::string file = root.WriteFile("Documents/save.dat", "progress").string();
    auto excluded = [&] { return host::foundation::GetExtendedAttribute(file, "com.apple.MobileBackup").has_value(); };
    const struct
    {
        uint32_t flags;
        uint32_t mask;
        bool result;
        bool excludedAfter;
    } steps[] = {
        {0x2, 0x1, true, false},   // neither bit 0 nor bit 3 in the flags: nothing is touched
        {0x1, 0x0, true, false},   // bit 0 without a mask bit asks for nothing
        {0x1, 0x1, true, true},    // set
        {0x1, 0x8, true, true},    // set again
        {0x8, 0x0, true, false},   // bit 3 in the flags removes it when the mask has neither bit
        {0x8, 0x0, false, false},  // removing what is not there fails
        {0x9, 0x9, true, true},
    };
    for (const auto& step : steps)
    {
        EXPECT_EQ(SetBackupExclusion(file.c_str(), step.flags, step.mask), step.result) << step.flags << " " << step.mask;
        EXPECT_EQ(excluded(), step.excludedAfter) << step.flags << " " << step.mask;
    }
    host::foundation::SetHomeFolder(std::nullopt);
}

TEST(DeviceServices, TheScriptsVibrationPlaysTheVibrateSoundAndTheHostLogsIt)
{
    const ScriptPlatformHooks hooks = ShellScriptPlatformHooks();
    ASSERT_NE(hooks.vibrate, nullptr);
    const uint64_t before = host::audiotoolbox::PlayedSystemSoundCount(host::audiotoolbox::kSystemSoundVibrate);
    host::foundation::LogCaptureScope log;
    hooks.vibrate();
    hooks.vibrate();
    EXPECT_EQ(host::audiotoolbox::PlayedSystemSoundCount(host::audiotoolbox::kSystemSoundVibrate), before + 2);
    EXPECT_EQ(log.Messages(), (std::vector<std::string>{"vibration " + std::to_string(before + 1) + " (system sound 4095)",
                                  "vibration " + std::to_string(before + 2) + " (system sound 4095)"}));
}
}
