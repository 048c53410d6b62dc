/*
 * Checks text formatting with numbered and named placeholders, then the decimal writers and the
 * substring searches of the text types. Formatted results pass through S, which turns the engine
 * string into a std::string for comparison. Integer formats sit in a table that runs one
 * parameterized test per row through FormatInt. A placeholder that cannot be resolved is expected
 * back unchanged.
 */
#include <gtest/gtest.h>

#include <string>

#include "Runtime/Core/CompositeFormat.h"

namespace
{
std::string S(const core::string& text)
{
    return std::string(text.view());
}

std::string FormatInt(const char* pattern, int32_t value)
{
    return S(FormatComposite(pattern, value));
}
}

TEST(CompositeFormat, PlaceholdersAndBraces)
{
    EXPECT_EQ(S(FormatComposite("{0}.{1} {2}", "Job", "Worker", 3)), "Job.Worker 3");
    EXPECT_EQ(S(FormatComposite("{{0}}", 1)), "{0}");
    // Index 5 is out of range for three arguments, so the placeholder stays as text.
    EXPECT_EQ(S(FormatComposite("{5}", 1, 2, 3)), "{5}");
    EXPECT_EQ(S(FormatComposite("a}b", 1)), "a}b");
    EXPECT_EQ(S(FormatComposite("open {0", 1)), "open {0");
    EXPECT_EQ(S(FormatComposite("{1}{0}{1}", "x", core::string("y"))), "yxy");
    // Inside a placeholder "}}" is one brace, so this placeholder never closes.
    EXPECT_EQ(S(FormatComposite("{0:X}} left", 255)), "{0:X}} left");
    // The doubled brace belongs to the name, which is read as "x}y"; the single brace after it
    // closes the placeholder.
    EXPECT_EQ(S(FormatComposite("{x}}y}", FormatNamedArg("x}y", 5))), "5");
    const char* pointer = "ptr";
    EXPECT_EQ(S(FormatComposite("[{0}]", pointer)), "[ptr]");
    EXPECT_EQ(FormatComposite("{0}", 1).get_memory_label(), kMemTempAlloc);
}

TEST(CompositeFormat, Alignment)
{
    EXPECT_EQ(FormatInt("{0,5}", 42), "   42");
    EXPECT_EQ(FormatInt("{0,-5}|", 42), "42   |");
    // The width is a minimum, so a longer number is not cut.
    EXPECT_EQ(FormatInt("{0,1}", 42), "42");
    // The format runs before the alignment: D3 gives "-007", and two spaces fill that up to six
    // characters.
    EXPECT_EQ(FormatInt("{0,6:D3}", -7), "  -007");
    EXPECT_EQ(S(FormatComposite("{0,4}", "ab")), "  ab");
}

TEST(CompositeFormat, NamedArguments)
{
    int32_t count = 7;
    EXPECT_EQ(S(FormatComposite("{count:D3} {name}", FormatNamedArg("count", count), FormatNamedArg("name", "box"))), "007 box");
    EXPECT_EQ(S(FormatComposite("{missing}", FormatNamedArg("count", count))), "{missing}");
    // A named argument can still be reached by its index.
    EXPECT_EQ(S(FormatComposite("{0}", FormatNamedArg("count", count))), "7");

    core::string output("> ");
    // Appends to the output, so the text already there stays in front.
    FormatCompositeTo(output, "{0}+{0}", 2);
    EXPECT_EQ(S(output), "> 2+2");
}

struct IntegerCase
{
    const char* pattern;
    int32_t value;
    const char* expected;
};

class CompositeFormatIntegers : public testing::TestWithParam<IntegerCase>
{
};

TEST_P(CompositeFormatIntegers, Formats)
{
    const IntegerCase& c = GetParam();
    EXPECT_EQ(FormatInt(c.pattern, c.value), c.expected) << c.pattern << " " << c.value;
}

// Hex without a precision is padded to an even number of digits, so 0x12345 gives "012345", and a
// negative value prints as a sign and a magnitude. Rounding can carry into the exponent: 9996 with
// E2 is 9.996, which becomes 1.00E+004. An unknown format letter falls back to plain decimal.
INSTANTIATE_TEST_SUITE_P(Table, CompositeFormatIntegers,
    testing::Values(IntegerCase{"{0:X}", 255, "FF"}, IntegerCase{"{0:x4}", 10, "000a"}, IntegerCase{"{0:x}", 10, "0a"},
        IntegerCase{"{0:X}", 0x12345, "012345"}, IntegerCase{"{0:X}", INT32_MIN, "-80000000"},
        IntegerCase{"{0:D3}", -7, "-007"}, IntegerCase{"{0:d}", 1234, "1234"}, IntegerCase{"{0:F2}", 3, "3.00"},
        IntegerCase{"{0:F}", 3, "3"}, IntegerCase{"{0:E}", 12345, "1.234500E+004"}, IntegerCase{"{0:e2}", 12355, "1.24e+004"},
        IntegerCase{"{0:E1}", 99, "9.9E+001"}, IntegerCase{"{0:E0}", 96, "1E+002"}, IntegerCase{"{0:E2}", 9996, "1.00E+004"},
        IntegerCase{"{0:e}", -5, "-5.000000e+000"}, IntegerCase{"{0}", INT32_MAX, "2147483647"},
        IntegerCase{"{0}", INT32_MIN, "-2147483648"}, IntegerCase{"{0:G2}", 100, "100"}, IntegerCase{"{0:G2}", 101, "1.01E+02"},
        IntegerCase{"{0:g1}", 123, "1.2e+02"}, IntegerCase{"{0:Q}", 12, "12"}));

TEST(TextStream, WritesDecimals)
{
    core::string output;
    // Written as a subtraction because 2147483648 does not fit an int before the minus is applied.
    TextStreamWriteInt(output, -2147483647 - 1);
    output.push_back(' ');
    TextStreamWriteUInt(output, 4294967295u);
    EXPECT_EQ(S(output), "-2147483648 4294967295");
}

TEST(TextRef, Searches)
{
    TextRef text("abcabc");
    EXPECT_EQ(TextRefFind(text, "bc", 0, 2), 1u);
    // The third argument is the first index tried, so the match at 1 is passed over for the one at
    // 4.
    EXPECT_EQ(TextRefFind(text, "bc", 2, 2), 4u);
    EXPECT_EQ(TextRefFind(text, "bc", 5, 2), TextRef::npos);
    EXPECT_EQ(TextRefFind(text, "x", 0, 0), 0u);
    EXPECT_EQ(TextRefFind(text, "", 9, 0), 9u);

    core::string string("abcabc");
    EXPECT_EQ(CoreStringRFind(string, "bc", core::string::npos, 2), 4u);
    // The reverse search takes the highest start allowed: the match at 4 begins after 3, so 1 is
    // found.
    EXPECT_EQ(CoreStringRFind(string, "bc", 3, 2), 1u);
    EXPECT_EQ(CoreStringRFind(string, "bc", 0, 2), TextRef::npos);
    // An empty needle is clamped to the length here, while the forward search above returns its
    // start position 9 as given.
    EXPECT_EQ(CoreStringRFind(string, "", 99, 0), 6u);
    EXPECT_EQ(CoreStringRFind(string, "abcabcd", 99, 7), TextRef::npos);
}
