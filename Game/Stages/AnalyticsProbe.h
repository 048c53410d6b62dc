// The services stage's analytics probe: logs each analytics session change and each remote-settings update as
// they come, and after the first update sends one custom event more than the hourly limit the configuration gives
// its name, logging the last answer; then it logs one exception twice, for crash reporting to send once and count.
#pragma once
#include <cstdint>

#include "Managed/Engine/AnalyticsModule/RemoteSettings.h"
#include "Managed/Engine/CoreModule/GameObject.h"

namespace Game {

class AnalyticsProbe final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(AnalyticsProbe, Managed::OrvanEngine::MonoBehaviour)
    static constexpr const char* Prefix = "AnalyticsProbe: ";
    bool burstSent = false;
    static constexpr const char* BurstName = "ProbeBurst";
    // One more than the services configuration's hourly limit for BurstName.
    static constexpr int32_t BurstCount = 4;
    static constexpr const char* ExceptionMessage = "AnalyticsProbe: the probe's exception";

    void Awake();
    void OnDestroy();

private:
    static void OnSessionState(Managed::OrvanEngine::Analytics::AnalyticsSessionState state, int64_t sessionId, int64_t elapsedMs,
                               bool newSession);
    void OnRemoteSettingsUpdated();
    zorbel::Ref<Managed::OrvanEngine::Analytics::AnalyticsSessionInfo::SessionStateChanged> sessionHandler;
    zorbel::Ref<Managed::OrvanEngine::RemoteSettings::UpdatedEventHandler> updatedHandler;
};

void RegisterAnalyticsProbe(zorbel::ImageBuilder& b);

}  // namespace Game
