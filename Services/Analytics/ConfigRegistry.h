#pragma once
// The registry every configuration text goes through: it notices whether the text changed (by
// its 128-bit hash), keeps a typed copy of the top-level values and hands the document to the
// listeners of each top-level section, in section-name order. Shared by reference count.
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "Runtime/Core/CallbackArray.h"
#include "Runtime/Core/CoreString.h"
#include "Runtime/JSONSerialize/JsonDocument.h"
#include "Runtime/Threads/Mutex.h"

namespace OrvanEngine::Analytics
{
struct RemoteValue
{
    enum Type : uint8_t
    {
        kNone = 0,
        kInt32 = 1,
        kInt64 = 2,     // fits uint32 or int64 but not int32
        kUInt64 = 3,    // fits only uint64
        kDouble = 4,
        kBool = 5,
        kString = 6,
        kArray = 7,
        kObject = 8,
    };
    using Members = std::map<core::string, RemoteValue>;

    uint8_t type = kNone;
    union
    {
        int32_t int32Value;
        int64_t int64Value;
        uint64_t uint64Value;
        double doubleValue;
        bool boolValue;
    } scalar{};
    core::string text;
    std::vector<RemoteValue> items;
    Members members;

    static RemoteValue FromJson(const JsonValue& value);
};

class ConfigRegistry
{
public:
    // (section name, document root, from the server).
    using SectionCallbacks = CallbackArray<const core::string&, const JsonValue&, bool>;
    // (from the server, changed, response status).
    using UpdatedCallbacks = CallbackArray<bool, bool, uint32_t>;

    ConfigRegistry() = default;
    ConfigRegistry(const ConfigRegistry&) = delete;
    ConfigRegistry& operator=(const ConfigRegistry&) = delete;

    void Retain() { refCount.fetch_add(1, std::memory_order_relaxed); }
    // Frees the registry when the last reference goes.
    void Release();

    // Made empty on first use.
    SectionCallbacks& GetSection(const core::string& name);
    CallbackArray<>& GetBeforeRequestCallbacks() { return beforeRequestCallbacks; }
    UpdatedCallbacks& GetUpdatedCallbacks() { return updatedCallbacks; }

    // The next text is parsed even when it equals the last one.
    void ForgetLastHash();
    // Parses and dispatches a text that was read (`ok`) and differs from the last one; the updated
    // callbacks hear of every call. True when the text was parsed.
    bool ProcessConfigText(const core::string& text, bool fromServer, bool ok, uint32_t status);

    // The caller holds GetValuesMutex().
    const RemoteValue::Members* FindObjectValue(const core::string& name) const;
    const RemoteValue* FindValue(const core::string& name) const;
    size_t ValueCount() const { return values.size(); }
    uint64_t LastFromServer() const { return lastFromServer; }
    Mutex& GetValuesMutex() { return valuesMutex; }

private:
    void Parse(const core::string& text, bool fromServer);

    std::map<core::string, std::unique_ptr<SectionCallbacks>> sections;
    Mutex sectionsMutex;
    CallbackArray<> beforeRequestCallbacks;
    UpdatedCallbacks updatedCallbacks;
    uint64_t lastHash[2] = {0, 0};
    std::map<core::string, RemoteValue> values;
    std::atomic<int32_t> refCount{1};
    Mutex valuesMutex;
    uint64_t lastFromServer = 0;
};
}
