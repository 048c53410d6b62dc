#pragma once
// The continuous events of the analytics core: the registered collectors, the configured events
// that sample them, and configurations waiting for a collector. Everything here runs on the main
// thread (the core applies downloaded configurations there), so the manager needs no lock.
#include <map>

#include "Runtime/Core/CoreString.h"
#include "Services/Analytics/AnalyticsConfig.h"
#include "Services/Analytics/ContinuousEventData.h"

namespace OrvanEngine::Analytics
{
class BaseOrvanAnalytics;
}

namespace OrvanEngine::Analytics::ContinuousEvent
{
struct PendingEventConfig
{
    core::string eventName;
    bool enabled = true;
    EventDataConfig config;

    bool operator==(const PendingEventConfig& other) const;
};

class Manager final : public IEventDataDispatcher
{
public:
    explicit Manager(BaseOrvanAnalytics& core);
    ~Manager() override;
    Manager(const Manager&) = delete;
    Manager& operator=(const Manager&) = delete;

    // Keeps a reference on the first factory of a name; a later one is not kept.
    void RegisterCollector(const core::string& collectorName, Factory* factory);
    // The active event, or null when its collector is not registered (the configuration waits).
    EventData* ConfigureEvent(const core::string& eventName, bool enabled, const EventDataConfig& config);
    EventData* FindEvent(const core::string& eventName);
    void ApplyEventConfigs(const LimitEventMap& configs);
    void UpdateEvents(float dt);
    void ResetEvents();
    void FlushEvents();
    void MarkStarted() { started = true; }
    void ShutdownEvents();
    void DispatchEventData(EventData& event) override;

    size_t PendingCount() const { return pending.size(); }
    bool IsStarted() const { return started; }

private:
    BaseOrvanAnalytics& owner;
    bool started = false;
    std::map<core::string, Factory*> factories;
    std::multimap<core::string, PendingEventConfig> pending;
    std::map<core::string, EventData*> active;
};

// "service.name.vN" into its parts: one piece is the name with no service and version 1.
void SplitEventName(const core::string& fullName, core::string& serviceName, core::string& eventName, uint32_t& version);
}
