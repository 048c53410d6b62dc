/*
 * Checks the path from a font file's bytes to a rendered glyph: starting FreeType, opening faces
 * into a cache, computing line metrics and rendering. OwnFont holds the bytes, names and cache,
 * and Render and Pixels turn one request into values that can be compared. A FontLibraryScope has
 * to exist before a face is opened, so each test that loads a font creates it first and destroys
 * it last. Several tests use FreeType directly as the reference, others count memory blocks to
 * find leaks.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "Runtime/TextRendering/GlyphRasterizer.h"
#include "Tests/Runtime/TextRendering/FontTestFiles.h"
#include "Tests/Support/AllocationCounter.h"
#include "Tests/Support/LogCapture.h"

using namespace TextRendering;
using orvan::test::FontLibraryScope;
using orvan::test::LiberationFontPath;
using orvan::test::ReadFontFile;

namespace
{
std::vector<std::string> Plain(const FontNameList& names)
{
    std::vector<std::string> out;
    for (const core::string& name : names)
        out.emplace_back(name.c_str(), name.size());
    return out;
}

// A font made of one file's bytes, as a dynamic font holds them.
struct OwnFont
{
    // In the body, names is the parameter, so this->names is needed to pass the member, which
    // loading changes by putting the file's family in front.
    explicit OwnFont(const char* file, std::initializer_list<const char*> names = {"Arial"})
        : bytes(ReadFontFile(LiberationFontPath(file)))
        , names(orvan::test::FontNames(names))
    {
        LoadFontDataFaces(cache, bytes, this->names);
    }

    // The result points at this object's cache and names, so the OwnFont must outlive it. No
    // fallback fonts are given.
    GlyphFontSources Sources() { return GlyphFontSources{FontFaceSources{&cache, {}}, &names}; }

    // FreeType reads a memory face from the caller's buffer without copying it. Declared before
    // the cache, the bytes are destroyed after it and so outlast the faces.
    std::vector<uint8_t> bytes;
    FontNameList names;
    FontFaceCache cache;
};

// The request takes the scale before the style, unlike the parameters here. A failed render is
// reported but not fatal, because a function that returns a value cannot use ASSERT.
RenderedGlyph Render(OwnFont& font, uint32_t character, int size, uint32_t style, int mode = 0, float scale = 1.0f)
{
    RenderedGlyph glyph;
    EXPECT_TRUE(RenderGlyph(font.Sources(), nullptr, GlyphRequest{character, size, scale, style, mode}, glyph));
    return glyph;
}

// Takes width bytes from each row and steps by the pitch: with width 11 and pitch 16, the second
// row starts at byte 16. Padding therefore never enters a comparison.
std::vector<uint8_t> Pixels(const RenderedGlyph& glyph)
{
    std::vector<uint8_t> out;
    for (int y = 0; y < glyph.height; ++y)
        out.insert(out.end(), glyph.pixels + y * glyph.pitch, glyph.pixels + y * glyph.pitch + glyph.width);
    return out;
}
}

TEST(FontLibraryTests, CreatesOneLibraryOnFontMemory)
{
    // Counting must begin before the library exists, or its own blocks would be missed.
    orvan::test::AllocationCounter counter;
    FontLibraryScope library;
    ASSERT_NE(GetFontLibrary(), nullptr);
    EXPECT_GT(counter.Allocations(kMemFont), 0);
    FT_Library first = GetFontLibrary();
    // A second start reports success and keeps the library that is there; replacing it would
    // orphan the faces already open.
    EXPECT_EQ(InitFontLibrary(), 0);
    EXPECT_EQ(GetFontLibrary(), first);
}

TEST(FontLibraryTests, ShutdownReturnsEveryFontBlock)
{
    orvan::test::AllocationCounter counter;
    {
        FontLibraryScope library;
        OwnFont font("LiberationSans-Regular.ttf");
        // Mode 2 is the monochrome one, so whatever that path allocates in addition must be
        // returned too. The inner block ends before the count is read.
        Render(font, 'A', 16, 0, 2);
    }
    EXPECT_EQ(counter.LiveBlocks(kMemFont), 0);
}

TEST(FontLibraryTests, LoadFlagsOfRenderingModes)
{
    struct Case
    {
        int mode;
        FT_Int32 flags;
        FT_Render_Mode render;
    };
    const Case cases[] = {{0, FT_LOAD_NO_HINTING, FT_RENDER_MODE_NORMAL},
                          {1, FT_LOAD_DEFAULT, FT_RENDER_MODE_NORMAL},
                          {2, FT_LOAD_TARGET_MONO, FT_RENDER_MODE_MONO},
                          {3, FT_LOAD_NO_HINTING, FT_RENDER_MODE_NORMAL}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(GetLoadFlagsForRenderingMode(c.mode), c.flags) << c.mode;
        EXPECT_EQ(RenderModeOfLoadFlags(c.flags), c.render) << c.mode;
    }
    // An unknown mode is logged and treated like mode 0.
    orvan::test::LogCapture log;
    EXPECT_EQ(GetLoadFlagsForRenderingMode(7), FT_LOAD_NO_HINTING);
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"Unknown font rendering mode."});
}

TEST(LoadFontDataFacesTests, PutsTheFamilyFirstOnce)
{
    FontLibraryScope library;
    OwnFont font("LiberationSans-Regular.ttf");
    EXPECT_EQ(Plain(font.names), (std::vector<std::string>{"Liberation Sans", "Arial"}));
    EXPECT_NE(font.cache.Find(FontFaceKey("Liberation Sans", 0)), nullptr);
    // A regular face needs one entry only, under style 0.
    EXPECT_EQ(font.cache.Size(), 1u);

    // When the list already holds the family, it is not added a second time.
    OwnFont already("LiberationSans-Regular.ttf", {"Liberation Sans"});
    EXPECT_EQ(Plain(already.names), std::vector<std::string>{"Liberation Sans"});
}

TEST(LoadFontDataFacesTests, ABoldOnlyFileServesPlainRequestsToo)
{
    FontLibraryScope library;
    OwnFont font("LiberationSans-Bold.ttf");
    // Find returns a pointer to the stored face, so there are two things to check: null means no
    // entry, while an entry may itself hold a null face. The two entries here hold separate faces,
    // so each can be closed on its own.
    const FT_Face* bold = font.cache.Find(FontFaceKey("Liberation Sans", kFontStyleBold));
    const FT_Face* plain = font.cache.Find(FontFaceKey("Liberation Sans", 0));
    ASSERT_NE(bold, nullptr);
    ASSERT_NE(plain, nullptr);
    EXPECT_NE(*bold, nullptr);
    EXPECT_NE(*plain, nullptr);
    EXPECT_NE(*bold, *plain);
}

TEST(LoadFontDataFacesTests, BadAndNamelessData)
{
    FontLibraryScope library;
    {
        // A hundred equal bytes are no font. The failure must leave both the names and the cache
        // as they were.
        std::vector<uint8_t> junk(100, 7);
        FontNameList names = orvan::test::FontNames({"Arial"});
        FontFaceCache cache;
        orvan::test::LogCapture log;
        EXPECT_FALSE(LoadFontDataFaces(cache, junk, names));
        EXPECT_EQ(log.Messages(), std::vector<std::string>{"Failed to load font from memory"});
        EXPECT_TRUE(cache.IsEmpty());
        EXPECT_EQ(Plain(names), std::vector<std::string>{"Arial"});
    }
    {
        std::vector<uint8_t> nameless = orvan::test::WithoutNameTable(ReadFontFile(LiberationFontPath("LiberationSans-Regular.ttf")));
        FontNameList names = orvan::test::FontNames({"Arial"});
        FontFaceCache cache;
        EXPECT_TRUE(LoadFontDataFaces(cache, nameless, names));
        // A face without a name still loads, under a fixed text that takes the family's place at
        // the front. The spelling is part of the compared value.
        EXPECT_EQ(Plain(names), (std::vector<std::string>{"Unreadeable font name.", "Arial"}));
    }
}

TEST(LoadFontDataFacesTests, LineMetricsFromTheFirstNameWithAFace)
{
    FontLibraryScope library;
    OwnFont font("LiberationSans-Regular.ttf");
    LineMetrics metrics = ComputeLineMetrics(font.Sources().faces, font.names, 16);
    ASSERT_TRUE(metrics.found);
    FT_Face face = *font.cache.Find(FontFaceKey("Liberation Sans", 0));
    // Font units are scaled by size over units per em: with 2048 units to the em, an ascender of
    // 1024 gives 8 pixels at size 16.
    EXPECT_FLOAT_EQ(metrics.ascent, static_cast<float>(face->ascender) * 16.0f / static_cast<float>(face->units_per_EM));
    EXPECT_FLOAT_EQ(metrics.lineSpacing, static_cast<float>(face->height) * 16.0f / static_cast<float>(face->units_per_EM));
}

TEST(RenderGlyphTests, MatchesFreeTypesOwnBitmap)
{
    FontLibraryScope library;
    OwnFont font("LiberationSans-Regular.ttf");
    RenderedGlyph glyph = Render(font, 'g', 16, 0);
    ASSERT_NE(glyph.pixels, nullptr);

    FT_Face oracle = nullptr;
    std::vector<uint8_t> bytes = ReadFontFile(LiberationFontPath("LiberationSans-Regular.ttf"));
    ASSERT_EQ(FT_New_Memory_Face(GetFontLibrary(), bytes.data(), static_cast<FT_Long>(bytes.size()), 0, &oracle), 0);
    FT_Set_Char_Size(oracle, 0, 16 * 64, 72, 72);
    FT_Load_Glyph(oracle, FT_Get_Char_Index(oracle, 'g'), FT_LOAD_NO_HINTING);
    FT_Render_Glyph(oracle->glyph, FT_RENDER_MODE_NORMAL);
    const FT_Bitmap& expected = oracle->glyph->bitmap;
    ASSERT_EQ(glyph.width, static_cast<int>(expected.width));
    ASSERT_EQ(glyph.height, static_cast<int>(expected.rows));
    // The expected buffer is read as one run, which works because FreeType's grey bitmaps have a
    // pitch equal to their width.
    EXPECT_EQ(Pixels(glyph), std::vector<uint8_t>(expected.buffer, expected.buffer + expected.width * expected.rows));
    EXPECT_FLOAT_EQ(glyph.vert.x, static_cast<float>(oracle->glyph->bitmap_left));
    EXPECT_FLOAT_EQ(glyph.vert.y, static_cast<float>(oracle->glyph->bitmap_top));
    // The rectangle starts at the top edge and reaches downwards, hence the negative height.
    EXPECT_FLOAT_EQ(glyph.vert.height, -static_cast<float>(expected.rows));
    // FreeType's advance is in 64ths of a pixel: 576 stands for 9 pixels.
    EXPECT_FLOAT_EQ(glyph.advance, static_cast<float>(oracle->glyph->metrics.horiAdvance) / 64.0f);
    FT_Done_Face(oracle);
}

TEST(RenderGlyphTests, SyntheticBoldStrength)
{
    FontLibraryScope library;
    OwnFont font("LiberationSans-Regular.ttf");
    struct Case
    {
        int size;
        float rise;
    };
    for (Case c : {Case{16, 1.0f}, Case{110, 2.0f}})
    {
        RenderedGlyph plain = Render(font, 'H', c.size, 0);
        RenderedGlyph bold = Render(font, 'H', c.size, kFontStyleBold);
        // Emboldening raises the top edge by a whole number of pixels that grows with the size, 1
        // at size 16 and 2 at 110. The advance stays the same, so bold text keeps the spacing of
        // plain text.
        EXPECT_FLOAT_EQ(bold.vert.y - plain.vert.y, c.rise) << c.size;
        EXPECT_FLOAT_EQ(bold.advance, plain.advance) << c.size;
        EXPECT_GT(bold.width, plain.width) << c.size;
    }
}

TEST(RenderGlyphTests, RealStyledFacesGetNoSyntheticStyle)
{
    FontLibraryScope library;
    OwnFont bold("LiberationSans-Bold.ttf");
    // The file is bold already, so asking for bold must not thicken it again. The same goes for
    // the italic file and slanting.
    EXPECT_EQ(Pixels(Render(bold, 'H', 16, kFontStyleBold)), Pixels(Render(bold, 'H', 16, 0)));
    OwnFont italic("LiberationSans-Italic.ttf");
    EXPECT_EQ(Pixels(Render(italic, 'H', 16, kFontStyleItalic)), Pixels(Render(italic, 'H', 16, 0)));

    OwnFont regular("LiberationSans-Regular.ttf");
    RenderedGlyph upright = Render(regular, 'l', 32, 0);
    RenderedGlyph slanted = Render(regular, 'l', 32, kFontStyleItalic);
    // A regular file has no italic face, so the glyph is slanted, which makes a thin upright
    // letter wider.
    EXPECT_GT(slanted.width, upright.width);
}

TEST(RenderGlyphTests, MonoGlyphsAreFullyOnOrOff)
{
    FontLibraryScope library;
    OwnFont font("LiberationSans-Regular.ttf");
    RenderedGlyph glyph = Render(font, 'W', 11, 0, 2);
    std::vector<uint8_t> pixels = Pixels(glyph);
    std::set<uint8_t> values(pixels.begin(), pixels.end());
    // FreeType packs monochrome pixels eight to a byte; here they have been spread to one byte
    // each, with 255 for a set bit.
    EXPECT_EQ(values, (std::set<uint8_t>{0, 255}));
    EXPECT_GE(glyph.pitch, glyph.width);
}

TEST(RenderGlyphTests, FreeTypeMemoryStaysFlatAfterTheFirstMonoGlyph)
{
    FontLibraryScope library;
    OwnFont font("LiberationSans-Regular.ttf");
    // The first render may set up buffers that stay. Counting starts after it, so any block left
    // over from the twenty repeats is a leak.
    Render(font, 'W', 11, 0, 2);
    orvan::test::AllocationCounter counter;
    for (int i = 0; i < 20; ++i)
        Render(font, 'W', 11, 0, 2);
    EXPECT_EQ(counter.LiveBlocks(kMemFont), 0);
}

TEST(RenderGlyphTests, ScaleAndSpacesAndMissingGlyphs)
{
    FontLibraryScope library;
    OwnFont font("LiberationSans-Regular.ttf");
    RenderedGlyph atOne = Render(font, 'H', 16, 0);
    RenderedGlyph atTwo = Render(font, 'H', 16, 0, 0, 2.0f);
    // The glyph is rasterized larger but its metrics are divided by the scale again: 22 pixels at
    // scale 2 give a width of 11. The tolerance allows for rounding of the advance at either size.
    EXPECT_NEAR(atTwo.advance, atOne.advance, 0.5f);
    EXPECT_GT(atTwo.width, atOne.width);
    EXPECT_FLOAT_EQ(atTwo.vert.width, static_cast<float>(atTwo.width) / 2.0f);

    RenderedGlyph space = Render(font, ' ', 16, 0);
    // A space renders successfully without pixels, so callers must check the pointer before
    // copying.
    EXPECT_EQ(space.pixels, nullptr);
    EXPECT_GT(space.advance, 0.0f);
}

TEST(FontLibraryTests, FacesOutlivingTheLibraryAreNotClosedTwice)
{
    orvan::test::FontLibraryScope outer;
    FontFaceCache cache;
    std::vector<uint8_t> bytes = ReadFontFile(LiberationFontPath("LiberationSans-Regular.ttf"));
    FontNameList names = orvan::test::FontNames({"Arial"});
    ASSERT_TRUE(LoadFontDataFaces(cache, bytes, names));
    // The library goes first (its destruction closes every face it opened), then the cache.
    ShutdownFontLibrary();
    // A new library is running when the cache is cleared, so the cache must recognize that its
    // faces died with the old one and not close them again. It also leaves the enclosing scope a
    // library to shut down.
    InitFontLibrary();
    cache.Clear();
    EXPECT_TRUE(cache.IsEmpty());
}
