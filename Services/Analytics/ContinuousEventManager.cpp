/*
 * Keeps continuous events by name, creates them through factories registered per collector name,
 * and turns their statistics into analytics events for the owner. A configuration updates the
 * active event of its name, creates one, or waits in pending when no factory has its collector
 * name. UpdateEvents and FlushEvents pass the manager to the events as their dispatcher, so
 * statistics come back through DispatchEventData, which checks the limit, splits the name and
 * submits. ShutdownEvents flushes a started manager before it drops the references held in both
 * maps.
 */
#include "Services/Analytics/ContinuousEventManager.h"

#include <cfloat>
#include <cmath>
#include <string_view>
#include <vector>

#include "Runtime/Core/StringToNumber.h"
#include "Runtime/Logging/ConsolePrint.h"
#include "Services/Analytics/BaseOrvanAnalytics.h"
#include "Services/Analytics/UserCustomEvent.h"

namespace OrvanEngine::Analytics::ContinuousEvent
{
namespace
{
constexpr uint32_t kBuiltinEventsPerHour = 10000;
constexpr uint32_t kBuiltinItems = 1000;
}

bool PendingEventConfig::operator==(const PendingEventConfig& other) const
{
    // Interval and period match within FLT_EPSILON, the other fields exactly. A NaN in either
    // makes the records unequal, because a comparison with NaN is false.
    return eventName == other.eventName && enabled == other.enabled && config.collectorName == other.config.collectorName &&
           config.histogramThresholds == other.config.histogramThresholds && config.custom == other.config.custom &&
           std::fabs(config.interval - other.config.interval) < FLT_EPSILON && std::fabs(config.period - other.config.period) < FLT_EPSILON;
}

Manager::Manager(BaseOrvanAnalytics& core) : owner(core)
{
}

Manager::~Manager()
{
    // The owner is being destroyed around the manager: what is still open is not sent any more.
    started = false;
    ShutdownEvents();
}

void Manager::RegisterCollector(const core::string& collectorName, Factory* factory)
{
    if (factory == nullptr || factories.count(collectorName) != 0)
        return;
    // The caller keeps its own reference and has to release it; the one taken here is given back
    // in ShutdownEvents.
    factory->AddRef();
    factories.emplace(collectorName, factory);
}

EventData* Manager::ConfigureEvent(const core::string& eventName, bool enabled, const EventDataConfig& config)
{
    EventData* event = FindEvent(eventName);
    if (event != nullptr)
        event->Configure(eventName, enabled, config);
    else
    {
        // An active event is reconfigured without this lookup, so its collector name matters here
        // only when the event is first created.
        const auto factory = factories.find(config.collectorName);
        if (factory == factories.end())
        {
            PendingEventConfig record{eventName, enabled, config};
            const auto [first, last] = pending.equal_range(config.collectorName);
            for (auto it = first; it != last; ++it)
                if (it->second == record)
                {
                    printf_console("ContinuousEvent::Manager : already have a pending event config for collector named %s\n",
                                   config.collectorName.c_str());
                    return nullptr;
                }
            // Inserting at the end of the range keeps the configurations for one collector in
            // order of arrival.
            pending.emplace_hint(last, config.collectorName, record);
            return nullptr;
        }
        event = factory->second->CreateEventData(config);
        if (event == nullptr)
            return nullptr;
        // The map takes over the reference the event starts with, so there is no AddRef and
        // ShutdownEvents releases it once.
        active.emplace(eventName, event);
        event->Configure(eventName, enabled, config);
    }
    // Reached for new and reconfigured events alike, but not for a configuration that waits.
    NamedLimitEventConfig& limit = owner.GetBuiltinLimits()[eventName];
    limit.maxEventPerHour = kBuiltinEventsPerHour;
    limit.maxNumOfItems = kBuiltinItems;
    return event;
}

EventData* Manager::FindEvent(const core::string& eventName)
{
    const auto it = active.find(eventName);
    return it != active.end() ? it->second : nullptr;
}

void Manager::ApplyEventConfigs(const LimitEventMap& configs)
{
    for (const auto& [name, entry] : configs)
    {
        const EventDataConfig& config = entry.continuousEventConfig;
        // A NaN period fails the comparison too.
        if (!config.collectorName.empty() && config.period >= FLT_EPSILON)
            ConfigureEvent(name, entry.enabled, config);
    }
}

void Manager::UpdateEvents(float dt)
{
    // Update can call DispatchEventData while the map is being walked, so nothing on that path may
    // erase from active.
    for (const auto& [name, event] : active)
        event->Update(*this, dt);
}

void Manager::ResetEvents()
{
    for (const auto& [name, event] : active)
        event->ResetStatistics(true);
}

void Manager::FlushEvents()
{
    for (const auto& [name, event] : active)
        event->CompleteAndDispatch(*this);
}

void Manager::ShutdownEvents()
{
    if (started)
    {
        started = false;
        FlushEvents();
    }
    for (const auto& [name, event] : active)
        event->ReleaseRef();
    active.clear();
    for (const auto& [name, factory] : factories)
        factory->ReleaseRef();
    factories.clear();
}

void SplitEventName(const core::string& fullName, core::string& serviceName, core::string& eventName, uint32_t& version)
{
    // The pieces are views into fullName, so neither output may be the same string as fullName.
    std::vector<std::string_view> pieces;
    const std::string_view text = fullName.view();
    for (size_t start = 0; start <= text.size();)
    {
        // Empty pieces are dropped, so "a..b" gives "a" and "b". After the last piece start
        // becomes text.size() + 1, which ends the loop.
        const size_t end = std::min(text.find('.', start), text.size());
        if (end > start)
            pieces.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    serviceName.clear();
    version = 1;
    if (pieces.size() < 2)
    {
        eventName = fullName;
        return;
    }
    serviceName.assign(pieces[0].data(), pieces[0].size());
    eventName.assign(pieces[1].data(), pieces[1].size());
    if (pieces.size() >= 3)
    {
        // "core.frame.v12" leaves "12" here and gives version 12. Pieces after the third are
        // ignored.
        std::string digits;
        for (char c : pieces[2])
            if (c != 'v')
                digits.push_back(c);
        version = StringToUInt(std::string_view(digits));
    }
}

void Manager::DispatchEventData(EventData& event)
{
    if (owner.CheckEventLimit(event.name) != 0)
        return;
    core::string serviceName, eventName;
    uint32_t version = 1;
    SplitEventName(event.name, serviceName, eventName, version);
    // A custom event goes out under the default service and the protocol version; the service and
    // version split from its name are not used.
    if (event.custom)
    {
        UserCustomEvent custom(eventName);
        event.WriteStatistics(custom.ParamsWriter());
        owner.SubmitEvent(custom, owner.GetDefaultServiceName(), owner.GetProtocolVersion(), false);
        return;
    }
    BaseAnalyticsEventWithParam statistics(eventName.c_str(), 0);
    event.WriteStatistics(statistics.ParamsWriter());
    owner.SubmitEvent(statistics, serviceName, static_cast<int32_t>(version), false);
}
}
