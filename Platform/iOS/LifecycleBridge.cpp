// Start-up phases, the frame step, pause and focus, and shutdown.
#include "Platform/iOS/LifecycleBridge.h"

#include <cstdio>
#include <cstdlib>

#include "Host/Darwin/Entropy.h"
#include "Host/Foundation/Log.h"
#include "Platform/iOS/BridgeEngine.h"
#include "Platform/iOS/BridgeShellHooks.h"
#include "Runtime/Core/BootConfig.h"
#include "Runtime/Core/CommandLine.h"
#include "Runtime/Core/PathNameUtility.h"
#include "Runtime/Logging/ConsolePrint.h"
#include "Runtime/Math/Random.h"
#include "Runtime/Threads/CurrentThread.h"
#include "Runtime/VirtualFileSystem/FileSystem.h"
#include "Runtime/VirtualFileSystem/PlatformFileServices.h"

namespace
{
struct LifecycleBridgeState
{
    void* assetCatalogHandler = nullptr;
    // Once true, BridgePlayerLoopStep goes straight to the player loop and ignores the splash and
    // the load operation.
    bool firstSceneLoaded = false;
    // Set only between an asynchronous first load and its completion; FinishFirstSceneLoad
    // releases it.
    FirstSceneOperation* firstSceneOperation = nullptr;
    // Set when a prepare call has already raised the focus change, so that the next OrvanPause
    // does not send the pause message as well.
    bool pauseMessageSent = false;
    bool inputPumpStarted = false;
    BridgeLogPrinter logPrinter = nullptr;
    void* logPrinterUserData = nullptr;
};

LifecycleBridgeState gState;

[[noreturn]] void FailStartup(const char* message)
{
    PrintConsole("   %s\n", message);
    // The engine's worker threads are still running and read process statics; ending without
    // running the static destructors keeps them from reading freed memory.
    std::fflush(nullptr);
    // _Exit need not flush open stdio streams, hence the explicit flush before it.
    std::_Exit(1);
}

void WarnWhenNotOnMainThread()
{
    if (!IsMainThread())
        PrintConsole("Warning: Calling OrvanPause functions should be done on the main thread!");
}

// The scripts' random numbers start from the platform's random bytes, so a seeded platform replays them.
void SeedGlobalRandomFromPlatform()
{
    uint32_t state[4] = {};
    // A failed read or four zero words leave the global generator as it was.
    if (!host::darwin::RandomBytes(state, sizeof(state)) || (state[0] | state[1] | state[2] | state[3]) == 0)
        return;
    RandomGenerator& random = GetGlobalRandom();
    random.x = state[0];
    random.y = state[1];
    random.z = state[2];
    random.w = state[3];
}

// Falls back to the current directory when the shell has no hook or the hook gives null.
const char* BundlePath()
{
    const BridgeShellHooks& hooks = GetBridgeShellHooks();
    const char* path = hooks.bundlePath ? hooks.bundlePath() : nullptr;
    return path ? path : ".";
}

// The first scene is active: drop the load operation and let the player loop run.
void FinishFirstSceneLoad()
{
    // Read before the release, after which the operation must not be touched. Callers make sure
    // that an operation exists and is done.
    const bool readCleanly = gState.firstSceneOperation->ReadCleanly();
    gState.firstSceneOperation->Release();
    gState.firstSceneOperation = nullptr;
    if (!readCleanly)
        FailStartup("first scene load failed");
    gState.firstSceneLoaded = true;
}

bool ForwardToBridgePrinter(int /*level*/, const char* format, va_list args)
{
    va_list copy;
    // The printer consumes the list it is given, so it gets a copy and the caller's list stays
    // usable.
    va_copy(copy, args);
    const int printed = gState.logPrinter(gState.logPrinterUserData, format, copy);
    va_end(copy);
    // The answer is inverted: a printer that returns 1 for printed gives false here, and one that
    // returns 0 gives true.
    return printed == 0;
}
}

void ResetLifecycleBridgeState()
{
    // The hook goes first, because ForwardToBridgePrinter calls the stored printer without a null
    // check.
    if (gState.logPrinter)
        SetConsolePrintHook(nullptr);
    gState = LifecycleBridgeState();
    ResetDisplayTable();
    ResetBridgeMotionValues();
}

void BridgeMarkStartupTime()
{
    GetBridgeEngine().GetTimeSinceStartup();
}

void BridgePrepareRuntime(int argc, char** argv)
{
    host::foundation::Log("Built from '%s' branch, Version '%s', Build type '%s', Scripting Backend '%s'",
                          BridgeBuildBranchName(), BridgeBuildVersionWithRevision(), "Release", "zorbel");
    // The program name is skipped for the boot config: an argc of 3 passes two arguments from argv
    // + 1, an argc of 1 passes null and 0. ParseCommandLine below gets the whole list.
    const char* const* arguments = argc > 1 ? argv + 1 : nullptr;
    const int argumentCount = argc > 1 ? argc - 1 : 0;
    if (!BootConfigInitFromFile(arguments, argumentCount, "%s/%s/%s", BundlePath(), "Data", "boot.config"))
    {
        host::foundation::Log("no boot config - using default values");
        // Without a file the arguments alone still fill the boot config.
        BootConfigInitFromArguments(arguments, argumentCount);
    }
    ParseCommandLine(argc, argv);
    // The engine's folders (the streaming assets in Data/Raw among them) are the app's, not the executable's.
    static LinuxPlatformFileServices appFolderServices(BundlePath());
    // The file system is handed a pointer to the services, which are static so that they outlive
    // this call.
    CreateFileSystem(&appFolderServices);
    SeedGlobalRandomFromPlatform();
    GetBridgeEngine().InitRuntimeStatics();
}

// Brings up scripting, then the resource handler, then the engine without graphics, and last the
// orientation, which needs the player settings. BridgeInitGraphics continues from here.
void BridgeLaunchEngine(const char* bundlePath)
{
    BridgeEngine& engine = GetBridgeEngine();
    const core::string bundle(bundlePath ? bundlePath : "");
    const core::string dataFolder = AppendPathName(bundle, core::string("Data"));
    const core::string managedFolder = AppendPathName(dataFolder, core::string("Managed"));
    if (!engine.StartScriptingRuntime(managedFolder.c_str(), managedFolder.c_str()))
        FailStartup("ZORBEL intialization failed");

    // A handler that cannot be created is no start-up failure: the engine goes on without it, and
    // BridgeCleanup skips it.
    gState.assetCatalogHandler = engine.CreateAssetCatalogHandler("res:");
    if (gState.assetCatalogHandler)
        engine.AddFileSystemHandler(gState.assetCatalogHandler);

    if (!engine.PlayerInitEngineNoGraphics(dataFolder.c_str(), bundle.c_str()))
        FailStartup("engine intialization failed");

    const BridgePlayerSettings& settings = engine.GetPlayerSettings();
    engine.SetAllowedOrientations(settings.allowedAutorotateToPortrait, settings.allowedAutorotateToPortraitUpsideDown,
                                  settings.allowedAutorotateToLandscapeLeft,
                                  settings.allowedAutorotateToLandscapeRight);
    // The setting and the request number orientations differently. Most are one higher, but 2 and
    // 3 cross over: 2 requests 4 and 3 requests 3. Any other value requests nothing.
    switch (settings.defaultScreenOrientation)
    {
        case 0: engine.RequestOrientation(1); break;
        case 1: engine.RequestOrientation(2); break;
        case 2: engine.RequestOrientation(4); break;
        case 3: engine.RequestOrientation(3); break;
        case 4: engine.RequestOrientation(5); break;
        default: break;
    }
}

void BridgeInitGraphics()
{
    BridgeEngine& engine = GetBridgeEngine();
    if (!engine.CreateGfxDevice())
        FailStartup("gfx device intialization failed");
    engine.MakeScreenDisplay();
    if (!engine.PlayerInitEngineGraphics())
        FailStartup("gfx intialization failed");
    // The sensors started here serve the old input manager only; InputInitialize runs whether or
    // not that is enabled.
    if (!engine.GetPlayerSettings().disableOldInputManagerSupport)
        if (const BridgeShellHooks& hooks = GetBridgeShellHooks(); hooks.sensorsStart)
            hooks.sensorsStart();
    engine.InputInitialize();
}

// Without a splash the scene is loaded before this returns. With one it loads in the background,
// and BridgePlayerLoopStep finishes the work over later frames.
void BridgeLoadFirstScene()
{
    BridgeEngine& engine = GetBridgeEngine();
    BridgeSendDisplayHandles();
    if (!engine.GetPlayerSettings().splashScreenEnabled)
    {
        if (!engine.LoadFirstScene())
            FailStartup("first scene load failed");
        gState.firstSceneLoaded = true;
    }
    else
    {
        // A missing or damaged file ends start-up here as well, not behind the splash.
        if (!engine.CheckFirstSceneFile())
            FailStartup("first scene load failed");
        gState.firstSceneOperation = engine.LoadFirstSceneAsync();
        // Activation is held back so that the scene cannot start before a frame step permits it.
        if (gState.firstSceneOperation)
            gState.firstSceneOperation->AllowActivation(false);
    }
    engine.StartFrameStats();
}

void BridgeCleanup()
{
    BridgeEngine& engine = GetBridgeEngine();
    if (gState.assetCatalogHandler)
    {
        // Taken out of the file system before it is destroyed, so no lookup can reach a dead
        // handler.
        engine.RemoveFileSystemHandler(gState.assetCatalogHandler);
        engine.DestroyAssetCatalogHandler(gState.assetCatalogHandler);
        gState.assetCatalogHandler = nullptr;
    }
    engine.PlayerCleanup(true);
    // The shell's surfaces go while the graphics device still exists.
    if (const BridgeShellHooks& hooks = GetBridgeShellHooks(); hooks.destroyDisplaySurfaces)
        hooks.destroyDisplaySurfaces();
    engine.DestroyGfxDevice();
    engine.PlayerFinalCleanup();
}

void BridgeFrame()
{
    BridgePlayerLoopStep(false);
}

// Before the first scene is active, a step only advances the load and draws a frame without
// running the player loop. The step that finds the load done finishes it and runs the first player
// loop at once.
void BridgePlayerLoopStep(bool batchMode)
{
    BridgeEngine& engine = GetBridgeEngine();
    SetBatchMode(batchMode);
    engine.SetFrameRenderEnabled(!batchMode);
    if (gState.firstSceneLoaded)
    {
        engine.PlayerLoop();
        return;
    }
    FirstSceneOperation* operation = gState.firstSceneOperation;
    if (engine.IsSplashShowing())
    {
        if (operation && !operation->IsAllowedToActivate())
        {
            operation->AllowActivation(true);
            // The splash clock stands still from the moment activation is allowed until the scene
            // is in, so activation time does not use up the splash.
            engine.PauseSplashTimer();
        }
        engine.UpdatePreloading();
        if (operation && operation->IsDone())
        {
            // This releases the operation, so the local pointer is dead from here on.
            FinishFirstSceneLoad();
            engine.ResumeSplashTimer();
            engine.PlayerLoop();
        }
        else
        {
            engine.RenderFrameWithoutPlayerLoop(true);
        }
        return;
    }
    engine.UpdatePreloading();
    // A splash that never shows would otherwise keep the first scene waiting for activation
    // forever, and no script would ever run.
    if (operation && engine.IsSplashFinishedOrNotShown())
    {
        if (!operation->IsAllowedToActivate())
            operation->AllowActivation(true);
        if (operation->IsDone())
        {
            FinishFirstSceneLoad();
            engine.PlayerLoop();
            return;
        }
    }
    // Reached while the load is still running, or when the splash is neither showing nor finished.
    engine.RenderFrameWithoutPlayerLoop(true);
}

void BridgePumpInput()
{
    BridgeEngine& engine = GetBridgeEngine();
    // Any non-zero pause state stops input, not just the 2 that BridgeIsPaused looks for.
    if (engine.GetPlayerPause() != 0 || !engine.IsSplashFinishedOrNotShown())
        return;
    const BridgeShellHooks& hooks = GetBridgeShellHooks();
    // Touch state from before the first pump, such as taps during the splash, is dropped once.
    if (!gState.inputPumpStarted)
    {
        if (hooks.touchStateReset)
            hooks.touchStateReset();
        gState.inputPumpStarted = true;
    }
    if (hooks.sensorsUpdateGyro)
        hooks.sensorsUpdateGyro();
    if (hooks.sensorsUpdateAcceleration)
        hooks.sensorsUpdateAcceleration();
    if (hooks.touchFrameStep)
        hooks.touchFrameStep();
}

void BridgeSetFocus(bool focused)
{
    GetBridgeEngine().SetPlayerFocus(focused, false);
    // Touches that began before the focus went will never end.
    if (!focused)
        if (const BridgeShellHooks& hooks = GetBridgeShellHooks(); hooks.touchStateReset)
            hooks.touchStateReset();
}

void BridgeLowMemory()
{
    GetBridgeEngine().PlayerLowMemory();
}

// Serves both directions: non-zero pauses with state 2, which BridgeIsPaused tests, and 0 resumes.
void OrvanPause(int pause)
{
    BridgeEngine& engine = GetBridgeEngine();
    WarnWhenNotOnMainThread();
    if (!gState.pauseMessageSent)
        engine.SendApplicationPauseMessage(pause == 1);
    // The mark covers one call only; the next pause or resume without a prepare call sends its
    // message again.
    gState.pauseMessageSent = false;
    engine.SetPlayerPause(pause != 0 ? 2 : 0, true);
    // iOS may end a suspended app without further notice, so preferences are written out now.
    engine.FlushPlayerPrefs();
}

bool BridgeIsPaused()
{
    return GetBridgeEngine().GetPlayerPause() == 2;
}

void BridgePrepareForPause()
{
    BridgeEngine& engine = GetBridgeEngine();
    WarnWhenNotOnMainThread();
    // Nothing is raised when already paused or while a focus gain is still pending; the pause
    // message is then left to OrvanPause.
    if (!BridgeIsPaused() && !engine.IsFocusGainedPending())
    {
        // Marked before the event is raised, so code that runs in response already sees it.
        gState.pauseMessageSent = true;
        engine.RaiseFocusLost();
    }
}

void BridgePrepareForResume()
{
    BridgeEngine& engine = GetBridgeEngine();
    WarnWhenNotOnMainThread();
    // The mirror of BridgePrepareForPause: only a paused player with no pending focus loss regains
    // focus here.
    if (BridgeIsPaused() && !engine.IsFocusLostPending())
    {
        gState.pauseMessageSent = true;
        engine.RaiseFocusGained();
    }
}

void BridgeApplyDeferredUIRequests()
{
    GetBridgeEngine().ProcessDeferredUIRequests();
}

void BridgeSetLogPrinter(BridgeLogPrinter printer, void* userData)
{
    // Both fields are stored before the hook is installed, since the hook reads them on its first
    // call.
    gState.logPrinter = printer;
    gState.logPrinterUserData = userData;
    SetConsolePrintHook(printer ? ForwardToBridgePrinter : nullptr);
}
