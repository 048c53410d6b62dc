// OrvanEngine.iOS: local notifications the device shows at a set time, the release of received remote ones, and
// the notification services (registration, scheduling, the received list). The native side does the work; the
// only managed check is the null test when scheduling. Main thread only.
#pragma once
#include <cstddef>
#include <cstdint>

#include "Zorbel/Corlib/Array.h"
#include "Zorbel/Corlib/CommonTypes.h"
#include "Zorbel/Runtime.h"

namespace Managed::OrvanEngine::iOS {

using zorbel::Ref;

// The platform's notification-type bits, handed to it unchanged.
enum class NotificationType : int32_t { None = 0, Badge = 1, Sound = 2, Alert = 4 };

class LocalNotification final : public System::Object {
    ZORBEL_CLASS(LocalNotification, System::Object)
    void ctor();
    // Seconds since the reference date, from the value's universal time.
    void set_fireDate(System::DateTime value);
    Ref<System::String> get_alertBody();
    void set_alertBody(Ref<System::String> value);
    // The internal call behind NotificationServices.ScheduleLocalNotification.
    void Schedule();
    void Finalize() override;

    System::IntPtr m_NativeHandle;
    // 2001-01-01 00:00:00 UTC, the platform's reference date, in ticks.
    static int64_t referenceDateTicks;
};
static_assert(offsetof(LocalNotification, m_NativeHandle) == 16, "bindings read the handle where m_CachedPtr would be");

class RemoteNotification final : public System::Object {
    ZORBEL_CLASS(RemoteNotification, System::Object)
    void Finalize() override;

    System::IntPtr m_NativeHandle;
};
static_assert(offsetof(RemoteNotification, m_NativeHandle) == 16);

class NotificationHelper final : public System::Object {
    ZORBEL_CLASS(NotificationHelper, System::Object)
    static intptr_t CreateLocal();
    static void DestroyLocal(intptr_t handle);
    static void DestroyRemote(intptr_t handle);
};

class NotificationServices final : public System::Object {
    ZORBEL_CLASS(NotificationServices, System::Object)
    static int32_t get_localNotificationCount();
    // The count is read once; each entry is a new notification holding a copy of the received one.
    static Ref<System::Array<Ref<LocalNotification>>> get_localNotifications();
    // Asks for remote notifications as well.
    static void RegisterForNotifications(NotificationType notificationTypes);
    // A null notification raises NullReferenceException.
    static void ScheduleLocalNotification(Ref<LocalNotification> notification);
    static void ClearLocalNotifications();
    static void CancelAllLocalNotifications();
    static Ref<LocalNotification> GetLocalNotificationImpl(int32_t index);
    static void Internal_RegisterImpl(NotificationType notificationTypes, bool registerForRemote);
};

void RegisterNotificationTypes(zorbel::ImageBuilder& b);

}  // namespace Managed::OrvanEngine::iOS

ZORBEL_ENUM_DECL(Managed::OrvanEngine::iOS::NotificationType)
