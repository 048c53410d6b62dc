#include "Tests/Game/NotificationFakes.h"

#include <cstring>

#include "Runtime/Mono/Bindings/BindingConventions.h"
#include "Runtime/Mono/InternalCallRegistration.h"
#include "Runtime/Mono/ScriptingTypes.h"
#include "Runtime/Mono/ScriptingValues.h"
#include "Zorbel/Api.h"

namespace NotificationFakes {

namespace {

Notification& Of(ScriptingObjectRef self)
{
    return Get().live[reinterpret_cast<intptr_t>(RequireNativeHandle(self))];
}

intptr_t NewHandle(const Notification& notification)
{
    const intptr_t handle = Get().nextHandle++;
    Get().live[handle] = notification;
    return handle;
}

intptr_t CreateLocal()
{
    Get().calls.push_back("create");
    return NewHandle({});
}
void DestroyLocal(intptr_t handle) { Get().live.erase(handle); }
void DestroyRemote(intptr_t) {}
void SetFireDate(ScriptingObjectRef self, double seconds) { Of(self).fireDate = seconds; }
ScriptingStringPtr GetAlertBody(ScriptingObjectRef self)
{
    const std::optional<std::string>& body = Of(self).alertBody;
    return body ? NewManagedString(body->c_str()) : nullptr;
}
void SetAlertBody(ScriptingObjectRef self, ScriptingStringPtr text)
{
    ManagedStringArg body(text);
    Of(self).alertBody = body.IsNull() ? std::nullopt : std::optional<std::string>(body.Str().c_str());
}
void Schedule(ScriptingObjectRef self)
{
    Get().calls.push_back("schedule");
    Get().scheduled.push_back(Of(self));
}
int32_t Count() { return static_cast<int32_t>(Get().received.size()); }
ScriptingObjectRef GetLocal(int32_t index)
{
    if (index < 0 || index >= Count())
        return nullptr;
    zorbel::Assembly* assembly = zorbel::OpenAssembly(zorbel::CurrentDomain(), "OrvanEngine.CoreModule.dll");
    ScriptingObjectRef notification =
        NewScriptingObject(zorbel::ClassFromName(zorbel::AssemblyImage(assembly), "OrvanEngine.iOS", "LocalNotification"));
    const intptr_t handle = NewHandle(Get().received[static_cast<size_t>(index)]);
    std::memcpy(reinterpret_cast<uint8_t*>(notification) + kScriptingObjectHeaderSize, &handle, sizeof handle);
    return notification;
}
void Clear()
{
    Get().calls.push_back("clear");
    Get().received.clear();
}
void CancelAll()
{
    Get().calls.push_back("cancel");
    Get().scheduled.clear();
}
void RegisterTypes(int32_t types, bool remote)
{
    Get().calls.push_back("register " + std::to_string(types) + (remote ? " remote" : ""));
}

}  // namespace

State& Get()
{
    static State state;
    return state;
}

void Reset()
{
    Get() = State{};
}

void Register()
{
    RegisterInternalCall("OrvanEngine.iOS.NotificationHelper::CreateLocal", &CreateLocal);
    RegisterInternalCall("OrvanEngine.iOS.NotificationHelper::DestroyLocal", &DestroyLocal);
    RegisterInternalCall("OrvanEngine.iOS.NotificationHelper::DestroyRemote", &DestroyRemote);
    RegisterInternalCall("OrvanEngine.iOS.LocalNotification::set_fireDateImpl", &SetFireDate);
    RegisterInternalCall("OrvanEngine.iOS.LocalNotification::get_alertBody", &GetAlertBody);
    RegisterInternalCall("OrvanEngine.iOS.LocalNotification::set_alertBody", &SetAlertBody);
    RegisterInternalCall("OrvanEngine.iOS.LocalNotification::Schedule", &Schedule);
    RegisterInternalCall("OrvanEngine.iOS.NotificationServices::get_localNotificationCount", &Count);
    RegisterInternalCall("OrvanEngine.iOS.NotificationServices::GetLocalNotificationImpl", &GetLocal);
    RegisterInternalCall("OrvanEngine.iOS.NotificationServices::ClearLocalNotifications", &Clear);
    RegisterInternalCall("OrvanEngine.iOS.NotificationServices::CancelAllLocalNotifications", &CancelAll);
    RegisterInternalCall("OrvanEngine.iOS.NotificationServices::Internal_RegisterImpl", &RegisterTypes);
}

}  // namespace NotificationFakes
