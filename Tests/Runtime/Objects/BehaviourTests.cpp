/*
 * Runs behaviours through their managers' passes and checks which ones are called, in what order,
 * and which changes move the ComponentStateEpoch counter. The behaviours sit on a game object made
 * fresh for every test and write lines such as "Update b" into the journal behind TestJournal(),
 * which the tests compare as a whole. That journal outlives a test, so the fixture clears it on
 * both sides and Frame() clears it again before its pass. The epoch tests read the counter before
 * and after a single change and ask only that the two values differ.
 */
#include "Runtime/Objects/BehaviourManager.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Tests/Support/AllocationCounter.h"
#include "Tests/Support/Objects/GameObjectTestEnvironment.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
using Journal = std::vector<std::string>;

class BehaviourTest : public testing::Test
{
protected:
    void SetUp() override
    {
        EnsureGameObjectSystemStarted();
        TestJournal().clear();
        go = MakeTestGameObject("A");
    }
    // A child that a test makes under go gets no deletion of its own, so it depends on this call
    // to take it along with its parent.
    void TearDown() override
    {
        DeleteTestHierarchy(go);
        TestJournal().clear();
    }
    // Returns a copy of the lines of this one pass, so a later Frame() cannot alter a result
    // already taken. Fixed and late passes are not run here.
    Journal Frame()
    {
        TestJournal().clear();
        GetBehaviourManager().Update();
        return TestJournal();
    }
    GameObject* go = nullptr;
};

TEST_F(BehaviourTest, ListMembershipFollowsEnabledFlagAndHierarchy)
{
    TestBehaviour* behaviour = AddTestBehaviour(*go, "b");
    EXPECT_TRUE(behaviour->IsInUpdateLists());
    EXPECT_TRUE(behaviour->HasEnabledFlag());

    // Deactivating the object takes the behaviour out of the lists but leaves its own flag set,
    // which is why GetEnabled() still answers true.
    go->SetActive(false);
    EXPECT_FALSE(behaviour->IsInUpdateLists());
    EXPECT_TRUE(behaviour->GetEnabled());
    // Clearing the flag while the object is inactive changes no list now, but it must keep the
    // behaviour out when the object becomes active again below.
    behaviour->SetEnabled(false);
    EXPECT_FALSE(behaviour->IsInUpdateLists());

    go->SetActive(true);
    EXPECT_FALSE(behaviour->IsInUpdateLists());
    behaviour->SetEnabled(true);
    EXPECT_TRUE(behaviour->IsInUpdateLists());
    // Enabling an enabled behaviour must not list it twice; a duplicate entry would show as a
    // second "Update b" in the frame below.
    behaviour->SetEnabled(true);
    EXPECT_EQ(Frame(), (Journal{"Update b"}));
}

TEST_F(BehaviourTest, LowerExecutionOrderRunsFirstWhateverTheRegistrationOrder)
{
    AddTestBehaviour(*go, "zero", 0);
    AddTestBehaviour(*go, "early", -100);
    AddTestBehaviour(*go, "zero2", 0);
    EXPECT_EQ(Frame(), (Journal{"Update early", "Update zero", "Update zero2"}));
    TestJournal().clear();
    // Both passes write to the same journal, so one comparison covers the order within each
    // manager: -100 first, then the two at 0 as they were added.
    GetFixedBehaviourManager().Update();
    GetLateBehaviourManager().Update();
    EXPECT_EQ(TestJournal(), (Journal{"FixedUpdate early", "FixedUpdate zero", "FixedUpdate zero2", "LateUpdate early", "LateUpdate zero",
                                 "LateUpdate zero2"}));
}

TEST_F(BehaviourTest, ChangesDuringAPassTakeEffectAsTheListsPromise)
{
    TestBehaviour* first = AddTestBehaviour(*go, "first");
    TestBehaviour* second = AddTestBehaviour(*go, "second");
    TestBehaviour* third = AddTestBehaviour(*go, "third");
    TestBehaviour* late = AddTestBehaviour(*go, "late");
    late->SetEnabled(false);

    // Disabling a later behaviour skips it; enabling one waits for the next pass; a behaviour
    // that leaves and re-enters during its own call moves to the end of its key.
    first->onUpdate = [&](TestBehaviour& self) {
        second->SetEnabled(false);
        late->SetEnabled(true);
        self.SetEnabled(false);
        self.SetEnabled(true);
        self.onUpdate = nullptr;
    };
    EXPECT_EQ(Frame(), (Journal{"Update first", "Update third"}));
    // late was enabled before first left and came back, so at their shared order the list now
    // reads third, late, first; second stays disabled.
    EXPECT_EQ(Frame(), (Journal{"Update third", "Update late", "Update first"}));
    (void)third;
}

TEST_F(BehaviourTest, KeysAddedDuringAPassAreCalledFromTheNextPass)
{
    TestBehaviour* caller = AddTestBehaviour(*go, "caller", 0);
    TestBehaviour* added = nullptr;
    caller->onUpdate = [&](TestBehaviour& self) {
        // Order 50 sorts behind the running key 0, so a pass that picked up new keys as it went
        // would reach this behaviour at once.
        added = AddTestBehaviour(*go, "added", 50);
        self.onUpdate = nullptr;
    };
    EXPECT_EQ(Frame(), (Journal{"Update caller"}));
    EXPECT_EQ(Frame(), (Journal{"Update caller", "Update added"}));
}

TEST_F(BehaviourTest, UpdatePassesAllocateNothingOnceTheirKeysExist)
{
    // The remainder spreads the hundred behaviours over the three keys 0, 1 and 2. Journalling is
    // off because recording strings would itself allocate.
    for (int i = 0; i < 100; ++i)
        AddTestBehaviour(*go, "b", i % 3)->journal = false;
    // This warm-up pass comes before the counter exists, so set-up done on the first pass is not
    // counted.
    GetBehaviourManager().Update();
    orvan::test::AllocationCounter counter;
    GetBehaviourManager().Update();
    GetFixedBehaviourManager().Update();
    GetLateBehaviourManager().Update();
    EXPECT_EQ(counter.Allocations(), 0);
}

// Caches of an object's receivers hold while this count stays: every change of a component list or of a
// behaviour's update-list membership must move it.
TEST_F(BehaviourTest, EveryComponentListOrEnabledStateChangeMovesTheComponentStateCount)
{
    TestBehaviour* behaviour = nullptr;
    struct Step
    {
        const char* what;
        std::function<void()> change;
    };
    // The steps share one object and depend on their order: the first sets behaviour for the later
    // ones, and activating is a change only because the step before deactivated.
    const Step steps[] = {
        {"a behaviour added", [&] { behaviour = AddTestBehaviour(*go, "b"); }},
        {"a plain component added", [&] { AddTestComponent(*go, "c"); }},
        {"disabled", [&] { behaviour->SetEnabled(false); }},
        {"enabled", [&] { behaviour->SetEnabled(true); }},
        {"the object deactivated", [&] { go->SetActive(false); }},
        {"the object activated", [&] { go->SetActive(true); }},
        {"an entry moved", [&] { go->MoveComponentEntry(1, 0); }},
        {"the list handed out for filling", [&] { go->GetComponentContainerInternal(); }},
        {"an entry removed", [&] {
             // The reference is taken before the removal, since index 1 no longer leads to this
             // component afterwards and it still has to be deleted.
             Orvan::Component& removed = go->GetComponentAt(1);
             go->RemoveComponentAt(1);
             DeleteObject(&removed);
         }},
    };
    for (const Step& step : steps)
    {
        const uint32_t before = ComponentStateEpoch().load();
        step.change();
        EXPECT_NE(ComponentStateEpoch().load(), before) << step.what;
    }
}

// A receiver cache keeps the object's activity with its answer: objects without behaviours (nothing joins or leaves
// the update lists) must still move the count whenever their activeInHierarchy answer can change.
TEST_F(BehaviourTest, EveryActivityChangeMovesTheComponentStateCountWithoutBehaviours)
{
    GameObject* child = MakeTestGameObject("child", go);
    AddTestComponent(*go, "p");
    AddTestComponent(*child, "c");
    struct Step
    {
        const char* what;
        std::function<void()> change;
        bool childActive;
    };
    // The parent steps leave the child's own flag alone, yet its activeInHierarchy answer must
    // follow the parent, and the count must move with it.
    const Step steps[] = {
        {"the child deactivated", [&] { child->SetActive(false); }, false},
        {"the child activated", [&] { child->SetActive(true); }, true},
        {"the parent deactivated", [&] { go->SetActive(false); }, false},
        {"the parent activated", [&] { go->SetActive(true); }, true},
    };
    for (const Step& step : steps)
    {
        // Answered first, as a cache filling would ask it.
        child->IsActiveInHierarchy();
        const uint32_t before = ComponentStateEpoch().load();
        step.change();
        EXPECT_NE(ComponentStateEpoch().load(), before) << step.what;
        EXPECT_EQ(child->IsActiveInHierarchy(), step.childActive) << step.what;
    }
}

TEST_F(BehaviourTest, EmptyManagerUpdateDoesNothing)
{
    UpdateManager& manager = GetUpdateManager();
    manager.Update();
    EXPECT_TRUE(TestJournal().empty());
}
}
