/*
 * Lets a test drive the lifecycle bridge with no real engine behind it. The test sets public
 * fields, runs bridge code against the object, then reads the order of events from calls. The
 * getters with a body here return their field and leave calls untouched, so code that polls them
 * does not disturb an expected sequence. The scene operation lives inside the engine and refers
 * back to it, so one object carries both the answers and the record. Fields are independent of
 * each other, and a test that models a state sets each field that describes it.
 */
#pragma once
// An engine behind the lifecycle bridge that records every call, in order, as "Name(arguments)",
// and answers from plain fields a test sets. Its start-up phases succeed unless told to fail.
#include <string>
#include <vector>

#include "Platform/iOS/BridgeEngine.h"

namespace orvan::test
{
class RecordingBridgeEngine : public BridgeEngine
{
public:
    // The first-scene load the engine hands out; records as "scene.Name(...)".
    class SceneOperation : public FirstSceneOperation
    {
    public:
        // Only binds the reference. That matters because the engine passes *this while its own
        // members are still being built, so nothing of the owner may be used here.
        explicit SceneOperation(RecordingBridgeEngine& owner) : m_Owner(owner) {}
        bool IsAllowedToActivate() const override;
        void AllowActivation(bool allow) override;
        bool IsDone() const override;
        bool ReadCleanly() const override;
        void Release() override;

        // The defaults describe a load that may activate and reads cleanly but is still pending;
        // done is the one flag that starts false.
        bool allowed = true;
        bool done = false;
        bool readCleanly = true;
        // The operation is a plain member of the engine, so its storage lasts as long as the
        // engine does, whatever this count says.
        int references = 1;

    private:
        // A reference cannot be bound again, so an operation stays tied to the engine it was built
        // with for its whole life.
        RecordingBridgeEngine& m_Owner;
    };

    RecordingBridgeEngine();
    ~RecordingBridgeEngine() override;

    // Grows in call order and is public, so a test can compare the whole sequence, or clear it
    // between two phases to look at the second alone.
    std::vector<std::string> calls;
    // Takes the text by value and moves it in, so a string built in the argument is not copied
    // again.
    void Note(std::string call) { calls.push_back(std::move(call)); }

    // Start-up answers.
    bool scriptingStarts = true;
    bool engineStarts = true;
    bool firstSceneLoads = true;
    bool firstSceneFileFound = true;
    bool deviceCreated = true;
    bool graphicsStarts = true;
    bool makesAssetCatalog = true;
    // HasGfxDevice reads this field and not deviceCreated, so a test sets the two answers
    // separately.
    bool hasDevice = true;
    // Declared after calls, so the record exists before the operation is built and is destroyed
    // after it.
    SceneOperation scene{*this};

    // Handed out by reference: a change made by the test shows at once through a reference the
    // bridge code already holds.
    BridgePlayerSettings settings;
    // Handed out by value, unlike settings, so a list already fetched keeps its old content when
    // the test changes this one.
    std::vector<int> buildApis;
    int targetFrameRate = 0;
    float qualityDpiFactor = 1.0f;
    int qualityAntiAliasing = -1;
    float screenDpi = 0.0f;
    int playerPause = 0;
    // This flag and the next are not derived from each other. Their defaults agree on a splash
    // that is not on screen; a test that puts one up has to change both.
    bool splashShowing = false;
    bool splashFinishedOrNotShown = true;
    // The getter only reads this flag, so asking whether a loss is pending does not use it up. The
    // same holds for the gained flag.
    bool focusLostPending = false;
    bool focusGainedPending = false;
    bool ownsRealDevice = true;
    bool metal = false;
    // One answer for every surface: GetSurfacePackedSize ignores its argument, so even a null or
    // made-up pointer gets this value.
    uint32_t packedSurfaceSize = 0;
    int requestedWidth = 0, requestedHeight = 0, screenWidth = 0, screenHeight = 0;
    uint32_t allowedOrientationMask = 0;
    bool orientationRequestPending = false;
    int requestedOrientation = 0;
    int screenOrientation = 1;
    // An empty optional is a different answer from one that holds 0: the first says there is no
    // value, the second gives the value zero.
    std::optional<int32_t> scriptGestureEdges;
    // Has three states: empty for no answer, or an explicit false or true.
    std::optional<bool> scriptHideHomeIndicator;
    // Borrowed and returned as it is, null included. The text must outlive each use of the
    // pointer, which a string literal does.
    const char* launchStoryboard = nullptr;
    int keyCodeForName = 0;
    std::vector<void*> lastDisplayList;

    double GetTimeSinceStartup() override;
    void InitRuntimeStatics() override;
    bool StartScriptingRuntime(const char* assemblyFolder, const char* configFolder) override;
    void* CreateAssetCatalogHandler(const char* prefix) override;
    void AddFileSystemHandler(void* handler) override;
    void RemoveFileSystemHandler(void* handler) override;
    void DestroyAssetCatalogHandler(void* handler) override;
    bool PlayerInitEngineNoGraphics(const char* dataFolder, const char* applicationFolder) override;
    bool CreateGfxDevice() override;
    bool HasGfxDevice() override { return hasDevice; }
    void MakeScreenDisplay() override;
    bool PlayerInitEngineGraphics() override;
    void InputInitialize() override;
    bool LoadFirstScene() override;
    FirstSceneOperation* LoadFirstSceneAsync() override;
    // Not recorded: the call sequences of start-up stay those of a present file.
    bool CheckFirstSceneFile() override { return firstSceneFileFound; }
    void StartFrameStats() override;
    void PlayerCleanup(bool forced) override;
    void DestroyGfxDevice() override;
    void PlayerFinalCleanup() override;
    const BridgePlayerSettings& GetPlayerSettings() override { return settings; }
    std::vector<int> GetBuildGraphicsApis() override { return buildApis; }
    int GetTargetFrameRate() override { return targetFrameRate; }
    float GetQualityDpiFactor() override { return qualityDpiFactor; }
    int GetQualityAntiAliasing() override { return qualityAntiAliasing; }
    void SetFrameRenderEnabled(bool enabled) override;
    void PlayerLoop() override;
    bool IsSplashShowing() override { return splashShowing; }
    bool IsSplashFinishedOrNotShown() override { return splashFinishedOrNotShown; }
    void PauseSplashTimer() override;
    void ResumeSplashTimer() override;
    void UpdatePreloading() override;
    void RenderFrameWithoutPlayerLoop(bool present) override;
    int GetPlayerPause() override { return playerPause; }
    void SetPlayerPause(int state, bool fromSystem) override;
    void SetPlayerFocus(bool focused, bool forced) override;
    void PlayerLowMemory() override;
    void SendApplicationPauseMessage(bool paused) override;
    void FlushPlayerPrefs() override;
    void SetAllowedOrientations(bool portrait, bool portraitUpsideDown, bool landscapeLeft, bool landscapeRight) override;
    void RequestOrientation(int orientation) override;
    uint32_t GetAllowedOrientationMask() override { return allowedOrientationMask; }
    int GetRequestedOrientation() override { return requestedOrientation; }
    int GetScreenOrientation() override { return screenOrientation; }
    bool IsOrientationRequestPending() override { return orientationRequestPending; }
    // Fixed at false with no field behind it, as is HaveAllowedOrientationsChanged below; a test
    // that needs true has to override it in a derived class.
    bool IsAutorotationRequested() override { return false; }
    bool HaveAllowedOrientationsChanged() override { return false; }
    void ClearOrientationRequest() override;
    void GetRequestedResolution(int& width, int& height) override;
    void GetScreenSize(int& width, int& height) override;
    void SetScreenSize(int width, int height) override;
    int UpdateScreenSize(int width, int height, int orientation) override;
    void SetSafeArea(float x, float y, float width, float height) override;
    float GetScreenDpi() override { return screenDpi; }
    std::optional<int32_t> GetScriptDeferredSystemGestureEdges() override { return scriptGestureEdges; }
    std::optional<bool> GetScriptHideHomeIndicator() override { return scriptHideHomeIndicator; }
    bool IsFocusLostPending() override { return focusLostPending; }
    bool IsFocusGainedPending() override { return focusGainedPending; }
    void RaiseFocusLost() override;
    void RaiseFocusGained() override;
    void RaiseDisplayListChanged() override;
    void ProcessDeferredUIRequests() override;
    const char* LaunchStoryboardName() override { return launchStoryboard; }
    bool OwnsRealDevice() override { return ownsRealDevice; }
    void TakeDeviceOwnership() override;
    void HandBackDeviceOwnership() override;
    void DrainGpuWork() override;
    bool IsMetalDevice() override { return metal; }
    void AdoptBackBufferSurfaces(RenderSurfaceBase* color, RenderSurfaceBase* depth) override;
    void SetGLESBackBufferFramebuffer(RenderSurfaceBase* color, RenderSurfaceBase* depth) override;
    uint32_t GetSurfacePackedSize(RenderSurfaceBase*) override { return packedSurfaceSize; }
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
};
}
