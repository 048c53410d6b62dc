/*
 * Tests the atlas's map from sprite keys to render data and how the atlas is stored. Atlases are
 * written to bytes and read back both directly and through a type tree, including bytes in the
 * other byte order and bytes with a repeated key. Further tests follow the object references
 * through a remap and check what a sprite copies when it is given an atlas. The helpers build keys
 * and records with recognisable values, so that a lost or exchanged field shows up in the
 * comparison.
 */
#include "Runtime/2D/SpriteAtlas/SpriteAtlas.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Serialize/ReferenceRemapTransfer.h"
#include "Tests/Support/MemoryStreamTransfers.h"
#include "Tests/Support/Objects/ObjectTestEnvironment.h"
#include "Tests/Support/Objects/StoredRecordTesting.h"
#include "Tests/Support/StoredObject.h"

namespace sprite_atlas_tests
{
using orvan::test::CreatedObjects;

// Only the first word and the 64-bit part vary. The fixed words differ from one another, so
// reading them in the wrong order would give a key that does not match.
SpriteRenderDataKey AtlasKey(uint32_t first, int64_t id)
{
    SpriteRenderDataKey key;
    key.guid[0] = first;
    key.guid[1] = 0x22222222u;
    key.guid[2] = 0x33333333u;
    key.guid[3] = 0x44444444u;
    key.id = id;
    return key;
}

// The second texture is the first plus one, so 10 gives 11, and x tells otherwise equal records
// apart.
SpriteAtlasRenderData AtlasEntry(int32_t texture, float x)
{
    SpriteAtlasRenderData data;
    data.texture = texture;
    data.alphaTexture = texture + 1;
    data.textureRect = Rectf(x, 2, 30, 40);
    data.textureRectOffset = Vector2f(1, 2);
    data.atlasRectOffset = Vector2f(3, 4);
    data.uvTransform = Vector4f(100, 5, 100, 6);
    data.downscaleMultiplier = 0.5f;
    data.settingsRaw = 0x45;
    return data;
}

// Compares all fields exactly, which works because the values used are small whole numbers and
// 0.5. A field added to the record has to be added here too, or the read tests will not notice its
// loss.
bool SameEntry(const SpriteAtlasRenderData& a, const SpriteAtlasRenderData& b)
{
    return a.texture == b.texture && a.alphaTexture == b.alphaTexture && a.textureRect == b.textureRect &&
        a.textureRectOffset == b.textureRectOffset && a.atlasRectOffset == b.atlasRectOffset && a.uvTransform == b.uvTransform &&
        a.downscaleMultiplier == b.downscaleMultiplier && a.settingsRaw == b.settingsRaw;
}

class SpriteAtlasTest : public testing::Test
{
protected:
    SpriteAtlasTest() { ::EnsureObjectSystemStarted(); }
    // Installs the services again after each test of this fixture, whatever the test did with
    // them.
    ~SpriteAtlasTest() override { InstallSpriteAtlasServices(); }

    // One packed sprite, two names and one record. The byte count in the storage test is worked
    // out from these contents, so a change here changes that sum.
    SpriteAtlas* Filled()
    {
        SpriteAtlas* atlas = atlases.Create();
        atlas->SetName("Packed");
        atlas->SetTag("ui");
        atlas->m_IsVariant = true;
        atlas->m_PackedSprites.push_back(0);
        atlas->m_PackedSpriteNamesToIndex.push_back(core::string("button"));
        atlas->m_PackedSpriteNamesToIndex.push_back(core::string("panel"));
        atlas->AddRenderData(AtlasKey(1, 7), AtlasEntry(0, 8));
        return atlas;
    }
    // Lookups take a sprite and not a key, so a sprite is made just to carry the key.
    Sprite* NewSprite(const SpriteRenderDataKey& key)
    {
        Sprite* sprite = sprites.Create();
        sprite->SetRenderDataKey(key);
        return sprite;
    }

    CreatedObjects<SpriteAtlas> atlases;
    CreatedObjects<Sprite> sprites;
};

TEST_F(SpriteAtlasTest, TheKeyHasAllFiveParts)
{
    SpriteAtlas* atlas = atlases.Create();
    EXPECT_FALSE(atlas->CanBindTo(*NewSprite(AtlasKey(1, 7)))) << "an empty map binds nothing";
    // The return value tells whether the record was added. The second call with the same key gives
    // false, and the texture stays 10 instead of becoming 20.
    EXPECT_TRUE(atlas->AddRenderData(AtlasKey(1, 7), AtlasEntry(10, 1)));
    EXPECT_FALSE(atlas->AddRenderData(AtlasKey(1, 7), AtlasEntry(20, 2))) << "the first record stays";
    EXPECT_TRUE(atlas->AddRenderData(AtlasKey(1, 8), AtlasEntry(30, 3))) << "keys differing only in the 64-bit part";
    ASSERT_NE(atlas->GetRenderDataForSprite(*NewSprite(AtlasKey(1, 7))), nullptr);
    EXPECT_EQ(atlas->GetRenderDataForSprite(*NewSprite(AtlasKey(1, 7)))->texture, 10);
    EXPECT_EQ(atlas->GetRenderDataForSprite(*NewSprite(AtlasKey(1, 8)))->texture, 30);
    SpriteRenderDataKey otherWord = AtlasKey(1, 7);
    // Differs from the stored key only in the last word; the other two keys in the list change
    // only the first word and only the 64-bit part.
    otherWord.guid[3] = 0;
    for (const SpriteRenderDataKey& key : {AtlasKey(2, 7), otherWord, AtlasKey(1, -7)})
        EXPECT_FALSE(atlas->CanBindTo(*NewSprite(key)));
}

TEST_F(SpriteAtlasTest, EveryFieldReadsBackThroughBothReads)
{
    SpriteAtlas* atlas = Filled();
    const std::vector<uint8_t> bytes = orvan::test::ExpectRoundTrips(*atlas, atlases, "SpriteAtlas");
    // Name (4 + 6 + 2), one reference (12), two names (4 + 4 + 8 + 4 + 8), one record (4 + 24 + 24 + 52 + 4),
    // the tag (4 + 2 + 2) and the flag (4).
    EXPECT_EQ(bytes.size(), 12u + 16u + 28u + 108u + 8u + 4u);

    const TypeTree tree = orvan::test::OwnTypeTree(*atlas, "SpriteAtlas");
    // The order matters as well as the names, because the stored bytes follow it.
    EXPECT_EQ(orvan::test::TopLevelFieldNames(tree),
        (std::vector<std::string>{"m_Name", "m_PackedSprites", "m_PackedSpriteNamesToIndex", "m_RenderDataMap", "m_Tag", "m_IsVariant"}));
    std::vector<std::string> vectorMarked;
    for (const TypeTreeNode& node : tree.m_Nodes)
    {
        const std::string type = tree.GetTypeName(node);
        // Gathers the vector fields that carry this flag bit, in tree order. Exactly the three of
        // the render data are expected.
        if ((type == "Vector2f" || type == "Vector4f") && (node.m_MetaFlag & 0x200000u) != 0)
            vectorMarked.push_back(tree.GetFieldName(node));
        if (type == "Rectf")
        {
            EXPECT_EQ(node.m_Version, 2);
        }
    }
    EXPECT_EQ(vectorMarked, (std::vector<std::string>{"textureRectOffset", "atlasRectOffset", "uvTransform"}));

    SpriteAtlas* read = atlases.Create();
    // Reads into a fresh atlas, so nothing checked below can be left over from the source.
    orvan::test::ReadThroughTypeTree(*read, tree, bytes, "SpriteAtlas");
    EXPECT_STREQ(read->GetName(), "Packed");
    EXPECT_EQ(std::string(read->GetTag().c_str()), "ui");
    EXPECT_TRUE(read->m_IsVariant);
    ASSERT_EQ(read->m_PackedSpriteNamesToIndex.size(), 2u);
    EXPECT_EQ(std::string(read->m_PackedSpriteNamesToIndex[1].c_str()), "panel");
    const SpriteAtlasRenderData* entry = read->GetRenderDataForSprite(*NewSprite(AtlasKey(1, 7)));
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(SameEntry(*entry, AtlasEntry(0, 8)));
}

TEST_F(SpriteAtlasTest, BigEndianDataReadsTheKeysWholeSixtyFourBitPart)
{
    // An atlas with one record, written in the other byte order under the atlas's own tree.
    const TypeTree tree = orvan::test::OwnTypeTree(*atlases.Create(), "SpriteAtlas");
    orvan::test::SerializedByteWriter big(true);
    // The writes must follow the field order of the tree. A count of zero means that no elements
    // follow.
    big.WriteInt32(0); // name
    big.WriteInt32(0); // packed sprites
    big.WriteInt32(0); // packed sprite names
    big.WriteInt32(1); // one record
    for (uint32_t word : {0x01020304u, 0x22222222u, 0x33333333u, 0x44444444u})
        big.WriteUInt32(word);
    // All eight bytes differ, so exchanged halves would show: the key would read as
    // 0x0506070801020304 and the lookup would fail.
    big.WriteInt64(0x0102030405060708);
    for (int reference = 0; reference < 2; ++reference)
    {
        // Each reference is a 32-bit and a 64-bit number, 12 bytes together. Both are zero here,
        // which reads back as no object.
        big.WriteInt32(0);
        big.WriteInt64(0);
    }
    // Thirteen floats in stored order: the rectangle, the two offsets, the UV transform and the
    // downscale multiplier, with the values of AtlasEntry(0, 8).
    for (float value : {8.0f, 2.0f, 30.0f, 40.0f, 1.0f, 2.0f, 3.0f, 4.0f, 100.0f, 5.0f, 100.0f, 6.0f, 0.5f})
        big.WriteFloat(value);
    big.WriteUInt32(0x45);
    big.WriteInt32(0); // tag
    big.WriteUInt32(0x01000000u); // the flag's byte, then the alignment
    SpriteAtlas* read = atlases.Create();
    orvan::test::StoredObject stored(TypeTree(tree), big.Bytes(), true);
    orvan::test::ReadAs(stored, [&](ConvertingReadTransfer& transfer) { read->TransferConvertingRead(transfer); }, "SpriteAtlas");
    EXPECT_TRUE(read->m_IsVariant);
    const SpriteAtlasRenderData* entry = read->GetRenderDataForSprite(*NewSprite(AtlasKey(0x01020304u, 0x0102030405060708)));
    ASSERT_NE(entry, nullptr) << "each 32-bit half swapped and the halves exchanged: the whole value in order";
    SpriteAtlasRenderData expected = AtlasEntry(0, 8);
    // AtlasEntry would give 1 here, but both references were written as zero.
    expected.alphaTexture = 0;
    EXPECT_TRUE(SameEntry(*entry, expected));
}

TEST_F(SpriteAtlasTest, StoredDuplicateKeysKeepTheFirstRecordInBothReads)
{
    // Written from an atlas with two distinct keys, then the second key patched to equal the first.
    SpriteAtlas* source = atlases.Create();
    // The records differ in x, 8 against 9, which later shows which of them was kept.
    source->AddRenderData(AtlasKey(1, 7), AtlasEntry(0, 8));
    source->AddRenderData(AtlasKey(1, 9), AtlasEntry(0, 9));
    std::vector<uint8_t> bytes = orvan::test::WrittenBytes(*source);
    // Records start after the name (4 + 0), two empty arrays (8) and the count (4); each is 104 bytes and
    // its 64-bit part sits at +16, its rectangle after the two 12-byte texture references at +48.
    const size_t first = 16;
    // The first record's ID and x are taken from the bytes, so the test does not depend on the
    // order in which the map writes its entries.
    int64_t firstID = 0;
    std::memcpy(&firstID, &bytes[first + 16], 8);
    float firstX = 0;
    std::memcpy(&firstX, &bytes[first + 48], 4);
    // The second record starts at 16 + 104 = 120, so its 64-bit part is at 136. The other key
    // words are already equal, and this copy makes the keys identical.
    std::memcpy(&bytes[first + 104 + 16], &firstID, 8);

    SpriteAtlas* binary = atlases.Create();
    orvan::test::MemoryReadTransfer reader(bytes);
    binary->TransferRead(reader);
    // A repeated key is not a read error; the later record is dropped.
    EXPECT_FALSE(reader.HadError());
    SpriteAtlas* converted = atlases.Create();
    orvan::test::ReadThroughTypeTree(*converted, orvan::test::OwnTypeTree(*source, "SpriteAtlas"), bytes, "SpriteAtlas");
    for (SpriteAtlas* read : {binary, converted})
    {
        EXPECT_EQ(read->GetRenderDataMap().size(), 1u);
        const SpriteAtlasRenderData* kept = read->GetRenderDataForSprite(*NewSprite(AtlasKey(1, firstID)));
        ASSERT_NE(kept, nullptr);
        EXPECT_EQ(kept->textureRect.x, firstX);
    }
}

TEST_F(SpriteAtlasTest, RemappingVisitsPackedSpritesAndBothTexturesOfEveryRecord)
{
    SpriteAtlas* atlas = atlases.Create();
    atlas->m_PackedSprites.push_back(5);
    atlas->AddRenderData(AtlasKey(1, 7), AtlasEntry(10, 1));
    // Notes the IDs in the order visited and returns each one plus 100, so a remapped value cannot
    // be mistaken for the original.
    struct AtlasRemapRecorder : GenerateIDFunctor
    {
        std::vector<int32_t> seen;
        int32_t GenerateInstanceID(int32_t id, uint32_t) override
        {
            seen.push_back(id);
            return id + 100;
        }
    } recorder;
    ReferenceRemapTransfer remap(kCopyThroughMemory, &recorder, true);
    atlas->TransferRemap(remap);
    // Other references may be visited before these, so only the last three are compared. The size
    // check must stop the test first, or end() - 3 could point before the beginning.
    ASSERT_GE(recorder.seen.size(), 3u);
    EXPECT_EQ(std::vector<int32_t>(recorder.seen.end() - 3, recorder.seen.end()), (std::vector<int32_t>{5, 10, 11}));
    // The new IDs are written back in place: 5 becomes 105, and the second texture goes from 11 to
    // 111.
    EXPECT_EQ(atlas->m_PackedSprites[0], 105);
    EXPECT_EQ(atlas->GetRenderDataForSprite(*NewSprite(AtlasKey(1, 7)))->alphaTexture, 111);
}

TEST_F(SpriteAtlasTest, ASpriteReferencingTheAtlasCopiesItsEntryWhenItLoads)
{
    InstallSpriteAtlasServices();
    SpriteAtlas* atlas = atlases.Create();
    atlas->AddRenderData(AtlasKey(1, 7), AtlasEntry(77, 8));
    Sprite* packed = NewSprite(AtlasKey(1, 7));
    // The copy is made by SetAtlas itself; no load call is needed here.
    packed->SetAtlas(atlas->GetInstanceID());
    // The sprite keeps these values in its own render data, so they are gathered into an atlas
    // record to be compared. The braces fill the fields by position and must follow their declared
    // order.
    EXPECT_TRUE(SameEntry(SpriteAtlasRenderData{packed->GetRenderData().texture, packed->GetRenderData().alphaTexture,
                              packed->GetRenderData().textureRect, packed->GetRenderData().textureRectOffset,
                              packed->GetRenderData().atlasRectOffset, packed->GetRenderData().uvTransform,
                              packed->GetRenderData().downscaleMultiplier, packed->GetRenderData().settingsRaw},
        AtlasEntry(77, 8)));
    // New texture data makes the UVs and the upload out of date, so the copy has to mark both.
    EXPECT_EQ(packed->GetRenderData().IsUVsDirty(), 1);
    EXPECT_EQ(packed->GetRenderData().IsUploadDirty(), 1);

    // The first key word is 9 where the atlas has 1, so there is no record to copy and the texture
    // number set below must survive.
    Sprite* other = NewSprite(AtlasKey(9, 7));
    other->GetRenderData().texture = 3;
    other->SetAtlas(atlas->GetInstanceID());
    EXPECT_EQ(other->GetRenderData().texture, 3) << "a sprite the atlas does not hold keeps its own data";
}
}
