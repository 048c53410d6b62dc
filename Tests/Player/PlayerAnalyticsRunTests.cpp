// Analytics in the real player: stage level with its cloud services on (analytics in test mode at loopback
// endpoints, answered by the canned network) records the configuration request and the event uploads; without
// them nothing is sent.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "Game/Stages/GameCenterProbe.h"
#include "Host/CrashReporter/CrashReporter.h"
#include "Host/Foundation/SearchPaths.h"
#include "Tests/Player/PlayerProgramRun.h"
#include "Tests/Support/TempFolder.h"
#include "Tests/Support/WebRequest/LoopbackHttpServer.h"
#include "Tools/SampleData/LevelData.h"

namespace analytics_run
{
using orvan::test::ProgramRun;
using orvan::test::RunProgram;

struct RecordedRequest
{
    std::string method;
    std::string url;
    std::string body;    // still JSON-escaped, as the record holds it
};

std::vector<RecordedRequest> ReadRecord(const std::filesystem::path& path)
{
    static const std::regex line(R"re(^\{"method":"([A-Z]+)","url":"([^"]*)","body":"(.*)"\}$)re");
    std::vector<RecordedRequest> requests;
    std::ifstream file(path);
    for (std::string text; std::getline(file, text);)
    {
        std::smatch match;
        if (std::regex_match(text, match, line))
            requests.push_back({match[1], match[2], match[3]});
        else
            ADD_FAILURE() << "not a record line: " << text;
    }
    return requests;
}

// The event lines of the uploads (each body is the common line, then one event a line), in order.
std::vector<std::string> EventLines(const std::vector<RecordedRequest>& requests)
{
    std::vector<std::string> events;
    for (const RecordedRequest& request : requests)
    {
        if (request.url.find("/events") == std::string::npos)
            continue;
        size_t start = 0;
        for (size_t end; (end = request.body.find("\\u000a", start)) != std::string::npos; start = end + 6)
        {
            const std::string event = request.body.substr(start, end - start);
            if (event.rfind("{\\\"common\\\"", 0) != 0)
                events.push_back(event);
        }
    }
    return events;
}

std::string Member(const std::string& escapedJson, const std::string& name)
{
    const std::regex pattern("\\\\\"" + name + "\\\\\":(\\\\\"[^\\\\]*\\\\\"|[0-9]+)");
    std::smatch match;
    return std::regex_search(escapedJson, match, pattern) ? match[1].str() : std::string();
}

// The probe's exception goes to the crash service; a run that applies the stored configuration first may report it
// before the configuration request goes out.
std::vector<RecordedRequest> WithoutCrashReports(std::vector<RecordedRequest> requests)
{
    std::erase_if(requests, [](const RecordedRequest& request) { return request.url.find("/orvan/crash/") != std::string::npos; });
    return requests;
}

size_t Count(const std::vector<std::string>& events, const std::string& type)
{
    return static_cast<size_t>(std::count_if(events.begin(), events.end(), [&](const std::string& event) {
        return event.find("\\\"type\\\":\\\"" + type + "\\\"") != std::string::npos;
    }));
}

class LevelServicesRunTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        setenv("TZ", "UTC", 1);
        s_Folder = new orvan::test::TempFolder;
        const ProgramRun made =
            RunProgram(ORVAN_SAMPLE_DATA_TOOL, {"level", (*s_Folder / "app").string(), "--services"}, *s_Folder / "data.log");
        ASSERT_EQ(made.status, 0) << made.output;
    }
    static void TearDownTestSuite()
    {
        delete s_Folder;
        s_Folder = nullptr;
        s_First.reset();
    }

    static std::vector<RecordedRequest> Play(const std::string& name, const std::string& home, const std::string& app = "app",
        const std::filesystem::path& canned = {}, std::vector<std::string> engineOptions = {}, const char* frames = "330")
    {
        const std::filesystem::path record = *s_Folder / (name + ".jsonl");
        std::vector<std::string> arguments = {(*s_Folder / app).string(), "--host-frames", frames, "--host-input",
            (*s_Folder / "app" / "input.jsonl").string(), "--host-seed", "1", "--host-home", (*s_Folder / home).string(), "--host-net",
            "canned:" + (canned.empty() ? *s_Folder / "app" / "services.json" : canned).string(), "--host-net-record", record.string()};
        arguments.insert(arguments.end(), engineOptions.begin(), engineOptions.end());
        const ProgramRun run = RunProgram(ORVAN_PLAYER_PATH, arguments, *s_Folder / (name + ".log"));
        EXPECT_EQ(run.status, 0) << run.output;
        return ReadRecord(record);
    }

    // The stage's script on a fresh home, as the suite's first run: the events' case and the probe's read it (its log
    // first.log, its record first.jsonl), made on first use.
    static const std::vector<RecordedRequest>& First()
    {
        if (!s_First)
            s_First = Play("first", "home");
        return *s_First;
    }

    static inline orvan::test::TempFolder* s_Folder = nullptr;
    static inline std::optional<std::vector<RecordedRequest>> s_First;
};

TEST_F(LevelServicesRunTest, TheLevelsEventsReachTheEventsEndpointAfterOneConfigurationRequest)
{
    const std::vector<RecordedRequest> first = WithoutCrashReports(First());
    ASSERT_GE(first.size(), 2u);
    EXPECT_EQ(first[0].method, "POST");
    EXPECT_EQ(first[0].url, "http://127.0.0.1/orvan/config");
    EXPECT_EQ(first[0].body.rfind("{\\\"common\\\":{\\\"appid\\\":", 0), 0u) << first[0].body;
    const std::string sessionId = Member(first[0].body, "sessionid");
    const std::string userId = Member(first[0].body, "userid");
    ASSERT_FALSE(sessionId.empty());
    ASSERT_EQ(userId.size(), 36u) << userId;    // 32 digits in escaped quotes
    for (size_t i = 1; i < first.size(); ++i)
    {
        EXPECT_EQ(first[i].url, "http://127.0.0.1/orvan/events");
        EXPECT_NE(first[i].body.find("\\\"platform\\\":\\\"iPhonePlayer\\\""), std::string::npos);
        EXPECT_EQ(Member(first[i].body, "sessionid"), sessionId);
    }
    const std::vector<std::string> events = EventLines(first);
    ASSERT_GE(events.size(), 4u);
    EXPECT_EQ(events[0].rfind("{\\\"type\\\":\\\"analytics.appStart.v1\\\"", 0), 0u) << events[0];
    EXPECT_EQ(events[1].rfind("{\\\"type\\\":\\\"analytics.appInstall.v1\\\"", 0), 0u) << events[1];
    EXPECT_EQ(events[2].rfind("{\\\"type\\\":\\\"analytics.deviceInfo.v1\\\"", 0), 0u) << events[2];
    EXPECT_EQ(Count(events, "analytics.deviceInfo.v1"), 1u);
    EXPECT_NE(events[2].find("\\\"os_ver\\\":\\\"iOS "), std::string::npos) << events[2];
    // The shell's main view takes several touches, which the sensor bits report beside the fixed ones (3 never).
    const std::string sensors = Member(events[2], "sensors");
    ASSERT_FALSE(sensors.empty()) << events[2];
    const unsigned long sensorBits = std::stoul(sensors);
    EXPECT_EQ(sensorBits & 0x9Eu, 0x96u) << sensors;
    bool levelReady = false;
    for (const std::string& event : events)
        levelReady = levelReady || (event.find("analytics.custom.v1") != std::string::npos && event.find("\\\"name\\\":\\\"OnLevelReady\\\"") != std::string::npos
                                       && event.find("\\\"level_name\\\":\\\"First\\\"") != std::string::npos);
    EXPECT_TRUE(levelReady);
    EXPECT_NE(events.back().find("analytics.dispatcherStats.v1"), std::string::npos) << events.back();
    // Performance reporting rides on the same session: the start-up times once, the first scene's load and
    // the frame statistics with its activation.
    EXPECT_EQ(Count(events, "perf.startupTime.v1"), 1u);
    EXPECT_EQ(Count(events, "perf.sceneLoadingTime.v1"), 1u);
    EXPECT_GE(Count(events, "perf.renderingInfo.v3"), 1u);
    EXPECT_GE(Count(events, "perf.frame_delta_time_ms.v1"), 1u);

    // The same installation again: no install event, the same user, the next session count.
    const std::vector<RecordedRequest> second = WithoutCrashReports(Play("second", "home"));
    ASSERT_GE(second.size(), 2u);
    EXPECT_EQ(Member(second[0].body, "userid"), userId);
    EXPECT_EQ(Member(first[0].body, "session_count"), "1");
    EXPECT_EQ(Member(second[0].body, "session_count"), "2");
    for (const std::string& event : EventLines(second))
        EXPECT_EQ(event.find("appInstall"), std::string::npos) << event;
    // Nothing about the device changed.
    EXPECT_EQ(Count(EventLines(second), "analytics.deviceInfo.v1"), 0u);

    // The same installation with a new application version: the update, then the device again.
    const std::filesystem::path updatedApp = *s_Folder / "app-1.1";
    std::filesystem::copy(*s_Folder / "app", updatedApp, std::filesystem::copy_options::recursive);
    {
        std::ifstream in(updatedApp / "Info.plist");
        std::string plist((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        plist = std::regex_replace(plist, std::regex("(<key>CFBundleShortVersionString</key>\\s*<string>)1\\.0"), "$011.1");
        std::ofstream(updatedApp / "Info.plist", std::ios::trunc) << plist;
    }
    const std::vector<std::string> updated = EventLines(Play("updated", "home", "app-1.1"));
    size_t update = updated.size(), device = updated.size();
    for (size_t i = 0; i < updated.size(); ++i)
    {
        if (updated[i].find("analytics.appUpdate.v1") != std::string::npos && update == updated.size())
            update = i;
        if (updated[i].find("analytics.deviceInfo.v1") != std::string::npos && device == updated.size())
            device = i;
    }
    ASSERT_LT(update, updated.size());
    EXPECT_EQ(update + 1, device);
    EXPECT_NE(updated[update].find("\\\"msg\\\":{\\\"app_ver\\\":\\\"1.1\\\",\\\"ts"), std::string::npos) << updated[update];
    EXPECT_EQ(Count(updated, "analytics.deviceInfo.v1"), 1u);

    // A fresh installation with the same seed sends the same events. The uploads run beside the frames, so the
    // batches may cut them up differently, and the dispatcher's statistics (batch counts) differ with them. The
    // events sent as the configuration cycle ends (start, install, device info, and what scripts send on hearing
    // the remote settings) carry that moment's stamp, and the cycle reads and downloads on the service's worker:
    // on a loaded machine it ends a frame or two later, so those events' stamps and elapsed times are left out. Both
    // runs' cycle-end stamps are left out of both: where one run's cycle ended on the stamp of the first scene load,
    // that load's events would otherwise lose their stamp in that run only.
    // Scene-load times and the frame-time collector's own cost are measured on the machine's clock.
    auto cycleEndOf = [](const std::vector<std::string>& lines) {
        std::smatch match;
        for (const std::string& line : lines)
            if (line.find("analytics.appStart.v1") != std::string::npos && std::regex_search(line, match, std::regex(R"(\\"ts\\":([0-9]+))")))
                return match[1].str();
        return std::string();
    };
    auto withoutStatistics = [](std::vector<std::string> lines, const std::vector<std::string>& cycleEnds) {
        std::erase_if(lines, [](const std::string& line) { return line.find("analytics.dispatcherStats.v1") != std::string::npos; });
        const std::regex measured(R"(,?\\"(background_time|integrate_time|ts_integrate_time|total_time|collector_perf_ns)\\":[0-9]+)");
        for (std::string& line : lines)
            line = std::regex_replace(line, measured, "");
        const std::regex stamps(R"(,?\\"(ts|t_since_start|time_remaining_in_msec|limit_reached_in_msec)\\":[0-9]+)");
        // The start-up time goes out when the session starts, which the same cycle decides: its stamp moves with it.
        for (std::string& line : lines)
        {
            const bool atCycleEnd = std::any_of(cycleEnds.begin(), cycleEnds.end(), [&](const std::string& stamp) {
                return !stamp.empty() && line.find("\\\"ts\\\":" + stamp) != std::string::npos;
            });
            if (atCycleEnd || line.find("perf.startupTime.v1") != std::string::npos)
                line = std::regex_replace(line, stamps, "");
        }
        return lines;
    };
    const std::vector<RecordedRequest> again = WithoutCrashReports(Play("again", "home-again"));
    ASSERT_FALSE(again.empty());
    EXPECT_EQ(again[0].body, first[0].body);
    const std::vector<std::string> againEvents = EventLines(again);
    const std::vector<std::string> cycleEnds{cycleEndOf(events), cycleEndOf(againEvents)};
    EXPECT_EQ(withoutStatistics(againEvents, cycleEnds), withoutStatistics(events, cycleEnds));
}

// The stage's probe script hears the session and the remote settings, and its burst of one custom event over the
// hourly limit the configuration gives it ends with the refusal and one limit event.
// On the virtual clock the whole start-up takes no time, so its marks are all 0 and left out; on the wall
// clock they follow the engine's start: the engine's graphics, then (with the global managers) the managed
// runtime's assemblies and its domain ready to be called, then the player's graphics and the first scene.
TEST_F(LevelServicesRunTest, OnTheWallClockTheStartupTimesFollowTheEnginesStart)
{
    const std::vector<std::string> events = EventLines(Play("wall-clock", "home-wall-clock", "app", {}, {"--host-clock", "real"}, "120"));
    ASSERT_EQ(Count(events, "perf.startupTime.v1"), 1u);
    for (const std::string& event : events)
    {
        if (event.find("\\\"type\\\":\\\"perf.startupTime.v1\\\"") == std::string::npos)
            continue;
        std::vector<unsigned long long> times;
        for (const char* mark : {"gfx_initialized", "assemblies_done", "domain_done", "gfx_done", "first_scene", "scene_done"})
        {
            const std::string value = Member(event, mark);
            ASSERT_FALSE(value.empty()) << mark << " in " << event;
            times.push_back(std::stoull(value));
        }
        EXPECT_TRUE(std::is_sorted(times.begin(), times.end())) << event;
    }
}

TEST_F(LevelServicesRunTest, ScriptsHearSessionsAndRemoteSettingsAndTheHourlyLimitRefusesTheBurstsLastEvent)
{
    const std::vector<std::string> events = EventLines(First());
    std::ifstream in(*s_Folder / "first.log");
    const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t started = log.find("AnalyticsProbe: session state 1 new");
    const size_t burst = log.find("AnalyticsProbe: burst of 4 answered 5");
    const size_t updated = log.find("AnalyticsProbe: remote settings updated");
    const size_t stopped = log.find("AnalyticsProbe: session state 0");
    ASSERT_NE(started, std::string::npos) << log;
    ASSERT_NE(burst, std::string::npos) << log;
    ASSERT_NE(updated, std::string::npos) << log;
    EXPECT_LT(started, updated);
    EXPECT_LT(updated, burst);
    EXPECT_NE(stopped, std::string::npos);
    EXPECT_EQ(Count(events, "analytics.customLimitReached.v1"), 1u);
    size_t probeEvents = 0;
    for (const std::string& event : events)
    {
        if (event.find("\\\"name\\\":\\\"ProbeBurst\\\"") != std::string::npos && event.find("analytics.custom.v1") != std::string::npos)
            ++probeEvents;
        if (event.find("\\\"type\\\":\\\"analytics.customLimitReached.v1\\\"") != std::string::npos)
        {
            EXPECT_NE(event.find("\\\"limit\\\":3,\\\"time_remaining_in_msec\\\":"), std::string::npos) << event;
        }
    }
    EXPECT_EQ(probeEvents, 3u);

    // The probe logs one exception twice: it is sent once, and its repeat is counted and sent when the session
    // pauses or stops, as a report of the same id.
    const std::vector<RecordedRequest> requests = ReadRecord(*s_Folder / "first.jsonl");
    std::vector<std::string> reports;
    for (const RecordedRequest& request : requests)
        if (request.url == "http://127.0.0.1/orvan/crash/api/v2/projects//reports")
            reports.push_back(request.body);
    ASSERT_EQ(reports.size(), 2u);
    const std::string exception = "\\\"managed_exception\\\":{\\\"type\\\":\\\"InvalidOperationException\\\",\\\"message\\\":\\\"InvalidOperationException: AnalyticsProbe: the probe's exception\\\"";
    for (const std::string& report : reports)
    {
        EXPECT_NE(report.find("\\\"counter\\\":1," + exception), std::string::npos) << report;
    }
    EXPECT_EQ(Member(reports[0], "client_report_id"), Member(reports[1], "client_report_id"));
    EXPECT_FALSE(Member(reports[0], "client_report_id").empty());
    EXPECT_NE(log.find("Uploading Crash Report"), std::string::npos);
}

TEST_F(LevelServicesRunTest, TheEndpointSettingMovesEveryServiceUrl)
{
    std::ifstream in(*s_Folder / "app" / "services.json");
    std::string canned((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    canned = std::regex_replace(canned, std::regex("http://127\\.0\\.0\\.1/"), "http://127.0.0.1:8123/");
    const std::filesystem::path moved = *s_Folder / "moved.json";
    std::ofstream(moved) << canned;
    const std::vector<RecordedRequest> requests = Play("moved", "home-moved", "app", moved, {"-service-endpoints", "http://127.0.0.1:8123"});
    ASSERT_GE(requests.size(), 2u);
    EXPECT_EQ(requests[0].url, "http://127.0.0.1:8123/orvan/config");
    size_t crashReports = 0;
    for (size_t i = 1; i < requests.size(); ++i)
    {
        if (requests[i].url == "http://127.0.0.1:8123/orvan/crash/api/v2/projects//reports")
            ++crashReports;
        else
            EXPECT_EQ(requests[i].url, "http://127.0.0.1:8123/orvan/events");
    }
    // The probe's exception and its counted repeat.
    EXPECT_EQ(crashReports, 2u);
}

// Over the live network to a collector of our own on 127.0.0.1, pointed at by the endpoint setting.
TEST_F(LevelServicesRunTest, ALoopbackCollectorReceivesTheConfigurationRequestAndTheLevelsEvents)
{
    orvan::test::LoopbackHttpServer collector([](const orvan::test::LoopbackHttpRequest& request) {
        const std::string body = request.target == "/orvan/config" ? R"({"connect":{"enabled":true},"analytics":{"enabled":true}})" : "";
        return "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
    });
    const std::filesystem::path home = *s_Folder / "home-live";
    const ProgramRun run = RunProgram(ORVAN_PLAYER_PATH,
        {(*s_Folder / "app").string(), "-service-endpoints", "http://127.0.0.1:" + std::to_string(collector.Port()), "--host-frames", "330",
            "--host-input", (*s_Folder / "app" / "input.jsonl").string(), "--host-seed", "1", "--host-home", home.string(), "--host-net", "live"},
        *s_Folder / "live.log");
    ASSERT_EQ(run.status, 0) << run.output;
    const std::vector<orvan::test::LoopbackHttpRequest> requests = collector.Requests();
    ASSERT_GE(requests.size(), 2u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].target, "/orvan/config");
    std::string uploads;
    for (size_t i = 1; i < requests.size(); ++i)
    {
        EXPECT_EQ(requests[i].target, "/orvan/events");
        uploads += requests[i].body;
    }
    EXPECT_NE(uploads.find("\"type\":\"analytics.appStart.v1\""), std::string::npos);
    EXPECT_NE(uploads.find("\"name\":\"OnLevelReady\""), std::string::npos) << uploads;
}

TEST_F(LevelServicesRunTest, ThePreviousRunsNativeCrashIsReportedOnceAndNeverAgain)
{
    // What the shell's crash reporter left of a crash in the run before.
    host::crashreporter::CrashReport crash;
    crash.signal = {"SIGSEGV", "SEGV_MAPERR", 0x10};
    crash.threads.push_back({0, true, {0x1000}});
    crash.images.push_back({"orvan-player", "00112233445566778899aabbccddeeff", 0x1000, 0x100});
    crash.logMessages.push_back({"Loading the level", 1767225600000, 12, 3});
    const std::filesystem::path home = *s_Folder / "home-crashed";
    const std::optional<std::filesystem::path> caches = host::foundation::SearchPathForDirectory(home, host::foundation::SearchPathDirectory::Caches);
    ASSERT_TRUE(caches);
    std::filesystem::create_directories(*caches / "CrashReports");
    const std::vector<uint8_t> bytes = host::crashreporter::CrashReporter::EncodeReport(crash);
    std::ofstream(*caches / "CrashReports" / "crash-pending.ocrash", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));

    // The native crash reports (the probe's exception is reported too).
    const auto crashReports = [](const std::vector<RecordedRequest>& requests) {
        std::vector<RecordedRequest> reports;
        for (const RecordedRequest& request : requests)
            if (request.url.find("/orvan/crash/") != std::string::npos && request.body.find("native_crash") != std::string::npos)
                reports.push_back(request);
        return reports;
    };
    const std::vector<RecordedRequest> first = crashReports(Play("crashed", "home-crashed"));
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].method, "POST");
    EXPECT_EQ(first[0].url, "http://127.0.0.1/orvan/crash/api/v2/projects//reports");
    EXPECT_NE(first[0].body.find("\\\"native_crash\\\":{\\\"signal_name\\\":\\\"SIGSEGV\\\",\\\"signal_code\\\":\\\"SEGV_MAPERR\\\",\\\"signal_address\\\":16,"),
        std::string::npos)
        << first[0].body;
    EXPECT_NE(first[0].body.find("\\\"log_messages\\\":[{\\\"message\\\":\\\"Loading the level\\\""), std::string::npos) << first[0].body;
    EXPECT_NE(first[0].body.find("\\\"platform\\\":\\\"iPhonePlayer\\\""), std::string::npos) << first[0].body;
    EXPECT_FALSE(std::filesystem::exists(*caches / "CrashReports" / "crash-pending.ocrash"));
    EXPECT_TRUE(crashReports(Play("crashed-again", "home-crashed")).empty());
}

TEST_F(LevelServicesRunTest, WithoutTheServicesNothingIsSent)
{
    const ProgramRun made = RunProgram(ORVAN_SAMPLE_DATA_TOOL, {"level", (*s_Folder / "plain").string()}, *s_Folder / "plain-data.log");
    ASSERT_EQ(made.status, 0) << made.output;
    EXPECT_TRUE(Play("plain", "home-plain", "plain").empty());
}

// The services variant's Game Center probe: with the stage's Game Center file it signs in, reports the score and
// the achievement, and loads the leaderboard whose local score is the file's 2^33 + 5 (its two halves joined); the
// same lines twice with the same seed. Without the file the sign-in answers that Game Center is not supported.
TEST_F(LevelServicesRunTest, ScriptsSignInToGameCenterReportAndLoadTheLeaderboardOnlyWithTheGameKitFile)
{
    const std::string prefix = Game::GameCenterProbe::Prefix;
    auto probeLines = [&](const std::string& name) {
        std::ifstream in(*s_Folder / (name + ".log"));
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);)
            if (const size_t at = line.find(prefix); at != std::string::npos)
                lines.push_back(line.substr(at + prefix.size()));
        return lines;
    };
    const std::vector<std::string> gameKit = {"--host-gamekit", (*s_Folder / "app" / orvan::sample::kLevelGameCenterFileName).string()};
    Play("gc-1", "home-gc-1", "app", {}, gameKit, "60");
    Play("gc-2", "home-gc-2", "app", {}, gameKit, "60");
    const std::vector<std::string> expected = {
        std::string("signed in as ") + orvan::sample::kLevelGameCenterAlias,
        "score reported: yes",
        std::string("achievement ") + Game::GameCenterProbe::Achievement + " at 50.0 reported: yes",
        "leaderboard Best level loaded with 2 scores; local score " + std::to_string((int64_t{1} << 33) + 5),
    };
    EXPECT_EQ(probeLines("gc-1"), expected);
    EXPECT_EQ(probeLines("gc-2"), expected);
    Play("gc-none", "home-gc-none", "app", {}, {}, "60");
    EXPECT_EQ(probeLines("gc-none"), std::vector<std::string>{"sign-in failed: GameCenter is not supported"});
}
}
