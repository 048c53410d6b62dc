#pragma once
// What the analytics core remembers across runs: the configuration's entity tag, the device-info
// hash, whether the install event went out, and the last engine and application versions. Stored
// as one small JSON document.
#include <cstdint>
#include <map>

#include "Runtime/Core/CoreString.h"
#include "Runtime/JSONSerialize/JsonDocument.h"
#include "Runtime/JSONSerialize/JsonWriteTransfer.h"

namespace OrvanEngine::Analytics
{
class BasePersistentValues
{
public:
    virtual ~BasePersistentValues() = default;
    // The hash and the install mark are cleared and the tag freed; the versions and events stay.
    virtual void Reset();
    virtual void Read(const JsonValue& root);
    virtual void Write(JsonWriteTransfer& writer);

    // Read over the defaults; an empty or malformed text changes nothing.
    void ParseText(const core::string& text);
    core::string ToText();

    core::string configEtag;
    core::string engineVersion;
    core::string appVersion;
    uint32_t appInfoHash = 0;
    bool appInstalled = false;
    std::map<core::string, int32_t> registeredEvents;
};

class PersistentValues : public BasePersistentValues
{
};
}
