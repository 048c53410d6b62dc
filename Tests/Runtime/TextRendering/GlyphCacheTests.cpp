/*
 * Checks how a dynamic font renders, packs, keeps and drops glyphs in its texture. The fixture
 * supplies a font library, a fake clock, fake textures and two callbacks that count refreshes of
 * text users and notifications to scripts. A test awakens a font, requests text through Ensure,
 * then reads the glyph set, the counters and the fake texture's pixels. The services and callbacks
 * must be installed before a font awakens, since awakening already prepares the texture and
 * notifies once. The frame number on the clock decides which glyphs survive a rebuild.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/TextRendering/Font.h"
#include "Runtime/TextRendering/FontLibrary.h"
#include "Runtime/TextRendering/FontTextureEvents.h"
#include "Tests/Runtime/TextRendering/FontTestFiles.h"
#include "Tests/Support/AllocationCounter.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/Objects/FakeTimeManager.h"
#include "Tests/Support/Objects/ObjectTestEnvironment.h"
#include "Tests/Support/Objects/StoredRecordTesting.h"
#include "Tests/Support/TextRendering/FakeGlyphTextures.h"

using namespace TextRendering;

namespace
{
std::u16string Utf16(const char16_t* text)
{
    return std::u16string(text);
}

// FreeType's own bitmap of a character, rendered directly from the same file, as tight rows.
struct OracleBitmap
{
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;
};

// Gives an empty bitmap when the bytes cannot be opened as a face, so a comparison against it
// fails on the sizes instead of reading bad memory. The load flags must match those of rendering
// mode 0, or the pixels would differ through hinting alone.
OracleBitmap RenderDirectly(const std::vector<uint8_t>& file, uint32_t character, int size)
{
    OracleBitmap out;
    FT_Face face = nullptr;
    if (FT_New_Memory_Face(GetFontLibrary(), file.data(), static_cast<FT_Long>(file.size()), 0, &face) != 0)
        return out;
    // FreeType takes the size in 64ths of a point, and at 72 dpi a point is one pixel: size 16 is
    // passed as 1024 and means 16 pixels.
    FT_Set_Char_Size(face, 0, size * 64, 72, 72);
    FT_Load_Glyph(face, FT_Get_Char_Index(face, character), FT_LOAD_NO_HINTING);
    FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL);
    const FT_Bitmap& bitmap = face->glyph->bitmap;
    out.width = static_cast<int>(bitmap.width);
    out.height = static_cast<int>(bitmap.rows);
    // Rows are pitch bytes apart in FreeType's buffer, so each is copied by itself and anything
    // past the width is dropped.
    for (int y = 0; y < out.height; ++y)
        out.pixels.insert(out.pixels.end(), bitmap.buffer + y * bitmap.pitch, bitmap.buffer + y * bitmap.pitch + out.width);
    FT_Done_Face(face);
    return out;
}

// Globals, because the callbacks are lambdas without captures. They outlive a single fixture, so
// SetUp has to zero the counters.
int gRefreshes = 0;
int gNotifications = 0;
Font* gNestedFont = nullptr;

class GlyphCacheTest : public testing::Test
{
protected:
    void SetUp() override
    {
        EnsureObjectSystemStarted();
        // The object system's start-up installs its own clock: this test's goes in after it.
        SetGameClock(&clock);
        InitializeFontClass();
        // The services in place before are kept, and TearDown puts them back before the fake
        // textures are destroyed with the fixture.
        previous = SetFontTextureServices(&textures);
        gRefreshes = 0;
        gNotifications = 0;
        SetRefreshTextUsersFunc([] { ++gRefreshes; });
        SetFontTextureRebuiltFunc([](Font&) { ++gNotifications; });
        file = orvan::test::ReadFontFile(orvan::test::LiberationFontPath("LiberationSans-Regular.ttf"));
        // A Font serves as the texture object here because only its instance ID is used.
        textureObject = objects.Create();
        textures.AddTexture(textureObject->GetInstanceID());
    }
    void TearDown() override
    {
        SetRefreshTextUsersFunc(nullptr);
        SetFontTextureRebuiltFunc(nullptr);
        SetFontTextureServices(previous);
    }

    // Fills in a font as if it had been loaded from disk. The convert case makes it dynamic, and
    // the data and texture must be set before AwakeAfterLoad, which prepares the texture. The font
    // gets its own copy of the file's bytes.
    Font* MakeDynamicFont(int fontSize = 16)
    {
        Font* font = objects.Create();
        font->Reset();
        font->m_ConvertCase = kDynamicFontConvertCase;
        font->m_FontSize = fontSize;
        font->m_FontNames.emplace_back("Arial", kMemFont);
        font->m_FontData.assign(reinterpret_cast<const char*>(file.data()), reinterpret_cast<const char*>(file.data()) + file.size());
        font->m_Texture = textureObject->GetInstanceID();
        font->AwakeAfterLoad(kDidLoadFromDisk);
        return font;
    }

    // A size of 0 means the font's own size, 16 unless MakeDynamicFont is told otherwise. No
    // format changes are passed, so the whole text shares one size and style.
    bool Ensure(Font& font, const std::u16string& text, int size = 0, uint32_t style = 0, float scale = 1.0f)
    {
        return font.EnsureGlyphs(reinterpret_cast<const uint16_t*>(text.data()), static_cast<int>(text.size()), size, style, nullptr, 0, scale);
    }

    // Compares only character and size, so glyphs that differ in style or scale are not told apart
    // and the first one wins. The pointer leads into the font's own glyph set: read it before the
    // next request.
    const CharacterInfo* Find(Font& font, uint32_t character, int size)
    {
        for (const CharacterInfo& glyph : font.GetGlyphSet())
            if (glyph.index == static_cast<int32_t>(character) && glyph.size == size)
                return &glyph;
        return nullptr;
    }

    // Declared first and therefore destroyed last, after the fonts in objects, whose faces belong
    // to this library.
    orvan::test::FontLibraryScope library;
    orvan::test::CreatedObjects<Font> objects;
    orvan::test::FakeGlyphTextures textures;
    ScopedFakeTimeManager clock;
    FontTextureServices* previous = nullptr;
    std::vector<uint8_t> file;
    Font* textureObject = nullptr;
};
}

TEST_F(GlyphCacheTest, AwakeningPreparesAnEmptyTexture)
{
    Font* font = MakeDynamicFont();
    EXPECT_EQ(font->GetTextureWidth(), 256u);
    EXPECT_EQ(font->GetTextureHeight(), 256u);
    EXPECT_EQ(font->GetRegionSide(), 128u);
    EXPECT_EQ(gNotifications, 1);
    const auto& image = textures.Texture(font->m_Texture);
    // All 65536 pixels must be zero, so the count also proves that nothing but the cleared area
    // was written.
    EXPECT_EQ(std::count(image.device.begin(), image.device.end(), 0), 256 * 256);
}

TEST_F(GlyphCacheTest, PackedGlyphsHoldFreeTypesBitmapsByBothUploadPaths)
{
    for (bool throughCPU : {false, true})
    {
        textures.throughCPUImage = throughCPU;
        // Each pass takes a new texture and font, so the write and upload counts start from
        // nothing.
        textureObject = objects.Create();
        textures.AddTexture(textureObject->GetInstanceID());
        Font* font = MakeDynamicFont();
        ASSERT_TRUE(Ensure(*font, u"Ag\u2014"));
        const auto& image = textures.Texture(font->m_Texture);
        // One write clears the texture and one follows for each of the three glyphs. Through the
        // CPU image those four writes lead to just two uploads; written straight to the device,
        // they need none.
        EXPECT_EQ(throughCPU ? image.cpuWrites : image.deviceWrites, 1 + 3) << throughCPU;
        EXPECT_EQ(image.imageUploads, throughCPU ? 2 : 0) << throughCPU;

        std::vector<bool> covered(256 * 256, false);
        for (char16_t c : Utf16(u"Ag\u2014"))
        {
            const CharacterInfo* glyph = Find(*font, c, 16);
            ASSERT_NE(glyph, nullptr) << int(c);
            OracleBitmap expected = RenderDirectly(file, c, 16);
            // A bitmap wider than it is high is stored turned by a quarter, so width and height
            // change places. The dash is there to cover this case; a square bitmap stays as it is.
            EXPECT_EQ(glyph->flipped, expected.width > expected.height) << int(c);
            int storedWidth = glyph->flipped ? expected.height : expected.width;
            int storedHeight = glyph->flipped ? expected.width : expected.height;
            int p = font->m_CharacterPadding;
            int tx = static_cast<int>(glyph->uv.x * 256.0f + 0.5f);
            // The first stored row lies at uv.y + uv.height, not at uv.y. Adding 0.5 before the
            // cast rounds to the nearest pixel, so 36.9999 becomes 37 and not 36.
            int ty = static_cast<int>((glyph->uv.y + glyph->uv.height) * 256.0f + 0.5f);
            EXPECT_EQ(static_cast<int>(glyph->uv.width * 256.0f + 0.5f), storedWidth + 2 * p);
            for (int y = 0; y < storedHeight; ++y)
            {
                for (int x = 0; x < storedWidth; ++x)
                {
                    // Maps a stored pixel back to FreeType's bitmap. For a flipped bitmap 3 wide
                    // and 2 high, stored as 2 by 3, the stored pixel (0,0) comes from (2,1) and
                    // the stored pixel (1,2) from (0,0).
                    int sx = glyph->flipped ? expected.width - 1 - y : x;
                    int sy = glyph->flipped ? expected.height - 1 - x : y;
                    ASSERT_EQ(textures.DevicePixel(font->m_Texture, tx + p + x, ty + p + y), expected.pixels[sy * expected.width + sx])
                        << int(c) << " at " << x << "," << y;
                    covered[(ty + p + y) * 256 + tx + p + x] = true;
                }
            }
        }
        // Whatever no glyph covers has to remain zero, the padding around each glyph included, or
        // neighbours would bleed in when the texture is filtered.
        for (int i = 0; i < 256 * 256; ++i)
        {
            if (!covered[i])
            {
                ASSERT_EQ(image.device[i], 0) << i;
            }
        }
    }
}

TEST_F(GlyphCacheTest, PresentGlyphsAreOnlyTouchedAndControlCodesSkipped)
{
    Font* font = MakeDynamicFont();
    ASSERT_TRUE(Ensure(*font, u"ab\tb"));
    EXPECT_EQ(font->GetGlyphSet().size(), 2u);
    EXPECT_EQ(font->m_CharacterRects.size(), 2u);
    int writes = textures.Texture(font->m_Texture).deviceWrites;
    // Moving the clock on shows that the second request still stamps the glyphs as used in frame
    // 7, though it writes no pixels. A rebuild relies on that stamp to decide what to keep.
    clock.frameCount = 7;
    ASSERT_TRUE(Ensure(*font, u"ba"));
    EXPECT_EQ(textures.Texture(font->m_Texture).deviceWrites, writes);
    EXPECT_EQ(Find(*font, 'a', 16)->lastUsedFrame, 7);
    EXPECT_EQ(gRefreshes, 0);
}

TEST_F(GlyphCacheTest, GlyphsWithoutAFaceArePackedEmpty)
{
    Font* font = MakeDynamicFont();
    ASSERT_TRUE(Ensure(*font, u"\uE000 "));
    // U+E000 is a private use character that no face here supplies. It still gets an entry, with
    // zero advance, and the request succeeds; the space has no pixels either but does move the
    // pen.
    const CharacterInfo* missing = Find(*font, 0xE000, 16);
    ASSERT_NE(missing, nullptr);
    EXPECT_FLOAT_EQ(missing->advance, 0.0f);
    const CharacterInfo* space = Find(*font, ' ', 16);
    ASSERT_NE(space, nullptr);
    EXPECT_GT(space->advance, 0.0f);
}

TEST_F(GlyphCacheTest, FullTilesMoveOnThenCompactionKeepsThisFramesGlyphs)
{
    Font* font = MakeDynamicFont();
    std::u16string letters;
    // The 94 printable ASCII characters from '!' to '~'.
    for (char16_t c = u'!'; c <= u'~'; ++c)
        letters += c;
    clock.frameCount = 1;
    ASSERT_TRUE(Ensure(*font, letters, 24));
    EXPECT_EQ(font->GetTextureWidth(), 256u);
    EXPECT_EQ(font->GetRegionSide(), 128u);
    // The first 128-pixel tile filled up, and packing went on in the tile to its right.
    EXPECT_EQ(font->GetTileIndex(), 1u);
    int inSecondTile = 0;
    for (const CharacterInfo& glyph : font->GetGlyphSet())
    {
        EXPECT_LE(glyph.uv.y, 0.5f + 1e-6f);
        if (glyph.uv.x >= 0.5f)
            ++inSecondTile;
    }
    EXPECT_GT(inSecondTile, 0);
    // Fewer than half of the 94 glyphs went to the second tile, so the first was really filled
    // before packing moved on.
    EXPECT_LT(inSecondTile, 47);

    // A larger size does not fit beside them: the texture is rebuilt, keeping this frame's glyphs.
    clock.frameCount = 2;
    // Touches A and B in frame 2 without packing anything. C at size 24 was last used in frame 1,
    // so the coming rebuild drops it.
    ASSERT_TRUE(Ensure(*font, u"AB", 24));
    ASSERT_TRUE(Ensure(*font, letters, 60));
    EXPECT_EQ(gRefreshes, 1);
    // One notification came from awakening and the other from the rebuild.
    EXPECT_EQ(gNotifications, 2);
    EXPECT_NE(Find(*font, 'A', 24), nullptr);
    EXPECT_NE(Find(*font, 'B', 24), nullptr);
    EXPECT_EQ(Find(*font, 'C', 24), nullptr);
    EXPECT_NE(Find(*font, 'C', 60), nullptr);
    EXPECT_GT(static_cast<uint64_t>(font->GetTextureWidth()) * font->GetTextureHeight(), 256u * 256u);
}

TEST_F(GlyphCacheTest, TheTextureStopsAtTheMaximumWithAnError)
{
    // The device would allow 8192, yet growth ends at 4096, so the limit in force is the font's
    // own.
    textures.maxTextureSize = 8192;
    Font* font = MakeDynamicFont();
    std::u16string letters;
    for (char16_t c = u'!'; c <= u'\u017F'; ++c)
        letters += c;
    orvan::test::LogCapture log;
    EXPECT_FALSE(Ensure(*font, letters, 500));
    EXPECT_EQ(log.Messages(),
              std::vector<std::string>{"Failed to update dynamic font () texture; all the needed characters do not fit onto a single texture "
                                       "(max size 4096). Try using less text or a smaller font size."});
    EXPECT_EQ(font->GetTextureWidth(), 4096u);
    EXPECT_EQ(font->GetTextureHeight(), 4096u);
}

TEST_F(GlyphCacheTest, NestedRebuildsNotifyScriptsOnce)
{
    Font* font = MakeDynamicFont();
    // Awakening has already notified once; only what follows should count.
    gNotifications = 0;
    gNestedFont = font;
    // A text user that, while refreshing, asks for glyphs that force another rebuild.
    SetRefreshTextUsersFunc([] {
        // Only the first refresh makes a request, otherwise each rebuild would start another. The
        // outer request is still running at this point: its rebuild refreshes the users, their
        // request rebuilds again, and that refreshes a second time. Scripts hear of it once for
        // both.
        if (++gRefreshes == 1)
        {
            std::u16string big;
            for (char16_t c = u'a'; c <= u'z'; ++c)
                big += c;
            gNestedFont->EnsureGlyphs(reinterpret_cast<const uint16_t*>(big.data()), static_cast<int>(big.size()), 400, 0, nullptr, 0, 1.0f);
        }
    });
    std::u16string letters;
    for (char16_t c = u'A'; c <= u'Z'; ++c)
        letters += c;
    ASSERT_TRUE(Ensure(*font, letters, 90));
    EXPECT_EQ(gRefreshes, 2);
    EXPECT_EQ(gNotifications, 1);
}

TEST_F(GlyphCacheTest, KeptGlyphsKeepTheirOwnScale)
{
    Font* font = MakeDynamicFont();
    clock.frameCount = 3;
    ASSERT_TRUE(Ensure(*font, u"AB", 16, 0, 2.0f));
    std::u16string letters;
    for (char16_t c = u'a'; c <= u'z'; ++c)
        letters += c;
    ASSERT_TRUE(Ensure(*font, letters, 120, 0, 1.0f));
    // Without a rebuild the scale checks below would prove nothing. A and B are kept because they
    // were used in the same frame 3, and they must be rendered again at scale 2, not at the scale
    // 1 of the request that forced the rebuild.
    ASSERT_GE(gRefreshes, 1);
    EXPECT_TRUE(font->TouchGlyph('A', 16, 0, nullptr, 2.0f));
    EXPECT_FALSE(font->TouchGlyph('A', 16, 0, nullptr, 1.0f));
}

TEST_F(GlyphCacheTest, FormatChangesSetSizeAndSkipTags)
{
    Font* font = MakeDynamicFont();
    std::u16string text = u"a<b>c</b>d";
    // Each change covers a tag by start and length: the opening tag at 1 to 3 and the closing one
    // at 5 to 8. So c at index 4 is size 30 and bold, while a and d keep the font's size 16.
    // Characters inside the tags are never packed.
    GlyphFormatChange changes[] = {{1, 3, false, 30, kFontStyleBold}, {5, 4, true, 0, 0}};
    ASSERT_TRUE(font->EnsureGlyphs(reinterpret_cast<const uint16_t*>(text.data()), static_cast<int>(text.size()), 0, 0, changes, 2, 1.0f));
    EXPECT_NE(Find(*font, 'a', 16), nullptr);
    EXPECT_NE(Find(*font, 'd', 16), nullptr);
    EXPECT_TRUE(font->TouchGlyph('c', 30, kFontStyleBold, nullptr, 1.0f));
    EXPECT_EQ(Find(*font, '<', 16), nullptr);
    EXPECT_EQ(font->GetGlyphSet().size(), 3u);
}

TEST_F(GlyphCacheTest, OneTemporaryBlockPerRequest)
{
    Font* font = MakeDynamicFont();
    std::u16string text;
    for (int i = 0; i < 50; ++i)
        text += u"The quick brown fox";
    ASSERT_TRUE(Ensure(*font, text));
    // Counting starts once the glyphs are packed, so only the lookup of 950 characters is
    // measured. The two equal counts show that the single block is temporary memory and nothing
    // else is allocated.
    orvan::test::AllocationCounter counter;
    ASSERT_TRUE(Ensure(*font, text));
    EXPECT_EQ(counter.Allocations(kMemTempAlloc), 1);
    EXPECT_EQ(counter.Allocations(), 1);
}

TEST_F(GlyphCacheTest, StaticFontsAndMissingTexturesNeedNoPacking)
{
    Font* font = objects.Create();
    font->Reset();
    // A font that is not dynamic has nothing to pack, so the request succeeds with no data or
    // texture set up.
    EXPECT_TRUE(Ensure(*font, u"abc"));
    Font* dynamicFont = MakeDynamicFont();
    dynamicFont->m_Texture = 0;
    EXPECT_FALSE(Ensure(*dynamicFont, u"abc"));
}

TEST_F(GlyphCacheTest, DeviceRecreationRebuildsEveryDynamicFontWithoutNotifyingScripts)
{
    Font* font = MakeDynamicFont();
    ASSERT_TRUE(Ensure(*font, u"abc"));
    // A static font stands among the live ones, so the rebuild has to pass over it.
    Font* staticFont = objects.Create();
    staticFont->Reset();
    gNotifications = 0;
    int prepares = textures.Texture(font->m_Texture).prepares;
    RebuildAllDynamicFonts();
    // The glyphs are dropped, not packed again; text users ask for theirs anew during the one
    // refresh.
    EXPECT_TRUE(font->GetGlyphSet().empty());
    EXPECT_EQ(textures.Texture(font->m_Texture).prepares, prepares + 1);
    EXPECT_EQ(gRefreshes, 1);
    EXPECT_EQ(gNotifications, 0);
}

TEST_F(GlyphCacheTest, TheTextureComesFromTheMaterialWhenNoneIsSet)
{
    Font* material = objects.Create();
    textures.materialID = material->GetInstanceID();
    textures.materialTexture = textureObject->GetInstanceID();
    Font* font = objects.Create();
    font->m_DefaultMaterial = material->GetInstanceID();
    EXPECT_EQ(font->GetTextureID(), textureObject->GetInstanceID());
    font->m_Texture = 987654;   // refers to nothing
    EXPECT_EQ(font->GetTextureID(), textureObject->GetInstanceID());
    font->m_Texture = textureObject->GetInstanceID();
    // Both IDs name the same texture, so the material is cleared to show that the font's own
    // texture is enough.
    font->m_DefaultMaterial = 0;
    EXPECT_EQ(font->GetTextureID(), textureObject->GetInstanceID());
    font->m_Texture = 0;
    EXPECT_EQ(font->GetTextureID(), 0);
}
