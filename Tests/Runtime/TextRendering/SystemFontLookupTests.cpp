/*
 * Checks how a character finds a face: first in the font's own cache, then through the system's
 * fonts by name, then through a list of fallback families. The system source lists and matches
 * installed fonts, the index remembers which file and face belong to a name and style, and each
 * cache holds opened faces. Both remember misses, so a name that leads nowhere is not looked up
 * again. The index is shared between fonts, while a cache belongs to one.
 */
#include <gtest/gtest.h>

#include <string>

#include "Runtime/TextRendering/FontFaceLookup.h"
#include "Runtime/TextRendering/GlyphRasterizer.h"
#include "Runtime/TextRendering/SystemFontIndex.h"
#include "Tests/Runtime/TextRendering/FontTestFiles.h"
#include "Tests/Support/TempFolder.h"

using namespace TextRendering;
using orvan::test::FontLibraryScope;
using orvan::test::InstalledFonts;

namespace
{
// A null face or a face without a family gives an empty text, so a failed lookup shows up as a
// mismatch and not as a crash.
std::string FamilyOf(FT_Face face)
{
    return face != nullptr && face->family_name != nullptr ? face->family_name : "";
}

// Passes everything to the engine's fontconfig source and counts the calls.
class CountingSystemFonts final : public SystemFontSource
{
public:
    std::vector<SystemFontInfo> EnumerateSystemFonts() override
    {
        ++enumerations;
        return GetDefaultSystemFontSource().EnumerateSystemFonts();
    }
    SystemFontInfo MatchSystemFont(const char* family, bool bold, bool italic) override
    {
        ++matches;
        return GetDefaultSystemFontSource().MatchSystemFont(family, bold, italic);
    }
    int enumerations = 0;
    int matches = 0;
};

// Ends by clearing the source, not by restoring an earlier one, so scopes must not be nested.
// Declare it after the source it installs, which must still exist when it is cleared.
struct ScopedSource
{
    explicit ScopedSource(SystemFontSource* source) { SetSystemFontSource(source); }
    ~ScopedSource() { SetSystemFontSource(nullptr); }
};
}

TEST(FontconfigSourceTests, MatchesOnlyTheFamilyOrAStrongAlias)
{
    FontLibraryScope library(InstalledFonts::Engine);
    SystemFontSource& fonts = GetDefaultSystemFontSource();
    struct Case
    {
        const char* family;
        bool bold;
        bool italic;
        const char* matched;   // "" when refused
        const char* file;
    };
    // Fontconfig by itself offers its best guess for any family. The source has to refuse such
    // guesses, or an unrelated font would stand in for Helvetica and the search would never reach
    // the later names.
    const Case cases[] = {
        {"Arial", false, false, "Liberation Sans", "LiberationSans-Regular.ttf"},
        {"Arial", true, true, "Liberation Sans", "LiberationSans-BoldItalic.ttf"},
        {"DejaVu Sans", true, false, "DejaVu Sans", "DejaVuSans-Bold.ttf"},
        {"LastResort", false, false, "DejaVu Sans", "DejaVuSans.ttf"},
        {"Helvetica", false, false, "", ""},
        {"Microsoft YaHei", false, false, "", ""},
    };
    for (const Case& c : cases)
    {
        SystemFontInfo info = fonts.MatchSystemFont(c.family, c.bold, c.italic);
        EXPECT_EQ(std::string(info.familyName.c_str()), c.matched) << c.family;
        std::string path(info.path.c_str());
        // Only the file name is compared, as the folder depends on the machine. When there is no
        // slash, npos + 1 wraps to 0 and the whole path is taken.
        EXPECT_EQ(path.substr(path.find_last_of('/') + 1), std::string(c.file).empty() ? path : c.file) << c.family;
        // A refused match must report neither style, even if it was asked for.
        EXPECT_EQ(info.bold != 0, c.matched[0] != 0 && c.bold) << c.family;
        EXPECT_EQ(info.italic != 0, c.matched[0] != 0 && c.italic) << c.family;
    }
}

TEST(FontconfigSourceTests, EnumeratesOnlyThePackagedFacesInPathOrder)
{
    FontLibraryScope library(InstalledFonts::Engine);
    std::vector<SystemFontInfo> fonts = GetDefaultSystemFontSource().EnumerateSystemFonts();
    ASSERT_FALSE(fonts.empty());
    for (size_t i = 0; i < fonts.size(); ++i)
    {
        std::string path(fonts[i].path.c_str());
        // Searching backwards from position 0 can only match at the start, so this tests for a
        // prefix.
        EXPECT_TRUE(path.rfind(ORVAN_DEJAVU_FONT_DIR, 0) == 0 || path.rfind(ORVAN_LIBERATION_FONT_DIR, 0) == 0) << path;
        EXPECT_EQ(path.find("Condensed"), std::string::npos);
        EXPECT_EQ(path.find("ExtraLight"), std::string::npos);
        if (i > 0)
        {
            // Equal neighbours are allowed, since one file can hold several faces.
            EXPECT_LE(std::string(fonts[i - 1].path.c_str()), path);
        }
    }
}

TEST(SystemFontIndexTests, AddKeepsAKnownFaceIndex)
{
    struct Case
    {
        const char* oldPath;
        int32_t oldIndex;
        const char* newPath;
        int32_t newIndex;
        const char* keptPath;
        int32_t keptIndex;
    };
    // An index of -1 means that the face's place in the file is not known. The second listing
    // replaces the first only if the first had -1; path and index always change together.
    const Case cases[] = {
        {"a", -1, "b", 2, "b", 2},   // an unknown index gives way to a known one
        {"a", 1, "b", 2, "a", 1},    // a known index stays
        {"a", 1, "b", -1, "a", 1},
        {"a", -1, "b", -1, "b", -1}, // the later of two listings wins
        {"a", 3, "b", 3, "a", 3},
        {"a", -1, "a", -1, "a", -1},
    };
    for (const Case& c : cases)
    {
        SystemFontIndex index;
        FontFaceKey key("Family", 0);
        index.Add(key, core::string(c.oldPath), c.oldIndex);
        index.Add(key, core::string(c.newPath), c.newIndex);
        const SystemFontEntry* entry = index.Find(key);
        ASSERT_NE(entry, nullptr);
        EXPECT_STREQ(entry->path.c_str(), c.keptPath) << c.oldIndex << " " << c.newIndex;
        EXPECT_EQ(entry->faceIndex, c.keptIndex) << c.oldIndex << " " << c.newIndex;
    }
}

TEST(SystemFontIndexTests, KeysOrderByNameThenStyle)
{
    // The name decides first: the shorter "Ari" comes before "Arial" despite its higher style.
    // Style counts only between equal names.
    EXPECT_TRUE(FontFaceKey("Ari", 3) < FontFaceKey("Arial", 0));
    EXPECT_TRUE(FontFaceKey("Arial", 0) < FontFaceKey("Arial", 1));
    EXPECT_FALSE(FontFaceKey("arial", 0) < FontFaceKey("Arial", 0));
}

TEST(SystemFontIndexTests, IndexesEachFileOnceAndSkipsNamelessFaces)
{
    FontLibraryScope library;
    SystemFontIndex index;
    core::string path(orvan::test::LiberationFontPath("LiberationSans-Bold.ttf").c_str());
    index.IndexFontFile(path);
    const SystemFontEntry* entry = index.Find(FontFaceKey("Liberation Sans", kFontStyleBold));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->faceIndex, 0);
    EXPECT_TRUE(index.IsScanned(path));
    // The index lists a face under its true style only. Loading a font's own bold data is
    // different, as that adds a plain entry as well.
    EXPECT_EQ(index.Find(FontFaceKey("Liberation Sans", 0)), nullptr);
}

TEST(FaceLookupTests, FallsBackToInstalledFamilies)
{
    FontLibraryScope library(InstalledFonts::Engine);
    std::vector<uint8_t> bytes = orvan::test::ReadFontFile(orvan::test::LiberationFontPath("LiberationSans-Regular.ttf"));
    FontNameList names = orvan::test::FontNames({"Arial"});
    FontFaceCache cache;
    LoadFontDataFaces(cache, bytes, names);
    // The cache holds just the font's regular face, so any other face must come from the system.
    FontFaceSources sources{&cache, {}};

    FT_Face own = FindFaceForCharacter(sources, names, 0, 'A');
    EXPECT_EQ(own, *cache.Find(FontFaceKey("Liberation Sans", 0)));
    // The chess king is not in Liberation Sans, so the search goes on through the fallback
    // families until DejaVu Sans has it.
    EXPECT_EQ(FamilyOf(FindFaceForCharacter(sources, names, 0, 0x2654)), "DejaVu Sans");
    // No font here has this private use character, so the search runs through all the names and
    // leaves its misses behind for the checks below.
    EXPECT_EQ(FindFaceForCharacter(sources, names, 0, 0xE000), nullptr);
    // The misses were remembered in the font's cache and the index alike.
    EXPECT_NE(cache.Find(FontFaceKey("LastResort", 0)), nullptr);
    const SystemFontEntry* helvetica = GetSystemFontIndex().Find(FontFaceKey("Helvetica Neue", 0));
    ASSERT_NE(helvetica, nullptr);
    // An empty path marks a family known to be absent. Finding an entry is therefore no proof that
    // there is a font; the path has to be checked too.
    EXPECT_EQ(helvetica->path.size(), 0u);
    EXPECT_EQ(helvetica->faceIndex, 0);
}

TEST(FaceLookupTests, StripsBoldAndItalicFromNames)
{
    FontLibraryScope library(InstalledFonts::Engine);
    FontNameList names = orvan::test::FontNames({"Liberation Sans Bold Italic"});
    FontFaceCache cache;
    FontFaceSources sources{&cache, {}};
    FT_Face face = FindFaceForCharacter(sources, names, 0, 'A');
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(FamilyOf(face), "Liberation Sans");
    EXPECT_EQ(StyleBitsOfFace(face), kFontStyleBold | kFontStyleItalic);
    // The full name is tried first and its miss is kept in the index. Then "Bold" and "Italic" are
    // cut off and become style bits, and the face is cached under the shortened name with style 3,
    // even though style 0 was requested.
    const SystemFontEntry* whole = GetSystemFontIndex().Find(FontFaceKey("Liberation Sans Bold Italic", 0));
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(whole->path.size(), 0u);
    EXPECT_EQ(cache.Find(FontFaceKey("Liberation Sans Bold Italic", 0)), nullptr);
    EXPECT_EQ(*cache.Find(FontFaceKey("Liberation Sans", 3)), face);
}

TEST(FaceLookupTests, FallbackFontsLendOnlyTheirOpenFaces)
{
    FontLibraryScope library;
    std::vector<uint8_t> bytes = orvan::test::ReadFontFile(orvan::test::DejaVuFontPath("DejaVuSans.ttf"));
    // Starts empty; loading adds the family read from the file, under which the face is cached.
    FontNameList fallbackNames;
    FontFaceCache fallbackCache;
    LoadFontDataFaces(fallbackCache, bytes, fallbackNames);

    FontFaceCache cache;
    const FontFaceCache* fallbacks[] = {&fallbackCache};
    FontFaceSources sources{&cache, fallbacks};
    EXPECT_EQ(FamilyOf(FindFaceForCharacter(sources, orvan::test::FontNames({"DejaVu Sans"}), 0, 0x2654)), "DejaVu Sans");
    // A fallback font's cache is searched by the names asked for, so an open face that has the
    // character is not used when its family is not among them. This also depends on the library
    // scope without installed fonts, since the engine's fonts would supply DejaVu Sans for this
    // character.
    EXPECT_EQ(FindFaceForCharacter(sources, orvan::test::FontNames({"Other"}), 0, 0x2654), nullptr);
}

TEST(FaceLookupTests, EnumeratesOnceAndCachesMisses)
{
    FontLibraryScope library;
    CountingSystemFonts counting;
    ScopedSource source(&counting);
    FontNameList names = orvan::test::FontNames({"Arial"});
    FontFaceCache first;
    EXPECT_EQ(FindFaceForCharacter(FontFaceSources{&first, {}}, names, 0, 0xE000), nullptr);
    int matchesOfFirst = counting.matches;
    EXPECT_GT(matchesOfFirst, 0);

    // A new cache knows nothing, so the unchanged counts show that the second search was answered
    // from the shared index.
    FontFaceCache second;
    EXPECT_EQ(FindFaceForCharacter(FontFaceSources{&second, {}}, names, 0, 0xE000), nullptr);
    EXPECT_EQ(counting.enumerations, 1);
    EXPECT_EQ(counting.matches, matchesOfFirst);
}

TEST(FallbackNameTests, FixedNamesThenThePlatformsThenLastResort)
{
    // Ends with a null pointer, which is how the reader finds its length. It is static so that the
    // lambda can use it without a capture.
    static const char* const kPlatform[] = {"One", "Two", nullptr};
    SetPlatformFallbackFontNamesFunc([] { return static_cast<const char* const*>(kPlatform); });
    const FontNameList& names = GetFallbackFontNames();
    // Nine fixed names, two from the platform and LastResort at the end make 12.
    ASSERT_EQ(names.size(), 12u);
    EXPECT_STREQ(names[0].c_str(), "Arial");
    EXPECT_STREQ(names[8].c_str(), "Nirmala UI");
    EXPECT_STREQ(names[9].c_str(), "One");
    EXPECT_STREQ(names[10].c_str(), "Two");
    EXPECT_STREQ(names[11].c_str(), "LastResort");
    SetPlatformFallbackFontNamesFunc(nullptr);
    // Changing the function makes the list be built anew, now 9 + 1 names. It is fetched again
    // because the earlier reference may no longer be valid.
    EXPECT_EQ(GetFallbackFontNames().size(), 10u);
    // No library scope is used here, so the list has to be shut down by hand.
    ShutdownFallbackFontNames();
}

TEST(FaceLookupTests, ASubstitutedFamilyLendsItsEntry)
{
    FontLibraryScope library(InstalledFonts::Engine);
    FontFaceCache cache;
    // Arial is not installed, and the system answers with Liberation Sans in bold. The index then
    // holds the same file under both names, and the cache keeps the face under the name asked for,
    // so the next request for Arial finds it directly.
    FT_Face face = OpenSystemFace(cache, FontFaceKey("Arial", kFontStyleBold));
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(FamilyOf(face), "Liberation Sans");
    EXPECT_EQ(StyleBitsOfFace(face), kFontStyleBold);
    const SystemFontEntry* arial = GetSystemFontIndex().Find(FontFaceKey("Arial", kFontStyleBold));
    const SystemFontEntry* liberation = GetSystemFontIndex().Find(FontFaceKey("Liberation Sans", kFontStyleBold));
    ASSERT_NE(arial, nullptr);
    ASSERT_NE(liberation, nullptr);
    EXPECT_STREQ(arial->path.c_str(), liberation->path.c_str());
    EXPECT_EQ(arial->faceIndex, 0);
    EXPECT_EQ(*cache.Find(FontFaceKey("Arial", kFontStyleBold)), face);
}

TEST(SystemFontIndexTests, IndexesEveryNamedFaceOfACollection)
{
    FontLibraryScope library;
    std::vector<uint8_t> nameless =
        orvan::test::WithoutNameTable(orvan::test::ReadFontFile(orvan::test::LiberationFontPath("LiberationSans-Bold.ttf")));
    // The nameless face stands in the middle on purpose, so that skipping it could shift the
    // number of the one after it.
    std::vector<uint8_t> collection = orvan::test::FontCollection({orvan::test::ReadFontFile(orvan::test::LiberationFontPath("LiberationSans-Regular.ttf")),
                                                                  nameless, orvan::test::ReadFontFile(orvan::test::DejaVuFontPath("DejaVuSans.ttf"))});
    orvan::test::TempFolder folder;
    // The length is passed along because font data contains zero bytes, at which a plain C string
    // would end.
    std::string path =
        folder.WriteFile("three.ttc", std::string(reinterpret_cast<const char*>(collection.data()), collection.size())).string();

    SystemFontIndex index;
    index.IndexFontFile(core::string(path.c_str()));
    const SystemFontEntry* first = index.Find(FontFaceKey("Liberation Sans", 0));
    const SystemFontEntry* third = index.Find(FontFaceKey("DejaVu Sans", 0));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(first->faceIndex, 0);
    // The index is the face's place in the file, so it is 2 although only two faces were listed. A
    // count of the named ones would open the wrong face.
    EXPECT_EQ(third->faceIndex, 2);
    EXPECT_EQ(index.Find(FontFaceKey("Liberation Sans", kFontStyleBold)), nullptr);
}
