/*
 * Keeps the received notifications in one process-wide list and the remote registration outcome in
 * one static state, and passes scheduling, cancelling and permission requests on to the host.
 * Entries enter the list through StoreReceivedLocalNotification and are read back by index as
 * separate handles, so clearing the list leaves the handles callers hold intact. Each handle given
 * out belongs to the caller until NotificationHelperDestroyLocal frees it.
 */
#include "Classes/LocalNotifications.h"

#include <memory>
#include <vector>

#include "Host/Foundation/Log.h"
#include "Host/UIKit/Application.h"

namespace
{
std::vector<std::unique_ptr<LocalNotificationHandle>>& ReceivedList()
{
    static std::vector<std::unique_ptr<LocalNotificationHandle>> received;
    return received;
}

RemoteNotificationState& RemoteState()
{
    static RemoteNotificationState state;
    return state;
}

// Gives a pointer into the dictionary's own entry, or null when the key is absent or holds another
// type. The type must match exactly: an int stored under "fireDate" is not found as a double.
template <typename T>
const T* NotificationValue(const host::uikit::Dictionary& dictionary, const char* key)
{
    const auto found = dictionary.find(key);
    return found == dictionary.end() ? nullptr : std::any_cast<T>(&found->second);
}
}

LocalNotificationHandle* NotificationHelperCreateLocal()
{
    return new LocalNotificationHandle{host::uikit::LocalNotification::Make()};
}

void NotificationHelperDestroyLocal(LocalNotificationHandle* handle)
{
    delete handle;
}

void LocalNotificationSetFireDate(LocalNotificationHandle* handle, double seconds)
{
    if (handle)
        handle->notification.fireDate = seconds;
}

const char* LocalNotificationGetAlertBody(const LocalNotificationHandle* handle)
{
    // An unset body gives null, while a body set to "" gives a pointer to an empty string.
    if (!handle || !handle->notification.alertBody)
        return nullptr;
    return handle->notification.alertBody->c_str();
}

void LocalNotificationSetAlertBody(LocalNotificationHandle* handle, const char* text)
{
    if (!handle)
        return;
    if (text)
        handle->notification.alertBody = text;
    else
        handle->notification.alertBody.reset();
}

void LocalNotificationSchedule(const LocalNotificationHandle* handle)
{
    if (handle)
        host::uikit::ScheduleLocalNotification(handle->notification);
}

int NotificationServicesLocalNotificationCount()
{
    return static_cast<int>(ReceivedList().size());
}

LocalNotificationHandle* NotificationServicesGetLocalNotification(int index)
{
    const auto& received = ReceivedList();
    // With two entries, indexes 0 and 1 pass; -1 and 2 are logged and give null.
    if (index < 0 || static_cast<size_t>(index) >= received.size())
    {
        host::foundation::Log("No received local notification at index %d (there are %zu)", index, received.size());
        return nullptr;
    }
    return new LocalNotificationHandle{received[static_cast<size_t>(index)]->notification};
}

void NotificationServicesClearLocalNotifications()
{
    host::uikit::SetApplicationIconBadgeNumber(0);
    auto& received = ReceivedList();
    // The host needs each stored notification to cancel it, so this loop must run before clear()
    // frees the handles.
    for (const auto& handle : received)
        host::uikit::CancelLocalNotification(handle->notification);
    received.clear();
}

// Leaves the received list and the badge as they are.
void NotificationServicesCancelAllLocalNotifications()
{
    host::uikit::CancelAllLocalNotifications();
}

void NotificationServicesRegister(unsigned types, bool registerForRemote)
{
    host::uikit::RegisterUserNotificationSettings(types);
    if (registerForRemote)
    {
        // The reset comes before the request, so an outcome stored afterwards is not wiped.
        // Without a remote request the earlier outcome stays.
        RemoteState() = RemoteNotificationState{};
        host::uikit::RegisterForRemoteNotifications();
    }
}

const RemoteNotificationState& RemoteNotificationRegistration()
{
    return RemoteState();
}

void StoreRemoteNotificationDeviceToken(const std::vector<uint8_t>& token)
{
    RemoteState().deviceToken = token;
}

void StoreRemoteNotificationRegistrationError(const std::string& description)
{
    RemoteState().registrationError = description.empty() ? std::string("unknown error") : description;
}

void StoreReceivedLocalNotification(const std::any& notification)
{
    host::uikit::LocalNotification copy;
    // The pointer form of any_cast gives null on a mismatch instead of throwing, so the kinds can
    // be tried in turn.
    if (const auto* native = std::any_cast<host::uikit::LocalNotification>(&notification))
        copy = *native;
    else if (const auto* dictionary = std::any_cast<host::uikit::Dictionary>(&notification))
    {
        // A missing or wrongly typed key leaves the value Make() set.
        copy = host::uikit::LocalNotification::Make();
        if (const auto* body = NotificationValue<std::string>(*dictionary, "alertBody"))
            copy.alertBody = *body;
        if (const auto* fireDate = NotificationValue<double>(*dictionary, "fireDate"))
            copy.fireDate = *fireDate;
    }
    else
    {
        host::foundation::Log("A received local notification of an unknown kind was dropped");
        return;
    }
    ReceivedList().push_back(std::make_unique<LocalNotificationHandle>(LocalNotificationHandle{std::move(copy)}));
}
