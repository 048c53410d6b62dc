/*
 * Pins down the exact results of the engine's number parsing, hex text, comparison, search and
 * editing helpers for strings. Inputs are mostly literals chosen at a boundary, often held in a
 * table of cases that one loop runs through. Results of type core::string are first turned into
 * std::string, so that gtest compares and prints plain text.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Core/HexText.h"
#include "Runtime/Core/StringCompare.h"
#include "Runtime/Core/StringEdit.h"
#include "Runtime/Core/StringToNumber.h"

namespace
{
std::string Std(const core::string& text)
{
    return std::string(text.view());
}

// A maxParts of 0 means no limit, as the Split test below relies on.
std::vector<std::string> Split(const char* text, char separator, size_t maxParts)
{
    dynamic_array<core::string> parts(kMemString);
    SplitString(core::string(text), separator, parts, maxParts);
    std::vector<std::string> result;
    for (const core::string& part : parts)
        result.push_back(Std(part));
    return result;
}
}

TEST(StringToNumber, Integers)
{
    struct Case
    {
        const char* text;
        int32_t asInt;
        uint32_t asUInt;
    };
    // Leading white space is skipped, then one sign, then digits up to the first other character.
    // "4294967297" is 2^32 + 1 and wraps to 1 in both 32-bit results. A minus sign makes the
    // unsigned result 0, not a wrapped value.
    const Case cases[] = {{"  -42x", -42, 0}, {"+", 0, 0}, {"", 0, 0}, {" \t\n\v\f\r7", 7, 7}, {"12abc", 12, 12},
        {"4294967297", 1, 1}, {"- 5", 0, 0}, {"+19", 19, 19}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(StringToInt(c.text), c.asInt) << c.text;
        EXPECT_EQ(StringToUInt(c.text), c.asUInt) << c.text;
    }
    EXPECT_EQ(StringToInt64(" -9000000000"), -9000000000ll);
    EXPECT_EQ(StringToUInt64("18446744073709551615"), UINT64_MAX);
    EXPECT_EQ(StringToUInt64("-1"), 0u);
    EXPECT_EQ(StringToInt(core::string("-42")), -42);
    // The view covers two of the three digits, so the parser must stop at the view's length and
    // not at the terminator.
    EXPECT_EQ(StringToInt(std::string_view("123", 2)), 12);
}

TEST(StringToNumber, Floats)
{
    size_t consumed = 0;
    EXPECT_EQ(StringToFloat("-1.25", &consumed), -1.25f);
    EXPECT_EQ(consumed, 5u);
    // Exponents are not understood: parsing ends at the 'e', with one character consumed.
    EXPECT_EQ(StringToFloat("3e2", &consumed), 3.0f);
    EXPECT_EQ(consumed, 1u);
    // Unlike the integer parsers, this one does not skip white space; a consumed count of 0 tells
    // "no number" from a real zero.
    EXPECT_EQ(StringToFloat(" 1", &consumed), 0.0f);
    EXPECT_EQ(consumed, 0u);
    EXPECT_FLOAT_EQ(StringToFloat("+0.5"), 0.5f);
}

TEST(HexText, BytesAndBack)
{
    const uint8_t bytes[] = {0x00, 0x7f, 0xa5, 0xff};
    // Two digits per byte and no room for a terminator, which is why the string below is built
    // with an explicit length.
    char text[8];
    BytesToHex(bytes, 4, text);
    EXPECT_EQ(std::string(text, 8), "007fa5ff");
    uint8_t back[4];
    HexToBytes("007FA5ff", 4, back);
    EXPECT_EQ(std::memcmp(back, bytes, 4), 0);
}

TEST(HexText, HashAndGuid)
{
    uint8_t hash[16];
    for (int i = 0; i < 16; ++i)
        hash[i] = static_cast<uint8_t>(i * 17);
    EXPECT_EQ(Std(Hash128ToString(hash)), "00112233445566778899aabbccddeeff");
    // The first word is 0x12345678. Its digits come out lowest first, giving "87654321", so this
    // is not the usual most-significant-first hex.
    const uint32_t guid[4] = {305419896u, 0, 0, 0xabcdef01u};
    EXPECT_EQ(Std(GuidToString(guid)), "87654321000000000000000010fedcba");
}

TEST(StringCompare, FoldsOnlyAsciiLetters)
{
    EXPECT_EQ(StrICmp("Hello", "hELLO"), 0);
    EXPECT_EQ(StrICmp("a", "B"), 'a' - 'b');
    EXPECT_EQ(StrCmp("a", "B"), 'a' - 'B');
    // '[' and '{' lie 32 apart, just like the two cases of a letter, so folding by that bit alone
    // would wrongly make them equal.
    EXPECT_EQ(StrICmp("[", "{"), '[' - '{');
    EXPECT_EQ(StrNICmp("abcX", "ABCy", 3), 0);
    // The limit allows four characters, but the comparison ends at the shared terminator and never
    // sees the 'z'.
    EXPECT_EQ(StrNCmp("ab", "ab\0z", 4), 0);
    EXPECT_TRUE(BeginsWith("prefix-rest", "prefix"));
    EXPECT_FALSE(BeginsWith("pre", "prefix"));
    EXPECT_TRUE(BeginsWithCaseInsensitive("PREfix", "prefix"));
    EXPECT_TRUE(EndsWith("file.txt", 8, ".txt", 4));
    EXPECT_FALSE(EndsWith("txt", 3, ".txt", 4));
    EXPECT_TRUE(EndsWithCaseInsensitive("FILE.TXT", 8, ".txt", 4));
}

TEST(StringCompare, Searches)
{
    const char* text = "one two three";
    EXPECT_EQ(FindString(text, "two"), text + 4);
    // "two" occupies indices 4 to 6, so a prefix of 7 holds it and one of 6 cuts it.
    EXPECT_EQ(FindStringInPrefix(text, "two", 7), text + 4);
    EXPECT_EQ(FindStringInPrefix(text, "two", 6), nullptr);
    EXPECT_EQ(FindStringInPrefix(text, "", 0), text);
    EXPECT_EQ(FindFirstNotOf(core::string("  x "), " ", 0), 2);
    EXPECT_EQ(FindFirstNotOf(core::string("   "), " ", 0), -1);
    EXPECT_EQ(FindFirstNotOf(core::string("ab"), "", 1), 1);
}

TEST(StringEdit, Building)
{
    EXPECT_EQ(Std(ConcatCStrings("ab", "cd")), "abcd");
    EXPECT_EQ(Std(Concat(core::string("ab"), "cd")), "abcd");
    EXPECT_EQ(Std(JoinWithSeparator(core::string("a"), "/", core::string("b"))), "a/b");
    EXPECT_EQ(Std(JoinWithSeparator(core::string(""), "/", core::string("b"))), "b");
    EXPECT_EQ(Std(JoinWithSeparator(core::string("a"), "/", core::string(""))), "a");
    EXPECT_EQ(Std(Trim(core::string("  \tkeep me \n"), " \t\n")), "keep me");
    EXPECT_EQ(Std(Trim(core::string("    "), " ")), "");
}

TEST(StringEdit, Split)
{
    using Parts = std::vector<std::string>;
    EXPECT_EQ(Split("a,,b,", ',', 0), (Parts{"a", "b"}));
    // Once the limit is reached, the last part takes the rest with its separators.
    EXPECT_EQ(Split("a,b,c", ',', 2), (Parts{"a", "b,c"}));
    EXPECT_EQ(Split("a,b,c", ',', 1), (Parts{"a,b,c"}));
    EXPECT_EQ(Split("a,b", ',', 5), (Parts{"a", "b"}));
    EXPECT_EQ(Split("a,", ',', 2), (Parts{"a"}));
    EXPECT_EQ(Split("", ',', 0), Parts{});
}

TEST(StringEdit, Replace)
{
    struct Case
    {
        const char* text;
        const char* from;
        const char* to;
        size_t start;
        const char* expected;
    };
    // Matching runs left to right without overlap, so "aaa" gives "ba" and not "ab". Start 2 skips
    // the dot at index 1. An empty search text changes nothing.
    const Case cases[] = {{"a.b.c", ".", "/", 0, "a/b/c"}, {"a.b.c", ".", "/", 2, "a.b/c"}, {"xxabxx", "x", "yy", 0, "yyyyabyyyy"},
        {"one two one", "one", "1", 0, "1 two 1"}, {"aaa", "aa", "b", 0, "ba"}, {"abc", "abc", "xyz", 0, "xyz"},
        {"abc", "", "x", 0, "abc"}};
    for (const Case& c : cases)
    {
        core::string text(c.text);
        ReplaceString(text, core::string(c.from), core::string(c.to), c.start);
        EXPECT_EQ(Std(text), c.expected) << c.text << " " << c.from;
    }
}

TEST(StringEdit, CopyBoundedAndUrls)
{
    char buffer[4] = {'#', '#', '#', '#'};
    // The size of 4 includes the terminator, so three of the six characters fit.
    CopyBoundedString(buffer, "abcdef", 4, 6);
    EXPECT_STREQ(buffer, "abc");
    CopyBoundedString(buffer, "xy", 4, 1);
    EXPECT_STREQ(buffer, "x");
    // With no room at all, not even a terminator is written.
    CopyBoundedString(buffer, "zz", 0, 2);
    EXPECT_STREQ(buffer, "x");

    EXPECT_TRUE(IsUrl(core::string("https://host")));
    EXPECT_TRUE(IsUrl(core::string("file:///a")));
    EXPECT_FALSE(IsUrl(core::string("://host")));
    EXPECT_FALSE(IsUrl(core::string("c:\\path")));
    EXPECT_FALSE(IsUrl(core::string("h2://x")));
}
