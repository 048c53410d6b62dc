#include "Classes/ShellTouches.h"

#include <vector>

#include "Classes/DeviceGeneration.h"
#include "Classes/DeviceSettings.h"
#include "Classes/OrvanAppController.h"
#include "Classes/SystemVersion.h"
#include "Classes/TouchTable.h"
#include "Host/UIKit/Application.h"
#include "Host/UIKit/ScriptedTouches.h"
#include "Host/UIKit/View.h"
#include "Platform/iOS/BridgeInput.h"

namespace
{
constexpr int kForceTouchCapabilityAvailable = 2;

struct TouchCapabilities
{
    bool forceTouch = false;
    bool stylus = false;
};

// Worked out once for the process, thread-safely, on first use.
const TouchCapabilities& Capabilities()
{
    static const TouchCapabilities capabilities = [] {
        TouchCapabilities found;
        host::uikit::Application* application = host::uikit::Application::Shared();
        found.forceTouch = ForceTouchAvailableOn(application ? application->MainScreen().get() : nullptr);
        found.stylus = StylusSupportedFor(IsSystemVersionAtLeast9_1(), DeviceGeneration());
        return found;
    }();
    return capabilities;
}
}

bool ForceTouchAvailableOn(const host::uikit::Screen* screen)
{
    return screen && screen->ForceTouchCapability() == kForceTouchCapabilityAvailable;
}

bool StylusSupportedFor(bool systemAtLeast9_1, int deviceGeneration)
{
    return systemAtLeast9_1 && DeviceGenerationHasStylus(deviceGeneration);
}

void ConnectTouchTable(const std::shared_ptr<host::uikit::View>& view)
{
    if (!view)
        return;
    std::weak_ptr<host::uikit::View> weak = view;
    TouchTableEnvironment environment;
    environment.screenSize = [weak](float& width, float& height) {
        std::shared_ptr<host::uikit::View> view = weak.lock();
        const double scale = view ? view->ContentScaleFactor() : 0.0;
        width = view ? float(view->Bounds().Width() * scale) : 0.0f;
        height = view ? float(view->Bounds().Height() * scale) : 0.0f;
    };
    environment.renderingView = [weak] { return weak.lock(); };
    environment.forceTouchAvailable = Capabilities().forceTouch;
    environment.stylusSupported = Capabilities().stylus;
    SetTouchTableEnvironment(std::move(environment));
    host::uikit::HostTouches().SetReceiver(view, [](auto changed, auto all) { ShellTouchesChanged(changed, all); });
}

void ShellTouchesChanged(std::span<const std::shared_ptr<host::uikit::Touch>> touches,
                         std::span<const std::shared_ptr<host::uikit::Touch>> allTouches)
{
    if (!touches.empty())
    {
        std::vector<iphone::NewInput::PlatformTouch> changed;
        changed.reserve(touches.size());
        for (const std::shared_ptr<host::uikit::Touch>& touch : touches)
        {
            if (!touch)
                continue;
            iphone::NewInput::PlatformTouch& out = changed.emplace_back();
            out.touchObject = touch.get();
            out.phase = int32_t(touch->phase);
            out.type = int32_t(touch->type);
            float position[2];
            TouchScreenPosition(*touch, position);
            out.screenX = position[0];
            out.screenY = position[1];
            out.force = float(touch->force);
            out.maximumPossibleForce = float(touch->maximumPossibleForce);
            out.majorRadius = float(touch->majorRadius);
            out.altitudeAngle = float(touch->altitudeAngle);
            out.azimuthAngle = float(touch->azimuthAngle);
            out.timestamp = touch->timestamp;
        }
        SetTouchesFromPlatform(changed.data(), changed.size());
    }
    TouchTableUpdate(touches, allTouches);
}

void TouchStopOrientationNotifications()
{
    host::uikit::Application* application = host::uikit::Application::Shared();
    if (!application)
        return;
    host::uikit::Device& device = application->CurrentDevice();
    if (device.IsGeneratingOrientationNotifications())
        device.EndGeneratingOrientationNotifications();
}

bool TouchMultiTouchEnabled()
{
    std::shared_ptr<host::uikit::View> view = ShellRenderingView();
    return view && view->multipleTouchEnabled;
}
