#include "Classes/ShellBridgeHooks.h"

#include "Classes/DeviceSettings.h"
#include "Classes/DisplayManager.h"
#include "Classes/Joysticks.h"
#include "Classes/MotionSensors.h"
#include "Classes/OrvanAppController.h"
#include "Classes/ShellPaths.h"
#include "Classes/ShellRendering.h"
#include "Classes/ShellSeams.h"
#include "Classes/TouchTable.h"

#include <string>

#include "Host/UIKit/Application.h"

namespace
{
bool IdleTimerDisabled()
{
    host::uikit::Application* application = host::uikit::Application::Shared();
    return application && application->IsIdleTimerDisabled();
}

void SetIdleTimerDisabled(bool disabled)
{
    if (host::uikit::Application* application = host::uikit::Application::Shared())
        application->SetIdleTimerDisabled(disabled);
}

const char* BundlePath()
{
    static std::string path;
    const ShellSeams& seams = GetShellSeams();
    path = seams.bundlePath ? seams.bundlePath() : ShellBundlePathOr(".");
    return path.c_str();
}

// The input layer's frame step ends with the joystick pass, and only runs with legacy input on.
void InputFrameStep()
{
    TouchFrameStep();
    if (TouchLegacyEnabled())
        JoysticksUpdate();
}
}

void InstallShellBridgeHooks()
{
    BridgeShellHooks hooks = GetBridgeShellHooks();
    if (!hooks.bundlePath)
        hooks.bundlePath = BundlePath;
    if (!hooks.selectedRenderingAPI)
        hooks.selectedRenderingAPI = ShellSelectedRenderingAPI;
    if (!hooks.displayRenderingSize)
        hooks.displayRenderingSize = ShellDisplayRenderingSize;
    if (!hooks.destroyDisplaySurfaces)
        hooks.destroyDisplaySurfaces = ShellDestroyDisplayRenderBuffers;
    if (!hooks.touchStateReset)
        hooks.touchStateReset = TouchTableReset;
    if (!hooks.touchFrameStep)
        hooks.touchFrameStep = InputFrameStep;
    if (!hooks.sensorsStart)
        hooks.sensorsStart = SensorsStart;
    if (!hooks.sensorsUpdateGyro)
        hooks.sensorsUpdateGyro = SensorsUpdateGyro;
    if (!hooks.sensorsUpdateAcceleration)
        hooks.sensorsUpdateAcceleration = SensorsUpdateAcceleration;
    if (!hooks.gyroAvailable)
        hooks.gyroAvailable = SensorsGyroAvailable;
    if (!hooks.joystickCount)
        hooks.joystickCount = JoystickCount;
    if (!hooks.joystickName)
        hooks.joystickName = JoystickName;
    if (!hooks.accelerationStore)
        hooks.accelerationStore = AccelerationStore;
    if (!hooks.screenDpi)
        hooks.screenDpi = DeviceScreenDPI;
    if (!hooks.deviceOrientationMask)
        hooks.deviceOrientationMask = DeviceOrientationMask;
    if (!hooks.idleTimerDisabled)
        hooks.idleTimerDisabled = IdleTimerDisabled;
    if (!hooks.setIdleTimerDisabled)
        hooks.setIdleTimerDisabled = SetIdleTimerDisabled;
    if (!hooks.notifyHideHomeButtonChange)
        hooks.notifyHideHomeButtonChange = ShellNotifyHideHomeButtonChange;
    if (!hooks.notifyDeferSystemGesturesChange)
        hooks.notifyDeferSystemGesturesChange = ShellNotifyDeferSystemGesturesChange;
    SetBridgeShellHooks(hooks);
}
