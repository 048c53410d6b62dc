/*
 * Two engine events drive this probe, and their handlers turn what they are told into prefixed log
 * lines. Awake subscribes and OnDestroy unsubscribes, with both delegates held in fields in
 * between. The first settings update also runs the burst and the exceptions, guarded by burstSent;
 * later updates add just their own line.
 */
#include "Game/Stages/AnalyticsProbe.h"

#include <string>

#include "Game/GameImage.h"
#include "Managed/Engine/AnalyticsModule/Analytics.h"
#include "Managed/Engine/CoreModule/Debug.h"

namespace Game {

using Managed::OrvanEngine::RemoteSettings;
using Managed::OrvanEngine::Analytics::AnalyticsSessionInfo;
using Managed::OrvanEngine::Analytics::AnalyticsSessionState;

namespace {
void WriteAnalyticsProbeLine(const std::string& text) {
    Managed::OrvanEngine::Debug::Log(zorbel::Ref<Managed::System::Object>(Managed::System::String::FromUtf8(AnalyticsProbe::Prefix + text)));
}
}  // namespace

// Static, so the lambda in Awake captures no component. The state is written as its number; the id
// and the elapsed time are accepted but not logged.
void AnalyticsProbe::OnSessionState(AnalyticsSessionState state, int64_t, int64_t, bool newSession) {
    WriteAnalyticsProbeLine("session state " + std::to_string(static_cast<int32_t>(state)) + (newSession ? " new" : ""));
}

void AnalyticsProbe::OnRemoteSettingsUpdated() {
    WriteAnalyticsProbeLine("remote settings updated");
    if (burstSent) return;
    // Set before the events go out, so an update that arrives during the burst or after it stops
    // at the check above.
    burstSent = true;
    const zorbel::Ref<Managed::System::String> name = Managed::System::String::FromUtf8(BurstName);
    int32_t answer = 0;
    // Each pass overwrites answer, so the line below reports the fourth send, the one past the
    // limit of three.
    for (int32_t i = 0; i < BurstCount; ++i) answer = Managed::OrvanEngine::Analytics::Analytics::CustomEvent(name);
    WriteAnalyticsProbeLine("burst of " + std::to_string(BurstCount) + " answered " + std::to_string(answer));
    // Both passes build a new exception object with the same type and message; nothing is thrown,
    // so the handler runs on to its end.
    for (int32_t i = 0; i < 2; ++i)
        Managed::OrvanEngine::Debug::LogException(
            zorbel::New<Managed::System::InvalidOperationException>(Managed::System::String::FromUtf8(ExceptionMessage)));
}

void AnalyticsProbe::Awake() {
    sessionHandler = AnalyticsSessionInfo::SessionStateChanged::FromLambda(
        [](AnalyticsSessionState state, int64_t id, int64_t elapsed, bool newSession) { OnSessionState(state, id, elapsed, newSession); });
    AnalyticsSessionInfo::add_sessionStateChanged(sessionHandler);
    updatedHandler = RemoteSettings::UpdatedEventHandler::FromLambda([self = zorbel::Ref<AnalyticsProbe>(this)] {
        if (!zorbel::IsNull(self)) self->OnRemoteSettingsUpdated();
    });
    RemoteSettings::add_Updated(updatedHandler);
}

void AnalyticsProbe::OnDestroy() {
    // Removal needs the very delegates that were added, which is why Awake keeps them in fields.
    AnalyticsSessionInfo::remove_sessionStateChanged(sessionHandler);
    RemoteSettings::remove_Updated(updatedHandler);
}

ZORBEL_CLASS_BEGIN(AnalyticsProbe, "", "AnalyticsProbe", GameImage)
    ZORBEL_FIELD(burstSent, zorbel::kPrivate)
    ZORBEL_FIELD(sessionHandler, zorbel::kPrivate)
    ZORBEL_FIELD(updatedHandler, zorbel::kPrivate)
    ZORBEL_METHOD(Awake, zorbel::kPrivate)
    ZORBEL_METHOD(OnDestroy, zorbel::kPrivate)
ZORBEL_CLASS_END()

void RegisterAnalyticsProbe(zorbel::ImageBuilder& b) { b.Add<AnalyticsProbe>(); }

}  // namespace Game
