#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Services/Analytics/AnalyticsEnvironment.h"
#include "Services/Analytics/ContinuousEventManager.h"
#include "Services/Analytics/OrvanAnalytics.h"
#include "Tests/Runtime/Files/FilesFixture.h"
#include "Tests/Services/Analytics/AnalyticsTestSupport.h"
#include "Tests/Support/AllocationCounter.h"
#include "Tests/Support/JobSystemScope.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/WebRequest/ScriptedWebTransport.h"

namespace
{
using namespace OrvanEngine::Analytics;
using namespace OrvanEngine::Analytics::ContinuousEvent;

std::string StatisticsText(EventData& event)
{
    JsonWriteTransfer writer(0);
    event.WriteStatistics(writer);
    core::string text;
    JsonWriteTransferOutput(writer, text, 0);
    return text.c_str();
}

// Keeps the text of every period an event completes.
class RecordingDispatcher final : public IEventDataDispatcher
{
public:
    void DispatchEventData(EventData& event) override { periods.push_back(StatisticsText(event)); }
    std::vector<std::string> periods;
};

template<class T>
class ListCollector final : public CollectorT<T>
{
public:
    explicit ListCollector(std::vector<T> list) : samples(std::move(list)) {}
    T Collect() override { return samples[next++ % samples.size()]; }
    std::vector<T> samples;
    size_t next = 0;
};

// An event over the samples: one per update (interval 0), the period closed by a flush.
template<class T>
std::string OnePeriod(std::vector<T> samples, const char* thresholds = "")
{
    ListCollector<T>* collector = new ListCollector<T>(samples);
    EventDataT<T>* event = new EventDataT<T>(collector);
    collector->ReleaseRef();
    EventDataConfig config;
    config.interval = 0;
    config.period = 1000;
    config.histogramThresholds = thresholds;
    event->Configure(core::string("stat"), true, config);
    RecordingDispatcher dispatcher;
    for (size_t i = 0; i < samples.size(); ++i)
        event->Update(dispatcher, 0.5f);
    event->CompleteAndDispatch(dispatcher);
    event->ReleaseRef();
    return dispatcher.periods.empty() ? std::string() : dispatcher.periods.back();
}

// The per-call collector cost varies run to run; everything else is exact.
std::string Stable(std::string text)
{
    const size_t at = text.find(",\"collector_perf_ns\":");
    if (at == std::string::npos)
        return text;
    return text.erase(at, text.find_first_of(",}", at + 1) - at);
}

TEST(ContinuousEventDataTest, WelfordStatisticsPerSampleType)
{
    EXPECT_EQ(Stable(OnePeriod<float>({1, 2, 3, 4})),
              R"({"min":1.0,"max":4.0,"mean":2.5,"variance":1.6666666269302369,"count":4,"elapsed_time_ms":2000})");
    EXPECT_EQ(Stable(OnePeriod<double>({1, 2, 3, 4})),
              R"({"min":1.0,"max":4.0,"mean":2.5,"variance":1.6666666666666668,"count":4,"elapsed_time_ms":2000})");
    // The integer instances truncate every step of the mean and the final division.
    EXPECT_EQ(Stable(OnePeriod<int32_t>({1, 2, 3, 4})), R"({"min":1,"max":4,"mean":1,"variance":4,"count":4,"elapsed_time_ms":2000})");
    EXPECT_EQ(Stable(OnePeriod<uint64_t>({1, 2, 3, 4})), R"({"min":1,"max":4,"mean":1,"variance":4,"count":4,"elapsed_time_ms":2000})");
    // One sample: variance 0; two: the plain sum of squares.
    EXPECT_NE(OnePeriod<float>({7}).find("\"variance\":0.0,\"count\":1"), std::string::npos);
    EXPECT_NE(OnePeriod<float>({1, 3}).find("\"variance\":2.0,\"count\":2"), std::string::npos) << OnePeriod<float>({1, 3});
    // A period without samples sends nothing.
    EXPECT_EQ(OnePeriod<float>({}), "");
}

TEST(ContinuousEventDataTest, HistogramsUseTheSentinelBinAndByteOrderedLabels)
{
    struct Case
    {
        std::string text;
        std::string expected;
    };
    const Case cases[] = {
        // 15 and 25 both land in the last bin, which holds everything above 10.
        {OnePeriod<float>({5, 15, 25}, "10,20"), R"("histogram":{"10.000000":1,"20.000000":2})"},
        // Labels in byte order: 1000 before 11 before 8.
        {OnePeriod<int32_t>({5, 9, 12}, "8,11,1000"), R"("histogram":{"1000":1,"11":1,"8":1})"},
        // An empty piece is dropped; a leading blank reads as 0 for floats and as the number for integers.
        {OnePeriod<float>({-1, 7}, "10,, 5"), R"("histogram":{"0.000000":1,"10.000000":1})"},
        {OnePeriod<int32_t>({3, 7}, "10,, 5"), R"("histogram":{"10":1,"5":1})"},
        // Equal thresholds give one member with the first bin's count.
        {OnePeriod<int32_t>({3, 7, 9}, "5,5"), R"("histogram":{"5":1})"},
        // Samples at the sentinel count in bin 0.
        {OnePeriod<uint64_t>({0, 0, 4}, "3"), R"("histogram":{"0":2,"3":1})"},
        {OnePeriod<int32_t>({-2147483647}, "3"), R"("histogram":{"-2147483647":1})"},
    };
    for (const Case& item : cases)
        EXPECT_NE(item.text.find(item.expected), std::string::npos) << item.text << " lacks " << item.expected;
    EXPECT_EQ(OnePeriod<float>({1, 2}, ",,,").find("histogram"), std::string::npos);
}

// Parsed thresholds below 2000 bytes stay on the stack; only the event's own two arrays are allocated.
TEST(ContinuousEventDataTest, SmallThresholdListsParseWithoutTemporaryBlocks)
{
    auto configure = [](size_t valueCount) {
        std::string text;
        for (size_t i = 0; i < valueCount; ++i)
            text += std::to_string(i) + ",";
        ListCollector<float>* collector = new ListCollector<float>({1});
        EventDataT<float>* event = new EventDataT<float>(collector);
        collector->ReleaseRef();
        EventDataConfig config;
        config.histogramThresholds = text.c_str();
        orvan::test::AllocationCounter counter;
        event->Configure(core::string("stat"), true, config);
        const int temporary = counter.Allocations(kMemTempAlloc);
        const int arrays = counter.Allocations(kMemDynamicArray);
        EXPECT_EQ(event->thresholds.size(), valueCount + 1);
        event->ReleaseRef();
        return std::make_pair(temporary, arrays);
    };
    EXPECT_EQ(configure(10), std::make_pair(0, 2));
    EXPECT_EQ(configure(400), std::make_pair(0, 2));    // 1600 bytes
    EXPECT_EQ(configure(600).first, 1);                  // 2400 bytes
}

TEST(ContinuousEventDataTest, SamplingFollowsTheIntervalAndThePeriod)
{
    ListCollector<uint64_t>* collector = new ListCollector<uint64_t>({1});
    EventDataT<uint64_t>* event = new EventDataT<uint64_t>(collector);
    collector->ReleaseRef();
    EventDataConfig config;
    config.interval = 1;
    config.period = 10;
    event->Configure(core::string("stat"), true, config);
    RecordingDispatcher dispatcher;
    // One update spanning three intervals takes one sample; the backlog gives one each next time.
    event->Update(dispatcher, 3.0f);
    EXPECT_EQ(event->count, 1);
    event->Update(dispatcher, 0.0f);
    event->Update(dispatcher, 0.0f);
    event->Update(dispatcher, 0.0f);
    EXPECT_EQ(event->count, 3);
    event->Update(dispatcher, 7.0f);    // the period ends: sent, then reset
    ASSERT_EQ(dispatcher.periods.size(), 1u);
    EXPECT_NE(dispatcher.periods[0].find("\"count\":4,\"elapsed_time_ms\":10000"), std::string::npos) << dispatcher.periods[0];
    EXPECT_EQ(event->count, 0);
    // A disabled event neither samples nor advances.
    event->Configure(core::string("stat"), false, config);
    event->Update(dispatcher, 20.0f);
    EXPECT_EQ(event->count, 0);
    EXPECT_EQ(dispatcher.periods.size(), 1u);
    event->ReleaseRef();
}

TEST(ContinuousEventDataTest, EventNamesSplitIntoServiceNameAndVersion)
{
    struct Case
    {
        const char* full;
        const char* service;
        const char* name;
        uint32_t version;
    };
    const Case cases[] = {
        {"perf.frame_delta_time_ms.v1", "perf", "frame_delta_time_ms", 1},
        {"fps", "", "fps", 1},
        {"perf.fps", "perf", "fps", 1},
        {"perf..fps.v3.extra", "perf", "fps", 3},
        {"a.b.vv12", "a", "b", 12},
    };
    for (const Case& item : cases)
    {
        core::string service("x"), name;
        uint32_t version = 0;
        SplitEventName(core::string(item.full), service, name, version);
        EXPECT_EQ(std::string(service.c_str()), item.service) << item.full;
        EXPECT_EQ(std::string(name.c_str()), item.name) << item.full;
        EXPECT_EQ(version, item.version) << item.full;
    }
}

uint64_t s_NextSample = 0;
uint64_t CountingSample()
{
    return ++s_NextSample;
}

// The core with every submitted event's service, version and JSON kept.
class SubmissionRecorder final : public OrvanAnalytics
{
public:
    bool SubmitEvent(BaseAnalyticsEvent& event, const core::string& serviceName, int32_t version, bool) override
    {
        core::string json;
        SerializeEvent(event, json, static_cast<uint32_t>(version), serviceName.empty() ? defaultServiceName.c_str() : serviceName.c_str());
        submitted.push_back(json.c_str());
        return true;
    }
    std::vector<std::string> submitted;
};

class ContinuousEventManagerTest : public orvan::test::FilesFixture
{
protected:
    void SetUp() override
    {
        FilesFixture::SetUp();
        orvan::test::BeginAnalyticsServices(PathOf("documents"), transports);
        core = new SubmissionRecorder;
        core->SetClock(&clock);
    }
    void TearDown() override
    {
        delete core;
        orvan::test::EndAnalyticsServices();
        SetAnalyticsEnvironmentSource(nullptr);
        FilesFixture::TearDown();
    }
    static EventDataConfig Config(const char* collector, float period = 60)
    {
        EventDataConfig config;
        config.collectorName = collector;
        config.interval = 0;
        config.period = period;
        return config;
    }

    orvan::test::JobSystemScope jobs;
    orvan::test::ScriptedWebTransportFactory transports;
    orvan::test::ManualAnalyticsClock clock;
    SubmissionRecorder* core = nullptr;
};

TEST_F(ContinuousEventManagerTest, ConfigurationsWaitForTheirCollectorAndAreNotPickedUpLater)
{
    orvan::test::LogCapture log;
    Manager& manager = core->GetContinuousEvents();
    EXPECT_EQ(manager.ConfigureEvent(core::string("perf.fps.v1"), true, Config("col_fps")), nullptr);
    EXPECT_EQ(manager.ConfigureEvent(core::string("perf.fps.v1"), true, Config("col_fps")), nullptr);
    EXPECT_EQ(manager.PendingCount(), 1u);
    const std::string said = log.ConsoleText();
    EXPECT_NE(said.find("ContinuousEvent::Manager : already have a pending event config for collector named col_fps"), std::string::npos) << said;
    // A configuration that differs (another period) waits beside it.
    EXPECT_EQ(manager.ConfigureEvent(core::string("perf.fps.v1"), true, Config("col_fps", 30)), nullptr);
    EXPECT_EQ(manager.PendingCount(), 2u);

    FactoryForFunctorT<uint64_t>* factory = new FactoryForFunctorT<uint64_t>(&CountingSample);
    manager.RegisterCollector(core::string("col_fps"), factory);
    factory->ReleaseRef();
    // Registering does not activate what waits.
    EXPECT_EQ(manager.FindEvent(core::string("perf.fps.v1")), nullptr);
    EXPECT_TRUE(core->GetBuiltinLimits().empty());
    EventData* event = manager.ConfigureEvent(core::string("perf.fps.v1"), true, Config("col_fps"));
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(manager.FindEvent(core::string("perf.fps.v1")), event);
    const NamedLimitEventConfig& limit = core->GetBuiltinLimits()[core::string("perf.fps.v1")];
    EXPECT_EQ(limit.maxEventPerHour, 10000u);
    EXPECT_EQ(limit.maxNumOfItems, 1000u);
    // Reconfigured with another collector name, it keeps its collector.
    EXPECT_EQ(manager.ConfigureEvent(core::string("perf.fps.v1"), false, Config("col_other")), event);
    EXPECT_FALSE(event->enabled);
}

TEST_F(ContinuousEventManagerTest, PeriodsGoOutAsEventsOfTheirServiceThroughTheLimitCheck)
{
    orvan::test::LogCapture log;
    Manager& manager = core->GetContinuousEvents();
    FactoryForFunctorT<uint64_t>* factory = new FactoryForFunctorT<uint64_t>(&CountingSample);
    manager.RegisterCollector(core::string("col_frame"), factory);
    factory->ReleaseRef();

    // From the configuration: entries without a collector or with a period below FLT_EPSILON are skipped.
    LimitEventMap configs;
    configs[core::string("perf.frame_delta_time_ms.v1")].continuousEventConfig = Config("col_frame", 2);
    configs[core::string("perf.nothing.v1")].continuousEventConfig = Config("", 2);
    configs[core::string("perf.tiny.v1")].continuousEventConfig = Config("col_frame", 1e-8f);
    EventDataConfig custom = Config("col_frame", 2);
    custom.custom = true;
    configs[core::string("myCounter")].continuousEventConfig = custom;
    manager.ApplyEventConfigs(configs);
    EXPECT_NE(manager.FindEvent(core::string("perf.frame_delta_time_ms.v1")), nullptr);
    EXPECT_EQ(manager.FindEvent(core::string("perf.nothing.v1")), nullptr);
    EXPECT_EQ(manager.FindEvent(core::string("perf.tiny.v1")), nullptr);

    s_NextSample = 0;
    manager.UpdateEvents(1.0f);
    manager.UpdateEvents(1.0f);
    ASSERT_EQ(core->submitted.size(), 2u);
    // Name order: "myCounter" before "perf...".
    EXPECT_EQ(core->submitted[0].rfind(R"({"type":"analytics.custom.v1","msg":{"custom_params":{"min":)", 0), 0u) << core->submitted[0];
    EXPECT_NE(core->submitted[0].find(R"("name":"myCounter")"), std::string::npos) << core->submitted[0];
    EXPECT_EQ(core->submitted[1].rfind(R"({"type":"perf.frame_delta_time_ms.v1","msg":{"min":2,"max":4,"mean":3,"variance":2,"count":2,)", 0), 0u)
        << core->submitted[1];

    // The hourly limit applies: with 2 an hour, the third period is refused and reported once.
    NamedLimitEventConfig& limit = core->GetBuiltinLimits()[core::string("perf.frame_delta_time_ms.v1")];
    limit.maxEventPerHour = 2;
    core->submitted.clear();
    for (int i = 0; i < 3; ++i)
        manager.UpdateEvents(2.0f);
    auto named = [&](const char* type) {
        return std::count_if(core->submitted.begin(), core->submitted.end(),
                             [&](const std::string& text) { return text.find(std::string("\"type\":\"") + type + "\"") != std::string::npos; });
    };
    EXPECT_EQ(named("perf.frame_delta_time_ms.v1"), 1);
    EXPECT_EQ(named("analytics.eventLimitReached.v1"), 1);
    clock.Advance(3600);
    manager.UpdateEvents(2.0f);
    EXPECT_EQ(named("perf.frame_delta_time_ms.v1"), 2);
    ASSERT_EQ(named("analytics.eventLimitResumed.v1"), 1);
    for (const std::string& text : core->submitted)
    {
        if (text.find("eventLimitResumed") != std::string::npos)
        {
            EXPECT_NE(text.find(R"("dropped_events":2,"name":"perf.frame_delta_time_ms.v1")"), std::string::npos) << text;
        }
    }
    // A name longer than its "limits" value is refused with 4 and does not count.
    limit.limits = 5;
    EXPECT_EQ(core->CheckEventLimit(core::string("perf.frame_delta_time_ms.v1")), 4);
    EXPECT_EQ(core->CheckEventLimit(core::string("unknown")), 2);
    limit.enabled = false;
    EXPECT_EQ(core->CheckEventLimit(core::string("perf.frame_delta_time_ms.v1")), 2);
}
}
