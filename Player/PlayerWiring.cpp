#include "Player/PlayerWiring.h"

#include "Classes/DisplayManager.h"
#include "Classes/DisplaySurface.h"
#include "Classes/GlesDisplaySurfaceServices.h"
#include "Classes/ShellBlockingAlert.h"
#include "Classes/ShellRendering.h"
#include "Classes/ShellScriptHooks.h"
#include "Classes/ShellScriptedKeys.h"
#include "Classes/ShellSeams.h"
#include "Classes/TouchTable.h"
#include "Classes/main.h"
#include "Game/GameImage.h"
#include "Host/Foundation/RunLoop.h"
#include "Host/Input/ScriptedInput.h"
#include "Host/Player/Launcher.h"
#include "Host/QuartzCore/GlesLayer.h"
#include "Host/UIKit/Application.h"
#include "Host/UIKit/View.h"
#include "Host/Window/SoundDevice.h"
#include "Kits/AdsKit/AdsKit.h"
#include "Kits/AudioKit/AudioKit.h"
#include "Kits/SocialKit/SocialKit.h"
#include "Managed/UI/UiImage.h"
#include "Platform/iOS/PlayerBridgeEngine.h"
#include "Platform/iOS/PlayerPrefs.h"
#include "Runtime/Cameras/DeviceMatrixHelpers.h"
#include "Runtime/Cameras/GraphicsSettingsMaterials.h"
#include "Runtime/Cameras/MaterialRenderNodeSource.h"
#include "Runtime/GfxDevice/Threaded/GfxDeviceClient.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Mono/Bindings/ScreenBindings.h"
#include "Runtime/Player/Startup/PlayerLifecycle.h"
#include "Runtime/Player/TimeManager.h"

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

void DrainGpuWork()
{
    if (GfxDeviceGLES* device = BackendDeviceGLES())
        device->DrainGpuWork();
}
}

int PlayerEntry(int argc, char** argv)
{
    // The UI package and the game are managed images of their own, beside the engine's.
    Managed::OrvanEngine::UI::RegisterUiImages();
    Game::RegisterGameImages();
    InstallGlesDisplayServices();
    // Client threading modes put the threaded device in front of a threadable back end.
    InstallGfxDeviceClientFactory();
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
    backEnd.setGlesBackBuffer = GlesSetBackBufferSurfaces;
    backEnd.glesHasExtension = GlesDeviceHasExtension;
    backEnd.forgetGlTexture = GlesForgetTexture;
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
