#include "Player/PlayerWiring.h"
#include "Player/PlayerAnalyticsFacts.h"
#include "Classes/CrashReporting.h"

#include <cstdio>

#include <algorithm>
#include <array>
#include <filesystem>
#include <optional>
#include <utility>

#include "Classes/DeviceSettings.h"
#include "Classes/DisplayManager.h"
#include "Classes/DisplaySurface.h"
#include "Classes/GameCenter.h"
#include "Classes/GlesDisplaySurfaceServices.h"
#include "Classes/MetalHelper.h"
#include "Classes/ShellBlockingAlert.h"
#include "Classes/ShellRendering.h"
#include "Classes/ShellScriptHooks.h"
#include "Classes/ShellScriptedKeys.h"
#include "Classes/ShellSeams.h"
#include "Classes/ShellTouches.h"
#include "Classes/TouchTable.h"
#include "Classes/main.h"
#include "Game/GameImage.h"
#include "Host/Darwin/Clock.h"
#include "Host/Darwin/Entropy.h"
#include "Host/Foundation/RunLoop.h"
#include "Host/Foundation/Sandbox.h"
#include "Host/Foundation/SearchPaths.h"
#include "Host/Input/ScriptedInput.h"
#include "Host/Metal/CommandQueue.h"
#include "Host/Metal/MetalFramework.h"
#include "Host/Player/Launcher.h"
#include "Host/QuartzCore/GlesLayer.h"
#include "Host/UIKit/Application.h"
#include "Host/UIKit/ApplicationMain.h"
#include "Host/UIKit/View.h"
#include "Host/Window/SoundDevice.h"
#include "Kits/AdsKit/AdsKit.h"
#include "Kits/AudioKit/AudioKit.h"
#include "Kits/GIKit/KitUpdateManager.h"
#include "Kits/SocialKit/SocialKit.h"
#include "Managed/UI/UiImage.h"
#include "Platform/iOS/ApplicationInfo.h"
#include "Classes/GameCenterBindings/GameCenterBindings.h"
#include "Platform/iOS/PlatformTime.h"
#include "Platform/iOS/PlayerBridgeEngine.h"
#include "Platform/iOS/PlayerPrefs.h"
#include "Platform/iOS/SystemInformation.h"
#include "Runtime/Cameras/DeviceMatrixHelpers.h"
#include "Runtime/Cameras/GraphicsSettingsMaterials.h"
#include "Runtime/Cameras/MaterialRenderNodeSource.h"
#include "Runtime/PlayerLoop/PlayerLoopCallbacks.h"
#include "Runtime/PlayerLoop/PlayerSettings.h"
#include "Runtime/PlayerLoop/PreloadManager.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/Graphics/ColorGamut.h"
#include "Runtime/GfxDevice/Threaded/GfxDeviceClient.h"
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"
#include "Runtime/GfxDevice/metal/MetalDisplaySurface.h"
#include "Runtime/GfxDevice/metal/MetalPlatform.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Mono/Bindings/ScreenBindings.h"
#include "Runtime/Player/Startup/PlayerLifecycle.h"
#include "Runtime/Files/PlatformFolders.h"
#include "Runtime/PlayerLoop/TimeManager.h"
#include "Services/Analytics/AnalyticsClock.h"
#include "Services/Analytics/AnalyticsEnvironment.h"
#include "Services/CrashReporting/CrashReport.h"
#include "Services/CrashReporting/CrashReportingService.h"

namespace
{
// A view whose layer is drawn with OpenGL ES, for the shell's rendering view.
class GlesRenderingView : public host::uikit::View
{
public:
    using View::View;

protected:
    std::shared_ptr<host::quartzcore::Layer> MakeLayer() const override
    {
        return std::make_shared<host::quartzcore::GlesLayer>();
    }
};

// The display services of the shell, which on Metal also answer the device's open command buffer
// (the main display's drawable is presented on it).
class PlayerDisplayServices : public GlesDisplaySurfaceServices
{
public:
    PlayerDisplayServices() : GlesDisplaySurfaceServices(&BackendDeviceGLES) {}

    std::shared_ptr<host::metal::CommandBuffer> CurrentMetalCommandBuffer() override
    {
        GfxDeviceMetal* device = GetGfxDeviceMetal();
        return device != nullptr ? device->GetCommandState().renderCommandBuffer : nullptr;
    }

    RenderSurfaceBase* MakeEngineColorSurfaceMTL(RenderSurfaceBase* existing, const std::shared_ptr<host::metal::Texture>& texture,
                                                 const std::shared_ptr<host::metal::Texture>& resolveTexture,
                                                 const DisplaySurfaceDescription& description,
                                                 OrvanDisplaySurfaceMTL* drawableProvider) override
    {
        MetalDisplaySurface* surface = Reuse(existing, description, true);
        surface->texture = texture;
        surface->resolveTexture = resolveTexture;
        surface->provider = drawableProvider;
        surface->acquireDrawable = drawableProvider != nullptr ? &AcquireDrawable : nullptr;
        return surface;
    }

    RenderSurfaceBase* MakeEngineDepthSurfaceMTL(RenderSurfaceBase* existing, const std::shared_ptr<host::metal::Texture>& depthTexture,
                                                 const std::shared_ptr<host::metal::Texture>&,
                                                 const DisplaySurfaceDescription& description) override
    {
        MetalDisplaySurface* surface = Reuse(existing, description, false);
        surface->texture = depthTexture;
        return surface;
    }

    void DestroyEngineSurface(RenderSurfaceBase* surface) override
    {
        if (AsMetalDisplaySurface(surface) != nullptr)
            DeleteMetalDisplaySurface(surface);
        else
            GlesDisplaySurfaceServices::DestroyEngineSurface(surface);
    }

private:
    static std::shared_ptr<host::metal::Texture> AcquireDrawable(void* provider)
    {
        return MetalAcquireDrawable(static_cast<OrvanDisplaySurfaceMTL*>(provider));
    }

    static MetalDisplaySurface* Reuse(RenderSurfaceBase* existing, const DisplaySurfaceDescription& description, bool color)
    {
        MetalDisplaySurface* surface = AsMetalDisplaySurface(existing);
        if (surface == nullptr)
            surface = NewMetalDisplaySurface();
        surface->width = surface->scaledWidth = static_cast<uint16_t>(description.width);
        surface->height = surface->scaledHeight = static_cast<uint16_t>(description.height);
        surface->depth = static_cast<uint16_t>(description.depth);
        surface->samples = static_cast<uint8_t>(description.sampleCount);
        surface->dim = 2;
        surface->colorSurface = color ? 1 : 0;
        surface->backBuffer = static_cast<uint8_t>(description.backBuffer);
        return surface;
    }
};

MetalOSVersion ShellOSVersion()
{
    MetalOSVersion version;
    if (host::uikit::Application* application = host::uikit::Application::Shared())
        std::sscanf(application->CurrentDevice().SystemVersion().c_str(), "%d.%d.%d", &version.major, &version.minor,
                    &version.patch);
    return version;
}

// The Metal device's view of the shell: the framework it selected, the main display and its present.
void InstallMetalPlatform()
{
    MetalPlatformHooks& hooks = GetMetalPlatformHooks();
    hooks.metalBundle = ShellMetalBundle;
    hooks.platformDevice = ShellMetalDevice;
    hooks.initMainDisplayRendering = ShellInitMainDisplayRendering;
    hooks.installShims = [] { MetalPatchHeapDescriptor(&host::metal::SharedHeapDescriptorClass()); };
    hooks.osVersion = ShellOSVersion;
    hooks.mainDisplayCommandQueue = ShellMainDisplayCommandQueue;
    hooks.mainDisplayColorSurface = ShellMainDisplayColorSurface;
    hooks.mainDisplayDepthSurface = ShellMainDisplayDepthSurface;
    hooks.presentFrame = ShellPresentFrame;
    hooks.endFrameRendering = ShellEndMainDisplayFrame;
    hooks.startFrameRendering = ShellStartFrameRendering;
    hooks.mainDisplayRefreshRate = [] {
        host::uikit::Application* application = host::uikit::Application::Shared();
        return application != nullptr && !application->Screens().empty() ? float(application->MainScreen()->MaximumFramesPerSecond()) : 0.0f;
    };
    hooks.frameTimingStatsEnabled = [] {
        const PlayerSettings* settings = GetPlayerSettingsPtr();
        return settings != nullptr && settings->GetEnableFrameTimingStats();
    };
    static PlayerDisplayServices services;
    SetDisplaySurfaceServices(&services);
    InstallGfxDeviceMetalFactory();
}

void BindMainDisplayTargets()
{
    if (const auto* surface = dynamic_cast<const OrvanDisplaySurfaceGLES*>(MainDisplaySurface()))
        SetDisplayRenderTargets(surface->renderColorBuffer, surface->renderDepthBuffer);
}

void MainDisplayRenderingSize(int* width, int* height)
{
    ShellDisplayRenderingSize(host::uikit::Application::Shared()->MainScreen().get(), width, height);
}

// The pixel matrices of the main display take its rendering size; other displays have no size here.
bool DisplayPixelSize(int displayIndex, int& width, int& height)
{
    if (displayIndex != 0)
        return false;
    MainDisplayRenderingSize(&width, &height);
    return width > 0 && height > 0;
}

// The advertising stand-in counts readiness in the engine's frames.
uint64_t EngineFrameCount()
{
    const int32_t frames = ReadLoadedTimeManager(&TimeManager::GetFrameCount);
    return frames > 0 ? static_cast<uint64_t>(frames) : 0;
}

// The scripted stand-ins of the advertising and social services, as the run's options say.
void ConfigureServiceKits()
{
    const host::player::HostOptions& options = host::player::LaunchedHostOptions();
    adskit_configure(options.ads.never ? ADSKIT_NEVER : ADSKIT_READY_AFTER, options.ads.readyAfterFrame);
    adskit_set_frame_source(EngineFrameCount);
    socialkit_configure(options.socialService ? 1 : 0);
}

// Analytics reads the host clock (virtual in headless runs, so its stamps repeat run to run), takes its
// identifiers from the host's entropy (fixed by --host-seed) and its device facts from the shell.
class HostAnalyticsClock final : public OrvanEngine::Analytics::AnalyticsClock
{
public:
    double StartupSeconds() const override { return ios::GetTimeSinceStartup(); }
    uint64_t WallMilliseconds() const override { return static_cast<uint64_t>(host::darwin::HostClock().WallTime() * 1000.0); }
};

// The app's documents and caches are the host home's, as on the device: what the engine keeps there
// (the analytics archive among it) stays with the run's --host-home.
core::string HomeSearchPath(host::foundation::SearchPathDirectory directory)
{
    const std::optional<std::filesystem::path> folder = host::foundation::SearchPathForDirectory(host::foundation::HomeFolder(), directory);
    return folder ? core::string(folder->string().c_str()) : core::string();
}

// The shell's converted record of the previous run's native crash, as the crash service's report.
bool ForwardPendingCrashReport(OrvanEngine::CrashReporting::CrashReport& report)
{
    using namespace OrvanEngine::CrashReporting;
    const std::unique_ptr<CrashReportRecord> record = ConvertPendingCrashReport();
    if (record == nullptr)
        return false;
    if (record->nativeCrash)
        report.SetNativeCrash(record->signal_name, record->signal_code, record->signal_address, record->signal_pc);
    for (const CrashReportThread& each : record->threads)
    {
        CrashThread thread;
        thread.number = static_cast<uint32_t>(each.number);
        thread.name = each.name;
        thread.crashed = each.crashed;
        for (const CrashReportFrame& frame : each.frames)
            report.AddFrame(thread, CrashFrame{frame.image_uuid, frame.image_name, frame.image_base_address.value_or(0), frame.pdb_name,
                                        frame.is_user_image, frame.absolute_pc, frame.relative_pc, frame.managed, frame.managed_frame_desc});
        if (!report.AddThread(thread))
            break;
    }
    if (record->hasManagedException)
        report.SetManagedException(record->managedExceptionType, record->managedExceptionMessage, record->managedExceptionStackTrace);
    for (const CrashReportLogEntry& log : record->logs)
        report.logMessages.push_back(LogRecord{CutToBytes(log.message, kMaxMessageBytes), log.timestamp, log.frameCount, static_cast<int16_t>(log.type)});
    report.userMetadata = record->userMetadata;
    return true;
}

void InstallAnalyticsPlatform()
{
    SetPlatformFolderQueries([] { return HomeSearchPath(host::foundation::SearchPathDirectory::Documents); },
                             [] { return HomeSearchPath(host::foundation::SearchPathDirectory::Caches); });
    static const HostAnalyticsClock clock;
    OrvanEngine::Analytics::AnalyticsClock::SetSystem(&clock);
    OrvanEngine::Analytics::AnalyticsPlatformHooks hooks;
    hooks.createUuid = [](uint8_t (&out)[16]) {
        const std::optional<std::array<uint8_t, 16>> uuid = host::darwin::RandomUuid();
        if (!uuid)
            return false;
        std::copy(uuid->begin(), uuid->end(), out);
        return true;
    };
    hooks.vendorIdentifier = [] {
        const char* vendor = GetDeviceSettings().VendorIdentifier();
        return core::string(vendor != nullptr ? vendor : "");
    };
    hooks.applicationShortVersion = [] { return BundleShortVersion(); };
    hooks.deviceFacts = &ReadPlayerAnalyticsDeviceFacts;
    hooks.advertisingIdentifier = [](core::string& adsId, bool& trackingEnabled) {
        AdvertisingInfo info;
        if (!GetAdvertisingInfo(info) || info.identifier.empty())
            return false;
        adsId = core::string(info.identifier.c_str(), info.identifier.size());
        trackingEnabled = info.trackingEnabled;
        return true;
    };
    OrvanEngine::Analytics::SetAnalyticsPlatformHooks(hooks);
    OrvanEngine::CrashReporting::SetPendingNativeReportSource(&ForwardPendingCrashReport);
}

void DrainGpuWork()
{
    if (GfxDeviceGLES* device = BackendDeviceGLES())
        device->DrainGpuWork();
    // Through the engine's device, so a threaded Metal device's worker has finished too.
    else if (GetGfxDeviceMetal() != nullptr && IsGfxDeviceCreated())
        GetGfxDeviceInstance().DrainGpuWork();
}

// The threaded device presents a tick's frame on its worker, after the tick: the host waits for the
// worker to reach this point before it counts presented frames (nothing is sent to the GPU).
void SettlePresents()
{
    if (!IsGfxDeviceCreated())
        return;
    GfxDevice& device = GetGfxDeviceInstance();
    device.WaitForCpuFence(device.PlaceCpuFence());
}
}

int PlayerEntry(int argc, char** argv)
{
    // The UI package and the game are managed images of their own, beside the engine's.
    Managed::OrvanEngine::UI::RegisterUiImages();
    Game::RegisterGameImages();
    InstallGlesDisplayServices();
    InstallMetalPlatform();
    // The colour gamut choice asks the device profile's screen whether it shows P3.
    SetMainScreenP3Query(&DeviceHasP3Display);
    // Client threading modes put the threaded device in front of a threadable back end.
    InstallGfxDeviceClientFactory();
    host::uikit::ApplicationEnvironment environment = host::uikit::DefaultApplicationEnvironment();
    environment.settlePresents = SettlePresents;
    host::uikit::SetDefaultApplicationEnvironment(std::move(environment));
    // Render nodes draw with the materials' shared data.
    InstallMaterialRenderNodeSource();
    // The built-in rendering materials the graphics settings keep are real materials.
    InstallGraphicsSettingsMaterials();
    // The kit's automatic output: a WAV file of the mix when the run asks for one, the desktop's
    // sound device when asked and there is one, else silence.
    const auto& waveFile = host::player::LaunchedHostOptions().audioWaveFile;
    audiokit::SetDeviceOutput({host::window::OpenSoundDevice, host::window::PlaySound, host::window::CloseSoundDevice});
    audiokit::OutputType output = audiokit::OUTPUTTYPE_NOSOUND;
    if (waveFile)
        output = audiokit::OUTPUTTYPE_WAVWRITER;
    else if (host::player::LaunchedHostOptions().audioDevice && host::window::SoundDeviceAvailable())
        output = audiokit::OUTPUTTYPE_HOSTDEVICE;
    audiokit::SetAutoDetectOutput(output, waveFile ? waveFile->c_str() : nullptr);
    ConfigureServiceKits();
    // On the virtual clock each GI update finishes within the frame that asked for it, so runs repeat.
    Enlighten::UpdateManager::SetLockstep(host::player::LaunchedHostOptions().clock == host::darwin::ClockMode::Virtual);
    // And an asynchronous load completes on a frame its frames decide, not the loading thread's pace.
    PreloadManager::SetLockstep(host::player::LaunchedHostOptions().clock == host::darwin::ClockMode::Virtual);
    InstallAnalyticsPlatform();
    // The scripts' Game Center platform reaches the shell's glue, and the glue answers it by method name.
    RegisterGameCenterBindings();
    // GameKit's answers for the scripts run one a frame, after the frame's scripts.
    GetPlayerLoopCallbacks().updates[kPlayerLoop_PostLateUpdate_ExecuteGameCenterCallbacks] = &ExecuteGameCenterCallbacks;
    ShellSeams& seams = GetShellSeams();
    if (!seams.createRenderingView)
        seams.createRenderingView = [] {
            const auto screen = host::uikit::Application::Shared()->MainScreen();
            auto view = std::make_shared<GlesRenderingView>(screen->Bounds());
            // The surface has the screen's pixels, not its points.
            view->SetContentScaleFactor(ShellScreenScale(*screen));
            return view;
        };
    PlayerBridgeBackEndCalls backEnd;
    backEnd.bindMainDisplayTargets = BindMainDisplayTargets;
    backEnd.mainDisplayRenderingSize = MainDisplayRenderingSize;
    backEnd.setDisplayRenderTargets = SetDisplayRenderTargets;
    backEnd.contextChanged = GlesShellContextChanged;
    backEnd.registerSystemFramebuffer = GlesRegisterSystemFramebuffer;
    backEnd.bindFramebuffer = GlesBindShellFramebuffer;
    backEnd.drainGpuWork = DrainGpuWork;
    backEnd.setLegacyTouchesEnabled = TouchSetLegacyEnabled;
    backEnd.forceTouchAvailable = TouchForceAvailable;
    backEnd.stylusSupported = TouchStylusSupported;
    backEnd.stopOrientationNotifications = TouchStopOrientationNotifications;
    backEnd.setGlesBackBuffer = GlesSetBackBufferSurfaces;
    backEnd.glesHasExtension = GlesDeviceHasExtension;
    backEnd.forgetGlTexture = GlesForgetTexture;
    // The bridge has adopted and bound the new surfaces; the device opens its next pass on them.
    backEnd.metalSetBackBuffer = [] {};
    InstallPlayerBridgeEngine(backEnd, ShellFrameRateChanged);
    SetDisplayPixelSizeQuery(DisplayPixelSize);
    // The scripts' displays are the shell's screens.
    SetDisplayExtentQueries(ShellDisplaySystemSize, ShellDisplayRenderingSize);
    InstallShellScriptedKeys(host::input::HostInput(), host::foundation::RunLoop::Main());
    SetScriptPlatformHooks(ShellScriptPlatformHooks());
    GetPlayerPlatformServices().flushPreferences = [] { FlushPlayerPrefs(); };
    GetPlayerPlatformServices().showModalMessage = [](const char* text) { ShellShowBlockingAlert(text, nullptr); };
    return OrvanMain(argc, argv);
}
