/*
 * Answers questions about the device and system from the shared application's current device, the
 * loaded image names and the bridge shell's hooks. Each query copes with a missing source by
 * giving a fallback value. The OS version is the one answer cached between calls.
 */
#include "Platform/iOS/SystemInformation.h"

#include <cstdio>
#include <string_view>

#include "Host/UIKit/Application.h"
#include "Platform/iOS/BridgeShellHooks.h"
#include "Platform/iOS/ProcessImages.h"

namespace
{
// The pointer is borrowed from the application; callers use it at once and do not keep it.
const host::uikit::Device* CurrentDevice()
{
    host::uikit::Application* application = host::uikit::Application::Shared();
    return application ? &application->CurrentDevice() : nullptr;
}

int gOSVersionNumber = 0;
}

std::string DeviceModelAndVersion()
{
    const host::uikit::Device* device = CurrentDevice();
    if (!device)
        return " ";
    return device->Facts().model + " " + device->SystemVersion();
}

int OSVersionNumberFromText(const char* version)
{
    int major = 0, minor = 0, patch = 0;
    if (version)
        std::sscanf(version, "%d.%d.%d\n", &major, &minor, &patch);
    // "11.4.1" gives 110401. The order of versions holds while minor and patch stay below 100.
    // Text without a leading number gives 0, which OSVersionNumber() does not treat as cached.
    return major * 10000 + minor * 100 + patch;
}

int OSVersionNumber()
{
    // A result of 0 means the version was not known yet; it is worked out again next time.
    if (gOSVersionNumber == 0)
        if (const host::uikit::Device* device = CurrentDevice())
            gOSVersionNumber = OSVersionNumberFromText(device->SystemVersion().c_str());
    return gOSVersionNumber;
}

std::string ProcessorType()
{
    const host::uikit::Device* device = CurrentDevice();
    const std::string architecture = device ? device->Facts().architecture : std::string();
    return architecture.empty() ? "UNKNOWN" : architecture;
}

bool IsARSupported()
{
    for (const core::string& image : LoadedImageNames())
        if (std::string_view(image.c_str(), image.size()).find("ARKit") != std::string_view::npos)
            return true;
    return false;
}

bool GetAdvertisingInfo(AdvertisingInfo& out)
{
    const BridgeShellHooks& hooks = GetBridgeShellHooks();
    out.identifier.clear();
    // A hook that returns false may already have written to the string, so it is cleared again.
    if (hooks.advertisingIdentifier && !hooks.advertisingIdentifier(out.identifier))
        out.identifier.clear();
    out.trackingEnabled = hooks.advertisingTrackingEnabled && hooks.advertisingTrackingEnabled();
    return true;
}
