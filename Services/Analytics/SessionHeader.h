#pragma once
// The session header: one JSON object that describes the installation and the session. It goes
// with every stored batch of events and, with the time since start, forms the body of the
// configuration request.
#include <cstdint>

#include "Runtime/Core/CoreString.h"
#include "Runtime/JSONSerialize/JsonWriteTransfer.h"

namespace OrvanEngine::Analytics
{
struct SessionHeader
{
    core::string appId;
    core::string userId;
    uint64_t sessionId = 0;
    uint64_t sessionCount = 0;
    core::string sdkVersion;
    bool debugDevice = false;
    core::string platform;
    uint32_t platformId = 0;
    core::string cloudUserId;
    core::string cloudProjectId;
    core::string organizationId;
    core::string localProjectId;
    core::string buildGuid;
    core::string machineId;
    core::string deviceId;
    core::string hubSessionGuid;
    bool serviceDisabled = false;

    void WriteHeader(JsonWriteTransfer& writer) const;
    // Compact JSON text of the header alone.
    core::string SerializeHeader() const;
    // {"KEY":{header…,"t_since_start":N}} (the time left out when 0).
    core::string WriteCommonLine(const core::string& key, uint64_t tSinceStartUs) const;
};
}
