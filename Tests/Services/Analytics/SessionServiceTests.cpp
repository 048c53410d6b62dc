/*
 * Checks how the session service changes state, measures active time, numbers its sessions and
 * keeps its ids in the preferences, and how PersistentValues turns into text and back. Time comes
 * from s_NowMs, which the tests move by hand, and the preferences live in memory, where tests
 * plant and inspect entries directly. An accepted state change reaches Record through a global
 * callback and is added to s_Announced; an ignored one leaves that list alone.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/Mono/Bindings/PlayerPrefsCallbacks.h"
#include "Services/Analytics/AnalyticsEnvironment.h"
#include "Services/Analytics/AnalyticsSessionService.h"
#include "Services/Analytics/PersistentValues.h"
#include "Tests/Services/Analytics/AnalyticsPreferences.h"
#include "Tests/Services/Analytics/AnalyticsTestSupport.h"
#include "Tests/Support/LogCapture.h"

namespace
{
using namespace OrvanEngine::Analytics;

// A global, so that the clock function given to the service can read it without a capture.
uint64_t s_NowMs = 0;

struct Announcement
{
    int state;
    uint64_t id;
    uint64_t elapsed;
};
std::vector<Announcement> s_Announced;

void Record(int state, uint64_t id, uint64_t elapsed)
{
    s_Announced.push_back({state, id, elapsed});
}

class SessionServiceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        s_NowMs = 1000;
        s_Announced.clear();
        orvan::test::UseCountingUuids();
        GetGlobalCallbacks().analyticsSessionStateChanged.Register(&Record);
    }
    void TearDown() override
    {
        // The callback list is global, so Record is taken out again; otherwise it would still be
        // registered when the next test adds it.
        GetGlobalCallbacks().analyticsSessionStateChanged.Unregister(&Record);
        SetAnalyticsPlatformHooks(AnalyticsPlatformHooks{});
    }

    // Declared before the service, so the in-memory preferences exist before it is built and until
    // after it is destroyed.
    orvan::test::MemoryPreferences prefs;
    AnalyticsSessionService service{[] { return s_NowMs; }};
};

TEST_F(SessionServiceTest, AResumeAfterThirtyMinutesStartsANewSession)
{
    service.SetState(AnalyticsSessionService::kPaused);    // ignored while stopped
    EXPECT_TRUE(s_Announced.empty());
    service.SetState(AnalyticsSessionService::kStarted);
    const uint64_t first = service.GetSessionId();
    EXPECT_NE(first, 0u);
    // The top bit is clear, so the id stays positive when held as a signed 64-bit number.
    EXPECT_EQ(first >> 63, 0u);
    EXPECT_EQ(service.GetSessionCount(), 1u);
    EXPECT_EQ(service.GetPreviousSessionId(), 0u);
    EXPECT_EQ(prefs.Values()["orvan.player_sessionid"], std::to_string(first));
    EXPECT_EQ(prefs.Values()["orvan.player_session_count"], "1");
    service.SetState(AnalyticsSessionService::kStarted);    // already started
    EXPECT_EQ(s_Announced.size(), 1u);

    // 5 s of play, a 29-minute pause that is short enough to keep the session, then 2 s more: 5000
    // + 2000 = 7000 ms, with the pause left out.
    s_NowMs += 5000;
    service.SetState(AnalyticsSessionService::kPaused);
    s_NowMs += 29 * 60 * 1000;
    service.SetState(AnalyticsSessionService::kResumed);
    EXPECT_EQ(service.GetSessionId(), first);
    s_NowMs += 2000;
    EXPECT_EQ(service.GetElapsedMs(), 7000u);
    service.SetState(AnalyticsSessionService::kPaused);
    // A pause of 31 minutes is over the limit: the resume makes a new id, moves the old one to the
    // previous id, raises the count to 2 and restarts the elapsed time at 0.
    s_NowMs += 31 * 60 * 1000;
    service.SetState(AnalyticsSessionService::kResumed);
    EXPECT_NE(service.GetSessionId(), first);
    EXPECT_EQ(service.GetPreviousSessionId(), first);
    EXPECT_EQ(service.GetSessionCount(), 2u);
    EXPECT_EQ(service.GetElapsedMs(), 0u);
    service.SetState(AnalyticsSessionService::kStopped);

    // Started, paused, resumed, paused, resumed, stopped: the two ignored calls added nothing. The
    // resume that opened the second session is still announced as kResumed.
    ASSERT_EQ(s_Announced.size(), 6u);
    EXPECT_EQ(s_Announced[3].state, AnalyticsSessionService::kPaused);
    EXPECT_EQ(s_Announced[3].elapsed, 7000u);
    EXPECT_EQ(s_Announced[4].state, AnalyticsSessionService::kResumed);
    EXPECT_EQ(s_Announced[5].state, AnalyticsSessionService::kStopped);
}

TEST_F(SessionServiceTest, ASessionStartedAtTimeZeroCountsItsTime)
{
    // Zero has to work as a real start time and not be taken for "not running": 4000 - 0 = 4000
    // ms, and pausing must not add that span a second time.
    s_NowMs = 0;
    service.SetState(AnalyticsSessionService::kStarted);
    s_NowMs = 4000;
    EXPECT_EQ(service.GetElapsedMs(), 4000u);
    service.SetState(AnalyticsSessionService::kPaused);
    EXPECT_EQ(service.GetElapsedMs(), 4000u);
}

TEST_F(SessionServiceTest, StoredNumbersAreReadAsUnsignedDecimals)
{
    // Leading spaces and a plus sign are accepted. A negative number gives 0 rather than wrapping
    // round to a huge one, and the largest 64-bit value must survive.
    const std::pair<const char*, uint64_t> cases[] = {{"  12", 12}, {"+7", 7}, {"-3", 0}, {"abc", 0}, {"18446744073709551615", UINT64_MAX}};
    for (const auto& [text, expected] : cases)
    {
        prefs.Values()["orvan.player_session_count"] = text;
        // The 5 is the default for a missing key; an entry that is there but holds no number gives
        // 0 instead.
        EXPECT_EQ(AnalyticsSessionService::ReadPreferenceNumber("orvan.player_session_count", 5), expected) << text;
    }
    prefs.Values().erase("orvan.player_session_count");
    EXPECT_EQ(AnalyticsSessionService::ReadPreferenceNumber("orvan.player_session_count", 5), 5u);
}

TEST_F(SessionServiceTest, TheCloudUserIdIsKeptAndAZeroIdIsReplaced)
{
    prefs.Values()["orvan.cloud_userid"] = "00000000000000000000000000000000";
    const std::string made = service.GetCloudUserId().c_str();
    // The first UUID byte is 1: the first word's lowest digit first.
    EXPECT_EQ(made, "10000000000000000000000000000000");
    EXPECT_EQ(prefs.Values()["orvan.cloud_userid"], made);
    // A second service has no id in memory, so a match shows that it reads the stored one.
    AnalyticsSessionService later;
    EXPECT_EQ(std::string(later.GetCloudUserId().c_str()), made);
}

TEST_F(SessionServiceTest, DeletingAllPreferencesKeepsTheAnalyticsIds)
{
    service.Register();
    prefs.Values()["orvan.cloud_userid"] = "abc";
    service.SetState(AnalyticsSessionService::kStarted);
    prefs.Values()["game.level"] = "4";
    // Called with false before the deletion and with true after it. The values are gone in
    // between, so the service must remember its own in the first call and write them back in the
    // second.
    GetPlayerPrefsDeleteAllCallbacks().Invoke(false);
    prefs.Values().clear();
    GetPlayerPrefsDeleteAllCallbacks().Invoke(true);
    EXPECT_EQ(prefs.Values().count("game.level"), 0u);
    EXPECT_EQ(prefs.Values()["orvan.cloud_userid"], "abc");
    EXPECT_EQ(prefs.Values()["orvan.player_sessionid"], std::to_string(service.GetSessionId()));
    EXPECT_EQ(prefs.Values()["orvan.player_session_count"], "1");
    // The callback list outlives this service, which is destroyed with the fixture.
    service.Unregister();
}

TEST(PersistentValuesTest, WritesItsKeysInOrderAndReadsThemBack)
{
    PersistentValues values;
    values.configEtag = "\"e\"";
    values.appInfoHash = 77;
    values.appInstalled = true;
    values.engineVersion = "1.2";
    values.appVersion = "3";
    values.registeredEvents[core::string("b")] = 2;
    values.registeredEvents[core::string("a")] = -1;
    const std::string text = values.ToText().c_str();
    // Events are written sorted by name, although "b" was added before "a".
    EXPECT_EQ(text, R"({"config_etag":"\"e\"","app_info_hash":77,"app_installed":true,"engine_ver":"1.2","app_ver":"3",)"
                    R"("registered_events":[{"first":"a","second":-1},{"first":"b","second":2}]})");
    PersistentValues read;
    read.ParseText(core::string(text.c_str()));
    EXPECT_EQ(std::string(read.ToText().c_str()), text);
    // Clears the etag, the hash and the installed flag; the versions and the registered events
    // stay.
    read.Reset();
    EXPECT_EQ(std::string(read.ToText().c_str()), R"({"config_etag":"","app_info_hash":0,"app_installed":false,"engine_ver":"1.2","app_ver":"3",)"
                                                   R"("registered_events":[{"first":"a","second":-1},{"first":"b","second":2}]})");

    orvan::test::LogCapture log;
    // An object where an array belongs is logged and skipped: both events remain, and the key
    // after it is still read, turning the flag that Reset cleared back on.
    read.ParseText(core::string(R"({"registered_events":{"x":1},"app_installed":true})"));
    EXPECT_TRUE(log.HasMessage("Unexpected node type."));
    EXPECT_EQ(read.registeredEvents.size(), 2u);
    EXPECT_TRUE(read.appInstalled);
    // Text that cannot be parsed leaves the values as they were.
    read.ParseText(core::string("not json"));
    EXPECT_TRUE(read.appInstalled);
}
}
