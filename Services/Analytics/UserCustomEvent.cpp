/*
 * Collects named parameters for one event and writes them together with the event's chosen name.
 * The typed adders all go through Add, which refuses a key already present, runs the adder's write
 * into the parameters and then grows the size.
 */
#include "Services/Analytics/UserCustomEvent.h"

#include <cstring>

namespace OrvanEngine::Analytics
{
UserCustomEvent::UserCustomEvent(const core::string& customName)
    : BaseAnalyticsEventWithParam("custom", 0), m_CustomName(customName)
{
    paramsKey = "custom_params";
}

void UserCustomEvent::WriteFields(JsonWriteTransfer& writer)
{
    BaseAnalyticsEventWithParam::WriteFields(writer);
    JsonWriteStringField(writer, &m_CustomName, "name", 0);
}

bool UserCustomEvent::HasParam(const core::string& key) const
{
    const JsonValue& params = ParamsObject();
    // A linear search, so each add walks the parameters present so far. Lengths are compared
    // first, which keeps memcmp within both names.
    for (auto member = params.MemberBegin(); member != params.MemberEnd(); ++member)
        if (member->name.GetStringLength() == key.size() && std::memcmp(member->name.GetString(), key.c_str(), key.size()) == 0)
            return true;
    return false;
}

template<class Write>
bool UserCustomEvent::Add(const core::string& key, uint64_t valueSize, Write&& write)
{
    if (HasParam(key))
        return false;
    // The callable refers to the adder's arguments by reference, which holds because it runs
    // before Add returns.
    write();
    // Key "lvl" with an int32 adds 3 + 4 = 7, and a second "lvl" adds nothing. Raw sizes are
    // counted, not the JSON text with its quotes and digits.
    m_ParamsSize += key.size() + valueSize;
    return true;
}

bool UserCustomEvent::AddString(const core::string& key, const core::string& value)
{
    return Add(key, value.size(), [&] { JsonWriteStringField(ParamsWriter(), &value, key.c_str(), 0); });
}

bool UserCustomEvent::AddInt32(const core::string& key, int32_t value)
{
    return Add(key, 4, [&] { JsonWriteInt32Field(ParamsWriter(), &value, key.c_str(), 0); });
}

bool UserCustomEvent::AddUInt32(const core::string& key, uint32_t value)
{
    return Add(key, 4, [&] { JsonWriteUInt32Field(ParamsWriter(), &value, key.c_str(), 0); });
}

bool UserCustomEvent::AddInt64(const core::string& key, int64_t value)
{
    return Add(key, 8, [&] { JsonWriteInt64Field(ParamsWriter(), &value, key.c_str(), 0); });
}

bool UserCustomEvent::AddUInt64(const core::string& key, uint64_t value)
{
    return Add(key, 8, [&] { JsonWriteUInt64Field(ParamsWriter(), &value, key.c_str(), 0); });
}

bool UserCustomEvent::AddBool(const core::string& key, bool value)
{
    // The bool writer is given the address of a byte, so the value is converted first.
    const uint8_t byte = value ? 1 : 0;
    return Add(key, 1, [&] { JsonWriteBoolField(ParamsWriter(), &byte, key.c_str(), 0); });
}

bool UserCustomEvent::AddDouble(const core::string& key, double value)
{
    return Add(key, 8, [&] { JsonWriteDoubleField(ParamsWriter(), &value, key.c_str(), 0); });
}
}
