#pragma once
// The advertising-identifier framework. It is present only when the host enables it; callers
// reach its manager the platform's way: load the framework by path, look its class up by name.
#include <mutex>
#include <string>

namespace host::adsupport
{
inline constexpr const char* kAdSupportFrameworkPath = "/System/Library/Frameworks/AdSupport.framework";
inline constexpr const char* kIdentifierManagerClassName = "ASIdentifierManager";

// The shared manager. The identifier may change while the process runs (the user resets it).
class IdentifierManager
{
public:
    std::string AdvertisingIdentifier() const;
    bool IsAdvertisingTrackingEnabled() const;
    void Set(std::string identifier, bool trackingEnabled);

private:
    mutable std::mutex m_Mutex;
    std::string m_Identifier = "00000000-0000-0000-0000-000000000000";
    bool m_TrackingEnabled = false;
};

// The process's manager; the framework's class record for "ASIdentifierManager" points to it.
IdentifierManager& SharedIdentifierManager();
// Makes the framework present (or absent) in the host's framework registry.
void EnableAdSupport(bool enabled);
}
