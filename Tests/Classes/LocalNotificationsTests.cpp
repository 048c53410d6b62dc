// Script-side local notifications against the host's notification service.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Classes/LocalNotifications.h"
#include "Host/Foundation/Log.h"
#include "Host/UIKit/Application.h"

namespace
{
// Plays both sides of the notification code: a script-facing handle is filled and scheduled and
// the host's scheduled list is then read, or notifications are stored as received and read back
// through new handles. The received list and the host's records live outside the fixture, so one
// test's leftovers would reach the next. SetUp and TearDown therefore run the same reset.
class LocalNotificationsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Clearing cancels each stored notification, which adds to the host's cancelled list, so
        // the host is reset second and the exact counts in the tests start from nothing.
        NotificationServicesClearLocalNotifications();
        host::uikit::ResetLocalNotifications();
    }
    void TearDown() override { SetUp(); }
};

TEST_F(LocalNotificationsTest, AHandleSchedulesItsNotification)
{
    LocalNotificationHandle* handle = NotificationHelperCreateLocal();
    EXPECT_EQ(LocalNotificationGetAlertBody(handle), nullptr);
    LocalNotificationSetAlertBody(handle, "Your lives are full");
    LocalNotificationSetFireDate(handle, 820540800.0);
    EXPECT_STREQ(LocalNotificationGetAlertBody(handle), "Your lives are full");
    LocalNotificationSchedule(handle);
    // The handle is emptied after scheduling and destroyed before the host's list is read, so the
    // text found there must be a copy taken at schedule time.
    LocalNotificationSetAlertBody(handle, nullptr);
    EXPECT_EQ(LocalNotificationGetAlertBody(handle), nullptr);
    NotificationHelperDestroyLocal(handle);
    // Destroying a null handle is accepted and leaves the scheduled list alone, whose size is
    // still 1 below.
    NotificationHelperDestroyLocal(nullptr);

    ASSERT_EQ(host::uikit::ScheduledLocalNotifications().size(), 1u);
    EXPECT_EQ(host::uikit::ScheduledLocalNotifications()[0].alertBody, "Your lives are full");
    EXPECT_EQ(host::uikit::ScheduledLocalNotifications()[0].fireDate, 820540800.0);
    NotificationServicesCancelAllLocalNotifications();
    EXPECT_TRUE(host::uikit::ScheduledLocalNotifications().empty());
    EXPECT_EQ(host::uikit::CancelledLocalNotifications().size(), 1u);
}

TEST_F(LocalNotificationsTest, TheReceivedListGivesCopiesAndClearingCancelsEachAndZeroesTheBadge)
{
    // Clearing an empty list still zeroes the badge.
    host::uikit::SetApplicationIconBadgeNumber(4);
    NotificationServicesClearLocalNotifications();
    EXPECT_EQ(host::uikit::ApplicationIconBadgeNumber(), 0);

    host::uikit::LocalNotification first = host::uikit::LocalNotification::Make();
    first.alertBody = "first";
    StoreReceivedLocalNotification(first);
    // A dictionary is accepted too, and its alertBody key fills the same field. The integer below
    // is neither kind, so the count stays at 2.
    StoreReceivedLocalNotification(host::uikit::Dictionary{{"alertBody", std::string("second")}});
    {
        host::foundation::LogCaptureScope capture;
        StoreReceivedLocalNotification(42);
        EXPECT_EQ(capture.Messages(), std::vector<std::string>{"A received local notification of an unknown kind was dropped"});
    }
    ASSERT_EQ(NotificationServicesLocalNotificationCount(), 2);

    std::unique_ptr<LocalNotificationHandle> a(NotificationServicesGetLocalNotification(0));
    // Each call hands out a new handle that the caller must free, here through unique_ptr, so
    // editing one changes neither the other nor the stored entry.
    std::unique_ptr<LocalNotificationHandle> b(NotificationServicesGetLocalNotification(0));
    ASSERT_TRUE(a && b);
    EXPECT_NE(a.get(), b.get());
    LocalNotificationSetAlertBody(a.get(), "changed");
    EXPECT_STREQ(LocalNotificationGetAlertBody(b.get()), "first");
    std::unique_ptr<LocalNotificationHandle> again(NotificationServicesGetLocalNotification(0));
    EXPECT_STREQ(LocalNotificationGetAlertBody(again.get()), "first");

    // The native side checks the index itself.
    {
        host::foundation::LogCaptureScope capture;
        // With 2 entries the valid indexes are 0 and 1, so 2 is one past the end. Each refusal
        // returns null and logs one message.
        EXPECT_EQ(NotificationServicesGetLocalNotification(2), nullptr);
        EXPECT_EQ(NotificationServicesGetLocalNotification(-1), nullptr);
        EXPECT_EQ(capture.Messages().size(), 2u);
    }

    host::uikit::SetApplicationIconBadgeNumber(2);
    NotificationServicesClearLocalNotifications();
    EXPECT_EQ(host::uikit::ApplicationIconBadgeNumber(), 0);
    EXPECT_EQ(NotificationServicesLocalNotificationCount(), 0);
    const auto& cancelled = host::uikit::CancelledLocalNotifications();
    ASSERT_EQ(cancelled.size(), 2u);
    // Equality with the untouched original also shows that the edit through handle a did not reach
    // the stored entry, and that cancelling keeps the order of arrival.
    EXPECT_EQ(cancelled[0], first);
    EXPECT_EQ(cancelled[1].alertBody, "second");
}

TEST_F(LocalNotificationsTest, RegistrationStoresTheTypes)
{
    EXPECT_FALSE(host::uikit::RegisteredUserNotificationTypes());
    NotificationServicesRegister(host::uikit::kUserNotificationTypeBadge | host::uikit::kUserNotificationTypeAlert, false);
    // The types are separate bits, badge 1 and alert 4, so together they are stored as 1 | 4 = 5.
    EXPECT_EQ(host::uikit::RegisteredUserNotificationTypes(), 5u);
}

TEST_F(LocalNotificationsTest, ARemoteRegistrationForgetsTheLastOutcomeFirst)
{
    StoreRemoteNotificationDeviceToken({1, 2});
    // A failure with an empty text is stored as "unknown error", so it can still be told from no
    // failure at all. The token stored before it stays.
    StoreRemoteNotificationRegistrationError("");
    EXPECT_EQ(RemoteNotificationRegistration().deviceToken, (std::vector<uint8_t>{1, 2}));
    EXPECT_EQ(RemoteNotificationRegistration().registrationError, "unknown error");
    NotificationServicesRegister(host::uikit::kUserNotificationTypeAlert, false);
    EXPECT_TRUE(RemoteNotificationRegistration().deviceToken) << "a local-only registration keeps the outcome";
    // Asking for remote registration drops both the token and the error, so a later reading can't
    // take the old outcome for the new one.
    NotificationServicesRegister(host::uikit::kUserNotificationTypeAlert, true);
    EXPECT_FALSE(RemoteNotificationRegistration().deviceToken);
    EXPECT_FALSE(RemoteNotificationRegistration().registrationError);
}
}
