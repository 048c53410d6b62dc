/*
 * Keeps the app's notification requests in one process-wide state object that the functions here
 * read and change. Scheduling appends to one list, cancelling moves or records entries in another,
 * and identities handed out by Make tie the two together. Remote registration leaves that state
 * alone and answers through the application's run loop and delegate.
 */
#include "Host/UIKit/LocalNotifications.h"

#include <algorithm>
#include <cmath>
#include <ctime>

#include "Host/Darwin/Clock.h"
#include "Host/Foundation/Log.h"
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

// "2026-01-04 00:00:10 UTC", or "no date".
std::string FireDateText(const std::optional<double>& fireDate)
{
    if (!fireDate || !std::isfinite(*fireDate))
        return "no date";
    const double since1970 = std::floor(*fireDate + darwin::kSecondsFrom1970To2001);
    // These bounds keep the year between 1 and 9999, so it fits the four-digit form, and keep the
    // cast to time_t in range.
    if (since1970 < -6.2e10 || since1970 > 2.5e11)
        return "no date";
    const std::time_t seconds = static_cast<std::time_t>(since1970);
    std::tm parts{};
    gmtime_r(&seconds, &parts);
    char text[64];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S UTC", &parts);
    return text;
}
}

LocalNotification LocalNotification::Make()
{
    LocalNotification notification;
    // Counting starts at 1, so a made notification never shares the default identity 0.
    notification.identity = State().nextIdentity++;
    return notification;
}

void ScheduleLocalNotification(const LocalNotification& notification)
{
    State().scheduled.push_back(notification);
    // Nothing is shown on the host, so the log says what would be and when.
    foundation::Log("Local notification scheduled for %s: %s", FireDateText(notification.fireDate).c_str(),
                    notification.alertBody ? notification.alertBody->c_str() : "(no alert)");
}

void CancelLocalNotification(const LocalNotification& notification)
{
    NotificationState& state = State();
    // Matches by identity alone, so a copy with another date or text still cancels, and a
    // notification scheduled twice loses both entries.
    std::erase_if(state.scheduled, [&](const LocalNotification& each) { return each.identity == notification.identity; });
    // Recorded even if nothing was scheduled, and with the caller's values, not those of the
    // scheduled entry.
    state.cancelled.push_back(notification);
}

void CancelAllLocalNotifications()
{
    NotificationState& state = State();
    state.cancelled.insert(state.cancelled.end(), state.scheduled.begin(), state.scheduled.end());
    state.scheduled.clear();
}

// This is the live list, not a snapshot: later scheduling, cancelling or resetting changes it and
// can invalidate iterators into it.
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
    // The block captures nothing and asks for the application again when it runs, since the one
    // seen now may be gone by then.
    application->GetRunLoop().DispatchAsync([] {
        if (Application* app = Application::Shared())
            app->Delegate().DidFailToRegisterForRemoteNotifications(
                *app, {kRemoteNotificationsUnsupported, "remote notifications are not supported on this host"});
    });
}

void ResetLocalNotifications()
{
    // The counter outlives the reset so that a notification kept from before cannot match a new
    // one: if 5 was the last identity, the next is still 6.
    const uint64_t next = State().nextIdentity;
    State() = NotificationState{};
    State().nextIdentity = next;
}
}
