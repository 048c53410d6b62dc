/*
 * Checks how version texts turn into five fields and how two parsed versions are ordered. The two
 * table tests give every case a fresh LogCapture, so a message logged for one text is not counted
 * against the next. The ordering test builds its operands with the same parser and ignores its
 * result, so a parsing fault can surface there as a wrong comparison.
 */
#include <gtest/gtest.h>

#include <string>

#include "Runtime/Core/EngineVersion.h"
#include "Tests/Support/LogCapture.h"

namespace
{
TEST(EngineVersion, ParsesCompleteAndShortTexts)
{
    struct Case
    {
        const char* text;
        EngineVersion expected;
    };
    // Parts left out read as 0 and a missing release letter as final: "4.7" gives 4, 7, 0, final,
    // 0. An upper case letter is accepted, as in "P2". The number after x is dropped, so "5.0.0x7"
    // expects build 0.
    const Case cases[] = {
        {"4.7.1f3", {4, 7, 1, kReleaseTypeFinal, 3}},
        {"4.7", {4, 7, 0, kReleaseTypeFinal, 0}},
        {"5.0.0a1", {5, 0, 0, kReleaseTypeAlpha, 1}},
        {"2017.4.10P2", {2017, 4, 10, kReleaseTypePatch, 2}},
        {"5.0.0x7", {5, 0, 0, kReleaseTypeExperimental, 0}},
        {"5", {5, 0, 0, kReleaseTypeFinal, 0}},
    };
    for (const Case& c : cases)
    {
        orvan::test::LogCapture log;
        EngineVersion version;
        ASSERT_TRUE(ParseEngineVersion(version, c.text)) << c.text;
        EXPECT_EQ(version.major, c.expected.major) << c.text;
        EXPECT_EQ(version.minor, c.expected.minor) << c.text;
        EXPECT_EQ(version.revision, c.expected.revision) << c.text;
        EXPECT_EQ(version.releaseType, c.expected.releaseType) << c.text;
        EXPECT_EQ(version.buildNumber, c.expected.buildNumber) << c.text;
        EXPECT_EQ(log.Count(), 0u) << c.text;
    }
}

TEST(EngineVersion, MalformedTextsLogWhatWasExpectedAndKeepTheFieldsRead)
{
    struct Case
    {
        const char* text;
        const char* message;
        int32_t major;
    };
    // The message names what could have followed at the point of failure and the character found
    // instead. Fields read before it survive: "5,0" leaves major at 5, while "v5" fails at once
    // and leaves 0.
    const Case cases[] = {
        {"5,0", "Invalid version provided - separator (.) or end of string expected, got ,", 5},
        {"5.0.0q1", "Invalid version provided - release type(a|b|f|p|x) or end of string expected, got q", 5},
        {"v5", "Invalid version provided - number digit(0 - 9) or end of string expected, got v", 0},
        {"5.0.0b?", "Invalid version provided - number digit(0 - 9) or end of string expected, got ?", 5},
    };
    for (const Case& c : cases)
    {
        orvan::test::LogCapture log;
        EngineVersion version;
        EXPECT_FALSE(ParseEngineVersion(version, c.text)) << c.text;
        EXPECT_EQ(log.Messages(), std::vector<std::string>{c.message});
        // Stops the test here on an empty log, since the next line indexes entry 0.
        ASSERT_EQ(log.Count(), 1u);
        EXPECT_EQ(log.Entries()[0].type, LogType_Error);
        EXPECT_EQ(version.major, c.major) << c.text;
    }
}

TEST(EngineVersion, ComparesFieldByField)
{
    auto parse = [](const char* text) {
        EngineVersion version;
        ParseEngineVersion(version, text);
        return version;
    };
    EXPECT_TRUE(EngineVersionLess(parse("5.0.0a1"), parse("5.0.0b1")));
    EXPECT_TRUE(EngineVersionLess(parse("5.0.0b1"), parse("5.0.0f1")));
    EXPECT_TRUE(EngineVersionLess(parse("4.7.1f3"), parse("5.0.0a1")));
    EXPECT_TRUE(EngineVersionLess(parse("5.0.0f1"), parse("5.0.0f2")));
    EXPECT_FALSE(EngineVersionLess(parse("5.0.0f1"), parse("5.0.0f1")));
    // The minor numbers decide, 1 against 0, so the larger revision and build on the right do not
    // count.
    EXPECT_FALSE(EngineVersionLess(parse("5.1"), parse("5.0.9f9")));
}

TEST(EngineVersion, OwnVersionIsParsedAndNotBelowTheOldestSupported)
{
    EngineVersion oldest;
    ParseEngineVersion(oldest, "5.0.0a1");
    EngineVersion own;
    ASSERT_TRUE(ParseEngineVersion(own, kEngineVersionText));
    EXPECT_FALSE(EngineVersionLess(own, oldest));
    EXPECT_EQ(GetEngineVersion().buildNumber, own.buildNumber);
    EXPECT_EQ(GetEngineVersion().major, own.major);
}
}
