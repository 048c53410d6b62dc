#include "Managed/Engine/AnalyticsModule/RemoteSettings.h"

#include "Managed/Engine/CoreModule/NativeCall.h"
#include "Zorbel/Api.h"
#include "Zorbel/Exception.h"
#include "Zorbel/Metadata.h"

namespace Managed::OrvanEngine {

void RemoteSettings::RemoteSettingsUpdated(bool) {
    if (Ref<UpdatedEventHandler> handlers = Events::ReadDelegateField(Updated); handlers.Object()) handlers->Invoke();
}

void RemoteSettings::RemoteSettingsBeforeFetchFromServer() {
    if (Ref<UpdatedEventHandler> handlers = Events::ReadDelegateField(BeforeFetchFromServer); handlers.Object()) handlers->Invoke();
}

void RemoteSettings::RemoteSettingsUpdateCompleted(bool wasLastUpdatedFromServer, bool settingsChanged, int32_t serverResponse) {
    if (Ref<UpdateCompletedHandler> handlers = Events::ReadDelegateField(Completed); handlers.Object())
        handlers->Invoke(wasLastUpdatedFromServer, settingsChanged, serverResponse);
}

void RemoteConfigSettings::Internal_Destroy(intptr_t handle) {
    ZORBEL_ICALL(void(intptr_t), "OrvanEngine.RemoteConfigSettings::Internal_Destroy(System.IntPtr)")(handle);
}

void RemoteConfigSettings::Release() {
    if (m_Ptr.value == 0) return;
    Internal_Destroy(m_Ptr.value);
    m_Ptr.value = 0;
}

void RemoteConfigSettings::Dispose() {
    Release();
    zorbel::SuppressFinalize(this);
}

void RemoteConfigSettings::Finalize() {
    try {
        Release();
    } catch (const zorbel::ManagedException&) {
        // The record is gone either way; the base finaliser still runs.
    }
    System::Object::Finalize();
}

void RemoteConfigSettings::RemoteConfigSettingsUpdated(bool wasLastUpdatedFromServer) {
    if (Ref<UpdatedHandler> handlers = Events::ReadDelegateField(Updated); handlers.Object()) handlers->Invoke(wasLastUpdatedFromServer);
}

ZORBEL_CLASS_BEGIN(RemoteConfigSettings, "OrvanEngine", "RemoteConfigSettings", OrvanAnalyticsModuleImage)
    ZORBEL_FIELD(m_Ptr, zorbel::kAssembly)
    ZORBEL_FIELD(Updated, zorbel::kPrivate)
    ZORBEL_METHOD(add_Updated, zorbel::kPublic)
    ZORBEL_METHOD(remove_Updated, zorbel::kPublic)
    ZORBEL_METHOD(Dispose, zorbel::kPublic)
    ZORBEL_METHOD(RemoteConfigSettingsUpdated, zorbel::kAssembly)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(RemoteSettings, "OrvanEngine", "RemoteSettings", OrvanAnalyticsModuleImage)
    ZORBEL_STATIC_FIELD(Updated, zorbel::kPrivate)
    ZORBEL_STATIC_FIELD(BeforeFetchFromServer, zorbel::kPrivate)
    ZORBEL_STATIC_FIELD(Completed, zorbel::kPrivate)
    ZORBEL_METHOD(add_Updated, zorbel::kPublic)
    ZORBEL_METHOD(remove_Updated, zorbel::kPublic)
    ZORBEL_METHOD(add_BeforeFetchFromServer, zorbel::kPublic)
    ZORBEL_METHOD(remove_BeforeFetchFromServer, zorbel::kPublic)
    ZORBEL_METHOD(add_Completed, zorbel::kPublic)
    ZORBEL_METHOD(remove_Completed, zorbel::kPublic)
    ZORBEL_METHOD(RemoteSettingsUpdated, zorbel::kAssembly)
    ZORBEL_METHOD(RemoteSettingsBeforeFetchFromServer, zorbel::kAssembly)
    ZORBEL_METHOD(RemoteSettingsUpdateCompleted, zorbel::kAssembly)
ZORBEL_CLASS_END()

}  // namespace Managed::OrvanEngine

namespace Managed::OrvanEngine::Analytics {

void AnalyticsSessionInfo::CallSessionStateChanged(AnalyticsSessionState sessionState, int64_t sessionId, int64_t sessionElapsedTime,
                                                   bool sessionChanged) {
    if (Ref<SessionStateChanged> handlers = Events::ReadDelegateField(sessionStateChanged); handlers.Object())
        handlers->Invoke(sessionState, sessionId, sessionElapsedTime, sessionChanged);
}

ZORBEL_CLASS_BEGIN(AnalyticsSessionInfo, "OrvanEngine.Analytics", "AnalyticsSessionInfo", OrvanAnalyticsModuleImage)
    ZORBEL_STATIC_FIELD(sessionStateChanged, zorbel::kPrivate)
    ZORBEL_METHOD(add_sessionStateChanged, zorbel::kPublic)
    ZORBEL_METHOD(remove_sessionStateChanged, zorbel::kPublic)
    ZORBEL_METHOD(CallSessionStateChanged, zorbel::kAssembly)
ZORBEL_CLASS_END()

void RegisterRemoteSettingsClasses(zorbel::ImageBuilder& b) {
    b.Add<::Managed::OrvanEngine::RemoteConfigSettings>();
    b.Add<::Managed::OrvanEngine::RemoteSettings>();
    b.Add<AnalyticsSessionState>();
    b.Add<AnalyticsSessionInfo>();
}

}  // namespace Managed::OrvanEngine::Analytics

using Managed::OrvanEngine::Analytics::AnalyticsSessionState;

ZORBEL_ENUM_BEGIN(AnalyticsSessionState, "OrvanEngine.Analytics", "AnalyticsSessionState", OrvanAnalyticsModuleImage)
    ZORBEL_ENUM_VALUE(kSessionStopped)
    ZORBEL_ENUM_VALUE(kSessionStarted)
    ZORBEL_ENUM_VALUE(kSessionPaused)
    ZORBEL_ENUM_VALUE(kSessionResumed)
ZORBEL_ENUM_END()
