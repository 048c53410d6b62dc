/*
 * Runs the analytics core against scripted web replies, a manual clock and a replaceable
 * environment, and checks its states, submitted events and request bodies. RecordingAnalytics
 * notes an event by name and JSON before the real core handles it, so tests can compare what was
 * handed in with what was sent. A typical test queues replies, starts a session, waits for the
 * expected state and shuts the core down. Later tests start several cores on one test folder to
 * see what the stored values change. Environment and device facts are globals, which tests alter
 * between steps.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "Runtime/Files/PlatformFolders.h"
#include "Services/Analytics/AnalyticsEnvironment.h"
#include "Services/Analytics/DeviceInfoEvent.h"
#include "Services/Analytics/OrvanAnalytics.h"
#include "Services/WebRequest/OrvanWebRequestManager.h"
#include "Tests/Runtime/Files/FilesFixture.h"
#include "Tests/Services/Analytics/AnalyticsPreferences.h"
#include "Tests/Services/Analytics/AnalyticsTestSupport.h"
#include "Tests/Support/JobSystemScope.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/WebRequest/ScriptedWebTransport.h"

namespace
{
using namespace OrvanEngine::Analytics;

// Shared by the tests and refilled in SetUp. A test may change it while a core exists, and the
// next query of the environment source then sees the change.
AnalyticsEnvironment s_Environment;

void TestEnvironment(AnalyticsEnvironment& environment)
{
    environment = s_Environment;
}

// The facade with every submitted event's type text recorded, in order.
class RecordingAnalytics final : public OrvanAnalytics
{
public:
    // The event is noted before the base class decides about it, so the lists also hold events
    // which the base goes on to refuse. The lock covers just the two additions: std::mutex is not
    // recursive, so a nested submit made under it would hang.
    bool SubmitEvent(BaseAnalyticsEvent& event, const core::string& serviceName, int32_t version, bool force) override
    {
        core::string json;
        // Version and service are fixed here and do not follow the arguments, so the noted text is
        // the test's own form of the event and not the bytes that travel.
        SerializeEvent(event, json, 1, "analytics");
        {
            std::lock_guard<std::mutex> lock(mutex);
            submitted.push_back(event.name.c_str());
            texts.push_back(json.c_str());
        }
        return OrvanAnalytics::SubmitEvent(event, serviceName, version, force);
    }
    // The JSON of the last event of that name, as it was handed in.
    std::string LastText(const std::string& name)
    {
        std::lock_guard<std::mutex> lock(mutex);
        // The index is compared before it is lowered, so the unsigned value never wraps inside the
        // loop: three entries are visited as 2, 1, 0, and none at all if the list is empty. Both
        // lists grow under one lock, so an index means the same event in both.
        for (size_t i = submitted.size(); i-- > 0;)
            if (submitted[i] == name)
                return texts[i];
        return {};
    }
    std::vector<std::string> Submitted()
    {
        std::lock_guard<std::mutex> lock(mutex);
        // A copy made under the lock, so the caller can walk it while other threads go on
        // submitting.
        return submitted;
    }
    void SetTickEnabled(bool enabled) { tickEnabled = enabled; }
    // A shutdown asked for from inside the pause handler, while the transition runs.
    void OnPause() override
    {
        if (shutDownInPause)
            shutdownAnswer = Shutdown() ? 1 : 0;
        OrvanAnalytics::OnPause();
    }
    bool shutDownInPause = false;
    // Stays -1 until the pause handler has asked, then holds 0 for a refusal or 1 for success. A
    // refusal can thus be told from a handler that never ran.
    int shutdownAnswer = -1;

private:
    std::mutex mutex;
    std::vector<std::string> submitted;
    std::vector<std::string> texts;
};

// Gives the core tests a temporary folder, scripted replies and a complete environment that lets a
// session start. Tests then switch off or change just the part they are about.
class AnalyticsCoreTest : public orvan::test::FilesFixture
{
protected:
    void SetUp() override
    {
        // The base comes first because PathOf, used on the next line, belongs to it; TearDown ends
        // with it for the same reason.
        FilesFixture::SetUp();
        orvan::test::BeginAnalyticsServices(PathOf("documents"), transports);
        orvan::test::UseCountingUuids();
        // Reset to the defaults before filling, since the variable is global and an earlier test
        // may have changed fields that are not assigned below.
        s_Environment = AnalyticsEnvironment{};
        s_Environment.hasSettings = true;
        s_Environment.servicesEnabled = true;
        // Values from here on show up literally in the expected bodies, such as the product GUID,
        // which becomes the application id after "local.", so changing one means changing those
        // texts too.
        s_Environment.testMode = true;
        s_Environment.configUrl = "http://127.0.0.1/config";
        s_Environment.eventUrl = "http://127.0.0.1/events";
        s_Environment.analyticsEnabled = true;
        s_Environment.productGuidText = "00112233445566778899aabbccddeeff";
        s_Environment.engineVersion = "5.6.7f1";
        s_Environment.sdkVersion = "o5.6.7f1";
        s_Environment.applicationShortVersion = "1.0";
        s_Environment.vendorIdentifier = "vendor-1";
        SetAnalyticsEnvironmentSource(&TestEnvironment);
    }
    void TearDown() override
    {
        orvan::test::EndAnalyticsServices();
        SetAnalyticsEnvironmentSource(nullptr);
        // Hooks are global as well. Without this reset, the device facts or advertising identifier
        // of one test would reach the next.
        SetAnalyticsPlatformHooks(AnalyticsPlatformHooks{});
        FilesFixture::TearDown();
    }
    template<class Condition>
    void WaitUntil(Condition condition)
    {
        orvan::test::WaitForAnalytics(condition);
    }
    void RespondOk(int count, const char* configBody)
    {
        // The first reply answers the configuration request and carries the tag that a core
        // stores; the plain ones after it are for event posts. RespondOk(20, text) therefore
        // queues 21 replies.
        transports.Respond(200, {{"ETag", "\"c1\""}}, configBody);
        for (int i = 0; i < count; ++i)
            transports.Respond(200);
    }
    std::vector<std::string> Bodies()
    {
        std::vector<std::string> bodies;
        for (const orvan::test::RecordedHop& hop : transports.Hops())
            bodies.push_back(hop.body);
        return bodies;
    }
    // Runs the core until it is Running (or, for a disabled configuration, Paused).
    void StartSession(RecordingAnalytics& core, uint64_t sessionId, int32_t expected = BaseOrvanAnalytics::kRunning)
    {
        // Set before the session starts, so that the core's timing follows the manual clock from
        // the beginning.
        core.SetClock(&clock);
        // The first argument is the session state: in these tests 1 starts a session, 2 pauses it,
        // 3 resumes it and 0 stops it.
        core.OnSessionStateChanged(1, sessionId);
        // The configuration reply is handled asynchronously, so the state has to be awaited and
        // cannot be checked right after the call.
        WaitUntil([&] { return core.GetState() == expected; });
    }

    orvan::test::JobSystemScope jobs;
    orvan::test::ScriptedWebTransportFactory transports;
    // The core gets a pointer to this clock. Cores are locals of the test bodies, so they are gone
    // before the fixture's members are destroyed.
    orvan::test::ManualAnalyticsClock clock;
    orvan::test::MemoryPreferences prefs;
};

TEST_F(AnalyticsCoreTest, StaysIdleWithoutEndpointsAndKeepsEventsPending)
{
    // One missing address is enough to keep the core in Idle, even with analytics enabled and a
    // session started.
    s_Environment.configUrl.clear();
    RecordingAnalytics core;
    core.SetClock(&clock);
    core.OnSessionStateChanged(1, 5);
    EXPECT_EQ(core.GetState(), BaseOrvanAnalytics::kIdle);
    UserCustomEvent event(core::string("OnLevelReady"));
    EXPECT_EQ(core.SendCustomEvent(event), kCustomEventOk);
    EXPECT_EQ(core.PendingEventCount(), 1u);
    EXPECT_TRUE(transports.Hops().empty());

    s_Environment.analyticsEnabled = false;
    // With analytics off the answer is "not initialized" and not "disabled"; the latter comes from
    // the configuration, as a later test shows.
    EXPECT_EQ(core.SendCustomEventName(core::string("OnLevelReady")), kCustomEventNotInitialized);
    s_Environment.hasSettings = false;
    EXPECT_EQ(core.SendCustomEvent(event), kCustomEventNotInitialized);
    // The two refused events were not queued, so the count is still that of the first one.
    EXPECT_EQ(core.PendingEventCount(), 1u);
}

TEST_F(AnalyticsCoreTest, AFirstRunRequestsTheConfigurationThenSendsStartInstallAndThePendingEvents)
{
    orvan::test::LogCapture log;
    // More replies than strictly needed, because the number of posts depends on how the events are
    // grouped.
    RespondOk(20, R"({"connect":{"enabled":true},"analytics":{"enabled":true}})");
    {
        RecordingAnalytics core;
        core.Register();
        UserCustomEvent early(core::string("OnLevelReady"));
        early.AddString(core::string("level"), core::string("1-1"));
        // Accepted before any session exists, so it has to wait and go out after the start and
        // install events.
        EXPECT_EQ(core.SendCustomEvent(early), kCustomEventOk);
        StartSession(core, 77);
        EXPECT_EQ(std::string(core.GetSessionHeader().appId.c_str()), "local.00112233445566778899aabbccddeeff");
        // Two requests mean the configuration and at least one post of events, so the shutdown
        // below does not come before the first sending.
        WaitUntil([&] { return transports.Hops().size() >= 2; });
        core.Shutdown();
        // Stopping a running core reports the running time first; the dispatcher's last flush adds its statistics.
        EXPECT_EQ(core.Submitted(), (std::vector<std::string>{"custom", "appStart", "appInstall", "deviceInfo", "appRunning", "appStop", "dispatcherStats"}));
        // These two stored values are what makes the second run further down differ from this one.
        EXPECT_TRUE(core.GetPersistentValues().appInstalled);
        EXPECT_EQ(std::string(core.GetPersistentValues().configEtag.c_str()), "\"c1\"");
    }
    const std::vector<orvan::test::RecordedHop> hops = transports.Hops();
    ASSERT_GE(hops.size(), 2u);
    EXPECT_EQ(hops[0].url, "http://127.0.0.1/config");
    EXPECT_EQ(hops[0].method, 1u);
    const std::string& configBody = hops[0].body;
    // rfind with position 0 can match only at the very start, so this is a prefix check. The user
    // id is left open because it is generated.
    EXPECT_EQ(configBody.rfind("{\"common\":{\"appid\":\"local.00112233445566778899aabbccddeeff\",\"userid\":\"", 0), 0u) << configBody;
    EXPECT_NE(configBody.find("\"sessionid\":77,\"platform\":\"iPhonePlayer\",\"platformid\":8,\"sdk_ver\":\"o5.6.7f1\""), std::string::npos);
    EXPECT_EQ(configBody.back(), '\n');

    // The bodies are joined in sending order, so the position checks below hold however the events
    // were spread over the posts.
    std::string events;
    for (size_t i = 1; i < hops.size(); ++i)
    {
        EXPECT_EQ(hops[i].url, "http://127.0.0.1/events");
        events += hops[i].body;
    }
    const size_t start = events.find("\"type\":\"analytics.appStart.v1\"");
    const size_t install = events.find("\"type\":\"analytics.appInstall.v1\",\"msg\":{\"orvan_ver\":\"5.6.7f1\",\"app_ver\":\"1.0\"");
    const size_t custom = events.find("\"type\":\"analytics.custom.v1\",\"msg\":{\"custom_params\":{\"level\":\"1-1\"}");
    const size_t stop = events.find("\"type\":\"analytics.appStop.v1\"");
    // These must be fatal: npos is the largest size_t, so a missing later event would otherwise
    // satisfy the order checks below.
    ASSERT_NE(start, std::string::npos) << events;
    ASSERT_NE(install, std::string::npos) << events;
    ASSERT_NE(custom, std::string::npos) << events;
    ASSERT_NE(stop, std::string::npos) << events;
    EXPECT_LT(start, install);
    EXPECT_LT(install, custom);
    EXPECT_LT(custom, stop);
    // Version 1 is not the default protocol: the events travel in the common-line form.
    EXPECT_EQ(hops[1].body.rfind("{\"common\":{", 0), 0u) << hops[1].body;
    EXPECT_NE(hops[1].body.find("\"sessionid\":77"), std::string::npos);

    // A second run on the same installation: no install event, the same user, the stored tag sent back.
    transports.Respond(304, {{"ETag", "\"c1\""}});
    for (int i = 0; i < 10; ++i)
        transports.Respond(200);
    const size_t before = transports.Hops().size();
    RecordingAnalytics again;
    again.Register();
    StartSession(again, 78);
    again.Shutdown();
    // Neither appInstall nor deviceInfo comes again, because the first run stored the install flag
    // and the hash of an unchanged device.
    EXPECT_EQ(again.Submitted(), (std::vector<std::string>{"appStart", "appRunning", "appStop", "dispatcherStats"}));
    EXPECT_GT(transports.Hops().size(), before);
    (void)log.Messages();
}

TEST_F(AnalyticsCoreTest, AFailedDownloadStillEndsTheCycleWithTheDefaults)
{
    orvan::test::LogCapture log;
    // The reply fails twice over, by its status and by its cut-off JSON, and the core must still
    // get to Running.
    transports.Respond(500, {}, "{\"broken\":");
    for (int i = 0; i < 10; ++i)
        transports.Respond(200);
    RecordingAnalytics core;
    StartSession(core, 9);
    EXPECT_TRUE(core.IsConfigReady());
    // Protocol 1 and enabled are the defaults, as nothing usable was received.
    EXPECT_EQ(core.GetProtocolVersion(), 1);
    EXPECT_TRUE(core.GetConfig().enabled);
    core.Shutdown();
    (void)log.Messages();
}

TEST_F(AnalyticsCoreTest, ADisablingConfigurationDropsPendingEventsAndKeepsTheCoreOutOfRunning)
{
    orvan::test::LogCapture log;
    // Turning off "connect" alone is enough; the text has no "analytics" part.
    RespondOk(5, R"({"connect":{"enabled":false}})");
    RecordingAnalytics core;
    core.Register();
    UserCustomEvent early(core::string("OnLevelReady"));
    EXPECT_EQ(core.SendCustomEvent(early), kCustomEventOk);
    // A disabled core settles in Paused, so waiting for Running here would never succeed.
    StartSession(core, 3, BaseOrvanAnalytics::kPaused);
    EXPECT_EQ(core.PendingEventCount(), 0u);
    // Forcing does not get an event past a disabling configuration.
    EXPECT_FALSE(core.SendEventForced(early));
    core.Shutdown();
    (void)log.Messages();
}

TEST_F(AnalyticsCoreTest, PauseAndResumeFollowTheSession)
{
    orvan::test::LogCapture log;
    // Version 0 differs from the default of 1, so the check below shows that the value was really
    // read from the reply.
    RespondOk(30, R"({"connect":{"protocol_version":0}})");
    RecordingAnalytics core;
    StartSession(core, 11);
    EXPECT_EQ(core.GetProtocolVersion(), 0);
    core.OnSessionStateChanged(2, 11);
    EXPECT_EQ(core.GetState(), BaseOrvanAnalytics::kPaused);
    // The same session id resumes directly, with no new configuration request in between.
    core.OnSessionStateChanged(3, 11);
    EXPECT_EQ(core.GetState(), BaseOrvanAnalytics::kRunning);
    core.OnSessionStateChanged(2, 11);
    transports.Respond(200, {}, "{}");
    core.OnSessionStateChanged(3, 12);    // a new session: a fresh configuration cycle first
    EXPECT_EQ(core.GetState(), BaseOrvanAnalytics::kConfiguring);
    WaitUntil([&] { return core.GetState() == BaseOrvanAnalytics::kRunning; });
    core.OnSessionStateChanged(0, 12);
    EXPECT_EQ(core.GetState(), BaseOrvanAnalytics::kStopped);
    // A pause is followed by a running-time report. Resuming session 11 gives appResume, while
    // coming back as session 12 gives appStart instead. Install and device events are missing from
    // the second session, since they were already recorded.
    EXPECT_EQ(core.Submitted(), (std::vector<std::string>{"appStart", "appInstall", "deviceInfo", "appPause", "appRunning", "appResume", "appPause",
                                    "appRunning", "appStart", "appRunning", "appStop", "dispatcherStats"}));
    (void)log.Messages();
}

TEST_F(AnalyticsCoreTest, ApiUsageIsACustomEventWithItsName)
{
    orvan::test::LogCapture log;
    RespondOk(20, "{}");
    RecordingAnalytics core;
    StartSession(core, 51);
    EXPECT_TRUE(core.SendApiUsage(core::string("Analytics.Transaction")));
    // The text ends at "ts": because the time value itself is not part of the check.
    EXPECT_NE(core.LastText("apiUsage").find("\"msg\":{\"api_name\":\"Analytics.Transaction\",\"ts\":"), std::string::npos)
        << core.LastText("apiUsage");
    // Without a core service allowed to produce data the event goes nowhere.
    s_Environment.servicesEnabled = false;
    s_Environment.analyticsEnabled = false;
    core.OnSessionStateChanged(0, 51);
    core.OnSessionStateChanged(1, 52);
    EXPECT_FALSE(core.SendApiUsage(core::string("Analytics.Transaction")));
    core.Shutdown();
    (void)log.Messages();
}

TEST_F(AnalyticsCoreTest, TheStateMachineRefusesWhatItsTableRefuses)
{
    orvan::test::LogCapture log;
    RespondOk(20, "{}");
    RecordingAnalytics core;
    core.SetClock(&clock);
    EXPECT_FALSE(core.RequestState(BaseOrvanAnalytics::kRunning));    // Idle takes only Starting
    EXPECT_FALSE(core.Shutdown());                                     // nothing to stop yet
    StartSession(core, 41);
    EXPECT_FALSE(core.RequestState(BaseOrvanAnalytics::kRunning));    // already there
    // The next pause now calls Shutdown from inside its own transition. That has to be refused
    // with answer 0 and the pause completed; the same call is accepted once the transition is
    // over.
    core.shutDownInPause = true;
    core.OnSessionStateChanged(2, 41);
    EXPECT_EQ(core.shutdownAnswer, 0);
    EXPECT_EQ(core.GetState(), BaseOrvanAnalytics::kPaused);
    EXPECT_TRUE(core.Shutdown());
    EXPECT_EQ(core.GetState(), BaseOrvanAnalytics::kStopped);
    EXPECT_FALSE(core.RequestState(BaseOrvanAnalytics::kRunning));    // from Stopped only Starting
    (void)log.Messages();
}

TEST_F(AnalyticsCoreTest, AppRunningGapsFollowTheConfiguredList)
{
    orvan::test::LogCapture log;
    RespondOk(40, "{}");
    RecordingAnalytics core;
    StartSession(core, 21);
    // Turned on only after the session runs, so the reports counted below come from Update.
    core.SetTickEnabled(true);
    std::vector<int> gaps;
    int last = 0;
    // One pass stands for one second: Update runs first and the clock moves afterwards, so
    // "second" is the time passed since the loop began.
    for (int second = 0; second <= 3000; ++second)
    {
        core.Update();
        const auto submitted = core.Submitted();
        const int running = static_cast<int>(std::count(submitted.begin(), submitted.end(), "appRunning"));
        // The size of gaps doubles as the number of reports seen so far, so a difference means
        // that this Update sent one.
        if (running != static_cast<int>(gaps.size()))
        {
            gaps.push_back(second - last);
            last = second;
        }
        clock.Advance(1.0);
    }
    // The reports fall at seconds 60, 180, 300, 600, 1200, 2100 and 3000. The last one lands on
    // the final pass, which is why the loop includes 3000. The final gap of 900 repeats.
    EXPECT_EQ(gaps, (std::vector<int>{60, 120, 120, 300, 600, 900, 900}));
    core.Shutdown();
    (void)log.Messages();
}

TEST_F(AnalyticsCoreTest, TheLocalTimeOffsetIsNegativeEastOfUtc)
{
    orvan::test::LogCapture log;
    const char* zone = std::getenv("TZ");
    // Copied as text, because the setenv calls below may invalidate the pointer from getenv.
    // Afterwards the pointer only tells whether the variable was set.
    const std::string saved = zone != nullptr ? zone : "";
    // In POSIX TZ text the sign counts westward, so "UTC-2" is two hours east of UTC. The offset
    // follows the same sense in milliseconds: -2 * 3600 * 1000 = -7200000, and +5 hours give
    // 18000000.
    const std::pair<const char*, const char*> cases[] = {{"UTC", "\"local_time_offset\":0,"}, {"UTC-2", "\"local_time_offset\":-7200000,"},
        {"UTC+5", "\"local_time_offset\":18000000,"}};
    RespondOk(20, "{}");
    RecordingAnalytics core;
    StartSession(core, 31);
    for (const auto& [tz, expected] : cases)
    {
        setenv("TZ", tz, 1);
        // Makes the C library take over the changed variable; without it the previous zone could
        // stay in use.
        tzset();
        core.OnSessionStateChanged(2, 31);    // the pause reports the running time
        core.OnSessionStateChanged(3, 31);
        EXPECT_NE(core.LastText("appRunning").find(expected), std::string::npos) << tz << ": " << core.LastText("appRunning");
    }
    // The zone belongs to the whole process, so it is put back for later tests. A variable that
    // was not set is removed again and not given a value.
    if (zone != nullptr)
        setenv("TZ", saved.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
    core.Shutdown();
    (void)log.Messages();
}

TEST_F(AnalyticsCoreTest, CustomEventsAnswerTheirResultCodes)
{
    RecordingAnalytics core;
    core.SetClock(&clock);
    core.Register();
    // The limits go straight into the registry, without a download or a session, because the
    // result codes do not depend on a running core.
    core.GetConfigRegistry().ProcessConfigText(core::string(R"({"analytics":{"events":{"custom_limits":{
        "off":{"enabled":false},"twice":{"max_event_per_hour":2}}}}})"), true, true, 200);

    auto custom = [](const char* name, int params, size_t valueSize) {
        auto event = std::make_unique<UserCustomEvent>(core::string(name));
        for (int i = 0; i < params; ++i)
        {
            // Numbered keys keep the parameters distinct. For the first ten a key is two bytes
            // long, which the size cases below count on.
            const std::string key = "k" + std::to_string(i);
            event->AddString(core::string(key.c_str()), core::string(std::string(valueSize, 'v').c_str()));
        }
        return event;
    };
    struct Case
    {
        const char* what;
        std::unique_ptr<UserCustomEvent> event;
        int32_t code;
    };
    std::vector<Case> cases;
    // Ten keys of 2 bytes with values of 48 make 10 * 50 = 500, so both the item limit and the
    // size limit are met exactly and still accepted.
    cases.push_back({"ten items of 500 bytes", custom("ok", 10, 48), kCustomEventOk});
    // One-byte values keep the size small, so only the number of items can cause the refusal.
    cases.push_back({"eleven items", custom("ok", 11, 1), kCustomEventTooManyItems});
    // A single item of 2 + 499 bytes is one over the size limit.
    cases.push_back({"501 bytes", custom("ok", 1, 499), kCustomEventSizeLimitReached});
    cases.push_back({"101-byte name", custom(std::string(101, 'n').c_str(), 0, 0), kCustomEventSizeLimitReached});
    cases.push_back({"disabled by name", custom("off", 0, 0), kCustomEventDisabled});
    // The order of these four rows matters, because they use up one counter: with two allowed per
    // hour, the third and the fourth are refused.
    cases.push_back({"own counter 1", custom("twice", 0, 0), kCustomEventOk});
    cases.push_back({"own counter 2", custom("twice", 0, 0), kCustomEventOk});
    cases.push_back({"own counter 3", custom("twice", 0, 0), kCustomEventTooManyRequests});
    cases.push_back({"own counter 4", custom("twice", 0, 0), kCustomEventTooManyRequests});
    for (Case& c : cases)
        EXPECT_EQ(core.SendCustomEvent(*c.event), c.code) << c.what;
    const auto submitted = core.Submitted();
    // Two events were refused over the limit, yet the notice went out once.
    EXPECT_EQ(std::count(submitted.begin(), submitted.end(), "customLimitReached"), 1);

    // The shared counter: 99 more besides the first accepted one, then the 101st is refused.
    for (int i = 0; i < 99; ++i)
        ASSERT_EQ(core.SendCustomEventName(core::string(("e" + std::to_string(i)).c_str())), kCustomEventOk);
    // The "ok" event and the 99 above make 100. The accepted "twice" events have their own counter
    // and the refused ones took no place, otherwise the loop would have failed earlier.
    EXPECT_EQ(core.SendCustomEventName(core::string("one more")), kCustomEventTooManyRequests);
    // A full hour on the manual clock opens the shared limit again, and the next event also brings
    // the resume notice counted below.
    clock.Advance(3600.0);
    EXPECT_EQ(core.SendCustomEventName(core::string("next hour")), kCustomEventOk);
    const auto after = core.Submitted();
    EXPECT_EQ(std::count(after.begin(), after.end(), "customLimitResumed"), 1);

    core.GetConfigRegistry().ProcessConfigText(core::string(R"({"analytics":{"enabled":false}})"), true, true, 200);
    EXPECT_EQ(core.SendCustomEventName(core::string("ok")), kCustomEventDisabled);
    // Twenty items would be too many as well, but the disabled state is answered first.
    std::unique_ptr<UserCustomEvent> tooMany = custom("ok", 20, 1);
    EXPECT_EQ(core.SendCustomEvent(*tooMany), kCustomEventDisabled);
}

// One run of a core on the test folder: the names it submitted, and the last JSON of each of the named ones.
struct DeviceRun
{
    std::vector<std::string> submitted;
    std::string update;
    std::string info;
    std::string appVersion;
    std::string engineVersion;
    uint32_t hash = 0;
};

class DeviceInfoCoreTest : public AnalyticsCoreTest
{
protected:
    // One start of the application: a new core on the same folder, run to the end of its session.
    // Results are copied into the DeviceRun because the core, and the stored values it hands out
    // by reference, end with this call.
    DeviceRun Run(uint64_t sessionId)
    {
        RespondOk(20, "{}");
        RecordingAnalytics core;
        StartSession(core, sessionId);
        core.Shutdown();
        const BasePersistentValues& values = core.GetPersistentValues();
        DeviceRun run{core.Submitted(), core.LastText("appUpdate"), core.LastText("deviceInfo"), values.appVersion.c_str(),
                      values.engineVersion.c_str(), values.appInfoHash};
        // Keeps three kinds of event in their order, so the expected lists need not repeat the
        // start, running and stop events of a normal session.
        run.submitted.erase(std::remove_if(run.submitted.begin(), run.submitted.end(),
                                           [](const std::string& name) { return name != "appUpdate" && name != "deviceInfo" &&
                                                                                name != "appInstall"; }),
                            run.submitted.end());
        return run;
    }
};

// The deviceFacts hook copies this whenever it is asked, so changing a field between two runs
// makes the next core see a changed device.
AnalyticsDeviceFacts s_Device;

TEST_F(DeviceInfoCoreTest, TheDeviceEventGoesOutOncePerChangeAndAnUpdateComesFirst)
{
    orvan::test::LogCapture log;
    s_Device = AnalyticsDeviceFacts{};
    s_Device.systemName = "iOS";
    s_Device.systemVersion = "12.1";
    AnalyticsPlatformHooks hooks;
    hooks.deviceFacts = [](AnalyticsDeviceFacts& facts) { facts = s_Device; };
    SetAnalyticsPlatformHooks(hooks);

    const DeviceRun first = Run(1);
    EXPECT_EQ(first.submitted, (std::vector<std::string>{"appInstall", "deviceInfo"}));
    EXPECT_NE(first.info.find("\"ts\":0,\"os_ver\":\"iOS 12.1\",\"app_ver\":\"1.0\",\"rooted_jailbroken\":false"), std::string::npos) << first.info;
    // The hash in the event is the one stored for the next run, which compares against it to
    // decide whether to send again.
    EXPECT_NE(first.info.find("\"device_info_hash\":" + std::to_string(first.hash) + ","), std::string::npos);
    EXPECT_EQ(first.appVersion, "1.0");
    // The device and both versions are unchanged, so nothing of the three kinds is sent.
    EXPECT_EQ(Run(2).submitted, std::vector<std::string>{});

    // A new application version with the same engine: the update names only the application's.
    s_Environment.applicationShortVersion = "1.1";
    const DeviceRun updated = Run(3);
    EXPECT_EQ(updated.submitted, (std::vector<std::string>{"appUpdate", "deviceInfo"}));
    EXPECT_NE(updated.update.find("\"msg\":{\"app_ver\":\"1.1\",\"ts\":"), std::string::npos) << updated.update;
    EXPECT_EQ(updated.appVersion, "1.1");
    EXPECT_EQ(updated.engineVersion, "5.6.7f1");
    // The application version counts towards the hash, which is why an update brings a device
    // event along with it.
    EXPECT_NE(updated.hash, first.hash);
    EXPECT_EQ(Run(4).submitted, std::vector<std::string>{});

    // A new system version is a device change, not an update.
    s_Device.systemVersion = "12.2";
    // Only the system version changed, so the device event comes alone.
    EXPECT_EQ(Run(5).submitted, (std::vector<std::string>{"deviceInfo"}));
    // So is the engine's, which the update names alone.
    s_Environment.engineVersion = "5.6.8f1";
    const DeviceRun engine = Run(6);
    EXPECT_EQ(engine.submitted, (std::vector<std::string>{"appUpdate", "deviceInfo"}));
    // The message starts with the engine version, so the application version, unchanged since the
    // third run, is left out.
    EXPECT_NE(engine.update.find("\"msg\":{\"orvan_ver\":\"5.6.8f1\",\"ts\":"), std::string::npos) << engine.update;
    (void)log.Messages();
}

TEST_F(DeviceInfoCoreTest, WithVRDevicesEnabledTheXRDeviceEventFollowsWithTheDevicesOwnValues)
{
    orvan::test::LogCapture log;
    s_Device = AnalyticsDeviceFacts{};
    s_Device.xr.name = "Visor";
    // Written as a floating-point number, so 90 appears as 90.0 in the expected JSON.
    s_Device.xr.refreshRate = 90;
    AnalyticsPlatformHooks hooks;
    hooks.deviceFacts = [](AnalyticsDeviceFacts& facts) { facts = s_Device; };
    SetAnalyticsPlatformHooks(hooks);
    // This entry of the build settings turns the XR event on. Its lower-case spelling differs from
    // the device's "Visor", so the check below can tell which value went where.
    s_Environment.build.enabledVRDevices.push_back(core::string("visor"));

    RespondOk(20, "{}");
    RecordingAnalytics core;
    StartSession(core, 1);
    core.Shutdown();
    std::vector<std::string> names = core.Submitted();
    names.erase(std::remove_if(names.begin(), names.end(),
                               [](const std::string& name) { return name != "deviceInfo" && name != "xrDeviceInfo"; }),
                names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"deviceInfo", "xrDeviceInfo"}));
    const std::string info = core.LastText("deviceInfo");
    EXPECT_NE(info.find("\"vr_device_name\":\"Visor\",\"vr_devices\":[\"visor\"]"), std::string::npos) << info;
    const std::string xr = core.LastText("xrDeviceInfo");
    EXPECT_NE(xr.find("\"xr_device_name\":\"Visor\",\"vr_refresh_rate\":90.0}"), std::string::npos) << xr;
    (void)log.Messages();
}

TEST_F(DeviceInfoCoreTest, ANewSessionWithAdsOnSendsTheAdvertisingFormWhenTheDeviceHasAnIdentifier)
{
    orvan::test::LogCapture log;
    s_Environment.adsEnabled = true;
    // No identifier on the device: nothing more than the device event.
    EXPECT_EQ(Run(1).submitted, (std::vector<std::string>{"appInstall", "deviceInfo"}));

    AnalyticsPlatformHooks hooks;
    // Returning true says that the device has an identifier; the two references carry its text and
    // the tracking choice.
    hooks.advertisingIdentifier = [](core::string& adsId, bool& trackingEnabled) {
        adsId = "ad-id-1";
        trackingEnabled = true;
        return true;
    };
    SetAnalyticsPlatformHooks(hooks);
    const DeviceRun run = Run(2);
    // The device is the same as in the first run, so this event comes from the new session with
    // ads on and not from a change.
    EXPECT_EQ(run.submitted, (std::vector<std::string>{"deviceInfo"}));
    EXPECT_NE(run.info.find("\"adsid\":\"ad-id-1\",\"ads_tracking\":true}"), std::string::npos) << run.info;
    // Not with the ads settings off.
    s_Environment.adsEnabled = false;
    // The hook still offers the identifier, so it is the setting alone that holds the event back.
    EXPECT_EQ(Run(3).submitted, std::vector<std::string>{});
    // The capture was opened before the first run, so it spans all three sessions: the identifier
    // may travel in the event but must not appear in a log message.
    for (const std::string& message : log.Messages())
        EXPECT_EQ(message.find("ad-id-1"), std::string::npos) << message;
}
}
