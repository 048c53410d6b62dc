/*
 * Overlays JSON configuration sections onto records that already hold defaults or earlier values.
 * The two public readers find their section, then hand each key to a ReadField overload,
 * ReadIntList or ReadLimitMap, which all look it up through ConfigMember. An absent key changes
 * nothing, while a present one is converted leniently and can reset a field. Scalars are overlaid
 * one by one, but lists and limit maps are replaced as a whole.
 */
#include "Services/Analytics/AnalyticsConfig.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "Runtime/Logging/LogAssert.h"

namespace OrvanEngine::Analytics
{
namespace
{
constexpr size_t kMaxListEntries = 20;

void ReadField(const JsonValue& object, const char* key, bool& field)
{
    if (const JsonValue* value = ConfigMember(object, key))
        field = ConfigBool(*value);
}

void ReadField(const JsonValue& object, const char* key, int32_t& field)
{
    // A key that is present with an unusable value, such as null, stores 0; only an absent key
    // keeps the old number.
    if (const JsonValue* value = ConfigMember(object, key))
        field = static_cast<int32_t>(ConfigInteger(*value));
}

void ReadField(const JsonValue& object, const char* key, uint32_t& field)
{
    if (const JsonValue* value = ConfigMember(object, key))
        field = static_cast<uint32_t>(ConfigInteger(*value));
}

void ReadField(const JsonValue& object, const char* key, float& field)
{
    // Stricter than the integer fields: the text "2.5" gives 0 here, while the text "30" in an
    // integer field gives 30.
    if (const JsonValue* value = ConfigMember(object, key))
        field = value->IsNumber() ? static_cast<float>(value->GetDouble()) : 0.0f;
}

void ReadField(const JsonValue& object, const char* key, core::string& field)
{
    const JsonValue* value = ConfigMember(object, key);
    if (value == nullptr)
        return;
    // The explicit length keeps the text whole even if it contains a zero character. A value of
    // another type empties the field.
    if (value->IsString())
        field.assign(value->GetString(), value->GetStringLength());
    else
        field.clear();
}

// At most the first 20 entries, zeros skipped; the list changes only when a non-zero entry exists.
void ReadIntList(const JsonValue& object, const char* key, dynamic_array<int32_t>& field)
{
    const JsonValue* value = ConfigMember(object, key);
    if (value == nullptr || !value->IsArray())
        return;
    bool cleared = false;
    // The cap counts the entries looked at, zeros included: with 25 entries and 5 zeros among the
    // first 20, 15 are stored.
    for (rapidjson::SizeType i = 0; i < value->Size() && i < kMaxListEntries; ++i)
    {
        const int32_t entry = static_cast<int32_t>(ConfigInteger((*value)[i]));
        if (entry == 0)
            continue;
        // Clearing waits for the first usable entry, so [0, 0] or an empty array keeps the old
        // list, while [0, 5, 7] leaves just 5 and 7.
        if (!cleared)
        {
            field.clear();
            cleared = true;
        }
        field.push_back(entry);
    }
}

void ReadLimit(const JsonValue& object, LimitEventConfig& limit)
{
    ReadField(object, "enabled", limit.enabled);
    ReadField(object, "limits", limit.limits);
    ReadField(object, "max_event_per_hour", limit.maxEventPerHour);
    ReadField(object, "max_num_of_items", limit.maxNumOfItems);
    ReadField(object, "max_total_items_size", limit.maxTotalItemsSize);
}

void ReadNamedLimit(const JsonValue& object, NamedLimitEventConfig& limit)
{
    // The shared limits are read through the base type first, then the continuous-event part,
    // which keeps its defaults when its object is absent.
    ReadLimit(object, limit);
    if (const JsonValue* data = ConfigMember(object, "continuous_event_config"); data != nullptr && data->IsObject())
    {
        EventDataConfig& event = limit.continuousEventConfig;
        ReadField(*data, "collector_name", event.collectorName);
        ReadField(*data, "interval", event.interval);
        ReadField(*data, "period", event.period);
        ReadField(*data, "custom", event.custom);
        ReadField(*data, "histogram_thresholds", event.histogramThresholds);
    }
}

// Replaced whole: null empties it, an object gives one entry per member, an array one per
// {"first": name, "second": limits} pair (a name already present keeps its first entry).
void ReadLimitMap(const JsonValue& object, const char* key, LimitEventMap& map)
{
    const JsonValue* value = ConfigMember(object, key);
    if (value == nullptr)
        return;
    if (value->IsNull())
    {
        map.clear();
        return;
    }
    if (value->IsObject())
    {
        map.clear();
        for (auto member = value->MemberBegin(); member != value->MemberEnd(); ++member)
        {
            // Each entry starts from the struct defaults, not from the entry the map held before.
            // A member with only "max_event_per_hour": 5 therefore gets 5 there and the default 10
            // for maxNumOfItems.
            NamedLimitEventConfig limit;
            ReadNamedLimit(member->value, limit);
            map.emplace(core::string(member->name.GetString(), member->name.GetStringLength()), limit);
        }
        return;
    }
    if (value->IsArray())
    {
        map.clear();
        for (const JsonValue& element : value->GetArray())
        {
            core::string name;
            ReadField(element, "first", name);
            NamedLimitEventConfig limit;
            // An element without "second" is still added, with default limits.
            if (const JsonValue* second = ConfigMember(element, "second"))
                ReadNamedLimit(*second, limit);
            map.emplace(name, limit);
        }
        return;
    }
    // Reached for a bool, a number or a text; the map keeps its former content.
    ErrorString("Unexpected node type.");
}

const JsonValue* Section(const JsonValue& node, const char* sectionName)
{
    const JsonValue* section = ConfigMember(node, sectionName);
    return section != nullptr && section->IsObject() ? section : nullptr;
}
}

SessionConfig::SessionConfig()
{
    // These six defaults stay until a configured list has a non-zero entry, which then replaces
    // all of them: [10] leaves one entry, not six.
    for (int32_t seconds : {1, 2, 30, 60, 120, 300})
        dispatchRetry.push_back(seconds);
}

AnalyticsConfig::AnalyticsConfig()
{
    for (int32_t seconds : {60, 120, 120, 300, 600, 900})
        appRunningTimeouts.push_back(seconds);
}

const JsonValue* ConfigMember(const JsonValue& object, const char* key)
{
    // FindMember may only be called on an object, so this test lets callers pass any JSON value.
    if (!object.IsObject())
        return nullptr;
    auto found = object.FindMember(key);
    return found != object.MemberEnd() ? &found->value : nullptr;
}

bool ConfigBool(const JsonValue& value)
{
    if (value.IsBool())
        return value.GetBool();
    // The text must match exactly: "TRUE" and "1" both read as false, although the number 1 reads
    // as true.
    if (value.IsString())
        return std::strcmp(value.GetString(), "true") == 0;
    if (value.IsNumber())
        return value.GetDouble() != 0.0;
    return false;
}

int64_t ConfigInteger(const JsonValue& value)
{
    if (value.IsInt64())
        return value.GetInt64();
    // Only values above the signed 64-bit maximum get here, since smaller ones passed the test
    // before. They turn negative: 18446744073709551615 becomes -1.
    if (value.IsUint64())
        return static_cast<int64_t>(value.GetUint64());
    if (value.IsNumber())
    {
        // Fractions are cut towards zero, so 2.9 gives 2 and -2.9 gives -2.
        const double number = std::trunc(value.GetDouble());
        // Converting a double outside the int64_t range is undefined, so the bounds lie just
        // inside it. Writing the test as a negation also sends NaN to 0, because its comparisons
        // are false.
        if (!(number >= -9.2e18 && number <= 9.2e18))
            return 0;
        return static_cast<int64_t>(number);
    }
    // Parsing stops at the first character that is no digit: "12abc" gives 12 and "abc" gives 0.
    if (value.IsString())
        return std::strtoll(value.GetString(), nullptr, 10);
    return 0;
}

void ReadAnalyticsConfig(const JsonValue& node, const char* sectionName, AnalyticsConfig& config)
{
    const JsonValue* section = Section(node, sectionName);
    if (section == nullptr)
        return;
    ReadField(*section, "enabled", config.enabled);
    ReadField(*section, "events_end_point", config.eventsEndPoint);
    ReadField(*section, "events_new_end_point", config.eventsNewEndPoint);
    ReadField(*section, "config_end_point", config.configEndPoint);
    ReadField(*section, "limit_user_tracking", config.limitUserTracking);
    ReadField(*section, "player_opted_out", config.playerOptedOut);
    ReadField(*section, "protocol_version", config.protocolVersion);
    ReadIntList(*section, "app_running_timeout_in_sec", config.appRunningTimeouts);
    if (const JsonValue* session = Section(*section, "session"))
    {
        // Read into a local so that zero can mean "not given": an absent key, 0 or unreadable text
        // keeps the current timeout, while 600 replaces it.
        int32_t resumeTimeout = 0;
        ReadField(*session, "resume_timeout_in_sec", resumeTimeout);
        if (resumeTimeout != 0)
            config.session.resumeTimeout = resumeTimeout;
        ReadIntList(*session, "dispatch_retry_in_sec", config.session.dispatchRetry);
        if (const JsonValue* grouping = Section(*session, "grouping"))
        {
            GroupingConfig& group = config.session.grouping;
            ReadField(*grouping, "max_num_in_queue", group.maxNumInQueue);
            ReadField(*grouping, "max_num_in_group", group.maxNumInGroup);
            ReadField(*grouping, "max_kbytes_in_group", group.maxKBytesInGroup);
            ReadField(*grouping, "max_timeout_in_sec", group.maxTimeoutInSec);
            ReadField(*grouping, "archived_session_expiry_time_in_sec", group.archivedSessionExpiryTimeInSec);
            ReadField(*grouping, "max_continuous_request", group.maxContinuousRequest);
            ReadField(*grouping, "max_continuous_request_timeout_in_sec", group.maxContinuousRequestTimeoutInSec);
        }
    }
    // The limits sit one level down, inside "events"; without that object the map stays as it was.
    if (const JsonValue* events = Section(*section, "events"))
        ReadLimitMap(*events, "limits", config.limits);
}

void ReadCustomEventConfig(const JsonValue& node, const char* sectionName, CustomEventConfigValue& config)
{
    const JsonValue* section = Section(node, sectionName);
    if (section == nullptr)
        return;
    ReadField(*section, "enabled", config.enabled);
    if (const JsonValue* events = Section(*section, "events"))
    {
        // The single custom-event limit is overlaid key by key, whereas the two maps below are
        // replaced whole whenever their key holds null, an object or an array.
        if (const JsonValue* custom = Section(*events, "custom_event"))
            ReadLimit(*custom, config.events.customEvent);
        ReadLimitMap(*events, "custom_limits", config.events.customLimits);
        ReadLimitMap(*events, "limits", config.events.limits);
    }
}
}
