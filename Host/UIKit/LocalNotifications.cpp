#include "Host/UIKit/LocalNotifications.h"

#include <algorithm>

#include "Host/UIKit/Application.h"

namespace host::uikit
{
namespace
{
struct NotificationState
{
    std::vector<LocalNotification> scheduled;
    std::vector<LocalNotification> cancelled;
    int64_t badge = 0;
    std::optional<unsigned> registeredTypes;
    uint64_t nextIdentity = 1;
};

NotificationState& State()
{
    static NotificationState state;
    return state;
}
}

LocalNotification LocalNotification::Make()
{
    LocalNotification notification;
    notification.identity = State().nextIdentity++;
    return notification;
}

void ScheduleLocalNotification(const LocalNotification& notification)
{
    State().scheduled.push_back(notification);
}

void CancelLocalNotification(const LocalNotification& notification)
{
    NotificationState& state = State();
    std::erase_if(state.scheduled, [&](const LocalNotification& each) { return each.identity == notification.identity; });
    state.cancelled.push_back(notification);
}

void CancelAllLocalNotifications()
{
    NotificationState& state = State();
    state.cancelled.insert(state.cancelled.end(), state.scheduled.begin(), state.scheduled.end());
    state.scheduled.clear();
}

const std::vector<LocalNotification>& ScheduledLocalNotifications()
{
    return State().scheduled;
}

const std::vector<LocalNotification>& CancelledLocalNotifications()
{
    return State().cancelled;
}

void SetApplicationIconBadgeNumber(int64_t number)
{
    State().badge = number;
}

int64_t ApplicationIconBadgeNumber()
{
    return State().badge;
}

void RegisterUserNotificationSettings(unsigned types)
{
    State().registeredTypes = types;
}

std::optional<unsigned> RegisteredUserNotificationTypes()
{
    return State().registeredTypes;
}

void RegisterForRemoteNotifications()
{
    Application* application = Application::Shared();
    if (application == nullptr)
        return;
    application->GetRunLoop().DispatchAsync([] {
        if (Application* app = Application::Shared())
            app->Delegate().DidFailToRegisterForRemoteNotifications(
                *app, {kRemoteNotificationsUnsupported, "remote notifications are not supported on this host"});
    });
}

void ResetLocalNotifications()
{
    const uint64_t next = State().nextIdentity;
    State() = NotificationState{};
    State().nextIdentity = next;
}
}
