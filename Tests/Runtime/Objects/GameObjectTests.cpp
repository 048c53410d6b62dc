/*
 * Checks GameObject's component list, activation, layers, tags, message masks, delivery and hide
 * flags. Test components append their callbacks with their labels to a shared journal, so
 * comparing the whole journal checks which components were reached, in what order, and that
 * nothing else was. The onAwake, onDeactivate and onMessage hooks let a test look at the state, or
 * interfere with it, from inside a running pass. Refused operations are checked twice: a
 * LogCapture created before the call holds the message, and the state is then shown to be
 * unchanged.
 */
#include "Runtime/Objects/ClassTable.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageIdentifiers.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/Objects/GameObjectTestFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using Journal = std::vector<std::string>;

class GameObjectTest : public GameObjectTestFixture
{
};

TEST_F(GameObjectTest, TransformStaysFirstAndQueriesTestTheCachedTypeRange)
{
    GameObject* go = Root("A");
    TestComponent* plain = AddTestComponent(*go, "plain");
    TestComponent* other = AddTestComponent(*go, "other", OtherTestComponent::GetClassTypeStatic());

    ASSERT_EQ(go->GetComponentCount(), 3);
    // The Transform is there from creation at index 0, ahead of anything attached later.
    EXPECT_EQ(&go->GetComponentAt(0), TestTransformOf(*go));
    EXPECT_EQ(go->GetTransformComponent(), TestTransformOf(*go));
    EXPECT_EQ(go->QueryComponentByType(GetClassType(kClassRow_Transform)), TestTransformOf(*go));
    // Two entries could be examined for this type; the one attached first is the answer.
    EXPECT_EQ(go->QueryComponentByType(TestComponent::GetClassTypeStatic()), plain);
    EXPECT_EQ(go->QueryComponentByType(OtherTestComponent::GetClassTypeStatic()), other);
    EXPECT_EQ(go->FindComponentOfExactType(OtherTestComponent::GetClassTypeStatic()), other);
    EXPECT_EQ(go->QueryComponentByType(GetClassType(kClassRow_Renderer)), nullptr);
    // Transform 0, plain 1, other 2.
    EXPECT_EQ(go->FindComponentIndex(other), 2);
    EXPECT_EQ(plain->GetGameObjectPtr(), go);
    // An attached component reports its GameObject's name, not its test label.
    EXPECT_STREQ(plain->GetName(), "A");
}

TEST_F(GameObjectTest, RemovingAnEntryDetachesTheComponentAndAnnouncesIt)
{
    GameObject* go = Root("A");
    AddTestComponent(*go, "listener");
    TestComponent* removed = AddTestComponent(*go, "removed");
    TestJournal().clear();

    // Index 2 is the component labelled "removed": the Transform is 0 and the listener 1.
    go->RemoveComponentAt(2);
    EXPECT_EQ(go->GetComponentCount(), 2);
    EXPECT_EQ(removed->GetGameObjectPtr(), nullptr);
    // Without a GameObject there is no name to borrow, so the class name is used.
    EXPECT_STREQ(removed->GetName(), "TestComponent");
    // Only the remaining component hears of the removal; the removed one gets no entry.
    EXPECT_EQ(TestJournal(), (Journal{"OnDidRemoveComponent listener"}));
    // Removing detaches without destroying, so the component is still alive and has to be deleted
    // here.
    DeleteObject(removed);
}

TEST_F(GameObjectTest, AttachingAwakensWithTheHierarchyState)
{
    GameObject* active = Root("active");
    GameObject* inactive = Root("inactive", false);
    AddTestComponent(*active, "a");
    AddTestComponent(*inactive, "i");
    // The number is the wake mode: 8 when the GameObject is active in the hierarchy, 0 when it is
    // not. The journal is not cleared beforehand, so this also shows that the Transforms add no
    // entries.
    EXPECT_EQ(TestJournal(), (Journal{"Awake 8 a", "Awake 0 i"}));
}

TEST_F(GameObjectTest, ChildOfInactiveParentWakesOnlyWithItsParentAfterTheWholeSubtreeIsUpdated)
{
    GameObject* parent = Root("P", false);
    GameObject* child = MakeTestGameObject("C", parent, false);
    TestComponent* parentComponent = AddTestComponent(*parent, "p");
    AddTestComponent(*child, "c");
    TestJournal().clear();

    // This sets the child's own flag only. With P inactive the child stays inactive in the
    // hierarchy, so nothing wakes.
    child->Activate();
    EXPECT_TRUE(child->IsActive());
    EXPECT_FALSE(child->IsActiveInHierarchy());
    EXPECT_TRUE(TestJournal().empty());

    bool childReadyWhenParentWoke = false;
    // Sampled while p is waking: by then the child must already have its new hierarchy state and
    // be linked in the active list, so that a wake callback never sees a half-updated subtree.
    parentComponent->onAwake = [&](TestComponent&) { childReadyWhenParentWoke = child->IsActiveInHierarchy() && child->IsInActiveList(); };
    parent->Activate();
    EXPECT_TRUE(childReadyWhenParentWoke);
    EXPECT_TRUE(child->IsActiveInHierarchy());
    // The child's component wakes before the parent's.
    EXPECT_EQ(TestJournal(), (Journal{"Awake 8 c", "Awake 8 p"}));
}

TEST_F(GameObjectTest, DeactivationReachesTheDeepestComponentsFirst)
{
    GameObject* a = Root("A");
    GameObject* b = MakeTestGameObject("B", a);
    GameObject* c = MakeTestGameObject("C", b);
    GameObject* d = MakeTestGameObject("D", a);
    AddTestComponent(*a, "a");
    AddTestComponent(*b, "b");
    AddTestComponent(*c, "c");
    AddTestComponent(*d, "d");
    TestJournal().clear();

    a->SetActive(false);
    // Children are finished before their parent and siblings go in order: below A, the branch B is
    // handled as c then b, next comes d, and a is last.
    EXPECT_EQ(TestJournal(), (Journal{"Deactivate 0 c", "Deactivate 0 b", "Deactivate 0 d", "Deactivate 0 a"}));
    EXPECT_FALSE(c->IsActiveInHierarchy());
    // Only the state derived from the parents changes; C keeps its own flag and would come back
    // with A.
    EXPECT_TRUE(c->IsActive());
    EXPECT_FALSE(c->IsInActiveList());
    // The marker of a running pass is back to 0, so a later pass is not refused.
    EXPECT_EQ(a->GetActivationState(), 0u);
}

TEST_F(GameObjectTest, PassesStartedInsideAPassAreRefusedAndChangeNothing)
{
    GameObject* go = Root("A");
    TestComponent* component = AddTestComponent(*go, "a");
    orvan::test::LogCapture log;
    // Tries to reverse the deactivation from inside it. If the nested call changed even the
    // GameObject's own flag, IsActive would be true at the end.
    component->onDeactivate = [&](TestComponent&) { go->SetActive(true); };
    go->SetActive(false);

    EXPECT_EQ(log.Messages(), std::vector<std::string>{"GameObject is already being activated or deactivated."});
    EXPECT_EQ(log.Entries()[0].instanceID, go->GetInstanceID());
    EXPECT_FALSE(go->IsActive());
    EXPECT_FALSE(go->IsActiveInHierarchy());
}

TEST_F(GameObjectTest, GameObjectBeingDestroyedCannotBeActivated)
{
    GameObject* go = Root("A", false);
    AddTestComponent(*go, "a");
    TestJournal().clear();
    go->MarkDestroying();
    // Marking notifies the components at once, although the GameObject is inactive.
    EXPECT_EQ(TestJournal(), (Journal{"Destroying a"}));

    orvan::test::LogCapture log;
    go->Activate();
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"GameObjects can not be made active when they are being destroyed."});
    // The mark outlasts the notification, so a later activation is refused as well.
    EXPECT_FALSE(go->IsActiveInHierarchy());
}

TEST_F(GameObjectTest, LayerOutOfRangeIsRefused)
{
    GameObject* go = Root("A");
    AddTestComponent(*go, "a");
    TestJournal().clear();
    orvan::test::LogCapture log;

    // 32 is the first value past the range: the layer stays 0 and no component is told of a
    // change.
    go->SetLayer(32);
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"A game object can only be in one layer. The layer needs to be in the range [0...31]"});
    EXPECT_EQ(go->GetLayer(), 0u);
    EXPECT_TRUE(TestJournal().empty());

    // 31 is the highest valid layer, and a real change is announced to the components.
    go->SetLayer(31);
    EXPECT_EQ(go->GetLayer(), 31u);
    EXPECT_EQ(TestJournal(), (Journal{"OnLayersChanged a"}));
}

TEST_F(GameObjectTest, ActiveListsFollowTheTagWhenTheGameObjectIsRelinked)
{
    GameObject* go = Root("A");
    EXPECT_EQ(FindActiveGameObjectWithTag(7), nullptr);
    go->SetTag(7);
    // The new tag alone does not move the GameObject between lists; the search still misses it
    // until it is relinked, here by waking it after load.
    EXPECT_EQ(FindActiveGameObjectWithTag(7), nullptr);
    go->AwakeAfterLoad(kDefaultAwakeFromLoad);
    EXPECT_EQ(FindActiveGameObjectWithTag(7), go);

    go->SetActive(false);
    EXPECT_EQ(FindActiveGameObjectWithTag(7), nullptr);
    // Deactivating took it out of the list; activating links it again under its current tag.
    go->SetActive(true);
    std::vector<GameObject*> found;
    FindActiveGameObjectsWithTag(7, found);
    EXPECT_EQ(found, std::vector<GameObject*>{go});
}

TEST_F(GameObjectTest, HandledMessageMaskIsTheUnionAndChangesAreAnnounced)
{
    GameObject* go = Root("A");
    TestComponent* first = AddTestComponent(*go, "a");
    // Writing the field does not notify the GameObject, so the mask has to be recomputed
    // explicitly.
    first->handledMask = 1;
    go->UpdateHandledMessageMask();
    TestComponent* second = AddTestComponent(*go, "b");
    second->handledMask = 4;
    go->UpdateHandledMessageMask();
    EXPECT_EQ(go->GetSupportedMessages(), 5u);
    // 1 | 4 = 5, and the first component is told the new union too, not just the one whose bits
    // were added.
    EXPECT_EQ(first->lastMaskSeen, 5u);
    EXPECT_EQ(second->lastMaskSeen, 5u);

    go->MarkDestroying();
    go->UpdateHandledMessageMask();
    // A GameObject being destroyed supports no messages, whatever its components still handle.
    EXPECT_EQ(go->GetSupportedMessages(), 0u);
}

TEST_F(GameObjectTest, DeliveryStopsWhenAHandlerDestroysTheGameObject)
{
    GameObject* go = MakeTestGameObject("A");
    // The handler deletes the GameObject and its components while delivery is still going through
    // the list. Nothing after the send may use go.
    AddTestComponent(*go, "first")->onMessage = [&](TestComponent&, int) { DeleteTestHierarchy(go); };
    AddTestComponent(*go, "second");
    TestJournal().clear();
    MessageData data;
    SendMessageToComponents(*go, kOnLayersChanged, data);
    // Delivery has to notice the destruction and stop; going on to "second" would touch deleted
    // memory.
    EXPECT_EQ(TestJournal(), (Journal{"OnLayersChanged first"}));
}

TEST_F(GameObjectTest, SendingDuringRestrictedCallbacksWarnsAndStillDelivers)
{
    GameObject* go = Root("A");
    AddTestComponent(*go, "a");
    TestJournal().clear();
    orvan::test::LogCapture log;
    int previous = SetRestrictedCallbackFlags(kNoSendMessage);
    MessageData data;
    SendMessageToComponents(*go, kOnLayersChanged, data);
    // The flags are shared state, so the earlier value is put back before the checks and does not
    // reach later tests.
    SetRestrictedCallbackFlags(previous);
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"SendMessage cannot be called during Awake, CheckConsistency, or OnValidate"});
    EXPECT_EQ(log.Entries()[0].type, LogType_Warning);
    EXPECT_EQ(TestJournal(), (Journal{"OnLayersChanged a"}));
}

TEST_F(GameObjectTest, PlainComponentsHaveNoEnabledFlag)
{
    GameObject* go = Root("A");
    TestComponent* component = AddTestComponent(*go, "a");
    orvan::test::LogCapture log;
    component->SetEnabled(false);
    // The call is logged and has no effect: a component without the flag always counts as enabled.
    EXPECT_TRUE(component->GetEnabled());
    EXPECT_EQ(log.Messages(),
        std::vector<std::string>{"Component of class 'TestComponent' does not support SetEnabled calls. Do not call SetEnabled on this class."});
}

TEST_F(GameObjectTest, ComponentMissingFromItsListIsAppendedByItsConsistencyCheck)
{
    GameObject* go = Root("A");
    auto* stray = CreateObject<TestComponent>();
    stray->label = "stray";
    // Sets the link from the component to the GameObject without the matching list entry, leaving
    // the two sides in disagreement.
    ComponentAccess::SetGameObjectInternal(*stray, go);
    orvan::test::LogCapture log;
    stray->CheckConsistency();
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"CheckConsistency: GameObject does not reference component TestComponent. Fixing."});
    EXPECT_EQ(log.Entries()[0].instanceID, go->GetInstanceID());
    // The repair adds the entry at the end, so the indices of the existing components do not move.
    EXPECT_EQ(go->FindComponentIndex(stray), go->GetComponentCount() - 1);

    log.Clear();
    // Both sides agree now, so a second check finds nothing to report and adds no duplicate.
    stray->CheckConsistency();
    EXPECT_EQ(log.Count(), 0u);
}
// Only the object's own class is asked: not the components of a GameObject, nor the other
// components beside a component.
TEST_F(GameObjectTest, MessageToAnObjectReachesOnlyItsOwnHandler)
{
    GameObject* go = Root("A");
    TestComponent* first = AddTestComponent(*go, "first");
    AddTestComponent(*go, "second");
    auto* detached = CreateObject<TestComponent>();
    detached->label = "detached";
    TestJournal().clear();
    MessageData data;

    SendMessageToObject(*go, kOnLayersChanged, data);
    // The GameObject has no handler of its own, and its components are not asked.
    EXPECT_TRUE(TestJournal().empty());
    SendMessageToObject(*first, kOnLayersChanged, data);
    EXPECT_EQ(TestJournal(), (Journal{"OnLayersChanged first"}));
    // Delivery to an object needs no GameObject behind it.
    SendMessageToObject(*detached, kOnLayersChanged, data);
    SendMessageToObject(*detached, kOnTriggerStay, data);   // no handler: nothing
    // The journal was not cleared since the send to first, so its entry is still in front.
    EXPECT_EQ(TestJournal(), (Journal{"OnLayersChanged first", "OnLayersChanged detached"}));
    DeleteObject(detached);
}

TEST_F(GameObjectTest, HideFlagsArePassedOnToEveryComponent)
{
    GameObject* go = Root("A");
    AddTestComponent(*go, "a");
    AddTestComponent(*go, "b", OtherTestComponent::GetClassTypeStatic());
    go->SetHideFlags(5);
    EXPECT_EQ(go->GetHideFlags(), 5u);
    // Starts at index 0, so the Transform is checked along with the attached components.
    for (int i = 0; i < go->GetComponentCount(); ++i)
        EXPECT_EQ(go->GetComponentAt(i).GetHideFlags(), 5u) << i;
    // 5 and 2 share no bits: merging would give 7, so reading back 2 proves the replacement.
    go->SetHideFlags(2);   // replaced, not merged
    for (int i = 0; i < go->GetComponentCount(); ++i)
        EXPECT_EQ(go->GetComponentAt(i).GetHideFlags(), 2u) << i;
    // A component attached later takes over the flags the GameObject has at that time.
    EXPECT_EQ(AddTestComponent(*go, "late")->GetHideFlags(), 2u);
}
}
