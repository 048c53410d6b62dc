#pragma once
// Decides when an analytics session starts, pauses, resumes and stops, numbers the sessions and
// keeps the installation's cloud user id, all in the player preferences. Every change is announced
// on the global session-state hook. Main thread only.
#include <cstdint>

#include "Runtime/Core/CoreString.h"

namespace OrvanEngine::Analytics
{
class AnalyticsSessionService
{
public:
    // Scripts hear each state change through this (state, session id, elapsed ms, new session); null: nobody.
    using ScriptListener = void (*)(int32_t sessionState, uint64_t sessionId, uint64_t elapsedMs, bool newSession);
    static void SetScriptListener(ScriptListener listener);

    enum State : int32_t { kStopped = 0, kStarted = 1, kPaused = 2, kResumed = 3 };
    static constexpr uint64_t kNewSessionAfterMs = 1800000;
    static constexpr const char* kCloudUserIdKey = "orvan.cloud_userid";
    static constexpr const char* kSessionIdKey = "orvan.player_sessionid";
    static constexpr const char* kSessionCountKey = "orvan.player_session_count";
    static constexpr const char* kValuesKey = "orvan.analytics_values";

    // The milliseconds of the startup clock; the engine's own when not set.
    using ClockFunction = uint64_t (*)();
    explicit AnalyticsSessionService(ClockFunction clock = nullptr);
    ~AnalyticsSessionService();
    AnalyticsSessionService(const AnalyticsSessionService&) = delete;
    AnalyticsSessionService& operator=(const AnalyticsSessionService&) = delete;

    // The single instance of the process, made at online-services start-up and released at shutdown.
    static void Create();
    static void Release();
    static AnalyticsSessionService* GetSessionService();

    // Subscribes to the engine's pause, quit, clean-up and scene-loaded hooks and the preferences'
    // delete-all guard; once.
    void Register();
    void Unregister();

    void SetState(int32_t newState);
    uint64_t GetElapsedMs() const;
    // From the preferences, else an older analytics file, else a new one (stored).
    const core::string& GetCloudUserId();

    int32_t GetSessionState() const { return sessionState; }
    uint64_t GetSessionId() const { return sessionId; }
    uint64_t GetPreviousSessionId() const { return previousSessionId; }
    uint64_t GetSessionCount() const { return sessionCount; }

    // The preference as an unsigned decimal (0 for none, a minus sign or text that is no number).
    static uint64_t ReadPreferenceNumber(const char* key, uint64_t fallback);
    static void WritePreferenceNumber(const char* key, uint64_t value);

private:
    uint64_t Now() const;

    ClockFunction clock;
    bool registered = false;
    int32_t sessionState = kStopped;
    uint64_t sessionId = 0;
    uint64_t previousSessionId = 0;
    uint64_t sessionCount = 0;
    uint64_t elapsedMs = 0;
    uint64_t resumeTimeMs = 0;
    uint64_t pauseTimeMs = 0;
    // A start at time 0 of the startup clock is a start all the same: a flag, not a zero time, says none came yet.
    bool resumeTimeSet = false;
    core::string cloudUserId;
};
}
