#pragma once
// The native side of the scripts' local notifications: handles around a notification, the list of
// notifications the app received, and the request for notification permission. Main thread only.
#include <any>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Host/UIKit/LocalNotifications.h"

struct LocalNotificationHandle
{
    host::uikit::LocalNotification notification;
};

LocalNotificationHandle* NotificationHelperCreateLocal();
// A null handle frees nothing.
void NotificationHelperDestroyLocal(LocalNotificationHandle* handle);
// Seconds since 1 January 2001.
void LocalNotificationSetFireDate(LocalNotificationHandle* handle, double seconds);
// The alert body, or null; valid until the body changes or the handle goes.
const char* LocalNotificationGetAlertBody(const LocalNotificationHandle* handle);
void LocalNotificationSetAlertBody(LocalNotificationHandle* handle, const char* text);
void LocalNotificationSchedule(const LocalNotificationHandle* handle);

int NotificationServicesLocalNotificationCount();
// A new handle to a copy of the received entry; null (with an error logged) for an index outside
// the list.
LocalNotificationHandle* NotificationServicesGetLocalNotification(int index);
// Zeroes the badge, cancels every received notification in order and empties the list.
void NotificationServicesClearLocalNotifications();
void NotificationServicesCancelAllLocalNotifications();
// Types: badge 1, sound 2, alert 4. A remote registration first forgets the last one's outcome.
void NotificationServicesRegister(unsigned types, bool registerForRemote);

// The outcome of the last remote registration, as the application delegate heard it.
struct RemoteNotificationState
{
    std::optional<std::vector<uint8_t>> deviceToken;
    std::optional<std::string> registrationError;
};
const RemoteNotificationState& RemoteNotificationRegistration();
void StoreRemoteNotificationDeviceToken(const std::vector<uint8_t>& token);
// An empty description is kept as "unknown error".
void StoreRemoteNotificationRegistrationError(const std::string& description);

// The app received a notification (running, or in its launch options). It arrives as the host's
// notification, or as a dictionary with "alertBody" and "fireDate"; anything else is logged and
// dropped.
void StoreReceivedLocalNotification(const std::any& notification);
