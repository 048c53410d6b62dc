/*
 * Runs a whole frame of a small player and checks the order of its passes through a shared journal
 * of strings, then checks how a game object's cached activation state follows its parents.
 */
#include "Runtime/Objects/DelayedCallManager.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Tests/Support/Objects/GameObjectTestEnvironment.h"
#include "Tests/Support/Objects/MiniPlayer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Writes a line to the journal, so its place among the behaviours' lines shows when the call ran.
int JournalStartup(Object*, void*)
{
    TestJournal().push_back("startup call");
    return 0;
}
int JournalFrame(Object*, void*)
{
    TestJournal().push_back("frame call");
    return 0;
}

TEST(MiniPlayer, FrameRunsThePassesInFrameLoopOrder)
{
    MiniPlayer player;
    GameObject* go = MakeTestGameObject("A");
    AddTestBehaviour(*go, "b");
    // Queued before the startup call but run after Update, so the pass decides the order and not
    // the queue.
    player.DelayedCalls().CallDelayed(&JournalFrame, go->GetInstanceID(), nullptr, nullptr, kRunDynamicFrameRate, 0.0f, 0.0f);
    player.DelayedCalls().CallDelayed(&JournalStartup, go->GetInstanceID(), nullptr, nullptr, kRunStartupFrame, -10.0f, 0.0f);
    // Drops whatever the setup wrote, so the comparison covers the frame alone.
    TestJournal().clear();

    // 0.05 s at a fixed step of 0.02 s: two fixed steps this frame.
    player.Frame(0.05);
    EXPECT_EQ(TestJournal(), (std::vector<std::string>{"startup call", "FixedUpdate b", "FixedUpdate b", "Update b", "frame call",
                                 "LateUpdate b"}));
    EXPECT_EQ(player.Time().GetFrameCount(), 1);
    // 0.05 holds two whole steps of 0.02, which makes 0.04; the remaining 0.01 is not yet
    // simulated.
    EXPECT_DOUBLE_EQ(player.Time().GetFixedTime(), 0.04);
    DeleteTestHierarchy(go);
    TestJournal().clear();
}

TEST(GameObjectActivation, ReparentingRefreshesActivationOnlyWhenTheStateIsKnown)
{
    EnsureGameObjectSystemStarted();
    GameObject* inactiveParent = MakeTestGameObject("P", nullptr, false);
    GameObject* child = MakeTestGameObject("C");
    TestBehaviour* behaviour = AddTestBehaviour(*child, "c");
    // The child is active by itself, so only the inactive parent can turn it off.
    TestTransformOf(*child)->SetParentForTest(TestTransformOf(*inactiveParent));
    child->RefreshActivation();
    EXPECT_FALSE(child->IsActiveInHierarchy());
    EXPECT_FALSE(behaviour->IsInUpdateLists());
    EXPECT_FALSE(child->IsInActiveList());

    // Loading on demand forgets the cached state; the next query walks the parents again.
    child->AwakeAfterLoad(kDidLoadFromDisk);
    // Reads the cache directly, as a query for the state would fill it again.
    EXPECT_EQ(child->GetActiveCache(), 0);
    DeleteTestHierarchy(inactiveParent);
}
}
