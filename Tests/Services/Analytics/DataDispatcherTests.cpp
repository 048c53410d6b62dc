#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sched.h>
#include <sstream>
#include <string>
#include <strings.h>
#include <thread>
#include <vector>

#include "Runtime/Core/HashFunctions.h"
#include "Runtime/JSONSerialize/JsonWriteTransfer.h"
#include "Runtime/Jobs/BackgroundJobQueue.h"
#include "Services/Analytics/AnalyticsClock.h"
#include "Services/Analytics/CloudJobQueue.h"
#include "Services/Analytics/DataDispatcher.h"
#include "Services/WebRequest/OrvanWebRequestManager.h"
#include "Tests/Runtime/Files/FilesFixture.h"
#include "Tests/Services/Analytics/AnalyticsTestSupport.h"
#include "Tests/Support/JobSystemScope.h"
#include "Tests/Support/WebRequest/ScriptedWebTransport.h"

namespace
{
using namespace OrvanEngine::Analytics;

constexpr uint32_t kNow = orvan::test::kAnalyticsTestNow;
constexpr const char* kUrl = "http://127.0.0.1/v1";
constexpr const char* kNewUrl = "http://127.0.0.1/v2";


class RecordingListener final : public IDataDispatcherListener
{
public:
    bool OnDispatcherFlushed() override { return false; }
    void OnBatchSending(const core::string&, const core::string&, uint32_t) override { ++sending; }
    void OnBatchResponse(const core::string&, const core::string&, uint32_t, uint32_t status) override { statuses.push_back(status); }
    void OnContainerClosed(const core::string&, const dynamic_array<core::string>&, const dynamic_array<uint32_t>&) override
    {
        ++closed;
    }
    std::atomic<int> sending{0};
    std::vector<uint32_t> statuses;    // worker only; read once the worker is idle
    int closed = 0;
};

struct StoredContainer
{
    uint32_t seconds;
    uint32_t key;
    std::string group;
    std::vector<std::string> events;
    std::string header = "{\"s\":1}";
};

std::string Header(const orvan::test::RecordedHop& hop, const char* name)
{
    for (const auto& [n, v] : hop.requestHeaders)
        if (strcasecmp(n.c_str(), name) == 0)
            return v;
    return "<missing>";
}

class DataDispatcherTest : public orvan::test::FilesFixture
{
protected:
    void SetUp() override
    {
        FilesFixture::SetUp();
        SetWebRequestTransportFactory(&transports);
        GetWebRequestManager().Initialize();
        std::filesystem::create_directories(temp / "ArchivedEvents");
        config.url = core::string(kUrl);
        config.newUrl = core::string(kNewUrl);
        ASSERT_TRUE(worker.Start());
        InitializeDispatcher();
    }
    void TearDown() override
    {
        dispatcher.Shutdown();
        worker.Shutdown();
        WaitUntil([] { return GetWebRequestManager().GetLiveRequestCount() == 0; });
        SetWebRequestTransportFactory(nullptr);
        FilesFixture::TearDown();
    }
    void InitializeDispatcher()
    {
        dispatcher.SetClock(&clock);
        dispatcher.SetListener(&listener);
        ASSERT_TRUE(dispatcher.Initialize(core::string(PathOf("ArchivedEvents").c_str()), buffer, sizeof(buffer), &worker));
    }
    template<class Condition>
    void WaitUntil(Condition condition)
    {
        orvan::test::WaitForAnalytics(condition);
    }
    // Idle or waiting with the given number of requests posted.
    void WaitForHops(size_t count, int32_t state = DataDispatcher::kIdle)
    {
        const auto reached = [&] { return transports.Hops().size() >= count && dispatcher.GetJobState() == state; };
        WaitUntil(reached);
        // The transport records a hop before the worker stores that its request is out, so the first
        // wait can end on the state before it: wait again once the worker has had time to store it.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        WaitUntil(reached);
        // Nothing more follows on its own.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_EQ(transports.Hops().size(), count);
        EXPECT_EQ(dispatcher.GetJobState(), state);
    }
    std::string Store(const StoredContainer& stored, uint16_t sequence = 0)
    {
        char name[48];
        std::snprintf(name, sizeof(name), "%llu.%08x", static_cast<unsigned long long>(uint64_t(stored.seconds) * 100000 + sequence),
            stored.key);
        const std::string folder = std::string("ArchivedEvents/") + name;
        std::string lines;
        for (const std::string& event : stored.events)
            lines += event + "\n";
        temp.WriteFile(folder + "/s", stored.header);
        if (!stored.group.empty())
            temp.WriteFile(folder + "/g", stored.group);
        temp.WriteFile(folder + "/c", std::to_string(stored.events.size()));
        temp.WriteFile(folder + "/e", lines);
        return name;
    }
    bool Exists(const std::string& name) const { return std::filesystem::exists(temp / "ArchivedEvents" / name); }
    std::string ReadFile(const std::string& relative) const
    {
        std::ifstream in(temp / relative, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    bool Start() { return dispatcher.Start(&config, dynamic_array<std::pair<core::string, core::string>>(kMemDynamicArray)); }
    // Runs the callback on the worker and waits for it.
    void OnWorker(std::function<void()> work)
    {
        struct Call
        {
            std::function<void()> work;
            std::atomic<bool> done{false};
        } call{std::move(work)};
        ASSERT_TRUE(worker.Schedule(
            [](void* data) {
                Call* pending = static_cast<Call*>(data);
                pending->work();
                pending->done.store(true);
            },
            &call));
        WaitUntil([&] { return call.done.load(); });
    }
    std::vector<std::string> Bodies()
    {
        std::vector<std::string> bodies;
        for (const orvan::test::RecordedHop& hop : transports.Hops())
            bodies.push_back(hop.body);
        return bodies;
    }
    void AdvanceAndTick(double seconds)
    {
        clock.seconds.store(clock.seconds.load() + seconds);
        dispatcher.UpdateRetryTimer();
    }

    orvan::test::JobSystemScope jobs;
    orvan::test::ScriptedWebTransportFactory transports;
    CloudJobQueue worker;
    orvan::test::ManualAnalyticsClock clock;
    RecordingListener listener;
    DispatchConfig config;
    char buffer[2048];
    DataDispatcher dispatcher;
};

TEST_F(DataDispatcherTest, PacksBatchesWithinTheBudgetsAndNeverAcrossSessionsOrGroups)
{
    const std::string big = "{\"big\":\"" + std::string(1500, 'x') + "\"}";
    const struct Case
    {
        const char* what;
        uint32_t maxEvents;
        uint32_t maxKBytes;
        std::vector<StoredContainer> stored;
        std::vector<std::pair<std::string, std::string>> expected;    // url, body
    } cases[] = {
        {"the defaults send one event a request", 1, 1, {{kNow - 60, 1, "", {"{\"a\":1}", "{\"b\":2}"}}},
            {{kUrl, "{\"header\":{\"s\":1},\"events\":{\"a\":1}}"}, {kUrl, "{\"header\":{\"s\":1},\"events\":{\"b\":2}}"}}},
        {"an event larger than the byte budget goes alone", 10, 1, {{kNow - 60, 1, "", {"{\"a\":1}", big, "{\"b\":2}"}}},
            {{kUrl, "{\"header\":{\"s\":1},\"events\":{\"a\":1}}"}, {kUrl, "{\"header\":{\"s\":1},\"events\":" + big + "}"},
                {kUrl, "{\"header\":{\"s\":1},\"events\":{\"b\":2}}"}}},
        {"one session and group share a batch; texts that are no objects are skipped", 10, 0,
            {{kNow - 60, 1, "2", {"{\"a\":1}", "not json"}}, {kNow - 50, 1, "2", {"{\"b\":2}", "{\"c\":3}"}}},
            {{kNewUrl, "{\"common\":{\"s\":1}}\n{\"a\":1}\n{\"b\":2}\n{\"c\":3}\n"}}},
        {"events of format 1 are joined by commas", 10, 0, {{kNow - 60, 1, "1", {"{\"a\":1}", "{\"b\":2}"}}},
            {{kUrl, "{\"header\":{\"s\":1},\"events\":{\"a\":1},{\"b\":2}}"}}},
        {"different session keys", 10, 0,
            {{kNow - 60, 1, "", {"{\"a\":1}"}, "{\"s\":1}"}, {kNow - 50, 2, "", {"{\"b\":2}"}, "{\"s\":2}"}},
            {{kUrl, "{\"header\":{\"s\":1},\"events\":{\"a\":1}}"}, {kUrl, "{\"header\":{\"s\":2},\"events\":{\"b\":2}}"}}},
        {"different group texts", 10, 0, {{kNow - 60, 1, "", {"{\"a\":1}"}}, {kNow - 50, 1, "0", {"{\"b\":2}"}}},
            {{kUrl, "{\"header\":{\"s\":1},\"events\":{\"a\":1}}"}, {kNewUrl, "{\"common\":{\"s\":1}}\n{\"b\":2}\n"}}},
        {"format 3 sends each event alone to its own address", 10, 0,
            {{kNow - 60, 1, "3|http://127.0.0.1/direct", {"{\"a\":1}", "{\"b\":2}"}}},
            {{"http://127.0.0.1/direct", "{\"a\":1}"}, {"http://127.0.0.1/direct", "{\"b\":2}"}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::vector<std::string> names;
        for (size_t i = 0; i < c.stored.size(); ++i)
            names.push_back(Store(c.stored[i], static_cast<uint16_t>(i)));
        for (size_t i = 0; i < c.expected.size(); ++i)
            transports.Respond(200);
        const size_t before = transports.Hops().size();
        config.maxBatchEvents = c.maxEvents;
        config.maxBatchKBytes = c.maxKBytes;
        ASSERT_TRUE(Start());
        WaitForHops(before + c.expected.size());
        const std::vector<orvan::test::RecordedHop> hops = transports.Hops();
        for (size_t i = 0; i < c.expected.size(); ++i)
        {
            const orvan::test::RecordedHop& hop = hops[before + i];
            EXPECT_EQ(hop.url, c.expected[i].first);
            EXPECT_EQ(hop.body, c.expected[i].second);
            EXPECT_EQ(hop.method, 1u);
        }
        for (const std::string& name : names)
            EXPECT_FALSE(Exists(name)) << name;
        dispatcher.Shutdown();
        InitializeDispatcher();
    }
}

TEST_F(DataDispatcherTest, EveryRequestCarriesItsCountsStampAndBodyHash)
{
    Store({kNow - 60, 0xabcd, "", {"{\"a\":1}", "{\"b\":2}", "{\"c\":3}"}});
    for (int i = 0; i < 3; ++i)
        transports.Respond(200);
    dynamic_array<std::pair<core::string, core::string>> headers(kMemDynamicArray);
    headers.push_back({core::string("X-Game"), core::string("puzzle")});
    ASSERT_TRUE(dispatcher.Start(&config, headers));
    WaitForHops(3);
    const std::vector<orvan::test::RecordedHop> hops = transports.Hops();
    for (size_t i = 0; i < hops.size(); ++i)
    {
        const orvan::test::RecordedHop& hop = hops[i];
        uint64_t hash[2] = {0, 0};
        ComputeHash128(hop.body.data(), hop.body.size(), &hash[0], &hash[1]);
        std::string hex;
        for (size_t b = 0; b < sizeof(hash); ++b)
        {
            char digits[3];
            std::snprintf(digits, sizeof(digits), "%02x", reinterpret_cast<const unsigned char*>(hash)[b]);
            hex += digits;
        }
        EXPECT_EQ(Header(hop, "data_block_id"), hex);
        EXPECT_EQ(Header(hop, "event_count"), "1");
        EXPECT_EQ(Header(hop, "data_retry_count"), "1");
        EXPECT_EQ(Header(hop, "continuous_request"), std::to_string(i + 1));
        EXPECT_EQ(Header(hop, "expired_session_dropped"), "0");
        EXPECT_EQ(Header(hop, "request_ts"), std::to_string(uint64_t(kNow) * 1000 + 100000));
        EXPECT_EQ(Header(hop, "Accept"), "*/*");
        EXPECT_EQ(Header(hop, "Content-Type"), "application/json");
        EXPECT_EQ(Header(hop, "X-Game"), "puzzle");
    }
}

TEST_F(DataDispatcherTest, ClientErrorsDeleteAndOtherFailuresRetryTheSameBodyAlongTheIntervals)
{
    config.retryIntervals.push_back(5);
    config.retryIntervals.push_back(7);
    const std::string rejected = Store({kNow - 60, 1, "", {"{\"a\":1}"}}, 0);
    const std::string kept = Store({kNow - 50, 1, "", {"{\"b\":2}"}}, 1);
    transports.Respond(404);
    transports.Respond(503);
    ASSERT_TRUE(Start());
    WaitForHops(2, DataDispatcher::kWaitingToRetry);
    EXPECT_FALSE(Exists(rejected));
    EXPECT_TRUE(Exists(kept));
    EXPECT_EQ(dispatcher.GetRetryWait(), 5u);

    AdvanceAndTick(4);
    WaitForHops(2, DataDispatcher::kWaitingToRetry);
    AdvanceAndTick(1);
    WaitForHops(3, DataDispatcher::kWaitingToRetry);    // no answer scripted: refused
    EXPECT_EQ(dispatcher.GetRetryWait(), 7u);
    transports.Respond(503);
    AdvanceAndTick(7);
    WaitForHops(4, DataDispatcher::kWaitingToRetry);
    EXPECT_EQ(dispatcher.GetRetryWait(), 7u);    // the last interval repeats
    transports.Respond(200);
    AdvanceAndTick(7);
    WaitForHops(5);
    EXPECT_FALSE(Exists(kept));

    const std::vector<orvan::test::RecordedHop> hops = transports.Hops();
    for (size_t i = 1; i < hops.size(); ++i)
    {
        EXPECT_EQ(hops[i].body, hops[1].body);
        EXPECT_EQ(Header(hops[i], "data_block_id"), Header(hops[1], "data_block_id"));
        EXPECT_EQ(Header(hops[i], "data_retry_count"), std::to_string(i));
    }
    EXPECT_EQ(hops[1].body, "{\"header\":{\"s\":1},\"events\":{\"b\":2}}");
    EXPECT_EQ(listener.statuses, (std::vector<uint32_t>{404, 503, 0, 503, 200}));

    JsonWriteTransfer writer(0);
    dispatcher.WriteStatistics(writer);
    core::string json;
    JsonWriteTransferOutput(writer, json, 0);
    const std::string text = json.c_str();
    for (const char* member : {"\"max_retries\":4", "\"dispatched_events\":2", "\"dispatched_containers\":2",
             "\"found_past_containers\":2", "\"last_response\":200", "\"503\":2", "\"404\":1"})
        EXPECT_NE(text.find(member), std::string::npos) << member << " in " << text;
}

TEST_F(DataDispatcherTest, APartlySentContainerResumesAfterItsProgress)
{
    config.maxBatchEvents = 2;
    config.maxBatchKBytes = 0;
    const std::string name = Store({kNow - 60, 1, "2", {"{\"e\":1}", "{\"e\":2}", "{\"e\":3}", "{\"e\":4}", "{\"e\":5}"}});
    transports.Respond(200);
    ASSERT_TRUE(Start());
    WaitForHops(2, DataDispatcher::kWaitingToRetry);    // the second batch finds no server
    dispatcher.Shutdown();
    EXPECT_EQ(ReadFile("ArchivedEvents/" + name + "/p"), "2");

    InitializeDispatcher();
    transports.Respond(200);
    transports.Respond(200);
    ASSERT_TRUE(Start());
    WaitForHops(4);
    const std::vector<std::string> bodies = Bodies();
    EXPECT_EQ(bodies[0], "{\"common\":{\"s\":1}}\n{\"e\":1}\n{\"e\":2}\n");
    EXPECT_EQ(bodies[2], "{\"common\":{\"s\":1}}\n{\"e\":3}\n{\"e\":4}\n");
    EXPECT_EQ(bodies[3], "{\"common\":{\"s\":1}}\n{\"e\":5}\n");
    EXPECT_FALSE(Exists(name));
}

TEST_F(DataDispatcherTest, TheBatchAfterTheLimitOfRequestsInARowWaitsForThePause)
{
    std::vector<std::string> events;
    for (int i = 0; i < 21; ++i)
        events.push_back("{\"n\":" + std::to_string(i) + "}");
    Store({kNow - 60, 1, "", events});
    for (int i = 0; i < 21; ++i)
        transports.Respond(200);
    ASSERT_TRUE(Start());
    WaitForHops(20, DataDispatcher::kWaitingToRetry);
    EXPECT_EQ(dispatcher.GetRetryWait(), 60u);
    AdvanceAndTick(59);
    WaitForHops(20, DataDispatcher::kWaitingToRetry);
    AdvanceAndTick(1);
    WaitForHops(21);
    const std::vector<orvan::test::RecordedHop> hops = transports.Hops();
    EXPECT_EQ(Header(hops[19], "continuous_request"), "20");
    EXPECT_EQ(Header(hops[20], "continuous_request"), "1");
    EXPECT_EQ(Header(hops[20], "data_retry_count"), "1");
    EXPECT_EQ(hops[20].body, "{\"header\":{\"s\":1},\"events\":{\"n\":20}}");
}

TEST_F(DataDispatcherTest, OldContainersAreDroppedUnsentAndReportedWithTheNextRequest)
{
    const std::string old = Store({kNow - 2592000, 1, "", {"{\"old\":1}"}}, 0);
    const std::string marked = Store({kNow - 70, 1, "", {"{\"sent\":1}"}}, 1);
    temp.WriteFile("ArchivedEvents/" + marked + "/d", "");
    const std::string fresh = Store({kNow - 60, 1, "", {"{\"new\":1}"}}, 2);
    transports.Respond(200);
    ASSERT_TRUE(Start());
    WaitForHops(1);
    const orvan::test::RecordedHop hop = transports.Hops()[0];
    EXPECT_EQ(hop.body, "{\"header\":{\"s\":1},\"events\":{\"new\":1}}");
    EXPECT_EQ(Header(hop, "expired_session_dropped"), "1");
    EXPECT_FALSE(Exists(old));
    EXPECT_FALSE(Exists(marked));
    EXPECT_FALSE(Exists(fresh));
}

TEST_F(DataDispatcherTest, TheListingStopsAtTheContainerStillBeingWrittenAndTakesItFromMemoryOnceClosed)
{
    Store({kNow - 60, 1, "", {"{\"past\":1}"}}, 0);
    EventContainer open;
    open.folder = core::string(PathOf("ArchivedEvents").c_str());
    open.sessionHeader = core::string("{\"s\":2}");
    open.headerDirty = 1;
    open.inUse = 1;
    open.AddEvent(core::string("{\"live\":1}"), 0);
    ASSERT_TRUE(open.Save());
    const std::string openName = open.name.c_str();
    OnWorker([&] { dispatcher.OnContainerOpened(open); });
    for (int i = 0; i < 3; ++i)
        transports.Respond(200);
    ASSERT_TRUE(Start());
    WaitForHops(1);
    EXPECT_EQ(dispatcher.GetScanState(), DataDispatcher::kScanMemoryQueue);

    OnWorker([&] {
        open.AddEvent(core::string("{\"live\":2}"), 0);
        open.Save();
        dispatcher.OnContainerClosed(open);
    });
    WaitForHops(3);
    const std::vector<std::string> bodies = Bodies();
    EXPECT_EQ(bodies[0], "{\"header\":{\"s\":1},\"events\":{\"past\":1}}");
    EXPECT_EQ(bodies[1], "{\"header\":{\"s\":2},\"events\":{\"live\":1}}");
    EXPECT_EQ(bodies[2], "{\"header\":{\"s\":2},\"events\":{\"live\":2}}");
    EXPECT_EQ(listener.closed, 1);
    EXPECT_FALSE(Exists(openName));
}
}

namespace
{
TEST_F(DataDispatcherTest, ShutdownAbortsARequestStillOutAfterTwoSecondsAndKeepsItsData)
{
    const std::string name = Store({kNow - 60, 1, "", {"{\"a\":1}"}});
    orvan::test::ScriptedResponse held;
    held.hold = true;
    transports.RespondWith(held);
    ASSERT_TRUE(Start());
    WaitUntil([&] { return transports.Hops().size() == 1; });
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(dispatcher.Shutdown());
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    EXPECT_EQ(dispatcher.GetJobState(), DataDispatcher::kTerminated);
    EXPECT_TRUE(Exists(name));
    EXPECT_TRUE(listener.statuses.empty());
    EXPECT_FALSE(dispatcher.Shutdown());
}
}
