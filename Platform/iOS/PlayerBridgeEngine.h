#pragma once
// The engine behind the lifecycle bridge in the player: start-up, frames, pause, focus and
// shutdown go to the player's own entry points, device calls to the graphics device, and input to
// the input manager. What the shell's graphics back end must answer for the engine (its GL objects
// and display surfaces) comes in as calls the program installs with it.
#include <cstdint>

#include "Platform/iOS/UnconnectedBridgeEngine.h"

// The shell back end's answers to the engine; a null member does nothing.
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
};

class PlayerBridgeEngine final : public UnconnectedBridgeEngine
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
    void PlayerCleanup(bool forced) override;
    void DestroyGfxDevice() override;
    void PlayerFinalCleanup() override;

    const BridgePlayerSettings& GetPlayerSettings() override;
    std::vector<int> GetBuildGraphicsApis() override;
    int GetTargetFrameRate() override;
    int GetQualityAntiAliasing() override;

    void SetFrameRenderEnabled(bool enabled) override;
    void PlayerLoop() override;
    void UpdatePreloading() override;
    void RenderFrameWithoutPlayerLoop(bool present) override;

    int GetPlayerPause() override;
    void SetPlayerPause(int state, bool fromSystem) override;
    void SetPlayerFocus(bool focused, bool forced) override;
    void PlayerLowMemory() override;
    void SendApplicationPauseMessage(bool paused) override;
    void FlushPlayerPrefs() override;

    void GetScreenSize(int& width, int& height) override;
    void SetScreenSize(int width, int height) override;

    void DrainGpuWork() override;
    void SetRenderTargets(RenderSurfaceBase* color, RenderSurfaceBase* depth, int mipLevel, int cubeFace) override;
    void RegisterSystemFramebuffer(RenderSurfaceBase* color, RenderSurfaceBase* depth, uint32_t framebuffer) override;
    void BindGLFramebuffer(int target, uint32_t framebuffer) override;
    void SetCurrentGLContext(void* context) override;

    void SetJoystickAxis(int joystick, int axis, float value) override;
    void SetKeyState(int keyCode, bool down) override;
    int KeyCodeForName(const char* name) override;

private:
    PlayerBridgeBackEndCalls m_BackEnd;
    int m_ScreenWidth = 0;
    int m_ScreenHeight = 0;
};

// Installs a player engine over these back-end calls as the bridge's engine, with the frame-rate
// change handler of the application controller; kept for the rest of the process.
void InstallPlayerBridgeEngine(const PlayerBridgeBackEndCalls& backEnd, void (*frameRateChanged)(int32_t fps));
