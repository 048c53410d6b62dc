// The awake queue: which list each class wakes in, the order of lists and of items inside a list,
// registration of objects made unregistered, and objects destroyed while the batch wakes.
#include "Runtime/Objects/AwakeFromLoadQueue.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Runtime/Objects/Behaviour.h"
#include "Runtime/Objects/ClassTable.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/NamedObject.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Tests/Support/Objects/FakeClassExecutionOrder.h"
#include "Tests/Support/Objects/GameObjectTestFixture.h"

namespace
{
using Journal = std::vector<std::string>;

// What each waking object writes: its label, the mode, and whether the watched GameObject (which
// cannot journal itself) had already woken.
struct WakeJournal
{
    Journal lines;
    GameObject* watched = nullptr;
    std::function<void(const std::string& label)> onWake;

    // Writes lines such as "manager 3 before-go"; without a watched object the suffix is left out.
    // The hook runs after the line is stored, so whatever it wakes is recorded behind the object
    // that triggered it.
    void Record(const std::string& label, AwakeFromLoadMode mode)
    {
        std::string line = label + " " + std::to_string(mode);
        if (watched != nullptr)
            line += watched->IsInActiveList() ? " after-go" : " before-go";
        lines.push_back(line);
        if (onWake)
            onWake(label);
    }
};
// Set only between a fixture's SetUp and TearDown; recorders that wake while it is null write
// nothing.
WakeJournal* gJournal = nullptr;

// The override records and does not call the base class, so waking one of these objects has no
// effect beyond the journal and its hook.
#define WAKE_RECORDER(NAME, BASE)                                   \
    class NAME : public BASE                                        \
    {                                                               \
        ORVAN_DECLARE_OBJECT_CLASS(NAME)                            \
    public:                                                         \
        NAME(MemLabelId label, ObjectCreationMode mode)             \
            : BASE(label, mode)                                     \
        {                                                           \
        }                                                           \
        void AwakeAfterLoad(AwakeFromLoadMode mode) override        \
        {                                                           \
            if (gJournal != nullptr)                                \
                gJournal->Record(label, mode);                      \
        }                                                           \
        std::string label;                                          \
    };

WAKE_RECORDER(WakeManager, GlobalGameManager)
WAKE_RECORDER(WakeTransform, Orvan::Component)
WAKE_RECORDER(WakeTexture, NamedObject)
class ScriptBase : public Behaviour
{
public:
    ScriptBase(MemLabelId label, ObjectCreationMode mode) : Behaviour(label, mode) {}
    // The empty overrides keep the test scripts out of the update lists.
    void EnterUpdateLists() override {}
    void LeaveUpdateLists() override {}
};
WAKE_RECORDER(WakeScript, ScriptBase)
WAKE_RECORDER(WakePlain, EditorExtension)
#undef WAKE_RECORDER
}

// The base given here is what decides the list, not the C++ base. WakeTransform is a bare
// Component in C++ but is registered below Transform, and WakeScript is registered below
// MonoBehaviour, so they wake in lists 2 and 18.
ORVAN_IMPLEMENT_EXTRA_CLASS(WakeManager, "WakeManager", 900131, GlobalGameManager::GetClassTypeStatic(), false)
ORVAN_IMPLEMENT_EXTRA_CLASS(WakeTransform, "WakeTransform", 900132, GetClassType(kClassRow_Transform), false)
ORVAN_IMPLEMENT_EXTRA_CLASS(WakeTexture, "WakeTexture", 900133, GetClassType(kClassRow_Texture2D), false)
ORVAN_IMPLEMENT_EXTRA_CLASS(WakeScript, "WakeScript", 900134, GetClassType(kClassRow_MonoBehaviour), false)
ORVAN_IMPLEMENT_EXTRA_CLASS(WakePlain, "WakePlain", 900135, EditorExtension::GetClassTypeStatic(), false)

namespace
{
class AwakeFromLoadQueueTest : public GameObjectTestFixture
{
protected:
    void SetUp() override
    {
        GameObjectTestFixture::SetUp();
        gJournal = &journal;
    }
    // The journal is unhooked first, so nothing that happens during the deletions is recorded.
    // Objects are found again by ID because a test may already have deleted some; a stale pointer
    // would be deleted twice, while a stale ID just finds nothing.
    void TearDown() override
    {
        gJournal = nullptr;
        for (int32_t id : made)
            if (Object* object = InstanceIdToObject(id))
                DeleteObject(object);
        GameObjectTestFixture::TearDown();
    }
    template<typename T>
    T* Make(const char* label)
    {
        T* object = CreateObject<T>();
        object->label = label;
        made.push_back(object->GetInstanceID());
        return object;
    }
    // From this call on, each recorded line tells whether this object has entered the active list.
    // It is made active so that waking puts it there.
    GameObject* MakeWatchedGameObject()
    {
        GameObject* gameObject = CreateObject<GameObject>();
        gameObject->SetIsActiveInternal(true);
        made.push_back(gameObject->GetInstanceID());
        journal.watched = gameObject;
        return gameObject;
    }

    WakeJournal journal;
    std::vector<int32_t> made;
};

// There are 19 lists, 0 to 18. A type without a usable category goes by its class or an ancestor,
// and list 7 takes what fits nowhere else, a null type included.
TEST_F(AwakeFromLoadQueueTest, EachClassGoesToItsList)
{
    FakeClassExecutionOrder table;
    // Categories outside the 19 lists count as none.
    table.SetLoadCategory(GetClassType(kClassRow_Mesh), 42);
    // The values 42 and -1 lie on either side of the valid range, so Mesh and Sprite fall back to
    // list 7. The 17 set for AudioClip is in range and is used as it is.
    table.SetLoadCategory(GetClassType(kClassRow_Sprite), -1);
    table.SetLoadCategory(GetClassType(kClassRow_AudioClip), 17);
    AwakeFromLoadQueue queue(kMemTempAlloc);

    struct Case
    {
        const TypeDescriptor* type;
        int list;
    };
    const Case cases[] = {
        {WakeManager::GetClassTypeStatic(), 0},
        {GetClassType(kClassRow_TimeManager), 0},
        {GetClassType(kClassRow_RenderSettings), 0},
        {GetClassType(kClassRow_GameObject), 1},
        {GetClassType(kClassRow_Transform), 2},
        {GetClassType(kClassRow_RectTransform), 2},
        {GetClassType(kClassRow_Texture2D), 3},
        {GetClassType(kClassRow_Cubemap), 3},
        {GetClassType(kClassRow_RenderTexture), 3},
        {GetClassType(kClassRow_Shader), 4},
        {GetClassType(kClassRow_Material), 5},
        {GetClassType(kClassRow_Mesh), 7},
        {GetClassType(kClassRow_Sprite), 7},
        {GetClassType(kClassRow_Canvas), 8},
        {GetClassType(kClassRow_Rigidbody), 11},
        {GetClassType(kClassRow_Rigidbody2D), 11},
        {GetClassType(kClassRow_BoxCollider2D), 13},
        {GetClassType(kClassRow_Camera), 14},
        {GetClassType(kClassRow_SphereCollider), 14},
        {GetClassType(kClassRow_CanvasGroup), 14},
        {GetClassType(kClassRow_Animator), 15},
        {GetClassType(kClassRow_AudioClip), 17},
        {GetClassType(kClassRow_MonoBehaviour), 18},
        {WakeScript::GetClassTypeStatic(), 18},
        {nullptr, 7},
    };
    // The message names the type, with a guard for the last case, whose type is null.
    for (const Case& c : cases)
        EXPECT_EQ(queue.GetListIndex(c.type), c.list) << (c.type ? c.type->className : "null");
}

// Runs once with AwakeAllSorted and mode 3, and once with AwakeAll and mode 4. Items are added in
// reverse of the expected order, so the result must come from the list numbers 0, 1, 2, 3 and 18.
// Each pass watches a new game object, so "before-go" is not spoiled by the one woken earlier.
TEST_F(AwakeFromLoadQueueTest, ManagersGameObjectsTransformsTexturesThenScriptsInEitherWakeForm)
{
    for (AwakeFromLoadMode mode : {kDidLoadFromDisk, kInstantiateOrCreateFromCodeAwakeFromLoad})
    {
        journal.lines.clear();
        AwakeFromLoadQueue queue(kMemTempAlloc);
        queue.Add(*Make<WakeScript>("script"));
        queue.Add(*Make<WakeTexture>("texture"));
        queue.Add(*Make<WakeTransform>("transform"));
        queue.Add(*MakeWatchedGameObject());
        queue.Add(*Make<WakeManager>("manager"));

        if (mode == kDidLoadFromDisk)
            queue.AwakeAllSorted(mode);
        else
            queue.AwakeAll(mode);
        const std::string m = std::to_string(mode);
        EXPECT_EQ(journal.lines, (Journal{"manager " + m + " before-go", "transform " + m + " after-go",
                                     "texture " + m + " after-go", "script " + m + " after-go"}));
    }
}

// While a queue's objects wake, the file they came from is known on this thread; a queue woken
// from inside another's awake has its own, and the outer one's comes back after it.
TEST_F(AwakeFromLoadQueueTest, TheWakingSourcePathFollowsNestedQueues)
{
    // Outside any wake the path is null, which is turned into text so that it can be compared.
    const auto source = [] {
        const char* path = AwakeFromLoadQueue::GetWakingSourcePath();
        return std::string(path != nullptr ? path : "(none)");
    };
    std::vector<std::string> seen;
    WakeTexture* inner = Make<WakeTexture>("inner");
    journal.onWake = [&](const std::string& label) {
        seen.push_back(label + ":" + source());
        // Only the first outer object starts a nested queue. Without this check the inner object's
        // own wake would start another one, without end.
        if (label != "outer-1")
            return;
        AwakeFromLoadQueue nested(kMemTempAlloc);
        nested.SetSourcePath("b/sharedassets0.assets");
        nested.Add(*inner);
        nested.AwakeAllSorted(kDidLoadFromDisk);
    };
    AwakeFromLoadQueue queue(kMemTempAlloc);
    queue.SetSourcePath("a/level0");
    // A texture and a script are used because list 3 wakes before list 18, which places the nested
    // wake between the two outer objects. The script then proves that the outer path has come
    // back.
    queue.Add(*Make<WakeTexture>("outer-1"));
    queue.Add(*Make<WakeScript>("outer-2"));
    queue.AwakeAllSorted(kDidLoadFromDisk);
    EXPECT_EQ(seen, (std::vector<std::string>{"outer-1:a/level0", "inner:b/sharedassets0.assets", "outer-2:a/level0"}));
    EXPECT_EQ(source(), "(none)");
}

// The order set for an instance comes first: "early" has -5 and wakes first although it was made
// last and has the lowest ID. The other two tie, so the higher ID decides. They are added in the
// opposite order, which rules out the add order as the cause.
TEST_F(AwakeFromLoadQueueTest, InstantiatedScriptsWakeByExecutionOrderThenByDescendingID)
{
    FakeClassExecutionOrder table;
    WakeScript* first = Make<WakeScript>("first");
    WakeScript* second = Make<WakeScript>("second");
    WakeScript* early = Make<WakeScript>("early");
    table.SetExecutionOrder(early->GetInstanceID(), -5);
    // The expected result rests on IDs falling with each new object, so that is checked before the
    // queue is used.
    ASSERT_GT(first->GetInstanceID(), second->GetInstanceID());

    AwakeFromLoadQueue queue(kMemTempAlloc);
    queue.Add(*second);
    queue.Add(*first);
    queue.Add(*early);
    queue.AwakeAll(kInstantiateOrCreateFromCodeAwakeFromLoad);
    EXPECT_EQ(journal.lines, (Journal{"early 4", "first 4", "second 4"}));
}

TEST_F(AwakeFromLoadQueueTest, LoadedItemsOfOneListWakeByAscendingIDWhateverTheAddOrder)
{
    WakeTexture* a = Make<WakeTexture>("a");
    WakeTexture* b = Make<WakeTexture>("b");
    WakeTexture* c = Make<WakeTexture>("c");
    AwakeFromLoadQueue queue(kMemTempAlloc);
    // The order b, a, c matches neither ascending nor descending IDs, so the expected result can
    // only come from sorting.
    queue.Add(*b);
    queue.Add(*a);
    queue.Add(*c);
    queue.AwakeAllSorted(kDidLoadFromDisk);
    // Run-time IDs step downwards: the last made has the lowest.
    EXPECT_EQ(journal.lines, (Journal{"c 3", "b 3", "a 3"}));
}

// The manager is in list 0 and deletes the texture while it still waits in list 3. The queue must
// notice that the object is gone before waking it, and then go on to the script in list 18.
TEST_F(AwakeFromLoadQueueTest, AnObjectDestroyedByAnEarlierAwakeIsSkipped)
{
    WakeManager* manager = Make<WakeManager>("manager");
    WakeTexture* doomed = Make<WakeTexture>("doomed");
    WakeScript* script = Make<WakeScript>("script");
    journal.onWake = [&](const std::string& label) {
        if (label == "manager")
            DeleteObject(doomed);
    };
    AwakeFromLoadQueue queue(kMemTempAlloc);
    queue.Add(*script);
    queue.Add(*doomed);
    queue.Add(*manager);
    queue.AwakeAll(kActivateAwakeFromLoad);
    EXPECT_EQ(journal.lines, (Journal{"manager 8", "script 8"}));
}

TEST_F(AwakeFromLoadQueueTest, ATypeOfLoadCategoryZeroWakesWithTheManagers)
{
    FakeClassExecutionOrder table;
    // WakePlain has no list of its own by ancestry; the category puts it in list 0 beside the
    // managers and ahead of the game object in list 1.
    table.SetLoadCategory(WakePlain::GetClassTypeStatic(), 0);
    WakePlain* plain = Make<WakePlain>("plain");
    WakeManager* manager = Make<WakeManager>("manager");
    AwakeFromLoadQueue queue(kMemTempAlloc);
    queue.Add(*MakeWatchedGameObject());
    queue.Add(*plain);
    queue.Add(*manager);
    ASSERT_EQ(queue.GetList(0).size(), 2u);
    queue.AwakeAllSorted(kDidLoadFromDisk);
    // Within the list the ascending ID decides: the manager was made after the plain object, so
    // its ID is lower and it wakes first, though it was added last.
    EXPECT_EQ(journal.lines, (Journal{"manager 3 before-go", "plain 3 before-go"}));
}

// Four wakes are recorded, two objects in each of two passes. Only the sorted wake of list 1 sees
// kNoSendMessage, and it sees that alone: the caller's flag is replaced for that list, not
// combined with it, and is back in force when the texture wakes.
TEST_F(AwakeFromLoadQueueTest, GameObjectListWakesWithSendMessageForbiddenOnlyWhenSorted)
{
    FakeClassExecutionOrder table;
    table.SetLoadCategory(WakePlain::GetClassTypeStatic(), 1);
    std::vector<int> seen;
    journal.onWake = [&](const std::string&) { seen.push_back(GetRestrictedCallbackFlags()); };
    // Sets a flag other than the default so that a wake that failed to restore it would show. The
    // previous value is put back before the final comparison, so later tests start unaffected.
    const int before = SetRestrictedCallbackFlags(kNoImmediateDestruction);

    AwakeFromLoadQueue queue(kMemTempAlloc);
    queue.Add(*Make<WakePlain>("in game-object list"));
    queue.Add(*Make<WakeTexture>("texture"));
    queue.AwakeAllSorted(kDidLoadFromDisk);
    // The same queue is woken a second time, which works because waking does not remove the items.
    queue.AwakeAll(kInstantiateOrCreateFromCodeAwakeFromLoad);
    EXPECT_EQ(GetRestrictedCallbackFlags(), kNoImmediateDestruction);
    SetRestrictedCallbackFlags(before);
    EXPECT_EQ(seen, (std::vector<int>{kNoSendMessage, kNoImmediateDestruction, kNoImmediateDestruction, kNoImmediateDestruction}));
}

// The plain object is placed in the game objects' list as a probe: it wakes there and reads the
// cached state of the kept object. The first wake leaves the cache at 1; the load wake has already
// reset it to unknown.
TEST_F(AwakeFromLoadQueueTest, LoadWakeForgetsCachedActiveStateBeforeTheGameObjectListWakes)
{
    FakeClassExecutionOrder table;
    table.SetLoadCategory(WakePlain::GetClassTypeStatic(), 1);
    GameObject* kept = MakeWatchedGameObject();
    // The lines are not compared here, so the watch is dropped.
    journal.watched = nullptr;
    GameObject* destroyed = CreateObject<GameObject>();
    destroyed->SetIsActiveInternal(true);
    const int32_t destroyedID = destroyed->GetInstanceID();
    // New objects take ever lower IDs: made last, it wakes first in the game objects' list.
    WakePlain* plain = Make<WakePlain>("plain");
    ASSERT_LT(plain->GetInstanceID(), kept->GetInstanceID());
    // Besides checking the state, this call fills the cache, which is why the probe can read 1 in
    // the first wake.
    ASSERT_TRUE(kept->IsActiveInHierarchy());

    std::vector<int> cacheSeenByPlain;
    // The object to destroy is looked up by ID when the manager wakes, which happens only in the
    // second pass, as the manager is added after the first.
    journal.onWake = [&](const std::string& label) {
        if (label == "plain")
            cacheSeenByPlain.push_back(kept->GetActiveCache());
        // The manager list wakes first; a game object it destroys must be skipped afterwards.
        if (label == "manager")
            if (Object* object = InstanceIdToObject(destroyedID))
                DeleteObject(object);
    };
    AwakeFromLoadQueue queue(kMemTempAlloc);
    queue.Add(*plain);
    queue.Add(*kept);
    queue.AwakeAll(kInstantiateOrCreateFromCodeAwakeFromLoad);
    // Fills the cache again after the first wake, so an unknown value in the second can only come
    // from the load wake itself.
    ASSERT_TRUE(kept->IsActiveInHierarchy());
    queue.Add(*Make<WakeManager>("manager"));
    queue.Add(*destroyed);
    queue.AwakeAllSorted(kDidLoadFromDisk);
    EXPECT_EQ(cacheSeenByPlain, (std::vector<int>{1, GameObject::kActiveCacheUnknown}));
    EXPECT_EQ(InstanceIdToObject(destroyedID), nullptr);
}

// Objects created in the non-main-thread mode have an ID but are not in the registry, as the null
// lookup confirms. The queue holds them by reference until RegisterAll makes them findable.
TEST_F(AwakeFromLoadQueueTest, RegisterAllMakesObjectsReadByALoaderFindableWithTheirType)
{
    const int32_t ids[] = {1000002, 1000004};
    AwakeFromLoadQueue queue(kMemTempAlloc);
    for (int32_t id : ids)
    {
        Object* object = CreateObjectOfType(nullptr, WakeTexture::GetClassTypeStatic(), id, kMemBaseObject, kCreateObjectFromNonMainThread);
        ASSERT_NE(object, nullptr);
        ASSERT_EQ(InstanceIdToObject(id), nullptr);
        queue.Add(*object);
        // TearDown finds objects by ID, so it can delete these only once RegisterAll has run.
        made.push_back(id);
    }
    queue.RegisterAll();
    for (int32_t id : ids)
    {
        Object* object = InstanceIdToObject(id);
        ASSERT_NE(object, nullptr);
        EXPECT_TRUE(object->IsDerivedFrom(GetClassType(kClassRow_Texture)));
    }
}

// Reserve leaves the manager list without storage but gives the script list room for at least 16
// items. Clear drops that storage as well as the items, so the capacity returns to 0.
TEST_F(AwakeFromLoadQueueTest, ClearEmptiesEveryListAndReserveLeavesThemEmpty)
{
    AwakeFromLoadQueue queue(kMemTempAlloc);
    queue.Reserve(16);
    EXPECT_TRUE(queue.IsEmpty());
    EXPECT_EQ(queue.GetList(0).capacity(), 0u);
    EXPECT_GE(queue.GetList(18).capacity(), 16u);
    queue.Add(*Make<WakeManager>("manager"));
    queue.Add(*Make<WakeScript>("script"));
    EXPECT_EQ(queue.GetItemCount(), 2u);
    queue.Clear();
    EXPECT_TRUE(queue.IsEmpty());
    EXPECT_EQ(queue.GetList(18).capacity(), 0u);
    // Waking a cleared queue is allowed and does nothing; the two objects added before still exist
    // but write no line.
    queue.AwakeAll(kActivateAwakeFromLoad);
    EXPECT_TRUE(journal.lines.empty());
}
}
