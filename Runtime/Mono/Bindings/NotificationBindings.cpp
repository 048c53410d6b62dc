/*
 * Passes the scripts' notification calls on to optional callbacks from GetScriptPlatformHooks.
 * Each callback is tested before use, so a missing one leads to zero, null or no action. A local
 * notification is an opaque handle held by a managed wrapper: it starts in CreateLocal or as a
 * copy of a received notification, and ends in DestroyLocal. Remote records take another path,
 * since they are allocated and deleted here without any callback.
 */
#include "Runtime/Mono/Bindings/NotificationBindings.h"

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Scripting/BindingConventions.h"
#include "Runtime/Mono/Bindings/ScriptPlatformHooks.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ModuleScriptingClasses.h"
#include "Runtime/Scripting/ScriptingValues.h"
#include "Zorbel/Api.h"

RemoteNotificationRecord* NewRemoteNotificationRecord()
{
    // The receiver owns the record. NotificationHelper_DestroyRemote deletes it under the same
    // memory label, so the two must change together.
    return ORVAN_NEW(RemoteNotificationRecord, kMemDefault);
}

namespace
{
const ScriptPlatformHooks& NotificationHooks()
{
    // The hooks are asked for at each use and not kept, so callbacks installed after registration
    // are still found.
    return GetScriptPlatformHooks();
}

intptr_t NotificationHelper_CreateLocal()
{
    if (!NotificationHooks().notificationCreateLocal)
    {
        // The flag outlives the call: a script creating notifications in a loop logs one line,
        // while each call still returns 0.
        static bool logged = false;
        if (!logged)
            ErrorString("Local notifications are not supported without the application shell");
        logged = true;
        return 0;
    }
    return reinterpret_cast<intptr_t>(NotificationHooks().notificationCreateLocal());
}

void NotificationHelper_DestroyLocal(intptr_t handle)
{
    // CreateLocal answers 0 when it has no callback, so a wrapper from such a failed creation can
    // still be destroyed without effect.
    if (handle != 0 && NotificationHooks().notificationDestroyLocal)
        NotificationHooks().notificationDestroyLocal(reinterpret_cast<void*>(handle));
}

void NotificationHelper_DestroyRemote(intptr_t handle)
{
    if (handle != 0)
        ORVAN_DELETE(reinterpret_cast<RemoteNotificationRecord*>(handle), kMemDefault);
}

void LocalNotification_set_fireDateImpl(ScriptingObjectRef self, double seconds)
{
    // The handle is checked before the callback, so a released notification raises even where the
    // callback is absent. The other calls on a notification keep this order too.
    void* handle = RequireNativeHandle(self);
    if (NotificationHooks().notificationSetFireDate)
        NotificationHooks().notificationSetFireDate(handle, seconds);
}

ScriptingStringPtr LocalNotification_get_alertBody(ScriptingObjectRef self)
{
    const void* handle = RequireNativeHandle(self);
    const char* body = NotificationHooks().notificationAlertBody ? NotificationHooks().notificationAlertBody(handle) : nullptr;
    // A missing body stays null, so scripts can tell it from an empty text.
    return body != nullptr ? NewManagedString(body) : nullptr;
}

void LocalNotification_set_alertBody(ScriptingObjectRef self, ScriptingStringPtr text)
{
    void* handle = RequireNativeHandle(self);
    ManagedStringArg body(text);
    // A null managed string is passed on as null, which the callback has to accept. The text
    // belongs to a local variable, so the callback must copy whatever it wants to keep.
    if (NotificationHooks().notificationSetAlertBody)
        NotificationHooks().notificationSetAlertBody(handle, body.CStrOrNull());
}

void LocalNotification_Schedule(ScriptingObjectRef self)
{
    const void* handle = RequireNativeHandle(self);
    if (NotificationHooks().notificationSchedule)
        NotificationHooks().notificationSchedule(handle);
}

int32_t NotificationServices_get_localNotificationCount()
{
    return NotificationHooks().notificationReceivedCount ? NotificationHooks().notificationReceivedCount() : 0;
}

// The engine's class table once the scripting manager built it, else the core module's image itself.
ScriptingClassPtr LocalNotificationClass()
{
    if (const CoreScriptingClasses* classes = GetCoreScriptingClassesIfBuilt(); classes && classes->localNotification)
        return classes->localNotification;
    // A missing assembly or image ends in a null class and not in an error; the caller hands that
    // to NewScriptingObjectOrNull.
    zorbel::Assembly* assembly = zorbel::OpenAssembly(zorbel::CurrentDomain(), "OrvanEngine.CoreModule.dll");
    const zorbel::Image* image = assembly ? zorbel::AssemblyImage(assembly) : nullptr;
    return image ? zorbel::ClassFromName(image, "OrvanEngine.iOS", "LocalNotification") : nullptr;
}

// The shell checks the index (logging a miss): a caller that passes one outside the list gets null, not a
// notification over nothing.
ScriptingObjectRef NotificationServices_GetLocalNotificationImpl(int32_t index)
{
    // The copy belongs to this function until a wrapper holds it.
    void* copy = NotificationHooks().notificationCopyReceived ? NotificationHooks().notificationCopyReceived(index) : nullptr;
    if (copy == nullptr)
        return nullptr;
    ScriptingObjectRef notification = NewScriptingObjectOrNull(LocalNotificationClass());
    if (notification == nullptr)
    {
        // Without a wrapper nothing else knows the copy, so it is given back here or it would
        // leak.
        if (NotificationHooks().notificationDestroyLocal)
            NotificationHooks().notificationDestroyLocal(copy);
        return nullptr;
    }
    *reinterpret_cast<void**>(reinterpret_cast<uint8_t*>(notification) + kScriptingObjectHeaderSize) = copy;
    // The copy's handle now sits in the first field after the object header, and the wrapper owns
    // it. That field must therefore stay first in the managed class.
    return notification;
}

void NotificationServices_ClearLocalNotifications()
{
    if (NotificationHooks().notificationClearReceived)
        NotificationHooks().notificationClearReceived();
}

void NotificationServices_CancelAllLocalNotifications()
{
    if (NotificationHooks().notificationCancelAll)
        NotificationHooks().notificationCancelAll();
}

void NotificationServices_Internal_RegisterImpl(int32_t types, bool registerForRemote)
{
    // The cast keeps the bits of the managed value, so -1 arrives as 0xFFFFFFFF.
    if (NotificationHooks().notificationRegister)
        NotificationHooks().notificationRegister(static_cast<uint32_t>(types), registerForRemote);
}
}

void RegisterNotificationBindings()
{
    // The strings must match the managed declarations exactly. Remote notifications have only
    // their destroy call here; their records come from NewRemoteNotificationRecord on the native
    // side.
    RegisterInternalCall("OrvanEngine.iOS.NotificationHelper::CreateLocal", &NotificationHelper_CreateLocal);
    RegisterInternalCall("OrvanEngine.iOS.NotificationHelper::DestroyLocal", &NotificationHelper_DestroyLocal);
    RegisterInternalCall("OrvanEngine.iOS.NotificationHelper::DestroyRemote", &NotificationHelper_DestroyRemote);
    RegisterInternalCall("OrvanEngine.iOS.LocalNotification::set_fireDateImpl", &LocalNotification_set_fireDateImpl);
    RegisterInternalCall("OrvanEngine.iOS.LocalNotification::get_alertBody", &LocalNotification_get_alertBody);
    RegisterInternalCall("OrvanEngine.iOS.LocalNotification::set_alertBody", &LocalNotification_set_alertBody);
    RegisterInternalCall("OrvanEngine.iOS.LocalNotification::Schedule", &LocalNotification_Schedule);
    RegisterInternalCall("OrvanEngine.iOS.NotificationServices::get_localNotificationCount",
        &NotificationServices_get_localNotificationCount);
    RegisterInternalCall("OrvanEngine.iOS.NotificationServices::ClearLocalNotifications",
        &NotificationServices_ClearLocalNotifications);
    RegisterInternalCall("OrvanEngine.iOS.NotificationServices::CancelAllLocalNotifications",
        &NotificationServices_CancelAllLocalNotifications);
    RegisterInternalCall("OrvanEngine.iOS.NotificationServices::Internal_RegisterImpl",
        &NotificationServices_Internal_RegisterImpl);
    RegisterInternalCall("OrvanEngine.iOS.NotificationServices::GetLocalNotificationImpl",
        &NotificationServices_GetLocalNotificationImpl);
}
