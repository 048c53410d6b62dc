/*
 * Turns the remembered values into one JSON object and back. Read and Write use the same keys and
 * must change together. ParseText and ToText add the conversion from and to text; they go through
 * the virtual Read and Write, so a derived class that overrides these has its own fields stored
 * too.
 */
#include "Services/Analytics/PersistentValues.h"

#include "Runtime/Logging/LogAssert.h"
#include "Services/Analytics/AnalyticsConfig.h"

namespace OrvanEngine::Analytics
{
namespace
{
// A missing key keeps the field, while a value that is not a string empties it. Copying by length
// keeps text with an embedded zero whole.
void ReadString(const JsonValue& object, const char* key, core::string& field)
{
    if (const JsonValue* value = ConfigMember(object, key))
    {
        if (value->IsString())
            field.assign(value->GetString(), value->GetStringLength());
        else
            field.clear();
    }
}
}

void BasePersistentValues::Reset()
{
    appInfoHash = 0;
    appInstalled = false;
    configEtag = core::string();
}

void BasePersistentValues::Read(const JsonValue& root)
{
    ReadString(root, "config_etag", configEtag);
    if (const JsonValue* value = ConfigMember(root, "app_info_hash"))
        appInfoHash = static_cast<uint32_t>(ConfigInteger(*value));
    if (const JsonValue* value = ConfigMember(root, "app_installed"))
        appInstalled = ConfigBool(*value);
    ReadString(root, "engine_ver", engineVersion);
    ReadString(root, "app_ver", appVersion);
    // Four cases: no key keeps the events, null empties them, any other type but an array logs an
    // error and keeps them, and an array replaces them all.
    const JsonValue* events = ConfigMember(root, "registered_events");
    if (events == nullptr)
        return;
    if (events->IsNull())
    {
        registeredEvents.clear();
        return;
    }
    if (!events->IsArray())
    {
        ErrorString("Unexpected node type.");
        return;
    }
    registeredEvents.clear();
    for (const JsonValue& element : events->GetArray())
    {
        core::string name;
        ReadString(element, "first", name);
        uint32_t value = 0;
        if (const JsonValue* second = ConfigMember(element, "second"))
            value = static_cast<uint32_t>(ConfigInteger(*second));
        // Of two equal names the first wins, since emplace does not overwrite. A stored -1 passes
        // through uint32_t as 4294967295 and is -1 again here.
        registeredEvents.emplace(name, static_cast<int32_t>(value));
    }
}

void BasePersistentValues::Write(JsonWriteTransfer& writer)
{
    JsonWriteStringField(writer, &configEtag, "config_etag", 0);
    JsonWriteUInt32Field(writer, &appInfoHash, "app_info_hash", 0);
    const uint8_t installed = appInstalled ? 1 : 0;
    JsonWriteBoolField(writer, &installed, "app_installed", 0);
    JsonWriteStringField(writer, &engineVersion, "engine_ver", 0);
    JsonWriteStringField(writer, &appVersion, "app_ver", 0);
    writer.WriteField("registered_events", 0, [&](JsonValue& node) {
        node.SetArray();
        auto& allocator = writer.Document().GetAllocator();
        for (const auto& [name, value] : registeredEvents)
        {
            JsonValue entry(rapidjson::kObjectType);
            // Passing the allocator makes rapidjson copy the name into the document, so the node
            // does not point into the map.
            entry.AddMember("first", JsonValue(name.c_str(), static_cast<rapidjson::SizeType>(name.size()), allocator), allocator);
            entry.AddMember("second", JsonValue(value), allocator);
            node.PushBack(entry, allocator);
        }
    });
}

void BasePersistentValues::ParseText(const core::string& text)
{
    if (text.empty())
        return;
    JsonTempAllocator allocator;
    JsonTempAllocator stackAllocator;
    JsonDocument document(&allocator, kJsonParseStackCapacity, &stackAllocator);
    // The parser is given writable memory, so it works on a copy and the caller's text stays as it
    // is.
    core::string copy(text);
    if (JsonParse(document, copy.mutable_data(), false, copy.size()).IsError())
        return;
    Read(document);
}

core::string BasePersistentValues::ToText()
{
    JsonWriteTransfer writer(0);
    Write(writer);
    core::string text(kMemTempAlloc);
    JsonWriteTransferOutput(writer, text, 0);
    return text;
}
}
