/*
 * Checks the text helpers: printf-style formatting into a string or a caller's buffer, numbered
 * placeholders, number conversion and byte counts. Most cases sit at a limit, where text is cut, a
 * buffer has no room or a unit changes.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "Runtime/Core/StringFormat.h"

namespace
{
// Converts to std::string so that results compare directly with literals and std::string values.
std::string FormatText(const core::string& text)
{
    return std::string(text.view());
}
}

TEST(FormatString, CutsAt10239Characters)
{
    EXPECT_EQ(FormatText(FormatString("%s-%d", "a", 7)), "a-7");
    std::string longText(20000, 'x');
    core::string result = FormatString("%s", longText.c_str());
    EXPECT_EQ(result.size(), 10239u);
}

TEST(FormatToBuffer, TerminatesAndReportsTheSmallerLength)
{
    char buffer[8];
    std::memset(buffer, '#', sizeof(buffer));
    EXPECT_EQ(FormatToBuffer(buffer, 8, "%s", "abc"), 3);
    EXPECT_STREQ(buffer, "abc");
    // The result is the smaller of the full length 11 and the size 8, not the 7 characters stored.
    // A result equal to a nonzero size therefore means the text was cut.
    EXPECT_EQ(FormatToBuffer(buffer, 8, "%s", "abcdefghijk"), 8);
    EXPECT_STREQ(buffer, "abcdefg");
}

TEST(FormatToBuffer, SizeZeroWritesNothing)
{
    // The pointer passed lies inside the array, so a stray terminator on either side of it would
    // show.
    char guard[4] = {'g', 'g', 'g', 'g'};
    EXPECT_EQ(FormatToBuffer(guard + 1, 0, "%s", "abc"), 0);
    EXPECT_EQ(std::string(guard, 4), "gggg");
    EXPECT_EQ(FormatToBuffer(nullptr, 0, "%d", 5), 0);
}

TEST(FormatToBuffer, FailedFormattingCountsAsZero)
{
    // A field width beyond INT_MAX makes vsnprintf fail with EOVERFLOW.
    char buffer[8] = "keep";
    char format[32];
    // Yields "%2147483657d", a width 10 above INT_MAX; the doubled percent sign prints one. The
    // buffer starts as "keep" to show that a failure empties it.
    std::snprintf(format, sizeof(format), "%%%llud", static_cast<unsigned long long>(INT_MAX) + 10);
    EXPECT_EQ(FormatToBuffer(buffer, sizeof(buffer), format, 1), 0);
    EXPECT_STREQ(buffer, "");
}

struct IndexedCase
{
    const char* format;
    const char* a;
    const char* b;
    const char* expected;
};

class FormatWithIndexedArgsCases : public testing::TestWithParam<IndexedCase>
{
};

TEST_P(FormatWithIndexedArgsCases, Expands)
{
    const IndexedCase& c = GetParam();
    // A null ends the argument list, so a case with a null b passes one argument, and one with a
    // null a passes none.
    EXPECT_EQ(FormatText(FormatWithIndexedArgs(c.format, c.a, c.b, nullptr)), c.expected) << c.format;
}

// A placeholder without an argument stays as written, one without a number vanishes, and a missing
// closing brace is tolerated. Doubled braces give single ones, "{{0}}" becoming "{0}", but with no
// arguments at all the format comes back unchanged.
INSTANTIATE_TEST_SUITE_P(Table, FormatWithIndexedArgsCases,
    testing::Values(IndexedCase{"{0}-{1}-{2}", "a", "b", "a-b-{2}"}, IndexedCase{"{{0}}", "a", nullptr, "{0}"},
        IndexedCase{"x{a}y", "a", nullptr, "xy"}, IndexedCase{"}{1}{0}", "a", "b", "}ba"},
        IndexedCase{"{{0}}", nullptr, nullptr, "{{0}}"}, IndexedCase{"open {0", "a", nullptr, "open a"},
        IndexedCase{"open {5", "a", nullptr, "open {5"}, IndexedCase{"", "a", nullptr, ""}));

TEST(FormatWithIndexedArgs, TakesAtMostTenArguments)
{
    // The eleventh argument "10" lies beyond the limit; {9} picks the tenth, "9".
    EXPECT_EQ(FormatText(FormatWithIndexedArgs("{9}{0}", "0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", nullptr)), "90");
}

TEST(NumberToString, Formats)
{
    EXPECT_EQ(FormatText(IntToString(-42)), "-42");
    EXPECT_EQ(FormatText(UnsignedToString(4294967295u)), "4294967295");
    EXPECT_EQ(FormatText(Int64ToString(INT64_MIN)), "-9223372036854775808");
    EXPECT_EQ(FormatText(UInt64ToString(UINT64_MAX)), "18446744073709551615");
    EXPECT_EQ(FormatText(DoubleToString(1.5)), "1.500000");
    // 1e300 has 301 digits before the point; the point and six decimals make 308.
    EXPECT_EQ(DoubleToString(1e300).size(), 308u);
}

TEST(FormatBytes, Boundaries)
{
    struct Case
    {
        int64_t count;
        const char* expected;
    };
    // A unit takes over at half its size: 512 is already 0.5 KB. Just below the next switch,
    // 524287 / 1024 = 511.999 rounds to 512.0 KB. GB shows two decimals, and a negative count
    // reads as unknown.
    const Case cases[] = {{-1, "Unknown"}, {0, "0 B"}, {511, "511 B"}, {512, "0.5 KB"}, {524287, "512.0 KB"},
        {524288, "0.5 MB"}, {536870911, "512.0 MB"}, {536870912, "0.50 GB"}, {1073741824, "1.00 GB"}};
    for (const Case& c : cases)
        EXPECT_EQ(FormatText(FormatBytes(c.count)), c.expected) << c.count;
}
