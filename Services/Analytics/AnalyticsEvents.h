#pragma once
// Every analytics message is an event: a named record that writes its own fields into a JSON
// writer. Serializing one gives the type text the queue stores it under and its JSON text.
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/CoreString.h"
#include "Runtime/JSONSerialize/JsonWriteTransfer.h"

namespace OrvanEngine::Analytics
{
class BaseAnalyticsEvent
{
public:
    BaseAnalyticsEvent(const char* eventName, uint32_t eventFlags);
    virtual ~BaseAnalyticsEvent() = default;
    BaseAnalyticsEvent(const BaseAnalyticsEvent&) = delete;
    BaseAnalyticsEvent& operator=(const BaseAnalyticsEvent&) = delete;

    // "ts", then "t_since_start" unless it is 0.
    virtual void WriteFields(JsonWriteTransfer& writer);

    const core::string& GetName() const { return name; }
    uint32_t GetFlags() const { return flags; }

    core::string name;
    uint32_t flags;
    uint64_t timestamp = 0;        // Unix milliseconds, stamped at submission
    uint64_t timeSinceStart = 0;   // microseconds since the core's start mark
};

// An event with a parameter object: its own, or a writer its creator passes in. The parameters
// are nested under paramsKey, or with an empty key written at the level of the event's fields.
class BaseAnalyticsEventWithParam : public BaseAnalyticsEvent
{
public:
    BaseAnalyticsEventWithParam(const char* eventName, uint32_t eventFlags);
    // The parameters are the root object of `outside`, which must outlive the event.
    BaseAnalyticsEventWithParam(const char* eventName, uint32_t eventFlags, JsonWriteTransfer& outside);

    void WriteFields(JsonWriteTransfer& writer) override;

    JsonWriteTransfer& ParamsWriter() { return *params; }
    const JsonValue& ParamsObject() const { return params->Document(); }
    size_t ParamCount() const;

    // Convenience writers for producers; members keep the order they were added in.
    void AddParam(const char* key, const core::string& value) { JsonWriteStringField(*params, &value, key, 0); }
    void AddParam(const char* key, uint64_t value) { JsonWriteUInt64Field(*params, &value, key, 0); }
    void AddParam(const char* key, int32_t value) { JsonWriteInt32Field(*params, &value, key, 0); }

    core::string paramsKey;

protected:
    void WriteParams(JsonWriteTransfer& writer);

private:
    JsonWriteTransfer ownParams{0};
    JsonWriteTransfer* params;
};

// The type text ("%s.%s.v%u" of service, name and version; "%s.v%u" without a service; the bare
// name at version 0) and the compact JSON text {"type":…,"msg":{fields}} (fields at the top
// level at version 0).
core::string SerializeEvent(BaseAnalyticsEvent& event, core::string& json, uint32_t protocolVersion, const char* serviceName);
}
