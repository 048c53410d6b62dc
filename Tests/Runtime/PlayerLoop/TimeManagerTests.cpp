/*
 * Runs a TimeManager against a raw clock that the tests move by hand, so the expected times can be
 * worked out exactly. A frame moves the fake clock and advances the manager, and fixed steps are
 * then drawn until the manager refuses another, which also switches the active clock back to the
 * frame clock. After a restart the first two frames follow special rules, so most tests get past
 * them with a shared helper before they measure. The later tests cover the stored form of the
 * settings and the calls that read the manager through its global slot.
 */
#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/Objects/GameClock.h"
#include "Runtime/Objects/GlobalManagers.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/PlayerLoop/TimeBindings.h"
#include "Runtime/PlayerLoop/TimeManager.h"
#include "Runtime/Serialize/ConvertingReadTransfer.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/MemoryStreamTransfers.h"
#include "Tests/Support/Objects/ObjectTestEnvironment.h"
#include "Tests/Support/StoredObject.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
using orvan::test::AddValueNode;
using orvan::test::DescribedTypeTree;
using orvan::test::MemoryReadTransfer;
using orvan::test::MemoryWriteTransfer;
using orvan::test::RootNode;
using orvan::test::StoredObject;

// The time that the manager sees. It changes just where a test or the fixture sets it, so no real
// time leaks into the results.
double gTimeRawNow = 0.0;
double FakeTimeRawClock()
{
    return gTimeRawNow;
}

// Counted by a plain function because the callback list takes a function pointer. The test that
// uses it sets it to 0 first.
int gRestartCallbacks = 0;
void CountRestart()
{
    ++gRestartCallbacks;
}

class TimeManagerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        EnsureObjectSystemStarted();
        // Installed before the manager exists, so that its first clock reading already comes from
        // the fake.
        SetTimeManagerRawClock(&FakeTimeRawClock);
        // A start value other than 0 shows that the manager measures from its restart: a raw
        // reading that slipped through would be off by 100.
        gTimeRawNow = 100.0;
        time = CreateObject<TimeManager>(kMemResource);
        // Default values first, then the clamping, then the wake-up, so the manager wakes with
        // consistent settings.
        time->Reset();
        time->CheckConsistency();
        time->AwakeAfterLoad(kDefaultAwakeFromLoad);
    }
    void TearDown() override
    {
        // Some tests put the manager in the global slot. It is taken out before the delete, so the
        // slot does not keep a dangling pointer.
        if (GetGlobalManager(kTimeManagerIndex) == time)
            SetGlobalManager(kTimeManagerIndex, nullptr);
        DeleteObject(time);
        SetTimeManagerRawClock(nullptr);
    }

    // Restarts as the player does and runs the two frames after it (no advance, then 0.02 x scale).
    void StartPlaying(float scale = 1.0f)
    {
        // The scale is set before the restart because the second frame already uses it. With scale
        // 2 the helper leaves the time at 0.04 after two frames, with the fixed steps due up to
        // there already run.
        time->SetTimeScale(scale);
        time->RestartClocks(true);
        Frame(0.0);
        // Draws the forced step at time 0, so it is not counted among the steps of a later frame.
        while (time->AdvanceFixedStep())
        {
        }
        // The raw clock does not move, yet this frame advances by the fixed step times the scale.
        // The helper therefore adds nothing to the real time since startup.
        Frame(0.0);
        RunFixedSteps();
    }

    void Frame(double rawAdvance)
    {
        // The clock moves first, since AdvanceFrame reads it to find out how long the frame took.
        gTimeRawNow += rawAdvance;
        time->AdvanceFrame();
    }

    // Returns how many steps the frame was due. The final call, which returns false, is needed
    // too, because it puts the frame clock back as the active one.
    int RunFixedSteps()
    {
        int steps = 0;
        while (time->AdvanceFixedStep())
            ++steps;
        return steps;
    }

    TimeManager* time = nullptr;
};

TEST_F(TimeManagerTest, ResetGivesTheDefaultSettings)
{
    EXPECT_EQ(time->GetFixedDeltaTime(), 0.02f);
    EXPECT_EQ(time->GetMaximumTimestep(), 0.33333334f);
    EXPECT_EQ(time->GetTimeScale(), 1.0f);
    EXPECT_EQ(time->GetMaximumParticleTimestep(), 0.03f);
    // The inverse of the default step: 1 / 0.02 = 50.
    EXPECT_EQ(time->GetFixedClock().inverseDeltaTime, 50.0f);
    EXPECT_EQ(time->GetFixedClock().smoothDeltaTime, 0.02f);
}

TEST_F(TimeManagerTest, CheckConsistencyClampsStoredSettings)
{
    struct Case
    {
        float fixed, maximum, particle;
        float expectedFixed, expectedMaximum, expectedParticle;
    };
    // The fixed step is limited to the range 0.0001 to 10, and the other two may not be smaller
    // than the result. In the second row 50 becomes 10, and both maxima rise to that 10 and not to
    // the stored 50. In the third row the maximum of 0.01 is lifted to the fixed step 0.02, and in
    // the last row the particle step goes from 0.01 to 0.05.
    const Case cases[] = {
        {0.0f, 0.33333334f, 0.03f, 0.0001f, 0.33333334f, 0.03f},
        {50.0f, 0.33333334f, 0.03f, 10.0f, 10.0f, 10.0f},
        {0.02f, 0.01f, 0.03f, 0.02f, 0.02f, 0.03f},
        {0.05f, 0.33333334f, 0.01f, 0.05f, 0.33333334f, 0.05f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.fixed);
        time->SetFixedTimestep(c.fixed);
        time->SetMaximumTimestep(c.maximum);
        time->SetMaximumParticleTimestep(c.particle);
        time->CheckConsistency();
        EXPECT_EQ(time->GetFixedDeltaTime(), c.expectedFixed);
        EXPECT_EQ(time->GetMaximumTimestep(), c.expectedMaximum);
        EXPECT_EQ(time->GetMaximumParticleTimestep(), c.expectedParticle);
    }
}

TEST_F(TimeManagerTest, AfterARestartTheFirstFrameHoldsAndTheSecondTakesTheFixedStep)
{
    gRestartCallbacks = 0;
    // Registered around the restart alone, so the count covers that one call and no pointer to the
    // test function stays in the global list.
    GetGlobalCallbacks().timeManagerReset.Register(&CountRestart);
    time->SetTimeScale(2.0f);
    time->RestartClocks(true);
    GetGlobalCallbacks().timeManagerReset.Unregister(&CountRestart);
    EXPECT_EQ(gRestartCallbacks, 1);
    EXPECT_EQ(time->GetDeltaTime(), 0.02f);
    EXPECT_EQ(time->GetInvDeltaTime(), 50.0f);
    EXPECT_EQ(time->GetFrameCount(), 0);

    // Half a second passes on the raw clock, but the game time holds at 0. The real time does
    // count it.
    Frame(0.5);
    EXPECT_EQ(time->GetCurrentTime(), 0.0);
    EXPECT_EQ(time->GetFrameCount(), 1);
    EXPECT_EQ(time->GetRealtimeSinceStartup(), 0.5);

    // The forced first step runs at time 0 without advancing the fixed clock.
    EXPECT_TRUE(time->HasPendingFixedStep());
    EXPECT_TRUE(time->AdvanceFixedStep());
    EXPECT_EQ(time->GetFixedTime(), 0.0);
    EXPECT_TRUE(time->IsUsingFixedTimeStep());
    EXPECT_EQ(time->GetDeltaTime(), 0.02f);
    // Just one step is forced. With the frame time still at 0, no second one is due.
    EXPECT_FALSE(time->AdvanceFixedStep());

    // However long the frame took: 0.02 x scale.
    Frame(3.0);
    // The casts repeat the manager's arithmetic: a float product, kept as a double and returned as
    // a float. This lets the comparison be exact.
    EXPECT_EQ(time->GetDeltaTime(), static_cast<float>(static_cast<double>(0.02f * 2.0f)));
    EXPECT_EQ(time->GetSmoothDeltaTime(), time->GetDeltaTime());
    EXPECT_EQ(time->GetFrameCount(), 2);
    // The frame time is now 0.04, which makes room for the steps at 0.02 and 0.04.
    EXPECT_EQ(RunFixedSteps(), 2);
}

TEST_F(TimeManagerTest, TimeScaleOneFollowsTheRawClockExactly)
{
    struct Case
    {
        float scale;
        bool followsRawClock;
    };
    // The second value is not exactly 1 but close enough to be treated as 1. At 1.01 the scaled
    // steps are used and a small rounding error has to be allowed.
    const Case cases[] = {{1.0f, true}, {1.0000005f, true}, {1.01f, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.scale);
        StartPlaying(c.scale);
        const double start = time->GetCurrentTime();
        const double rawStart = gTimeRawNow;
        for (int i = 0; i < 100; ++i)
            Frame(0.0123456789);
        const double rawElapsed = gTimeRawNow - rawStart;
        // Exact equality after 100 frames means that the time comes from the raw clock's total.
        // Adding up 100 separately rounded steps could drift away from it.
        if (c.followsRawClock)
            EXPECT_EQ(time->GetCurrentTime(), start + rawElapsed);
        else
            EXPECT_NEAR(time->GetCurrentTime() - start, rawElapsed * c.scale, 1e-5);
    }
}

TEST_F(TimeManagerTest, AStallAdvancesOnlyTheMaximumStepAndBoundsTheFixedSteps)
{
    StartPlaying();
    for (int i = 0; i < 10; ++i)
    {
        Frame(1.0 / 60.0);
        RunFixedSteps();
    }
    const double before = time->GetCurrentTime();
    Frame(5.0);
    EXPECT_FLOAT_EQ(static_cast<float>(time->GetCurrentTime() - before), 0.33333334f);
    const int steps = RunFixedSteps();
    // The capped frame holds 0.3333 / 0.02 = 16.67 steps. What was left over from the earlier
    // frames decides whether 16 or 17 of them fall due.
    EXPECT_TRUE(steps == 16 || steps == 17) << steps;

    // The time lost in the stall is not caught up afterwards.
    const double afterStall = time->GetCurrentTime();
    Frame(0.01);
    EXPECT_NEAR(time->GetCurrentTime() - afterStall, 0.01, 1e-9);
}

TEST_F(TimeManagerTest, FixedStepsOfOneFrameStayBoundedAtAnyTimeScale)
{
    StartPlaying(6.0f);
    // 0.33333334 / 0.02 is 16.67, rounded up to 17. The time scale of 6 does not raise the limit.
    EXPECT_EQ(time->GetMaximumFixedStepsPerFrame(), 17);
    Frame(5.0);
    EXPECT_FLOAT_EQ(static_cast<float>(time->GetDeltaTime()), 0.33333334f * 6.0f);
    // The frame advances by about 2 seconds of game time, which would be 100 steps of 0.02, but it
    // stops at 17.
    EXPECT_EQ(RunFixedSteps(), 17);
    // The backlog beyond the bound is dropped: the fixed clock is within one step of the frame.
    EXPECT_LE(time->GetFixedTime(), time->GetFrameTime());
    EXPECT_GT(time->GetFixedTime() + time->GetFixedDeltaTime(), time->GetFrameTime());
    EXPECT_EQ(time->GetActiveClock().currentTime, time->GetFrameTime());

    // A normal frame at 6x runs its five steps.
    Frame(1.0 / 60.0);
    // One sixtieth of a second at 6x is 0.1 of game time, or five steps. Depending on where the
    // fixed clock was left, the fifth can fall into the next frame.
    const int steps = RunFixedSteps();
    EXPECT_TRUE(steps == 4 || steps == 5) << steps;
}

TEST_F(TimeManagerTest, FramesCloserThanTheMinimumStillAdvance)
{
    StartPlaying(3.0f);
    const double before = time->GetCurrentTime();
    // One microsecond is below the minimum frame length of 0.00001, so the frame is treated as
    // that long and then scaled by 3.
    Frame(0.000001);
    EXPECT_EQ(time->GetCurrentTime(), before + static_cast<double>(3.0f * 0.00001f));
    EXPECT_EQ(time->GetInvDeltaTime(), 1.0f / time->GetDeltaTime());

    // A step at or below the minimum has the inverse delta 1.
    time->SetTimeScale(0.5f);
    // Scaled by 0.5, the step is 0.000005. This is under the minimum, so the inverse is given as 1
    // and not as 200000.
    Frame(0.000001);
    EXPECT_EQ(time->GetDeltaTime(), static_cast<float>(static_cast<double>(0.5f * 0.00001f)));
    EXPECT_EQ(time->GetInvDeltaTime(), 1.0f);
}

TEST_F(TimeManagerTest, TimeScaleZeroStopsTheFrameClockAndTheFixedSteps)
{
    StartPlaying();
    Frame(0.1);
    RunFixedSteps();
    time->SetTimeScale(0.0f);
    const double before = time->GetCurrentTime();
    // A copy taken by value, so the fields can be compared after the manager has moved on.
    const TimeRecord fixedBefore = time->GetFixedClock();
    Frame(0.1);
    EXPECT_EQ(time->GetCurrentTime(), before);
    EXPECT_EQ(time->GetDeltaTime(), 0.0f);
    // A step of 0 has no inverse, so the manager reports 1 and callers that multiply by it still
    // get a finite number.
    EXPECT_EQ(time->GetInvDeltaTime(), 1.0f);
    EXPECT_EQ(RunFixedSteps(), 0);
    EXPECT_EQ(time->GetFixedClock().unscaledTime, fixedBefore.unscaledTime);
    EXPECT_EQ(time->GetFixedClock().unscaledDeltaTime, fixedBefore.unscaledDeltaTime);
}

TEST_F(TimeManagerTest, NegativeTimeScaleIsRefusedWithAnError)
{
    orvan::test::LogCapture log;
    time->SetTimeScale(-1.0f);
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"Time.timeScale is out of range. The value cannot be less than 0.0"});
    EXPECT_EQ(log.Entries()[0].type, LogType_Error);
    // The refused value is not clamped to 0 but dropped, and the previous scale stays in force.
    EXPECT_EQ(time->GetTimeScale(), 1.0f);
    time->SetTimeScale(0.0f);
    EXPECT_EQ(time->GetTimeScale(), 0.0f);
    time->SetTimeScale(100.0f);
    EXPECT_EQ(time->GetTimeScale(), 100.0f);
    // Neither 0 nor 100 added a message, so 0 is an allowed lower bound and 100 is accepted as
    // well.
    EXPECT_EQ(log.Count(), 1u);
}

TEST_F(TimeManagerTest, SceneLoadSkipsAFrameAndRestartsTheTimeSinceLoad)
{
    StartPlaying(2.0f);
    Frame(0.25);
    const double loadedAt = time->GetCurrentTime();
    time->MarkSceneLoaded();
    // The first frame after a scene load holds the time, as after a restart, so the second spent
    // loading does not reach the game.
    Frame(1.0);
    EXPECT_EQ(time->GetCurrentTime(), loadedAt);
    EXPECT_EQ(time->GetTimeSinceSceneLoad(), 0.0);
    Frame(1.0);
    EXPECT_EQ(time->GetDeltaTime(), static_cast<float>(static_cast<double>(0.02f * 2.0f)));
    // The second frame takes 0.02 x 2 = 0.04 however long it really was, and the time since the
    // load starts from there.
    EXPECT_NEAR(time->GetTimeSinceSceneLoad(), 0.04, 1e-7);
}

TEST_F(TimeManagerTest, PauseChangeDropsThePausedTime)
{
    StartPlaying();
    time->MarkPauseChanged();
    // Unlike a scene load, a pause change holds no frame: the next one advances at once by the
    // fixed step of 0.02, and the 30 seconds are dropped.
    Frame(30.0);
    EXPECT_EQ(time->GetDeltaTime(), 0.02f);
    Frame(0.01);
    EXPECT_NEAR(time->GetDeltaTime(), 0.01, 1e-6);
}

TEST_F(TimeManagerTest, EndOfTheFixedStepsPutsTheFrameClockBack)
{
    StartPlaying();
    Frame(0.05);
    EXPECT_TRUE(time->AdvanceFixedStep());
    // While a fixed step runs, the active clock is the fixed clock, so the current time and the
    // delta are those of the step.
    EXPECT_EQ(time->GetCurrentTime(), time->GetFixedTime());
    EXPECT_EQ(time->GetDeltaTime(), 0.02f);
    while (time->AdvanceFixedStep())
    {
    }
    EXPECT_FALSE(time->IsUsingFixedTimeStep());
    // Comparing the bytes covers the whole record, so a field left over from the fixed clock would
    // show up even if no getter reads it.
    EXPECT_EQ(std::memcmp(&time->GetActiveClock(), &time->GetFrameClock(), sizeof(TimeRecord)), 0);
    EXPECT_FALSE(time->HasPendingFixedStep());
}

TEST_F(TimeManagerTest, TheObjectModelsClockReadsTheLoadedManager)
{
    GameClock* clock = GetGameClock();
    ASSERT_NE(clock, nullptr);
    // No manager is in the global slot yet, and the clock answers 0 frames. The same clock object
    // finds the manager once the slot is filled below.
    EXPECT_EQ(clock->GetFrameCount(), 0);
    SetGlobalManager(kTimeManagerIndex, time);
    StartPlaying();
    Frame(0.1);
    // Two frames from StartPlaying and the one above.
    EXPECT_EQ(clock->GetFrameCount(), 3);
    EXPECT_EQ(clock->GetFrameTime(), time->GetFrameTime());
    EXPECT_EQ(clock->GetDeltaTime(), time->GetDeltaTime());
    EXPECT_EQ(clock->GetSmoothDeltaTime(), time->GetSmoothDeltaTime());
    time->MarkSceneLoaded();
    Frame(0.1);
    // Makes sure that the two times differ. Otherwise the next check would also pass for a clock
    // that returned the wrong one.
    EXPECT_NE(time->GetTimeSinceSceneLoad(), time->GetCurrentTime());
    EXPECT_EQ(clock->GetTimeSinceSceneLoad(), time->GetTimeSinceSceneLoad());
    EXPECT_EQ(GetTimeManagerPtr(), time);
}

// The stored settings in file order.
std::vector<uint8_t> SettingsBytes(float fixed, float maximum, float scale, float particle)
{
    // Four floats of 4 bytes each, packed without padding and copied in the machine's own byte
    // order.
    std::vector<uint8_t> bytes(16);
    std::memcpy(&bytes[0], &fixed, 4);
    std::memcpy(&bytes[4], &maximum, 4);
    std::memcpy(&bytes[8], &scale, 4);
    std::memcpy(&bytes[12], &particle, 4);
    return bytes;
}

TEST_F(TimeManagerTest, BinaryFormIsFourFloatsInOrder)
{
    time->SetFixedTimestep(0.01f);
    time->SetTimeScale(6.0f);
    MemoryWriteTransfer writer;
    time->TransferWrite(writer);
    const std::vector<uint8_t> bytes = writer.Bytes();
    // The fixed step and the scale were changed, while the two maxima still have their defaults. A
    // swapped pair of fields would therefore show.
    EXPECT_EQ(bytes, SettingsBytes(0.01f, 0.33333334f, 6.0f, 0.03f));

    TimeManager* copy = CreateObject<TimeManager>(kMemResource);
    MemoryReadTransfer reader(SettingsBytes(0.0f, 0.01f, 2.0f, 0.5f));
    copy->TransferRead(reader);
    EXPECT_EQ(reader.Position(), 16u);
    copy->CheckConsistency();
    EXPECT_EQ(copy->GetFixedDeltaTime(), 0.0001f);
    // The stored maximum of 0.01 survives, because the fixed step was raised just to 0.0001 and
    // the maximum is still above it.
    EXPECT_EQ(copy->GetMaximumTimestep(), 0.01f);
    EXPECT_EQ(copy->GetTimeScale(), 2.0f);
    EXPECT_EQ(copy->GetMaximumParticleTimestep(), 0.5f);
    DeleteObject(copy);
}

TEST_F(TimeManagerTest, TypeTreeDescribesTheFourFloats)
{
    TypeTree tree = DescribedTypeTree("TimeManager", [&](TypeTreeBuilderTransfer& b) { time->TransferTypeTree(b); });
    // One root node and one node for each of the four settings.
    ASSERT_EQ(tree.NodeCount(), 5u);
    const char* names[] = {"Base", "Fixed Timestep", "Maximum Allowed Timestep", "m_TimeScale", "Maximum Particle Timestep"};
    for (size_t i = 0; i < 5; ++i)
    {
        EXPECT_STREQ(tree.GetFieldName(tree.m_Nodes[i]), names[i]);
        EXPECT_STREQ(tree.GetTypeName(tree.m_Nodes[i]), i == 0 ? "TimeManager" : "float");
    }
    EXPECT_EQ(tree.m_Nodes[0].m_ByteSize, 16);
    for (size_t i = 1; i < 5; ++i)
        EXPECT_EQ(tree.m_Nodes[i].m_MetaFlag & 0x4000u, 0u);
}

TEST_F(TimeManagerTest, ConvertingReadFindsFieldsByNameAndKeepsMissingOnes)
{
    // Stored in another order, with the time scale missing and the fixed step as a double.
    std::vector<orvan::test::WrittenTypeTreeNode> nodes = RootNode("TimeManager");
    AddValueNode(nodes, 1, "float", "Maximum Particle Timestep", 4);
    AddValueNode(nodes, 1, "double", "Fixed Timestep", 8);
    AddValueNode(nodes, 1, "float", "Maximum Allowed Timestep", 4);
    // The layout follows the nodes: the particle step in bytes 0 to 3, the fixed step as a double
    // in 4 to 11 and the maximum in 12 to 15. The double starts at offset 4, so the values are
    // copied in with memcpy.
    std::vector<uint8_t> bytes(16);
    const float particle = 0.25f, maximum = 0.5f;
    const double fixed = 0.04;
    std::memcpy(&bytes[0], &particle, 4);
    std::memcpy(&bytes[4], &fixed, 8);
    std::memcpy(&bytes[12], &maximum, 4);
    StoredObject stored(nodes, bytes);
    // Set to something other than the default of 1, so the check below can tell a field that was
    // kept from one that was reset.
    time->SetTimeScale(3.0f);
    orvan::test::ReadAs(stored, [&](ConvertingReadTransfer& t) { time->TransferConvertingRead(t); }, "TimeManager");
    // The stored double was narrowed to a float on the way in.
    EXPECT_EQ(time->GetFixedDeltaTime(), 0.04f);
    EXPECT_EQ(time->GetMaximumTimestep(), 0.5f);
    EXPECT_EQ(time->GetTimeScale(), 3.0f);
    EXPECT_EQ(time->GetMaximumParticleTimestep(), 0.25f);
}

TEST_F(TimeManagerTest, WrittenFormReadsBackThroughItsOwnTypeTree)
{
    // These three values differ from the defaults, so the copy cannot pass by keeping what Reset
    // gave it. The particle step stays at its default on both sides.
    time->SetFixedTimestep(0.015f);
    time->SetMaximumTimestep(0.1f);
    time->SetTimeScale(0.5f);
    MemoryWriteTransfer writer;
    time->TransferWrite(writer);
    // Tree and bytes come from the same manager, so a field that the two describe differently
    // would be read back wrong.
    StoredObject stored(DescribedTypeTree("TimeManager", [&](TypeTreeBuilderTransfer& b) { time->TransferTypeTree(b); }), writer.Bytes());
    TimeManager* copy = CreateObject<TimeManager>(kMemResource);
    copy->Reset();
    orvan::test::ReadAs(stored, [&](ConvertingReadTransfer& t) { copy->TransferConvertingRead(t); }, "TimeManager");
    EXPECT_EQ(copy->GetFixedDeltaTime(), 0.015f);
    EXPECT_EQ(copy->GetMaximumTimestep(), 0.1f);
    EXPECT_EQ(copy->GetTimeScale(), 0.5f);
    EXPECT_EQ(copy->GetMaximumParticleTimestep(), 0.03f);
    DeleteObject(copy);
}
}

namespace
{
TEST_F(TimeManagerTest, TimeCallsReadTheActiveClockOfTheLoadedManager)
{
    // With no manager in the global slot the getter gives 0 and the setter below has nothing to
    // act on. Both must still return normally.
    EXPECT_EQ(Time_Get_DeltaTime(), 0.0f);
    Time_Set_TimeScale(2.0f);
    SetGlobalManager(kTimeManagerIndex, time);
    StartPlaying(2.0f);
    Frame(0.25);
    EXPECT_EQ(Time_Get_Time(), static_cast<float>(time->GetCurrentTime()));
    EXPECT_EQ(Time_Get_DeltaTime(), time->GetDeltaTime());
    EXPECT_EQ(Time_Get_FrameCount(), 3);
    EXPECT_EQ(Time_Get_TimeScale(), 2.0f);
    EXPECT_EQ(Time_Get_FixedDeltaTime(), 0.02f);
    // StartPlaying leaves the raw clock where it was, so the real time since the restart is just
    // the 0.25 of the frame above. The scale of 2 does not touch it.
    EXPECT_EQ(Time_Get_RealtimeSinceStartup(), 0.25f);
    ASSERT_TRUE(time->AdvanceFixedStep());
    // Between two fixed steps the same call reports the fixed time, so code that runs inside a
    // step sees the time of that step.
    EXPECT_EQ(Time_Get_Time(), static_cast<float>(time->GetFixedTime()));
    EXPECT_EQ(Time_Get_DeltaTime(), 0.02f);
    Time_Set_TimeScale(0.5f);
    EXPECT_EQ(time->GetTimeScale(), 0.5f);

    size_t count = 0;
    const TimeInternalCall* calls = GetTimeInternalCalls(count);
    ASSERT_EQ(count, 10u);
    // Checking the first and the last of the ten entries pins both ends of the table.
    EXPECT_STREQ(calls[0].fullName, "OrvanEngine.Time::get_time");
    EXPECT_STREQ(calls[9].fullName, "OrvanEngine.Time::get_realtimeSinceStartup");
}
}
