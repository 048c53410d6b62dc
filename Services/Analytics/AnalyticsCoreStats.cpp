/*
 * Ties the analytics core to the running player: while registered, a core hears session-state
 * changes and is driven from an early-update slot of the player loop through one file-level
 * pointer. SendEvent and SendCustomEvent share a gate, which needs at least one enabled service
 * name as well as config.enabled, before they reach SubmitEvent. Project and device values are
 * read afresh from the environment, and the tracking limit decides whether the vendor identifier
 * or "unknown" goes into the session header.
 */
#include "Services/Analytics/AnalyticsCoreStats.h"

#include <atomic>

#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/PlayerLoop/PlayerLoopCallbacks.h"
#include "Services/Analytics/AnalyticsEnvironment.h"
#include "Services/Analytics/AnalyticsSessionService.h"

namespace OrvanEngine::Analytics
{
namespace
{
// Not owned. Register overwrites it without looking at the old value, so the core registered last
// is the one updated.
AnalyticsCoreStats* s_UpdatedCore = nullptr;

void AnalyticsCoreStatsUpdate()
{
    if (s_UpdatedCore != nullptr)
        s_UpdatedCore->Update();
}

void OnSessionState(const void* core, int sessionState, uint64_t sessionId, uint64_t)
{
    // Register passed this as an AnalyticsCoreStats*, so it must be cast back to exactly that
    // type: the class has two bases, and a pointer to one of them may hold another address.
    static_cast<AnalyticsCoreStats*>(const_cast<void*>(core))->OnSessionStateChanged(sessionState, sessionId);
}
}

// The base gets only the address of ownValues, whose constructor runs after the base's.
// RefreshDeviceStats comes last because it works on enabledCoreStats, which must exist by then.
AnalyticsCoreStats::AnalyticsCoreStats()
    : BaseOrvanAnalytics(&ownValues), prefsSettings(RemoteConfigSettings::Create(core::string("prefs"), &NotifyRemoteSettingsUpdated, nullptr))
{
    defaultServiceName = "analytics";
    defaultProtocol = 0;
    protocolVersion = 1;
    RefreshDeviceStats();
}

AnalyticsCoreStats::~AnalyticsCoreStats()
{
    // Must precede Destroy, since Unregister still calls Detach on prefsSettings. It does nothing
    // if the core was never registered.
    AnalyticsCoreStats::Unregister();
    Shutdown();
    prefsSettings->Destroy();
}

AnalyticsCoreStats* AnalyticsCoreStats::GetUpdatedCore()
{
    return s_UpdatedCore;
}

void AnalyticsCoreStats::Register()
{
    if (registered)
        return;
    registered = true;
    GetGlobalCallbacks().analyticsSessionStateChanged.Register(nullptr, &OnSessionState, this);
    s_UpdatedCore = this;
    GetPlayerLoopCallbacks().updates[kPlayerLoop_EarlyUpdate_AnalyticsCoreStatsUpdate] = &AnalyticsCoreStatsUpdate;
    prefsSettings->Attach(configRegistry);
}

void AnalyticsCoreStats::Unregister()
{
    if (!registered)
        return;
    registered = false;
    PlayerLoopUpdateFunction& update = GetPlayerLoopCallbacks().updates[kPlayerLoop_EarlyUpdate_AnalyticsCoreStatsUpdate];
    // A core registered later may have taken over the pointer and the slot; in that case both are
    // left alone. The slot is also kept if another function has been installed in it.
    if (s_UpdatedCore == this)
    {
        if (update == &AnalyticsCoreStatsUpdate)
            update = nullptr;
        s_UpdatedCore = nullptr;
    }
    GetGlobalCallbacks().analyticsSessionStateChanged.Unregister(&OnSessionState, this);
    prefsSettings->Detach();
}

uint64_t AnalyticsCoreStats::GetPreviousSessionId()
{
    AnalyticsSessionService* service = AnalyticsSessionService::GetSessionService();
    return service != nullptr ? service->GetPreviousSessionId() : 0;
}

void AnalyticsCoreStats::SetupServiceType()
{
    dispatcherService.SetServiceType(1);
}

bool AnalyticsCoreStats::IsCoreStatsEnabled()
{
    return !enabledCoreStats.empty();
}

// Names form a set, not a count: enabling one twice and disabling it once leaves it disabled.
// Removing the last name makes IsCoreStatsEnabled false and so closes the gate for events.
void AnalyticsCoreStats::SetCoreStatEnabled(const char* name, bool enabled)
{
    if (enabled)
        enabledCoreStats.insert(core::string(name));
    else
        enabledCoreStats.erase(core::string(name));
}

void AnalyticsCoreStats::RefreshDeviceStats()
{
    const AnalyticsEnvironment environment = ReadAnalyticsEnvironment();
    // All three conditions must hold. With servicesEnabled false the name is removed, even if an
    // earlier refresh had added it.
    SetCoreStatEnabled("deviceStats", deviceStatsAllowed && config.enabled && environment.servicesEnabled);
}

void AnalyticsCoreStats::OnStart()
{
    RefreshDeviceStats();
    const AnalyticsEnvironment environment = ReadAnalyticsEnvironment();
    // The header fields are filled before the base start runs, so they are in place for whatever
    // it does with them.
    sessionHeader.deviceId = trackingLimited ? core::string("unknown") : environment.vendorIdentifier;
    sessionHeader.buildGuid = environment.hasBuildSettings ? environment.buildGuidText : core::string();
    BaseOrvanAnalytics::OnStart();
}

void AnalyticsCoreStats::OnRunning()
{
    const AnalyticsEnvironment environment = ReadAnalyticsEnvironment();
    // Decided before the base call, so a change the base makes to newSession cannot affect the
    // answer.
    const bool askForAdsId = !trackingLimited && newSession && environment.adsEnabled && environment.interactive;
    BaseOrvanAnalytics::OnRunning();
    // Asked once the session's start events are out, so the answer follows them.
    if (askForAdsId)
        RequestAdvertisingIdentifier(*this);
}

// Reached from within RequestAdvertisingIdentifier, on the same call stack. An error or an empty
// identifier sends nothing; otherwise the event still has to pass the gate in SendEvent.
void AnalyticsCoreStats::OnAdsIdReceived(const core::string& adsId, bool trackingEnabled, const core::string& error)
{
    if (!error.empty() || adsId.empty())
        return;
    DeviceInfoEvent event;
    MakeAdsDeviceInfo(event, adsId, trackingEnabled);
    SendEvent(event, false);
}

bool AnalyticsCoreStats::SendEvent(BaseAnalyticsEvent& event, bool force)
{
    if (!IsCoreStatsEnabled() || !config.enabled)
        return false;
    return SubmitEvent(event, defaultServiceName, protocolVersion, force);
}

void AnalyticsCoreStats::SendRunningEvent(BaseAnalyticsEventWithParam& event)
{
    uint64_t seconds = 0;
    // Whole seconds, rounded down: 59999 ms gives 59. Without a session service the duration is
    // sent as 0.
    if (AnalyticsSessionService* service = AnalyticsSessionService::GetSessionService())
        seconds = service->GetElapsedMs() / 1000;
    event.AddParam("duration", seconds);
    BaseOrvanAnalytics::SendRunningEvent(event);
}

void AnalyticsCoreStats::ApplyConnectConfig(const core::string& sectionName, const JsonValue& root)
{
    // The base goes first because the limit is then read from config. If the limit changes before
    // the dispatcher has started, storing the flag is enough, as OnStart picks the identifier from
    // it; afterwards the header has to be serialized again and handed over.
    BaseOrvanAnalytics::ApplyConnectConfig(sectionName, root);
    const bool limited = config.limitUserTracking;
    if (limited == trackingLimited)
        return;
    trackingLimited = limited;
    if (!dispatcherService.IsStarted())
        return;
    sessionHeader.deviceId = trackingLimited ? core::string("unknown") : ReadAnalyticsEnvironment().vendorIdentifier;
    dispatcherService.SetSessionHeader(sessionHeader.SerializeHeader());
}

bool AnalyticsCoreStats::SendCustomEvent(const core::string& name, JsonWriteTransfer& params, int32_t version, const core::string& serviceName)
{
    if (!IsCoreStatsEnabled() || !config.enabled)
        return false;
    // The event refers to params rather than copying it, so the caller's writer must stay alive
    // until SubmitEvent returns.
    BaseAnalyticsEventWithParam event(name.c_str(), 0, params);
    return SubmitEvent(event, serviceName, version, false);
}

bool AnalyticsCoreStats::SendCustomEvent(const core::string& name, JsonWriteTransfer& params)
{
    return SendCustomEvent(name, params, 1, core::string());
}

bool AnalyticsCoreStats::SendApiUsage(const core::string& apiName)
{
    JsonWriteTransfer params(0);
    JsonWriteStringField(params, &apiName, "api_name", 0);
    return SendCustomEvent(core::string("apiUsage"), params);
}
}
