/*
 * Runs a DispatcherService against a real folder tree, scripted HTTP replies and a clock moved by
 * hand, and checks what reaches its listener, the archive folder and the transport. Events enter
 * through Queue, gather into containers, and show up both as listener records and as one folder
 * per container under the archive. Storing, posting and asynchronous reads finish after the call
 * that asked for them, so tests wait on a condition before comparing. The fixture sets type,
 * listener and clock first, and each test then calls Initialize itself, which lets it place files
 * beforehand or try several starts.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sched.h>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/Files/PlatformFolders.h"
#include "Runtime/JSONSerialize/JsonWriteTransfer.h"
#include "Runtime/Jobs/BackgroundJobQueue.h"
#include "Services/Analytics/AnalyticsClock.h"
#include "Services/Analytics/AnalyticsSerializedEvent.h"
#include "Services/Analytics/DispatcherService.h"
#include "Services/WebRequest/OrvanWebRequestManager.h"
#include "Tests/Runtime/Files/FilesFixture.h"
#include "Tests/Services/Analytics/AnalyticsTestSupport.h"
#include "Tests/Support/JobSystemScope.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/WebRequest/ScriptedWebTransport.h"

namespace
{
using namespace OrvanEngine::Analytics;


// Owns copies of the header and texts in standard strings, so a test can compare them long after
// the callback that delivered them has returned.
struct ClosedContainer
{
    std::string header;
    std::vector<std::string> events;
};

// Callbacks can arrive on another thread than the test's, so every list is written under the mutex
// and the getters hand out copies taken under it. A test can therefore index a result while more
// callbacks come in, but must call the getter again to see them.
class RecordingServiceListener final : public IDispatcherServiceListener
{
public:
    void OnConfigDownloaded(const core::string& fileName, const core::string& etag, bool changed, uint32_t status) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        // One line per download: file name, ETag, changed or same, status. A reply without an ETag
        // leaves two spaces in a row, as in "config  changed 500".
        downloads.push_back(std::string(fileName.c_str()) + " " + etag.c_str() + (changed ? " changed " : " same ") + std::to_string(status));
    }
    std::vector<std::string> Downloads()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return downloads;
    }
    void OnFileRead(const core::string& fileName, const core::string& contents, bool ok) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        // A failed read with no contents becomes "missing= (failed)", so success and contents are
        // checked in one comparison.
        reads.push_back(std::string(fileName.c_str()) + "=" + contents.c_str() + (ok ? "" : " (failed)"));
    }
    std::vector<std::string> Reads()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return reads;
    }
    bool OnDispatcherFlushed() override { return false; }
    void OnBatchSending(const core::string&, const core::string&, uint32_t) override {}
    void OnBatchResponse(const core::string&, const core::string&, uint32_t, uint32_t) override {}
    void OnContainerClosed(const core::string& header, const dynamic_array<core::string>& texts, const dynamic_array<uint32_t>&) override
    {
        // The copy is built before the lock is taken, so the mutex covers just the push.
        ClosedContainer closed{header.c_str(), {}};
        for (const core::string& text : texts)
            closed.events.push_back(text.c_str());
        std::lock_guard<std::mutex> lock(mutex);
        containers.push_back(closed);
    }
    std::vector<ClosedContainer> Closed()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return containers;
    }

private:
    std::mutex mutex;
    std::vector<ClosedContainer> containers;
    std::vector<std::string> reads;
    std::vector<std::string> downloads;
};

// Tests that use Archive or ArchivedGroups must initialize with the id "app-7", because that id is
// part of the path built here.
class DispatcherServiceTest : public orvan::test::FilesFixture
{
protected:
    void SetUp() override
    {
        FilesFixture::SetUp();
        orvan::test::BeginAnalyticsServices(PathOf("documents"), transports);
        service.SetServiceType(1);
        service.SetListener(&listener);
        service.SetClock(&clock);
    }
    void TearDown() override
    {
        // Shut down while the analytics services and the folders still exist. This also runs after
        // tests that already shut the service down or whose last Initialize was refused.
        service.Shutdown();
        orvan::test::EndAnalyticsServices();
        FilesFixture::TearDown();
    }
    template<class Condition>
    void WaitUntil(Condition condition)
    {
        orvan::test::WaitForAnalytics(condition);
    }
    // The defaults describe a plain event of format 1 with no flags and no URL. The result is what
    // QueueEvent answered, so a test can also check for a refusal.
    bool Queue(const char* json, int32_t format = 1, uint32_t flags = 0, const char* url = "")
    {
        AnalyticsSerializedEvent* event = AnalyticsSerializedEvent::Create();
        event->name = core::string("custom");
        event->json = core::string(json);
        event->url = core::string(url);
        event->format = format;
        event->flags = flags;
        const bool queued = service.QueueEvent(event);
        // Gives up the reference obtained from Create whether or not the event was accepted; the
        // pointer must not be used here afterwards.
        event->Release();
        return queued;
    }
    std::filesystem::path Archive() const { return temp / "documents" / "Orvan" / "app-7" / "Analytics" / "ArchivedEvents"; }
    // Needs an existing archive folder, since the directory iterator throws without one. A
    // container whose "g" file is absent or empty contributes an empty string.
    std::vector<std::string> ArchivedGroups() const
    {
        std::vector<std::string> groups;
        for (const auto& entry : std::filesystem::directory_iterator(Archive()))
        {
            std::ifstream in(entry.path() / "g");
            groups.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        // Directory order is unspecified, so the texts are sorted to make the comparison stable.
        std::sort(groups.begin(), groups.end());
        return groups;
    }

    orvan::test::JobSystemScope jobs;
    orvan::test::ScriptedWebTransportFactory transports;
    orvan::test::ManualAnalyticsClock clock;
    RecordingServiceListener listener;
    // Declared last and so destroyed first, while the listener and the clock it was given pointers
    // to still exist.
    DispatcherService service;
};

TEST_F(DispatcherServiceTest, PreparesItsFoldersUnderThePersistentDataFolder)
{
    {
        // The capture ends with this block, so the count of 4 covers the four refused ids and
        // nothing logged later.
        orvan::test::LogCapture log;
        for (const char* bad : {"", "..", "a/b", "."})
            EXPECT_FALSE(service.Initialize(core::string(bad), 0)) << bad;
        EXPECT_EQ(log.Count(), 4u);
        EXPECT_TRUE(log.HasMessage("The analytics application id must be one plain folder name."));
    }
    // Both files exist before the start, which makes the reach of the clear flag visible: the
    // archived container goes, while "values" one level up stays.
    temp.WriteFile("documents/Orvan/app-7/Analytics/values", "kept");
    temp.WriteFile("documents/Orvan/app-7/Analytics/ArchivedEvents/1.00000000/e", "{}\n");
    ASSERT_TRUE(service.Initialize(core::string("app-7"), DispatcherService::kClearArchive));
    // A second Initialize without a Shutdown in between is refused, even with the same id.
    EXPECT_FALSE(service.Initialize(core::string("app-7"), 0));
    EXPECT_EQ(service.GetArchiveFolder().c_str(), Archive().string());
    EXPECT_TRUE(std::filesystem::is_empty(Archive()));
    EXPECT_TRUE(std::filesystem::exists(temp / "documents/Orvan/app-7/Analytics/values"));
    ASSERT_TRUE(service.Shutdown());
    EXPECT_FALSE(service.FlushEvents());

    // The wider flag removes "values" as well, yet the archive folder must exist again once
    // Initialize returns.
    ASSERT_TRUE(service.Initialize(core::string("app-7"), DispatcherService::kClearServiceFolder));
    EXPECT_FALSE(std::filesystem::exists(temp / "documents/Orvan/app-7/Analytics/values"));
    EXPECT_TRUE(std::filesystem::is_directory(Archive()));
    const std::string values = "{\"userid\":\"u1\"}";
    EXPECT_TRUE(service.SaveFile(core::string("values"), values.data(), values.size()));
    core::string read;
    EXPECT_TRUE(service.ReadFile(core::string("values"), read));
    EXPECT_EQ(read.c_str(), values);
    EXPECT_FALSE(service.ReadFile(core::string("missing"), read));
    ASSERT_TRUE(service.ReadFileAsync(core::string("values")));
    ASSERT_TRUE(service.ReadFileAsync(core::string("missing")));
    WaitUntil([&] { return listener.Reads().size() == 2; });
    // Comparing the whole list also fixes the order: results arrive in the order of the requests,
    // and the missing file is reported rather than dropped.
    EXPECT_EQ(listener.Reads(), (std::vector<std::string>{"values=" + values, "missing= (failed)"}));
    service.Shutdown();
    EXPECT_FALSE(service.ReadFileAsync(core::string("values")));

    // With the documents folder cleared and both platform queries returning empty paths there is
    // no place left for the archive, so Initialize has to fail.
    orvan::test::AnalyticsDocumentsFolder().clear();
    SetPlatformFolderQueries([] { return core::string(); }, [] { return core::string(); });
    orvan::test::LogCapture log;
    EXPECT_FALSE(service.Initialize(core::string("app-7"), 0));    // no persistent or cache folder
    EXPECT_TRUE(log.HasMessage("Analytics has no folder to keep its events in."));
}

TEST_F(DispatcherServiceTest, ContainersCloseOnTheirLimitAFlagAHeaderChangeOrAGroupChange)
{
    ASSERT_TRUE(service.Initialize(core::string("app-7"), 0));
    EXPECT_FALSE(Queue("{\"early\":1}"));    // the queue is not running yet
    // At most 3 events per container and a 600 second timer. The manual clock is not advanced in
    // this test, so no close here comes from the timer.
    ASSERT_TRUE(service.StartEventQueue(core::string("{\"h\":1}"), 3, 600));
    for (const char* json : {"{\"a\":1}", "{\"b\":2}", "{\"c\":3}", "{\"d\":4}"})
        ASSERT_TRUE(Queue(json));
    // Joins {"d":4} and closes that container at 2 events, below the limit of 3.
    ASSERT_TRUE(Queue("{\"e\":5}", 1, kEventClosesContainer));
    ASSERT_TRUE(Queue("{\"f\":6}", 3, 0, "http://127.0.0.1/direct"));
    // Same format and URL as the event before, yet each of the two ends up in a container of its
    // own.
    ASSERT_TRUE(Queue("{\"g\":7}", 3, 0, "http://127.0.0.1/direct"));
    // This flag puts the container on disk while it is still open, which is why its group can be
    // waited for before the header changes.
    ASSERT_TRUE(Queue("{\"h\":8}", 2, kEventSavedAtOnce));
    // Saved once the worker has stored it; the new header then applies to the next event only.
    WaitUntil([&] {
        const std::vector<std::string> groups = ArchivedGroups();
        return std::count(groups.begin(), groups.end(), "2") == 1;
    });
    service.SetSessionHeader(core::string("{\"h\":2}"));
    ASSERT_TRUE(Queue("{\"i\":9}", 2));
    // Closes the container of the last event, which has reached neither the limit nor a flag. That
    // makes six: a-b-c, d-e, f, g, h and i.
    ASSERT_TRUE(service.FlushEvents());
    WaitUntil([&] { return listener.Closed().size() == 6; });
    const std::vector<ClosedContainer> closed = listener.Closed();
    const std::vector<ClosedContainer> expected = {
        {"{\"h\":1}", {"{\"a\":1}", "{\"b\":2}", "{\"c\":3}"}},
        {"{\"h\":1}", {"{\"d\":4}", "{\"e\":5}"}},
        {"{\"h\":1}", {"{\"f\":6}"}},
        {"{\"h\":1}", {"{\"g\":7}"}},
        {"{\"h\":1}", {"{\"h\":8}"}},
        {"{\"h\":2}", {"{\"i\":9}"}},
    };
    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_EQ(closed[i].header, expected[i].header) << i;
        EXPECT_EQ(closed[i].events, expected[i].events) << i;
    }
    // Without a started dispatcher they all stay in the archive.
    EXPECT_EQ(ArchivedGroups(), (std::vector<std::string>{"", "", "2", "2", "3|http://127.0.0.1/direct", "3|http://127.0.0.1/direct"}));
}

TEST_F(DispatcherServiceTest, TheFlushTimerClosesTheContainerOnlyWhileRunning)
{
    ASSERT_TRUE(service.Initialize(core::string("app-7"), 0));
    // The limit of 100 is out of reach, which leaves the 10 second timer and the header change as
    // the ways to close a container.
    ASSERT_TRUE(service.StartEventQueue(core::string("{\"h\":1}"), 100, 10));
    ASSERT_TRUE(Queue("{\"a\":1}"));
    // The timer must be seen at 10 before the clock moves; otherwise the 9 seconds below could
    // pass before the event has been handled.
    WaitUntil([&] { return service.GetQueue().timerSeconds.load() == 10; });
    clock.seconds.store(clock.seconds.load() + 9);
    service.Update();
    service.PauseEventQueue();
    // 9 + 5 = 14 seconds would exceed the limit of 10 if paused time counted, so the empty list
    // below shows that it does not.
    clock.seconds.store(clock.seconds.load() + 5);
    service.Update();
    ASSERT_TRUE(Queue("{\"b\":2}"));    // paused: still accepted
    // The absence of a callback cannot be waited for, so the worker gets a short real pause in
    // which a wrong close would show up.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_TRUE(listener.Closed().empty());
    ASSERT_TRUE(service.StartEventQueue(core::string("{\"h\":1}"), 100, 10));
    ASSERT_TRUE(Queue("{\"c\":3}"));    // the new start set a new header: a new container
    WaitUntil([&] { return listener.Closed().size() == 1; });
    WaitUntil([&] { return service.GetQueue().timerSeconds.load() == 10; });
    // One step of the full 10 seconds is enough for the next Update to close the container with
    // {"c":3}.
    clock.seconds.store(clock.seconds.load() + 10);
    service.Update();
    WaitUntil([&] { return listener.Closed().size() == 2; });
    EXPECT_EQ(listener.Closed()[0].events, (std::vector<std::string>{"{\"a\":1}", "{\"b\":2}"}));
    EXPECT_EQ(listener.Closed()[1].events, (std::vector<std::string>{"{\"c\":3}"}));
}

TEST_F(DispatcherServiceTest, QueuedEventsAreStoredAndPostedThenTheFolderIsEmpty)
{
    ASSERT_TRUE(service.Initialize(core::string("app-7"), 0));
    ASSERT_TRUE(service.StartEventQueue(core::string("{\"h\":1}"), 2, 600));
    ASSERT_TRUE(Queue("{\"a\":1}"));
    ASSERT_TRUE(Queue("{\"b\":2}"));
    // The third event opens a second container that stays below the limit of 2. Its flag has it
    // saved, but the listener hears of one closed container until the shutdown.
    ASSERT_TRUE(Queue("{\"c\":3}", 1, kEventSavedAtOnce));
    WaitUntil([&] { return listener.Closed().size() == 1; });
    service.Shutdown();    // the open container is closed and kept on disk
    // Read without waiting: the close callback has been delivered by the time Shutdown returns.
    EXPECT_EQ(listener.Closed().size(), 2u);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Archive()), {}), 2);

    // One reply per event, not per container, since the two stored containers hold three events.
    // The replies are scripted before StartDispatcher because posting can begin at once.
    for (int i = 0; i < 3; ++i)
        transports.Respond(200);
    // Without a clear flag the archive survives the restart, and the dispatcher picks up both
    // containers.
    ASSERT_TRUE(service.Initialize(core::string("app-7"), 0));
    DispatchConfig config;
    config.url = core::string("http://127.0.0.1/v1");
    ASSERT_TRUE(service.StartDispatcher(config, {}));
    // Both conditions are needed: the last request can be recorded while its container folder is
    // still on disk.
    WaitUntil([&] { return transports.Hops().size() == 3 && std::filesystem::is_empty(Archive()); });
    std::vector<std::string> bodies;
    for (const orvan::test::RecordedHop& hop : transports.Hops())
        bodies.push_back(hop.body);
    // Each body pairs the header of its container with a single event, in the order the events
    // were queued.
    EXPECT_EQ(bodies, (std::vector<std::string>{"{\"header\":{\"h\":1},\"events\":{\"a\":1}}",
                          "{\"header\":{\"h\":1},\"events\":{\"b\":2}}", "{\"header\":{\"h\":1},\"events\":{\"c\":3}}"}));

    ASSERT_TRUE(service.StartEventQueue(core::string("{\"h\":1}"), 2, 600));
    // Stays in an open container, 1 of 2, so the statistics count it as queued. The three events
    // from before the restart appear as dispatched instead.
    ASSERT_TRUE(Queue("{\"d\":4}"));
    JsonWriteTransfer writer(0);
    service.WriteStatistics(writer);
    core::string json;
    JsonWriteTransferOutput(writer, json, 0);
    const std::string text = json.c_str();
    // Members are searched one by one, so their order and any further members in the output do not
    // matter.
    for (const char* member : {"\"queued_events\":1", "\"queued_event_names\":{\"custom\":1}", "\"found_past_containers\":2",
             "\"dispatched_events\":3", "\"config_response\":0"})
        EXPECT_NE(text.find(member), std::string::npos) << member << " in " << text;
}

TEST_F(DispatcherServiceTest, TheConfigurationReplacesTheFileOnlyAfterACompleteSuccessfulBody)
{
    ASSERT_TRUE(service.Initialize(core::string("app-7"), 0));
    const std::filesystem::path config = temp / "documents/Orvan/app-7/Analytics/config";
    // Opens the file anew on each call, so it shows what is on disk at that moment.
    auto contents = [&] {
        std::ifstream in(config);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    transports.Respond(200, {{"ETag", "\"e1\""}}, "{\"v\":1}");
    ASSERT_TRUE(service.DownloadConfig(core::string("config"), core::string("http://127.0.0.1/config"), {}, core::string()));
    WaitUntil([&] { return listener.Downloads().size() == 1; });
    EXPECT_EQ(contents(), "{\"v\":1}");

    DispatcherService::Headers conditional(kMemDynamicArray);
    conditional.push_back({core::string("If-None-Match"), core::string("\"e1\"")});
    // The 304 reply has no body; the listener is told "same" and the stored file has to stay as it
    // is.
    transports.Respond(304, {{"ETag", "\"e1\""}});
    ASSERT_TRUE(service.DownloadConfig(core::string("config"), core::string("http://127.0.0.1/config"), conditional, core::string()));
    WaitUntil([&] { return listener.Downloads().size() == 2; });
    // A failed status with a cut-off body. The listener reports it as changed, so that flag alone
    // does not mean the file was replaced; the status has to be looked at too.
    transports.Respond(500, {}, "{\"broken\":");
    ASSERT_TRUE(service.DownloadConfig(core::string("config"), core::string("http://127.0.0.1/config"), {}, core::string("{\"q\":1}")));
    WaitUntil([&] { return listener.Downloads().size() == 3; });
    EXPECT_EQ(contents(), "{\"v\":1}");
    // The partial body must not stay behind next to the configuration file.
    EXPECT_FALSE(std::filesystem::exists(config.string() + ".download"));
    EXPECT_EQ(listener.Downloads(), (std::vector<std::string>{"config \"e1\" changed 200", "config \"e1\" same 304", "config  changed 500"}));
    const std::vector<orvan::test::RecordedHop> hops = transports.Hops();
    ASSERT_EQ(hops.size(), 3u);
    EXPECT_EQ(hops[0].method, 0u);
    // The third request carried a body and went out with method 1, while the first had none and
    // used method 0.
    EXPECT_EQ(hops[2].method, 1u);
    EXPECT_EQ(hops[2].body, "{\"q\":1}");
    // A name that leads out of the service folder is refused by the call itself.
    EXPECT_FALSE(service.DownloadConfig(core::string("../config"), core::string("http://127.0.0.1/config"), {}, core::string()));
}
}
