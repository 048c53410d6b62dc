/*
 * Pins the fixed answers of the platform queries and the edges of their lookup tables, where
 * values outside the table must give a fallback instead of a read past its end.
 */
#include "Runtime/PlayerLoop/PlatformQueries.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
TEST(PlatformQueriesTest, ThePlayerIsTheIPhonePlayer)
{
    EXPECT_EQ(GetRuntimePlatform(), 8);
    EXPECT_STREQ(GetRuntimePlatformString(), "iPhonePlayer");
}

TEST(PlatformQueriesTest, PlatformNames)
{
    // Value 3 is a gap inside the range, while -1 and 33 lie just outside it; all three must give
    // the fallback name.
    const std::pair<int32_t, const char*> cases[] = {
        {0, "OSXEditor"}, {3, "Unknown"}, {8, "iPhonePlayer"}, {13, "LinuxPlayer"},
        {31, "tvOSPlayer"}, {32, "SwitchPlayer"}, {-1, "Unknown"}, {33, "Unknown"},
    };
    for (const auto& [value, name] : cases)
        EXPECT_STREQ(RuntimePlatformToString(value), name) << value;
}

TEST(PlatformQueriesTest, LanguageCodes)
{
    const std::pair<int32_t, const char*> cases[] = {
        {0, "af"}, {10, "en"}, {26, "no"}, {40, "zh-hant"}, {41, "zh-hans"}, {42, ""}, {-1, ""},
    };
    for (const auto& [value, code] : cases)
        EXPECT_STREQ(SystemLanguageToCode(value), code) << value;
}

TEST(PlatformQueriesTest, FixedAnswers)
{
    EXPECT_TRUE(PlatformCapabilityBit1());
    EXPECT_TRUE(PlatformCapabilityBit2());
    EXPECT_EQ(QueryOncePlatformFlag(), 0);
    EXPECT_TRUE(WasPlatformFlagQueried());
}

TEST(PlatformQueriesTest, ToLowerASCIITouchesOnlyCapitalLetters)
{
    // The characters @ and [ are the direct neighbours of A and Z in ASCII, so a range check that
    // is off by one changes them. The two bytes C3 89 are one accented capital in UTF-8 and must
    // stay as they are.
    core::string text("Resources/_X\xC3\x89@[Z");
    ToLowerASCII(text);
    EXPECT_EQ(std::string(text.c_str()), "resources/_x\xC3\x89@[z");
}
}
