// The shell's entry on the engine's bridge: the start-up runs through to the engine, and without
// an engine the launch ends with the start-up failure.
#include <algorithm>

#include "Classes/DisplayManager.h"
#include "Classes/ShellPaths.h"
#include "Classes/ShellRendering.h"
#include "Classes/main.h"
#include "Host/Foundation/Log.h"
#include "Host/UIKit/ApplicationMain.h"
#include "Runtime/Core/BootConfig.h"
#include "Tests/Platform/iOS/BridgeTestFixture.h"

namespace orvan::test
{
namespace
{
using Calls = std::vector<std::string>;

class ShellOnBridge : public BridgeTest
{
protected:
    host::uikit::ApplicationEnvironment Environment()
    {
        host::uikit::ApplicationEnvironment environment;
        environment.runLoop = &loop;
        environment.classes = &classes;
        environment.notifications = &notifications;
        loop.AddTimer(1.0, false, [] { host::uikit::Application::Shared()->Send(host::uikit::LifecycleEvent::Terminate); });
        return environment;
    }

    int RunShell()
    {
        host::foundation::LogCaptureScope log;
        testing::internal::CaptureStdout();
        const int status = OrvanMainWithEnvironment(1, argv, Environment());
        testing::internal::GetCapturedStdout();
        GetBootConfig().Clear();
        DisplayManager::Shutdown();
        ShellResetRenderingSelection();
        return status;
    }

    char program[13] = "orvan-player";
    char* argv[2] = {program, nullptr};
    host::darwin::Clock clock{host::darwin::ClockMode::Virtual};
    host::foundation::RunLoop loop{clock};
    host::foundation::NotificationCenter notifications;
    host::foundation::ClassRegistry classes;
};

TEST_F(ShellOnBridge, TheEntryStartsTheEngineOnTheFirstActivationAndCleansUpAtTermination)
{
    EXPECT_EQ(RunShell(), 0);
    // The engine starts from the main bundle's folder.
    const std::string bundle = ShellBundlePath();
    const Calls startup{"GetTimeSinceStartup", "InitRuntimeStatics",
                        "StartScriptingRuntime(" + bundle + "/Data/Managed," + bundle + "/Data/Managed)",
                        "CreateAssetCatalogHandler(res:)", "AddFileSystemHandler(catalog)",
                        "PlayerInitEngineNoGraphics(" + bundle + "/Data," + bundle + ")",
                        "SetAllowedOrientations(1111)", "RequestOrientation(1)",
                        // The rendering view reports its size and safe area, then the splash its size
                        // and orientation.
                        "UpdateScreenSize(750,1334,0)", "SetSafeArea", "UpdateScreenSize(750,1334,1)",
                        "CreateGfxDevice", "MakeScreenDisplay",
                        "PlayerInitEngineGraphics", "hook.sensorsStart", "InputInitialize", "RaiseDisplayListChanged",
                        "RecreateDisplayList(1)", "LoadFirstScene", "StartFrameStats"};
    // The game UI shows one hidden frame and one visible frame, focus follows, then the display
    // link runs one frame per tick at 30 per second until termination at one second.
    const Calls firstFrames{"hook.touchStateReset", "hook.sensorsUpdateGyro", "hook.sensorsUpdateAcceleration",
                            "hook.touchFrameStep", "SetFrameRenderEnabled(1)", "PlayerLoop",
                            "ProcessDeferredUIRequests", "hook.sensorsUpdateGyro", "hook.sensorsUpdateAcceleration",
                            "hook.touchFrameStep", "SetFrameRenderEnabled(1)", "PlayerLoop", "SetPlayerFocus(1,0)",
                            // The layout pass at the end of that turn lays out the game view.
                            "UpdateScreenSize(750,1334,1)", "SetSafeArea"};
    const Calls tickFrame{"ProcessDeferredUIRequests", "hook.sensorsUpdateGyro", "hook.sensorsUpdateAcceleration",
                          "hook.touchFrameStep", "SetFrameRenderEnabled(1)", "PlayerLoop"};
    const Calls cleanup{"RemoveFileSystemHandler(catalog)", "DestroyAssetCatalogHandler(catalog)", "PlayerCleanup(1)",
                        "hook.destroyDisplaySurfaces", "DestroyGfxDevice", "PlayerFinalCleanup"};
    Calls expected = startup;
    expected.insert(expected.end(), firstFrames.begin(), firstFrames.end());
    for (int tick = 0; tick < 30; ++tick)
        expected.insert(expected.end(), tickFrame.begin(), tickFrame.end());
    expected.insert(expected.end(), cleanup.begin(), cleanup.end());
    EXPECT_EQ(std::count(engine.calls.begin(), engine.calls.end(), "PlayerLoop"), 32);
    EXPECT_EQ(engine.calls, expected);
}

TEST_F(ShellOnBridge, WithoutAnEngineTheLaunchEndsWithTheScriptingFailure)
{
    testing::FLAGS_gtest_death_test_style = "threadsafe";
    EXPECT_EXIT(
        {
            SetBridgeEngine(nullptr);
            OrvanMainWithEnvironment(1, argv, Environment());
        },
        // Outside a debugger the engine's console output goes to the system log.
        testing::ExitedWithCode(1), "   ZORBEL intialization failed\n");
}
}
}
