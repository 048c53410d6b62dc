#include "Classes/ShellBridgeHooks.h"

#include "Classes/DeviceSettings.h"
#include "Classes/DisplayManager.h"
#include "Classes/Joysticks.h"
#include "Classes/KeyboardDelegate.h"
#include "Classes/MotionSensors.h"
#include "Classes/OrvanAppController.h"
#include "Classes/ShellPaths.h"
#include "Classes/ShellRendering.h"
#include "Classes/ShellSeams.h"
#include "Classes/ShellTouches.h"
#include "Classes/TouchTable.h"

#include <array>
#include <optional>
#include <span>
#include <string>

#include "Host/UIKit/Application.h"
#include "Platform/iOS/LegacyMouseSimulation.h"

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

const char* ShellHookBundlePath()
{
    static std::string path;
    const ShellSeams& seams = GetShellSeams();
    path = seams.bundlePath ? seams.bundlePath() : ShellBundlePathOr(".");
    return path.c_str();
}
}

void UpdateLegacyTouches()
{
    TouchFrameStep();
    if (!TouchLegacyEnabled())
        return;
    std::array<TouchPublicRecord, kTouchTableSize> touches;
    int count = 0;
    while (count < kTouchTableSize && TouchSnapshotGet(count, touches[static_cast<size_t>(count)]))
        ++count;
    SimulateMouseWithTouches(std::span(touches.data(), static_cast<size_t>(count)), TouchActiveCount(), 0);
    JoysticksUpdate();
}

void InstallShellBridgeHooks()
{
    BridgeShellHooks hooks = GetBridgeShellHooks();
    if (!hooks.bundlePath)
        hooks.bundlePath = ShellHookBundlePath;
    if (!hooks.selectedRenderingAPI)
        hooks.selectedRenderingAPI = ShellSelectedRenderingAPI;
    if (!hooks.displayRenderingSize)
        hooks.displayRenderingSize = ShellDisplayRenderingSize;
    if (!hooks.destroyDisplaySurfaces)
        hooks.destroyDisplaySurfaces = ShellDestroyDisplayRenderBuffers;
    if (!hooks.touchStateReset)
        hooks.touchStateReset = TouchTableReset;
    if (!hooks.touchFrameStep)
        hooks.touchFrameStep = UpdateLegacyTouches;
    if (!hooks.sensorsStart)
        hooks.sensorsStart = SensorsStart;
    if (!hooks.sensorsUpdateGyro)
        hooks.sensorsUpdateGyro = SensorsUpdateGyro;
    if (!hooks.sensorsUpdateAcceleration)
        hooks.sensorsUpdateAcceleration = SensorsUpdateAcceleration;
    if (!hooks.gyroAvailable)
        hooks.gyroAvailable = SensorsGyroAvailable;
    if (!hooks.multipleTouchEnabled)
        hooks.multipleTouchEnabled = TouchMultiTouchEnabled;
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
    if (!hooks.homeIndicatorHidingChanged)
        hooks.homeIndicatorHidingChanged = ShellNotifyHideHomeButtonChange;
    if (!hooks.systemGestureDeferralChanged)
        hooks.systemGestureDeferralChanged = ShellNotifyDeferSystemGesturesChange;
    if (!hooks.advertisingIdentifier)
        hooks.advertisingIdentifier = [](std::string& identifier) {
            const std::optional<std::string> value = DeviceAdvertisingIdentifier();
            identifier = value.value_or(std::string());
            return value.has_value();
        };
    if (!hooks.advertisingTrackingEnabled)
        hooks.advertisingTrackingEnabled = DeviceAdvertisingTrackingEnabled;
    if (!hooks.keyboardShow)
        hooks.keyboardShow = KeyboardShow;
    if (!hooks.keyboardShowWithParams)
        hooks.keyboardShowWithParams = KeyboardShowWithParams;
    if (!hooks.keyboardLoseFocus)
        hooks.keyboardLoseFocus = KeyboardLoseFocus;
    if (!hooks.keyboardSetText)
        hooks.keyboardSetText = KeyboardSetText;
    if (!hooks.keyboardGetText)
        hooks.keyboardGetText = KeyboardGetText;
    if (!hooks.keyboardIsActive)
        hooks.keyboardIsActive = KeyboardIsActive;
    if (!hooks.keyboardGetStatus)
        hooks.keyboardGetStatus = KeyboardGetStatus;
    if (!hooks.keyboardSetInputHidden)
        hooks.keyboardSetInputHidden = KeyboardSetInputHidden;
    if (!hooks.keyboardSetCharacterLimit)
        hooks.keyboardSetCharacterLimit = KeyboardSetCharacterLimit;
    if (!hooks.keyboardGetSelection)
        hooks.keyboardGetSelection = KeyboardGetSelection;
    if (!hooks.keyboardSetSelection)
        hooks.keyboardSetSelection = KeyboardSetSelection;
    SetBridgeShellHooks(hooks);
}
