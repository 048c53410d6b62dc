/*
 * Runs PlayerLoop() one frame at a time with recording functions in the callback slots, and
 * compares the journal they leave with an order worked out from the system and group tables. Tests
 * of the fixed update also need a time manager on a fake raw clock: they set gRawNow, call
 * AdvanceFrame and then PlayerLoop, in that order. Other tests replace the node tree, quit or
 * re-enter the loop in the middle of a walk, or count allocations. Slots and loop state are
 * global, so the fixture resets them around each test.
 */
#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/Objects/GlobalManagers.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/PlayerLoop/PlayerLoop.h"
#include "Runtime/PlayerLoop/TimeManager.h"
#include "Tests/Support/AllocationCounter.h"
#include "Tests/Support/FakePlayerLoopScripting.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/Objects/ObjectTestEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>
#include <vector>

namespace
{
// Slot indices in the order in which the slots ran; -1 stands for the function that re-enters the
// loop. Slots are plain function pointers and can't carry a target of their own, hence the global.
std::vector<int> gJournal;

// One recording function per system slot, so the journal shows which slot ran.
template<int N>
void Record()
{
    gJournal.push_back(N);
}

// Builds the array so that entry i is the function that records i, which lets kRecorders[i] go
// straight into slot i. The sequence is needed because i has to be a template argument.
template<int... I>
constexpr auto MakeRecorders(std::integer_sequence<int, I...>)
{
    return std::array<PlayerLoopUpdateFunction, sizeof...(I)>{&Record<I>...};
}
const auto kRecorders = MakeRecorders(std::make_integer_sequence<int, kPlayerLoopSystemCount>{});

// Raw time in seconds. It moves only when a test assigns it, so frame lengths are exact and don't
// depend on the speed of the machine.
double gRawNow = 0.0;
double FakeRawClock()
{
    return gRawNow;
}

class PlayerLoopTest : public testing::Test
{
protected:
    void SetUp() override
    {
        EnsureObjectSystemStarted();
        // Empties every slot. The loop passes over an empty slot, so a test sees only the
        // functions it installs itself.
        std::memset(&GetPlayerLoopCallbacks(), 0, sizeof(PlayerLoopCallbacks));
        gJournal.clear();
    }
    void TearDown() override
    {
        // Also has to drop the default tree: the scripting fake is new for each test, and the
        // first-frame test expects that its own fake is asked to fill the tree once.
        CleanupPlayerLoop();
        std::memset(&GetPlayerLoopCallbacks(), 0, sizeof(PlayerLoopCallbacks));
        // Only tests that called LoadTimeManager have one. The global entry is emptied as well, so
        // that a test without a time manager really runs without one.
        if (time != nullptr)
        {
            DeleteObject(time);
            SetGlobalManager(kTimeManagerIndex, nullptr);
        }
        SetTimeManagerRawClock(nullptr);
    }

    void InstallAllRecorders()
    {
        for (int i = 0; i < kPlayerLoopSystemCount; ++i)
            GetPlayerLoopCallbacks().updates[i] = kRecorders[i];
    }

    // A loaded time manager on the fake raw clock, restarted as the player does for its first scene.
    TimeManager& LoadTimeManager()
    {
        // The fake clock and its start value have to be in place before RestartClocks, which takes
        // the raw time of that moment as its origin. The first frame at raw time 1.0 therefore
        // advances nothing.
        SetTimeManagerRawClock(&FakeRawClock);
        gRawNow = 1.0;
        time = CreateObject<TimeManager>(kMemResource);
        time->Reset();
        time->AwakeAfterLoad(kDefaultAwakeFromLoad);
        SetGlobalManager(kTimeManagerIndex, time);
        time->RestartClocks(true);
        return *time;
    }

    // Scans the slots in index order, so the result is ascending, which is the order the group is
    // expected to run in.
    static std::vector<int> SystemsOf(PlayerLoopGroup group)
    {
        std::vector<int> systems;
        for (int i = 0; i < kPlayerLoopSystemCount; ++i)
        {
            if (GetPlayerLoopSystemGroup(static_cast<PlayerLoopSystem>(i)) == group)
                systems.push_back(i);
        }
        return systems;
    }

    // Every system in table order, with the FixedUpdate systems repeated fixedPasses times.
    static std::vector<int> ExpectedFrame(int fixedPasses)
    {
        std::vector<int> expected;
        for (int group = 0; group < kPlayerLoopGroupCount; ++group)
        {
            const std::vector<int> systems = SystemsOf(static_cast<PlayerLoopGroup>(group));
            const int passes = group == kPlayerLoopGroup_FixedUpdate ? fixedPasses : 1;
            // Repeats the group as a whole: systems a and b with two passes give a b a b, not a a
            // b b. Zero passes leave the group out.
            for (int pass = 0; pass < passes; ++pass)
                expected.insert(expected.end(), systems.begin(), systems.end());
        }
        return expected;
    }

    // A member, so it exists before SetUp and until after TearDown, and the loop has its scripting
    // side for the whole test.
    orvan::test::FakePlayerLoopScripting scripting;
    TimeManager* time = nullptr;
};

TEST_F(PlayerLoopTest, FirstFrameBuildsTheDefaultTreeInPreOrder)
{
    PlayerLoop();

    const PlayerLoopTree& tree = GetDefaultPlayerLoop();
    // One root, 7 groups and 112 systems. Asserted, because the checks below index into the tree.
    ASSERT_EQ(tree.size(), 120u);
    EXPECT_EQ(GetCurrentPlayerLoopRoot(), &tree[0]);
    EXPECT_EQ(tree[0].descendantCount, 119u);
    EXPECT_EQ(tree[0].type, nullptr);
    EXPECT_EQ(scripting.fillCount, 1);

    const uint64_t groupCounts[kPlayerLoopGroupCount] = {5, 32, 12, 9, 4, 10, 40};
    // Position of the current group node in the flat tree. A group is followed directly by its
    // systems: the first group is at 1 with 5 systems, so the next one is at 1 + 1 + 5 = 7, and
    // after the last group the position is 120.
    size_t position = 1;
    int system = 0;
    for (int group = 0; group < kPlayerLoopGroupCount; ++group)
    {
        const PlayerLoopNode& groupNode = tree[position];
        SCOPED_TRACE(GetPlayerLoopGroupName(static_cast<PlayerLoopGroup>(group)));
        EXPECT_EQ(groupNode.descendantCount, groupCounts[group]);
        EXPECT_EQ(groupNode.type, orvan::test::FakePlayerLoopScripting::GroupType(group));
        EXPECT_EQ(groupNode.updateFunction, nullptr);
        // Only the FixedUpdate group has a condition; it is what makes that group run once for
        // each due step, or not at all.
        EXPECT_EQ(groupNode.loopCondition, group == kPlayerLoopGroup_FixedUpdate ? &IsFixedStepDue : nullptr);
        for (uint64_t i = 1; i <= groupNode.descendantCount; ++i, ++system)
        {
            const PlayerLoopNode& node = tree[position + i];
            EXPECT_EQ(node.descendantCount, 0u);
            EXPECT_EQ(node.type, orvan::test::FakePlayerLoopScripting::SystemType(system));
            // The node holds the address of the slot, not the function inside it. That is why a
            // slot can be changed between frames without building the tree again.
            EXPECT_EQ(node.updateFunction, &GetPlayerLoopCallbacks().updates[system]);
            EXPECT_EQ(node.loopCondition, nullptr);
            EXPECT_EQ(node.delegateMethod, nullptr);
            EXPECT_EQ(node.delegate.handle, -1);
            EXPECT_TRUE(node.name.empty());
        }
        position += 1 + groupNode.descendantCount;
    }
    EXPECT_EQ(position, 120u);
    EXPECT_EQ(system, kPlayerLoopSystemCount);

    // Built once.
    PlayerLoop();
    EXPECT_EQ(scripting.fillCount, 1);
}

TEST_F(PlayerLoopTest, FourSystemsHaveTwoSlotsOfTheSameName)
{
    int clearLines = 0, delayedDynamic = 0, canvasRect = 0, video = 0;
    for (int i = 0; i < kPlayerLoopSystemCount; ++i)
    {
        const std::string name = GetPlayerLoopSystemName(static_cast<PlayerLoopSystem>(i));
        // A comparison adds 0 or 1, so each counter ends as the number of slots with that name. A
        // name therefore doesn't identify a system; its slot index does.
        clearLines += name == "ClearLines";
        delayedDynamic += name == "ScriptRunDelayedDynamicFrameRate";
        canvasRect += name == "UpdateCanvasRectTransform";
        video += name == "UpdateVideo";
    }
    EXPECT_EQ(clearLines, 2);
    EXPECT_EQ(delayedDynamic, 2);
    EXPECT_EQ(canvasRect, 2);
    EXPECT_EQ(video, 2);
}

TEST_F(PlayerLoopTest, SlotsInstalledOrClearedBetweenFramesTakeEffectAtTheNextVisit)
{
    PlayerLoop();
    EXPECT_TRUE(gJournal.empty());

    // A reference into the callback table, so the assignments below install and clear the function
    // in place.
    PlayerLoopUpdateFunction& slot = GetPlayerLoopCallbacks().updates[kPlayerLoop_Update_ScriptRunBehaviourUpdate];
    slot = kRecorders[kPlayerLoop_Update_ScriptRunBehaviourUpdate];
    PlayerLoop();
    EXPECT_EQ(gJournal, std::vector<int>{kPlayerLoop_Update_ScriptRunBehaviourUpdate});

    slot = nullptr;
    gJournal.clear();
    PlayerLoop();
    EXPECT_TRUE(gJournal.empty());
    EXPECT_EQ(GetDefaultPlayerLoop().size(), 120u);
}

TEST_F(PlayerLoopTest, WithoutATimeManagerFixedUpdateRunsNoPass)
{
    InstallAllRecorders();
    PlayerLoop();
    // Without a time manager no step is ever due, yet the systems of the other groups still run
    // once each.
    EXPECT_EQ(gJournal, ExpectedFrame(0));
}

TEST_F(PlayerLoopTest, FixedUpdateRunsOncePerDueStepInTableOrder)
{
    TimeManager& clock = LoadTimeManager();
    InstallAllRecorders();

    struct Case
    {
        double rawNow;
        int passes;
    };
    // Restart: the first frame advances nothing and forces one step at time 0; the second takes the
    // fixed 0.02 s; the third follows the raw clock 0.065 s on (three steps); the fourth only 0.005 s.
    const Case cases[] = {{1.0, 1}, {1.5, 1}, {1.565, 3}, {1.570, 0}};
    // The cases build on each other through one clock and can't be reordered. Frame times are 0,
    // 0.02, 0.085 and 0.09. The fixed steps fall at 0, then at 0.02, then at 0.04, 0.06 and 0.08;
    // the next is due at 0.1, so the last frame has none.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.rawNow);
        gRawNow = c.rawNow;
        clock.AdvanceFrame();
        gJournal.clear();
        PlayerLoop();
        EXPECT_EQ(gJournal, ExpectedFrame(c.passes));
        // The fixed passes switch the manager to step time; after the walk it must be back on
        // frame time.
        EXPECT_FALSE(clock.IsUsingFixedTimeStep());
    }
}

TEST_F(PlayerLoopTest, FixedSystemsSeeTheStepTimeAndTheRestTheFrameTime)
{
    TimeManager& clock = LoadTimeManager();
    // Slots take plain function pointers, so the lambdas can't capture. They reach the vector and
    // the manager through static pointers, which are set anew on each run.
    static std::vector<double>* seen;
    std::vector<double> times;
    seen = &times;
    static TimeManager* manager;
    manager = &clock;
    GetPlayerLoopCallbacks().updates[kPlayerLoop_FixedUpdate_ScriptRunBehaviourFixedUpdate] = [] { seen->push_back(manager->GetCurrentTime()); };
    // Logs the negated time, so the sign in the shared vector tells an Update entry from a fixed
    // step.
    GetPlayerLoopCallbacks().updates[kPlayerLoop_Update_ScriptRunBehaviourUpdate] = [] { seen->push_back(-manager->GetCurrentTime()); };

    // This first walk uses up the forced step at time 0. The frame at raw time 1.5 gets no walk,
    // so its step stays due, and the last walk has to catch up at 0.02, 0.04 and 0.06 for a frame
    // time of 0.02 + 0.045 = 0.065.
    clock.AdvanceFrame();
    PlayerLoop();
    gRawNow = 1.5;
    clock.AdvanceFrame();
    gRawNow = 1.545;
    clock.AdvanceFrame();
    times.clear();
    PlayerLoop();
    // Fixed time was 0 after the forced step; the frame is at 0.065.
    ASSERT_EQ(times.size(), 4u);
    // The step length is a float. Widened to double, 0.02f differs from 0.02 by far more than
    // EXPECT_DOUBLE_EQ tolerates, so the expected value starts from the same float.
    for (int step = 1; step <= 3; ++step)
        EXPECT_DOUBLE_EQ(times[step - 1], step * static_cast<double>(0.02f));
    EXPECT_NEAR(times[3], -0.065, 1e-9);
}

TEST_F(PlayerLoopTest, ARecursiveCallIsReportedAndTheOuterFrameCompletes)
{
    InstallAllRecorders();
    GetPlayerLoopCallbacks().updates[kPlayerLoop_EarlyUpdate_UpdateInputManager] = [] {
        gJournal.push_back(-1);
        // The nested call must log the error and return without running a system; otherwise the
        // journal would hold a second set of entries.
        PlayerLoop();
    };
    orvan::test::LogCapture log;
    PlayerLoop();

    EXPECT_EQ(log.Messages(), std::vector<std::string>{kPlayerLoopRecursionMessage});
    EXPECT_EQ(log.Entries()[0].type, LogType_Error);
    // An ordinary frame, except that the index of the replaced slot gives way to the -1 its
    // function records.
    std::vector<int> expected = ExpectedFrame(0);
    *std::find(expected.begin(), expected.end(), int(kPlayerLoop_EarlyUpdate_UpdateInputManager)) = -1;
    EXPECT_EQ(gJournal, expected);

    // The flag is cleared again: the next frame runs normally.
    log.Clear();
    // Without this the next frame would recurse and log again.
    GetPlayerLoopCallbacks().updates[kPlayerLoop_EarlyUpdate_UpdateInputManager] = nullptr;
    PlayerLoop();
    EXPECT_EQ(log.Count(), 0u);
}

TEST_F(PlayerLoopTest, FrameSamplesWhetherTheWorldPlays)
{
    // No frame has run since the clean-up: the world was not seen playing.
    CleanupPlayerLoop();
    EXPECT_FALSE(IsWorldPlayingThisFrame());

    // Every system of the frame, the first included, sees the sampled flag.
    static std::vector<bool> seen;
    // A static vector keeps its contents when the test is repeated in one process.
    seen.clear();
    for (PlayerLoopUpdateFunction& update : GetPlayerLoopCallbacks().updates)
        update = [] { seen.push_back(IsWorldPlayingThisFrame()); };
    PlayerLoop();
    ASSERT_TRUE(IsGamePlaying());
    // The length counts too: it shows that each system ran, with no fixed pass because there is no
    // time manager.
    EXPECT_EQ(seen, std::vector<bool>(ExpectedFrame(0).size(), true));
    EXPECT_TRUE(IsWorldPlayingThisFrame());
}

// A replacement tree: root, one group with a delegate node and a slot node.
void SetPendingReplacementTree(ScriptingMethod* method)
{
    PlayerLoopTree tree(kMemDynamicArray);
    tree.resize_initialized(4);
    // The count covers all nodes below, not just direct children: the group and its two leaves
    // make 3. The leaves keep 0.
    tree[0].descendantCount = 3;
    tree[1].descendantCount = 2;
    tree[2].delegateMethod = method;
    tree[3].updateFunction = &GetPlayerLoopCallbacks().updates[kPlayerLoop_Update_DirectorUpdate];
    // Hands the array over; the local tree must not be used after the move.
    SetPendingPlayerLoop(std::move(tree));
}

TEST_F(PlayerLoopTest, PendingTreeIsSwitchedToAtTheNextFrameAndQuitResetsToTheDefault)
{
    InstallAllRecorders();
    PlayerLoop();
    // An invented address that serves only as an identity to compare; the test never reads through
    // it.
    ScriptingMethod* const method = reinterpret_cast<ScriptingMethod*>(0x77);
    SetPendingReplacementTree(method);
    // Setting a pending tree doesn't disturb the current one; the switch happens inside the next
    // PlayerLoop call.
    EXPECT_EQ(GetCurrentPlayerLoopRoot(), &GetDefaultPlayerLoop()[0]);

    gJournal.clear();
    PlayerLoop();
    EXPECT_EQ(gJournal, std::vector<int>{kPlayerLoop_Update_DirectorUpdate});
    ASSERT_EQ(scripting.delegateCalls.size(), 1u);
    EXPECT_EQ(scripting.delegateCalls[0].second, method);
    EXPECT_EQ(scripting.delegateCalls[0].first, nullptr);

    // A second replacement goes to the other spare array; the first is freed at the switch.
    SetPendingReplacementTree(method);
    // Kept for comparison only. The array it points into is gone after the switch, so it must not
    // be read then.
    const PlayerLoopNode* const walked = GetCurrentPlayerLoopRoot();
    PlayerLoop();
    EXPECT_NE(GetCurrentPlayerLoopRoot(), walked);
    EXPECT_EQ(scripting.delegateCalls.size(), 2u);

    GetGlobalCallbacks().playerQuitting.Invoke();
    gJournal.clear();
    PlayerLoop();
    EXPECT_EQ(GetCurrentPlayerLoopRoot(), &GetDefaultPlayerLoop()[0]);
    EXPECT_EQ(gJournal, ExpectedFrame(0));
    // Still two calls: the replacement tree was not walked again after the quit.
    EXPECT_EQ(scripting.delegateCalls.size(), 2u);
}

TEST_F(PlayerLoopTest, QuitDuringAWalkOfAReplacementTreeKeepsThatTreeUntilTheSwitch)
{
    PlayerLoop();
    SetPendingReplacementTree(reinterpret_cast<ScriptingMethod*>(0x77));
    // The delegate node quits; the slot node after it must still be read safely.
    scripting.onInvoke = [] { GetGlobalCallbacks().playerQuitting.Invoke(); };
    GetPlayerLoopCallbacks().updates[kPlayerLoop_Update_DirectorUpdate] = kRecorders[kPlayerLoop_Update_DirectorUpdate];
    PlayerLoop();
    // The entry comes from the node behind the one that quit, so the walk went on to the end of
    // the replacement tree.
    EXPECT_EQ(gJournal, std::vector<int>{kPlayerLoop_Update_DirectorUpdate});
    scripting.onInvoke = nullptr;

    PlayerLoop();
    EXPECT_EQ(GetCurrentPlayerLoopRoot(), &GetDefaultPlayerLoop()[0]);
}

TEST_F(PlayerLoopTest, FramesAfterTheFirstAllocateNothing)
{
    // The first frame builds the default tree and may allocate, so it runs before counting starts.
    PlayerLoop();
    {
        orvan::test::AllocationCounter counter;
        PlayerLoop();
        EXPECT_EQ(counter.Allocations(), 0);
    }
    // Trivial functions in every slot, with a time manager driving three fixed passes.
    TimeManager& clock = LoadTimeManager();
    // The recorders won't do here: growing the journal would itself allocate and be counted.
    for (int i = 0; i < kPlayerLoopSystemCount; ++i)
        GetPlayerLoopCallbacks().updates[i] = [] {};
    clock.AdvanceFrame();
    gRawNow = 1.5;
    clock.AdvanceFrame();
    gRawNow = 1.565;
    clock.AdvanceFrame();
    orvan::test::AllocationCounter counter;
    PlayerLoop();
    EXPECT_EQ(counter.Allocations(), 0);
}
}
