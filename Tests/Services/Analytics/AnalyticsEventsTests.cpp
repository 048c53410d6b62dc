#include <gtest/gtest.h>

#include <string>

#include "Services/Analytics/AnalyticsEvents.h"
#include "Services/Analytics/SessionHeader.h"
#include "Services/Analytics/UserCustomEvent.h"

namespace
{
using namespace OrvanEngine::Analytics;

std::string Serialize(BaseAnalyticsEvent& event, uint32_t version, const char* service, std::string* type = nullptr)
{
    core::string json;
    const core::string typeText = SerializeEvent(event, json, version, service);
    if (type != nullptr)
        *type = typeText.c_str();
    return json.c_str();
}

TEST(AnalyticsEventsTest, TypeTextAndJsonFollowTheProtocolVersion)
{
    struct Case
    {
        uint32_t version;
        const char* service;
        const char* type;
        const char* json;
    };
    const Case cases[] = {
        {1, "analytics", "analytics.custom.v1",
         R"({"type":"analytics.custom.v1","msg":{"custom_params":{"score":7},"ts":1500,"t_since_start":20,"name":"level_done"}})"},
        {0, "analytics", "custom", R"({"type":"custom","custom_params":{"score":7},"ts":1500,"t_since_start":20,"name":"level_done"})"},
        {2, nullptr, "custom.v2", R"({"type":"custom.v2","msg":{"custom_params":{"score":7},"ts":1500,"t_since_start":20,"name":"level_done"}})"},
    };
    for (const Case& c : cases)
    {
        UserCustomEvent event(core::string("level_done"));
        ASSERT_TRUE(event.AddInt32(core::string("score"), 7));
        event.timestamp = 1500;
        event.timeSinceStart = 20;
        std::string type;
        EXPECT_EQ(Serialize(event, c.version, c.service, &type), c.json) << c.version;
        EXPECT_EQ(type, c.type);
    }
}

TEST(AnalyticsEventsTest, StampsAndParametersAreLeftOutWhenEmpty)
{
    UserCustomEvent bare(core::string("tap"));
    bare.timestamp = 9;
    EXPECT_EQ(Serialize(bare, 1, "analytics"), R"({"type":"analytics.custom.v1","msg":{"ts":9,"name":"tap"}})");

    // Without a key the parameters become the event's own fields, before the stamps.
    BaseAnalyticsEventWithParam rendering("renderingInfo", 0);
    rendering.AddParam("fps", int32_t(60));
    rendering.timestamp = 3;
    std::string type;
    EXPECT_EQ(Serialize(rendering, 3, "perf", &type), R"({"type":"perf.renderingInfo.v3","msg":{"fps":60,"ts":3}})");
    EXPECT_EQ(type, "perf.renderingInfo.v3");
    EXPECT_EQ(Serialize(rendering, 0, "perf"), R"({"type":"renderingInfo","fps":60,"ts":3})");
}

TEST(AnalyticsEventsTest, TheSessionHeaderWritesOptionalFieldsOnlyWhenSet)
{
    SessionHeader header;
    header.appId = "local.abc";
    header.userId = "u1";
    header.sessionId = 42;
    header.platform = "iPhonePlayer";
    header.platformId = 8;
    header.sdkVersion = "o1.0";
    EXPECT_EQ(std::string(header.SerializeHeader().c_str()),
        R"({"appid":"local.abc","userid":"u1","sessionid":42,"platform":"iPhonePlayer","platformid":8,"sdk_ver":"o1.0"})");
    header.sessionCount = 3;
    header.debugDevice = true;
    header.deviceId = "dev";
    header.buildGuid = "bg";
    header.localProjectId = "abc";
    header.serviceDisabled = true;
    EXPECT_EQ(std::string(header.WriteCommonLine(core::string("common"), 77).c_str()),
        R"({"common":{"appid":"local.abc","userid":"u1","sessionid":42,"platform":"iPhonePlayer","platformid":8,"sdk_ver":"o1.0",)"
        R"("session_count":3,"debug_device":true,"localprojectid":"abc","build_guid":"bg","deviceid":"dev","service_disabled":true,"t_since_start":77}})");
}
}
