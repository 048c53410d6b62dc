/*
 * Checks how a font is written, read back, converted from older stored versions and then queried
 * for glyphs, kerning and faces. Most tests fill a font in memory, write it to bytes and read
 * those into a second font, either directly or through a type tree that the test has altered to
 * look older. Reading only fills the fields; AwakeAfterLoad then completes the glyph table, the
 * metrics and the faces, so some tests check values both before and after it. Texture sizes come
 * from a fake service that the fixture installs.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Serialize/Transfer/TypeTreeBuilderTransfer.h"
#include "Runtime/TextRendering/Font.h"
#include "Runtime/TextRendering/FontTextureServices.h"
#include "Tests/Runtime/TextRendering/FontTestFiles.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/MemoryStreamTransfers.h"
#include "Tests/Support/Objects/ObjectTestEnvironment.h"
#include "Tests/Support/Objects/StoredRecordTesting.h"
#include "Tests/Support/StoredObject.h"
#include "Tests/Support/TextRendering/FakeGlyphTextures.h"

using namespace TextRendering;

namespace
{
// One key and value of the per-character advances that old grid fonts stored. The type name "pair"
// and the two field names go into the type tree, so the font's reader sees them as the entries of
// a stored map.
struct StoredAdvance
{
    int32_t first = 0;
    float second = 0;
    static const char* GetTypeString() { return "pair"; }
    template<class TTransfer>
    void Transfer(TTransfer& transfer)
    {
        transfer.Transfer(first, "first");
        transfer.Transfer(second, "second");
    }
};

// The quad is 8 wide while callers pass other advances, so a test can tell which of the two a
// value came from. uvX marks records that share an index, and the size is left for the font to
// fill in.
CharacterInfo Glyph(int32_t index, float advance, float uvX = 0)
{
    CharacterInfo glyph;
    glyph.index = index;
    glyph.uv = Rectf(uvX, 0.5f, 0.25f, -0.5f);
    glyph.vert = Rectf(0, 1, 8, -10);
    glyph.advance = advance;
    return glyph;
}

class FontAssetTest : public testing::Test
{
protected:
    void SetUp() override
    {
        EnsureObjectSystemStarted();
        // The font class's start-up: the FreeType library and the renamed glyph field.
        InitializeFontClass();
        font = objects.Create();
        font->Reset();
        // The fake service is a fixture member, so the earlier one is kept and TearDown puts it
        // back before the fake is destroyed.
        previousServices = SetFontTextureServices(&textures);
    }
    void TearDown() override { SetFontTextureServices(previousServices); }

    // Neither Reset nor AwakeAfterLoad is called, so the result shows what the read alone
    // produced.
    Font* ReadStored(const TypeTree& tree, const std::vector<uint8_t>& bytes)
    {
        Font* read = objects.Create();
        orvan::test::ReadThroughTypeTree(*read, tree, bytes, "Font");
        return read;
    }

    // Members are destroyed in reverse order: declared first, the library scope outlives the
    // collection of fonts below it and shuts FreeType down last.
    orvan::test::FontLibraryScope library;
    orvan::test::CreatedObjects<Font> objects;
    orvan::test::FakeGlyphTextures textures;
    FontTextureServices* previousServices = nullptr;
    Font* font = nullptr;
};
}

TEST_F(FontAssetTest, ResetAndConstructedValues)
{
    EXPECT_FLOAT_EQ(font->m_Tracking, 1.0f);
    EXPECT_FLOAT_EQ(font->m_LineSpacing, 0.1f);
    // Zero marks a static font without case conversion; kDynamicFontConvertCase in this same field
    // is what makes a font dynamic.
    EXPECT_EQ(font->m_ConvertCase, 0);
    EXPECT_EQ(font->m_CharacterPadding, 1);
    EXPECT_FLOAT_EQ(font->m_PixelScale, 0.1f);
    EXPECT_TRUE(font->m_ShouldRoundAdvanceValue);
    EXPECT_FALSE(font->IsDynamic());
    EXPECT_EQ(Font::GetClassTypeStatic()->persistentTypeID, 128);
}

TEST_F(FontAssetTest, AllTransfersRoundTripInFieldOrder)
{
    font->m_FontSize = 16;
    font->m_CharacterRects.push_back(Glyph(65, 9));
    font->m_CharacterRects.push_back(Glyph(66, 10));
    font->m_KerningValues.push_back(KerningEntry{KerningPair{65, 86}, -1.5f});
    // One byte of data and a five-letter name both end off a four-byte boundary, so the size below
    // also covers the three padding bytes after each.
    font->m_FontData.push_back('x');
    font->m_FontNames.emplace_back("Arial", kMemFont);
    font->m_FallbackFonts.push_back(1234);
    font->m_Ascent = 12;

    std::vector<uint8_t> bytes = orvan::test::ExpectRoundTrips(*font, objects, "Font");
    // Name 4, line spacing 4, material 12, size 4, texture 12, four ints and convert case 20,
    // glyphs 4 + 2 × 44, kerning 4 + 8, pixel scale 4, data 4 + 1 + 3, ascent, descent, style 12,
    // names 4 + 4 + 5 + 3, fallbacks 4 + 12, mode 4, two bools 2.
    EXPECT_EQ(bytes.size(), 4u + 4 + 12 + 4 + 12 + 20 + 92 + 12 + 4 + 8 + 12 + 16 + 16 + 4 + 2);

    TypeTree tree = orvan::test::OwnTypeTree(*font, "Font");
    // The order matters beyond this test: the tests that patch stored bytes work out their offsets
    // from it.
    EXPECT_EQ(orvan::test::TopLevelFieldNames(tree),
              (std::vector<std::string>{"m_Name", "m_LineSpacing", "m_DefaultMaterial", "m_FontSize", "m_Texture", "m_AsciiStartOffset",
                                        "m_Tracking", "m_CharacterSpacing", "m_CharacterPadding", "m_ConvertCase", "m_CharacterRects",
                                        "m_KerningValues", "m_PixelScale", "m_FontData", "m_Ascent", "m_Descent", "m_DefaultStyle",
                                        "m_FontNames", "m_FallbackFonts", "m_FontRenderingMode", "m_UseLegacyBoundsCalculation",
                                        "m_ShouldRoundAdvanceValue"}));
    // Node 0 is the font itself. Its version selects the conversions applied on reading, and later
    // tests lower it to imitate old data.
    EXPECT_EQ(tree.m_Nodes[0].m_Version, 5);
    bool sawCharacterInfo = false;
    bool sawMap = false;
    for (const TypeTreeNode& node : tree.m_Nodes)
    {
        if (std::string(tree.GetTypeName(node)) == "CharacterInfo")
        {
            sawCharacterInfo = true;
            EXPECT_EQ(node.m_Version, 2);
        }
        sawMap |= std::string(tree.GetTypeName(node)) == "map";
    }
    EXPECT_TRUE(sawCharacterInfo);
    EXPECT_TRUE(sawMap);
}

TEST_F(FontAssetTest, DynamicFontsStoreNoGlyphs)
{
    font->m_CharacterRects.push_back(Glyph(65, 9));
    std::vector<uint8_t> withGlyph = orvan::test::WrittenBytes(*font);
    font->m_ConvertCase = kDynamicFontConvertCase;
    std::vector<uint8_t> dynamicBytes = orvan::test::WrittenBytes(*font);
    // The glyph count is still written for a dynamic font, so the two differ by just the 44 bytes
    // of one record.
    EXPECT_EQ(dynamicBytes.size() + 44, withGlyph.size());

    // Reading glyphs into a dynamic font discards them.
    withGlyph[4 + 4 + 12 + 4 + 12 + 16] = 0xFE;   // the stored convert case: -2
    // The fields before the convert case take 4 + 4 + 12 + 4 + 12 = 36 bytes and four ints another
    // 16, so it sits at bytes 52 to 55. FE FF FF FF is -2 in little-endian order. Patching is
    // needed because writing a dynamic font leaves its glyphs out.
    withGlyph[4 + 4 + 12 + 4 + 12 + 17] = 0xFF;
    withGlyph[4 + 4 + 12 + 4 + 12 + 18] = 0xFF;
    withGlyph[4 + 4 + 12 + 4 + 12 + 19] = 0xFF;
    Font* read = objects.Create();
    orvan::test::MemoryReadTransfer reader(withGlyph);
    read->TransferRead(reader);
    // No error together with an empty table means that the stored glyph was stepped over and
    // dropped, not refused.
    EXPECT_FALSE(reader.HadError());
    EXPECT_TRUE(read->IsDynamic());
    EXPECT_TRUE(read->m_CharacterRects.empty());
}

TEST_F(FontAssetTest, DamagedCountsFailTheReadCleanly)
{
    font->m_FontNames.emplace_back("Arial", kMemFont);
    std::vector<uint8_t> bytes = orvan::test::WrittenBytes(*font);
    size_t glyphCount = 4 + 4 + 12 + 4 + 12 + 20;
    // This is the highest byte of the little-endian count at offset 56. It turns 0 into
    // 0x7F000000, over two billion records, far more than the data holds, yet still positive as a
    // signed number.
    bytes[glyphCount + 3] = 0x7F;
    Font* read = objects.Create();
    orvan::test::LogCapture log;
    orvan::test::MemoryReadTransfer reader(bytes);
    read->TransferRead(reader);
    EXPECT_TRUE(reader.HadError());
    EXPECT_GE(log.Count(), 1u);
    EXPECT_TRUE(read->m_CharacterRects.empty());
}

TEST_F(FontAssetTest, OldVersionsConvertLineSpacingAndDescent)
{
    struct Case
    {
        int version;
        float lineSpacing;
        float descent;
    };
    // The stored values are spacing 14, ascent 12 and descent 7. Version 1 adds 1 to the spacing,
    // and the versions before 5 listed here derive the descent as ascent minus spacing: 12 - 15 =
    // -3, then 12 - 14 = -2. Version 5 keeps the stored 7.
    const Case cases[] = {{1, 15, -3}, {2, 14, -2}, {4, 14, -2}, {5, 14, 7}};
    font->m_LineSpacing = 14;
    font->m_Ascent = 12;
    font->m_Descent = 7;
    std::vector<uint8_t> bytes = orvan::test::WrittenBytes(*font);
    for (const Case& c : cases)
    {
        TypeTree tree = orvan::test::OwnTypeTree(*font, "Font");
        // The bytes are the same in every round; only the version in the tree changes, so any
        // difference comes from the conversion.
        tree.m_Nodes[0].m_Version = static_cast<int16_t>(c.version);
        Font* read = ReadStored(tree, bytes);
        EXPECT_FLOAT_EQ(read->m_LineSpacing, c.lineSpacing) << c.version;
        EXPECT_FLOAT_EQ(read->m_Descent, c.descent) << c.version;
    }
}

TEST_F(FontAssetTest, GridFontsBecomeGlyphTables)
{
    // Another font object serves merely as a source of a valid instance ID; the fake service
    // reports a texture of width 256 for it.
    Font* texture = objects.Create();
    textures.AddTexture(texture->GetInstanceID(), 256);
    font->m_Texture = texture->GetInstanceID();
    font->m_LineSpacing = 1;

    uint8_t grid = 1;
    int32_t countX = 4;
    int32_t countY = 2;
    dynamic_array<StoredAdvance> advances(kMemTempAlloc);
    // Keys are character codes, so 32 + 5 addresses cell 5 once the start offset is taken off. The
    // advance is a fraction of a cell.
    advances.push_back(StoredAdvance{32 + 5, 0.75f});
    font->m_AsciiStartOffset = 32;
    // The current font no longer describes the grid fields, so they are appended to its tree by
    // hand. The writer below has to add the same four in the same order, because the bytes are
    // read back by following the tree.
    TypeTree tree = orvan::test::DescribedTypeTree("Font", [&](TypeTreeBuilderTransfer& b) {
        font->TransferTypeTree(b);
        bool gridFlag = true;
        b.Transfer(gridFlag, "m_GridFont");
        b.Transfer(countX, "m_FontCountX");
        b.Transfer(countY, "m_FontCountY");
        b.Transfer(advances, "m_PerCharacterKerning");
    });
    tree.m_Nodes[0].m_Version = 3;
    orvan::test::MemoryWriteTransfer writer;
    font->TransferWrite(writer);
    writer.Transfer(grid, "m_GridFont");
    writer.Transfer(countX, "m_FontCountX");
    writer.Transfer(countY, "m_FontCountY");
    writer.Transfer(advances, "m_PerCharacterKerning");
    Font* read = ReadStored(tree, writer.Bytes());

    ASSERT_EQ(read->m_CharacterRects.size(), 8u);
    // The texture width is not applied during the read, so the column count 4 waits here as a
    // negative number until AwakeAfterLoad turns it into 4 / 256.
    EXPECT_FLOAT_EQ(read->m_PixelScale, -4.0f);
    // With four columns, cell 5 is column 1 of row 1. A cell covers 0.25 by 0.5 of the texture,
    // and v counts from the bottom, so the lower row starts at 0.
    const CharacterInfo& cell = read->m_CharacterRects[5];
    EXPECT_EQ(cell.uv, Rectf(0.25f, 0.0f, 0.25f, 0.5f));
    EXPECT_FLOAT_EQ(cell.advance, 0.75f);
    // Cell 4 has no stored advance and gets one whole cell.
    EXPECT_FLOAT_EQ(read->m_CharacterRects[4].advance, 1.0f);

    // Lengths counted in cells now become pixels, with a cell 256 / 4 = 64 wide: the advance 0.75
    // turns into 48 and the line spacing 1 into 64.
    read->AwakeAfterLoad(kDidLoadFromDisk);
    EXPECT_FLOAT_EQ(read->m_PixelScale, 4.0f / 256.0f);
    EXPECT_EQ(read->m_CharacterRects[0].vert, Rectf(0, 0, 64, -64));
    EXPECT_FLOAT_EQ(read->m_CharacterRects[5].advance, 0.75f * 64.0f);
    EXPECT_FLOAT_EQ(read->m_LineSpacing, 64.0f);
}

TEST_F(FontAssetTest, OldGlyphRecordsTakeTheirAdvanceFromTheQuadOrTheOldName)
{
    font->m_CharacterRects.push_back(Glyph(65, 9));
    std::vector<uint8_t> bytes = orvan::test::WrittenBytes(*font);
    TypeTree tree = orvan::test::OwnTypeTree(*font, "Font");
    // Only the version of the glyph record is lowered. The stored advance 9 is then ignored and
    // the quad's width 8 used in its place.
    for (TypeTreeNode& node : tree.m_Nodes)
    {
        if (std::string(tree.GetTypeName(node)) == "CharacterInfo")
            node.m_Version = 1;
    }
    EXPECT_FLOAT_EQ(ReadStored(tree, bytes)->m_CharacterRects[0].advance, 8.0f);

    // Version 2 data that stored the advance as "width".
    TypeTree renamed = orvan::test::OwnTypeTree(*font, "Font");
    bool changed = false;
    for (size_t i = 0; i < renamed.NodeCount() && !changed; ++i)
    {
        if (std::string(renamed.GetFieldName(renamed.m_Nodes[i])) == "advance")
        {
            // The bytes stay as they are and only the field's name in the tree changes. The reader
            // can match it because InitializeFontClass, called in SetUp, registers the renamed
            // field.
            renamed.AddNodeString(renamed.m_Nodes[i].m_NameStrOffset, "width");
            changed = true;
        }
    }
    // Without a renamed node the next check would pass on an ordinary tree and prove nothing.
    ASSERT_TRUE(changed);
    EXPECT_FLOAT_EQ(ReadStored(renamed, bytes)->m_CharacterRects[0].advance, 9.0f);
}

TEST_F(FontAssetTest, GlyphIndexConvertsCase)
{
    struct Case
    {
        int32_t convertCase;
        uint32_t character;
        int32_t index;
    };
    // Convert case 2 lowers letters and 1 raises them, both after cutting the character to its low
    // byte: 0x151 becomes 0x51, "Q", and then "q". With 0 the whole value is kept.
    const Case cases[] = {{2, 'Q', 'q'}, {2, 0x151, 'q'}, {2, 'q', 'q'}, {2, 0xC9, -55 - 32},
                          {1, 'q', 'Q'}, {1, 0x171, 'Q'}, {0, 0x151, 0x151 - 32}, {0, 'Q', 'Q' - 32}};
    font->m_AsciiStartOffset = 32;
    for (const Case& c : cases)
    {
        font->m_ConvertCase = c.convertCase;
        // Rows with convert case 0 already have the start offset 32 taken off; the others list the
        // converted character and lose it here, so "q", 113, is expected at 81.
        int32_t expected = c.convertCase == 0 ? c.index : c.index - 32;
        // This row also has the offset taken off already, so its expectation is set directly: 0xC9
        // as a signed byte is -55, and less 32 that is -87.
        if (c.character == 0xC9)
            expected = static_cast<int8_t>(0xC9) - 32;
        EXPECT_EQ(font->GlyphIndexOf(c.character), expected) << c.convertCase << " " << c.character;
    }
}

TEST_F(FontAssetTest, StaticFontLookups)
{
    font->m_FontSize = 16;
    font->m_Tracking = 2.0f;
    font->m_CharacterRects.push_back(Glyph(65, 9, 0.0f));
    font->m_CharacterRects.push_back(Glyph(65, 5, 0.5f));   // same key: the first wins
    font->m_CharacterRects.push_back(Glyph(-1, 7));          // index -1 takes its position
    font->m_KerningValues.push_back(KerningEntry{KerningPair{65, 86}, -1.5f});
    font->AwakeAfterLoad(kDidLoadFromDisk);

    // Three records leave two keys: the second 65 is a duplicate, and the -1 becomes index 2 from
    // its place in the table.
    EXPECT_EQ(font->GetGlyphSet().size(), 2u);
    EXPECT_EQ(font->m_CharacterRects[2].index, 2);
    EXPECT_EQ(font->m_CharacterRects[0].size, 16);
    uint32_t flags = 0;
    // Size 0 and the font's own size 16 both reach the same glyph, and neither counts as an
    // override.
    EXPECT_TRUE(font->TouchGlyph('A', 0, 0, &flags, 1.0f));
    EXPECT_TRUE(font->TouchGlyph('A', 16, 0, &flags, 3.0f));
    EXPECT_EQ(flags, 0u);
    // The tracking factor scales the stored advance: 9 × 2 = 18.
    EXPECT_FLOAT_EQ(font->GetGlyphAdvance('A', 0, 0, nullptr, 1.0f), 18.0f);
    Rectf vert;
    Rectf uv;
    // Starts as true so that the check below proves the call writes it.
    bool flipped = true;
    font->GetGlyphRects('A', 0, 0, nullptr, 1.0f, vert, uv, flipped);
    EXPECT_FLOAT_EQ(uv.x, 0.0f);
    EXPECT_FALSE(flipped);

    // A static font has no glyph at another size or style. The lookup fails, and the flags name
    // both overrides.
    EXPECT_FALSE(font->TouchGlyph('A', 20, 1, &flags, 1.0f));
    EXPECT_EQ(flags, static_cast<uint32_t>(kFontSizeOverridden | kFontStyleOverridden));
    font->GetGlyphRects('B', 0, 0, nullptr, 1.0f, vert, uv, flipped);
    EXPECT_EQ(vert, Rectf(0, 0, 0, 0));
    EXPECT_FLOAT_EQ(font->GetGlyphAdvance('B', 0, 0, nullptr, 1.0f), 0.0f);

    ASSERT_NE(font->FindKerning(65, 86), nullptr);
    EXPECT_FLOAT_EQ(font->FindKerning(65, 86)->value, -1.5f);
    // A kerning pair is ordered, so the reversed pair finds nothing.
    EXPECT_EQ(font->FindKerning(86, 65), nullptr);
    EXPECT_TRUE(font->HasCharacter('A'));
    EXPECT_FALSE(font->HasCharacter('B'));
}

TEST_F(FontAssetTest, DynamicFontsHaveEveryPrintableCharacter)
{
    font->m_ConvertCase = kDynamicFontConvertCase;
    struct Case
    {
        int32_t character;
        bool has;
    };
    // The font has neither glyphs nor font data, so the answer rests on the code alone: false
    // below 32, true from there on. -5 counts as present, as it would if compared unsigned.
    for (Case c : {Case{32, true}, Case{9, false}, Case{31, false}, Case{0xE000, true}, Case{-5, true}})
        EXPECT_EQ(font->HasCharacter(c.character), c.has) << c.character;
}

TEST_F(FontAssetTest, DynamicFontLoadsItsFacesAndMetrics)
{
    std::vector<uint8_t> file = orvan::test::ReadFontFile(orvan::test::LiberationFontPath("LiberationSans-Regular.ttf"));
    font->m_ConvertCase = kDynamicFontConvertCase;
    font->m_FontSize = 16;
    font->m_FontData.assign(reinterpret_cast<const char*>(file.data()), reinterpret_cast<const char*>(file.data()) + file.size());
    {
        orvan::test::LogCapture log;
        font->AwakeAfterLoad(kDidLoadFromDisk);
        EXPECT_EQ(log.Messages(), std::vector<std::string>{"Font does not contain font names!"});
    }
    // With no stored names, the list is built from the family name in the file, followed by the
    // fallback "Arial".
    ASSERT_EQ(font->m_FontNames.size(), 2u);
    EXPECT_STREQ(font->m_FontNames[0].c_str(), "Liberation Sans");
    EXPECT_STREQ(font->m_FontNames[1].c_str(), "Arial");
    EXPECT_GT(font->m_Ascent, 10.0f);
    EXPECT_GT(font->m_LineSpacing, font->m_Ascent);
    RenderedGlyph glyph;
    // The library scope hides installed fonts, so the glyph can only come from the file's own
    // face.
    EXPECT_TRUE(font->RenderGlyph('A', 0, 1.0f, 0, glyph));
    EXPECT_NE(glyph.pixels, nullptr);
}

TEST_F(FontAssetTest, ReadingNewFontDataClosesTheOldFaces)
{
    std::vector<uint8_t> liberation = orvan::test::ReadFontFile(orvan::test::LiberationFontPath("LiberationSans-Regular.ttf"));
    std::vector<uint8_t> dejavu = orvan::test::ReadFontFile(orvan::test::DejaVuFontPath("DejaVuSans.ttf"));
    Font* source = objects.Create();
    source->Reset();
    source->m_ConvertCase = kDynamicFontConvertCase;
    // The name differs from the family in the file, so the check at the end can tell that the name
    // was taken from the new data.
    source->m_FontNames.emplace_back("Arial", kMemFont);
    source->m_FontData.assign(reinterpret_cast<const char*>(dejavu.data()), reinterpret_cast<const char*>(dejavu.data()) + dejavu.size());
    std::vector<uint8_t> stored = orvan::test::WrittenBytes(*source);

    font->m_ConvertCase = kDynamicFontConvertCase;
    font->m_FontNames.emplace_back("Arial", kMemFont);
    font->m_FontData.assign(reinterpret_cast<const char*>(liberation.data()),
                            reinterpret_cast<const char*>(liberation.data()) + liberation.size());
    font->AwakeAfterLoad(kDidLoadFromDisk);
    // An open face is the precondition; with an empty cache the check after the read would pass
    // for nothing.
    ASSERT_FALSE(font->GetFaceCache().IsEmpty());

    orvan::test::MemoryReadTransfer reader(stored);
    // A FreeType face opened from memory goes on reading that memory while it is open, so faces
    // over the old data cannot stay once it is replaced. The read closes them, and the next
    // AwakeAfterLoad opens new ones.
    font->TransferRead(reader);
    EXPECT_TRUE(font->GetFaceCache().IsEmpty());
    font->AwakeAfterLoad(kDidLoadFromDisk);
    EXPECT_STREQ(font->m_FontNames[0].c_str(), "DejaVu Sans");
    RenderedGlyph glyph;
    EXPECT_TRUE(font->RenderGlyph(0x2654, 16, 1.0f, 0, glyph));
}
