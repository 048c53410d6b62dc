#pragma once
// What the lifecycle bridge needs of the engine behind it: the player's start-up phases and frame
// loop, the screen manager, the graphics device, input and the managed display list. The bridge
// reaches the engine only through this, so the engine's start-up can be connected in one place.
// Until an engine is installed, the bridge talks to an unconnected engine whose start-up phases
// fail, so a launch ends with the matching start-up failure instead of running without an engine.
#include <cstdint>
#include <optional>
#include <vector>

#include "Platform/iOS/NewInput/PlatformTouch.h"

// The player settings the bridge reads.
struct BridgePlayerSettings
{
    bool allowedAutorotateToPortrait = true;
    bool allowedAutorotateToPortraitUpsideDown = true;
    bool allowedAutorotateToLandscapeRight = true;
    bool allowedAutorotateToLandscapeLeft = true;
    int32_t defaultScreenOrientation = 0;    // 0-3 fixed, 4 auto rotation
    bool splashScreenEnabled = false;
    bool enableNativePlatformBackendsForNewInputSystem = false;
    bool disableOldInputManagerSupport = false;
    int32_t iosAppInBackgroundBehavior = 0;
    bool useOSAutorotation = true;
    int32_t accelerometerFrequency = 60;
    int32_t deferSystemGesturesMode = 0;
    bool hideHomeButton = false;
    int32_t resolutionScalingMode = 0;       // 1: fixed DPI
    int32_t targetPixelDensity = 0;
    // How the screen's surfaces are made.
    bool metalFramebufferOnly = false;
    bool disableDepthAndStencilBuffers = false;
    int32_t framebufferDepthMemorylessMode = 0;
};

// The asynchronous load of the first scene; reference counted.
class FirstSceneOperation
{
public:
    virtual bool IsAllowedToActivate() const = 0;
    virtual void AllowActivation(bool allow) = 0;
    virtual bool IsDone() const = 0;
    // Once done: false, with the error logged, when the scene's file proved damaged while it was read.
    virtual bool ReadCleanly() const = 0;
    // Drops one reference; the last one destroys the operation.
    virtual void Release() = 0;

protected:
    virtual ~FirstSceneOperation() = default;
};

// An engine render surface, opaque to the bridge.
struct RenderSurfaceBase;

class BridgeEngine
{
public:
    virtual ~BridgeEngine() = default;

    // Start-up and shutdown.
    virtual double GetTimeSinceStartup() = 0;
    virtual void InitRuntimeStatics() = 0;
    virtual bool StartScriptingRuntime(const char* assemblyFolder, const char* configFolder) = 0;
    // The "res:" handler of the asset catalog; null when none could be made.
    virtual void* CreateAssetCatalogHandler(const char* prefix) = 0;
    virtual void AddFileSystemHandler(void* handler) = 0;
    virtual void RemoveFileSystemHandler(void* handler) = 0;
    virtual void DestroyAssetCatalogHandler(void* handler) = 0;
    virtual bool PlayerInitEngineNoGraphics(const char* dataFolder, const char* applicationFolder) = 0;
    virtual bool CreateGfxDevice() = 0;
    virtual bool HasGfxDevice() = 0;
    virtual void MakeScreenDisplay() = 0;
    virtual bool PlayerInitEngineGraphics() = 0;
    virtual void InputInitialize() = 0;
    // False when the first scene's file is missing or damaged (the error is logged).
    virtual bool LoadFirstScene() = 0;
    // The load starts; the operation is handed over with one reference, or null on failure.
    virtual FirstSceneOperation* LoadFirstSceneAsync() = 0;
    // False when the first scene's file is missing or damaged (the error is logged); the
    // asynchronous load asks first, since its null operation also means "no scene listed".
    virtual bool CheckFirstSceneFile() = 0;
    virtual void StartFrameStats() = 0;
    virtual void PlayerCleanup(bool forced) = 0;
    virtual void DestroyGfxDevice() = 0;
    virtual void PlayerFinalCleanup() = 0;

    // Player settings and other settings the shell asks for.
    virtual const BridgePlayerSettings& GetPlayerSettings() = 0;
    virtual std::vector<int> GetBuildGraphicsApis() = 0;
    virtual int GetTargetFrameRate() = 0;
    // The current quality level's resolution-scaling DPI factor.
    virtual float GetQualityDpiFactor() = 0;
    // The current quality level's anti-aliasing; -1 without quality settings.
    virtual int GetQualityAntiAliasing() = 0;

    // Frame loop.
    virtual void SetFrameRenderEnabled(bool enabled) = 0;
    virtual void PlayerLoop() = 0;
    virtual bool IsSplashShowing() = 0;
    virtual bool IsSplashFinishedOrNotShown() = 0;
    virtual void PauseSplashTimer() = 0;
    virtual void ResumeSplashTimer() = 0;
    virtual void UpdatePreloading() = 0;
    virtual void RenderFrameWithoutPlayerLoop(bool present) = 0;

    // Pause, focus and memory.
    virtual int GetPlayerPause() = 0;
    virtual void SetPlayerPause(int state, bool fromSystem) = 0;
    virtual void SetPlayerFocus(bool focused, bool forced) = 0;
    virtual void PlayerLowMemory() = 0;
    virtual void SendApplicationPauseMessage(bool paused) = 0;
    virtual void FlushPlayerPrefs() = 0;

    // The screen manager and its deferred events.
    virtual void SetAllowedOrientations(bool portrait, bool portraitUpsideDown, bool landscapeLeft,
                                        bool landscapeRight) = 0;
    virtual void RequestOrientation(int orientation) = 0;
    virtual uint32_t GetAllowedOrientationMask() = 0;
    virtual int GetRequestedOrientation() = 0;    // 0 when none is pending
    virtual int GetScreenOrientation() = 0;
    virtual bool IsOrientationRequestPending() = 0;
    virtual bool IsAutorotationRequested() = 0;
    virtual bool HaveAllowedOrientationsChanged() = 0;
    virtual void ClearOrientationRequest() = 0;
    virtual void GetRequestedResolution(int& width, int& height) = 0;
    virtual void GetScreenSize(int& width, int& height) = 0;
    virtual void SetScreenSize(int width, int height) = 0;
    virtual int UpdateScreenSize(int width, int height, int orientation) = 0;
    virtual void SetSafeArea(float x, float y, float width, float height) = 0;
    virtual float GetScreenDpi() = 0;
    virtual std::optional<int32_t> GetScriptDeferredSystemGestureEdges() = 0;
    virtual std::optional<bool> GetScriptHideHomeIndicator() = 0;
    virtual bool IsFocusLostPending() = 0;
    virtual bool IsFocusGainedPending() = 0;
    virtual void RaiseFocusLost() = 0;
    virtual void RaiseFocusGained() = 0;
    virtual void RaiseDisplayListChanged() = 0;
    virtual void ProcessDeferredUIRequests() = 0;
    // Info.plist "UILaunchStoryboardName", or null.
    virtual const char* LaunchStoryboardName() = 0;

    // The graphics device and its back ends.
    virtual bool OwnsRealDevice() = 0;
    virtual void TakeDeviceOwnership() = 0;
    virtual void HandBackDeviceOwnership() = 0;
    virtual void DrainGpuWork() = 0;
    virtual bool IsMetalDevice() = 0;
    virtual void AdoptBackBufferSurfaces(RenderSurfaceBase* color, RenderSurfaceBase* depth) = 0;
    virtual void SetGLESBackBufferFramebuffer(RenderSurfaceBase* color, RenderSurfaceBase* depth) = 0;
    // Packed size: low 16 bits width, high 16 bits height.
    virtual uint32_t GetSurfacePackedSize(RenderSurfaceBase* surface) = 0;
    virtual void SetRenderTargets(RenderSurfaceBase* color, RenderSurfaceBase* depth, int mipLevel, int cubeFace) = 0;
    virtual void MetalSetBackBuffer() = 0;
    virtual void RegisterSystemFramebuffer(RenderSurfaceBase* color, RenderSurfaceBase* depth, uint32_t framebuffer) = 0;
    virtual bool GLESHasExtension(const char* name) = 0;
    virtual void BindGLFramebuffer(int target, uint32_t framebuffer) = 0;
    virtual void SetCurrentGLContext(void* context) = 0;
    virtual void ForgetGLTexture(uint32_t texture) = 0;

    // Managed display list.
    virtual void RecreateDisplayList(const std::vector<void*>& screens) = 0;
    virtual void FireDisplaysUpdated() = 0;

    // The input manager.
    virtual void SetJoystickAxis(int joystick, int axis, float value) = 0;
    // The new input system's devices, when they exist, see every key change first.
    virtual void NewInputKeyChanged(int keyCode, bool down) = 0;
    // And every set of changed touches, before the legacy touch table folds them.
    virtual void NewInputTouchesChanged(const iphone::NewInput::PlatformTouch* touches, size_t count) = 0;
    virtual void SetKeyState(int keyCode, bool down) = 0;
    virtual void AppendTypedText(char character) = 0;
    virtual int KeyCodeForName(const char* name) = 0;
};

// The installed engine; the unconnected one until SetBridgeEngine names another.
BridgeEngine& GetBridgeEngine();
// Null restores the unconnected engine. The caller keeps the engine alive while installed.
void SetBridgeEngine(BridgeEngine* engine);
