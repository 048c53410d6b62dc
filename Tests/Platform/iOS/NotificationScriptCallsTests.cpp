// Scripts' local notifications over the shell's notification handles: creation, fire dates counted from the
// reference date, the alert body, scheduling, the received list and its copies, clearing, cancelling, registration,
// and what the scripts see without the shell.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Classes/LocalNotifications.h"
#include "Classes/ShellScriptHooks.h"
#include "Host/UIKit/Application.h"
#include "Host/UIKit/LocalNotifications.h"
#include "Managed/Engine/CoreModule/LocalNotifications.h"
#include "Runtime/Mono/Bindings/NotificationBindings.h"
#include "Runtime/Mono/Bindings/ScriptPlatformHooks.h"
#include "Tests/Platform/iOS/ScriptingRuntimeOnce.h"
#include "Host/Foundation/Log.h"
#include "Tests/Support/LogCapture.h"

namespace
{
using Managed::OrvanEngine::iOS::LocalNotification;
using Managed::OrvanEngine::iOS::NotificationServices;
using Managed::OrvanEngine::iOS::NotificationType;
using Managed::System::DateTime;
using Managed::System::DateTimeKind;
using Managed::System::String;
using zorbel::Ref;

// Runs the call and gives the class name of the managed exception it raises, or "nothing" when it
// returns normally, so a test can compare names. Only zorbel::ManagedException is turned into a
// name; a C++ exception of another type passes on to the caller.
std::string Raised(const std::function<void()>& call)
{
    try
    {
        call();
    }
    catch (const zorbel::ManagedException& e)
    {
        return zorbel::ClassName(zorbel::ObjectClass(e.Get()));
    }
    return "nothing";
}

// The managed constructor is an ordinary method here, so the value is zeroed first and then filled
// by ctor. The kind is Utc because the expected seconds count from midnight UTC; a local time
// would make them depend on the machine's time zone.
DateTime Utc(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute, int32_t second)
{
    DateTime value{};
    value.ctor(year, month, day, hour, minute, second, DateTimeKind::Utc);
    return value;
}

// The type bits and remote flag of the registrations asked for. It sits at namespace scope because
// the recorder that SetUp installs captures nothing, and SetUp empties it so that a test counts
// its own entries.
std::vector<std::pair<uint32_t, bool>> gRegistrations;

// Runs each test with the shell's hooks in place and puts the earlier hooks back afterwards. The
// received list and the host's notification state are shared by the whole process, so both are
// emptied before and after a test; otherwise the counts would include what an earlier test left.
class NotificationScriptCalls : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(ScriptingRuntimeStarted());
        saved = GetScriptPlatformHooks();
        ScriptPlatformHooks hooks = ShellScriptPlatformHooks();
        // The host's remote registration needs a running application; a recorder stands in for it.
        hooks.notificationRegister = [](uint32_t types, bool remote) { gRegistrations.emplace_back(types, remote); };
        SetScriptPlatformHooks(hooks);
        NotificationServicesClearLocalNotifications();
        // Comes after the clearing above, because clearing received notifications can itself add
        // to the host's cancelled list, as the received-list test shows.
        host::uikit::ResetLocalNotifications();
        gRegistrations.clear();
    }
    void TearDown() override
    {
        // The notifications the test made give their handles back while the shell's hooks are still in place.
        zorbel::Collect();
        // The collection finds the dead notifications, and their finalizers are then run here
        // rather than at some later time, when other hooks would be installed.
        zorbel::RunPendingFinalizers();
        NotificationServicesClearLocalNotifications();
        host::uikit::ResetLocalNotifications();
        SetScriptPlatformHooks(saved);
    }
    ScriptPlatformHooks saved;
};

TEST_F(NotificationScriptCalls, ANotificationSchedulesItsBodyAtSecondsFromTheReferenceDate)
{
    struct Case
    {
        DateTime fireDate;
        double seconds;
    };
    // The reference date itself gives 0, a day later 24 * 3600 = 86400, and a second before it -1,
    // so earlier dates must come out negative. The last case is 9483 days and 20 hours on, 9483 *
    // 86400 + 72000 = 819403200, and its quarter second shows that fractions survive.
    const Case cases[] = {
        {Utc(2001, 1, 1, 0, 0, 0), 0.0},
        {Utc(2001, 1, 2, 0, 0, 0), 86400.0},
        {Utc(2000, 12, 31, 23, 59, 59), -1.0},
        {Utc(2026, 12, 19, 20, 0, 0).AddSeconds(0.25), 819403200.25},
    };
    for (const Case& c : cases)
    {
        Ref<LocalNotification> notification = zorbel::New<LocalNotification>();
        // The handle comes from the shell's hooks. With a zero handle the setters below would
        // raise, as the last test shows.
        ASSERT_NE(notification->m_NativeHandle.value, 0);
        EXPECT_EQ(notification->get_alertBody().Get(), nullptr) << "a new notification has no body";
        // The heart takes three bytes in UTF-8, so the round trip is checked beyond ASCII.
        notification->set_alertBody(String::FromUtf8("Lives are full \xe2\x99\xa5"));
        EXPECT_EQ(notification->get_alertBody()->ToUtf8(), "Lives are full \xe2\x99\xa5");
        notification->set_fireDate(c.fireDate);
        NotificationServices::ScheduleLocalNotification(notification);
    }
    const auto& scheduled = host::uikit::ScheduledLocalNotifications();
    // Stops the test on a mismatch, since the loop below uses the same index for both lists.
    ASSERT_EQ(scheduled.size(), std::size(cases));
    for (size_t i = 0; i < scheduled.size(); ++i)
    {
        // Exact comparison is fine here: whole seconds of this size and a quarter of a second have
        // exact double values.
        EXPECT_EQ(scheduled[i].fireDate, cases[i].seconds) << i;
        EXPECT_EQ(scheduled[i].alertBody, "Lives are full \xe2\x99\xa5");
    }

    // A body set back to null reads as null; a null notification is never scheduled.
    Ref<LocalNotification> cleared = zorbel::New<LocalNotification>();
    // A body is set first so that the null has something to replace; a new notification would read
    // as null anyway.
    cleared->set_alertBody(String::FromUtf8("x"));
    cleared->set_alertBody(Ref<String>());
    EXPECT_EQ(cleared->get_alertBody().Get(), nullptr);
    EXPECT_EQ(Raised([] { NotificationServices::ScheduleLocalNotification(Ref<LocalNotification>()); }),
              "NullReferenceException");
    // Still four: the cleared notification was not scheduled, and the null one raised before
    // reaching the host.
    EXPECT_EQ(scheduled.size(), std::size(cases));

    NotificationServices::CancelAllLocalNotifications();
    EXPECT_TRUE(host::uikit::ScheduledLocalNotifications().empty());
    // Cancelling moves the scheduled notifications to the host's cancelled list, so the four are
    // counted there.
    EXPECT_EQ(host::uikit::CancelledLocalNotifications().size(), std::size(cases));
}

TEST_F(NotificationScriptCalls, TheReceivedListComesAsIndependentCopiesAndClearingEmptiesIt)
{
    EXPECT_EQ(NotificationServices::get_localNotificationCount(), 0);
    // With nothing received the scripts get an array of length zero, not a null array.
    EXPECT_EQ(NotificationServices::get_localNotifications()->get_Length(), 0);

    for (const char* body : {"first", "second"})
    {
        host::uikit::LocalNotification received = host::uikit::LocalNotification::Make();
        received.alertBody = body;
        // Puts the notification in the list the scripts read from, in order of arrival.
        StoreReceivedLocalNotification(received);
    }
    auto notifications = NotificationServices::get_localNotifications();
    ASSERT_EQ(notifications->get_Length(), 2);
    EXPECT_EQ((*notifications)[0]->get_alertBody()->ToUtf8(), "first");
    EXPECT_EQ((*notifications)[1]->get_alertBody()->ToUtf8(), "second");
    (*notifications)[0]->set_alertBody(String::FromUtf8("changed"));
    // Asking again builds new objects from the stored list, so the "changed" body on the earlier
    // copy does not show.
    EXPECT_EQ(NotificationServices::get_localNotifications()->operator[](0)->get_alertBody()->ToUtf8(), "first");

    // The native side checks the index: one outside the list gives no notification.
    {
        host::foundation::LogCaptureScope log;
        // Two entries make 0 and 1 the valid indices; 2 is one past the end and -1 lies before the
        // start. Each refusal logs one message, which gives the two counted below.
        EXPECT_EQ(NotificationServices::GetLocalNotificationImpl(2).Get(), nullptr);
        EXPECT_EQ(NotificationServices::GetLocalNotificationImpl(-1).Get(), nullptr);
        EXPECT_EQ(log.Messages().size(), 2u);
    }

    // The badge starts at 3 so that the reset to 0 made by clearing can be seen.
    host::uikit::SetApplicationIconBadgeNumber(3);
    NotificationServices::ClearLocalNotifications();
    EXPECT_EQ(NotificationServices::get_localNotificationCount(), 0);
    EXPECT_EQ(host::uikit::ApplicationIconBadgeNumber(), 0);
    // Clearing also cancels the received notifications with the host, one for each of the two
    // entries.
    EXPECT_EQ(host::uikit::CancelledLocalNotifications().size(), 2u);
    // Copies the scripts still hold live on after the list is gone.
    EXPECT_EQ((*notifications)[1]->get_alertBody()->ToUtf8(), "second");
}

TEST_F(NotificationScriptCalls, RegistrationAsksForTheTypesAndForRemoteNotifications)
{
    // The casts are needed to combine the flags of the enum; together the three give 7.
    NotificationServices::RegisterForNotifications(
        static_cast<NotificationType>(static_cast<int32_t>(NotificationType::Badge) |
                                      static_cast<int32_t>(NotificationType::Sound) |
                                      static_cast<int32_t>(NotificationType::Alert)));
    ASSERT_EQ(gRegistrations.size(), 1u);
    // The script passes only the types, yet the hook receives true for remote: this call asks for
    // remote notifications as well.
    EXPECT_EQ(gRegistrations[0], std::make_pair(7u, true));
}

TEST_F(NotificationScriptCalls, AReceivedRemoteNotificationsRecordIsFreedOnceAndNoHandleIsIgnored)
{
    // The record belongs to the test until its address is passed to DestroyRemote as a handle,
    // which frees it; it must not be touched after that. Nothing is compared here, so a bad free
    // would show as a crash or in a memory checker.
    RemoteNotificationRecord* record = NewRemoteNotificationRecord();
    record->alertBody = "pushed";
    record->userInfo = std::string("payload");
    Managed::OrvanEngine::iOS::NotificationHelper::DestroyRemote(reinterpret_cast<intptr_t>(record));
    Managed::OrvanEngine::iOS::NotificationHelper::DestroyRemote(0);
    Managed::OrvanEngine::iOS::NotificationHelper::DestroyLocal(0);
}

TEST_F(NotificationScriptCalls, WithoutTheShellNoNotificationIsMadeAndItsCallsRaise)
{
    SetScriptPlatformHooks({});
    orvan::test::LogCapture log;
    Ref<LocalNotification> notification = zorbel::New<LocalNotification>();
    // A second creation shows that the message is logged once, not for each notification: the
    // expected list has a single entry.
    zorbel::New<LocalNotification>();
    EXPECT_EQ(notification->m_NativeHandle.value, 0);
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"Local notifications are not supported without the application shell"});
    // An object without a native handle raises ArgumentNullException, whereas passing no object at
    // all raises NullReferenceException, as in the scheduling test.
    EXPECT_EQ(Raised([&] { notification->set_alertBody(String::FromUtf8("x")); }), "ArgumentNullException");
    EXPECT_EQ(Raised([&] { NotificationServices::ScheduleLocalNotification(notification); }), "ArgumentNullException");
    EXPECT_EQ(NotificationServices::get_localNotificationCount(), 0);
    EXPECT_EQ(NotificationServices::get_localNotifications()->get_Length(), 0);
}
}
