// The game's one reminder: registered for at start-up, scheduled three days ahead each time the game goes to the
// background, and cleared with every other local notification when it comes back. Main thread only.
#pragma once
#include "Managed/Engine/CoreModule/GameObject.h"

namespace Game {

class LocalNotificationScheduler final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(LocalNotificationScheduler, Managed::OrvanEngine::MonoBehaviour)
    static constexpr const char* kLocalCountText = "Local notifications: ";
    static constexpr const char* kReminderText = "Your puzzles are waiting. Come back and play!";
    static constexpr const char* kReminderScheduledText = "Reminder notification scheduled";
    static constexpr double kReminderDelayDays = 3.0;

    void Start() { Register(); }
    void OnApplicationPause(bool paused) { OnPause(paused); }

    // Badge, sound and alert, and remote notifications as well.
    void Register();
    void OnPause(bool paused);
    void ScheduleReminder();
};

void RegisterLocalNotificationScheduler(zorbel::ImageBuilder& b);

}  // namespace Game
