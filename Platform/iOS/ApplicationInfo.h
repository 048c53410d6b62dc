#pragma once
// The application's identity and how it was installed. Each string is read from the bundle on
// first request and kept; the install mode is worked out once, safely from any thread.
#include <memory>
#include <mutex>
#include <optional>

#include "Host/Foundation/Bundle.h"
#include "Host/Foundation/PlistValue.h"
#include "Runtime/Core/CoreString.h"

enum InstallModeKind : int
{
    kInstallModeNotComputed = 0,
    kInstallModeStore = 1,
    kInstallModeDeveloperRelease = 2,
    kInstallModeAdHoc = 3,
    kInstallModeEnterprise = 4,
};

// The property list inside the bundle's embedded provisioning profile (the text from "<plist" to
// "</plist>"); none when there is no profile or the list does not parse.
std::optional<host::foundation::PlistValue> EmbeddedProvisioningProfile(const host::foundation::Bundle& bundle);
// Store unless the profile provisions all devices (enterprise) or lists devices (developer
// release when it allows a debugger to attach, else ad hoc).
int InstallModeFromProfile(const std::optional<host::foundation::PlistValue>& profile);

class ApplicationInfo
{
public:
    explicit ApplicationInfo(std::shared_ptr<const host::foundation::Bundle> bundle);

    core::string BundleIdentifier();
    core::string BundleVersion();
    // The short version, or the bundle version when there is none.
    core::string BundleShortVersion();
    // "Apple Store" for a store install, else empty.
    core::string InstallerName();
    int InstallMode();

private:
    // The Info.plist string, or empty when the key is missing or not a string.
    core::string InfoString(const char* key) const;

    std::shared_ptr<const host::foundation::Bundle> m_Bundle;
    std::optional<core::string> m_Identifier, m_Version, m_ShortVersion, m_Installer;
    std::once_flag m_InstallModeOnce;
    int m_InstallMode = kInstallModeNotComputed;
};

// The process's application information, over the main bundle.
ApplicationInfo& GetApplicationInfo();
core::string BundleIdentifier();
core::string BundleVersion();
core::string BundleShortVersion();
core::string InstallerName();
int InstallMode();
