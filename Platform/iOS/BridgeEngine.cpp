#include "Platform/iOS/BridgeEngine.h"

namespace
{
// No engine behind the bridge: every start-up phase fails, so a launch ends with the start-up
// failure message; the other operations have nothing to act on. It stands behind the bridge only
// until a program installs its engine, and nothing derives from it, so no real engine inherits
// its empty answers.
class UnconnectedBridgeEngine final : public BridgeEngine
{
public:
    double GetTimeSinceStartup() override { return 0.0; }
    void InitRuntimeStatics() override {}
    // False is the failure answer for a start-up phase, as it is for the two PlayerInitEngine
    // calls and CreateGfxDevice below.
    bool StartScriptingRuntime(const char*, const char*) override { return false; }
    // Null says that no handler could be made; the add, remove and destroy calls that follow
    // ignore whatever they are given.
    void* CreateAssetCatalogHandler(const char*) override { return nullptr; }
    void AddFileSystemHandler(void*) override {}
    void RemoveFileSystemHandler(void*) override {}
    void DestroyAssetCatalogHandler(void*) override {}
    bool PlayerInitEngineNoGraphics(const char*, const char*) override { return false; }
    bool CreateGfxDevice() override { return false; }
    bool HasGfxDevice() override { return false; }
    void MakeScreenDisplay() override {}
    bool PlayerInitEngineGraphics() override { return false; }
    void InputInitialize() override {}
    // True here and in CheckFirstSceneFile, because false would claim a missing or damaged scene
    // file and a logged error, and neither exists.
    bool LoadFirstScene() override { return true; }
    bool CheckFirstSceneFile() override { return true; }
    // Together with the true from CheckFirstSceneFile, null reads as "no scene listed" and not as
    // a damaged file.
    FirstSceneOperation* LoadFirstSceneAsync() override { return nullptr; }
    void StartFrameStats() override {}
    void PlayerCleanup(bool) override {}
    void DestroyGfxDevice() override {}
    void PlayerFinalCleanup() override {}
    // Refers to the member below, so the reference stays valid as long as this object does; the
    // values are the struct's defaults.
    const BridgePlayerSettings& GetPlayerSettings() override { return m_Settings; }
    std::vector<int> GetBuildGraphicsApis() override { return {}; }
    int GetTargetFrameRate() override { return 0; }
    // A factor of 1 leaves anything multiplied by it unchanged.
    float GetQualityDpiFactor() override { return 1.0f; }
    // The interface's value for having no quality settings, distinct from a real level of 0.
    int GetQualityAntiAliasing() override { return -1; }
    void SetFrameRenderEnabled(bool) override {}
    void PlayerLoop() override {}
    bool IsSplashShowing() override { return false; }
    // Must agree with IsSplashShowing: as no splash is ever shown, waiting for its end is over at
    // once.
    bool IsSplashFinishedOrNotShown() override { return true; }
    void PauseSplashTimer() override {}
    void ResumeSplashTimer() override {}
    void UpdatePreloading() override {}
    void RenderFrameWithoutPlayerLoop(bool) override {}
    // SetPlayerPause stores nothing, so this stays 0 whatever was set before.
    int GetPlayerPause() override { return 0; }
    void SetPlayerPause(int, bool) override {}
    void SetPlayerFocus(bool, bool) override {}
    void PlayerLowMemory() override {}
    void SendApplicationPauseMessage(bool) override {}
    void FlushPlayerPrefs() override {}
    void SetAllowedOrientations(bool, bool, bool, bool) override {}
    void RequestOrientation(int) override {}
    uint32_t GetAllowedOrientationMask() override { return 0; }
    // 0 means that no orientation is pending, in line with the false answers below.
    int GetRequestedOrientation() override { return 0; }
    int GetScreenOrientation() override { return 0; }
    bool IsOrientationRequestPending() override { return false; }
    bool IsAutorotationRequested() override { return false; }
    bool HaveAllowedOrientationsChanged() override { return false; }
    void ClearOrientationRequest() override {}
    // Both outputs are written, so a caller that passes uninitialised variables still reads
    // defined values.
    void GetRequestedResolution(int& width, int& height) override { width = height = 0; }
    void GetScreenSize(int& width, int& height) override { width = height = 0; }
    void SetScreenSize(int, int) override {}
    // Hands the given orientation back unchanged: 3 in gives 3 out, and no size is recorded.
    int UpdateScreenSize(int, int, int orientation) override { return orientation; }
    void SetSafeArea(float, float, float, float) override {}
    float GetScreenDpi() override { return 0.0f; }
    // No value means that scripts expressed no choice, which differs from a choice of 0 edges here
    // or of false for the home indicator.
    std::optional<int32_t> GetScriptDeferredSystemGestureEdges() override { return std::nullopt; }
    std::optional<bool> GetScriptHideHomeIndicator() override { return std::nullopt; }
    bool IsFocusLostPending() override { return false; }
    bool IsFocusGainedPending() override { return false; }
    void RaiseFocusLost() override {}
    void RaiseFocusGained() override {}
    void RaiseDisplayListChanged() override {}
    void ProcessDeferredUIRequests() override {}
    const char* LaunchStoryboardName() override { return nullptr; }
    // Taking and handing back ownership do nothing here, so this answer is the same before and
    // after either call.
    bool OwnsRealDevice() override { return true; }
    void TakeDeviceOwnership() override {}
    void HandBackDeviceOwnership() override {}
    void DrainGpuWork() override {}
    bool IsMetalDevice() override { return false; }
    void AdoptBackBufferSurfaces(RenderSurfaceBase*, RenderSurfaceBase*) override {}
    void SetGLESBackBufferFramebuffer(RenderSurfaceBase*, RenderSurfaceBase*) override {}
    // Unpacks to width 0 and height 0.
    uint32_t GetSurfacePackedSize(RenderSurfaceBase*) override { return 0; }
    void SetRenderTargets(RenderSurfaceBase*, RenderSurfaceBase*, int, int) override {}
    void MetalSetBackBuffer() override {}
    void RegisterSystemFramebuffer(RenderSurfaceBase*, RenderSurfaceBase*, uint32_t) override {}
    bool GLESHasExtension(const char*) override { return false; }
    void BindGLFramebuffer(int, uint32_t) override {}
    void SetCurrentGLContext(void*) override {}
    void ForgetGLTexture(uint32_t) override {}
    void RecreateDisplayList(const std::vector<void*>&) override {}
    void FireDisplaysUpdated() override {}
    void SetJoystickAxis(int, int, float) override {}
    void NewInputKeyChanged(int, bool) override {}
    void NewInputTouchesChanged(const iphone::NewInput::PlatformTouch*, size_t) override {}
    void SetKeyState(int, bool) override {}
    void AppendTypedText(char) override {}
    int KeyCodeForName(const char*) override { return 0; }

private:
    BridgePlayerSettings m_Settings;
};

UnconnectedBridgeEngine gUnconnected;
// Initialised with the address of a static object, which is a constant, so it is already set
// before any dynamic initialiser runs.
BridgeEngine* gEngine = &gUnconnected;
}

BridgeEngine& GetBridgeEngine()
{
    return *gEngine;
}

void SetBridgeEngine(BridgeEngine* engine)
{
    // Only the pointer changes: the previous engine is neither shut down nor destroyed, and a
    // reference obtained earlier still means that previous engine.
    gEngine = engine ? engine : &gUnconnected;
}
