// The standard folders inside the sandbox and the fallback font order per language.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <vector>

#include "Classes/ShellPaths.h"
#include "Host/Foundation/Bundle.h"
#include "Tests/Support/TempFolder.h"

namespace
{
TEST(ShellPaths, FoldersAreMadeInsideTheSandboxAndMissingOnesStayEmpty)
{
    orvan::test::TempFolder root;
    const std::filesystem::path home = root / "home";
    host::foundation::Bundle bundle(root / "App.app");

    ShellPathSet paths = FindShellPaths(&bundle, home);
    // Asserted, because the lines below dereference all four optionals.
    ASSERT_TRUE(paths.bundle && paths.documents && paths.library && paths.caches);
    EXPECT_EQ(*paths.bundle, (root / "App.app").string());
    EXPECT_EQ(*paths.documents, (home / "Documents").string());
    EXPECT_EQ(*paths.library, (home / "Library").string());
    EXPECT_EQ(*paths.caches, (home / "Library/Caches").string());
    // Caches lies inside Library, so finding this folder shows that its parent was made too.
    EXPECT_TRUE(std::filesystem::is_directory(*paths.caches));

    // No bundle and no home: nothing to hand out, and nothing is made in the working folder.
    ShellPathSet none = FindShellPaths(nullptr, {});
    EXPECT_FALSE(none.bundle || none.documents || none.library || none.caches);
}

// Compares the addresses and not the text: a second call must hand out the same pointer, so a
// caller may keep the one it got.
TEST(ShellPaths, PathsAreWorkedOutOnceAndKept)
{
    const char* first = ShellDocumentsPath();
    const char* bundle = ShellBundlePath();
    EXPECT_EQ(ShellDocumentsPath(), first);
    EXPECT_EQ(ShellBundlePath(), bundle);
    // A test run may have no bundle path; the given default is then returned in place of null.
    EXPECT_STREQ(ShellBundlePathOr("."), bundle ? bundle : ".");
}

// Copies the names up to the null pointer that ends the list. The list itself must not be null.
std::vector<std::string> Names(const char* const* list)
{
    std::vector<std::string> names;
    for (; *list; ++list)
        names.emplace_back(*list);
    return names;
}

// Each expected list is the row's four names followed by the shared tail. The region does not
// matter, as ko-KR gets the Korean order. "k" is shorter than a language code and must not pass
// for Korean, so it gets the same default order as English and as no language at all.
TEST(ShellFontFallbacks, TheFirstFourFollowTheLanguageAndTheRestKeepTheirOrder)
{
    const std::vector<std::string> tail = {".Sukhumvit Set UI", "AppleGothic", "Noto Sans Yi", "Helvetica",
                                           "Helvetica Neue", "Arial Hebrew", "Kohinoor Devanagari",
                                           "Kohinoor Bangla", "Kohinoor Telugu", "Lao Sangam MN", "Geeza Pro",
                                           "Kailasa", ".PhoneFallback", ".LastResort"};
    struct Row
    {
        const char* language;
        std::vector<std::string> head;
    };
    const Row rows[] = {
        {"ko-KR", {"Apple SD Gothic Neo", "Hiragino Kaku Gothic ProN", "Heiti TC", "Heiti SC"}},
        {"zh-Hans", {"Heiti TC", "Heiti SC", "Hiragino Kaku Gothic ProN", "Apple SD Gothic Neo"}},
        {"en-GB", {"Hiragino Kaku Gothic ProN", "Heiti TC", "Heiti SC", "Apple SD Gothic Neo"}},
        {"k", {"Hiragino Kaku Gothic ProN", "Heiti TC", "Heiti SC", "Apple SD Gothic Neo"}},
        {nullptr, {"Hiragino Kaku Gothic ProN", "Heiti TC", "Heiti SC", "Apple SD Gothic Neo"}},
    };
    for (const Row& row : rows)
    {
        std::vector<std::string> expected = row.head;
        expected.insert(expected.end(), tail.begin(), tail.end());
        EXPECT_EQ(Names(FontFallbacksForLanguage(row.language)), expected) << (row.language ? row.language : "none");
    }
    // The list for the current language is also kept, so the second call gives the same pointer.
    const char* const* once = ShellFontFallbacks();
    EXPECT_EQ(ShellFontFallbacks(), once);
}
}
