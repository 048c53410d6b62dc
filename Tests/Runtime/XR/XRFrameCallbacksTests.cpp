/*
 * Checks how XR work hangs on the player loop: XRFrameCallbacks fills three step slots and three
 * frame hooks in the process-wide loop table, and these run lists of registered functions.
 * Recording functions append to one shared list of strings, so a test can compare the order of a
 * whole frame. SetUp creates the callbacks on a zeroed table, and RunFrame may be called only
 * while they exist, since it calls the slots without checking them.
 */
#include "Runtime/XR/XRFrameCallbacks.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/PlayerLoop/PlayerLoopCallbacks.h"
#include "Runtime/XR/XRInputManager.h"
#include "Runtime/XR/XRInputSubsystemManager.h"
#include "Runtime/XR/XRInputToISX.h"
#include "Runtime/XR/XRInputTracking.h"
#include "Tests/Support/AllocationCounter.h"
#include "Tests/Support/XR/TestXRDevices.h"

namespace
{
std::vector<std::string> s_Calls;

// Each N is a separate function with its own address, so it can be registered on a list of its
// own; N must stay within the eight names, 0 to 7.
template <int N>
void Record()
{
    static const char* const kNames[] = {"early", "early after", "update", "fixed", "started", "complete",
        "post present", "synced"};
    s_Calls.push_back(kNames[N]);
}

void RecordSync()
{
    s_Calls.push_back("sync graphics");
}

// userData is read as a zero-terminated string, so what is registered with it must outlive the
// registration.
void RecordPause(const void* userData, bool paused)
{
    s_Calls.push_back(std::string(static_cast<const char*>(userData)) + (paused ? " paused" : " resumed"));
}

class XRFrameCallbacksTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The table is shared by the whole process, so it is zeroed before creation fills it, and
        // again in TearDown.
        std::memset(&GetPlayerLoopCallbacks(), 0, sizeof(PlayerLoopCallbacks));
        s_Calls.clear();
        CreateXRFrameCallbacks();
        XRFrameCallbacks::Get().syncGraphics = &RecordSync;
    }
    void TearDown() override
    {
        // The manager is subscribed to lists inside XRFrameCallbacks, so it goes first.
        DestroyXRInputSubsystemManager();
        DestroyXRFrameCallbacks();
        std::memset(&GetPlayerLoopCallbacks(), 0, sizeof(PlayerLoopCallbacks));
    }

    static PlayerLoopCallbacks& Loop() { return GetPlayerLoopCallbacks(); }

    // What the player loop runs of XR in one frame with rendering on: the three step slots and
    // the three frame hooks, in frame order.
    static void RunFrame()
    {
        Loop().updates[kPlayerLoop_Initialization_XREarlyUpdate]();
        Loop().updates[kPlayerLoop_EarlyUpdate_XRUpdate]();
        Loop().updates[kPlayerLoop_FixedUpdate_XRFixedUpdate]();
        Loop().hooks.frameStartedXR();
        Loop().hooks.frameCompleteXR();
        Loop().hooks.framePostPresentXR();
    }
};
}

TEST_F(XRFrameCallbacksTest, EachListRunsInItsStepAndTheSyncedListOnlyAfterAGraphicsSync)
{
    XRFrameCallbacks& callbacks = XRFrameCallbacks::Get();
    // Registered ahead of the list that must run before it, so the expected order cannot come from
    // the order of registration.
    callbacks.xrEarlyUpdateAfter.Register(&Record<1>);
    callbacks.xrEarlyUpdate.Register(&Record<0>);
    callbacks.xrUpdate.Register(&Record<2>);
    callbacks.xrFixedUpdate.Register(&Record<3>);
    callbacks.frameStarted.Register(&Record<4>);
    callbacks.frameComplete.Register(&Record<5>);
    callbacks.framePostPresent.Register(&Record<6>);

    RunFrame();
    EXPECT_EQ(s_Calls, (std::vector<std::string>{"early", "early after", "update", "fixed", "started", "complete",
                           "post present"}))
        << "an empty synced list causes no graphics synchronisation";

    s_Calls.clear();
    // Registered last and still run before frameStarted, with the graphics synchronisation ahead
    // of both.
    callbacks.frameStartedSynced.Register(&Record<7>);
    Loop().hooks.frameStartedXR();
    EXPECT_EQ(s_Calls, (std::vector<std::string>{"sync graphics", "synced", "started"}));
}

TEST_F(XRFrameCallbacksTest, PauseChangesReachTheListWithUserData)
{
    static const char kName[] = "headset";
    XRFrameCallbacks::Get().pauseChanged.Register(nullptr, &RecordPause, kName);
    GetGlobalCallbacks().playerPauseChanged.Invoke(true);
    GetGlobalCallbacks().playerPauseChanged.Invoke(false);
    EXPECT_EQ(s_Calls, (std::vector<std::string>{"headset paused", "headset resumed"}));
}

TEST_F(XRFrameCallbacksTest, TheManagerUpdatesEarlyThenLateEveryFrame)
{
    orvan::test::TestXRProvider provider;
    XRInputSubsystemManager::Get().AddProvider(&provider);
    RunFrame();
    RunFrame();
    // false is the early update and true the late one, so each frame gives one of each.
    EXPECT_EQ(provider.updates, (std::vector<bool>{false, true, false, true}));
    // A second manager made on the same callbacks subscribes nothing twice.
    XRInputSubsystemManager second(XRFrameCallbacks::Get());
    EXPECT_EQ(XRFrameCallbacks::Get().xrUpdate.GetCount(), 1u);
    EXPECT_EQ(XRFrameCallbacks::Get().frameStarted.GetCount(), 1u);
}

TEST_F(XRFrameCallbacksTest, WithNoProviderAFramesXRUpdatesAllocateNothing)
{
    // The player's listeners, all of them with nothing to do; the tracking nodes past the first scene load.
    XRInputManager joysticks(XRInputSubsystemManager::Get());
    XRInputToISX bridge(XRInputSubsystemManager::Get());
    XRInputTracking tracking(XRInputSubsystemManager::Get());
    tracking.SetReady();
    // A frame run before counting, so that storage set up on first use does not show; the counter
    // covers the three frames after it.
    RunFrame();
    orvan::test::AllocationCounter counter;
    for (int frame = 0; frame < 3; ++frame)
        RunFrame();
    EXPECT_EQ(counter.Allocations(), 0);
}

TEST_F(XRFrameCallbacksTest, ShutdownEmptiesTheSlotsItFilled)
{
    // Without this check the null checks below would also pass if the slots had never been filled.
    EXPECT_NE(Loop().updates[kPlayerLoop_EarlyUpdate_XRUpdate], nullptr);
    // TearDown calls this a second time, so destroying twice must do no harm.
    DestroyXRFrameCallbacks();
    EXPECT_EQ(Loop().updates[kPlayerLoop_Initialization_XREarlyUpdate], nullptr);
    EXPECT_EQ(Loop().updates[kPlayerLoop_EarlyUpdate_XRUpdate], nullptr);
    EXPECT_EQ(Loop().updates[kPlayerLoop_FixedUpdate_XRFixedUpdate], nullptr);
    EXPECT_EQ(Loop().hooks.frameStartedXR, nullptr);
    EXPECT_EQ(Loop().hooks.frameCompleteXR, nullptr);
    EXPECT_EQ(Loop().hooks.framePostPresentXR, nullptr);
    // A pause after shutdown reaches nothing.
    GetGlobalCallbacks().playerPauseChanged.Invoke(true);
    EXPECT_EQ(XRFrameCallbacks::GetIfCreated(), nullptr);
}
