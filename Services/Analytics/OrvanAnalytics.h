#pragma once
// The analytics object the player makes: the core with the custom-event path of scripts. Custom
// events are checked against the "analytics" section of the remote configuration (per-name or
// shared limits, hourly counters) and answer a result code.
#include <cstdint>
#include <map>

#include "Runtime/Threads/Mutex.h"
#include "Services/Analytics/AnalyticsConfig.h"
#include "Services/Analytics/AnalyticsCoreStats.h"
#include "Services/Analytics/AnalyticsInstance.h"
#include "Services/Analytics/UserCustomEvent.h"

namespace OrvanEngine::Analytics
{
enum CustomEventResult : int32_t
{
    kCustomEventOk = 0,
    kCustomEventNotInitialized = 1,
    kCustomEventDisabled = 2,
    kCustomEventTooManyItems = 3,
    kCustomEventSizeLimitReached = 4,
    kCustomEventTooManyRequests = 5,
    kCustomEventInvalidData = 6,
};

class OrvanAnalytics : public AnalyticsCoreStats, public IAnalyticsInstance
{
public:
    OrvanAnalytics();
    ~OrvanAnalytics() override;

    void OnStart() override;
    void Register() override;
    void Unregister() override;
    virtual int32_t GetCustomEventState();

    int32_t SendCustomEventName(const core::string& name) override;
    int32_t SendCustomEvent(UserCustomEvent& event) override;
    using AnalyticsCoreStats::SendCustomEvent;

    // The online-services module's single instance: made and registered at start-up, released at shutdown.
    static void CreateInstance();
    static void ReleaseInstance();
    static OrvanAnalytics* GetInstance();
    static bool IsInitialized() { return GetInstance() != nullptr; }

    const CustomEventConfigValue& GetAnalyticsConfig() const { return analyticsConfig; }

private:
    static void ApplyAnalyticsConfig(const void* facade, const core::string& sectionName, const JsonValue& root, bool fromServer);
    void RefreshAnalyticsStat();
    int32_t CheckCustomEventLimits(UserCustomEvent& event);
    int32_t CustomEventStateLocked();

    bool facadeRegistered = false;
    ConfigRegistry* heldRegistry = nullptr;
    // Guards the section and the counters: a check never sees a half-read configuration.
    Mutex analyticsMutex;
    CustomEventConfigValue analyticsConfig;
    std::map<core::string, LimitCounter> customCounters;
    LimitCounter defaultCustomCounter;
};
}
