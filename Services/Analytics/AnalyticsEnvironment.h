#pragma once
// What the analytics core reads of the project and the device: the cloud-service settings (with
// the endpoint setting applied), the player's and build's identifiers, and the device's facts.
// The engine fills it from its managers; the platform adds the device facts and the identifier
// source; tests install a source of their own.
#include <cstdint>

#include "Runtime/Core/CoreString.h"
#include "Services/Analytics/DeviceInfoEvent.h"

namespace OrvanEngine::Analytics
{
struct AnalyticsEnvironment
{
    // The cloud-service settings manager exists.
    bool hasSettings = false;
    bool servicesEnabled = false;
    bool testMode = false;
    int32_t testInitMode = 0;
    core::string configUrl;
    core::string eventUrl;
    core::string eventOldUrl;
    bool analyticsEnabled = false;
    bool performanceReportingEnabled = false;
    bool analyticsInitializeOnStartup = true;
    bool adsEnabled = false;

    core::string cloudProjectId;
    core::string productGuidText;
    bool hasBuildSettings = false;
    bool debugBuild = false;
    core::string buildGuidText;
    AnalyticsBuildFacts build;

    core::string vendorIdentifier;
    core::string applicationShortVersion;
    core::string engineVersion;
    core::string sdkVersion;
    bool interactive = true;
};

// Receives the platform's answer to an advertising-identifier request.
class IAdsIdListener
{
public:
    virtual ~IAdsIdListener() = default;
    // An empty error text means the identifier and the flag are the device's.
    virtual void OnAdsIdReceived(const core::string& adsId, bool trackingEnabled, const core::string& error) = 0;
};

struct AnalyticsPlatformHooks
{
    // A version 4 UUID, 16 bytes in text order; the kernel's randomness when not set.
    bool (*createUuid)(uint8_t (&out)[16]) = nullptr;
    core::string (*vendorIdentifier)() = nullptr;
    core::string (*applicationShortVersion)() = nullptr;
    // The device and graphics facts of the device-information event; left at their defaults when not set.
    void (*deviceFacts)(AnalyticsDeviceFacts& facts) = nullptr;
    // The advertising identifier and whether tracking is allowed; false when the device has none.
    bool (*advertisingIdentifier)(core::string& adsId, bool& trackingEnabled) = nullptr;
};
void SetAnalyticsPlatformHooks(const AnalyticsPlatformHooks& hooks);
bool CreateAnalyticsUuid(uint8_t (&out)[16]);
AnalyticsDeviceFacts ReadAnalyticsDeviceFacts();
// Asks the platform for the advertising identifier; the listener hears the answer before this returns.
void RequestAdvertisingIdentifier(IAdsIdListener& listener);

using AnalyticsEnvironmentSource = void (*)(AnalyticsEnvironment& environment);
// Null restores the engine's own source.
void SetAnalyticsEnvironmentSource(AnalyticsEnvironmentSource source);
AnalyticsEnvironment ReadAnalyticsEnvironment();
// The engine's own source, over its managers and the platform hooks.
void ReadEngineAnalyticsEnvironment(AnalyticsEnvironment& environment);

// 32 lowercase hexadecimal digits, each 32-bit word least significant digit first.
core::string GuidText(const uint32_t (&words)[4]);
}
