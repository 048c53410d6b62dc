#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Memory/MemoryManager.h"
#include "Services/Analytics/AnalyticsConfig.h"
#include "Services/Analytics/ConfigRegistry.h"
#include "Tests/Support/LogCapture.h"

namespace
{
using namespace OrvanEngine::Analytics;

struct Recorder
{
    std::vector<std::string> calls;
    static void Section(const void* self, const core::string& name, const JsonValue&, bool fromServer)
    {
        static_cast<Recorder*>(const_cast<void*>(self))->calls.push_back(std::string(name.c_str()) + (fromServer ? "+" : "-"));
    }
    static void Updated(const void* self, bool fromServer, bool changed, uint32_t status)
    {
        static_cast<Recorder*>(const_cast<void*>(self))->calls.push_back(
            std::string("updated ") + (fromServer ? "server " : "cache ") + (changed ? "changed " : "same ") + std::to_string(status));
    }
};

// Reads the "connect" section of each text in turn into one record.
AnalyticsConfig ReadConnect(std::initializer_list<const char*> texts)
{
    AnalyticsConfig config;
    for (const char* text : texts)
    {
        JsonTempAllocator allocator;
        JsonTempAllocator stack;
        JsonDocument document(&allocator, kJsonParseStackCapacity, &stack);
        std::string copy(text);
        EXPECT_FALSE(JsonParse(document, copy.data(), false, copy.size()).IsError()) << text;
        ReadAnalyticsConfig(document, "connect", config);
    }
    return config;
}

std::vector<int32_t> IntsOf(const dynamic_array<int32_t>& list)
{
    return std::vector<int32_t>(list.begin(), list.end());
}

TEST(ConfigRegistryTest, ParsesOnlyChangedTextsAndDispatchesSectionsInNameOrder)
{
    ConfigRegistry* registry = ORVAN_NEW(ConfigRegistry, kMemDefault);
    Recorder recorder;
    for (const char* name : {"prefs", "connect", "analytics", "performance"})
        registry->GetSection(core::string(name)).Register(nullptr, &Recorder::Section, &recorder);
    registry->GetUpdatedCallbacks().Register(nullptr, &Recorder::Updated, &recorder);

    const core::string text(R"({"prefs":{"big":3000000000,"half":1.5},"connect":{},"analytics":{}})");
    EXPECT_TRUE(registry->ProcessConfigText(text, false, true, 0));
    EXPECT_FALSE(registry->ProcessConfigText(text, true, true, 304));
    registry->ForgetLastHash();
    EXPECT_TRUE(registry->ProcessConfigText(text, true, true, 200));
    EXPECT_FALSE(registry->ProcessConfigText(core::string(), true, false, 0));
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"analytics-", "connect-", "prefs-", "updated cache changed 0", "updated server same 304",
                                  "analytics+", "connect+", "prefs+", "updated server changed 200", "updated server same 0"}));
    {
        Mutex::AutoLock lock(registry->GetValuesMutex());
        const RemoteValue::Members* prefs = registry->FindObjectValue(core::string("prefs"));
        ASSERT_NE(prefs, nullptr);
        EXPECT_EQ(prefs->at(core::string("big")).type, RemoteValue::kInt64);
        EXPECT_EQ(prefs->at(core::string("big")).scalar.int64Value, 3000000000);
        EXPECT_EQ(prefs->at(core::string("half")).type, RemoteValue::kDouble);
        EXPECT_EQ(registry->LastFromServer(), 1u);
    }

    // Not JSON: the values empty, no section runs, and the text still counts as changed.
    recorder.calls.clear();
    EXPECT_TRUE(registry->ProcessConfigText(core::string("{broken"), true, true, 200));
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"updated server changed 200"}));
    EXPECT_EQ(registry->ValueCount(), 0u);
    registry->Release();
}

TEST(ConfigRegistryTest, RemoteValuesKeepTheirTypes)
{
    struct Case
    {
        const char* json;
        uint8_t type;
    };
    const Case cases[] = {{"null", 0}, {"7", 1}, {"-2147483649", 2}, {"4294967295", 2}, {"18446744073709551615", 3}, {"1.5", 4},
        {"true", 5}, {"\"t\"", 6}, {"[1,[2]]", 7}, {"{\"a\":{\"b\":1}}", 8}};
    for (const Case& c : cases)
    {
        JsonTempAllocator allocator;
        JsonTempAllocator stack;
        JsonDocument document(&allocator, kJsonParseStackCapacity, &stack);
        std::string copy(c.json);
        ASSERT_FALSE(JsonParse(document, copy.data(), false, copy.size()).IsError());
        EXPECT_EQ(RemoteValue::FromJson(document).type, c.type) << c.json;
    }
    JsonTempAllocator allocator;
    JsonTempAllocator stack;
    JsonDocument document(&allocator, kJsonParseStackCapacity, &stack);
    std::string nested = R"({"a":[1,"x"]})";
    ASSERT_FALSE(JsonParse(document, nested.data(), false, nested.size()).IsError());
    const RemoteValue value = RemoteValue::FromJson(document);
    ASSERT_EQ(value.members.at(core::string("a")).items.size(), 2u);
    EXPECT_EQ(std::string(value.members.at(core::string("a")).items[1].text.c_str()), "x");
}

TEST(ConfigRegistryTest, TheConnectRecordAccumulatesOverItsDefaults)
{
    const AnalyticsConfig defaults = ReadConnect({});
    EXPECT_TRUE(defaults.enabled);
    EXPECT_EQ(defaults.protocolVersion, -1);
    EXPECT_EQ(IntsOf(defaults.appRunningTimeouts), (std::vector<int32_t>{60, 120, 120, 300, 600, 900}));
    EXPECT_EQ(IntsOf(defaults.session.dispatchRetry), (std::vector<int32_t>{1, 2, 30, 60, 120, 300}));
    EXPECT_EQ(defaults.session.resumeTimeout, 1800);
    const GroupingConfig& g = defaults.session.grouping;
    EXPECT_EQ(std::vector<uint32_t>({g.maxNumInQueue, g.maxNumInGroup, g.maxKBytesInGroup, g.maxTimeoutInSec, g.archivedSessionExpiryTimeInSec,
                  g.maxContinuousRequest, g.maxContinuousRequestTimeoutInSec}),
        (std::vector<uint32_t>{300, 30, 300, 300, 2592000, 20, 60}));

    const AnalyticsConfig config = ReadConnect({
        R"({"connect":{"enabled":"true","protocol_version":"3","events_end_point":"http://127.0.0.1/e","app_running_timeout_in_sec":[30],
            "session":{"resume_timeout_in_sec":0,"grouping":{"max_num_in_group":5.9}}}})",
        R"({"connect":{"enabled":0,"app_running_timeout_in_sec":[0,0],"session":{"dispatch_retry_in_sec":[0,4,0,8]}}})",
    });
    EXPECT_FALSE(config.enabled);
    EXPECT_EQ(config.protocolVersion, 3);
    EXPECT_EQ(std::string(config.eventsEndPoint.c_str()), "http://127.0.0.1/e");
    EXPECT_EQ(IntsOf(config.appRunningTimeouts), (std::vector<int32_t>{30}));
    EXPECT_EQ(IntsOf(config.session.dispatchRetry), (std::vector<int32_t>{4, 8}));
    EXPECT_EQ(config.session.resumeTimeout, 1800);
    EXPECT_EQ(config.session.grouping.maxNumInGroup, 5u);
    EXPECT_EQ(config.session.grouping.maxNumInQueue, 300u);

    std::string many = R"({"connect":{"app_running_timeout_in_sec":[)";
    for (int i = 1; i <= 25; ++i)
        many += std::to_string(i) + (i < 25 ? "," : "]}}");
    const AnalyticsConfig capped = ReadConnect({many.c_str()});
    ASSERT_EQ(capped.appRunningTimeouts.size(), 20u);
    EXPECT_EQ(capped.appRunningTimeouts[19], 20);
}

TEST(ConfigRegistryTest, LimitMapsReadTheSameFromObjectsAndPairs)
{
    const AnalyticsConfig byObject = ReadConnect({R"({"connect":{"events":{"limits":{"b":{"limits":5},"a":{"enabled":false}}}}})"});
    const AnalyticsConfig byPairs = ReadConnect({R"({"connect":{"events":{"limits":[{"first":"a","second":{"enabled":false}},
        {"first":"b","second":{"limits":5}},{"first":"b","second":{"limits":9}}]}}})"});
    for (const AnalyticsConfig* config : {&byObject, &byPairs})
    {
        ASSERT_EQ(config->limits.size(), 2u);
        EXPECT_FALSE(config->limits.at(core::string("a")).enabled);
        EXPECT_EQ(config->limits.at(core::string("a")).limits, 100u);
        EXPECT_EQ(config->limits.at(core::string("b")).limits, 5u);
        EXPECT_EQ(config->limits.at(core::string("b")).maxEventPerHour, 100u);
    }
    EXPECT_TRUE(ReadConnect({R"({"connect":{"events":{"limits":{"a":{}}}}})", R"({"connect":{"events":{"limits":null}}})"}).limits.empty());

    orvan::test::LogCapture log;
    const AnalyticsConfig kept = ReadConnect({R"({"connect":{"events":{"limits":{"a":{}}}}})", R"({"connect":{"events":{"limits":7}}})"});
    EXPECT_EQ(kept.limits.size(), 1u);
    EXPECT_TRUE(log.HasMessage("Unexpected node type."));
}
}
