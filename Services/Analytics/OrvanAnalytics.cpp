/*
 * Ties the analytics core to the remote configuration and decides whether a script's custom event
 * may be sent. CreateInstance builds and registers the single object; from then on
 * ApplyAnalyticsConfig refreshes the stored section whenever the registry calls it. Each custom
 * event passes the state check and the limit check under analyticsMutex, then goes to the core
 * with the lock released. ReleaseInstance undoes the set-up in reverse order.
 */
#include "Services/Analytics/OrvanAnalytics.h"

#include "Runtime/Memory/MemoryManager.h"
#include "Services/Analytics/AnalyticsEnvironment.h"
#include "Services/Analytics/AnalyticsSessionService.h"

namespace OrvanEngine::Analytics
{
namespace
{
OrvanAnalytics* s_Instance = nullptr;
}

OrvanAnalytics::OrvanAnalytics()
{
    defaultServiceName = "analytics";
    // Left out at construction: no configuration has been read yet.
    SetCoreStatEnabled("analytics", false);
    SetAnalyticsInstance(this);
}

OrvanAnalytics::~OrvanAnalytics()
{
    // ReleaseInstance has already unregistered by now, so this call mainly serves objects
    // destroyed another way; facadeRegistered makes the second pass skip the registry part.
    OrvanAnalytics::Unregister();
    // Another object may have taken the place since; only its own entry is cleared.
    if (GetAnalyticsInstance() == this)
        SetAnalyticsInstance(nullptr);
}

void OrvanAnalytics::CreateInstance()
{
    if (s_Instance != nullptr)
        return;
    // The session service is created before the analytics object and released after it, so it
    // exists for the object's whole life.
    AnalyticsSessionService::Create();
    s_Instance = ORVAN_NEW(OrvanAnalytics, kMemDefault);
    s_Instance->Register();
}

void OrvanAnalytics::ReleaseInstance()
{
    if (s_Instance != nullptr)
    {
        s_Instance->Unregister();
        ORVAN_DELETE(s_Instance, kMemDefault);
        s_Instance = nullptr;
    }
    AnalyticsSessionService::Release();
}

OrvanAnalytics* OrvanAnalytics::GetInstance()
{
    return s_Instance;
}

void OrvanAnalytics::RefreshAnalyticsStat()
{
    const AnalyticsEnvironment environment = ReadAnalyticsEnvironment();
    // The lock covers just the copy of the flag; the stat is switched after it is released.
    bool enabled = false;
    {
        Mutex::AutoLock lock(analyticsMutex);
        enabled = analyticsConfig.enabled;
    }
    SetCoreStatEnabled("analytics", enabled && environment.hasSettings && environment.analyticsEnabled);
}

void OrvanAnalytics::OnStart()
{
    const AnalyticsEnvironment environment = ReadAnalyticsEnvironment();
    // Set before the core's own OnStart runs, as is the stat.
    requestConfigAtStart = environment.hasSettings && environment.analyticsInitializeOnStartup;
    RefreshAnalyticsStat();
    AnalyticsCoreStats::OnStart();
}

void OrvanAnalytics::Register()
{
    AnalyticsCoreStats::Register();
    if (facadeRegistered)
        return;
    facadeRegistered = true;
    if (heldRegistry == nullptr)
    {
        // Needs configRegistry to be set once the core's Register returns. The extra reference
        // lets Unregister reach this same registry later, even if configRegistry has changed.
        heldRegistry = configRegistry;
        heldRegistry->Retain();
    }
    tickEnabled = true;
    heldRegistry->GetSection(core::string("analytics")).Register(nullptr, &OrvanAnalytics::ApplyAnalyticsConfig, this);
}

void OrvanAnalytics::Unregister()
{
    AnalyticsCoreStats::Unregister();
    if (!facadeRegistered)
        return;
    facadeRegistered = false;
    if (heldRegistry != nullptr)
    {
        // The callback and the pointer must be the same pair that Register passed.
        heldRegistry->GetSection(core::string("analytics")).Unregister(&OrvanAnalytics::ApplyAnalyticsConfig, this);
        heldRegistry->Release();
        heldRegistry = nullptr;
    }
}

void OrvanAnalytics::ApplyAnalyticsConfig(const void* facade, const core::string& sectionName, const JsonValue& root, bool)
{
    // Register passed an OrvanAnalytics pointer, so the cast back must name that exact type; with
    // two base classes, a base pointer could hold a different address.
    OrvanAnalytics* self = static_cast<OrvanAnalytics*>(const_cast<void*>(facade));
    Mutex::AutoLock lock(self->analyticsMutex);
    ReadCustomEventConfig(root, sectionName.c_str(), self->analyticsConfig);
}

// The caller must hold analyticsMutex. Missing or disabled project settings are answered first, so
// kCustomEventDisabled means the remote configuration turned events off.
int32_t OrvanAnalytics::CustomEventStateLocked()
{
    const AnalyticsEnvironment environment = ReadAnalyticsEnvironment();
    if (!environment.hasSettings || !environment.analyticsEnabled)
        return kCustomEventNotInitialized;
    if (!analyticsConfig.enabled)
        return kCustomEventDisabled;
    return kCustomEventOk;
}

int32_t OrvanAnalytics::GetCustomEventState()
{
    Mutex::AutoLock lock(analyticsMutex);
    return CustomEventStateLocked();
}

int32_t OrvanAnalytics::SendCustomEventName(const core::string& name)
{
    // An early exit that spares building the event. SendCustomEvent checks again under its own
    // lock, and that answer counts if the configuration changed in between.
    if (const int32_t state = GetCustomEventState(); state != kCustomEventOk)
        return state;
    UserCustomEvent event(name);
    return SendCustomEvent(event);
}

// The caller must hold analyticsMutex, since both the limits and the counters are used here.
int32_t OrvanAnalytics::CheckCustomEventLimits(UserCustomEvent& event)
{
    const core::string& name = event.GetCustomName();
    const LimitEventConfig* limit = &analyticsConfig.events.customEvent;
    LimitCounter* counter = &defaultCustomCounter;
    auto found = analyticsConfig.events.customLimits.find(name);
    if (found != analyticsConfig.events.customLimits.end())
    {
        // A name with its own entry uses that entry instead of the shared limit, and its own
        // counter, made on first use. All other names share one counter.
        limit = &found->second;
        counter = &customCounters[name];
    }
    if (!limit->enabled)
        return kCustomEventDisabled;
    if (name.size() > limit->limits)
        return kCustomEventSizeLimitReached;
    // Reaching a limit is allowed: with a maximum of 10, ten parameters pass and eleven are
    // refused.
    if (event.ParamCount() > limit->maxNumOfItems)
        return kCustomEventTooManyItems;
    if (event.GetParamsSize() > limit->maxTotalItemsSize)
        return kCustomEventSizeLimitReached;
    // Comes last, so an event refused by the tests above never reaches the hourly counter.
    if (!CountEventInWindow(limit->maxEventPerHour, *counter, name, true))
        return kCustomEventTooManyRequests;
    return kCustomEventOk;
}

int32_t OrvanAnalytics::SendCustomEvent(UserCustomEvent& event)
{
    {
        Mutex::AutoLock lock(analyticsMutex);
        if (const int32_t state = CustomEventStateLocked(); state != kCustomEventOk)
            return state;
        if (const int32_t limits = CheckCustomEventLimits(event); limits != kCustomEventOk)
            return limits;
    }
    // Kept pending or dropped by the core, the event still counts as submitted.
    SubmitEvent(event, defaultServiceName, protocolVersion, false);
    return kCustomEventOk;
}
}
