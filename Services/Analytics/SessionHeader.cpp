/*
 * Writes the session fields as JSON, either as an object of their own or nested under a key. Both
 * text functions run WriteHeader on a fresh writer, so the two forms share field names and order,
 * and no output carries over between calls.
 */
#include "Services/Analytics/SessionHeader.h"

namespace OrvanEngine::Analytics
{
void SessionHeader::WriteHeader(JsonWriteTransfer& writer) const
{
    // These six fields are written even when empty or 0; the later ones appear only when they hold
    // something.
    JsonWriteStringField(writer, &appId, "appid", 0);
    JsonWriteStringField(writer, &userId, "userid", 0);
    JsonWriteUInt64Field(writer, &sessionId, "sessionid", 0);
    JsonWriteStringField(writer, &platform, "platform", 0);
    JsonWriteUInt32Field(writer, &platformId, "platformid", 0);
    JsonWriteStringField(writer, &sdkVersion, "sdk_ver", 0);
    if (sessionCount != 0)
        JsonWriteUInt64Field(writer, &sessionCount, "session_count", 0);
    const uint8_t yes = 1;
    if (debugDevice)
        JsonWriteBoolField(writer, &yes, "debug_device", 0);
    // The table holds pointers to the members, so no text is copied, and its order is the output
    // order.
    const std::pair<const core::string*, const char*> optional[] = {
        {&cloudUserId, "clouduserid"}, {&cloudProjectId, "cloudprojectid"}, {&organizationId, "organizationid"},
        {&localProjectId, "localprojectid"}, {&buildGuid, "build_guid"}, {&machineId, "machineid"},
        {&deviceId, "deviceid"}, {&hubSessionGuid, "hub_session_guid"},
    };
    for (const auto& [value, key] : optional)
        if (!value->empty())
            JsonWriteStringField(writer, value, key, 0);
    if (serviceDisabled)
        JsonWriteBoolField(writer, &yes, "service_disabled", 0);
}

core::string SessionHeader::SerializeHeader() const
{
    JsonWriteTransfer writer(0);
    WriteHeader(writer);
    core::string text(kMemString);
    JsonWriteTransferOutput(writer, text, 0);
    return text;
}

core::string SessionHeader::WriteCommonLine(const core::string& key, uint64_t tSinceStartUs) const
{
    JsonWriteTransfer writer(0);
    writer.BeginObject(key.c_str());
    WriteHeader(writer);
    // The keyed object is still open here, so the time lands after the header fields.
    if (tSinceStartUs != 0)
        JsonWriteUInt64Field(writer, &tSinceStartUs, "t_since_start", 0);
    writer.EndObject();
    core::string text(kMemString);
    JsonWriteTransferOutput(writer, text, 0);
    return text;
}
}
