/*
 * Binds local and remote notifications to the platform's notification service. A LocalNotification
 * gets its native handle in its constructor, is filled in through its setters and is then passed
 * to NotificationServices, which calls its Schedule. Received notifications travel the other way,
 * fetched one index at a time into an array. NotificationHelper creates and destroys the native
 * handles, and the finalizers give them back when the managed objects are collected.
 */
#include "Managed/Engine/CoreModule/LocalNotifications.h"

#include "Managed/Engine/CoreModule/NativeCall.h"
#include "Managed/Engine/EngineImages.h"

namespace Managed::OrvanEngine::iOS {

using native::Obj;
using native::Str;
using System::DateTime;
using System::String;

namespace {
// Builds the date through DateTime instead of writing the number out; the result is
// 631,139,040,000,000,000 ticks of 100 nanoseconds each.
int64_t ReferenceDateTicks() {
    DateTime reference{};
    reference.ctor(2001, 1, 1, 0, 0, 0, System::DateTimeKind::Utc);
    return reference.get_Ticks();
}
}  // namespace

// Computed once during static initialisation and only read afterwards, by set_fireDate.
int64_t LocalNotification::referenceDateTicks = ReferenceDateTicks();

// Has to run before the other members are used: they pass this to the engine, whose bindings read
// the handle out of the object.
void LocalNotification::ctor() {
    System::Object::ctor();
    m_NativeHandle.value = NotificationHelper::CreateLocal();
}

void LocalNotification::set_fireDate(DateTime value) {
    // Converting to universal time first keeps both operands on the same clock; without it a local
    // time would be wrong by its UTC offset. The subtraction is done on integers, so no precision
    // is lost here, and a date before 2001 gives a negative result.
    const int64_t ticks = value.ToUniversalTime().get_Ticks() - referenceDateTicks;
    // There are 10,000,000 ticks in a second. For 2001-01-01 00:01:30 UTC the difference is
    // 900,000,000 ticks, which gives 90.0; 15,000,000 ticks give 1.5, since the division is in
    // floating point.
    const double seconds = static_cast<double>(ticks) / 10'000'000.0;
    ZORBEL_ICALL(void(Obj, double), "OrvanEngine.iOS.LocalNotification::set_fireDateImpl")(this, seconds);
}

Ref<String> LocalNotification::get_alertBody() {
    return ZORBEL_ICALL(Str(Obj), "OrvanEngine.iOS.LocalNotification::get_alertBody")(this);
}

void LocalNotification::set_alertBody(Ref<String> value) {
    ZORBEL_ICALL(void(Obj, Str), "OrvanEngine.iOS.LocalNotification::set_alertBody")(this, value.Get());
}

void LocalNotification::Schedule() {
    ZORBEL_ICALL(void(Obj), "OrvanEngine.iOS.LocalNotification::Schedule")(this);
}

void LocalNotification::Finalize() {
    // Declared ahead of the release so that the base finalizer runs on leaving the scope, even if
    // DestroyLocal raises.
    zorbel::Finally baseFinalizer([this] { System::Object::Finalize(); });
    NotificationHelper::DestroyLocal(m_NativeHandle.value);
}

// Works like LocalNotification::Finalize, but a remote handle must go to DestroyRemote, as the two
// kinds have separate release calls.
void RemoteNotification::Finalize() {
    zorbel::Finally baseFinalizer([this] { System::Object::Finalize(); });
    NotificationHelper::DestroyRemote(m_NativeHandle.value);
}

// Returns a bare handle that the caller owns; LocalNotification stores it and releases it through
// DestroyLocal.
intptr_t NotificationHelper::CreateLocal() {
    return ZORBEL_ICALL(intptr_t(), "OrvanEngine.iOS.NotificationHelper::CreateLocal")();
}

void NotificationHelper::DestroyLocal(intptr_t handle) {
    ZORBEL_ICALL(void(intptr_t), "OrvanEngine.iOS.NotificationHelper::DestroyLocal")(handle);
}

void NotificationHelper::DestroyRemote(intptr_t handle) {
    ZORBEL_ICALL(void(intptr_t), "OrvanEngine.iOS.NotificationHelper::DestroyRemote")(handle);
}

int32_t NotificationServices::get_localNotificationCount() {
    return ZORBEL_ICALL(int32_t(), "OrvanEngine.iOS.NotificationServices::get_localNotificationCount")();
}

// Each call builds a new array, so changing its elements does not alter the engine's list. With no
// notifications the loop is skipped and the array is empty, not null.
Ref<System::Array<Ref<LocalNotification>>> NotificationServices::get_localNotifications() {
    const int32_t count = get_localNotificationCount();
    Ref<System::Array<Ref<LocalNotification>>> notifications = System::Array<Ref<LocalNotification>>::New(count);
    // One internal call per element: a count of 3 asks for indices 0, 1 and 2.
    for (int32_t i = 0; i < count; ++i) (*notifications)[i] = GetLocalNotificationImpl(i);
    return notifications;
}

void NotificationServices::RegisterForNotifications(NotificationType notificationTypes) {
    Internal_RegisterImpl(notificationTypes, true);
}

void NotificationServices::ScheduleLocalNotification(Ref<LocalNotification> notification) {
    notification->Schedule();
}

void NotificationServices::ClearLocalNotifications() {
    ZORBEL_ICALL(void(), "OrvanEngine.iOS.NotificationServices::ClearLocalNotifications")();
}

void NotificationServices::CancelAllLocalNotifications() {
    ZORBEL_ICALL(void(), "OrvanEngine.iOS.NotificationServices::CancelAllLocalNotifications")();
}

// The engine returns a raw object, which native::Result turns into a typed reference.
Ref<LocalNotification> NotificationServices::GetLocalNotificationImpl(int32_t index) {
    return native::Result<LocalNotification>(
        ZORBEL_ICALL(Obj(int32_t), "OrvanEngine.iOS.NotificationServices::GetLocalNotificationImpl")(index));
}

// The enum crosses as its underlying integer, so Badge and Alert together arrive as 1 + 4 = 5.
void NotificationServices::Internal_RegisterImpl(NotificationType notificationTypes, bool registerForRemote) {
    ZORBEL_ICALL(void(int32_t, bool), "OrvanEngine.iOS.NotificationServices::Internal_RegisterImpl")(
        static_cast<int32_t>(notificationTypes), registerForRemote);
}

}  // namespace Managed::OrvanEngine::iOS

// Stands at global scope with fully qualified names, like its ZORBEL_ENUM_DECL in the header; the
// namespace is opened again below for the class tables.
ZORBEL_ENUM_BEGIN(Managed::OrvanEngine::iOS::NotificationType, "OrvanEngine.iOS", "NotificationType",
                  Managed::OrvanEngine::CoreModuleImage)
    ZORBEL_ENUM_VALUE(None)
    ZORBEL_ENUM_VALUE(Badge)
    ZORBEL_ENUM_VALUE(Sound)
    ZORBEL_ENUM_VALUE(Alert)
ZORBEL_ENUM_END()

namespace Managed::OrvanEngine::iOS {

// The constructor is listed as .ctor, its managed name, because a C++ method cannot be called
// that. Schedule has assembly access, so scripts reach it through ScheduleLocalNotification.
ZORBEL_CLASS_BEGIN(LocalNotification, "OrvanEngine.iOS", "LocalNotification", CoreModuleImage)
    ZORBEL_FIELD(m_NativeHandle, zorbel::kPrivate)
    ZORBEL_STATIC_FIELD(referenceDateTicks, zorbel::kPrivate)
    ZORBEL_METHOD_NAMED(ctor, ".ctor", zorbel::kPublic)
    ZORBEL_METHOD(set_fireDate, zorbel::kPublic)
    ZORBEL_METHOD(get_alertBody, zorbel::kPublic)
    ZORBEL_METHOD(set_alertBody, zorbel::kPublic)
    ZORBEL_METHOD(Schedule, zorbel::kAssembly)
    ZORBEL_METHOD(Finalize, zorbel::kFamily | zorbel::kMethodVirtual)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(RemoteNotification, "OrvanEngine.iOS", "RemoteNotification", CoreModuleImage)
    ZORBEL_FIELD(m_NativeHandle, zorbel::kPrivate)
    ZORBEL_METHOD(Finalize, zorbel::kFamily | zorbel::kMethodVirtual)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(NotificationHelper, "OrvanEngine.iOS", "NotificationHelper", CoreModuleImage)
    ZORBEL_METHOD(CreateLocal, zorbel::kAssembly)
    ZORBEL_METHOD(DestroyLocal, zorbel::kAssembly)
    ZORBEL_METHOD(DestroyRemote, zorbel::kAssembly)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(NotificationServices, "OrvanEngine.iOS", "NotificationServices", CoreModuleImage)
    ZORBEL_METHOD(get_localNotificationCount, zorbel::kPublic)
    ZORBEL_METHOD(get_localNotifications, zorbel::kPublic)
    ZORBEL_METHOD(RegisterForNotifications, zorbel::kPublic)
    ZORBEL_METHOD(ScheduleLocalNotification, zorbel::kPublic)
    ZORBEL_METHOD(ClearLocalNotifications, zorbel::kPublic)
    ZORBEL_METHOD(CancelAllLocalNotifications, zorbel::kPublic)
    ZORBEL_METHOD(GetLocalNotificationImpl, zorbel::kPrivate)
    ZORBEL_METHOD(Internal_RegisterImpl, zorbel::kPrivate)
ZORBEL_CLASS_END()

void RegisterNotificationTypes(zorbel::ImageBuilder& b) {
    // The enum is added beside the four classes; a new type needs both a table above and a line
    // here.
    b.Add<LocalNotification>();
    b.Add<RemoteNotification>();
    b.Add<NotificationHelper>();
    b.Add<NotificationServices>();
    b.Add<NotificationType>();
}

}  // namespace Managed::OrvanEngine::iOS
