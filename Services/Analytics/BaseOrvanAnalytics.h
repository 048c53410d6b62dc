#pragma once
// The heart of the player's usage analytics: follows the session that the session service keeps,
// runs the state machine Idle, Starting, Configuring, Running, Paused, Stopped, fetches the remote
// configuration once per start and turns life-cycle moments into events. Every event passes
// through one submission path that serializes it and hands it to the dispatcher service, or keeps
// it until the core runs.
//
// Threads: the state handlers, the session callback, the frame update and the applying of a
// configuration run on the main thread; what the dispatcher service reports on its worker is
// handed to the main thread before it touches the core's state. SubmitEvent may be called from
// any thread.
#include <atomic>
#include <cstdint>
#include <map>
#include <vector>

#include "Runtime/Core/CoreString.h"
#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Threads/Mutex.h"
#include "Services/Analytics/AnalyticsClock.h"
#include "Services/Analytics/AnalyticsConfig.h"
#include "Services/Analytics/AnalyticsEvents.h"
#include "Services/Analytics/ConfigRegistry.h"
#include "Services/Analytics/ContinuousEventManager.h"
#include "Services/Analytics/DispatchConfig.h"
#include "Services/Analytics/DispatcherService.h"
#include "Services/Analytics/PersistentValues.h"
#include "Services/Analytics/SessionHeader.h"

namespace OrvanEngine::Analytics
{
struct AnalyticsSerializedEvent;

// The device facts seen last in this process.
struct DeviceState
{
    core::string osVersion;
    core::string appVersion;
    core::string engineVersion;
    bool modifiedDevice = false;
    bool debugBuild = false;
};

// Events of one name counted in an hour window.
struct LimitCounter
{
    uint32_t count = 0;
    uint32_t dropped = 0;
    uint64_t windowStart = 0;    // startup clock, milliseconds
};

class BaseOrvanAnalytics : public IDispatcherServiceListener
{
public:
    enum State : int32_t { kIdle = 0, kStarting = 1, kConfiguring = 2, kRunning = 3, kPaused = 4, kStopped = 5 };
    static constexpr uint32_t kHourMs = 3600000;

    explicit BaseOrvanAnalytics(BasePersistentValues* values);
    virtual ~BaseOrvanAnalytics();
    BaseOrvanAnalytics(const BaseOrvanAnalytics&) = delete;
    BaseOrvanAnalytics& operator=(const BaseOrvanAnalytics&) = delete;

    // The dispatcher service's reports (its worker thread).
    void OnConfigDownloaded(const core::string& fileName, const core::string& etag, bool changed, uint32_t status) override;
    void OnFileRead(const core::string& fileName, const core::string& contents, bool ok) override;
    bool OnDispatcherFlushed() override;
    void OnBatchSending(const core::string&, const core::string&, uint32_t) override {}
    void OnBatchResponse(const core::string&, const core::string&, uint32_t, uint32_t) override {}
    void OnContainerClosed(const core::string&, const dynamic_array<core::string>&, const dynamic_array<uint32_t>&) override {}

    virtual bool Shutdown();
    // An empty service name is the default one.
    virtual bool SubmitEvent(BaseAnalyticsEvent& event, const core::string& serviceName, int32_t version, bool force);
    virtual bool SendEvent(BaseAnalyticsEvent& event, bool force);
    virtual uint64_t GetPreviousSessionId() = 0;
    virtual void SetupServiceType() = 0;
    virtual bool IsCoreStatsEnabled() = 0;
    virtual void OnStart();
    virtual void OnConfigure();
    virtual void OnRunning();
    virtual void ReportRunning();
    virtual void OnPause();
    virtual void OnStop();
    virtual void SendRunningEvent(BaseAnalyticsEventWithParam& event);
    virtual bool SendEventForced(BaseAnalyticsEvent& event);
    virtual void ApplyConnectConfig(const core::string& sectionName, const JsonValue& root);
    virtual core::string WriteCommonHeader();

    // From the session service: 0 stopped, 1 started, 2 paused, 3 resumed.
    void OnSessionStateChanged(int32_t sessionState, uint64_t sessionId);
    bool ReadServiceSettings();
    // The state machine; refused (false) while a transition runs or by the transition rules.
    bool RequestState(int32_t target);
    // Once a frame (main thread).
    void Update();

    // The hourly window step shared by the event limits; false when the event is over the limit
    // (the first refusal of a window sends the limit-reached event).
    bool CountEventInWindow(uint32_t maxPerHour, LimitCounter& counter, const core::string& name, bool custom);
    // Unix milliseconds of the analytics clock.
    uint64_t GetUnixTimeMs() const { return AnalyticsClockOrSystem().WallMilliseconds(); }
    ContinuousEvent::Manager& GetContinuousEvents() { return continuousEvents; }
    // 0 accepted, 2 not a known event or disabled, 4 name too long, 5 over the hourly limit.
    int32_t CheckEventLimit(const core::string& name);
    // The limits of the continuous events, by event name.
    LimitEventMap& GetBuiltinLimits() { return builtinLimits; }
    const core::string& GetDefaultServiceName() const { return defaultServiceName; }

    // Tests give the core and its dispatcher service a clock of their own.
    void SetClock(const AnalyticsClock* analyticsClock);
    int32_t GetState() const { return state.load(std::memory_order_acquire); }
    const AnalyticsConfig& GetConfig() const { return config; }
    const SessionHeader& GetSessionHeader() const { return sessionHeader; }
    DispatcherService& GetDispatcherService() { return dispatcherService; }
    ConfigRegistry& GetConfigRegistry() { return *configRegistry; }
    BasePersistentValues& GetPersistentValues() { return *persistentValues; }
    bool IsConfigReady() const { return configReady; }
    int32_t GetProtocolVersion() const { return protocolVersion; }
    size_t PendingEventCount();

protected:
    const AnalyticsClock& AnalyticsClockOrSystem() const { return clock != nullptr ? *clock : AnalyticsClock::System(); }
    uint64_t StartupMicroseconds() const { return static_cast<uint64_t>(AnalyticsClockOrSystem().StartupSeconds() * 1000000.0); }
    // Applies what the worker read, on the main thread.
    void ApplyFileRead(const core::string& contents, bool ok);
    void ApplyConfigDownloaded(const core::string& etag, uint32_t status);
    void SendConfigRequest();
    void OnConfigApplied();
    void LoadPersistentValues();
    void SavePersistentValues();
    void SendAppRunning();
    // Sends the device-information events when the device or build changed.
    void CheckDeviceInfo(bool installed);
    void DropPendingEvents();
    // Runs the handler on the main thread queue; dropped when the core is gone by then.
    void PostToMainThread(int32_t kind, const core::string& text, bool flag, uint32_t status);
    static void RunPostedJob(void* serial);
    void RunPostedResults();

    // What the worker handed over, in order, until the main thread runs it.
    struct PostedResult
    {
        int32_t kind;
        core::string text;
        bool flag;
        uint32_t status;
    };
    Mutex postedMutex;
    std::vector<PostedResult> postedResults;

    std::atomic<int32_t> state{kIdle};
    int32_t defaultProtocol = 0;
    int32_t protocolVersion = 1;
    uint64_t startTimeUs = 0;
    core::string defaultServiceName{"analytics"};
    core::string appId;
    core::string cloudProjectId;
    core::string localProjectId;
    int32_t configStatus = -1;
    bool configFromServer = false;
    bool valuesLoaded = false;
    uint32_t runningMark = 0;
    uint32_t runningIndex = 0;
    double lastTickTime = 0;
    int32_t runningInterval = 3600;
    bool tickEnabled = false;
    bool newSession = false;
    bool requestConfigAtStart = true;
    bool useDataFiles = false;
    bool configReady = false;
    bool configRequestScheduled = false;
    bool analyticsEnabled = true;
    bool inTransition = false;
    core::string defaultConfigUrl;
    core::string defaultEventsUrl;
    core::string defaultNewEventsUrl;
    core::string configRequestBody;
    DispatchConfig dispatchConfig;
    DispatcherService dispatcherService;
    Mutex pendingMutex;
    int32_t testInitMode = 0;
    SessionHeader sessionHeader;
    ConfigRegistry* configRegistry = nullptr;
    AnalyticsConfig config;
    BasePersistentValues* persistentValues;
    LimitEventMap builtinLimits;
    ContinuousEvent::Manager continuousEvents{*this};
    std::map<core::string, LimitCounter> limitCounters;
    DeviceState lastDeviceState;
    dynamic_array<AnalyticsSerializedEvent*> pendingEvents{kMemDynamicArray};
    const AnalyticsClock* clock = nullptr;
    bool connectSubscribed = false;
    uint64_t serial;
};
}
