#pragma once
// An analytics instance for tests: installed while it lives, it records every custom event it is handed (its name,
// and for a record its parameters as compact JSON with their count and size) and answers a chosen result code.
#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/JSONSerialize/JsonDocument.h"
#include "Services/Analytics/AnalyticsInstance.h"
#include "Services/Analytics/UserCustomEvent.h"

namespace orvan::test
{
class RecordingAnalyticsInstance final : public OrvanEngine::Analytics::IAnalyticsInstance
{
public:
    struct Sent
    {
        std::string name;
        bool withRecord = false;
        std::string params;
        size_t paramCount = 0;
        uint64_t paramsSize = 0;
    };

    explicit RecordingAnalyticsInstance(int32_t result = 0) : m_Result(result) { OrvanEngine::Analytics::SetAnalyticsInstance(this); }
    ~RecordingAnalyticsInstance() override { OrvanEngine::Analytics::SetAnalyticsInstance(nullptr); }
    RecordingAnalyticsInstance(const RecordingAnalyticsInstance&) = delete;
    RecordingAnalyticsInstance& operator=(const RecordingAnalyticsInstance&) = delete;

    int32_t SendCustomEventName(const core::string& name) override
    {
        sent.push_back({name.c_str(), false, "", 0, 0});
        return m_Result;
    }

    int32_t SendCustomEvent(OrvanEngine::Analytics::UserCustomEvent& event) override
    {
        core::string text(kMemString);
        JsonWriteValueText(event.Params(), text, false);
        sent.push_back({event.GetCustomName().c_str(), true, text.c_str(), event.ParamCount(), event.GetParamsSize()});
        return m_Result;
    }

    std::vector<Sent> sent;

private:
    int32_t m_Result;
};
}
