/*
 * Turns an event into the type text and JSON text that the queue takes. SerializeEvent writes the
 * type first, then lets the event add its fields through the virtual WriteFields; an event with
 * parameters puts those ahead of its timestamps.
 */
#include "Services/Analytics/AnalyticsEvents.h"

#include <cstdio>

namespace OrvanEngine::Analytics
{
BaseAnalyticsEvent::BaseAnalyticsEvent(const char* eventName, uint32_t eventFlags)
    : name(eventName != nullptr ? eventName : "", kMemString), flags(eventFlags)
{
}

void BaseAnalyticsEvent::WriteFields(JsonWriteTransfer& writer)
{
    JsonWriteUInt64Field(writer, &timestamp, "ts", 0);
    if (timeSinceStart != 0)
        JsonWriteUInt64Field(writer, &timeSinceStart, "t_since_start", 0);
}

BaseAnalyticsEventWithParam::BaseAnalyticsEventWithParam(const char* eventName, uint32_t eventFlags)
    : BaseAnalyticsEvent(eventName, eventFlags), paramsKey(kMemString), params(&ownParams)
{
}

BaseAnalyticsEventWithParam::BaseAnalyticsEventWithParam(const char* eventName, uint32_t eventFlags, JsonWriteTransfer& outside)
    : BaseAnalyticsEvent(eventName, eventFlags), paramsKey(kMemString), params(&outside)
{
}

size_t BaseAnalyticsEventWithParam::ParamCount() const
{
    const JsonValue& root = params->Document();
    // A writer whose root is not an object counts as having no parameters.
    return root.IsObject() ? root.MemberCount() : 0;
}

void BaseAnalyticsEventWithParam::WriteParams(JsonWriteTransfer& writer)
{
    const JsonValue& root = params->Document();
    if (!root.IsObject() || root.MemberCount() == 0)
        return;
    auto& allocator = writer.Document().GetAllocator();
    if (paramsKey.empty())
    {
        // The members join the event's own fields; appending them keeps a "type" already written.
        for (auto member = root.MemberBegin(); member != root.MemberEnd(); ++member)
        {
            // Values are copied through the destination's allocator, which leaves the event's own
            // parameters untouched, so the same event can be serialized again.
            JsonValue value(member->value, allocator);
            writer.AppendNode(writer.CurrentNode(), member->name.GetString(), value);
        }
        return;
    }
    JsonValue copy(root, allocator);
    writer.AppendNode(writer.CurrentNode(), paramsKey.c_str(), copy);
}

void BaseAnalyticsEventWithParam::WriteFields(JsonWriteTransfer& writer)
{
    WriteParams(writer);
    BaseAnalyticsEvent::WriteFields(writer);
}

core::string SerializeEvent(BaseAnalyticsEvent& event, core::string& json, uint32_t protocolVersion, const char* serviceName)
{
    JsonWriteTransfer writer(0);
    core::string type(kMemString);
    if (protocolVersion != 0)
    {
        char text[512];
        // Service "analytics", name "apiUsage" and version 1 give "analytics.apiUsage.v1". Type
        // texts longer than 511 characters are cut, in both the JSON and the returned value.
        if (serviceName != nullptr)
            std::snprintf(text, sizeof(text), "%s.%s.v%u", serviceName, event.name.c_str(), protocolVersion);
        else
            std::snprintf(text, sizeof(text), "%s.v%u", event.name.c_str(), protocolVersion);
        type = text;
        JsonWriteStringField(writer, &type, "type", 0);
        writer.BeginObject("msg");
        event.WriteFields(writer);
        writer.EndObject();
    }
    else
    {
        // Without the "msg" object, the event's fields sit beside "type" at the root.
        type = event.name;
        JsonWriteStringField(writer, &type, "type", 0);
        event.WriteFields(writer);
    }
    JsonWriteTransferOutput(writer, json, 0);
    return type;
}
}
