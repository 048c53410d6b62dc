/*
 * Takes crash reporting from its small parts up to the whole: the facts copied from the device,
 * the ring of recent log records, the JSON a report writes, and then the manager that joins them.
 * In the manager tests a log entry goes in through OnLogMessage or the global log callbacks and
 * comes out as an upload, whose body is searched for pieces of JSON. The sources are faked with
 * fixed times and frame numbers, so those pieces can be written out exactly. Uploads run on jobs,
 * so a test first waits for the number of hops it expects and then reads them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Core/GlobalCallbacks.h"
#include "Services/Connect/OrvanConnectSettings.h"
#include "Services/CrashReporting/CrashLogBuffer.h"
#include "Services/Analytics/AnalyticsEnvironment.h"
#include "Services/CrashReporting/CrashReport.h"
#include "Services/CrashReporting/CrashReportingManager.h"
#include "Services/CrashReporting/CrashReportingService.h"
#include "Tests/Runtime/Files/FilesFixture.h"
#include "Tests/Services/Analytics/AnalyticsTestSupport.h"
#include "Tests/Support/JobSystemScope.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/WebRequest/ScriptedWebTransport.h"

namespace
{
using namespace OrvanEngine::CrashReporting;

LogRecord Record(const char* message)
{
    LogRecord record;
    record.message = message;
    return record;
}

std::vector<std::string> Messages(const CrashLogBuffer& buffer)
{
    std::vector<std::string> messages;
    for (const LogRecord& record : buffer.InOrder())
        messages.push_back(record.message);
    return messages;
}

bool Has(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// The build number is the bundle's; the screen's facts come from its manager, and without one they stay off.
TEST(CrashReportFactsTest, TheBundlesBuildAndTheScreensModeRateAndOrientation)
{
    using OrvanEngine::Analytics::AnalyticsDeviceFacts;
    // Static, so the hook's lambda can reach it without a capture. The hook copies it on every
    // call, so a change made here after the hooks are set shows up in the next fill.
    static AnalyticsDeviceFacts s_Device;
    OrvanEngine::Analytics::AnalyticsPlatformHooks hooks;
    hooks.deviceFacts = [](AnalyticsDeviceFacts& facts) { facts = s_Device; };
    OrvanEngine::Analytics::SetAnalyticsPlatformHooks(hooks);

    s_Device.bundleVersion = "412";
    s_Device.refreshRate = 60;
    s_Device.screenOrientation = 3;
    CrashReportFacts none;
    FillEngineCrashReportFacts(none);
    EXPECT_EQ(none.appBuild, "412");
    // The device already holds 60 and 3, but hasScreen is not set yet, so neither value may get
    // through.
    EXPECT_EQ(none.refreshRate, 0);
    EXPECT_FALSE(none.isFullscreen);
    EXPECT_EQ(none.screenOrientation, 0);

    s_Device.hasScreen = true;
    // Modes -1 to 2 count as fullscreen, while 3, 4 and -2 do not. The -2 row is there because a
    // plain "less than 3" test would get it wrong.
    const struct
    {
        int32_t mode;
        bool fullscreen;
    } modes[] = {{-1, true}, {0, true}, {1, true}, {2, true}, {3, false}, {4, false}, {-2, false}};
    for (const auto& item : modes)
    {
        s_Device.fullscreenMode = item.mode;
        // Fresh facts in every round, so a true left by an earlier mode cannot hide a fill that
        // forgets to write the member.
        CrashReportFacts facts;
        FillEngineCrashReportFacts(facts);
        EXPECT_EQ(facts.isFullscreen, item.fullscreen) << item.mode;
        EXPECT_EQ(facts.refreshRate, 60);
        EXPECT_EQ(facts.screenOrientation, 3);
    }
    // The hooks are global to the process. Default ones go back in, or later tests would still
    // read s_Device.
    OrvanEngine::Analytics::SetAnalyticsPlatformHooks(OrvanEngine::Analytics::AnalyticsPlatformHooks{});
}

TEST(CrashLogBufferTest, KeepsTheNewestRecordsInOrderThroughWrapsAndResizes)
{
    CrashLogBuffer buffer;
    EXPECT_EQ(buffer.Capacity(), 10u);
    buffer.Resize(5);
    EXPECT_EQ(buffer.Capacity(), 5u);
    EXPECT_TRUE(Messages(buffer).empty());

    buffer.Resize(3);
    // Four records into three slots: D takes A's place in slot 0, so the next write goes to slot
    // 1, and the wrapped flag says that the oldest record, B, is found there and not in slot 0.
    for (const char* message : {"A", "B", "C", "D"})
        buffer.Append(Record(message));
    EXPECT_EQ(Messages(buffer), (std::vector<std::string>{"B", "C", "D"}));
    EXPECT_TRUE(buffer.wrapped);
    EXPECT_EQ(buffer.position, 1);

    // Shrinking drops the oldest record. C and D fill both slots, so the ring counts as wrapped
    // and the next write is back at slot 0.
    buffer.Resize(2);
    EXPECT_EQ(Messages(buffer), (std::vector<std::string>{"C", "D"}));
    EXPECT_TRUE(buffer.wrapped);
    EXPECT_EQ(buffer.position, 0);

    // Growing lays the records out from slot 0 again: C and D take slots 0 and 1, the next write
    // goes to 2, and nothing has wrapped. E must then land behind D.
    buffer.Resize(4);
    EXPECT_FALSE(buffer.wrapped);
    EXPECT_EQ(buffer.position, 2);
    buffer.Append(Record("E"));
    EXPECT_EQ(Messages(buffer), (std::vector<std::string>{"C", "D", "E"}));

    // With no slots at all an append has nowhere to write, so it must drop the record without
    // computing an index.
    buffer.Resize(0);
    buffer.Append(Record("F"));
    EXPECT_TRUE(Messages(buffer).empty());
    // The ring itself cuts a size above 50 down to 50. The manager's SetLogBufferSize instead
    // refuses 51 with a message, as its own test shows.
    buffer.Resize(80);
    EXPECT_EQ(buffer.Capacity(), 50u);
}

TEST(CrashReportTest, WritesItsMembersInOrderWithTheCutsAndLimits)
{
    CrashReport report;
    // The id has a fixed length of 32, which the ReportId helper further down relies on when it
    // cuts the id out of a body.
    EXPECT_EQ(report.clientReportId.size(), 32u);
    std::string json = report.ToJson();
    // A search with rfind from position 0 can match just at the start, so a result of 0 means that
    // the JSON begins with this text. One long string checks the order of the members as well as
    // their values.
    EXPECT_EQ(json.rfind("{\"app_build\":\"\",\"install_mode\":\"\",\"install_store\":\"\",\"name\":\"\",\"version\":\"\",\"build_guid\":\"\","
                         "\"build_tags\":[],\"client_report_id\":\"" + report.clientReportId + "\",\"client_ts\":0,\"userid\":\"\",",
                  0),
        0u)
        << json;
    EXPECT_TRUE(Has(json, "\"device_type\":1,")) << json;
    EXPECT_TRUE(Has(json, "\"is_editor\":false,")) << json;
    EXPECT_TRUE(Has(json, "\"os_family\":0,\"os\":\"\",\"platform\":\"iPhonePlayer\",\"platformid\":8,\"appid\":\"\",")) << json;
    EXPECT_TRUE(Has(json, "\"scripting_backend\":\"ZORBEL\",\"sessionid\":0,")) << json;
    // Neither kind present: both members absent, not null.
    EXPECT_TRUE(Has(json, "\"vr_device_model\":\"\",\"counter\":1,\"log_messages\":[],\"user_metadata\":[]}")) << json;

    // Both texts are longer than their limits: 1500 characters are cut to 1024 and 70000 to 65535.
    report.SetManagedException("InvalidOperationException", std::string(1500, 'm'), std::string(70000, 's'));
    EXPECT_EQ(report.exceptionMessage.size(), 1024u);
    EXPECT_EQ(report.exceptionStackTrace.size(), 65535u);
    report.SetNativeCrash("SIGSEGV", "SEGV_MAPERR", 16, 32);
    CrashThread thread;
    thread.number = 3;
    thread.name = "main";
    thread.crashed = true;
    // The frame that reaches the limit is still accepted. The one after it is refused with false,
    // and the threads below follow the same rule.
    for (size_t i = 0; i < kMaxFrames; ++i)
        ASSERT_TRUE(report.AddFrame(thread, CrashFrame{}));
    EXPECT_FALSE(report.AddFrame(thread, CrashFrame{}));
    // Thread and list are cut back to one element after their limits were reached, which keeps the
    // expected JSON short enough to spell out in full.
    thread.frames.resize(1);
    for (size_t i = 0; i < kMaxThreads; ++i)
        ASSERT_TRUE(report.AddThread(thread));
    EXPECT_FALSE(report.AddThread(thread));
    report.nativeCrash.threads.resize(1);
    // The members are message, time, frame and type in this order, so 5, 6 and 3 come out as ts,
    // frame and type.
    report.logMessages.push_back(LogRecord{"hello", 5, 6, 3});
    json = report.ToJson();
    EXPECT_TRUE(Has(json, "\"counter\":1,\"managed_exception\":{\"type\":\"InvalidOperationException\",\"message\":\"mmm")) << json.substr(0, 2000);
    EXPECT_TRUE(Has(json, "\"native_crash\":{\"signal_name\":\"SIGSEGV\",\"signal_code\":\"SEGV_MAPERR\",\"signal_address\":16,\"signal_pc\":32,"
                          "\"threads\":[{\"number\":3,\"name\":\"main\",\"crashed\":true,\"frames\":[{\"image_uuid\":\"\",\"image_name\":\"\","
                          "\"image_base_address\":0,\"pdb_name\":\"\",\"is_user_image\":false,\"absolute_pc\":0,\"relative_pc\":0,\"managed\":false,"
                          "\"managed_frame_desc\":\"\"}]}]},\"log_messages\":[{\"message\":\"hello\",\"ts\":5,\"frame\":6,\"type\":3}],"
                          "\"user_metadata\":[]}"))
        << json.substr(json.size() - 600);
}

// The test chooses the answer with hasPending and reads from pendingAsked how often the manager
// asked.
struct FakePlatform
{
    int pendingAsked = 0;
    bool hasPending = true;
};
// Shared by the tests, since the source lambda captures nothing. SetUp puts a fresh one in before
// each test.
FakePlatform s_Platform;

CrashReportingSources FakeSources()
{
    CrashReportingSources sources;
    sources.fillFacts = [](CrashReportFacts& facts) {
        facts.name = "org.orvan.sample";
        facts.clientTs = 1700000000000;
    };
    sources.pendingNativeReport = [](CrashReport& report) {
        // Counted before the answer is chosen, so a request that yields no report counts too.
        ++s_Platform.pendingAsked;
        if (!s_Platform.hasPending)
            return false;
        report.SetNativeCrash("SIGABRT", "0", 1, 2);
        report.logMessages.push_back(LogRecord{"from the crash", 1, 2, 0});
        return true;
    };
    sources.frameCount = [] { return uint32_t(42); };
    sources.nowMs = [] { return uint64_t(1700000000123); };
    sources.projectId = [] { return std::string("p"); };
    return sources;
}

LogEntry Exception(const char* type, const char* message, const char* stack)
{
    LogEntry entry;
    entry.message = message;
    entry.exceptionClassName = type;
    entry.stackTrace = stack;
    return entry;
}

class CrashReportingManagerTest : public orvan::test::FilesFixture
{
protected:
    void SetUp() override
    {
        // The base comes first because PathOf is used on the next step, and the analytics services
        // are up before the manager is made.
        FilesFixture::SetUp();
        orvan::test::BeginAnalyticsServices(PathOf("documents"), transports);
        s_Platform = FakePlatform{};
        manager = new CrashReportingManager(FakeSources());
        settings.m_Enabled = true;
        // The manager adds the rest of the path itself, with the project id "p" from the faked
        // sources. Uploads checks the full result.
        settings.m_EventUrl = "http://127.0.0.1/crash";
        // Three slots, so that a fourth log message is enough to push one out.
        settings.m_LogBufferSize = 3;
    }
    void TearDown() override
    {
        // The reverse of SetUp: the manager goes while the services it was made under are still
        // up.
        delete manager;
        orvan::test::EndAnalyticsServices();
        FilesFixture::TearDown();
    }
    // Waits for `count` uploads and gives their bodies.
    std::vector<std::string> Uploads(size_t count)
    {
        orvan::test::WaitForAnalytics([&] { return transports.Hops().size() >= count; });
        std::vector<std::string> bodies;
        for (const orvan::test::RecordedHop& hop : transports.Hops())
        {
            EXPECT_EQ(hop.url, "http://127.0.0.1/crash/api/v2/projects/p/reports");
            EXPECT_EQ(hop.method, 1u);
            bodies.push_back(hop.body);
        }
        // The wait ends at count hops or more, so an upload too many that has already arrived is
        // noticed here.
        EXPECT_EQ(bodies.size(), count);
        return bodies;
    }
    static std::string ReportId(const std::string& body)
    {
        // The key with its quotes and colon is 20 characters long, so the id starts at + 20 and
        // runs for 32. A body without the key gives an empty string.
        const size_t at = body.find("\"client_report_id\":\"");
        return at == std::string::npos ? std::string() : body.substr(at + 20, 32);
    }

    // Declared before the transports, so the job system is built first and destroyed after them.
    orvan::test::JobSystemScope jobs;
    orvan::test::ScriptedWebTransportFactory transports;
    CrashReportingManager* manager = nullptr;
    CrashReportingSettings settings;
};

TEST_F(CrashReportingManagerTest, StartsOnlyWhenEnabledAndSendsThePendingNativeReportOnce)
{
    // A start with reporting disabled must leave everything off: the platform is not asked for a
    // pending report, and the exception logged here is not sent, since the single upload at the
    // end is the native crash.
    settings.m_Enabled = false;
    manager->Start(settings);
    manager->OnLogMessage(Exception("E", "m", "s"), LogType_Exception);
    EXPECT_FALSE(manager->IsStarted());
    EXPECT_EQ(s_Platform.pendingAsked, 0);

    settings.m_Enabled = true;
    // 51 is over the limit of 50. Start passes over it quietly and keeps the default of 10, while
    // SetLogBufferSize answers with a text; nullopt means the size was taken.
    settings.m_LogBufferSize = 51;
    manager->Start(settings);
    EXPECT_EQ(manager->GetUrl(), "http://127.0.0.1/crash/api/v2/projects/p/reports");
    EXPECT_EQ(manager->LogBufferCapacity(), 10u);
    EXPECT_EQ(manager->SetLogBufferSize(51), std::optional<std::string>("logBufferSize must be less than or equal to 50"));
    EXPECT_EQ(manager->SetLogBufferSize(50), std::nullopt);
    // Starting again while already started must not ask for the pending report a second time.
    manager->Start(settings);
    EXPECT_EQ(s_Platform.pendingAsked, 1);
    const std::vector<std::string> bodies = Uploads(1);
    // Sent without the ring: the pending report keeps its own log messages.
    EXPECT_TRUE(Has(bodies[0], "\"native_crash\":{\"signal_name\":\"SIGABRT\"")) << bodies[0];
    EXPECT_TRUE(Has(bodies[0], "\"log_messages\":[{\"message\":\"from the crash\"")) << bodies[0];
}

TEST_F(CrashReportingManagerTest, EachDistinctExceptionGoesOutOnceThenItsCountAtThePause)
{
    orvan::test::LogCapture log;
    s_Platform.hasPending = false;
    manager->Start(settings);
    // Four messages for three slots: "before" falls out, so the log in the report begins with
    // "the".
    for (const char* message : {"before", "the", "exception", "four"})
    {
        LogEntry entry;
        entry.message = message;
        GetGlobalCallbacks().logCallbacks.Invoke(entry, LogType_Log, true);
    }
    // Other messages of the same type and stack trace are the same exception.
    for (const char* message : {"first", "second", "third"})
        GetGlobalCallbacks().logCallbacks.Invoke(Exception("NullReferenceException", message, "at Probe.Update()"), LogType_Exception, true);
    EXPECT_EQ(manager->ReportCount(), 1u);
    std::vector<std::string> bodies = Uploads(1);
    EXPECT_TRUE(Has(bodies[0], "\"counter\":1,\"managed_exception\":{\"type\":\"NullReferenceException\",\"message\":\"first\","
                               "\"stack_trace\":\"at Probe.Update()\"},\"log_messages\":[{\"message\":\"the\",\"ts\":1700000000123,"
                               "\"frame\":42,\"type\":3},{\"message\":\"exception\""))
        << bodies[0];

    // The state change makes the manager send what has piled up. Of three exceptions the first was
    // already uploaded, so the counter of this report is 2, under the same report id and still
    // with the first message.
    GetGlobalCallbacks().analyticsSessionStateChanged.Invoke(2, 1, 0);
    EXPECT_EQ(manager->ReportCount(), 0u);
    // Hops add up over the whole test. Waiting for each upload before causing the next one is what
    // makes bodies[1] the second report.
    bodies = Uploads(2);
    EXPECT_TRUE(Has(bodies[1], "\"counter\":2,\"managed_exception\":{\"type\":\"NullReferenceException\",\"message\":\"first\"")) << bodies[1];
    EXPECT_EQ(ReportId(bodies[1]), ReportId(bodies[0]));
    EXPECT_TRUE(Has(log.ConsoleText(), "Uploading Crash Report\n")) << log.ConsoleText();
    EXPECT_EQ(log.CountOfType(LogType_Exception), 3u);
    // Nothing repeated since: the quit sends nothing.
    EXPECT_EQ(manager->Flush(), 0);

    // The table was emptied: the same exception is new again.
    manager->OnLogMessage(Exception("NullReferenceException", "fourth", "at Probe.Update()"), LogType_Exception);
    bodies = Uploads(3);
    EXPECT_TRUE(Has(bodies[2], "\"counter\":1,")) << bodies[2];
    EXPECT_NE(ReportId(bodies[2]), ReportId(bodies[0]));
}

TEST_F(CrashReportingManagerTest, TheHundredAndFirstDistinctExceptionStopsReportingForTheRun)
{
    orvan::test::LogCapture log;
    s_Platform.hasPending = false;
    manager->Start(settings);
    // The first E0 is uploaded at once, the second is just counted and waits for a flush.
    manager->OnLogMessage(Exception("E0", "", "s"), LogType_Exception);
    manager->OnLogMessage(Exception("E0", "", "s"), LogType_Exception);
    // E0 to E99 make a hundred distinct exceptions, and E100 is the one too many: it is still
    // uploaded, then the manager flushes and stops. The string behind c_str() lives until the end
    // of the whole call, so it is valid while OnLogMessage runs.
    for (int i = 1; i <= 100; ++i)
        manager->OnLogMessage(Exception(("E" + std::to_string(i)).c_str(), "", "s"), LogType_Exception);
    // 101 first uploads, then the flush sends E0's repeat under E0's report id. The uploads run on jobs, so the
    // order they reach the transport in is not fixed.
    const std::vector<std::string> bodies = Uploads(102);
    std::vector<std::string> e0;
    for (const std::string& body : bodies)
        if (Has(body, "\"counter\":1,\"managed_exception\":{\"type\":\"E0\""))
            e0.push_back(body);
    // The repeat also carries counter 1, for the one occurrence since the first upload, so both of
    // E0's reports match the search.
    ASSERT_EQ(e0.size(), 2u);
    EXPECT_EQ(ReportId(e0[0]), ReportId(e0[1]));
    EXPECT_FALSE(manager->IsStarted());
    EXPECT_EQ(manager->ReportCount(), 0u);
    manager->OnLogMessage(Exception("Later", "", "s"), LogType_Exception);
    // Its log callback is gone too.
    GetGlobalCallbacks().logCallbacks.Invoke(Exception("Later", "", "s"), LogType_Exception, true);
    // The OnLogMessage calls go straight to the manager and bypass the log callbacks, so the
    // capture counts just the one invoked above.
    EXPECT_EQ(log.CountOfType(LogType_Exception), 1u);
    EXPECT_EQ(manager->ReportCount(), 0u);
    EXPECT_EQ(transports.Hops().size(), 102u);
}
}
