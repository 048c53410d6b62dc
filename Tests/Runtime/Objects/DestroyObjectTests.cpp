/*
 * Destroys test components, GameObjects, subtrees and whole scenes, then checks who was told, in
 * what order, and what is left. Test components write their callbacks to a shared journal, which
 * is cleared once the hierarchy is built so that it shows the destroy alone; refusals are read
 * from a log capture. Instance IDs are taken before the destroy, because afterwards the pointer
 * may dangle and a registry lookup is the way to ask. Batch handlers, wait functions and callback
 * flags outlive a test, so a test that sets one puts it back.
 */
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/BatchDelete.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GraphicsJobsWait.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Tests/Support/Objects/FakePersistentManager.h"
#include "Tests/Support/Objects/FakeRuntimeSceneManager.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/Objects/GameObjectTestFixture.h"
#include "Tests/Support/Objects/MiniPlayer.h"
#include "Tests/Support/Objects/TableComponentRequirements.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
using Journal = std::vector<std::string>;

// Goes through the registry by ID, so it can be asked after the object has been deleted and its
// pointer must no longer be used.
bool Alive(int32_t instanceID)
{
    return InstanceIdToObject(instanceID) != nullptr;
}

class DestroyTest : public GameObjectTestFixture
{
};

TEST_F(DestroyTest, ComponentIsDeactivatedToldRemovedAndDeleted)
{
    GameObject* go = Root("A");
    AddTestComponent(*go, "listener");
    TestComponent* doomed = AddTestComponent(*go, "doomed");
    const int32_t id = doomed->GetInstanceID();
    TestJournal().clear();

    EXPECT_TRUE(DestroyObjectChecked(doomed, false));
    // The number in a deactivation entry tells the cause: 1 when the component itself is
    // destroyed, 2 when its whole GameObject is, 0 when the GameObject is just switched off with
    // SetActive.
    EXPECT_EQ(TestJournal(), (Journal{"Deactivate 1 doomed", "Destroying doomed", "OnDidRemoveComponent listener"}));
    EXPECT_FALSE(Alive(id));
    EXPECT_EQ(go->GetComponentCount(), 2);
}

TEST_F(DestroyTest, GameObjectSubtreeIsDeactivatedDeepestFirstThenMarkedParentsFirstAndDeleted)
{
    GameObject* a = Root("A");
    GameObject* b = MakeTestGameObject("B", a);
    AddTestComponent(*a, "a");
    AddTestComponent(*b, "b");
    const int32_t aID = a->GetInstanceID(), bID = b->GetInstanceID();
    GameObject* keeper = Root("Keeper");
    TestJournal().clear();

    EXPECT_TRUE(DestroyObjectChecked(a, false));
    // There are two passes over the subtree. Deactivation climbs from B up to A, and only when it
    // is complete do the destroy notices run down from A to B.
    EXPECT_EQ(TestJournal(), (Journal{"Deactivate 2 b", "Deactivate 2 a", "Destroying a", "Destroying b"}));
    EXPECT_FALSE(Alive(aID));
    EXPECT_FALSE(Alive(bID));
    EXPECT_TRUE(keeper->IsActiveInHierarchy());
}

TEST_F(DestroyTest, DestroyingAChildDetachesItFromItsParent)
{
    GameObject* parent = Root("P");
    GameObject* child = MakeTestGameObject("C", parent);
    EXPECT_TRUE(DestroyObjectChecked(child, false));
    // The parent outlives the child, so an entry left in its child list would point at a deleted
    // transform.
    EXPECT_TRUE(TestTransformOf(*parent)->children.empty());
}

TEST_F(DestroyTest, TransformAndRequiredComponentsAreKept)
{
    TableComponentRequirements table;
    // Makes OtherTestComponent need a TestComponent on the same GameObject, so the only
    // TestComponent there cannot be removed.
    table.required[OtherTestComponent::GetClassTypeStatic()] = {TestComponent::GetClassTypeStatic()};
    GameObject* go = Root("A");
    TestComponent* required = AddTestComponent(*go, "required");
    AddTestComponent(*go, "dependant", OtherTestComponent::GetClassTypeStatic());
    orvan::test::LogCapture log;

    EXPECT_FALSE(DestroyObjectChecked(TestTransformOf(*go), false));
    EXPECT_FALSE(DestroyObjectChecked(required, false));
    EXPECT_EQ(log.Messages(),
        (std::vector<std::string>{"Can't destroy TestTransform component of 'A'. If you want to destroy the game object, please call 'Destroy' "
                                  "on the game object instead. Destroying the TestTransform component is not allowed.",
            "Can't remove TestComponent because OtherTestComponent depends on it"}));
    EXPECT_EQ(go->GetComponentCount(), 3);

    // A second component of the same type may go.
    AddTestComponent(*go, "spare");
    // The spare now meets the need of the dependant, so the same call that was refused above goes
    // through.
    EXPECT_TRUE(DestroyObjectChecked(required, false));
}

TEST_F(DestroyTest, DestroyFromInsideActivationPassesIsRefused)
{
    GameObject* parent = Root("P");
    GameObject* first = MakeTestGameObject("C1", parent);
    GameObject* second = MakeTestGameObject("C2", parent);
    TestComponent* own = AddTestComponent(*parent, "own");
    TestComponent* other = AddTestComponent(*parent, "other");
    TestComponent* child = AddTestComponent(*first, "child");
    const int32_t secondID = second->GetInstanceID();
    // The child's OnDisable runs while the parent walks its children; the parent's own one while
    // it walks its components.
    child->onDeactivate = [&](TestComponent&) { DestroyObjectChecked(InstanceIdToObject(secondID), false); };
    own->onDeactivate = [&](TestComponent&) { DestroyObjectChecked(other, false); };
    orvan::test::LogCapture log;
    // Deactivating the parent visits its children before its own components, which fixes the order
    // of the two refusals.
    parent->SetActive(false);
    EXPECT_EQ(log.Messages(), (std::vector<std::string>{"Cannot destroy GameObject while it's parent is being activated or deactivated.",
                                  "Cannot destroy Component while GameObject is being activated or deactivated."}));
    // The first refusal is reported on the object that was to be destroyed, the second on the
    // GameObject that owns the component and not on the component.
    EXPECT_EQ(log.Entries()[0].instanceID, secondID);
    EXPECT_EQ(log.Entries()[1].instanceID, parent->GetInstanceID());
    EXPECT_TRUE(Alive(secondID));
    EXPECT_EQ(parent->GetComponentCount(), 3);
}

// A descendant that deactivates itself and destroys its grandparent from its own OnDisable must
// not survive with a deleted parent: the whole destroy is refused before anything changes.
TEST_F(DestroyTest, SubtreeWithADescendantInAnActivationPassIsRefusedAsAWhole)
{
    GameObject* grandParent = Root("G");
    GameObject* parent = MakeTestGameObject("P", grandParent);
    GameObject* descendant = MakeTestGameObject("D", parent);
    TestComponent* trigger = AddTestComponent(*descendant, "d");
    AddTestComponent(*grandParent, "g");
    // Starts as true so that the false expected below can only come from the callback.
    bool destroyed = true;
    trigger->onDeactivate = [&](TestComponent&) { destroyed = DestroyObjectChecked(grandParent, false); };
    TestJournal().clear();
    orvan::test::LogCapture log;

    descendant->SetActive(false);
    EXPECT_FALSE(destroyed);
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"Cannot destroy GameObject while it is being activated or deactivated."});
    // The error names the descendant that is in the pass, not the grandparent handed to the
    // destroy, so the check has to look through the subtree.
    EXPECT_EQ(log.Entries()[0].instanceID, descendant->GetInstanceID());
    // The single entry comes from the SetActive call. A destroy that had got under way would have
    // added "Deactivate 2 g" for the grandparent's component.
    EXPECT_EQ(TestJournal(), Journal{"Deactivate 0 d"});
    EXPECT_TRUE(grandParent->IsActiveInHierarchy());
    EXPECT_FALSE(grandParent->IsBeingDestroyed());
    EXPECT_EQ(TestTransformOf(*descendant)->parent, TestTransformOf(*parent));

    // Once the pass is over the same destroy goes through whole.
    const int32_t descendantID = descendant->GetInstanceID();
    EXPECT_TRUE(DestroyObjectChecked(grandParent, false));
    EXPECT_FALSE(Alive(descendantID));
}

TEST_F(DestroyTest, RestrictedCallbacksMustUseTheDelayedDestroy)
{
    MiniPlayer player;
    GameObject* go = Root("A");
    const int32_t id = go->GetInstanceID();
    orvan::test::LogCapture log;
    int previous = SetRestrictedCallbackFlags(kNoImmediateDestruction);
    EXPECT_FALSE(DestroyObjectChecked(go, false));
    // The delayed form is accepted while the flag is set: the object stays alive for now and goes
    // in the next player frame.
    DestroyObjectDelayed(go, 0.0f);
    SetRestrictedCallbackFlags(previous);
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"Destroying GameObjects immediately is not permitted during physics trigger/contact, "
                                                       "animation event callbacks or OnValidate. You must use Destroy instead."});
    EXPECT_TRUE(Alive(id));
    player.Frame();
    EXPECT_FALSE(Alive(id));
}

TEST_F(DestroyTest, PendingDelayedDestroyStillRunsAtTeardown)
{
    GameObject* go = Root("A");
    const int32_t id = go->GetInstanceID();
    {
        // The inner scope ends the player's life. One frame does not use up the delay of 10, so
        // the object is still alive inside the scope, and the player's teardown must run what is
        // pending.
        MiniPlayer player;
        DestroyObjectDelayed(go, 10.0f);
        player.Frame();
        EXPECT_TRUE(Alive(id));
    }
    EXPECT_FALSE(Alive(id));
}

// 100 GameObjects, each with a transform and a test component, make 100 * 3 = 300 objects. They
// are handed over in batches of at most 256, so the handler sees 256 and then 300 - 256 = 44.
TEST_F(DestroyTest, HierarchyOfThreeHundredObjectsGoesInBatchesOf256And44)
{
    // Static so that the handler lambda can use it without a capture, and cleared because it keeps
    // its content if the test is repeated in one process.
    static std::vector<size_t> batches;
    batches.clear();
    SetBatchDeleteHandler([](Object** objects, size_t count) {
        batches.push_back(count);
        DestroyUnregisteredObjects(objects, count);
    });
    GameObject* root = Root("R");
    AddTestComponent(*root, "r");
    GameObject* parent = root;
    for (int i = 1; i < 100; ++i)
    {
        // Each tenth object hangs from the root again: 1 to 9 form one chain, 10 to 19 the next,
        // up to 90 to 99. That gives ten chains below the root, so the tree is both wide and deep.
        parent = MakeTestGameObject("N", i % 10 == 0 ? root : parent);
        AddTestComponent(*parent, "n");
    }
    EXPECT_TRUE(DestroyObjectChecked(root, false));
    SetBatchDeleteHandler(nullptr);
    EXPECT_EQ(batches, (std::vector<size_t>{256, 44}));
}

TEST_F(DestroyTest, HideFlag64ForbidsDestruction)
{
    GameObject* go = Root("Kept");
    go->SetHideFlags(64);
    orvan::test::LogCapture log;
    EXPECT_FALSE(CheckDestroyAllowed(go));
    // Null passes without a message, so the two calls leave just one in the log.
    EXPECT_TRUE(CheckDestroyAllowed(nullptr));
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"Destroying object \"Kept\" is not allowed at this time."});
}

TEST_F(DestroyTest, SceneUnloadDestroysSceneGameObjectsAndReportsItsTime)
{
    GameObject* root = MakeTestGameObject("Scene");
    MakeTestGameObject("Child", root);
    GameObject* kept = Root("DontSave");
    kept->SetHideFlags(4);
    const int32_t rootID = root->GetInstanceID();
    FakeRuntimeSceneManager scenes;
    orvan::test::LogCapture log;
    DestroyAllSceneObjects();
    EXPECT_FALSE(Alive(rootID));
    EXPECT_TRUE(Alive(kept->GetInstanceID()));
    EXPECT_EQ(scenes.clearCount, 1);
    const std::string console = log.ConsoleText();
    // The time differs from run to run, so only the fixed text around it is compared; the unit and
    // the newline are the last 4 characters.
    EXPECT_EQ(console.rfind("UnloadTime: ", 0), 0u) << console;
    EXPECT_EQ(console.substr(console.size() - 4), " ms\n") << console;
}

// The unload waits for the graphics jobs before anything is deactivated or deleted; without an
// installed wait it goes ahead as before.
TEST_F(DestroyTest, SceneUnloadWaitsForGraphicsJobsFirst)
{
    // Static so that the wait function, a lambda without captures, can reach them.
    static int32_t s_WatchedID;
    static bool s_AliveDuringWait;
    GameObject* root = MakeTestGameObject("Scene");
    AddTestComponent(*root, "scene");
    s_WatchedID = root->GetInstanceID();
    s_AliveDuringWait = false;
    TestJournal().clear();
    SetWaitOnAllGraphicsJobsFunction([] {
        TestJournal().push_back("WaitOnAllGraphicsJobs");
        // The lookup happens during the wait: the watched object must still exist then, while the
        // journal order shows that no deactivation came before.
        s_AliveDuringWait = Alive(s_WatchedID);
    });
    orvan::test::LogCapture log;
    DestroyAllSceneObjects();
    SetWaitOnAllGraphicsJobsFunction(nullptr);
    EXPECT_EQ(TestJournal(), (Journal{"WaitOnAllGraphicsJobs", "Deactivate 2 scene", "Destroying scene"}));
    EXPECT_TRUE(s_AliveDuringWait);
    EXPECT_FALSE(Alive(s_WatchedID));

    GameObject* next = MakeTestGameObject("Next");
    const int32_t nextID = next->GetInstanceID();
    TestJournal().clear();
    DestroyAllSceneObjects();
    // This GameObject has no test component, so an entry could only come from the wait function
    // that was taken out.
    EXPECT_TRUE(TestJournal().empty());
    EXPECT_FALSE(Alive(nextID));
}
// Inside physics and animation callbacks a component on a GameObject must wait for the delayed
// destroy; a component that belongs to no GameObject may still go at once.
TEST_F(DestroyTest, RestrictedCallbacksKeepComponentsOfGameObjects)
{
    GameObject* go = Root("A");
    TestComponent* attached = AddTestComponent(*go, "attached");
    auto* loose = CreateObject<TestComponent>();
    const int32_t looseID = loose->GetInstanceID();
    orvan::test::LogCapture log;
    int previous = SetRestrictedCallbackFlags(kNoImmediateDestruction);
    EXPECT_FALSE(DestroyObjectChecked(attached, false));
    EXPECT_TRUE(DestroyObjectChecked(loose, false));
    SetRestrictedCallbackFlags(previous);
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"Destroying components immediately is not permitted during physics trigger/contact, "
                                                       "animation event callbacks or OnValidate. You must use Destroy instead."});
    EXPECT_EQ(log.Entries()[0].instanceID, attached->GetInstanceID());
    EXPECT_EQ(go->FindComponentIndex(attached), 1);
    EXPECT_FALSE(Alive(looseID));
}

// The persistent manager is told about each persistent object of a destroyed subtree, once, that
// its stored copy is gone too.
class UnpersistRecorder : public FakePersistentManager
{
public:
    void MakeObjectUnpersistent(int32_t instanceID, UnpersistMode mode) override
    {
        modes.push_back(mode);
        FakePersistentManager::MakeObjectUnpersistent(instanceID, mode);
    }
    std::vector<UnpersistMode> modes;
};

TEST_F(DestroyTest, PersistentObjectsOfADestroyedSubtreeAreMadeUnpersistent)
{
    UnpersistRecorder persistent;
    GameObject* root = Root("R");
    TestComponent* stored = AddTestComponent(*root, "stored");
    AddTestComponent(*root, "plain");
    GameObject* child = MakeTestGameObject("C", root);
    SetPersistentFlag(*stored, true);
    SetPersistentFlag(*child, true);
    const int32_t storedID = stored->GetInstanceID(), childID = child->GetInstanceID();

    EXPECT_TRUE(DestroyObjectChecked(root, false));
    // The child GameObject is reported before the component of its parent. The exact list also
    // rules out double reports and reports for the root and the "plain" component, which are not
    // marked persistent.
    EXPECT_EQ(persistent.forgotten, (std::vector<int32_t>{childID, storedID}));
    EXPECT_EQ(persistent.modes, (std::vector<UnpersistMode>{kDestroyFromFile, kDestroyFromFile}));
    EXPECT_FALSE(Alive(storedID));
    EXPECT_FALSE(Alive(childID));
}

// A component whose own callback destroys its GameObject (and with it the component) ends its
// destroy quietly: nothing is removed twice and nothing is logged.
TEST_F(DestroyTest, ComponentDestroyedByItsOwnCallbackEndsQuietly)
{
    struct Case
    {
        const char* name;
        std::function<void(TestComponent&)> TestComponent::*callback;
        Journal journal;
    };
    // In the first case the nested destroy starts before the component has had its destroy notice,
    // so "Destroying doomed" appears once. In the second it starts inside that notice, so the
    // destroy of the GameObject deactivates and notifies the component again. Neither journal has
    // an OnDidRemoveComponent for "other", because the outer destroy goes no further once the
    // component is gone.
    const Case cases[] = {
        {"from its deactivation", &TestComponent::onDeactivate,
            {"Deactivate 1 doomed", "Deactivate 2 doomed", "Deactivate 2 other", "Destroying doomed", "Destroying other"}},
        {"from its destroy notice", &TestComponent::onDestroying,
            {"Deactivate 1 doomed", "Destroying doomed", "Deactivate 2 doomed", "Deactivate 2 other", "Destroying doomed", "Destroying other"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        GameObject* go = MakeTestGameObject("A");
        TestComponent* doomed = AddTestComponent(*go, "doomed");
        AddTestComponent(*go, "other");
        const int32_t goID = go->GetInstanceID(), doomedID = doomed->GetInstanceID();
        bool fired = false;
        // Destroying the GameObject calls the same hook again, as the repeated entries in the
        // journals show. Without the flag the callback would start another destroy from inside the
        // first.
        doomed->*c.callback = [&fired, go](TestComponent&) {
            if (!fired)
            {
                fired = true;
                DestroyObjectChecked(go, false);
            }
        };
        TestJournal().clear();
        orvan::test::LogCapture log;
        EXPECT_TRUE(DestroyObjectChecked(doomed, false));
        EXPECT_EQ(log.Count(), 0u);
        EXPECT_EQ(TestJournal(), c.journal);
        EXPECT_FALSE(Alive(doomedID));
        EXPECT_FALSE(Alive(goID));
    }
}
}
