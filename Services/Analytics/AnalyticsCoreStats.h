#pragma once
// The analytics core with what the player adds to it: the persistent values, the set of services
// that may produce data, the per-frame update and the session subscription.
#include <cstdint>
#include <set>

#include "Services/Analytics/AnalyticsEnvironment.h"
#include "Services/Analytics/BaseOrvanAnalytics.h"
#include "Services/Analytics/RemoteConfigSettings.h"

namespace OrvanEngine::Analytics
{
class AnalyticsCoreStats : public BaseOrvanAnalytics, public IAdsIdListener
{
public:
    AnalyticsCoreStats();
    ~AnalyticsCoreStats() override;

    uint64_t GetPreviousSessionId() override;
    void SetupServiceType() override;
    bool IsCoreStatsEnabled() override;
    void OnStart() override;
    void OnRunning() override;
    bool SendEvent(BaseAnalyticsEvent& event, bool force) override;
    void SendRunningEvent(BaseAnalyticsEventWithParam& event) override;
    void ApplyConnectConfig(const core::string& sectionName, const JsonValue& root) override;

    // Subscribes to the session service's announcements and installs the frame update; once.
    virtual void Register();
    virtual void Unregister();
    // Only while the core stats and the configuration allow it.
    bool SendCustomEvent(const core::string& name, JsonWriteTransfer& params, int32_t version, const core::string& serviceName);
    bool SendCustomEvent(const core::string& name, JsonWriteTransfer& params);
    bool SendApiUsage(const core::string& apiName);
    // The advertising form of the device event, when the platform gave an identifier.
    void OnAdsIdReceived(const core::string& adsId, bool trackingEnabled, const core::string& error) override;

    // The core the frame update drives (the registered one), or null.
    static AnalyticsCoreStats* GetUpdatedCore();
    // The "prefs" section's listener, attached while the core is registered.
    RemoteConfigSettings& GetPrefsSettings() { return *prefsSettings; }

    // Adds or removes a service's name from the set of those that may produce data.
    void SetCoreStatEnabled(const char* name, bool enabled);
    bool HasCoreStat(const char* name) const { return enabledCoreStats.count(core::string(name)) != 0; }

protected:
    void RefreshDeviceStats();

    PersistentValues ownValues;
    bool registered = false;
    bool trackingLimited = false;
    bool deviceStatsAllowed = true;
    std::set<core::string> enabledCoreStats;
    RemoteConfigSettings* prefsSettings;
};
}
