/*
 * Checks sprites through their public fields and calls: bounds and UV maths, user notifications,
 * sprite ids, atlas lookup and serialized round trips. The base fixture creates sprites and
 * remembers them by instance id, so a test may delete one itself and leave the rest to the
 * destructor. Atlas behaviour is driven through the global service table, which tests fill with
 * callbacks and the fixture resets afterwards. The transfer tests derive from the same fixture:
 * they fill a sprite, write it to bytes, read those bytes into a fresh sprite and compare the two.
 */
#include "Runtime/Graphics/Sprites/Sprite.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Objects/ObjectRegistry.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/MemoryStreamTransfers.h"
#include "Tests/Support/Objects/ObjectTestEnvironment.h"
#include "Tests/Support/Objects/StoredRecordTesting.h"
#include "Tests/Support/StoredObject.h"

namespace orvan::test
{
inline namespace sprite_tests
{
class Sprites : public testing::Test
{
protected:
    Sprites() { EnsureObjectSystemStarted(); }
    ~Sprites() override
    {
        // A test may have destroyed some of them already.
        for (int32_t id : m_Sprites)
        {
            // Ids are stored instead of pointers because a lookup by id yields null for a deleted
            // sprite, where a kept pointer would dangle.
            if (Object* sprite = FindLiveObject(id))
                DeleteObject(sprite);
        }
        // The service table is global, so callbacks left in it would be called by sprites of later
        // tests. It is reset after the deletions, which therefore still run with the test's
        // callbacks in place.
        GetSpriteAtlasServices() = SpriteAtlasServices{};
    }
    // The sprite belongs to the fixture from here on; a test needs to delete it only when the
    // deletion itself is being tested.
    Sprite* NewSprite()
    {
        Sprite* sprite = CreateObject<Sprite>(kMemResource);
        m_Sprites.push_back(sprite->GetInstanceID());
        return sprite;
    }
    std::vector<int32_t> m_Sprites;
};

TEST_F(Sprites, BoundsFollowTheRectScalePivotOffsetAndFlips)
{
    struct Case
    {
        Vector2f pivot;
        Vector2f offset;
        bool flipX;
        bool ignoreOffset;
        Vector3f center;
        Vector3f extent;
    };
    // The rect is 200 x 100 pixels at 100 pixels per unit, so 2 x 1 units and half extents of 1
    // and 0.5; z stays at 0.1. With the pivot in the corner and the offset ignored, the box is
    // centred on the pivot and must reach the far corner, which doubles the extents to 2 and 1. An
    // offset of 10 pixels moves the centre by -10 / 100 = -0.1, and flipping x mirrors that to
    // +0.1.
    const Case cases[] = {
        {{0.5f, 0.5f}, {0, 0}, false, false, {0, 0, 0}, {1, 0.5f, 0.1f}},
        {{0, 0}, {0, 0}, false, true, {0, 0, 0}, {2, 1, 0.1f}},
        {{0.5f, 0.5f}, {10, 0}, false, false, {-0.1f, 0, 0}, {1, 0.5f, 0.1f}},
        {{0.5f, 0.5f}, {10, 0}, true, false, {0.1f, 0, 0}, {1, 0.5f, 0.1f}},
    };
    Sprite* sprite = NewSprite();
    sprite->m_Rect = Rectf(0, 0, 200, 100);
    sprite->m_PixelsToUnits = 100;
    for (const Case& c : cases)
    {
        sprite->m_Pivot = c.pivot;
        sprite->m_Offset = c.offset;
        const AABB bounds = sprite->CalculateBounds(c.flipX, false, c.ignoreOffset);
        for (int i = 0; i < 3; ++i)
        {
            EXPECT_NEAR(bounds.m_Center[i], c.center[i], 1e-6f);
            EXPECT_NEAR(bounds.m_Extent[i], c.extent[i], 1e-6f);
        }
    }
}

TEST_F(Sprites, WithoutATextureTheUVsCoverTheWholeTextureAndPaddingComesFromTheRenderData)
{
    Sprite* sprite = NewSprite();
    sprite->m_Rect = Rectf(0, 0, 20, 10);
    sprite->GetRenderData().textureRect = Rectf(3, 0, 15, 8);
    sprite->GetRenderData().textureRectOffset = Vector2f(2, 1);
    EXPECT_EQ(sprite->GetOuterUVs(), Vector4f(0, 0, 1, 1));
    EXPECT_EQ(sprite->GetInnerUVs(), Vector4f(0, 0, 1, 1));
    // Padding is ordered left, bottom, right, top. The left and bottom values are the offset (2,
    // 1); the others are what remains of the 20 x 10 rect: 20 - 2 - 15 = 3 and 10 - 1 - 8 = 1.
    EXPECT_EQ(sprite->GetPadding(), Vector4f(2, 1, 3, 1));
}

// Appends its name and the event to a log shared between users, so that the order of calls across
// several users can be compared as one list. The log is held by reference and must outlive the
// user.
class RecordingUser : public SpriteUser
{
public:
    RecordingUser(std::vector<std::string>& log, const char* name) : m_Log(log), m_Name(name) {}
    void OnSpriteDestroyed(Sprite&) override { m_Log.push_back(std::string(m_Name) + " destroyed"); }
    void OnSpriteRenderDataChanged(Sprite&) override { m_Log.push_back(std::string(m_Name) + " changed"); }

private:
    std::vector<std::string>& m_Log;
    const char* m_Name;
};

TEST_F(Sprites, UsersAreToldInOrderAndUnlinkedWhenTheSpriteGoes)
{
    std::vector<std::string> log;
    RecordingUser first(log, "first");
    RecordingUser second(log, "second");
    Sprite* sprite = NewSprite();
    sprite->AddUser(first);
    sprite->AddUser(second);
    // Setting the atlas counts as a render data change even when the atlas is 0, which gives the
    // two "changed" entries.
    sprite->SetAtlas(0);
    DeleteObject(sprite);
    EXPECT_EQ(log, (std::vector<std::string>{"first changed", "second changed", "first destroyed", "second destroyed"}));
    // The users live on the stack and outlast the sprite, so their list nodes must no longer point
    // into its list once it is gone.
    EXPECT_FALSE(first.GetSpriteUserNode().IsInList());
    EXPECT_FALSE(second.GetSpriteUserNode().IsInList());
}

TEST_F(Sprites, AwakenedSpritesGetDistinctIdsThatComeBackWhenTheyGo)
{
    Sprite* a = NewSprite();
    Sprite* b = NewSprite();
    // An id of 0 means none has been assigned yet; it is handed out on awakening, not on creation.
    EXPECT_EQ(a->GetSpriteID(), 0u);
    a->AwakeAfterLoad(kDidLoadFromDisk);
    b->AwakeAfterLoad(kDidLoadFromDisk);
    ASSERT_NE(a->GetSpriteID(), 0u);
    EXPECT_NE(a->GetSpriteID(), b->GetSpriteID());
    EXPECT_LE(a->GetSpriteID(), RecycledIdAllocator::kIdMask);
    // Read before the deletion, since b can't be used afterwards.
    const uint32_t released = b->GetSpriteID();
    DeleteObject(b);
    Sprite* c = NewSprite();
    c->AwakeAfterLoad(kDidLoadFromDisk);
    EXPECT_EQ(c->GetSpriteID(), released);
}

// Kept at namespace scope because the callback below is a plain function with no way to capture a
// test's locals.
SpriteAtlasRenderData s_AtlasData;
bool AtlasRenderData(int32_t atlas, const SpriteRenderDataKey& key, SpriteAtlasRenderData& out)
{
    // Answers for one atlas and key id, so the test gets data only if the sprite passes on both
    // the atlas it was given and its own key.
    if (atlas != 5 || key.id != 42)
        return false;
    out = s_AtlasData;
    return true;
}

TEST_F(Sprites, ASetAtlasGivesItsRenderDataAndRuntimeLoadsDoNotSearchByTag)
{
    static int s_Searches = 0;
    // The counter is static so that the captureless lambda can reach it. It keeps its value if the
    // test is repeated in one process, hence the explicit reset.
    s_Searches = 0;
    GetSpriteAtlasServices().findAtlasForSprite = [](const Sprite&) {
        ++s_Searches;
        return int32_t(5);
    };
    GetSpriteAtlasServices().getRenderData = &AtlasRenderData;
    s_AtlasData.texture = 77;
    s_AtlasData.textureRect = Rectf(8, 8, 4, 4);
    SpriteRenderDataKey key;
    key.id = 42;

    Sprite* created = NewSprite();
    created->SetRenderDataKey(key);
    created->m_AtlasTags.push_back(core::string("atlas"));
    // Both sprites have the same key and tag and differ just in the awake mode. Created from code,
    // this one triggers no search and so keeps texture 0.
    created->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    EXPECT_EQ(s_Searches, 0);
    EXPECT_EQ(created->GetRenderData().texture, 0);

    Sprite* loaded = NewSprite();
    loaded->SetRenderDataKey(key);
    loaded->m_AtlasTags.push_back(core::string("atlas"));
    // A load from disk with no atlas set searches by tag, gets atlas 5, and then fetches the
    // render data for atlas 5 and key 42.
    loaded->AwakeAfterLoad(kDidLoadFromDisk);
    EXPECT_EQ(s_Searches, 1);
    EXPECT_EQ(loaded->GetAtlas(), 5);
    EXPECT_EQ(loaded->GetRenderData().texture, 77);
    EXPECT_EQ(loaded->GetRenderData().textureRect, Rectf(8, 8, 4, 4));
}

class SpriteTransfers : public Sprites
{
protected:
    // Gives the fields recognisable values, with different numbers within each vector so that
    // swapped components show up. The negative key id and parent id check that signs survive the
    // transfer.
    Sprite* Filled()
    {
        Sprite* sprite = NewSprite();
        sprite->SetName("S");
        sprite->m_Rect = Rectf(1, 2, 30, 40);
        sprite->m_Offset = Vector2f(0.5f, -0.5f);
        sprite->m_Border = Vector4f(1, 2, 3, 4);
        sprite->m_PixelsToUnits = 4;
        sprite->m_Pivot = Vector2f(0.5f, 0.25f);
        sprite->m_Extrude = 1;
        sprite->m_IsPolygon = true;
        SpriteRenderDataKey key;
        key.guid[2] = 9;
        key.id = -3;
        sprite->SetRenderDataKey(key);
        sprite->m_AtlasTags.push_back(core::string("tag"));
        dynamic_array<Vector2f> path(kMemDynamicArray);
        path.push_back(Vector2f(1, 2));
        path.push_back(Vector2f(3, 4));
        sprite->m_PhysicsShape.push_back(std::move(path));
        SpriteBone bone;
        bone.name = "root";
        bone.position = Vector3f(1, 2, 3);
        bone.length = 2;
        bone.parentId = -1;
        sprite->m_Bones.push_back(bone);
        return sprite;
    }
    // The second argument must be the sprite that was read: its arrays are checked against the
    // literals set in Filled(), not against the first sprite. The size assertions come before the
    // indexing, and on failure they leave just this helper.
    void ExpectSame(const Sprite& a, const Sprite& b)
    {
        EXPECT_STREQ(a.GetName(), b.GetName());
        EXPECT_EQ(a.m_Rect, b.m_Rect);
        EXPECT_EQ(a.m_Offset, b.m_Offset);
        EXPECT_EQ(a.m_Border, b.m_Border);
        EXPECT_EQ(a.m_PixelsToUnits, b.m_PixelsToUnits);
        EXPECT_EQ(a.m_Pivot, b.m_Pivot);
        EXPECT_EQ(a.m_Extrude, b.m_Extrude);
        EXPECT_EQ(a.m_IsPolygon, b.m_IsPolygon);
        EXPECT_EQ(a.GetRenderDataKey().guid[2], b.GetRenderDataKey().guid[2]);
        EXPECT_EQ(a.GetRenderDataKey().id, b.GetRenderDataKey().id);
        ASSERT_EQ(b.m_AtlasTags.size(), 1u);
        EXPECT_EQ(std::string(b.m_AtlasTags[0].c_str()), "tag");
        ASSERT_EQ(b.m_PhysicsShape.size(), 1u);
        ASSERT_EQ(b.m_PhysicsShape[0].size(), 2u);
        EXPECT_EQ(b.m_PhysicsShape[0][1], Vector2f(3, 4));
        ASSERT_EQ(b.m_Bones.size(), 1u);
        EXPECT_EQ(std::string(b.m_Bones[0].name.c_str()), "root");
        EXPECT_EQ(b.m_Bones[0].position, Vector3f(1, 2, 3));
        EXPECT_EQ(b.m_Bones[0].parentId, -1);
    }
    std::vector<uint8_t> Written(Sprite& sprite)
    {
        MemoryWriteTransfer writer;
        sprite.TransferWrite(writer);
        return writer.Bytes();
    }
};

TEST_F(SpriteTransfers, TheFourteenFieldsReadBackThroughBothReads)
{
    Sprite* written = Filled();
    const std::vector<uint8_t> bytes = Written(*written);
    Sprite* binary = NewSprite();
    MemoryReadTransfer reader(bytes);
    binary->TransferRead(reader);
    EXPECT_FALSE(reader.HadError());
    // Ending exactly at the last byte shows that the read consumed as much as the write produced.
    EXPECT_EQ(reader.Position(), bytes.size());
    ExpectSame(*written, *binary);

    // The converting read is guided by a type tree instead of a fixed layout, so the tree is
    // described from the same sprite whose bytes are reused. The names are checked before the tree
    // is moved into the stored object.
    TypeTree tree = DescribedTypeTree("Sprite", [written](TypeTreeBuilderTransfer& builder) { written->TransferTypeTree(builder); });
    EXPECT_EQ(TopLevelFieldNames(tree), (std::vector<std::string>{"m_Name", "m_Rect", "m_Offset", "m_Border", "m_PixelsToUnits", "m_Pivot",
                                            "m_Extrude", "m_IsPolygon", "m_RenderDataKey", "m_AtlasTags", "m_SpriteAtlas", "m_RD",
                                            "m_PhysicsShape", "m_Bones"}));
    StoredObject stored(std::move(tree), bytes);
    Sprite* converted = NewSprite();
    ReadAs(stored, [converted](ConvertingReadTransfer& transfer) { converted->TransferConvertingRead(transfer); }, "Sprite");
    ExpectSame(*written, *converted);
}

TEST_F(SpriteTransfers, APixelsPerUnitOfZeroOrLessIsRefusedAtLoad)
{
    for (float bad : {0.0f, -4.0f})
    {
        Sprite* written = Filled();
        written->m_PixelsToUnits = bad;
        const std::vector<uint8_t> bytes = Written(*written);
        Sprite* read = NewSprite();
        // Capturing starts after the bad value has been written, so the single error counted comes
        // from the read.
        LogCapture log;
        MemoryReadTransfer reader(bytes);
        read->TransferRead(reader);
        ASSERT_EQ(log.CountOfType(LogType_Error), 1u);
        EXPECT_EQ(read->m_PixelsToUnits, 100.0f);
        // The bounds divide by pixels per unit, so a zero that got through the load would show up
        // here as an infinite extent.
        const AABB bounds = read->CalculateBounds(false, false, false);
        EXPECT_TRUE(std::isfinite(bounds.m_Extent.x));
    }
}
}
}
