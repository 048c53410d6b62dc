#pragma once
// The host's local-notification service: what the app scheduled and cancelled, the icon badge and
// the notification settings it registered. Nothing is ever shown; a notification arrives only when
// a script or a test delivers one. The host has no push service, so a request for remote
// notifications fails, on a later run-loop turn, through the delegate. Main thread only.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace host::uikit
{
struct LocalNotification
{
    // Seconds since 1 January 2001.
    std::optional<double> fireDate;
    std::optional<std::string> alertBody;
    // Copies share it: a copy names the same notification when cancelling.
    uint64_t identity = 0;

    // A notification with a fresh identity.
    static LocalNotification Make();
    bool operator==(const LocalNotification&) const = default;
};

// Notification settings: badge, sound and alert.
inline constexpr unsigned kUserNotificationTypeBadge = 1;
inline constexpr unsigned kUserNotificationTypeSound = 2;
inline constexpr unsigned kUserNotificationTypeAlert = 4;
// The error code a remote-notification request fails with on the host.
inline constexpr int64_t kRemoteNotificationsUnsupported = 3010;

void ScheduleLocalNotification(const LocalNotification& notification);
// Drops the scheduled notification of that identity (if any) and records the cancellation.
void CancelLocalNotification(const LocalNotification& notification);
void CancelAllLocalNotifications();
const std::vector<LocalNotification>& ScheduledLocalNotifications();
const std::vector<LocalNotification>& CancelledLocalNotifications();

void SetApplicationIconBadgeNumber(int64_t number);
int64_t ApplicationIconBadgeNumber();

void RegisterUserNotificationSettings(unsigned types);
// The types of the last registration; none before it.
std::optional<unsigned> RegisteredUserNotificationTypes();
void RegisterForRemoteNotifications();

// Forgets everything above (tests).
void ResetLocalNotifications();
}
