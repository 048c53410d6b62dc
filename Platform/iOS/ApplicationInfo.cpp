/*
 * Answers who the application is and how it was installed, from two sources: the bundle's
 * Info.plist for the strings and the embedded provisioning profile for the install mode.
 * InstallMode passes the profile from EmbeddedProvisioningProfile to InstallModeFromProfile, and
 * InstallerName builds on that result. The free functions at the end forward to the one instance
 * that GetApplicationInfo holds. Without a bundle the strings taken from it are empty and the
 * install counts as a store one.
 */
#include "Platform/iOS/ApplicationInfo.h"

#include <fstream>
#include <iterator>
#include <string>

#include "Host/Foundation/Plist.h"
#include "Host/Foundation/Sandbox.h"

using host::foundation::PlistValue;

std::optional<PlistValue> EmbeddedProvisioningProfile(const host::foundation::Bundle& bundle)
{
    const auto path = bundle.PathForResource("embedded", "mobileprovision");
    if (!path)
        return std::nullopt;
    std::ifstream file(*path, std::ios::binary);
    // The extra parentheses around the first iterator make this a variable; without them the line
    // would declare a function. A file that could not be opened gives an empty string, so no
    // marker is found below.
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // The list sits inside a signed envelope; only the text between the markers is read.
    const size_t start = bytes.find("<plist");
    const std::string end = "</plist>";
    // The closing marker is searched for from the opening one on, so a stray earlier one cannot
    // match. With start 10 and stop 50, the 8-character marker gives a piece of 50 + 8 - 10 = 48
    // characters.
    const size_t stop = start == std::string::npos ? std::string::npos : bytes.find(end, start);
    if (stop == std::string::npos)
        return std::nullopt;
    return host::foundation::ParseXmlPlist(bytes.substr(start, stop + end.size() - start));
}

int InstallModeFromProfile(const std::optional<PlistValue>& profile)
{
    if (!profile)
        return kInstallModeStore;
    const PlistValue* allDevices = profile->Find("ProvisionsAllDevices");
    // Tested before the device list, so a profile that carries both counts as enterprise.
    if (allDevices && allDevices->AsBool())
        return kInstallModeEnterprise;
    const PlistValue* devices = profile->Find("ProvisionedDevices");
    const PlistValue::Array* list = devices ? devices->AsArray() : nullptr;
    // An empty list is treated like a missing one and falls through to store.
    if (list && !list->empty())
    {
        const PlistValue* entitlements = profile->Find("Entitlements");
        const PlistValue* debuggable = entitlements ? entitlements->Find("get-task-allow") : nullptr;
        return debuggable && debuggable->AsBool() ? kInstallModeDeveloperRelease : kInstallModeAdHoc;
    }
    return kInstallModeStore;
}

ApplicationInfo::ApplicationInfo(std::shared_ptr<const host::foundation::Bundle> bundle) : m_Bundle(std::move(bundle)) {}

core::string ApplicationInfo::InfoString(const char* key) const
{
    const PlistValue* value = m_Bundle ? m_Bundle->ObjectForInfoKey(key) : nullptr;
    const std::string* text = value ? value->AsString() : nullptr;
    return text ? core::string(text->c_str(), text->size()) : core::string();
}

core::string ApplicationInfo::BundleIdentifier()
{
    if (!m_Identifier)
        m_Identifier = InfoString("CFBundleIdentifier");
    return *m_Identifier;
}

core::string ApplicationInfo::BundleVersion()
{
    if (!m_Version)
        m_Version = InfoString("CFBundleVersion");
    return *m_Version;
}

core::string ApplicationInfo::BundleShortVersion()
{
    if (!m_ShortVersion)
    {
        const PlistValue* value = m_Bundle ? m_Bundle->ObjectForInfoKey("CFBundleShortVersionString") : nullptr;
        // The fallback depends on the key being present, not on its type: a value that is not a
        // string gives an empty short version.
        m_ShortVersion = value ? InfoString("CFBundleShortVersionString") : InfoString("CFBundleVersion");
    }
    return *m_ShortVersion;
}

core::string ApplicationInfo::InstallerName()
{
    if (!m_Installer)
        m_Installer = core::string(InstallMode() == kInstallModeStore ? "Apple Store" : "");
    return *m_Installer;
}

int ApplicationInfo::InstallMode()
{
    // Later callers, and threads that arrive during the first call, get the finished value without
    // the profile being read again.
    std::call_once(m_InstallModeOnce, [this] {
        m_InstallMode = m_Bundle ? InstallModeFromProfile(EmbeddedProvisioningProfile(*m_Bundle)) : kInstallModeStore;
    });
    return m_InstallMode;
}

ApplicationInfo& GetApplicationInfo()
{
    static ApplicationInfo info(host::foundation::MainBundle());
    return info;
}

core::string BundleIdentifier() { return GetApplicationInfo().BundleIdentifier(); }
core::string BundleVersion() { return GetApplicationInfo().BundleVersion(); }
core::string BundleShortVersion() { return GetApplicationInfo().BundleShortVersion(); }
core::string InstallerName() { return GetApplicationInfo().InstallerName(); }
int InstallMode() { return GetApplicationInfo().InstallMode(); }
