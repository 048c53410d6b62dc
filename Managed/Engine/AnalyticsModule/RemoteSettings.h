// The events through which the engine tells scripts of remote-settings fetches and updates, and of analytics
// session changes.
#pragma once
#include <cstddef>
#include <cstdint>

#include "Managed/Engine/AnalyticsModule/Analytics.h"
#include "Managed/Engine/CoreModule/EventActions.h"

namespace Managed::OrvanEngine {

using zorbel::Ref;

class RemoteSettings final : public System::Object {
    ZORBEL_CLASS(RemoteSettings, System::Object)
    using UpdatedEventHandler = System::Action<>;
    using UpdateCompletedHandler = System::Action<bool, bool, int32_t>;

    static void add_Updated(Ref<UpdatedEventHandler> value) { Events::AddToDelegateField(Updated, value); }
    static void remove_Updated(Ref<UpdatedEventHandler> value) { Events::RemoveFromDelegateField(Updated, value); }
    static void add_BeforeFetchFromServer(Ref<UpdatedEventHandler> value) { Events::AddToDelegateField(BeforeFetchFromServer, value); }
    static void remove_BeforeFetchFromServer(Ref<UpdatedEventHandler> value)
    {
        Events::RemoveFromDelegateField(BeforeFetchFromServer, value);
    }
    static void add_Completed(Ref<UpdateCompletedHandler> value) { Events::AddToDelegateField(Completed, value); }
    static void remove_Completed(Ref<UpdateCompletedHandler> value) { Events::RemoveFromDelegateField(Completed, value); }

    // Called by the engine by name. The from-server flag is not passed on.
    static void RemoteSettingsUpdated(bool wasLastUpdatedFromServer);
    static void RemoteSettingsBeforeFetchFromServer();
    static void RemoteSettingsUpdateCompleted(bool wasLastUpdatedFromServer, bool settingsChanged, int32_t serverResponse);

    static inline Ref<UpdatedEventHandler> Updated;
    static inline Ref<UpdatedEventHandler> BeforeFetchFromServer;
    static inline Ref<UpdateCompletedHandler> Completed;
};

// Owns one native remote-settings record; the first field is its address, 0 once released.
class RemoteConfigSettings final : public System::Object {
    ZORBEL_CLASS(RemoteConfigSettings, System::Object)
    using UpdatedHandler = System::Action<bool>;
    System::IntPtr m_Ptr;
    Ref<UpdatedHandler> Updated;

    void add_Updated(Ref<UpdatedHandler> value) { Events::AddToDelegateField(Updated, value); }
    void remove_Updated(Ref<UpdatedHandler> value) { Events::RemoveFromDelegateField(Updated, value); }
    void Dispose();
    void Finalize() override;
    // Called by the engine by name.
    void RemoteConfigSettingsUpdated(bool wasLastUpdatedFromServer);

    static void Internal_Destroy(intptr_t handle);

private:
    void Release();
};
static_assert(offsetof(RemoteConfigSettings, m_Ptr) == 16);

}  // namespace Managed::OrvanEngine

namespace Managed::OrvanEngine::Analytics {

enum class AnalyticsSessionState : int32_t { kSessionStopped = 0, kSessionStarted = 1, kSessionPaused = 2, kSessionResumed = 3 };

class AnalyticsSessionInfo final : public System::Object {
    ZORBEL_CLASS(AnalyticsSessionInfo, System::Object)
    using SessionStateChanged = System::Action<AnalyticsSessionState, int64_t, int64_t, bool>;

    static void add_sessionStateChanged(Ref<SessionStateChanged> value) { Events::AddToDelegateField(sessionStateChanged, value); }
    static void remove_sessionStateChanged(Ref<SessionStateChanged> value)
    {
        Events::RemoveFromDelegateField(sessionStateChanged, value);
    }
    // Called by the engine by name.
    static void CallSessionStateChanged(AnalyticsSessionState sessionState, int64_t sessionId, int64_t sessionElapsedTime,
                                        bool sessionChanged);

    static inline Ref<SessionStateChanged> sessionStateChanged;
};

}  // namespace Managed::OrvanEngine::Analytics

ZORBEL_ENUM_DECL(Managed::OrvanEngine::Analytics::AnalyticsSessionState)
