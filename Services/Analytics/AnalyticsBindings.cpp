/*
 * Connects managed analytics, remote-settings and ads classes with the native services, in both
 * directions. Calls from scripts arrive at small static functions that convert the arguments,
 * check handles and forward to the analytics instance or the settings. Calls to scripts start as
 * native callbacks and go through CallStatic, which looks up the managed method, adds the
 * arguments and logs an exception. RegisterAnalyticsBindings installs both halves. Custom events
 * cross the border as raw pointers held in managed objects, so the managed side decides when they
 * are freed.
 */
#include "Services/Analytics/AnalyticsBindings.h"

#include <cstdint>

#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Scripting/BindingConventions.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ManagedCall.h"
#include "Runtime/Scripting/ScriptingValues.h"
#include "Services/Analytics/AnalyticsInstance.h"
#include "Services/Analytics/AnalyticsScriptingClasses.h"
#include "Services/Analytics/AnalyticsSessionService.h"
#include "Services/Analytics/RemoteConfigSettings.h"
#include "Services/Connect/OrvanConnectSettings.h"
#include "Services/Analytics/UserCustomEvent.h"


namespace
{
// The result codes of the custom-event calls that need no analytics instance to be decided.
constexpr int32_t kResultNotInitialized = 1;
// Covers both a null managed object and one whose native pointer is null.
constexpr int32_t kResultInvalidData = 6;

// Ownership passes to the managed caller as an integer handle. The event lives until that handle
// comes back through CustomEventData_Internal_Destroy, which must free it with the same memory
// label, kMemDefault.
intptr_t CustomEventData_Internal_Create(ScriptingObjectRef, ScriptingStringPtr name)
{
    ManagedStringArg text(name);
    return reinterpret_cast<intptr_t>(ORVAN_NEW(OrvanEngine::Analytics::UserCustomEvent, kMemDefault, text.Str()));
}

void CustomEventData_Internal_Destroy(intptr_t handle)
{
    // Zero means there is nothing to free. Any other value must come from Internal_Create and be
    // passed once, since the cast checks nothing.
    if (handle != 0)
        ORVAN_DELETE(reinterpret_cast<OrvanEngine::Analytics::UserCustomEvent*>(handle), kMemDefault);
}

// The record first, so that a null or released one raises before the key is looked at.
template<class Add>
bool AddParameter(ScriptingObjectRef self, ScriptingStringPtr key, Add&& add)
{
    // RequireNativeHandle gives an untyped pointer, so the cast relies on self being a
    // CustomEventData object, whose handle was made from a UserCustomEvent.
    auto* event = static_cast<OrvanEngine::Analytics::UserCustomEvent*>(RequireNativeHandle(self));
    if (key == nullptr)
        return false;
    // The converted key is a local that lasts until add returns, so the callback may use the
    // reference only during the call.
    ManagedStringArg name(key);
    return add(*event, name.Str());
}

bool CustomEventData_AddString(ScriptingObjectRef self, ScriptingStringPtr key, ScriptingStringPtr value)
{
    return AddParameter(self, key, [&](auto& event, const core::string& name) {
        // The value is converted inside the callback, so this happens only once the record and the
        // key have been accepted.
        ManagedStringArg text(value);
        return event.AddString(name, text.Str());
    });
}

bool CustomEventData_AddInt32(ScriptingObjectRef self, ScriptingStringPtr key, int32_t value)
{
    return AddParameter(self, key, [&](auto& event, const core::string& name) { return event.AddInt32(name, value); });
}

bool CustomEventData_AddUInt32(ScriptingObjectRef self, ScriptingStringPtr key, uint32_t value)
{
    return AddParameter(self, key, [&](auto& event, const core::string& name) { return event.AddUInt32(name, value); });
}

bool CustomEventData_AddInt64(ScriptingObjectRef self, ScriptingStringPtr key, int64_t value)
{
    return AddParameter(self, key, [&](auto& event, const core::string& name) { return event.AddInt64(name, value); });
}

bool CustomEventData_AddUInt64(ScriptingObjectRef self, ScriptingStringPtr key, uint64_t value)
{
    return AddParameter(self, key, [&](auto& event, const core::string& name) { return event.AddUInt64(name, value); });
}

bool CustomEventData_AddBool(ScriptingObjectRef self, ScriptingStringPtr key, bool value)
{
    return AddParameter(self, key, [&](auto& event, const core::string& name) { return event.AddBool(name, value); });
}

bool CustomEventData_AddDouble(ScriptingObjectRef self, ScriptingStringPtr key, double value)
{
    return AddParameter(self, key, [&](auto& event, const core::string& name) { return event.AddDouble(name, value); });
}

bool Analytics_IsInitialized()
{
    // Initialized means just that an instance exists at this moment; nothing is cached, so the
    // answer can change between calls.
    return OrvanEngine::Analytics::GetAnalyticsInstance() != nullptr;
}

int32_t Analytics_SendCustomEventName(ScriptingStringPtr name)
{
    OrvanEngine::Analytics::IAnalyticsInstance* instance = OrvanEngine::Analytics::GetAnalyticsInstance();
    // Checked ahead of the string conversion, so without an instance the name is never looked at
    // and the result is 1.
    if (instance == nullptr)
        return kResultNotInitialized;
    ManagedStringArg text(name);
    return instance->SendCustomEventName(text.Str());
}

// A missing record is answered before the instance is asked for.
int32_t Analytics_SendCustomEvent(ScriptingObjectRef data)
{
    void* handle = nullptr;
    // Reads the native pointer straight from the field behind the managed object header instead of
    // using RequireNativeHandle, so a null object or handle yields a result code and not an
    // exception. The handle must therefore stay the first field of the managed class.
    if (data != nullptr)
        handle = *reinterpret_cast<void* const*>(reinterpret_cast<const uint8_t*>(data) + kScriptingObjectHeaderSize);
    // Because this test comes first, a null record gives 6 even when there is no analytics
    // instance, where a valid one would give 1.
    if (handle == nullptr)
        return kResultInvalidData;
    OrvanEngine::Analytics::IAnalyticsInstance* instance = OrvanEngine::Analytics::GetAnalyticsInstance();
    if (instance == nullptr)
        return kResultNotInitialized;
    return instance->SendCustomEvent(*static_cast<OrvanEngine::Analytics::UserCustomEvent*>(handle));
}
}

namespace
{
void RemoteConfigSettings_Internal_Destroy(intptr_t handle)
{
    // This object is released through its own Destroy, unlike custom events, which are deleted
    // here with a memory label.
    if (handle != 0)
        reinterpret_cast<OrvanEngine::Analytics::RemoteConfigSettings*>(handle)->Destroy();
}

// Without the cloud-service settings every ads setting reads as off and the game ID as empty.
const OrvanAdsSettings* AdsSettings()
{
    // Looked up again on each call, so no getter keeps a pointer into the settings across calls.
    const OrvanConnectSettings* settings = GetOrvanConnectSettingsPtr();
    return settings != nullptr ? &settings->GetAdsSettings() : nullptr;
}

bool OrvanAdsSettings_get_enabled()
{
    const OrvanAdsSettings* ads = AdsSettings();
    return ads != nullptr && ads->m_Enabled;
}

bool OrvanAdsSettings_get_initializeOnStartup()
{
    const OrvanAdsSettings* ads = AdsSettings();
    return ads != nullptr && ads->m_InitializeOnStartup;
}

bool OrvanAdsSettings_get_testMode()
{
    const OrvanAdsSettings* ads = AdsSettings();
    return ads != nullptr && ads->m_TestMode;
}

ScriptingStringPtr OrvanAdsSettings_GetGameId(int32_t platform)
{
    const OrvanAdsSettings* ads = AdsSettings();
    // A named local keeps the characters alive until the managed string has been made from them.
    const core::string id = ads != nullptr ? ads->GetGameId(platform) : core::string();
    return NewManagedStringLen(id.c_str(), id.size());
}

// Null until the scripting runtime runs, or while the method is missing (its record's build said so).
ScriptingMethodPtr AnalyticsMethod(ScriptingMethodPtr AnalyticsScriptingClasses::*entry)
{
    const AnalyticsScriptingClasses* classes = GetAnalyticsScriptingClasses();
    return classes != nullptr ? classes->*entry : nullptr;
}

// A handler that throws is logged; the engine goes on.
template<class AddArguments>
void CallStatic(ScriptingMethodPtr AnalyticsScriptingClasses::*entry, AddArguments&& add)
{
    // The entry is resolved at the time of each call. A callback that fires while the method is
    // unavailable is dropped, not queued for later.
    ScriptingMethodPtr method = AnalyticsMethod(entry);
    if (method == nullptr)
        return;
    ManagedCall call;
    InitManagedCall(call, method);
    // Arguments go in after InitManagedCall and before the invoke, in the parameter order of the
    // managed method. The callback therefore has to match that signature in count, type and order.
    add(call);
    ScriptingExceptionPtr exception = nullptr;
    InvokeManagedCall(call, &exception);
    if (exception != nullptr)
        LogManagedException(exception, 0, nullptr, true);
}

void RemoteSettingsBeforeFetch()
{
    CallStatic(&AnalyticsScriptingClasses::remoteSettings_RemoteSettingsBeforeFetchFromServer, [](ManagedCall&) {});
}

void RemoteSettingsCompleted(bool fromServer, bool changed, int32_t status)
{
    CallStatic(&AnalyticsScriptingClasses::remoteSettings_RemoteSettingsUpdateCompleted, [&](ManagedCall& call) {
        ManagedCallAddBool(call, fromServer);
        ManagedCallAddBool(call, changed);
        ManagedCallAddInt(call, status);
    });
}

void RemoteSettingsUpdated(bool fromServer)
{
    CallStatic(&AnalyticsScriptingClasses::remoteSettings_RemoteSettingsUpdated, [&](ManagedCall& call) { ManagedCallAddBool(call, fromServer); });
}

void SessionStateChanged(int32_t sessionState, uint64_t sessionId, uint64_t elapsedMs, bool newSession)
{
    CallStatic(&AnalyticsScriptingClasses::analyticsSessionInfo_CallSessionStateChanged, [&](ManagedCall& call) {
        ManagedCallAddEnum(call, sessionState);
        // The managed call takes signed 64-bit values, so the casts keep the bits and not always
        // the number: an id of 18446744073709551615 arrives as -1.
        ManagedCallAddInt64(call, static_cast<int64_t>(sessionId));
        ManagedCallAddInt64(call, static_cast<int64_t>(elapsedMs));
        ManagedCallAddBool(call, newSession);
    });
}
}

void RegisterAnalyticsBindings()
{
    // All three callbacks are filled in before the receiver is handed over, so it is never
    // installed half set. Each of them ends in CallStatic and so tolerates scripting that is not
    // running yet.
    OrvanEngine::Analytics::RemoteSettingsReceiver receiver;
    receiver.beforeFetchFromServer = &RemoteSettingsBeforeFetch;
    receiver.updateCompleted = &RemoteSettingsCompleted;
    receiver.updated = &RemoteSettingsUpdated;
    OrvanEngine::Analytics::SetRemoteSettingsReceiver(receiver);
    OrvanEngine::Analytics::AnalyticsSessionService::SetScriptListener(&SessionStateChanged);

    // Each text is the full managed name, namespace and class, then "::" and the method. It must
    // change together with the managed declaration, as must the parameter list of the function
    // beside it; instance methods such as AddString take the object as an extra first parameter.
    RegisterInternalCall("OrvanEngine.Analytics.CustomEventData::Internal_Create", &CustomEventData_Internal_Create);
    RegisterInternalCall("OrvanEngine.Analytics.CustomEventData::Internal_Destroy", &CustomEventData_Internal_Destroy);
    RegisterInternalCall("OrvanEngine.Analytics.CustomEventData::AddString", &CustomEventData_AddString);
    RegisterInternalCall("OrvanEngine.Analytics.CustomEventData::AddInt32", &CustomEventData_AddInt32);
    RegisterInternalCall("OrvanEngine.Analytics.CustomEventData::AddUInt32", &CustomEventData_AddUInt32);
    RegisterInternalCall("OrvanEngine.Analytics.CustomEventData::AddInt64", &CustomEventData_AddInt64);
    RegisterInternalCall("OrvanEngine.Analytics.CustomEventData::AddUInt64", &CustomEventData_AddUInt64);
    RegisterInternalCall("OrvanEngine.Analytics.CustomEventData::AddBool", &CustomEventData_AddBool);
    RegisterInternalCall("OrvanEngine.Analytics.CustomEventData::AddDouble", &CustomEventData_AddDouble);
    RegisterInternalCall("OrvanEngine.Analytics.Analytics::IsInitialized", &Analytics_IsInitialized);
    RegisterInternalCall("OrvanEngine.Analytics.Analytics::SendCustomEventName", &Analytics_SendCustomEventName);
    RegisterInternalCall("OrvanEngine.Analytics.Analytics::SendCustomEvent", &Analytics_SendCustomEvent);
    RegisterInternalCall("OrvanEngine.RemoteConfigSettings::Internal_Destroy", &RemoteConfigSettings_Internal_Destroy);
    RegisterInternalCall("OrvanEngine.Advertisements.OrvanAdsSettings::get_enabled", &OrvanAdsSettings_get_enabled);
    RegisterInternalCall("OrvanEngine.Advertisements.OrvanAdsSettings::get_initializeOnStartup", &OrvanAdsSettings_get_initializeOnStartup);
    RegisterInternalCall("OrvanEngine.Advertisements.OrvanAdsSettings::get_testMode", &OrvanAdsSettings_get_testMode);
    RegisterInternalCall("OrvanEngine.Advertisements.OrvanAdsSettings::GetGameId", &OrvanAdsSettings_GetGameId);
}
