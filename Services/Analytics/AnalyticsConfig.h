#pragma once
// The records the remote configuration is read into: the analytics core's own section ("connect")
// and the custom-event section ("analytics"). Reading a section overlays it: a key that is absent
// keeps the field's value, so configurations accumulate over the defaults.
#include <cstdint>
#include <map>

#include "Runtime/Core/CoreString.h"
#include "Runtime/Core/DynamicArray.h"
#include "Runtime/JSONSerialize/JsonDocument.h"

namespace OrvanEngine::Analytics
{
struct EventDataConfig
{
    core::string collectorName;
    float interval = 0;
    float period = 0;
    bool custom = false;
    core::string histogramThresholds;
};

struct LimitEventConfig
{
    bool enabled = true;
    uint32_t limits = 100;              // longest accepted event name, in bytes
    uint32_t maxEventPerHour = 100;
    uint32_t maxNumOfItems = 10;
    uint32_t maxTotalItemsSize = 500;
};

struct NamedLimitEventConfig : LimitEventConfig
{
    EventDataConfig continuousEventConfig;
};

using LimitEventMap = std::map<core::string, NamedLimitEventConfig>;

struct GroupingConfig
{
    uint32_t maxNumInQueue = 300;
    uint32_t maxNumInGroup = 30;
    uint32_t maxKBytesInGroup = 300;
    uint32_t maxTimeoutInSec = 300;
    uint32_t archivedSessionExpiryTimeInSec = 2592000;
    uint32_t maxContinuousRequest = 20;
    uint32_t maxContinuousRequestTimeoutInSec = 60;
};

struct SessionConfig
{
    int32_t resumeTimeout = 1800;
    dynamic_array<int32_t> dispatchRetry{kMemDynamicArray};
    GroupingConfig grouping;
    SessionConfig();
};

// The "connect" section.
struct AnalyticsConfig
{
    bool enabled = true;
    core::string eventsEndPoint;
    core::string eventsNewEndPoint;
    core::string configEndPoint;
    bool limitUserTracking = false;
    bool playerOptedOut = false;
    int32_t protocolVersion = -1;
    dynamic_array<int32_t> appRunningTimeouts{kMemDynamicArray};
    SessionConfig session;
    LimitEventMap limits;
    AnalyticsConfig();
};

// The "analytics" section.
struct CustomEventsConfig
{
    LimitEventConfig customEvent;
    LimitEventMap customLimits;
    LimitEventMap limits;
};

struct CustomEventConfigValue
{
    bool enabled = true;
    CustomEventsConfig events;
};

// Each reads the member `sectionName` of `node` when the node is an object that has it.
void ReadAnalyticsConfig(const JsonValue& node, const char* sectionName, AnalyticsConfig& config);
void ReadCustomEventConfig(const JsonValue& node, const char* sectionName, CustomEventConfigValue& config);

// The conversions of the configuration format: a bool is true for true, "true" and a non-zero
// number; an integer comes from an integer, a number (truncated) or a decimal text, else 0.
bool ConfigBool(const JsonValue& value);
// The member of an object, or null (also when the value is no object).
const JsonValue* ConfigMember(const JsonValue& object, const char* key);
int64_t ConfigInteger(const JsonValue& value);
}
