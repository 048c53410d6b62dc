#include "Platform/iOS/PlayerBridgeEngine.h"

#include "Managed/Engine/EngineImages.h"
#include "Runtime/TextComponents/TextBindings.h"
#include "Runtime/Animation/Playables/AnimatorPasses.h"
#include "Runtime/Animation/Constraints/ConstraintManager.h"
#include "Runtime/Mono/Bindings/AnimationModule.h"
#include "Modules/Audio/Public/AudioModule.h"
#include "Modules/IMGUI/IMGUIModule.h"
#include "Platform/iOS/AssetCatalogFileSystemHandler.h"
#include "Platform/iOS/BridgeInput.h"
#include "Platform/iOS/DeferredRequests.h"
#include "Platform/iOS/DisplayTable.h"
#include "Platform/iOS/FallbackFontNames.h"
#include "Platform/iOS/PlatformTime.h"
#include "Platform/iOS/PlayerPrefs.h"
#include "Platform/iOS/PlayerPrefsStore.h"
#include "Platform/iOS/ScreenManagerIPhone.h"
#include "Platform/iOS/WebConnectionInstall.h"
#include "Runtime/Core/CommandLine.h"
#include "Runtime/GfxDevice/GeometryBuffers.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceCreation.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/GfxJobFences.h"
#include "Runtime/GfxDevice/RenderSurfaceBase.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/ImageConversion/ImageConversionBindings.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/JoystickNames.h"
#include "Platform/iOS/KeyboardWrapper.h"
#include "Platform/iOS/BridgeShellHooks.h"
#include "Platform/iOS/NewInput/Backend.h"
#include "Platform/iOS/XR/HostXRProvider.h"
#include "Host/Foundation/NotificationCenter.h"
#include "Host/Foundation/RunLoop.h"
#include "Host/UIKit/Application.h"
#include "Host/Darwin/Clock.h"
#include "Zorbel/Api.h"
#include "Runtime/Input/KeyNames.h"
#include "Runtime/JSONSerialize/JsonSerializeModule.h"
#include "Runtime/JSONSerialize/JsonUtility.h"
#include "Runtime/Logging/ConsolePrint.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/2D/Renderer/SpriteRendererBindings.h"
#include "Runtime/LineRendering/LineRendererBindings.h"
#include "Runtime/MeshRendering/MeshBindings.h"
#include "Runtime/MeshRendering/MeshFilterBindings.h"
#include "Runtime/Mono/Bindings/MaterialBindings.h"
#include "Runtime/Mono/Bindings/RendererBindings.h"
#include "Runtime/Mono/Bindings/GraphicsBindings.h"
#include "Runtime/Mono/Bindings/LightBindings.h"
#include "Runtime/Mono/Bindings/CameraBindings.h"
#include "Runtime/Mono/Bindings/ScreenBindings.h"
#include "Runtime/Mono/Bindings/SettingsBindings.h"
#include "Runtime/Mono/Bindings/HandheldBindings.h"
#include "Runtime/Mono/ScriptingRuntime.h"
#include "Runtime/ParticleSystem/ParticleSystemEngineModule.h"
#include "Runtime/Dynamics/PhysicsModule.h"
#include "Runtime/Physics2D/Physics2DModule.h"
#include "Runtime/Objects/GraphicsJobsWait.h"
#include "Runtime/PlayerLoop/ApplicationState.h"
#include "Runtime/TextRendering/TextRenderingModule.h"
#include "Runtime/UI/UIModule.h"
#include "Runtime/UIBindings/UIBindings.h"
#include "Services/TLS/TlsModule.h"
#include "Services/WebRequest/OrvanWebRequestManager.h"
#include "Services/Analytics/AnalyticsBindings.h"
#include "Services/Analytics/AnalyticsModule.h"
#include "Services/Analytics/PerformanceReportingModule.h"
#include "Services/CrashReporting/CrashReportingService.h"
#include "Runtime/Logging/LogAssert.h"
#include "Services/NetworkTransport/NetworkTransport.h"
#include "Services/WebRequestBindings/WebRequestBindings.h"
#include "Services/WebTransport/WebTransports.h"
#include "Runtime/PlayerLoop/BuildSettings.h"
#include "Runtime/Player/Frame/PlatformFrameEvents.h"
#include "Runtime/Player/Frame/PlayerFrameCustomTextures.h"
#include "Runtime/Player/Frame/PlayerFrameServices.h"
#include "Runtime/PlayerLoop/PlayerFrameState.h"
#include "Runtime/Playables/PlayableBindings.h"
#include "Runtime/Player/Frame/PlayerRenderFrame.h"
#include "Runtime/PlayerLoop/LoadSceneOperation.h"
#include "Runtime/PlayerLoop/PlayerLoop.h"
#include "Runtime/PlayerLoop/PlayerSettings.h"
#include "Runtime/PlayerLoop/PreloadManager.h"
#include "Runtime/Player/Startup/PlayerLifecycle.h"
#include "Runtime/PlayerLoop/TimeManager.h"
#include "Runtime/VideoBackend/VideoPlayerBindings.h"
#include "Runtime/VirtualFileSystem/FileSystem.h"

namespace
{
// The first scene's load operation as the bridge sees it.
class FirstSceneLoad final : public FirstSceneOperation
{
public:
    explicit FirstSceneLoad(LoadSceneOperation* operation) : m_Operation(operation) {}
    bool IsAllowedToActivate() const override { return m_Operation->GetAllowSceneActivation(); }
    void AllowActivation(bool allow) override { m_Operation->SetAllowSceneActivation(allow); }
    bool IsDone() const override { return m_Operation->IsDone(); }
    bool ReadCleanly() const override { return ::PlayerCheckFirstSceneRead(); }
    void Release() override
    {
        m_Operation->Release();
        delete this;
    }

private:
    LoadSceneOperation* m_Operation;
};
}

// The host clock that paces the frames, so game time steps with them.
double PlayerBridgeEngine::GetTimeSinceStartup()
{
    return ios::GetTimeSinceStartup();
}

void PlayerBridgeEngine::InitRuntimeStatics()
{
    PlayerInitializeRuntime();
    InstallCameraScreenServices();
}

bool PlayerBridgeEngine::StartScriptingRuntime(const char* assemblyFolder, const char* configFolder)
{
    // The JSON module joins the engine modules, and its internal calls the table the runtime
    // binds at its start; the 2D and 3D physics and audio modules join them too.
    RegisterJsonSerializeModule();
    RegisterJsonUtilityBindings();
    RegisterPhysics2DModule();
    RegisterPhysicsModule();
    RegisterAudioModule();
    // The immediate-mode GUI: OnGUI behaviours, and the Event calls the UI's text field reads too.
    RegisterIMGUIModule();
    RegisterParticleSystemModule();
    RegisterAnimationModule();
    // The scripts' VideoPlayer, and its events raised in scripts.
    RegisterVideoPlayerBindings();
    // Animators play their controllers in graphs of their own and are evaluated in the director's phases.
    RegisterAnimatorEvaluation();
    // Animation constraints are evaluated once a frame after the late updates.
    RegisterConstraintManager();
    // The playable handle's calls answer from the director's graphs.
    RegisterPlayableBindings();
    // Web requests: the manager starts and stops with the engine and aborts what still runs.
    RegisterWebRequestModule();
    // TLS: its function table reaches the managed runtime at engine start.
    RegisterTlsModule();
    // Requests leave the process through the file transport and the platform's web connection
    // (where they go is the host network's mode; live ones are loopback only unless the guard is off).
    InstallPlatformWebConnection();
    InstallWebTransports();
    RegisterWebRequestBindings();
    RegisterAnalyticsBindings();
    // Analytics: the session service and the analytics object start and stop with the engine.
    RegisterAnalyticsModule();
    // Performance reporting: start-up, scene-load and frame statistics through the analytics core.
    RegisterPerformanceReportingModule();
    // Crash reporting: managed exceptions and the previous run's native crash go to the crash service.
    RegisterCrashReportingService();
    // The network transport remnant joined the runtime clean-up when the layer was loaded; nothing makes its manager.
    if (!OrvanEngine::NetworkTransport::IsNetworkTransportShutdownRegistered())
        ErrorString("The network transport's shutdown is not registered.");
    // The text module, with the device's fallback font families for characters a font lacks.
    TextRendering::RegisterTextRenderingModule();
    ios::InstallPlatformFallbackFontNames();
    // The canvas module: its manager, and the canvas systems of the frame.
    UI::RegisterUIModule();
    // The managed canvas, canvas group, canvas renderer and rect transform utility.
    RegisterUIBindings();
    RegisterCameraBindings();
    RegisterScreenBindings();
    RegisterQualityLevelBindings();
    RegisterHandheldBindings();
    // The scripts' on-screen keyboard, over the shell's keyboard delegate.
    RegisterKeyboardBindings();
    // Script dates read the host's wall clock, so a run on the virtual clock gives the same dates every time.
    zorbel::SetWallClock([] { return host::darwin::HostClock().WallTime(); });
    RegisterSpriteRendererBindings();
    RegisterLineRendererBindings();
    RegisterRendererBindings();
    RegisterMaterialBindings();
    // GL, Graphics blits and render targets, and the texture pixel and creation calls.
    RegisterGraphicsBindings();
    RegisterLightBindings();
    RegisterMeshFilterBindings();
    RegisterMeshBindings();
    // Text meshes, screen text and the managed text generator.
    RegisterTextGeneratorBindings();
    RegisterTextComponentBindings();
    RegisterImageConversionBindings();
    // The engine's managed images, which the data's scripting manager opens by name.
    Managed::OrvanEngine::RegisterManagedEngineImages();
    // The preference calls and the quality level answer from the app's own store; quality
    // changes reach the screen.
    InstallPlayerPrefsStore();
    InstallQualityScreenReset();
    return ::StartScriptingRuntime(core::string(configFolder ? configFolder : "", kMemString),
                                   core::string(assemblyFolder ? assemblyFolder : "", kMemString), 0, nullptr);
}

void* PlayerBridgeEngine::CreateAssetCatalogHandler(const char* prefix)
{
    return ORVAN_NEW(AssetCatalogFileSystemHandler, kMemFile, prefix);
}

void PlayerBridgeEngine::AddFileSystemHandler(void* handler)
{
    if (FileSystem* fileSystem = GetFileSystem())
        fileSystem->Mount(static_cast<FileSystemHandler*>(handler));
}

void PlayerBridgeEngine::RemoveFileSystemHandler(void* handler)
{
    if (FileSystem* fileSystem = GetFileSystem())
        fileSystem->Unmount(static_cast<FileSystemHandler*>(handler));
}

void PlayerBridgeEngine::DestroyAssetCatalogHandler(void* handler)
{
    auto* catalog = static_cast<AssetCatalogFileSystemHandler*>(handler);
    ORVAN_DELETE(catalog, kMemFile);
}

bool PlayerBridgeEngine::PlayerInitEngineNoGraphics(const char* dataFolder, const char* applicationFolder)
{
    CreateScreenManager();
    if (!::PlayerInitEngineNoGraphics(dataFolder, applicationFolder))
        return false;
    // Build settings from too old an editor have already said why; the start fails here rather
    // than inside their reader.
    const BuildSettings* build = GetBuildSettingsPtr();
    return build == nullptr || build->IsCompatible();
}

bool PlayerBridgeEngine::CreateGfxDevice()
{
    if (StartGraphicsDevice() == nullptr)
        return false;
    SetWaitOnAllGraphicsJobsFunction(&WaitOnAllDeviceGraphicsJobs);
    CreateBuiltinTextures();
    return true;
}

bool PlayerBridgeEngine::HasGfxDevice()
{
    return IsGfxDeviceCreated();
}

void PlayerBridgeEngine::MakeScreenDisplay()
{
    if (m_BackEnd.mainDisplayRenderingSize == nullptr)
        return;
    int width = 0;
    int height = 0;
    m_BackEnd.mainDisplayRenderingSize(&width, &height);
    SetScreenSize(width, height);
}

bool PlayerBridgeEngine::PlayerInitEngineGraphics()
{
    return ::PlayerInitEngineGraphics();
}

void PlayerBridgeEngine::InputInitialize()
{
    const PlayerSettings* settings = GetPlayerSettingsPtr();
    StartNewInput(settings);
    // Scripted XR devices connect at the XR updates from now on.
    StartHostXRProvider();
    m_LegacyInput = settings == nullptr || !settings->GetDisableOldInputManagerSupport();
    if (m_BackEnd.setLegacyTouchesEnabled)
        m_BackEnd.setLegacyTouchesEnabled(m_LegacyInput);
    if (m_LegacyInput)
        if (const BridgeShellHooks& hooks = GetBridgeShellHooks(); hooks.touchStateReset)
            hooks.touchStateReset();
    // Joysticks registered by name are numbered after the shell's controllers.
    SetPlatformJoystickNamesFunction(&BridgeJoystickNames);
}

void PlayerBridgeEngine::StartNewInput(const PlayerSettings* settings)
{
    const bool enabled = settings != nullptr && settings->GetEnableNativePlatformBackendsForNewInputSystem();
    if (!enabled)
        return;
    InputRegistry& registry = GetInputRegistry();
    registry.SetTimeSource(&ios::GetTimeSinceStartup);
    iphone::NewInput::BackendEnvironment environment;
    environment.registry = &registry;
    environment.uptime = &ios::CurrentTimeSinceBoot;
    environment.forceTouch = m_BackEnd.forceTouchAvailable && m_BackEnd.forceTouchAvailable();
    environment.stylusSupported = m_BackEnd.stylusSupported && m_BackEnd.stylusSupported();
    host::uikit::Application* application = host::uikit::Application::Shared();
    environment.mainQueue = application ? &application->GetRunLoop() : &host::foundation::RunLoop::Main();
    environment.notifications = &host::foundation::DefaultNotificationCenter();
    iphone::NewInput::StartNewInputSystem(true, environment);
    if (const char* path = GetCommandLineValue("new-input-log"); path && *path && m_NewInputLog.Open(path))
        if (iphone::NewInput::Backend* backend = iphone::NewInput::GetNewInputBackend())
            iphone::NewInput::InputEventLog::EnableMotionDevices(*backend);
}

void PlayerBridgeEngine::StopNewInput()
{
    // First, so the bridged XR devices' removals reach the event log too.
    StopHostXRProvider();
    if (iphone::NewInput::GetNewInputBackend())
    {
        iphone::NewInput::StopNewInputSystem();
        // The removals the shutdown queued are the log's last lines.
        m_NewInputLog.Drain(GetInputRegistry());
        m_NewInputLog.Close();
    }
    if (m_LegacyInput)
    {
        if (const BridgeShellHooks& hooks = GetBridgeShellHooks(); hooks.touchStateReset)
            hooks.touchStateReset();
        if (m_BackEnd.stopOrientationNotifications)
            m_BackEnd.stopOrientationNotifications();
    }
}

bool PlayerBridgeEngine::LoadFirstScene()
{
    if (!::PlayerCheckFirstSceneFile())
        return false;
    ::PlayerLoadFirstScene(false);
    return ::PlayerCheckFirstSceneRead();
}

bool PlayerBridgeEngine::CheckFirstSceneFile()
{
    return ::PlayerCheckFirstSceneFile();
}

FirstSceneOperation* PlayerBridgeEngine::LoadFirstSceneAsync()
{
    LoadSceneOperation* operation = ::PlayerLoadFirstScene(true);
    return operation ? new FirstSceneLoad(operation) : nullptr;
}

void PlayerBridgeEngine::StartFrameStats()
{
    if (IsGfxDeviceCreated())
        GetGfxDeviceInstance().ClearFrameCounters();
}

void PlayerBridgeEngine::PlayerCleanup(bool forced)
{
    StopNewInput();
    ForgetCustomRenderTextureDeviceState();
    ::PlayerCleanup(forced);
    DestroyScreenManager();
}

void PlayerBridgeEngine::DestroyGfxDevice()
{
    if (!IsGfxDeviceCreated())
        return;
    ReleaseAllGeometryBuffers();
    ResetBuiltinTextures();
    SetWaitOnAllGraphicsJobsFunction(nullptr);
    DestroyGfxDeviceInstance();
}

void PlayerBridgeEngine::PlayerFinalCleanup()
{
    PlayerCleanupRuntime();
}

const BridgePlayerSettings& PlayerBridgeEngine::GetPlayerSettings()
{
    const PlayerSettings* settings = GetPlayerSettingsPtr();
    if (settings == nullptr)
        return m_Settings;
    m_Settings.allowedAutorotateToPortrait = settings->IsOrientationAllowed(0);
    m_Settings.allowedAutorotateToPortraitUpsideDown = settings->IsOrientationAllowed(1);
    m_Settings.allowedAutorotateToLandscapeRight = settings->IsOrientationAllowed(2);
    m_Settings.allowedAutorotateToLandscapeLeft = settings->IsOrientationAllowed(3);
    m_Settings.defaultScreenOrientation = settings->GetDefaultScreenOrientation();
    m_Settings.splashScreenEnabled = settings->GetSplashSettings().showOrvanSplashScreen;
    m_Settings.enableNativePlatformBackendsForNewInputSystem = settings->GetEnableNativePlatformBackendsForNewInputSystem();
    m_Settings.disableOldInputManagerSupport = settings->GetDisableOldInputManagerSupport();
    m_Settings.iosAppInBackgroundBehavior = settings->GetIOSAppInBackgroundBehavior();
    m_Settings.useOSAutorotation = settings->GetUseOSAutorotation();
    m_Settings.accelerometerFrequency = settings->GetAccelerometerFrequency();
    m_Settings.deferSystemGesturesMode = settings->GetDeferSystemGesturesMode();
    m_Settings.hideHomeButton = settings->GetHideHomeButton();
    m_Settings.resolutionScalingMode = settings->GetResolutionScalingMode();
    m_Settings.targetPixelDensity = settings->GetTargetPixelDensity();
    m_Settings.metalFramebufferOnly = settings->GetMetalFramebufferOnly();
    m_Settings.disableDepthAndStencilBuffers = settings->GetDisableDepthAndStencilBuffers();
    m_Settings.framebufferDepthMemorylessMode = settings->GetFramebufferDepthMemorylessMode();
    return m_Settings;
}

std::vector<int> PlayerBridgeEngine::GetBuildGraphicsApis()
{
    const BuildSettings* build = GetBuildSettingsPtr();
    if (build == nullptr)
        return {};
    return std::vector<int>(build->GetGraphicsAPIs().begin(), build->GetGraphicsAPIs().end());
}

int PlayerBridgeEngine::GetTargetFrameRate()
{
    return ::GetTargetFrameRate();
}

int PlayerBridgeEngine::GetQualityAntiAliasing()
{
    const QualitySettings* quality = GetQualitySettingsPtr();
    if (quality == nullptr)
        return -1;
    const int32_t current = quality->GetCurrentIndex();
    const auto& levels = quality->GetQualitySettings();
    if (current < 0 || static_cast<size_t>(current) >= levels.size())
        return -1;
    return levels[current].antiAliasing;
}

void PlayerBridgeEngine::SetFrameRenderEnabled(bool enabled)
{
    SetRenderThisFrame(enabled);
}

void PlayerBridgeEngine::PlayerLoop()
{
    if (m_BackEnd.bindMainDisplayTargets)
        m_BackEnd.bindMainDisplayTargets();
    SetPlayerTickFlag(true);
    m_NewInputLog.Drain(GetInputRegistry());
    ::PlayerLoop();
}

void PlayerBridgeEngine::UpdatePreloading()
{
    GetPreloadManager().UpdatePreloading();
}

void PlayerBridgeEngine::RenderFrameWithoutPlayerLoop(bool present)
{
    if (m_BackEnd.bindMainDisplayTargets)
        m_BackEnd.bindMainDisplayTargets();
    PlayerRenderFrame(present);
}

int PlayerBridgeEngine::GetPlayerPause()
{
    return ::GetPlayerPause();
}

void PlayerBridgeEngine::SetPlayerPause(int state, bool fromSystem)
{
    PlayerPause(state, fromSystem);
}

void PlayerBridgeEngine::SetPlayerFocus(bool focused, bool forced)
{
    PlayerFocus(focused, forced);
}

void PlayerBridgeEngine::PlayerLowMemory()
{
    ::PlayerLowMemory();
}

void PlayerBridgeEngine::SendApplicationPauseMessage(bool paused)
{
    PlayerSendApplicationPause(paused);
}

void PlayerBridgeEngine::FlushPlayerPrefs()
{
    ::FlushPlayerPrefs();
}

void PlayerBridgeEngine::DrainGpuWork()
{
    if (m_BackEnd.drainGpuWork)
        m_BackEnd.drainGpuWork();
}

bool PlayerBridgeEngine::OwnsRealDevice()
{
    return IsBackendDeviceOwnerThread();
}

void PlayerBridgeEngine::TakeDeviceOwnership()
{
    if (IsGfxDeviceCreated())
        GetGfxDeviceInstance().TakeDeviceOwnership();
}

void PlayerBridgeEngine::HandBackDeviceOwnership()
{
    if (IsGfxDeviceCreated())
        GetGfxDeviceInstance().HandBackDeviceOwnership();
}

bool PlayerBridgeEngine::IsMetalDevice()
{
    return IsGfxDeviceCreated() && GetGfxDeviceInstance().GetRenderer() == ApiKindMetal;
}

void PlayerBridgeEngine::AdoptBackBufferSurfaces(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    if (IsGfxDeviceCreated())
        GetGfxDeviceInstance().AdoptBackBufferSurfaces(color, depth);
}

void PlayerBridgeEngine::SetGLESBackBufferFramebuffer(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    if (m_BackEnd.setGlesBackBuffer)
        m_BackEnd.setGlesBackBuffer(color, depth);
}

uint32_t PlayerBridgeEngine::GetSurfacePackedSize(RenderSurfaceBase* surface)
{
    return surface ? static_cast<uint32_t>(surface->width) | (static_cast<uint32_t>(surface->height) << 16) : 0u;
}

void PlayerBridgeEngine::MetalSetBackBuffer()
{
    if (m_BackEnd.metalSetBackBuffer != nullptr)
        m_BackEnd.metalSetBackBuffer();
    else
        PrintConsole("This player has no Metal back end to take the back buffer\n");
}

bool PlayerBridgeEngine::GLESHasExtension(const char* name)
{
    return name != nullptr && m_BackEnd.glesHasExtension != nullptr && m_BackEnd.glesHasExtension(name);
}

void PlayerBridgeEngine::ForgetGLTexture(uint32_t texture)
{
    if (m_BackEnd.forgetGlTexture)
        m_BackEnd.forgetGlTexture(texture);
}

void PlayerBridgeEngine::SetRenderTargets(RenderSurfaceBase* color, RenderSurfaceBase* depth, int mipLevel, int cubeFace)
{
    // Display surfaces have one level and no faces.
    if (m_BackEnd.setDisplayRenderTargets && mipLevel == 0 && cubeFace == -1)
        m_BackEnd.setDisplayRenderTargets(color, depth);
}

void PlayerBridgeEngine::RegisterSystemFramebuffer(RenderSurfaceBase* color, RenderSurfaceBase* depth, uint32_t framebuffer)
{
    if (m_BackEnd.registerSystemFramebuffer)
        m_BackEnd.registerSystemFramebuffer(color, depth, framebuffer);
}

void PlayerBridgeEngine::BindGLFramebuffer(int target, uint32_t framebuffer)
{
    if (m_BackEnd.bindFramebuffer)
        m_BackEnd.bindFramebuffer(target, framebuffer);
}

void PlayerBridgeEngine::SetCurrentGLContext(void* context)
{
    if (m_BackEnd.contextChanged)
        m_BackEnd.contextChanged(context);
}

void PlayerBridgeEngine::SetJoystickAxis(int joystick, int axis, float value)
{
    if (InputManager* input = GetInputManagerPtr())
        input->SetJoystickAxis(joystick, axis, value);
}

void PlayerBridgeEngine::SetKeyState(int keyCode, bool down)
{
    if (InputManager* input = GetInputManagerPtr())
        input->SetKeyState(keyCode, down);
}

void PlayerBridgeEngine::NewInputKeyChanged(int keyCode, bool down)
{
    if (iphone::NewInput::Backend* backend = iphone::NewInput::GetNewInputBackend())
        backend->HandleKey(keyCode, down);
}

void PlayerBridgeEngine::NewInputTouchesChanged(const iphone::NewInput::PlatformTouch* touches, size_t count)
{
    if (iphone::NewInput::Backend* backend = iphone::NewInput::GetNewInputBackend())
        backend->HandleTouches(touches, count);
}

void PlayerBridgeEngine::AppendTypedText(char character)
{
    if (InputManager* input = GetInputManagerPtr())
        input->AppendInputCharacter(character);
}

int PlayerBridgeEngine::KeyCodeForName(const char* name)
{
    return name ? KeyNameToCode(name) : 0;
}

void InstallPlayerBridgeEngine(const PlayerBridgeBackEndCalls& backEnd, void (*frameRateChanged)(int32_t fps))
{
    static PlayerBridgeEngine* engine = nullptr;
    delete engine;
    engine = new PlayerBridgeEngine(backEnd);
    SetBridgeEngine(engine);
    SetFramerateChangeCallback(frameRateChanged);
    SetTimeManagerRawClock(&ios::GetTimeSinceStartup);
    GetPlatformFrameEvents().deliverDeferredAppEvents = &ProcessDeferredAppEvents;
    // The frame draws the cameras of every display the shell has reported.
    GetPlayerFrameServices().displayCount = [] { return static_cast<int>(GetDisplayCount()); };
    // Keys held when focus goes would otherwise stay down until pressed again.
    GetPlayerPlatformServices().focusLost = [] {
        if (InputManager* input = GetInputManagerPtr())
            input->ReleaseHeldKeys();
    };
}
