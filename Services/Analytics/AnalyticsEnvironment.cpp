/*
 * Gathers what analytics needs to know of project, build and device into one plain structure.
 * Platform code may install hooks and a replacement source may be set; ReadAnalyticsEnvironment
 * uses that source if there is one and otherwise queries the engine's managers and the hooks.
 * Whatever a missing manager or hook would have supplied keeps its default.
 */
#include "Services/Analytics/AnalyticsEnvironment.h"

#include <cstdio>

#include "Runtime/Core/CommandLine.h"
#include "Runtime/Core/EngineVersion.h"
#include "Runtime/Core/RandomBytes.h"
#include "Runtime/PlayerLoop/BuildSettings.h"
#include "Runtime/PlayerLoop/PlayerSettings.h"
#include "Services/Analytics/ServiceEndpoints.h"
#include "Services/Connect/OrvanConnectSettings.h"

namespace OrvanEngine::Analytics
{
namespace
{
// A copy of the caller's structure, so that structure need not outlive the call that sets it. Each
// function pointer in it may be null and is tested before use.
AnalyticsPlatformHooks s_Hooks;
AnalyticsEnvironmentSource s_Source = nullptr;
// One letter for the engine before its version.
constexpr char kSdkPrefix = 'o';
}

void SetAnalyticsPlatformHooks(const AnalyticsPlatformHooks& hooks)
{
    s_Hooks = hooks;
}

bool CreateAnalyticsUuid(uint8_t (&out)[16])
{
    // A hook that is set has the last word: if it returns false, that is the result, and
    // CreateUniqueIdentifier is not tried.
    if (s_Hooks.createUuid != nullptr)
        return s_Hooks.createUuid(out);
    return CreateUniqueIdentifier(out);
}

void SetAnalyticsEnvironmentSource(AnalyticsEnvironmentSource source)
{
    s_Source = source;
}

AnalyticsDeviceFacts ReadAnalyticsDeviceFacts()
{
    AnalyticsDeviceFacts facts;
    if (s_Hooks.deviceFacts != nullptr)
        s_Hooks.deviceFacts(facts);
    return facts;
}

// The listener is called exactly once on either path. If the hook is missing or returns false, it
// gets an empty identifier and a non-empty error, whatever the hook had already written to adsId.
void RequestAdvertisingIdentifier(IAdsIdListener& listener)
{
    core::string adsId;
    bool trackingEnabled = false;
    if (s_Hooks.advertisingIdentifier == nullptr || !s_Hooks.advertisingIdentifier(adsId, trackingEnabled))
    {
        listener.OnAdsIdReceived(core::string(), false, core::string("no advertising identifier"));
        return;
    }
    listener.OnAdsIdReceived(adsId, trackingEnabled, core::string());
}

// Nothing is cached: each call builds a new snapshot, so callers see current settings but pay for
// the string and list copies. Fields the source doesn't touch keep the structure's defaults.
AnalyticsEnvironment ReadAnalyticsEnvironment()
{
    AnalyticsEnvironment environment;
    (s_Source != nullptr ? s_Source : &ReadEngineAnalyticsEnvironment)(environment);
    return environment;
}

core::string GuidText(const uint32_t (&words)[4])
{
    static const char kDigits[] = "0123456789abcdef";
    char text[33];
    for (int word = 0; word < 4; ++word)
        for (int digit = 0; digit < 8; ++digit)
            text[word * 8 + digit] = kDigits[(words[word] >> (digit * 4)) & 0xF];
    text[32] = '\0';
    return core::string(text, 32);
}

// Each manager may be absent, and its block is then skipped. Without the cloud-service settings,
// for example, servicesEnabled stays false while analyticsInitializeOnStartup stays true.
void ReadEngineAnalyticsEnvironment(AnalyticsEnvironment& environment)
{
    if (const OrvanConnectSettings* settings = GetOrvanConnectSettingsPtr())
    {
        environment.hasSettings = true;
        environment.servicesEnabled = settings->IsEnabled();
        environment.testMode = settings->GetTestMode();
        environment.testInitMode = settings->GetTestInitMode();
        environment.configUrl = ApplyServiceEndpoint(kServiceEndpointConfig, settings->GetConfigUrl());
        environment.eventUrl = ApplyServiceEndpoint(kServiceEndpointEvent, settings->GetEventUrl());
        environment.eventOldUrl = ApplyServiceEndpoint(kServiceEndpointEventOld, settings->GetEventOldUrl());
        environment.analyticsEnabled = settings->GetAnalyticsSettings().m_Enabled;
        environment.performanceReportingEnabled = settings->GetPerformanceReportingSettings().m_Enabled;
        environment.analyticsInitializeOnStartup = settings->GetAnalyticsSettings().m_InitializeOnStartup;
        environment.adsEnabled = settings->GetAdsSettings().m_Enabled;
    }
    if (const PlayerSettings* player = GetPlayerSettingsPtr())
    {
        environment.cloudProjectId = player->GetCloudProjectId();
        environment.productGuidText = GuidText(player->GetProductGUID().data);
    }
    if (const BuildSettings* build = GetBuildSettingsPtr())
    {
        // The flag is kept twice, here and in the nested build facts, so that code given only
        // those facts can still tell real values from defaults.
        environment.hasBuildSettings = true;
        environment.debugBuild = build->GetIsDebugBuild();
        environment.buildGuidText = GuidText(build->GetBuildGUID().data);
        environment.build.hasBuildSettings = true;
        environment.build.debugBuild = build->GetIsDebugBuild();
        environment.build.hasShadows = build->GetHasShadows();
        environment.build.version = build->GetVersion();
        for (const core::string& device : build->GetEnabledVRDevices())
            environment.build.enabledVRDevices.push_back(device);
        for (const core::string& tag : build->GetBuildTags())
            environment.build.buildTags.push_back(tag);
    }
    if (s_Hooks.vendorIdentifier != nullptr)
        environment.vendorIdentifier = s_Hooks.vendorIdentifier();
    if (s_Hooks.applicationShortVersion != nullptr)
        environment.applicationShortVersion = s_Hooks.applicationShortVersion();
    environment.engineVersion = kEngineVersionText;
    char sdk[64];
    // A version text of "1.2.3" would give "o1.2.3". The result is cut at 63 characters if it is
    // longer.
    std::snprintf(sdk, sizeof(sdk), "%c%s", kSdkPrefix, kEngineVersionText);
    environment.sdkVersion = sdk;
    environment.interactive = IsInteractiveSession();
}
}
