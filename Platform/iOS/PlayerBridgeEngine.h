#pragma once
// The engine behind the lifecycle bridge in the player: start-up, frames, pause, focus and
// shutdown go to the player's own entry points, device calls to the graphics device, and input to
// the input manager, screen and orientation state to the platform's screen manager. What the
// shell's graphics back end must answer for the engine (its GL objects and display surfaces) comes
// in as calls the program installs with it.
#include <cstdint>

#include "Platform/iOS/BridgeEngine.h"
#include "Platform/iOS/NewInput/InputEventLog.h"

// The shell back end's answers to the engine; a null member does nothing.
class PlayerSettings;

struct PlayerBridgeBackEndCalls
{
    // Binds the main display's surfaces as the device's render target; run before each frame,
    // since the device forgets its target when it re-enters the display's context.
    void (*bindMainDisplayTargets)() = nullptr;
    // The main display's rendering size; asking makes the display's surface.
    void (*mainDisplayRenderingSize)(int* width, int* height) = nullptr;
    // Binds a display's surfaces at once as the only colour target and the depth target.
    void (*setDisplayRenderTargets)(RenderSurfaceBase* color, RenderSurfaceBase* depth) = nullptr;
    void (*contextChanged)(void* shellContext) = nullptr;
    void (*registerSystemFramebuffer)(RenderSurfaceBase* color, RenderSurfaceBase* depth, uint32_t framebuffer) = nullptr;
    void (*bindFramebuffer)(int target, uint32_t framebuffer) = nullptr;
    void (*drainGpuWork)() = nullptr;
    // Whether the touch table hands touches to the legacy input manager.
    void (*setLegacyTouchesEnabled)(bool enabled) = nullptr;
    // The screen's force-touch capability and the device's stylus support.
    bool (*forceTouchAvailable)() = nullptr;
    bool (*stylusSupported)() = nullptr;
    // Stops the device's orientation notifications (input shutdown).
    void (*stopOrientationNotifications)() = nullptr;
    // Makes the pair's framebuffer (found or made in the back end's cache) the back buffer.
    void (*setGlesBackBuffer)(RenderSurfaceBase* color, RenderSurfaceBase* depth) = nullptr;
    // Whether the OpenGL ES driver reports the extension.
    bool (*glesHasExtension)(const char* name) = nullptr;
    // Unbinds a texture name from every texture unit of the back end's state cache.
    void (*forgetGlTexture)(uint32_t texture) = nullptr;
    // Tells the Metal device that the main display's back-buffer surfaces changed.
    void (*metalSetBackBuffer)() = nullptr;
};

class PlayerBridgeEngine final : public BridgeEngine
{
public:
    explicit PlayerBridgeEngine(const PlayerBridgeBackEndCalls& backEnd) : m_BackEnd(backEnd) {}

    double GetTimeSinceStartup() override;
    void InitRuntimeStatics() override;
    bool StartScriptingRuntime(const char* assemblyFolder, const char* configFolder) override;
    // The asset catalog's file system, mounted on the engine's file system for the engine's life.
    void* CreateAssetCatalogHandler(const char* prefix) override;
    void AddFileSystemHandler(void* handler) override;
    void RemoveFileSystemHandler(void* handler) override;
    void DestroyAssetCatalogHandler(void* handler) override;
    bool PlayerInitEngineNoGraphics(const char* dataFolder, const char* applicationFolder) override;
    bool CreateGfxDevice() override;
    bool HasGfxDevice() override;
    void MakeScreenDisplay() override;
    bool PlayerInitEngineGraphics() override;
    void InputInitialize() override;
    bool LoadFirstScene() override;
    FirstSceneOperation* LoadFirstSceneAsync() override;
    bool CheckFirstSceneFile() override;
    void StartFrameStats() override;
    void PlayerCleanup(bool forced) override;
    void DestroyGfxDevice() override;
    void PlayerFinalCleanup() override;

    const BridgePlayerSettings& GetPlayerSettings() override;
    std::vector<int> GetBuildGraphicsApis() override;
    int GetTargetFrameRate() override;
    float GetQualityDpiFactor() override;
    int GetQualityAntiAliasing() override;

    void SetFrameRenderEnabled(bool enabled) override;
    void PlayerLoop() override;
    bool IsSplashShowing() override;
    bool IsSplashFinishedOrNotShown() override;
    void PauseSplashTimer() override;
    void ResumeSplashTimer() override;
    void UpdatePreloading() override;
    void RenderFrameWithoutPlayerLoop(bool present) override;

    int GetPlayerPause() override;
    void SetPlayerPause(int state, bool fromSystem) override;
    void SetPlayerFocus(bool focused, bool forced) override;
    void PlayerLowMemory() override;
    void SendApplicationPauseMessage(bool paused) override;
    void FlushPlayerPrefs() override;

    // The screen manager and its deferred events: the platform's screen manager and request flags.
    void SetAllowedOrientations(bool portrait, bool portraitUpsideDown, bool landscapeLeft,
                                bool landscapeRight) override;
    void RequestOrientation(int orientation) override;
    uint32_t GetAllowedOrientationMask() override;
    int GetRequestedOrientation() override;
    int GetScreenOrientation() override;
    bool IsOrientationRequestPending() override;
    bool IsAutorotationRequested() override;
    bool HaveAllowedOrientationsChanged() override;
    void ClearOrientationRequest() override;
    void GetRequestedResolution(int& width, int& height) override;
    void GetScreenSize(int& width, int& height) override;
    void SetScreenSize(int width, int height) override;
    int UpdateScreenSize(int width, int height, int orientation) override;
    void SetSafeArea(float x, float y, float width, float height) override;
    float GetScreenDpi() override;
    std::optional<int32_t> GetScriptDeferredSystemGestureEdges() override;
    std::optional<bool> GetScriptHideHomeIndicator() override;
    bool IsFocusLostPending() override;
    bool IsFocusGainedPending() override;
    void RaiseFocusLost() override;
    void RaiseFocusGained() override;
    void RaiseDisplayListChanged() override;
    void ProcessDeferredUIRequests() override;
    const char* LaunchStoryboardName() override;

    bool OwnsRealDevice() override;
    void TakeDeviceOwnership() override;
    void HandBackDeviceOwnership() override;
    void DrainGpuWork() override;
    bool IsMetalDevice() override;
    void AdoptBackBufferSurfaces(RenderSurfaceBase* color, RenderSurfaceBase* depth) override;
    void SetGLESBackBufferFramebuffer(RenderSurfaceBase* color, RenderSurfaceBase* depth) override;
    uint32_t GetSurfacePackedSize(RenderSurfaceBase* surface) override;
    void SetRenderTargets(RenderSurfaceBase* color, RenderSurfaceBase* depth, int mipLevel, int cubeFace) override;
    void MetalSetBackBuffer() override;
    void RegisterSystemFramebuffer(RenderSurfaceBase* color, RenderSurfaceBase* depth, uint32_t framebuffer) override;
    bool GLESHasExtension(const char* name) override;
    void BindGLFramebuffer(int target, uint32_t framebuffer) override;
    void SetCurrentGLContext(void* context) override;
    void ForgetGLTexture(uint32_t texture) override;

    void RecreateDisplayList(const std::vector<void*>& screens) override;
    void FireDisplaysUpdated() override;

    void SetJoystickAxis(int joystick, int axis, float value) override;
    void NewInputKeyChanged(int keyCode, bool down) override;
    void NewInputTouchesChanged(const iphone::NewInput::PlatformTouch* touches, size_t count) override;
    void SetKeyState(int keyCode, bool down) override;
    void AppendTypedText(char character) override;
    int KeyCodeForName(const char* name) override;

private:
    void StartNewInput(const PlayerSettings* settings);
    void StopNewInput();

    PlayerBridgeBackEndCalls m_BackEnd;
    BridgePlayerSettings m_Settings;
    // The player's reader of the newer input system's events (the "new-input-log" option).
    iphone::NewInput::InputEventLog m_NewInputLog;
    bool m_LegacyInput = true;
};

// Installs a player engine over these back-end calls as the bridge's engine, with the frame-rate
// change handler of the application controller; kept for the rest of the process.
void InstallPlayerBridgeEngine(const PlayerBridgeBackEndCalls& backEnd, void (*frameRateChanged)(int32_t fps));
// Lets quality-level changes of the display settings reset the platform's screen.
void InstallQualityScreenReset();
// Gives the cameras the screen of display 0.
void InstallCameraScreenServices();
