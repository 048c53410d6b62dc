// A custom analytics event as scripts build it: the name they chose and its parameters, kept in the order they were
// added, with the running size of the parameters that the event limits are checked against.
#pragma once
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/CoreString.h"
#include "Services/Analytics/AnalyticsEvents.h"

namespace OrvanEngine::Analytics
{
class UserCustomEvent : public BaseAnalyticsEventWithParam
{
public:
    explicit UserCustomEvent(const core::string& customName);

    // The parameters under "custom_params", the stamps, then "name".
    void WriteFields(JsonWriteTransfer& writer) override;

    const core::string& GetParamsKey() const { return paramsKey; }
    const core::string& GetCustomName() const { return m_CustomName; }
    uint64_t GetParamsSize() const { return m_ParamsSize; }
    // The object the parameters are members of.
    const JsonValue& Params() const { return ParamsObject(); }

    // Each adds a member unless one of that name (compared byte for byte) is there already: the existing value stays
    // and the answer is false. The size grows by the key's length and the value's size (a text's length for a text).
    bool AddString(const core::string& key, const core::string& value);
    bool AddInt32(const core::string& key, int32_t value);
    bool AddUInt32(const core::string& key, uint32_t value);
    bool AddInt64(const core::string& key, int64_t value);
    bool AddUInt64(const core::string& key, uint64_t value);
    bool AddBool(const core::string& key, bool value);
    bool AddDouble(const core::string& key, double value);

private:
    bool HasParam(const core::string& key) const;
    template<class Write>
    bool Add(const core::string& key, uint64_t valueSize, Write&& write);

    core::string m_CustomName;
    uint64_t m_ParamsSize = 0;
};
}
