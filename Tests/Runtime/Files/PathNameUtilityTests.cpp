/*
 * Checks the path string functions with tables of inputs and expected results, without touching a
 * disk. Most tests loop over their table and print the input on failure, so a broken row can be
 * told apart. The last two tests cover moving a path to another root and the error logged when
 * that is refused.
 */
#include <gtest/gtest.h>

#include <string>

#include "Runtime/Core/PathNameUtility.h"
#include "Tests/Support/LogCapture.h"

namespace
{
struct UnaryCase
{
    const char* input;
    const char* expected;
};

// Copies by the stored size instead of stopping at the first null, so a wrong size would make the
// comparison fail.
std::string Text(const core::string& s) { return std::string(s.c_str(), s.size()); }

TEST(PathNameUtility, AppendPathNameJoinsWithExactlyOneSlash)
{
    struct Case
    {
        const char* a;
        const char* b;
        const char* expected;
    };
    // A slash is added only between two non-empty parts: "a/" with "/b" loses one, "a" with "b"
    // gains one, and an empty side adds none. The root "/" keeps its slash.
    const Case cases[] = {{"a/", "/b", "a/b"}, {"a", "b", "a/b"}, {"", "b", "b"}, {"a", "", "a"}, {"a/", "b", "a/b"},
        {"a", "/b", "a/b"}, {"/", "b", "/b"}, {"", "", ""}};
    for (const Case& c : cases)
        EXPECT_EQ(Text(AppendPathName(c.a, c.b)), c.expected) << c.a << " + " << c.b;
}

TEST(PathNameUtility, Extensions)
{
    EXPECT_EQ(Text(AppendPathNameExtension("a/b", "png")), "a/b.png");
    EXPECT_EQ(Text(AppendPathNameExtension("a/b", "")), "a/b");

    // Only a dot in the last component counts, and of several the last one, so "a.b/c" has no
    // extension and "a/b.tar.gz" has "gz". A leading dot counts like any other, which makes
    // "hidden" an extension.
    const UnaryCase extensions[] = {{"a/b.tar.gz", "gz"}, {"a.b/c", ""}, {"c.", ""}, {"noext", ""}, {".hidden", "hidden"}};
    for (const UnaryCase& c : extensions)
        EXPECT_EQ(Text(GetPathNameExtension(c.input)), c.expected) << c.input;

    const UnaryCase deleted[] = {{"a.b/c", "a.b/c"}, {"a/b.c", "a/b"}, {"a/b.tar.gz", "a/b.tar"}, {"plain", "plain"}};
    for (const UnaryCase& c : deleted)
        EXPECT_EQ(Text(DeletePathNameExtension(c.input)), c.expected) << c.input;
}

TEST(PathNameUtility, Components)
{
    // A trailing slash does not count as a component of its own, so "a/b/" gives "a". The root
    // survives, so "/a" gives "/" and not an empty string.
    const UnaryCase parents[] = {{"a/b/c", "a/b"}, {"a/b/", "a"}, {"/a", "/"}, {"a", ""}, {"/a/b", "/a"}, {"", ""}};
    for (const UnaryCase& c : parents)
        EXPECT_EQ(Text(DeleteLastPathNameComponent(c.input)), c.expected) << c.input;

    // Here a trailing slash does matter: the last component of "a/" is empty.
    const UnaryCase last[] = {{"a/b/c", "c"}, {"c", "c"}, {"a/", ""}};
    for (const UnaryCase& c : last)
        EXPECT_EQ(Text(GetLastPathNameComponent(c.input)), c.expected) << c.input;

    const UnaryCase afterFirst[] = {{"a/b/c", "b/c"}, {"abc", ""}, {"/x", "x"}};
    for (const UnaryCase& c : afterFirst)
        EXPECT_EQ(Text(GetPathAfterFirstSeparator(c.input)), c.expected) << c.input;

    // One leading slash is removed only when something other than a slash follows it, so "/" and
    // "//a" stay as they are.
    const UnaryCase stripped[] = {{"/a", "a"}, {"/", "/"}, {"//a", "//a"}, {"a/", "a/"}};
    for (const UnaryCase& c : stripped)
        EXPECT_EQ(Text(StripLeadingSlash(c.input)), c.expected) << c.input;

    EXPECT_TRUE(IsPathSeparator('/'));
    EXPECT_FALSE(IsPathSeparator('\\'));
}

TEST(PathNameUtility, ConvertBackslashesInPlace)
{
    // An array, not a pointer to the literal, because the function writes into the text it is
    // given.
    char path[] = "C:\\data\\level0";
    ConvertBackslashes(path);
    EXPECT_STREQ(path, "C:/data/level0");
}

TEST(PathNameUtility, SkipPathPrefix)
{
    // With true as the last argument the prefix must stand at the start; with false it may be
    // found further in, as in "abc/root//x". Slashes after the match are skipped, and without a
    // match only a leading slash goes.
    EXPECT_STREQ(SkipPathPrefix("/root/data/x", "/root", 5, true), "data/x");
    EXPECT_STREQ(SkipPathPrefix("/other/data", "/root", 5, true), "other/data");
    EXPECT_STREQ(SkipPathPrefix("abc/root//x", "root", 4, false), "x");
    EXPECT_STREQ(SkipPathPrefix("abc", "root", 4, false), "abc");
}

TEST(PathNameUtility, RebasePathMovesAPathBelowAnotherRoot)
{
    // The root matches regardless of letter case, and the whole result comes out in lower case,
    // the new root included.
    EXPECT_EQ(Text(RebasePath("Assets/Textures/A.png", "assets", "Library/Cache")), "library/cache/textures/a.png");
    EXPECT_EQ(Text(RebasePath("assets/", "assets/", "new")), "new");
}

TEST(PathNameUtility, RebasePathRefusesARootThatIsNotAPrefix)
{
    // "assets2/file" begins with the root's letters but not with a whole component, and "as" is
    // shorter than the root. Both are refused like an unrelated path.
    const char* notInside[][2] = {{"other/file", "assets"}, {"assets2/file", "assets"}, {"as", "assets"}};
    for (const auto& c : notInside)
    {
        orvan::test::LogCapture log;
        EXPECT_EQ(Text(RebasePath(c[0], c[1], "new")), "") << c[0];
        EXPECT_EQ(log.CountOfType(LogType_Error), 1u) << c[0];
    }
}
}
