// The player engine's screen side: the platform's screen manager, the requests deferred to the next
// frame, the splash state, the display list and the Info.plist values the shell asks for.
#include <string>

#include "Host/Foundation/Bundle.h"
#include "Host/Foundation/Sandbox.h"
#include "Platform/iOS/DeferredRequests.h"
#include "Platform/iOS/DisplayTable.h"
#include "Platform/iOS/PlayerBridgeEngine.h"
#include "Platform/iOS/ScreenManagerIPhone.h"
#include "Runtime/Cameras/CameraServices.h"
#include "Runtime/Graphics/QualityServices.h"
#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/Logging/ConsolePrint.h"
#include "Runtime/Player/Frame/PlayerFrameScripting.h"
#include "Runtime/Player/Frame/PlayerFrameSplash.h"

// A quality change of the anti-aliasing or vertical sync asks the screen to apply its resolution
// again; the display then takes the level's sample count.
void InstallQualityScreenReset()
{
    QualityServices services = GetQualityServices();
    services.reapplyScreenResolution = [] {
        ScreenManagerIPhone& screen = GetScreenManagerIPhone();
        int width = 0, height = 0;
        screen.GetRequestedResolution(width, height);
        screen.SetResolution(width, height);
    };
    SetQualityServices(services);
}

// Cameras without a target texture draw on display 0, whose first query fills its surface size,
// at the screen manager's size.
void InstallCameraScreenServices()
{
    GetCameraServices().getScreenSize = [](int& width, int& height) {
        GetDisplayInfo(0);
        const ScreenManagerIPhone& screen = GetScreenManagerIPhone();
        width = screen.GetWidth();
        height = screen.GetHeight();
        return true;
    };
}

float PlayerBridgeEngine::GetQualityDpiFactor()
{
    const QualitySettings* quality = GetQualitySettingsPtr();
    if (quality == nullptr)
        return 1.0f;
    const int32_t current = quality->GetCurrentIndex();
    const auto& levels = quality->GetQualitySettings();
    if (current < 0 || static_cast<size_t>(current) >= levels.size())
        return 1.0f;
    return levels[current].resolutionScalingFixedDPIFactor;
}

// The start-up lets the first scene activate once the splash fades (holding the fade until the scene
// has loaded), and starts the per-frame input once the splash is done or was never on.
bool PlayerBridgeEngine::IsSplashShowing()
{
    return IsSplashFadingOrDone();
}

bool PlayerBridgeEngine::IsSplashFinishedOrNotShown()
{
    return IsSplashDone();
}

void PlayerBridgeEngine::PauseSplashTimer()
{
    PauseSplash(true);
}

void PlayerBridgeEngine::ResumeSplashTimer()
{
    PauseSplash(false);
}

void PlayerBridgeEngine::SetAllowedOrientations(bool portrait, bool portraitUpsideDown, bool landscapeLeft,
                                                bool landscapeRight)
{
    GetScreenManagerIPhone().SetAllowedOrientations(portrait, portraitUpsideDown, landscapeLeft, landscapeRight);
}

void PlayerBridgeEngine::RequestOrientation(int orientation)
{
    GetScreenManagerIPhone().RequestOrientation(orientation);
}

uint32_t PlayerBridgeEngine::GetAllowedOrientationMask()
{
    // The screen manager keeps bit n for orientation n; the bridge asks for bit n - 1.
    return GetScreenManagerIPhone().GetAllowedOrientationMask() >> 1;
}

int PlayerBridgeEngine::GetRequestedOrientation()
{
    return GetScreenManagerIPhone().GetRequestedOrientation();
}

int PlayerBridgeEngine::GetScreenOrientation()
{
    return GetScreenManagerIPhone().GetCurrentOrientation();
}

bool PlayerBridgeEngine::IsOrientationRequestPending()
{
    return GetScreenManagerIPhone().IsOrientationRequested();
}

bool PlayerBridgeEngine::IsAutorotationRequested()
{
    return GetScreenManagerIPhone().IsAutorotationRequested();
}

bool PlayerBridgeEngine::HaveAllowedOrientationsChanged()
{
    return GetScreenManagerIPhone().HaveAllowedOrientationsChanged();
}

void PlayerBridgeEngine::ClearOrientationRequest()
{
    GetScreenManagerIPhone().ClearOrientationRequest();
}

void PlayerBridgeEngine::GetRequestedResolution(int& width, int& height)
{
    GetScreenManagerIPhone().GetRequestedResolution(width, height);
}

void PlayerBridgeEngine::GetScreenSize(int& width, int& height)
{
    const ScreenManagerIPhone& screen = GetScreenManagerIPhone();
    width = screen.GetWidth();
    height = screen.GetHeight();
}

void PlayerBridgeEngine::SetScreenSize(int width, int height)
{
    GetScreenManagerIPhone().SetScreenSize(width, height);
}

int PlayerBridgeEngine::UpdateScreenSize(int width, int height, int orientation)
{
    return GetScreenManagerIPhone().SetScreenSizeAndOrientation(width, height, orientation);
}

void PlayerBridgeEngine::SetSafeArea(float x, float y, float width, float height)
{
    GetScreenManagerIPhone().SetSafeArea(x, y, width, height);
}

float PlayerBridgeEngine::GetScreenDpi()
{
    return GetScreenManagerIPhone().GetDPI();
}

// Scripts have no call that overrides these two settings, so the player settings decide.
std::optional<int32_t> PlayerBridgeEngine::GetScriptDeferredSystemGestureEdges()
{
    return std::nullopt;
}

std::optional<bool> PlayerBridgeEngine::GetScriptHideHomeIndicator()
{
    return std::nullopt;
}

bool PlayerBridgeEngine::IsFocusLostPending()
{
    return ::IsFocusLostPending();
}

bool PlayerBridgeEngine::IsFocusGainedPending()
{
    return ::IsFocusGainedPending();
}

void PlayerBridgeEngine::RaiseFocusLost()
{
    ::RaiseFocusLost();
}

void PlayerBridgeEngine::RaiseFocusGained()
{
    ::RaiseFocusGained();
}

void PlayerBridgeEngine::RaiseDisplayListChanged()
{
    ::RaiseDisplayListChanged();
}

void PlayerBridgeEngine::ProcessDeferredUIRequests()
{
    ::ProcessDeferredUIRequests();
}

const char* PlayerBridgeEngine::LaunchStoryboardName()
{
    const std::shared_ptr<const host::foundation::Bundle> bundle = host::foundation::MainBundle();
    const host::foundation::PlistValue* value = bundle ? bundle->ObjectForInfoKey("UILaunchStoryboardName") : nullptr;
    const std::string* name = value ? value->AsString() : nullptr;
    // The bridge copies the name on its first call; the bundle keeps it alive until then.
    return name ? name->c_str() : nullptr;
}

void PlayerBridgeEngine::RecreateDisplayList(const std::vector<void*>& screens)
{
    InvokeRecreateDisplayList(screens.data(), screens.size());
}

void PlayerBridgeEngine::FireDisplaysUpdated()
{
    InvokeDisplaysUpdated();
}
