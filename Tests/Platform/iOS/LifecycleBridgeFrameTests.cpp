/*
 * Drives the bridge's running phase (frame steps, input pumping, pausing, focus and console
 * printing) against a recording engine. A test sets the engine's fields, calls a bridge function
 * and compares the text of the calls that reached the engine or the shell's hooks. TakeCalls hands
 * over what was recorded since it was last asked, so calls made during preparation are taken and
 * dropped first. The bridge remembers things between calls, such as a prepared pause or a first
 * scene still loading, so the table tests reset that state before each case.
 */
#include <thread>

#include "Runtime/Core/CommandLine.h"
#include "Runtime/Logging/ConsolePrint.h"
#include "Tests/Platform/iOS/BridgeTestFixture.h"
#include "Tests/Support/LogCapture.h"

namespace orvan::test
{
namespace
{
using Calls = std::vector<std::string>;

TEST_F(BridgeTest, FrameStepRunsThePlayerLoopOnceTheFirstSceneIsLoaded)
{
    // Without the splash the scene is loaded when this returns, so the very next frame can run the
    // player loop.
    BridgeLoadFirstScene();
    TakeCalls();
    BridgeFrame();
    EXPECT_EQ(TakeCalls(), (Calls{"SetFrameRenderEnabled(1)", "PlayerLoop"}));
    EXPECT_FALSE(IsBatchMode());

    // A step with true turns frame rendering off and switches batch mode on. Batch mode stays on
    // after the step, so the test switches it off again for the tests that follow.
    BridgePlayerLoopStep(true);
    EXPECT_EQ(TakeCalls(), (Calls{"SetFrameRenderEnabled(0)", "PlayerLoop"}));
    EXPECT_TRUE(IsBatchMode());
    SetBatchMode(false);
}

// Frames while the first scene loads behind the splash screen.
TEST_F(BridgeTest, FrameStepDrawsTheSplashUntilTheFirstSceneIsReady)
{
    // While the splash shows, the first frame allows the scene to activate and pauses the splash
    // timer, once, before it updates preloading. If the splash never shows, activation is allowed
    // after that update instead. With neither flag set, even a loaded scene is not activated and
    // both frames only draw.
    struct Case
    {
        const char* name;
        bool showing;
        bool finishedOrNotShown;
        bool done;
        Calls first;     // the first frame step
        Calls second;    // the next one
    } cases[] = {
        {"showing, loading", true, false, false,
         {"SetFrameRenderEnabled(1)", "scene.AllowActivation(1)", "PauseSplashTimer", "UpdatePreloading",
          "RenderFrameWithoutPlayerLoop(1)"},
         {"SetFrameRenderEnabled(1)", "UpdatePreloading", "RenderFrameWithoutPlayerLoop(1)"}},
        {"showing, loaded", true, false, true,
         {"SetFrameRenderEnabled(1)", "scene.AllowActivation(1)", "PauseSplashTimer", "UpdatePreloading",
          "scene.Release", "ResumeSplashTimer", "PlayerLoop"},
         {"SetFrameRenderEnabled(1)", "PlayerLoop"}},
        {"not showing yet", false, false, true,
         {"SetFrameRenderEnabled(1)", "UpdatePreloading", "RenderFrameWithoutPlayerLoop(1)"},
         {"SetFrameRenderEnabled(1)", "UpdatePreloading", "RenderFrameWithoutPlayerLoop(1)"}},
        // A splash that never shows still lets the first scene activate.
        {"never shown, loading", false, true, false,
         {"SetFrameRenderEnabled(1)", "UpdatePreloading", "scene.AllowActivation(1)", "RenderFrameWithoutPlayerLoop(1)"},
         {"SetFrameRenderEnabled(1)", "UpdatePreloading", "RenderFrameWithoutPlayerLoop(1)"}},
        {"never shown, loaded", false, true, true,
         {"SetFrameRenderEnabled(1)", "UpdatePreloading", "scene.AllowActivation(1)", "scene.Release", "PlayerLoop"},
         {"SetFrameRenderEnabled(1)", "PlayerLoop"}},
    };
    for (const Case& c : cases)
    {
        // Clears what the previous case left in the bridge, or the calls made only on the first
        // frame would be missing here.
        ResetLifecycleBridgeState();
        // The cases share one scene object, and a case that reaches the player loop leaves its
        // reference count at 0, so both fields are set again.
        engine.scene.allowed = true;
        engine.scene.references = 1;
        engine.settings.splashScreenEnabled = true;
        engine.splashShowing = c.showing;
        engine.splashFinishedOrNotShown = c.finishedOrNotShown;
        engine.scene.done = c.done;
        BridgeLoadFirstScene();
        TakeCalls();
        BridgeFrame();
        EXPECT_EQ(TakeCalls(), c.first) << c.name;
        BridgeFrame();
        EXPECT_EQ(TakeCalls(), c.second) << c.name;
        // The bridge gives up its one reference when the scene is released and the player loop
        // takes over. A case whose second frame still draws the splash must therefore keep the
        // count at 1.
        EXPECT_EQ(engine.scene.references, c.second.back() == "PlayerLoop" ? 0 : 1) << c.name;
    }
}

TEST_F(BridgeTest, InputPumpRunsOnlyWhileRunningAfterTheSplashAndResetsTouchesOnce)
{
    // Neither pump does anything, the first because the player is paused and the second because
    // the splash is not over. They do not use up the touch reset either: it still comes with the
    // first pump that runs.
    engine.playerPause = 2;
    BridgePumpInput();
    engine.playerPause = 0;
    engine.splashFinishedOrNotShown = false;
    BridgePumpInput();
    EXPECT_EQ(TakeCalls(), Calls{});

    engine.splashFinishedOrNotShown = true;
    BridgePumpInput();
    EXPECT_EQ(TakeCalls(), (Calls{"hook.touchStateReset", "hook.sensorsUpdateGyro", "hook.sensorsUpdateAcceleration",
                                  "hook.touchFrameStep"}));
    BridgePumpInput();
    EXPECT_EQ(TakeCalls(), (Calls{"hook.sensorsUpdateGyro", "hook.sensorsUpdateAcceleration", "hook.touchFrameStep"}));
}

TEST_F(BridgeTest, PauseMessageIsDeferredWhenPreparedAndSentOtherwise)
{
    // A prepare call that takes effect makes OrvanPause raise a focus event in place of the pause
    // message. It has no effect if the opposite focus event is pending or the player is already in
    // the requested state, and the message is then sent directly.
    struct Case
    {
        const char* name;
        int pauseBefore;
        bool focusLostPending;
        bool focusGainedPending;
        void (*prepare)();
        int pause;
        Calls calls;
    } cases[] = {
        {"pause after prepare", 0, false, false, BridgePrepareForPause, 1,
         {"RaiseFocusLost", "SetPlayerPause(2,1)", "FlushPlayerPrefs"}},
        {"pause without prepare", 0, false, false, nullptr, 1,
         {"SendApplicationPauseMessage(1)", "SetPlayerPause(2,1)", "FlushPlayerPrefs"}},
        {"prepare while a resume is pending", 0, false, true, BridgePrepareForPause, 1,
         {"SendApplicationPauseMessage(1)", "SetPlayerPause(2,1)", "FlushPlayerPrefs"}},
        {"prepare while already paused", 2, false, false, BridgePrepareForPause, 1,
         {"SendApplicationPauseMessage(1)", "SetPlayerPause(2,1)", "FlushPlayerPrefs"}},
        {"resume after prepare", 2, false, false, BridgePrepareForResume, 0,
         {"RaiseFocusGained", "SetPlayerPause(0,1)", "FlushPlayerPrefs"}},
        {"resume while a pause is pending", 2, true, false, BridgePrepareForResume, 0,
         {"SendApplicationPauseMessage(0)", "SetPlayerPause(0,1)", "FlushPlayerPrefs"}},
        {"resume when running", 0, false, false, BridgePrepareForResume, 0,
         {"SendApplicationPauseMessage(0)", "SetPlayerPause(0,1)", "FlushPlayerPrefs"}},
    };
    for (const Case& c : cases)
    {
        // Drops a prepare left over from the case before, which would otherwise change which
        // message this one sends.
        ResetLifecycleBridgeState();
        engine.playerPause = c.pauseBefore;
        engine.focusLostPending = c.focusLostPending;
        engine.focusGainedPending = c.focusGainedPending;
        if (c.prepare)
            c.prepare();
        OrvanPause(c.pause);
        EXPECT_EQ(TakeCalls(), c.calls) << c.name;
        EXPECT_EQ(BridgeIsPaused(), c.pause != 0) << c.name;
        // The deferred message covers one pause change only.
        OrvanPause(c.pause);
        // Only the first call is compared, as that is where the deferred and the direct form
        // differ. The message is sent even though the player is already in the requested state.
        EXPECT_EQ(TakeCalls().front(), std::string("SendApplicationPauseMessage(") + (c.pause == 1 ? "1" : "0") + ")")
            << c.name;
    }
}

TEST_F(BridgeTest, PauseFromAnotherThreadWarnsAndStillActs)
{
    LogCapture log;
    // Both calls run on the second thread, and each logs the warning, so the text appears twice
    // with nothing in between. Joining before the checks makes sure the log and the recorded calls
    // are complete.
    std::thread([] {
        BridgePrepareForPause();
        OrvanPause(1);
    }).join();
    EXPECT_EQ(log.ConsoleText(), "Warning: Calling OrvanPause functions should be done on the main thread!"
                                 "Warning: Calling OrvanPause functions should be done on the main thread!");
    EXPECT_EQ(TakeCalls(), (Calls{"RaiseFocusLost", "SetPlayerPause(2,1)", "FlushPlayerPrefs"}));
}

TEST_F(BridgeTest, FocusLowMemoryAndDeferredRequestsPassThrough)
{
    BridgeSetFocus(true);
    BridgeSetFocus(false);
    BridgeLowMemory();
    BridgeApplyDeferredUIRequests();
    // Losing focus also forgets the touches that were down.
    EXPECT_EQ(TakeCalls(), (Calls{"SetPlayerFocus(1,0)", "SetPlayerFocus(0,0)", "hook.touchStateReset", "PlayerLowMemory",
                                  "ProcessDeferredUIRequests"}));
}

// The printer is a plain function pointer and cannot capture. The counter reaches it through the
// user data pointer, and the text through this file's global string.
int gPrinted = 0;
std::string gPrintedText;

TEST_F(BridgeTest, LogPrinterReceivesConsoleOutputUntilRemoved)
{
    BridgeSetLogPrinter(
        [](void* userData, const char* format, va_list args) {
            char text[64];
            // Cuts the output to 63 characters and a terminator, which leaves ample room for the 7
            // characters expected.
            vsnprintf(text, sizeof(text), format, args);
            gPrintedText = text;
            ++*static_cast<int*>(userData);
            return 1;
        },
        &gPrinted);
    PrintConsole("value %d", 7);
    EXPECT_EQ(gPrinted, 1);
    EXPECT_EQ(gPrintedText, "value 7");
    // Passing null removes the hook, which would otherwise go on receiving console output after
    // this test.
    BridgeSetLogPrinter(nullptr, nullptr);
    EXPECT_EQ(GetConsolePrintHook(), nullptr);
}
}
}
