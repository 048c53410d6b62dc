// The game's reminder notification: registration at start-up, one reminder three days after each move to the
// background, and the count and first body logged on the way back, with everything cleared and cancelled.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "Game/Framework/LocalNotificationScheduler.h"
#include "Runtime/Mono/Bindings/ScriptPlatformHooks.h"
#include "Tests/Game/GameTestFixture.h"
#include "Tests/Game/NotificationFakes.h"
#include "Tests/Support/LogCapture.h"
#include "Zorbel/Api.h"

namespace GameTests {
namespace {

using Game::LocalNotificationScheduler;
using Strings = std::vector<std::string>;

constexpr double kWallClock = 1797710400.0;   // 2026-12-19 20:00:00 UTC
// Fire dates count from the start of 2001 instead of 1970. The gap is 11323 days of 86400 seconds.
constexpr double kSecondsFrom1970To2001 = 978307200.0;

// The platform hooks, the TZ variable and the wall clock are process-wide, so TearDown has to put
// each of them back or later tests would run with the fakes.
class LocalNotificationSchedulerTest : public GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        // Must be read before the fakes are installed, or TearDown would restore the fakes.
        saved = GetScriptPlatformHooks();
        NotificationFakes::Install();
        // Copied into a string because the later setenv may invalidate the pointer that getenv
        // returned.
        if (const char* zone = std::getenv("TZ"))
            previousZone = zone;
        // East of UTC and without daylight saving, so local time three days on has the same offset.
        setenv("TZ", "UTC-2", 1);
        // Makes the C library reread TZ. In POSIX notation "UTC-2" lies two hours ahead of UTC, so
        // the fixed clock reads 22:00 local time.
        tzset();
        zorbel::SetWallClock([] { return kWallClock; });
        scheduler = Make("Notifications")->AddComponent<LocalNotificationScheduler>();
    }
    void TearDown() override
    {
        zorbel::SetWallClock(nullptr);
        SetScriptPlatformHooks(saved);
        if (previousZone)
            setenv("TZ", previousZone->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
        GameTest::TearDown();
    }

    ScriptPlatformHooks saved;
    // Empty when TZ was not set at all, in which case TearDown removes the variable instead of
    // setting it to an empty string.
    std::optional<std::string> previousZone;
    zorbel::Ref<LocalNotificationScheduler> scheduler;
};

TEST_F(LocalNotificationSchedulerTest, StartingUpRegistersForBadgeSoundAlertAndRemote)
{
    Frame();
    EXPECT_EQ(NotificationFakes::Get().calls, Strings{"register 7 remote"});
}

// Each pause clears and cancels before it creates and schedules, so the second reminder replaces
// the first and one remains. Its date is 1797710400 + 259200 - 978307200 = 819662400.
TEST_F(LocalNotificationSchedulerTest, EachMoveToTheBackgroundLeavesOneReminderThreeDaysAhead)
{
    Frame();
    // Drops the registration call made by the first frame, which would otherwise head the list.
    NotificationFakes::Get().calls.clear();
    orvan::test::LogCapture log;
    scheduler->OnApplicationPause(true);
    scheduler->OnApplicationPause(true);

    EXPECT_EQ(NotificationFakes::Get().calls,
              (Strings{"clear", "cancel", "create", "schedule", "clear", "cancel", "create", "schedule"}));
    ASSERT_EQ(NotificationFakes::Get().scheduled.size(), 1u);
    const NotificationFakes::Notification& reminder = NotificationFakes::Get().scheduled[0];
    EXPECT_EQ(reminder.fireDate, kWallClock + 3 * 86400.0 - kSecondsFrom1970To2001);
    EXPECT_EQ(reminder.alertBody, std::string(LocalNotificationScheduler::kReminderText));
    EXPECT_EQ(log.Messages(), (Strings{LocalNotificationScheduler::kReminderScheduledText,
                                       LocalNotificationScheduler::kReminderScheduledText}));
}

// With two notifications received, the log holds the count and "first" but not "second"; with
// none, only the count. Clearing and cancelling happen in both cases.
TEST_F(LocalNotificationSchedulerTest, ComingBackLogsTheCountAndTheFirstBodyThenClearsEverything)
{
    Frame();
    struct Case
    {
        std::vector<std::optional<std::string>> received;
        Strings logged;
    };
    const Case cases[] = {
        {{}, {"Local notifications: 0"}},
        {{"first", "second"}, {"Local notifications: 2", "first"}},
    };
    for (const Case& c : cases)
    {
        NotificationFakes::Get().calls.clear();
        for (const auto& body : c.received)
            NotificationFakes::Get().received.push_back({std::nullopt, body});
        orvan::test::LogCapture log;
        scheduler->OnApplicationPause(false);
        EXPECT_EQ(log.Messages(), c.logged);
        EXPECT_EQ(NotificationFakes::Get().calls, (Strings{"clear", "cancel"}));
        // The next case relies on this too, since it adds its bodies to the same list.
        EXPECT_TRUE(NotificationFakes::Get().received.empty());
    }
}

}  // namespace
}  // namespace GameTests
