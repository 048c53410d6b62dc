/*
 * Draws one frame in a fixed order and hands it to the device for presenting. Off-screen cameras
 * come first, then the back buffer is bound and the displays are drawn, then graphics jobs are
 * synchronised and a live render pipeline gets its camera step. Most of the drawing is done
 * through optional callbacks, each tested for null before it is called, so a missing module simply
 * leaves its part out. The pending-present flag links drawing to a present that may happen later.
 */
#include "Runtime/Player/Frame/PlayerRenderFrame.h"

#include "Runtime/Cameras/GraphicsSettings.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/GfxJobFences.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Player/Frame/PlayerFrameServices.h"
#include "Runtime/PlayerLoop/PlayerFrameState.h"
#include "Runtime/PlayerLoop/PlayerLoopCallbacks.h"
#include "Runtime/PlayerLoop/PlayerSettings.h"

namespace
{
constexpr int kLinearColorSpace = 1;
constexpr int kDeviceSyncPoint = 0;
// Only the main display is drawn.
constexpr int kActiveDisplayCount = 1;

bool IsLinearColorSpace()
{
    const PlayerSettings* settings = GetPlayerSettingsPtr();
    // Missing player settings count as not linear, which leaves sRGB output off for the frame.
    return settings != nullptr && settings->GetActiveColorSpace() == kLinearColorSpace;
}

void ActivateBackBuffer(const PlayerFrameServices& services)
{
    if (services.activateBackBuffer != nullptr)
        services.activateBackBuffer();
}

int DisplayCount(const PlayerFrameServices& services)
{
    // With no display callback the count is 0, so the display loop draws nothing.
    return services.displayCount != nullptr ? services.displayCount() : 0;
}

// A render pipeline draws the frame when its asset is set and has its managed object.
bool HasLiveRenderPipeline()
{
    const GraphicsSettings* settings = GetGraphicsSettingsPtr();
    if (settings == nullptr || settings->GetCustomRenderPipeline() == 0)
        return false;
    const Object* pipeline = InstanceIdToObject(settings->GetCustomRenderPipeline());
    // Resolving the asset is not enough: its scripting handle must also still have a target.
    return pipeline != nullptr && GetGCHandleRecordTarget(pipeline->GetScriptingHandle()) != nullptr;
}

void RenderDisplay(GfxDevice& device, const PlayerFrameServices& services, int display)
{
    const PlayerLoopFrameHooks& hooks = GetPlayerLoopCallbacks().hooks;
    // Selected before any callback runs, since the cameras, canvases and GUI below draw to the
    // active display.
    device.SetActiveDisplay(display);
    if (services.renderDisplayCameras != nullptr)
        services.renderDisplayCameras(display);
    if (hooks.renderDisplayCanvases != nullptr)
        hooks.renderDisplayCanvases(display);

    // The overlay (GUI and splash screen) is drawn without sRGB conversion.
    const bool srgbWrite = device.IsSRGBOutputEnabled();
    device.EnableSRGBOutput(false);
    if (hooks.renderDisplayGUI != nullptr)
        hooks.renderDisplayGUI(display);
    if (services.isSplashScreenShowing != nullptr && services.isSplashScreenShowing() && services.drawSplashScreenOverlay != nullptr)
        services.drawSplashScreenOverlay();
    // Puts back the state read before the overlay, so what is drawn afterwards gets the same
    // conversion as the cameras did.
    device.EnableSRGBOutput(srgbWrite);
}
}

void PlayerRenderFrame(bool presentNow)
{
    if (!IsGfxDeviceCreated())
        return;
    GfxDevice& device = GetGfxDeviceInstance();
    // One recovery attempt a frame: a device whose recovery reports success while it stays
    // unusable would otherwise hold the frame forever.
    if (!device.IsDeviceUsable() && (!device.RecoverDevice() || !device.IsDeviceUsable()))
    {
        LogString(kDeviceLostSkipMessage);
        return;
    }

    const PlayerFrameServices& services = GetPlayerFrameServices();
    // Set again for each frame, before the first camera draws.
    device.EnableSRGBOutput(IsLinearColorSpace());
    if (services.renderOffscreenCameras != nullptr)
        services.renderOffscreenCameras();
    ActivateBackBuffer(services);
    // The frame may already be open at this point; the test avoids starting it twice.
    if (!device.IsInsideFrame())
        device.StartFrame();

    const int displays = DisplayCount(services);
    // Both limits apply: 3 reported displays still draw only display 0, and 0 reported displays
    // draw none.
    for (int display = 0; display < displays && display < kActiveDisplayCount; ++display)
        RenderDisplay(device, services, display);

    SyncGraphicsJobsAtPoint(kDeviceSyncPoint);
    // Bound a second time because the callbacks run since the first may have left another target
    // active.
    ActivateBackBuffer(services);
    if (HasLiveRenderPipeline() && services.renderManagerCameraStep != nullptr)
        services.renderManagerCameraStep();

    // Has to precede the present, which clears the flag; set afterwards, it would mark an already
    // presented frame as pending.
    SetFramePendingPresent(true);
    if (presentNow)
        PresentFrame();
}

void PresentFrame()
{
    const PlayerFrameServices& services = GetPlayerFrameServices();
    if (services.xrPresentedFrame != nullptr && services.xrPresentedFrame())
        return;
    if (IsGfxDeviceCreated())
    {
        GfxDevice& device = GetGfxDeviceInstance();
        device.SetFlipProjectionY(false);
        // The device's own present is the one with the default sync interval.
        device.PresentBackBuffer();
    }
    SetFramePendingPresent(false);
}

void UpdateCanvases()
{
    const PlayerLoopFrameHooks& hooks = GetPlayerLoopCallbacks().hooks;
    // The two hooks are tested separately, so either may be installed alone; update runs before
    // late update.
    if (hooks.canvasUpdate != nullptr)
        hooks.canvasUpdate();
    if (hooks.canvasLateUpdate != nullptr)
        hooks.canvasLateUpdate();
}
