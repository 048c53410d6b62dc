/*
 * Exercises the free query functions over GameObjects: paths and descriptions, tag and camera
 * searches, component searches down and up the hierarchy, tag names, broadcasting and reset. The
 * tests build small hierarchies with the fixture's helpers, attach labelled test components, then
 * compare return values or the shared journal those components write to. Attaching a component
 * writes to the journal too, so tests that compare it clear it after their setup, right before the
 * call under test. Tag searches read lists that SetTag alone does not update, which is why a
 * tagged GameObject is relinked with UpdateActiveListNode before it is searched for.
 */
#include "Runtime/Objects/GameObjectQueries.h"
#include "Runtime/Objects/GlobalManagers.h"
#include "Runtime/Objects/MessageIdentifiers.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Objects/TagManager.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/Objects/GameObjectTestFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Journals its resets beside its wakes.
class ResetJournalComponent : public TestComponent
{
    ORVAN_DECLARE_OBJECT_CLASS(ResetJournalComponent)
public:
    ResetJournalComponent(MemLabelId label, ObjectCreationMode mode) : TestComponent(label, mode) {}
    // The label is read when the callback runs, so the entry carries the name given through
    // AddTestComponent, as in "Reset r".
    void Reset() override { TestJournal().push_back("Reset " + label); }
    void ResetWithContext() override { TestJournal().push_back("ResetWithContext " + label); }
};
ORVAN_IMPLEMENT_EXTRA_CLASS(ResetJournalComponent, "ResetJournalComponent", 901101, TestComponent::GetClassTypeStatic(), false)

namespace
{
class GameObjectQueriesTest : public GameObjectTestFixture
{
protected:
    // Goes through c_str so that gtest compares and prints plain text; anything after an embedded
    // zero would be cut off.
    static std::string S(const core::string& text) { return text.c_str(); }
};

TEST_F(GameObjectQueriesTest, HierarchyPathsRunFromTheRootDown)
{
    GameObject* a = Root("A");
    GameObject* b = MakeTestGameObject("B", a);
    GameObject* c = MakeTestGameObject("C", b);
    TestComponent* onC = AddTestComponent(*c, "c");
    EXPECT_EQ(S(GetHierarchyPath(c)), "A/B/C");
    // A component has the path of its GameObject; nothing is appended for the component itself.
    EXPECT_EQ(S(GetHierarchyPath(onC)), "A/B/C");
    EXPECT_EQ(S(GetHierarchyPath(a)), "A");
    EXPECT_EQ(S(GetHierarchyPath(nullptr)), "");
    EXPECT_EQ(S(DescribeHierarchyPath(c)), "Scene hierarchy path \"A/B/C\"");
    // Null gives an empty text here, not the prefix around empty quotes, while DescribeObject
    // spells out "null".
    EXPECT_EQ(S(DescribeHierarchyPath(nullptr)), "");
}

TEST_F(GameObjectQueriesTest, DescriptionsNameTheObjectAndItsEngineClass)
{
    GameObject* player = Root("Player");
    // The part before the parentheses is the GameObject's name, because a component has none of
    // its own; only the class differs between these two lines.
    EXPECT_EQ(S(DescribeObject(TestTransformOf(*player))), "Player (OrvanEngine.TestTransform)");
    EXPECT_EQ(S(DescribeObject(player)), "Player (OrvanEngine.GameObject)");
    EXPECT_EQ(S(DescribeObject(nullptr)), "null");
}

TEST_F(GameObjectQueriesTest, TagSearchesSeeOnlyActiveTaggedGameObjects)
{
    GameObject* untagged = Root("untagged");
    GameObject* inactive = Root("inactive", false);
    inactive->SetTag(6);
    GameObject* first = Root("first");
    first->SetTag(6);
    // SetTag stores the number only. Without this relink the GameObject would not be in the list
    // that a search for tag 6 walks.
    first->UpdateActiveListNode();
    GameObject* second = Root("second");
    second->SetTag(6);
    second->UpdateActiveListNode();
    (void)untagged;

    EXPECT_EQ(FindGameObjectWithTag(6), first);
    // An active GameObject whose tag was never set exists here, yet a search for 0 does not return
    // it.
    EXPECT_EQ(FindGameObjectWithTag(0), nullptr);
    dynamic_array<GameObject*> found(kMemTempAlloc);
    FindGameObjectsWithTag(6, found);
    ASSERT_EQ(found.size(), 2u);
    // Matches come in the order in which they were linked, here also the order of creation.
    EXPECT_EQ(found[0], first);
    EXPECT_EQ(found[1], second);
}

TEST_F(GameObjectQueriesTest, MainCameraIsTheFirstEnabledCameraOnAMainCameraTaggedGameObject)
{
    GameObject* disabledHolder = Root("disabled");
    TestBehaviour* disabled = AddTestBehaviour(*disabledHolder, "off", 0, TestCamera::GetClassTypeStatic());
    disabled->SetEnabled(false);
    GameObject* enabledHolder = Root("enabled");
    TestBehaviour* enabled = AddTestBehaviour(*enabledHolder, "on", 0, TestCamera::GetClassTypeStatic());
    // An enabled camera is not enough: neither holder has the tag yet.
    EXPECT_EQ(FindMainCamera(), nullptr);
    // The holder of the disabled camera is tagged and linked first, so the search has to pass over
    // it and go on to the next GameObject instead of giving up at the first tagged one.
    for (GameObject* holder : {disabledHolder, enabledHolder})
    {
        holder->SetTag(kMainCameraTag);
        holder->UpdateActiveListNode();
    }
    EXPECT_EQ(FindMainCamera(), enabled);
}

TEST_F(GameObjectQueriesTest, ComponentsInChildrenSkipInactiveGameObjectsButVisitTheirChildren)
{
    GameObject* root = Root("R");
    GameObject* inactiveChild = MakeTestGameObject("I", root, false);
    GameObject* activeChild = MakeTestGameObject("A", root);
    GameObject* underInactive = MakeTestGameObject("U", inactiveChild);
    TestComponent* onRoot = AddTestComponent(*root, "r");
    TestComponent* onInactive = AddTestComponent(*inactiveChild, "i");
    TestComponent* onUnder = AddTestComponent(*underInactive, "u");
    TestComponent* onActive = AddTestComponent(*activeChild, "a");

    dynamic_array<Orvan::Component*> found(kMemTempAlloc);
    GetComponentsInChildren(*root, false, TestComponent::GetClassTypeStatic(), found);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0], onRoot);
    EXPECT_EQ(found[1], onActive);

    found.clear();
    GetComponentsInChildren(*root, true, TestComponent::GetClassTypeStatic(), found);
    ASSERT_EQ(found.size(), 4u);
    // With inactive objects included the order is depth first, parents before children: r, i, u,
    // a.
    EXPECT_EQ(found[1], onInactive);
    EXPECT_EQ(found[2], onUnder);

    // The search upwards starts at the GameObject itself and accepts U although it is inactive in
    // the hierarchy.
    EXPECT_EQ(GetComponentInParents(*underInactive, TestComponent::GetClassTypeStatic()), onUnder);
    // The plain TestComponents on A and R do not count as the more specific class.
    EXPECT_EQ(GetComponentInParents(*activeChild, OtherTestComponent::GetClassTypeStatic()), nullptr);
    AddTestComponent(*root, "other", OtherTestComponent::GetClassTypeStatic());
    // The match is on R, so the climb from U has to continue through the inactive I.
    EXPECT_NE(GetComponentInParents(*underInactive, OtherTestComponent::GetClassTypeStatic()), nullptr);
    EXPECT_EQ(GetTransformOfObject(onUnder), TestTransformOf(*underInactive));
}

TEST_F(GameObjectQueriesTest, TagNamesResolveWithScriptAndLoggedErrors)
{
    TagManager* tags = CreateObject<TagManager>();
    // Tag names are resolved through the registered manager, so this must come before the first
    // lookup.
    SetGlobalManager(kTagManagerIndex, tags);
    ScriptingExceptionRecord exception;
    EXPECT_EQ(TagFromStringForScript("Player", exception), 6);
    // Success leaves the record untouched. The failures below both return -1 and are told apart by
    // the exception class: an argument error for an empty name, an engine error for an unknown
    // one.
    EXPECT_EQ(exception.className, nullptr);
    EXPECT_EQ(TagFromStringForScript("", exception), -1);
    EXPECT_STREQ(exception.className, "ArgumentException");
    EXPECT_EQ(S(exception.message), "Tag: tag name is null or empty.");
    EXPECT_EQ(TagFromStringForScript("Ghost", exception), -1);
    EXPECT_STREQ(exception.className, "OrvanException");
    EXPECT_EQ(S(exception.message), "Tag: Ghost is not defined.");

    GameObject* go = Root("A");
    orvan::test::LogCapture log;
    EXPECT_EQ(TagFromStringLogged("Ghost", go), -1);
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"Tag: Ghost is not defined."});
    // The object passed along does not affect the lookup; it is the context that the log entry
    // points to.
    EXPECT_EQ(log.Entries()[0].instanceID, go->GetInstanceID());
    DeleteObject(tags);
}

TEST_F(GameObjectQueriesTest, BroadcastReachesOnlyActiveGameObjects)
{
    GameObject* active = Root("on");
    GameObject* inactive = Root("off", false);
    AddTestComponent(*active, "on");
    AddTestComponent(*inactive, "off");
    TestJournal().clear();
    MessageData data;
    BroadcastToActiveGameObjects(kOnLayersChanged, data);
    EXPECT_EQ(TestJournal(), std::vector<std::string>{"OnLayersChanged on"});
}
TEST_F(GameObjectQueriesTest, ResetAndAwakeWakesWithModeZeroEvenOnAnActiveGameObject)
{
    GameObject* go = Root("A");
    auto* component = static_cast<ResetJournalComponent*>(AddTestComponent(*go, "r", ResetJournalComponent::GetClassTypeStatic()));
    TestJournal().clear();
    ResetAndAwake(*component);
    // The wake mode is 0 although the GameObject is active, where attaching to an active one wakes
    // with 8. Both resets come before the wake.
    EXPECT_EQ(TestJournal(), (std::vector<std::string>{"Reset r", "ResetWithContext r", "Awake 0 r"}));
}
}
