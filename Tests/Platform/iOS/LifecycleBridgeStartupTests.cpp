/*
 * Checks how the bridge brings the engine up and takes it down again. The phases run in a fixed
 * order, from launch through graphics to the first scene, and a recording engine notes the calls
 * each one makes, so a test can compare both their content and their order. Further tests vary the
 * settings, the boot config file and the command line. The failure cases run a phase in a child
 * process, because a failed start-up ends the process it happens in.
 */
#include <unistd.h>

#include "Host/Foundation/Log.h"
#include "Runtime/Core/BootConfig.h"
#include "Runtime/Core/CommandLine.h"
#include "Tests/Platform/iOS/BridgeTestFixture.h"
#include "Tests/Support/TempFolder.h"

namespace orvan::test
{
namespace
{
using Calls = std::vector<std::string>;

// The bundle path hook cannot capture and returns a raw character pointer, so the string behind it
// has to live outside the test body.
std::string gBundle;

TEST_F(BridgeTest, StartUpPhasesAndCleanupCallTheEngineInOrder)
{
    BridgeMarkStartupTime();
    EXPECT_EQ(TakeCalls(), Calls{"GetTimeSinceStartup"});

    // The data paths are derived from the bundle path: "/app" gives "/app/Data" and
    // "/app/Data/Managed". The asset catalog handler is added before the engine starts without
    // graphics.
    BridgeLaunchEngine("/app");
    EXPECT_EQ(TakeCalls(), (Calls{"StartScriptingRuntime(/app/Data/Managed,/app/Data/Managed)",
                                  "CreateAssetCatalogHandler(res:)", "AddFileSystemHandler(catalog)",
                                  "PlayerInitEngineNoGraphics(/app/Data,/app)", "SetAllowedOrientations(1111)",
                                  "RequestOrientation(1)"}));

    BridgeInitGraphics();
    EXPECT_EQ(TakeCalls(), (Calls{"CreateGfxDevice", "MakeScreenDisplay", "PlayerInitEngineGraphics",
                                  "hook.sensorsStart", "InputInitialize"}));

    BridgeLoadFirstScene();
    EXPECT_EQ(TakeCalls(), (Calls{"RecreateDisplayList(0)", "LoadFirstScene", "StartFrameStats"}));

    // The order matters here: the catalog handler is removed before it is destroyed, and the
    // display surfaces go before the graphics device they were made with.
    BridgeCleanup();
    EXPECT_EQ(TakeCalls(), (Calls{"RemoveFileSystemHandler(catalog)", "DestroyAssetCatalogHandler(catalog)",
                                  "PlayerCleanup(1)", "hook.destroyDisplaySurfaces", "DestroyGfxDevice",
                                  "PlayerFinalCleanup"}));
    // The handler is gone: a second clean-up does not remove it again.
    BridgeCleanup();
    EXPECT_EQ(TakeCalls(), (Calls{"PlayerCleanup(1)", "hook.destroyDisplaySurfaces", "DestroyGfxDevice",
                                  "PlayerFinalCleanup"}));
}

TEST_F(BridgeTest, SettingsChooseTheOrientationRequestSensorsAndFirstSceneLoad)
{
    // The request is not simply the setting plus one: 0 and 1 give 1 and 2, but 2 gives 4, 3 stays
    // 3 and 4 gives 5. Values outside 0 to 4 send no request at all.
    struct Case
    {
        int defaultOrientation;
        const char* request;
    } cases[] = {{0, "RequestOrientation(1)"}, {1, "RequestOrientation(2)"}, {2, "RequestOrientation(4)"},
                 {3, "RequestOrientation(3)"}, {4, "RequestOrientation(5)"}, {5, nullptr}, {-1, nullptr}};
    for (const Case& c : cases)
    {
        engine.settings.defaultScreenOrientation = c.defaultOrientation;
        engine.settings.allowedAutorotateToPortraitUpsideDown = false;
        engine.settings.allowedAutorotateToLandscapeRight = false;
        BridgeLaunchEngine("b");
        Calls calls = TakeCalls();
        // The allowed orientations are the fifth call of a launch. The two settings turned off
        // above show as the two zeros, where the default settings gave 1111.
        EXPECT_EQ(calls[4], "SetAllowedOrientations(1010)") << c.defaultOrientation;
        EXPECT_EQ(calls.size(), c.request ? 6u : 5u) << c.defaultOrientation;
        // A failed EXPECT does not end the test, so the size is tested again before the sixth
        // element is read.
        if (c.request && calls.size() == 6)
        {
            EXPECT_EQ(calls[5], c.request) << c.defaultOrientation;
        }
    }

    // With the old input manager disabled, the sensors are not started; the other graphics calls
    // stay as they were.
    engine.settings.disableOldInputManagerSupport = true;
    BridgeInitGraphics();
    EXPECT_EQ(TakeCalls(), (Calls{"CreateGfxDevice", "MakeScreenDisplay", "PlayerInitEngineGraphics", "InputInitialize"}));

    // Enabling the splash makes the load asynchronous and holds the scene's activation back, so
    // that a later frame step can allow it.
    engine.settings.splashScreenEnabled = true;
    BridgeLoadFirstScene();
    EXPECT_EQ(TakeCalls(), (Calls{"RecreateDisplayList(0)", "LoadFirstSceneAsync", "scene.AllowActivation(0)",
                                  "StartFrameStats"}));
}

TEST_F(BridgeTest, PrepareRuntimeMergesBootConfigOrLogsItsAbsence)
{
    TempFolder bundle;
    gBundle = bundle.Path().string();
    // The current hooks are copied and only the bundle path is replaced, so the others keep
    // working.
    BridgeShellHooks hooks = GetBridgeShellHooks();
    hooks.bundlePath = [] { return gBundle.c_str(); };
    SetBridgeShellHooks(hooks);
    // These are writable arrays because argv holds pointers to non-const characters, which string
    // literals do not convert to.
    char program[] = "orvan-player";
    char flag[] = "-batchmode";
    char* argv[] = {program, flag, nullptr};

    // The case without the file has to come first: the file written for the second case stays in
    // the folder.
    struct Case
    {
        bool withFile;
        bool noBootConfigLine;
    } cases[] = {{false, true}, {true, false}};
    for (const Case& c : cases)
    {
        if (c.withFile)
            bundle.WriteFile("Data/boot.config", "orvan-test-key=1\n");
        host::foundation::LogCaptureScope log;
        BridgePrepareRuntime(2, argv);
        const auto messages = log.Messages();
        ASSERT_GE(messages.size(), 1u);
        EXPECT_EQ(messages[0], std::string("Built from 'main' branch, Version '") + BridgeBuildVersionWithRevision() +
                                   "', Build type 'Release', Scripting Backend 'zorbel'");
        // True only if there are exactly two messages and the second is the line about the missing
        // file, so the same comparison covers both cases.
        EXPECT_EQ(messages.size() == 2 && messages[1] == "no boot config - using default values", c.noBootConfigLine);
        EXPECT_EQ(GetBootConfig().HasKey("orvan-test-key"), c.withFile);
        EXPECT_TRUE(GetBootConfig().HasKey("batchmode"));
        EXPECT_TRUE(IsBatchMode());
        EXPECT_EQ(TakeCalls(), Calls{"InitRuntimeStatics"});
    }
    // The command line, batch mode and the boot config are all shared by the process. Parsing a
    // plain command line drops the flag, and the other two are cleared by calls of their own.
    char* plain[] = {program, nullptr};
    ParseCommandLine(1, plain);
    SetBatchMode(false);
    GetBootConfig().Clear();
}

// Each start-up failure prints its message and ends the process with status 1.
TEST_F(BridgeTest, StartUpFailuresPrintTheirMessageAndExitWithStatus1)
{
    // In this style the child process starts the test program afresh and runs the test up to the
    // statement under test, instead of continuing from a fork that may have other threads.
    testing::FLAGS_gtest_death_test_style = "threadsafe";
    struct Case
    {
        // Points at the engine's success flag that the case turns off, so one loop can make a
        // different step fail each time.
        bool RecordingBridgeEngine::*fails;
        void (*phase)();
        const char* message;
    } cases[] = {
        {&RecordingBridgeEngine::scriptingStarts, [] { BridgeLaunchEngine("/app"); }, "ZORBEL intialization failed"},
        {&RecordingBridgeEngine::engineStarts, [] { BridgeLaunchEngine("/app"); }, "engine intialization failed"},
        {&RecordingBridgeEngine::deviceCreated, [] { BridgeInitGraphics(); }, "gfx device intialization failed"},
        {&RecordingBridgeEngine::graphicsStarts, [] { BridgeInitGraphics(); }, "gfx intialization failed"},
        {&RecordingBridgeEngine::firstSceneLoads, [] { BridgeLoadFirstScene(); }, "first scene load failed"},
        // Behind the splash the load is asynchronous; a missing file still ends start-up.
        {&RecordingBridgeEngine::firstSceneFileFound, [] { BridgeLoadFirstScene(); }, "first scene load failed"},
    };
    for (const Case& c : cases)
    {
        engine.*c.fails = false;
        // Only the last case needs the splash, since the missing file has to be noticed on the
        // asynchronous path.
        engine.settings.splashScreenEnabled = c.fails == &RecordingBridgeEngine::firstSceneFileFound;
        // The message goes to standard output; the death test reads standard error.
        EXPECT_EXIT(
            {
                dup2(STDERR_FILENO, STDOUT_FILENO);
                c.phase();
            },
            testing::ExitedWithCode(1), std::string("^   ") + c.message + "\n$")
            << c.message;
        // The exit happens in the child, so the parent's engine still has the flag off and needs
        // it back before the next case.
        engine.*c.fails = true;
    }
    engine.settings.splashScreenEnabled = false;
}
// Behind the splash a scene whose objects read past their bytes is only known damaged once loaded:
// the frame that finishes the load ends start-up instead of running the damaged world.
TEST_F(BridgeTest, AFirstSceneFoundDamagedBehindTheSplashEndsStartUpWhenItIsDone)
{
    testing::FLAGS_gtest_death_test_style = "threadsafe";
    engine.settings.splashScreenEnabled = true;
    // With the splash showing and the load done, a single frame is enough to reach the point where
    // the scene is released. A scene that read cleanly would go on to the player loop there; this
    // one must exit with status 1.
    engine.splashShowing = true;
    engine.scene.done = true;
    engine.scene.readCleanly = false;
    EXPECT_EXIT(
        {
            dup2(STDERR_FILENO, STDOUT_FILENO);
            BridgeLoadFirstScene();
            BridgeFrame();
        },
        testing::ExitedWithCode(1), "^   first scene load failed\n$");
    engine.scene.readCleanly = true;
    engine.scene.done = false;
    engine.splashShowing = false;
    engine.settings.splashScreenEnabled = false;
}
}
}
