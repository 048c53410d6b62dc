/*
 * Keeps at most one reminder pending by wiping all local notifications on both pause and resume.
 * Start asks for permission, and the pause message then drives everything else: going to the
 * background wipes and schedules anew, while coming back logs what was received and wipes again.
 */
#include "Game/Framework/LocalNotificationScheduler.h"

#include "Game/Framework/GameStrings.h"
#include "Game/GameImage.h"
#include "Managed/Engine/CoreModule/Debug.h"
#include "Managed/Engine/CoreModule/LocalNotifications.h"

namespace Game {

namespace {
using Managed::OrvanEngine::Debug;
using Managed::OrvanEngine::iOS::LocalNotification;
using Managed::OrvanEngine::iOS::NotificationServices;
using Managed::OrvanEngine::iOS::NotificationType;

// Two calls are needed: the first discards notifications already received, the second withdraws
// those scheduled but not yet fired.
void ClearAndCancel() {
    NotificationServices::ClearLocalNotifications();
    NotificationServices::CancelAllLocalNotifications();
}
}  // namespace

void LocalNotificationScheduler::Register() {
    NotificationServices::RegisterForNotifications(static_cast<NotificationType>(
        static_cast<int32_t>(NotificationType::Badge) | static_cast<int32_t>(NotificationType::Sound) |
        static_cast<int32_t>(NotificationType::Alert)));
}

void LocalNotificationScheduler::OnPause(bool paused) {
    if (paused) {
        // Must come before scheduling, or it would cancel the new reminder too. It also keeps
        // repeated pauses from piling up reminders.
        ClearAndCancel();
        ScheduleReminder();
        return;
    }
    // Count and text are read before the wipe below, which empties the received list.
    const int32_t count = NotificationServices::get_localNotificationCount();
    Debug::Log(Ref<Managed::System::Object>(Managed::System::String::Concat(Lit(kLocalCountText), TextOf(count))));
    // With nothing received there is no entry 0 to read.
    if (count > 0) {
        // The list is read whole, so the first entry is a copy of the first received notification.
        Debug::Log(Ref<Managed::System::Object>((*NotificationServices::get_localNotifications())[0]->get_alertBody()));
    }
    // A return before the reminder is due cancels it: paused at 10:00 and resumed at 10:05, it
    // never fires.
    ClearAndCancel();
}

void LocalNotificationScheduler::ScheduleReminder() {
    Ref<LocalNotification> reminder = zorbel::New<LocalNotification>();
    // Counted from the moment of the pause, so leaving on Monday at 18:00 sets it for Thursday at
    // 18:00.
    reminder->set_fireDate(Managed::System::DateTime::get_Now().AddDays(kReminderDelayDays));
    reminder->set_alertBody(Lit(kReminderText));
    NotificationServices::ScheduleLocalNotification(reminder);
    Debug::Log(Ref<Managed::System::Object>(Lit(kReminderScheduledText)));
}

ZORBEL_CLASS_BEGIN(LocalNotificationScheduler, "", "LocalNotificationScheduler", GameImage)
    ZORBEL_METHOD(Start, zorbel::kPrivate)
    ZORBEL_METHOD(OnApplicationPause, zorbel::kPrivate)
    ZORBEL_METHOD(Register, zorbel::kPublic)
    ZORBEL_METHOD(OnPause, zorbel::kPublic)
    ZORBEL_METHOD(ScheduleReminder, zorbel::kPublic)
ZORBEL_CLASS_END()

void RegisterLocalNotificationScheduler(zorbel::ImageBuilder& b) { b.Add<LocalNotificationScheduler>(); }

}  // namespace Game
