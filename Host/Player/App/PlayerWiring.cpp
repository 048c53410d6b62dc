/*
 * Connects the display, touch and preference functions to the player bridge and then runs the app.
 * PlayerEntry installs its callbacks before it calls OrvanMain, so they are in place when app code
 * starts. The main surface and the device are looked up inside the callbacks, since neither has to
 * exist at wiring time.
 */
#include "Host/Player/App/PlayerWiring.h"

#include "Classes/DisplayManager.h"
#include "Classes/DisplaySurface.h"
#include "Classes/GlesDisplaySurfaceServices.h"
#include "Classes/ShellRendering.h"
#include "Classes/TouchTable.h"
#include "Classes/main.h"
#include "Platform/iOS/PlayerBridgeEngine.h"
#include "Platform/iOS/PlayerPrefs.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Player/Startup/PlayerLifecycle.h"

namespace
{
void BindMainDisplayTargets()
{
    // The cast gives null for a missing surface and for one of another type; the render targets
    // then stay as they were.
    if (const auto* surface = dynamic_cast<const OrvanDisplaySurfaceGLES*>(MainDisplaySurface()))
        SetDisplayRenderTargets(surface->renderColorBuffer, surface->renderDepthBuffer);
}

void DrainGpuWork()
{
    if (GfxDeviceGLES* device = BackendDeviceGLES())
        device->DrainGpuWork();
}
}

int PlayerEntry(int argc, char** argv)
{
    InstallGlesDisplayServices();
    PlayerBridgeBackEndCalls backEnd;
    backEnd.bindMainDisplayTargets = BindMainDisplayTargets;
    backEnd.setDisplayRenderTargets = SetDisplayRenderTargets;
    backEnd.contextChanged = GlesShellContextChanged;
    backEnd.registerSystemFramebuffer = GlesRegisterSystemFramebuffer;
    backEnd.bindFramebuffer = GlesBindShellFramebuffer;
    backEnd.drainGpuWork = DrainGpuWork;
    backEnd.setLegacyTouchesEnabled = TouchSetLegacyEnabled;
    InstallPlayerBridgeEngine(backEnd, ShellFrameRateChanged);
    GetPlayerPlatformServices().flushPreferences = [] { FlushPlayerPrefs(); };
    return OrvanMain(argc, argv);
}
