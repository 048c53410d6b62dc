/*
 * Answers device questions from two sources: the running application's device profile, and the
 * advertising framework's identifier manager, found at run time. Nothing is cached here: each call
 * fetches the profile or looks up the manager again, so an answer follows the state at the time of
 * the call. A text fact that is empty in the profile is reported as absent.
 */
#include "Classes/HostDeviceFacts.h"

#include "Host/AdSupport/AdSupport.h"
#include "Host/Darwin/Frameworks.h"
#include "Host/UIKit/Application.h"

namespace
{
host::uikit::DeviceProfile CurrentProfile()
{
    // Before the application exists the default profile stands in, so early callers still get
    // usable facts. The result is a copy the caller may keep.
    if (host::uikit::Application* application = host::uikit::Application::Shared())
        return application->CurrentDevice().Profile();
    return *host::uikit::FindDeviceProfile(host::uikit::kDefaultDeviceProfile);
}

// Lets callers tell a missing fact from a real one without testing for empty text themselves.
std::optional<std::string> NonEmpty(std::string text)
{
    if (text.empty())
        return std::nullopt;
    return text;
}

// The manager, reached without linking the framework: load it by path, look the class up.
const host::adsupport::IdentifierManager* IdentifierManager()
{
    const std::shared_ptr<host::darwin::Framework> bundle =
        host::darwin::HostFrameworks().BundleAtPath(host::adsupport::kAdSupportFrameworkPath);
    if (!bundle)
        return nullptr;
    bundle->Load();
    return static_cast<const host::adsupport::IdentifierManager*>(
        bundle->ClassNamed(host::adsupport::kIdentifierManagerClassName));
}
}

std::optional<std::string> HostDeviceFacts::AdvertisingIdentifier()
{
    const host::adsupport::IdentifierManager* manager = IdentifierManager();
    if (!manager)
        return std::nullopt;
    return manager->AdvertisingIdentifier();
}

bool HostDeviceFacts::AdvertisingTrackingEnabled()
{
    const host::adsupport::IdentifierManager* manager = IdentifierManager();
    // No framework or no manager counts as tracking switched off.
    return manager && manager->IsAdvertisingTrackingEnabled();
}

std::optional<std::string> HostDeviceFacts::VendorIdentifier() { return NonEmpty(CurrentProfile().vendorIdentifier); }
std::optional<std::string> HostDeviceFacts::DeviceName() { return NonEmpty(CurrentProfile().deviceName); }
std::optional<std::string> HostDeviceFacts::SystemName() { return NonEmpty(CurrentProfile().systemName); }
std::optional<std::string> HostDeviceFacts::SystemVersionText() { return NonEmpty(CurrentProfile().systemVersion); }
std::optional<std::string> HostDeviceFacts::HardwareModel() { return NonEmpty(CurrentProfile().model); }

int HostDeviceFacts::ProcessorCount()
{
    // One copy serves all three values, so model, architecture and count come from the same
    // profile.
    const host::uikit::DeviceProfile profile = CurrentProfile();
    return host::darwin::SystemFacts{profile.model, profile.architecture, profile.processorCount}
        .EffectiveProcessorCount();
}

std::vector<std::string> HostDeviceFacts::PreferredLanguages() { return CurrentProfile().languages; }
std::optional<int> HostDeviceFacts::DisplayGamut() { return CurrentProfile().displayGamut; }
