/*
 * Tracks the player's session as a small state machine fed by engine callbacks: scene loads start
 * it, pauses suspend and resume it, and quitting, cleanup or a domain unload stop it. SetState is
 * where all of these meet; it decides whether a new session begins, stores its id and count in the
 * preferences, and then tells the global subscribers and the script listener. The service also
 * supplies a lasting user id, and it carries the stored ids over a deletion of all preferences.
 */
#include "Services/Analytics/AnalyticsSessionService.h"

#include <atomic>
#include <cctype>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>

#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/Core/HashFunctions.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Misc/PreferenceStore.h"
#include "Runtime/Mono/Bindings/PlayerPrefsCallbacks.h"
#include "Services/Analytics/AnalyticsClock.h"
#include "Services/Analytics/AnalyticsEnvironment.h"
#include "Services/Connect/OrvanConnectSettings.h"

namespace OrvanEngine::Analytics
{
namespace
{
std::atomic<AnalyticsSessionService::ScriptListener> s_ScriptListener{nullptr};
AnalyticsSessionService* s_SessionService = nullptr;
constexpr const char* kNoUserId = "00000000000000000000000000000000";

// What a deletion of every preference must keep, read just before it.
struct KeptIds
{
    core::string cloudUserId;
    uint64_t sessionId = 0;
    uint64_t sessionCount = 0;
};
KeptIds s_KeptIds;

uint64_t EngineClockMs()
{
    return AnalyticsClock::System().StartupMilliseconds();
}

core::string GetPreference(const char* key, const core::string& fallback)
{
    const PreferenceStore& store = GetPreferenceStore();
    // The store's functions may be unset; reads then give the fallback, and writes and flushes do
    // nothing.
    if (store.getPreferenceString == nullptr)
        return fallback;
    return store.getPreferenceString(core::string(key), fallback);
}

void SetPreference(const char* key, const core::string& value)
{
    const PreferenceStore& store = GetPreferenceStore();
    if (store.setPreferenceString != nullptr)
        store.setPreferenceString(core::string(key), value);
}

void FlushPreferences()
{
    const PreferenceStore& store = GetPreferenceStore();
    if (store.flushPlayerPrefs != nullptr)
        store.flushPlayerPrefs();
}

void OnPauseChanged(const void* service, bool paused)
{
    static_cast<AnalyticsSessionService*>(const_cast<void*>(service))->SetState(paused ? AnalyticsSessionService::kPaused : AnalyticsSessionService::kResumed);
}

// Serves three callbacks that may follow one another during shutdown. The first one stops the
// session; SetState ignores the others because the state is unchanged.
void OnSessionStop(const void* service)
{
    static_cast<AnalyticsSessionService*>(const_cast<void*>(service))->SetState(AnalyticsSessionService::kStopped);
}

void OnSceneLoaded(const void* service, int, AwakeFromLoadQueue&, int loadKind)
{
    // The first scene's load (kind 2) starts a session; kind 4 is not a load this player makes.
    if (loadKind == 2 || loadKind == 4)
        static_cast<AnalyticsSessionService*>(const_cast<void*>(service))->SetState(AnalyticsSessionService::kStarted);
}

// Called with false before the deletion and with true after it. Ids that were empty or 0
// beforehand are not written back, so the deletion creates no new entries for them.
void OnDeleteAllPreferences(bool done)
{
    if (!done)
    {
        s_KeptIds.cloudUserId = GetPreference(AnalyticsSessionService::kCloudUserIdKey, core::string());
        s_KeptIds.sessionId = AnalyticsSessionService::ReadPreferenceNumber(AnalyticsSessionService::kSessionIdKey, 0);
        s_KeptIds.sessionCount = AnalyticsSessionService::ReadPreferenceNumber(AnalyticsSessionService::kSessionCountKey, 0);
        return;
    }
    if (!s_KeptIds.cloudUserId.empty())
        SetPreference(AnalyticsSessionService::kCloudUserIdKey, s_KeptIds.cloudUserId);
    if (s_KeptIds.sessionId != 0)
        AnalyticsSessionService::WritePreferenceNumber(AnalyticsSessionService::kSessionIdKey, s_KeptIds.sessionId);
    if (s_KeptIds.sessionCount != 0)
        AnalyticsSessionService::WritePreferenceNumber(AnalyticsSessionService::kSessionCountKey, s_KeptIds.sessionCount);
}
}

AnalyticsSessionService::AnalyticsSessionService(ClockFunction clockFunction) : clock(clockFunction)
{
}

AnalyticsSessionService::~AnalyticsSessionService()
{
    Unregister();
}

void AnalyticsSessionService::Create()
{
    if (s_SessionService != nullptr)
        return;
    s_SessionService = ORVAN_NEW(AnalyticsSessionService, kMemDefault);
    s_SessionService->Register();
}

void AnalyticsSessionService::Release()
{
    if (s_SessionService == nullptr)
        return;
    // The destructor calls Unregister too, where the registered flag makes the second call do
    // nothing.
    s_SessionService->Unregister();
    ORVAN_DELETE(s_SessionService, kMemDefault);
    s_SessionService = nullptr;
}

AnalyticsSessionService* AnalyticsSessionService::GetSessionService()
{
    return s_SessionService;
}

void AnalyticsSessionService::Register()
{
    if (registered)
        return;
    registered = true;
    GlobalCallbacks& callbacks = GetGlobalCallbacks();
    callbacks.playerPauseChanged.Register(nullptr, &OnPauseChanged, this);
    callbacks.playerQuitting.Register(nullptr, &OnSessionStop, this);
    callbacks.engineCleanupBegin.Register(nullptr, &OnSessionStop, this);
    callbacks.domainUnloading.Register(nullptr, &OnSessionStop, this);
    callbacks.sceneLoadedAfterAwake.Register(nullptr, &OnSceneLoaded, this);
    // This callback takes no service pointer, which is why the kept ids live at file level.
    GetPlayerPrefsDeleteAllCallbacks().Register(&OnDeleteAllPreferences);
}

void AnalyticsSessionService::Unregister()
{
    if (!registered)
        return;
    registered = false;
    GlobalCallbacks& callbacks = GetGlobalCallbacks();
    callbacks.playerPauseChanged.Unregister(&OnPauseChanged, this);
    callbacks.playerQuitting.Unregister(&OnSessionStop, this);
    callbacks.engineCleanupBegin.Unregister(&OnSessionStop, this);
    callbacks.domainUnloading.Unregister(&OnSessionStop, this);
    callbacks.sceneLoadedAfterAwake.Unregister(&OnSceneLoaded, this);
    GetPlayerPrefsDeleteAllCallbacks().Unregister(&OnDeleteAllPreferences);
}

uint64_t AnalyticsSessionService::Now() const
{
    return clock != nullptr ? clock() : EngineClockMs();
}

// Skips leading white space, accepts a plus sign and stops at the first character that is not a
// digit, so " +42abc" gives 42. Stored text without leading digits gives 0, not the fallback, and
// so does a negative number. Values beyond 64 bits wrap around.
uint64_t AnalyticsSessionService::ReadPreferenceNumber(const char* key, uint64_t fallback)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%" PRIu64, fallback);
    const core::string value = GetPreference(key, core::string(text));
    const char* p = value.c_str();
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\f' || *p == '\v')
        ++p;
    if (*p == '-')
        return 0;
    if (*p == '+')
        ++p;
    uint64_t number = 0;
    for (; *p >= '0' && *p <= '9'; ++p)
        number = number * 10 + static_cast<uint64_t>(*p - '0');
    return number;
}

void AnalyticsSessionService::WritePreferenceNumber(const char* key, uint64_t value)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%llu", static_cast<unsigned long long>(value));
    SetPreference(key, core::string(text));
}

void AnalyticsSessionService::SetState(int32_t newState)
{
    // Repeated states are dropped, and a stopped session can be left only by a start: a resume
    // arriving after the stop has no effect.
    if (newState == sessionState || (sessionState == kStopped && newState != kStarted))
        return;
    const uint64_t now = Now();
    sessionState = newState;
    bool isNewSession = false;
    if (newState == kStarted || newState == kResumed)
    {
        resumeTimeMs = now;
        resumeTimeSet = true;
        // A start always opens a new session; a resume does so only after a long enough pause or
        // when there is no id yet. The signed comparison covers a clock that went backwards: with
        // a pause at 5000 and now at 4000 the difference is -1000, not a huge unsigned number.
        if (static_cast<int64_t>(now - pauseTimeMs) > static_cast<int64_t>(kNewSessionAfterMs) || newState == kStarted || sessionId == 0)
        {
            elapsedMs = 0;
            uint8_t uuid[16] = {};
            CreateAnalyticsUuid(uuid);
            // Clearing the top bit keeps the id within the positive range of a signed 64-bit
            // integer: 0x8000000000000005 becomes 5.
            sessionId = ComputeHash64(uuid, sizeof(uuid)) & ~(uint64_t(1) << 63);
            // Has to be read before the new id is written under the same key below.
            previousSessionId = ReadPreferenceNumber(kSessionIdKey, 0);
            // The count in memory is the fallback, so counting goes on without a stored value: 4
            // in memory becomes 5.
            sessionCount = ReadPreferenceNumber(kSessionCountKey, sessionCount) + 1;
            WritePreferenceNumber(kSessionCountKey, sessionCount);
            WritePreferenceNumber(kSessionIdKey, sessionId);
            FlushPreferences();
            isNewSession = true;
        }
    }
    else
    {
        if (resumeTimeSet)
            elapsedMs += now - resumeTimeMs;
        pauseTimeMs = now;
    }
    // The members are already updated, so a subscriber that queries the service sees the new
    // state. Only the script listener is told whether the session is new.
    GetGlobalCallbacks().analyticsSessionStateChanged.Invoke(sessionState, sessionId, elapsedMs);
    if (ScriptListener listener = s_ScriptListener.load(std::memory_order_acquire))
        listener(sessionState, sessionId, elapsedMs, isNewSession);
}

void AnalyticsSessionService::SetScriptListener(ScriptListener listener)
{
    s_ScriptListener.store(listener, std::memory_order_release);
}

uint64_t AnalyticsSessionService::GetElapsedMs() const
{
    // While running, the stretch since the last start or resume is added without being stored:
    // 3000 accumulated, resumed at 6000 and now 6500 gives 3500.
    if (sessionState == kStarted || sessionState == kResumed)
        return elapsedMs + (resumeTimeSet ? Now() - resumeTimeMs : 0);
    return elapsedMs;
}

// Tries the cached id, the stored preference, the legacy id and finally a newly made one, and
// caches what it finds. A stored id equal to kNoUserId counts as missing. The returned reference
// is to a member, so it is valid only as long as the service.
const core::string& AnalyticsSessionService::GetCloudUserId()
{
    if (!cloudUserId.empty())
        return cloudUserId;
    cloudUserId = GetPreference(kCloudUserIdKey, core::string());
    if (!cloudUserId.empty() && cloudUserId != core::string(kNoUserId))
        return cloudUserId;
    cloudUserId = GetLegacyAnalyticsUserId();
    if (!cloudUserId.empty())
    {
        SetPreference(kCloudUserIdKey, cloudUserId);
        return cloudUserId;
    }
    uint8_t uuid[16] = {};
    CreateAnalyticsUuid(uuid);
    uint32_t words[4];
    for (int i = 0; i < 4; ++i)
        words[i] = uint32_t(uuid[i * 4]) | uint32_t(uuid[i * 4 + 1]) << 8 | uint32_t(uuid[i * 4 + 2]) << 16 | uint32_t(uuid[i * 4 + 3]) << 24;
    cloudUserId = GuidText(words);
    SetPreference(kCloudUserIdKey, cloudUserId);
    FlushPreferences();
    return cloudUserId;
}
}
