/*
 * Tests how sprites that carry atlas tags are bound to an atlas that arrives later. Looking up or
 * requesting a sprite queues its tags, Update sends the queued tags to the scripting side, and
 * Register binds the sprites waiting under the atlas's tag. A recording scripting object replaces
 * the managed listeners, so a test decides whether a request is answered, raises or calls back
 * into the manager. Tests that use the process manager attach this recorder only for a while,
 * since that manager outlives the fixture. A last test drives the tag table alone through growth,
 * erasure and reuse.
 */
#include "Runtime/2D/SpriteAtlas/SpriteAtlasManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Runtime/2D/SpriteAtlas/SpriteAtlas.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/PlayerLoop/PlayerLoopCallbacks.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/Objects/ObjectTestEnvironment.h"
#include "Tests/Support/Objects/StoredRecordTesting.h"

namespace sprite_atlas_manager_tests
{
using orvan::test::CreatedObjects;

// The managed side: records the tags asked for and answers as the test says.
class RecordingAtlasScripting final : public SpriteAtlasScripting
{
public:
    // The raised flag and the return value are independent. Raised with true means the tag was
    // answered before the throw; raised with false means it was not, and the manager treats the
    // tag differently in the two cases.
    bool RequestAtlas(const std::string& tag, bool& raised) override
    {
        requested.push_back(tag);
        raised = throwOn == tag;
        // The callback runs inside the request, so it can call the manager again while Update is
        // still sending.
        if (onRequest)
            onRequest(tag);
        return listening;
    }
    // Registration does not raise here; it only leaves the atlas's ID for the test to compare.
    void PostRegisteredAtlas(SpriteAtlas& atlas, bool& raised) override
    {
        raised = false;
        registered.push_back(atlas.GetInstanceID());
    }

    bool listening = true;
    std::string throwOn;
    std::function<void(const std::string&)> onRequest;
    std::vector<std::string> requested;
    std::vector<int32_t> registered;
};

class SpriteAtlasManagerTest : public testing::Test
{
protected:
    SpriteAtlasManagerTest()
    {
        ::EnsureObjectSystemStarted();
        InstallSpriteAtlasServices();
        manager.SetScripting(&scripting);
    }

    // Each atlas holds one record under key 7, the same key NewTaggedSprite gives its sprites, so
    // any atlas made here has data for any sprite made there. The texture number shows later
    // whether that data was copied.
    SpriteAtlas* NewAtlas(const char* tag, int32_t textureForKey7 = 0)
    {
        SpriteAtlas* atlas = atlases.Create();
        atlas->SetTag(tag);
        SpriteRenderDataKey key;
        key.id = 7;
        SpriteAtlasRenderData data;
        data.texture = textureForKey7;
        atlas->AddRenderData(key, data);
        return atlas;
    }
    Sprite* NewTaggedSprite(std::vector<const char*> tags, const char* name = "S")
    {
        Sprite* sprite = sprites.Create();
        sprite->SetName(name);
        SpriteRenderDataKey key;
        key.id = 7;
        sprite->SetRenderDataKey(key);
        for (const char* tag : tags)
            sprite->m_AtlasTags.push_back(core::string(tag));
        return sprite;
    }

    SpriteAtlasManager manager;
    RecordingAtlasScripting scripting;
    CreatedObjects<SpriteAtlas> atlases;
    CreatedObjects<Sprite> sprites;
};

TEST_F(SpriteAtlasManagerTest, TheProcessManagerFillsTheEarlyUpdateSlotWhileItLives)
{
    // A reference to the slot, not a copy, so the checks below see what destroying and creating
    // the manager do to it.
    PlayerLoopUpdateFunction& slot = GetPlayerLoopCallbacks().updates[kPlayerLoop_EarlyUpdate_SpriteAtlasManagerUpdate];
    // Starts from a known state whether or not a manager already existed. The one created next is
    // left in place.
    DestroySpriteAtlasManager();
    EXPECT_EQ(slot, nullptr);
    CreateSpriteAtlasManager();
    ASSERT_NE(slot, nullptr);
    // The slot sends the process manager's requests.
    GetSpriteAtlasManager().SetScripting(&scripting);
    GetSpriteAtlasManager().RequestLateBinding(NewTaggedSprite({"slot"})->GetInstanceID());
    slot();
    // The recorder is a member of this fixture, so the process manager must let go of it before
    // the test ends.
    GetSpriteAtlasManager().SetScripting(nullptr);
    EXPECT_EQ(scripting.requested, (std::vector<std::string>{"slot"}));
}

TEST_F(SpriteAtlasManagerTest, TwoSpritesOfOneTagMakeOneRequestAndOneRegistrationBindsBoth)
{
    Sprite* a = NewTaggedSprite({"ui"});
    Sprite* b = NewTaggedSprite({"ui"});
    // A lookup that finds nothing is also a request: it queues the tag and puts the sprite on the
    // tag's waiting list.
    EXPECT_EQ(manager.FindAtlasForSprite(a->GetInstanceID()), nullptr);
    EXPECT_EQ(manager.FindAtlasForSprite(b->GetInstanceID()), nullptr);
    const dynamic_array<int32_t>& waiting = *manager.GetPendingSprites("ui");
    // Sprites wait in the order in which they asked.
    EXPECT_EQ(std::vector<int32_t>(waiting.begin(), waiting.end()), (std::vector<int32_t>{a->GetInstanceID(), b->GetInstanceID()}));
    manager.Update();
    EXPECT_EQ(scripting.requested, (std::vector<std::string>{"ui"}));
    EXPECT_TRUE(manager.GetRequestedTags().empty());
    EXPECT_FALSE(manager.HasRequestsPending());

    SpriteAtlas* atlas = NewAtlas("ui", 55);
    manager.Register(atlas->GetInstanceID());
    for (Sprite* sprite : {a, b})
    {
        EXPECT_EQ(sprite->GetAtlas(), atlas->GetInstanceID());
        EXPECT_EQ(sprite->GetRenderData().texture, 55);
    }
    // Once its sprites are bound the tag has no list at all, which is null and not an empty list.
    EXPECT_EQ(manager.GetPendingSprites("ui"), nullptr);
    EXPECT_EQ(scripting.registered, (std::vector<int32_t>{atlas->GetInstanceID()}));
    // Later sprites of the tag find it at once.
    EXPECT_EQ(manager.FindAtlasForSprite(NewTaggedSprite({"ui"})->GetInstanceID()), atlas);
}

TEST_F(SpriteAtlasManagerTest, TagsAreSentInByteOrderEachOnce)
{
    // The tags are given out of order on purpose. By bytes "B" (0x42) comes before "a" (0x61), and
    // "a" before the longer "ab"; "a" is asked for by two sprites but sent once.
    manager.RequestLateBinding(NewTaggedSprite({"b", "ab", "a"})->GetInstanceID());
    manager.RequestLateBinding(NewTaggedSprite({"B", "a"})->GetInstanceID());
    // A sprite without tags adds nothing to the queue.
    manager.RequestLateBinding(NewTaggedSprite({})->GetInstanceID());
    manager.Update();
    EXPECT_EQ(scripting.requested, (std::vector<std::string>{"B", "a", "ab", "b"}));
    manager.Update();
    EXPECT_EQ(scripting.requested.size(), 4u) << "nothing new, nothing sent";
}

TEST_F(SpriteAtlasManagerTest, WithoutAListenerOneWarningNamesTheFirstTagAndEveryTagStaysQueued)
{
    // With false as the answer, sending stops at the first tag in byte order. That is "alpha",
    // although the sprite lists "zeta" first, so "zeta" is not even asked for.
    scripting.listening = false;
    manager.RequestLateBinding(NewTaggedSprite({"zeta", "alpha"})->GetInstanceID());
    orvan::test::LogCapture log;
    manager.Update();
    EXPECT_EQ(scripting.requested, (std::vector<std::string>{"alpha"}));
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].message, "SpriteAtlasManager.atlasRequested wasn't listened to while alpha requested.");
    EXPECT_EQ(log.Entries()[0].mode, 0x200);
    EXPECT_EQ(manager.GetRequestedTags(), (std::vector<std::string>{"alpha", "zeta"}));
    // The queue still holds two tags here, yet nothing is sent: a queue with entries is not enough
    // to make Update send.
    manager.Update();
    EXPECT_EQ(scripting.requested.size(), 1u) << "kept tags wait for a new one";

    scripting.listening = true;
    // A new tag makes the next Update send the whole queue. The first "alpha" in the record is the
    // refused request, and the second comes from this round with "mid" and "zeta".
    manager.RequestLateBinding(NewTaggedSprite({"mid"})->GetInstanceID());
    manager.Update();
    EXPECT_EQ(scripting.requested, (std::vector<std::string>{"alpha", "alpha", "mid", "zeta"}));
    EXPECT_TRUE(manager.GetRequestedTags().empty());
}

TEST_F(SpriteAtlasManagerTest, AThrowingListenerStopsTheSendingAndKeepsTheUnsentTags)
{
    manager.RequestLateBinding(NewTaggedSprite({"a", "b", "c"})->GetInstanceID());
    // The listener answers true for "b" and raises, so "b" counts as delivered and leaves the
    // queue. Sending ends there and only "c" remains.
    scripting.throwOn = "b";
    manager.Update();
    EXPECT_EQ(scripting.requested, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(manager.GetRequestedTags(), (std::vector<std::string>{"c"}));

    // A listener that throws before answering leaves its own tag queued too.
    manager.RequestLateBinding(NewTaggedSprite({"d"})->GetInstanceID());
    // The new tag "d" starts another round, in which "c" comes first. It raises without an answer,
    // so it stays queued and "d" is not asked for.
    scripting.throwOn = "c";
    scripting.listening = false;
    manager.Update();
    EXPECT_EQ(scripting.requested, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(manager.GetRequestedTags(), (std::vector<std::string>{"c", "d"}));
}

TEST_F(SpriteAtlasManagerTest, TagsQueuedWhileListenersRunAreNotLost)
{
    SpriteAtlas* atlas = NewAtlas("ui");
    Sprite* waiting = NewTaggedSprite({"ui"});
    manager.RequestLateBinding(waiting->GetInstanceID());
    Sprite* loadedMeanwhile = NewTaggedSprite({"late"});
    // The listener loads content synchronously: its sprites ask for another tag, then the atlas is registered.
    scripting.onRequest = [&](const std::string& tag) {
        // Only the request for "ui" reacts; the later one for "late" is just recorded.
        if (tag != "ui")
            return;
        // This adds to the queue while Update is working through it. The tag must outlast the end
        // of that Update, and it goes out with the next one, not the current one.
        manager.RequestLateBinding(loadedMeanwhile->GetInstanceID());
        manager.Register(atlas->GetInstanceID());
    };
    manager.Update();
    EXPECT_EQ(waiting->GetAtlas(), atlas->GetInstanceID()) << "bound at once, inside the listener";
    EXPECT_EQ(manager.GetRequestedTags(), (std::vector<std::string>{"late"}));
    // The pending state has to survive along with the tag, or the next Update would send nothing.
    EXPECT_TRUE(manager.HasRequestsPending());
    manager.Update();
    EXPECT_EQ(scripting.requested, (std::vector<std::string>{"ui", "late"}));
}

TEST_F(SpriteAtlasManagerTest, SeveralMatchingAtlasesWarnAndTheLowestInstanceIDWins)
{
    SpriteAtlas* made[2] = {NewAtlas("one"), NewAtlas("two")};
    // Sorted by the actual IDs, so the test does not assume that IDs grow with creation.
    SpriteAtlas* lower = made[0]->GetInstanceID() < made[1]->GetInstanceID() ? made[0] : made[1];
    SpriteAtlas* higher = lower == made[0] ? made[1] : made[0];
    // The higher ID is registered first, so a manager that simply took the first registered atlas
    // would fail.
    manager.Register(higher->GetInstanceID());
    manager.Register(lower->GetInstanceID());
    manager.Register(lower->GetInstanceID());
    EXPECT_EQ(manager.GetRegisteredAtlases(lower->GetTag().c_str())->size(), 1u) << "registered twice, listed once";
    Sprite* sprite = NewTaggedSprite({"two", "one"}, "Hero");
    // Capture starts after the registrations, so the single entry expected below comes from the
    // lookup.
    orvan::test::LogCapture log;
    EXPECT_EQ(manager.FindAtlasForSprite(sprite->GetInstanceID()), lower);
    ASSERT_EQ(log.Entries().size(), 1u);
    // Every tag in the message is followed by a comma, the last one too, as in "(one,two,)". The
    // tags stand in order of instance ID, not in the sprite's own order.
    EXPECT_EQ(log.Entries()[0].message, std::string("Sprite Hero matches more than one atlases (") + lower->GetTag().c_str() + "," +
                                            higher->GetTag().c_str() + ",). Default to first atlas.");
    EXPECT_EQ(log.Entries()[0].mode, 0x200);
}

TEST_F(SpriteAtlasManagerTest, DeadOrMissingAtlasesAndSpritesAreSkippedAndPruned)
{
    manager.Register(0);
    EXPECT_TRUE(scripting.registered.empty()) << "registering nothing does nothing";

    // Made directly and not through the fixture's list, because the test deletes it itself.
    Sprite* gone = CreateObject<Sprite>(kMemResource);
    gone->m_AtlasTags.push_back(core::string("ui"));
    Sprite* kept = NewTaggedSprite({"ui"});
    manager.RequestLateBinding(gone->GetInstanceID());
    manager.RequestLateBinding(kept->GetInstanceID());
    // The dead sprite's ID stays on the waiting list ahead of the live one. Register has to step
    // over it and still reach the second sprite.
    DeleteObject(gone);
    // This atlas has no render data, unlike those from NewAtlas; the waiting sprite gets the
    // reference all the same.
    SpriteAtlas* atlas = atlases.Create();
    atlas->SetTag("ui");
    manager.Register(atlas->GetInstanceID());
    EXPECT_EQ(kept->GetAtlas(), atlas->GetInstanceID());

    SpriteAtlas* doomed = CreateObject<SpriteAtlas>(kMemResource);
    doomed->SetTag("old");
    manager.Register(doomed->GetInstanceID());
    DeleteObject(doomed);
    EXPECT_EQ(manager.GetRegisteredAtlases("old")->size(), 1u) << "kept until it is met";
    // The lookup meets the dead ID and must not return it. After the next Update the whole list
    // for "old" is gone, while the list for "ui" stays.
    EXPECT_EQ(manager.FindAtlasForSprite(NewTaggedSprite({"old"})->GetInstanceID()), nullptr);
    manager.Update();
    EXPECT_EQ(manager.GetRegisteredAtlases("old"), nullptr);
    EXPECT_NE(manager.GetRegisteredAtlases("ui"), nullptr);
}

TEST_F(SpriteAtlasManagerTest, ALoadedSpriteWithTagsAsksTheProcessManager)
{
    SpriteAtlas* atlas = NewAtlas("hud", 91);
    // The recorder is attached for the registration only; the binding below happens without any
    // scripting object.
    GetSpriteAtlasManager().SetScripting(&scripting);
    GetSpriteAtlasManager().Register(atlas->GetInstanceID());
    GetSpriteAtlasManager().SetScripting(nullptr);
    Sprite* sprite = NewTaggedSprite({"hud"});
    // Nothing has asked for an atlas before this call; loading the sprite triggers the search by
    // tag.
    sprite->AwakeAfterLoad(kDidLoadFromDisk);
    EXPECT_EQ(sprite->GetAtlas(), atlas->GetInstanceID());
    EXPECT_EQ(sprite->GetRenderData().texture, 91);

    // A reference to an atlas that is gone is searched again by tag.
    SpriteAtlas* gone = CreateObject<SpriteAtlas>(kMemResource);
    Sprite* stale = NewTaggedSprite({"hud"});
    // The stored ID is not zero but no longer leads to an object, so testing it against zero would
    // not be enough to start the search.
    stale->SetAtlas(gone->GetInstanceID());
    DeleteObject(gone);
    stale->AwakeAfterLoad(kDidLoadFromDisk);
    EXPECT_EQ(stale->GetAtlas(), atlas->GetInstanceID());
    EXPECT_EQ(stale->GetRenderData().texture, 91);
}
}

namespace sprite_atlas_tag_list_tests
{
// Enough tags to make the table grow twice, with entries freed and reused on the way: every tag
// still finds its own list, including the empty tag and tags made of the same letters.
TEST(SpriteAtlasTagLists, TagsKeepTheirListsThroughGrowthAndReuse)
{
    SpriteAtlasTagLists lists(kMemDynamicArray);
    // Index 0 stands for the empty tag, and the others become "tag1", "tag2" and so on.
    const auto tagOf = [](int i) { return i == 0 ? std::string() : "tag" + std::to_string(i); };
    for (int i = 0; i < 150; ++i)
        lists.FindOrInsert(tagOf(i)).push_back(i);
    // Removes 0, 3, 6 up to 147, which is 50 tags. The 50 added below bring the count back to 150.
    for (int i = 0; i < 150; i += 3)
        lists.Erase(tagOf(i));
    // Erasing a tag that is not there changes nothing.
    lists.Erase("absent");
    for (int i = 150; i < 200; ++i)
        lists.FindOrInsert(tagOf(i)).push_back(i);
    EXPECT_EQ(lists.size(), 150u);
    for (int i = 0; i < 200; ++i)
    {
        const dynamic_array<int32_t>* list = lists.Find(tagOf(i));
        // Only multiples of three below 150 were erased; 150 itself was added afterwards and must
        // be found.
        if (i < 150 && i % 3 == 0)
        {
            EXPECT_EQ(list, nullptr) << i;
            continue;
        }
        ASSERT_NE(list, nullptr) << i;
        // A size of one shows that a reused entry starts with an empty list and keeps nothing of
        // its former tag.
        ASSERT_EQ(list->size(), 1u) << i;
        EXPECT_EQ((*list)[0], i);
    }
    // The same letters as "tag1" in another order, but not inserted.
    EXPECT_EQ(lists.Find("gat1"), nullptr);
    // Erasing while visiting leaves the rest in place.
    int visited = 0;
    lists.ForEach([&](const std::string& tag, dynamic_array<int32_t>& list) {
        ++visited;
        // The erase comes last in the callback, since tag and list belong to the entry being
        // removed. All 150 entries must still be visited once.
        if (list[0] % 2 == 0)
            lists.Erase(tag);
    });
    EXPECT_EQ(visited, 150);
    EXPECT_NE(lists.Find(tagOf(1)), nullptr);
    EXPECT_EQ(lists.Find(tagOf(2)), nullptr);
}
}
