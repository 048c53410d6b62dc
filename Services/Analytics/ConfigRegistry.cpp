/*
 * Takes a configuration text, compares its hash with the last one and, if it differs, parses it
 * into typed values and calls the section listeners. Sections and values have a mutex each, and
 * neither is held during callbacks, so listeners can use the registry. The updated callbacks run
 * last, when values and sections have already seen the text.
 */
#include "Services/Analytics/ConfigRegistry.h"

#include <limits>
#include <utility>

#include "Runtime/Core/HashFunctions.h"
#include "Runtime/Memory/MemoryManager.h"

namespace OrvanEngine::Analytics
{
// The narrowest integer test comes first, because a small number passes the wider ones too: 5
// becomes kInt32, 3000000000 kInt64 and 9223372036854775808 kUInt64. Arrays and objects recurse,
// null stays kNone, and of members with the same name the first is kept.
RemoteValue RemoteValue::FromJson(const JsonValue& value)
{
    RemoteValue result;
    if (value.IsInt())
    {
        result.type = kInt32;
        result.scalar.int32Value = value.GetInt();
    }
    else if (value.IsInt64())
    {
        result.type = kInt64;
        result.scalar.int64Value = value.GetInt64();
    }
    else if (value.IsUint64())
    {
        result.type = kUInt64;
        result.scalar.uint64Value = value.GetUint64();
    }
    else if (value.IsDouble())
    {
        result.type = kDouble;
        result.scalar.doubleValue = value.GetDouble();
    }
    else if (value.IsBool())
    {
        result.type = kBool;
        result.scalar.boolValue = value.GetBool();
    }
    else if (value.IsString())
    {
        result.type = kString;
        result.text.assign(value.GetString(), value.GetStringLength());
    }
    else if (value.IsArray())
    {
        result.type = kArray;
        for (const JsonValue& element : value.GetArray())
            result.items.push_back(FromJson(element));
    }
    else if (value.IsObject())
    {
        result.type = kObject;
        for (auto member = value.MemberBegin(); member != value.MemberEnd(); ++member)
            result.members.emplace(core::string(member->name.GetString(), member->name.GetStringLength()), FromJson(member->value));
    }
    return result;
}

// The object frees itself here, so the caller must not touch it after giving up its reference.
void ConfigRegistry::Release()
{
    if (refCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
        ORVAN_DELETE(this, kMemDefault);
}

// The callbacks sit in their own heap block, so the returned reference stays good while other
// sections are added.
ConfigRegistry::SectionCallbacks& ConfigRegistry::GetSection(const core::string& name)
{
    Mutex::AutoLock lock(sectionsMutex);
    std::unique_ptr<SectionCallbacks>& section = sections[name];
    if (!section)
        section = std::make_unique<SectionCallbacks>();
    return *section;
}

void ConfigRegistry::ForgetLastHash()
{
    lastHash[0] = 0;
    lastHash[1] = 0;
}

bool ConfigRegistry::ProcessConfigText(const core::string& text, bool fromServer, bool ok, uint32_t status)
{
    bool changed = false;
    if (ok)
    {
        uint64_t hash[2] = {0, 0};
        ComputeHash128(text.data(), text.size(), &hash[0], &hash[1]);
        if (hash[0] != lastHash[0] || hash[1] != lastHash[1])
        {
            // Stored before parsing, so a text that is not valid JSON counts as changed once and
            // is not parsed again when it comes back unaltered.
            lastHash[0] = hash[0];
            lastHash[1] = hash[1];
            Parse(text, fromServer);
            changed = true;
        }
    }
    updatedCallbacks.Invoke(fromServer, changed, status);
    return changed;
}

void ConfigRegistry::Parse(const core::string& text, bool fromServer)
{
    lastFromServer = fromServer ? 1 : 0;
    JsonTempAllocator allocator;
    JsonTempAllocator stackAllocator;
    JsonDocument document(&allocator, kJsonParseStackCapacity, &stackAllocator);
    core::string copy(text);
    const bool parsed = !JsonParse(document, copy.mutable_data(), false, copy.size()).IsError();
    const bool hasRoot = parsed && document.IsObject();
    {
        Mutex::AutoLock lock(valuesMutex);
        // Old values go even when the new text has no object at its root; the values are then
        // empty and no section is called.
        values.clear();
        if (hasRoot)
            for (const auto& member : std::as_const(document).GetObject())
                values.emplace(core::string(member.name.GetString(), member.name.GetStringLength()), RemoteValue::FromJson(member.value));
    }
    if (!hasRoot)
        return;
    // A snapshot of the sections, so that a callback may subscribe without holding the lock.
    std::vector<std::pair<core::string, SectionCallbacks*>> snapshot;
    {
        Mutex::AutoLock lock(sectionsMutex);
        for (auto& [name, callbacks] : sections)
            snapshot.emplace_back(name, callbacks.get());
    }
    // A listener gets the whole document, not just its section, and the document lives only until
    // Parse returns.
    for (auto& [name, callbacks] : snapshot)
        if (document.HasMember(name.c_str()))
            callbacks->Invoke(name, document, fromServer);
}

// The pointer leads into values, which the next Parse clears, so it is good only while the caller
// holds the mutex.
const RemoteValue::Members* ConfigRegistry::FindObjectValue(const core::string& name) const
{
    const RemoteValue* value = FindValue(name);
    return value != nullptr && value->type == RemoteValue::kObject ? &value->members : nullptr;
}

const RemoteValue* ConfigRegistry::FindValue(const core::string& name) const
{
    auto found = values.find(name);
    return found != values.end() ? &found->second : nullptr;
}
}
