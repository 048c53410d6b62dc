/*
 * Checks the text helpers for GLSL sources: cutting the blocks of a named #ifdef out of a source
 * and sorting uniform names into plain, array and struct members. Extract adapts the block
 * function to std::string so the tables can compare text directly. The name parsers report through
 * out parameters, so the tests look at what is written there as well as at the return value.
 */
#include <gtest/gtest.h>

#include "Runtime/GfxDevice/GlslSourceUtilities.h"

namespace
{
// A null remainder is passed on as null, which lets the tests cover the call form that wants only
// the block.
std::string Extract(const char* name, const std::string& source, std::string* remainder)
{
    core::string rest;
    const core::string result = ExtractDefineBlock(name, core::string(source.c_str()), remainder != nullptr ? &rest : nullptr);
    if (remainder != nullptr)
        *remainder = rest.c_str();
    return result.c_str();
}

TEST(GlslSourceUtilitiesTest, ExtractDefineBlockSplitsStages)
{
    const std::string source = "A\n#ifdef VERTEX\nv\n#endif\nB\n#ifdef FRAGMENT\nf\n#endif\n";
    std::string remainder;
    // The newline after the name belongs to the result, while the one after #endif is swallowed,
    // so the remainder closes up without a blank line between A and B.
    EXPECT_EQ(Extract("VERTEX", source, &remainder), "\nv\n");
    EXPECT_EQ(remainder, "A\nB\n#ifdef FRAGMENT\nf\n#endif\n");
    std::string rest2;
    EXPECT_EQ(Extract("FRAGMENT", remainder, &rest2), "\nf\n");
    EXPECT_EQ(rest2, "A\nB\n");
}

TEST(GlslSourceUtilitiesTest, ExtractDefineBlockEdgeCases)
{
    const struct
    {
        const char* source;
        const char* result;
        const char* remainder;
    } cases[] = {
        // Nested blocks of other names stay inside.
        {"#ifdef VERTEX\na\n#ifdef X\nb\n#endif\nc\n#endif\nz", "\na\n#ifdef X\nb\n#endif\nc\n", "z"},
        // Two blocks are concatenated in order.
        {"#ifdef VERTEX\n1\n#endif\nm\n#ifdef VERTEX\n2\n#endif\n", "\n1\n\n2\n", "m\n"},
        // No block: empty result, the remainder is the source.
        {"plain\n", "", "plain\n"},
        // A longer name is not taken.
        {"#ifdef VERTEX_LIT\nx\n#endif\n", "", "#ifdef VERTEX_LIT\nx\n#endif\n"},
        // Unterminated block: earlier blocks extracted, the rest kept.
        {"#ifdef VERTEX\nok\n#endif\n#ifdef VERTEX\nbroken\n", "\nok\n", "#ifdef VERTEX\nbroken\n"},
        {"#ifdef VERTEX\nbroken\n", "", "#ifdef VERTEX\nbroken\n"},
        // A defined-test directive counts as an opening "#if".
        {"#ifdef VERTEX\n#if defined(A)\na\n#endif\n#endif\n", "\n#if defined(A)\na\n#endif\n", ""},
        // Tab after the name is accepted.
        {"#ifdef VERTEX\tv\n#endif", "\tv\n", ""},
    };
    for (const auto& c : cases)
    {
        std::string remainder;
        EXPECT_EQ(Extract("VERTEX", c.source, &remainder), c.result) << c.source;
        EXPECT_EQ(remainder, c.remainder) << c.source;
        // Asking for no remainder must not change the extracted text.
        EXPECT_EQ(Extract("VERTEX", c.source, nullptr), c.result) << c.source;
    }
}

TEST(GlslSourceUtilitiesTest, ArrayUniformNames)
{
    bool zeroIndex = false;
    EXPECT_TRUE(IsArrayUniformName("lights[0]", 9, 1, &zeroIndex));
    EXPECT_TRUE(zeroIndex);
    EXPECT_FALSE(IsArrayUniformName("color", 5, 1, &zeroIndex));
    // The call before left the flag true, so this shows that a negative answer writes it too.
    EXPECT_FALSE(zeroIndex);
    // A size above 1 makes an array even without brackets; the flag is false since the name
    // carries no [0].
    EXPECT_TRUE(IsArrayUniformName("abc", 3, 4, &zeroIndex));
    EXPECT_FALSE(zeroIndex);
    EXPECT_FALSE(IsArrayUniformName("[0]", 3, 1, nullptr));
}

TEST(GlslSourceUtilitiesTest, StructUniformNames)
{
    const struct
    {
        const char* name;
        // True also for malformed names: it says the name has struct form, and the error text
        // tells whether the parts are usable.
        bool result;
        const char* arrayName;
        const char* member;
        // 0 also stands for a struct name without brackets, as in "lightsArray.color".
        int index;
        const char* error;
    } cases[] = {
        {"lights[2].color", true, "lights", "color", 2, ""},
        {"lights[0].color", true, "lights", "color", 0, ""},
        {"lights[x].color", true, "", "", -1, "array index of struct parameter 'lights[x].color' cannot be recognized"},
        {"a[1].b[2].c", true, "", "", -1, "struct parameter 'a[1].b[2].c' has nested arrays"},
        {"lightsArray.color", true, "lightsArray", "color", 0, ""},
        {"plain", false, "", "", -1, ""},
    };
    for (const auto& c : cases)
    {
        core::string arrayName;
        core::string member;
        core::string error;
        int index = -1;
        EXPECT_EQ(ParseStructUniformName(c.name, arrayName, member, index, error), c.result) << c.name;
        EXPECT_STREQ(arrayName.c_str(), c.arrayName) << c.name;
        EXPECT_STREQ(member.c_str(), c.member) << c.name;
        EXPECT_EQ(index, c.index) << c.name;
        EXPECT_STREQ(error.c_str(), c.error) << c.name;
    }
}
}
