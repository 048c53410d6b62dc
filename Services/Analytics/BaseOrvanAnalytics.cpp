/*
 * Drives an analytics core through the states idle, starting, configuring, running, paused and
 * stopped. Session changes enter through OnSessionStateChanged, RequestState decides which step is
 * legal, and one On... method performs it. Configuring takes two passes over the "config" file,
 * one on the text already there and one after a download, before OnRunning starts the event queue
 * and dispatcher. Results from the dispatcher are parked in postedResults and applied on the main
 * thread, so the state and configuration fields change there. Events are serialized in SubmitEvent
 * and either go straight to the dispatcher or wait in pendingEvents until OnRunning hands them
 * over.
 */
#include "Services/Analytics/BaseOrvanAnalytics.h"

#include <ctime>
#include <map>

#include "Runtime/Files/DataFolders.h"
#include "Runtime/Jobs/BackgroundJobQueue.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Misc/PreferenceStore.h"
#include "Services/Analytics/AnalyticsEnvironment.h"
#include "Services/Analytics/AnalyticsSerializedEvent.h"
#include "Services/Analytics/AnalyticsSessionService.h"

namespace OrvanEngine::Analytics
{
namespace
{
constexpr const char* kConfigFileName = "config";
constexpr const char* kValuesFileName = "values";
// In seconds, like the entries of config.appRunningTimeouts it stands in for when that list is
// empty.
constexpr int32_t kDefaultRunningInterval = 3600;

// The cores alive now, each with its serial: a posted job finds its core only while it lives.
// Main thread only (cores are made and destroyed there, and posted jobs run there).
std::map<const BaseOrvanAnalytics*, uint64_t>& LiveCores()
{
    static std::map<const BaseOrvanAnalytics*, uint64_t> cores;
    return cores;
}
Mutex s_LiveCoresMutex;
// Serials only count up, so a job posted for a destroyed core cannot match a newer core that
// happens to get the same address.
uint64_t s_NextSerial = 1;

// Tells RunPostedResults how to read a PostedResult: for a file read the text is the file's
// contents and the flag its success, for a download the text is the etag and the status counts.
enum PostedKind : int32_t { kPostedFileRead, kPostedConfigDownloaded };


// Carries one configuration request to the worker. The service pointer is borrowed from the core,
// while the job itself belongs to whoever holds it last: DownloadConfigNow, or SendConfigRequest
// when scheduling fails.
struct ConfigDownloadJob
{
    DispatcherService* service;
    core::string url;
    core::string body;
};

// Runs on the dispatcher's worker and frees the job at the end, so the job must not be touched by
// the poster once it was accepted.
void DownloadConfigNow(void* data)
{
    ConfigDownloadJob* job = static_cast<ConfigDownloadJob*>(data);
    DispatcherService::Headers headers(kMemCloudService);
    headers.push_back({core::string("Accept"), core::string("*/*")});
    headers.push_back({core::string("Content-Type"), core::string("application/json")});
    job->service->DownloadConfig(core::string(kConfigFileName), job->url, headers, job->body);
    ORVAN_DELETE(job, kMemCloudService);
}

// Plain-function bridge from the registry to the core. The cast back to non-const is sound because
// the pointer registered in OnStart is a non-const this.
void OnConnectSection(const void* core, const core::string& sectionName, const JsonValue& root, bool)
{
    static_cast<BaseOrvanAnalytics*>(const_cast<void*>(core))->ApplyConnectConfig(sectionName, root);
}

// Milliseconds between the local time and UTC at `now`, negative east of UTC.
int32_t LocalTimeOffsetMs(time_t now)
{
    // The UTC calendar fields are read back as if they were local time, and the shift that causes
    // is the offset. Two hours east of UTC, mktime lands 7200 seconds before now, giving -7200000;
    // five hours west gives 18000000.
    struct tm utc;
    if (gmtime_r(&now, &utc) == nullptr)
        return 0;
    // A negative value makes mktime work out itself whether daylight saving applies; gmtime_r
    // leaves 0 here, which would claim standard time and be an hour off in summer.
    utc.tm_isdst = -1;
    // mktime reports failure as -1, which is turned into an offset of 0 below rather than a huge
    // bogus one.
    const time_t asLocal = mktime(&utc);
    if (asLocal == static_cast<time_t>(-1))
        return 0;
    // Widened to 64 bits before the multiplication; the result fits 32 bits because time zone
    // offsets stay within a day, under 86400000 ms.
    return static_cast<int32_t>(static_cast<int64_t>(asLocal - now) * 1000);
}

// Sent once per window by CountEventInWindow, when the first event is turned away.
class LimitReachedEvent final : public BaseAnalyticsEvent
{
public:
    LimitReachedEvent(bool custom, uint32_t limitValue, uint64_t elapsed, const core::string& eventName)
        : BaseAnalyticsEvent(custom ? "customLimitReached" : "eventLimitReached", 0), limit(limitValue), sinceStart(elapsed), limitedName(eventName)
    {
    }
    void WriteFields(JsonWriteTransfer& writer) override
    {
        BaseAnalyticsEvent::WriteFields(writer);
        JsonWriteUInt32Field(writer, &limit, "limit", 0);
        // Cannot wrap below zero: CountEventInWindow builds this event only while the elapsed time
        // is less than kHourMs.
        const uint64_t remaining = BaseOrvanAnalytics::kHourMs - sinceStart;
        JsonWriteUInt64Field(writer, &remaining, "time_remaining_in_msec", 0);
        JsonWriteUInt64Field(writer, &sinceStart, "limit_reached_in_msec", 0);
        if (!limitedName.empty())
            JsonWriteStringField(writer, &limitedName, "name", 0);
    }

private:
    uint32_t limit;
    uint64_t sinceStart;
    core::string limitedName;
};

// Counterpart of the limit-reached event. It is sent by the first event that arrives after the
// window ended, not by a timer, so it can come long after the limit was lifted.
class LimitResumedEvent final : public BaseAnalyticsEvent
{
public:
    LimitResumedEvent(bool custom, uint32_t droppedEvents, const core::string& eventName)
        : BaseAnalyticsEvent(custom ? "customLimitResumed" : "eventLimitResumed", 0), dropped(droppedEvents), limitedName(eventName)
    {
    }
    void WriteFields(JsonWriteTransfer& writer) override
    {
        BaseAnalyticsEvent::WriteFields(writer);
        JsonWriteUInt32Field(writer, &dropped, "dropped_events", 0);
        if (!limitedName.empty())
            JsonWriteStringField(writer, &limitedName, "name", 0);
    }

private:
    uint32_t dropped;
    core::string limitedName;
};
}

// The values object is kept as a plain pointer and is not freed by the destructor below, so it has
// to outlive the core's use of it.
BaseOrvanAnalytics::BaseOrvanAnalytics(BasePersistentValues* values) : persistentValues(values)
{
    configRegistry = ORVAN_NEW(ConfigRegistry, kMemDefault);
    Mutex::AutoLock lock(s_LiveCoresMutex);
    serial = s_NextSerial++;
    LiveCores()[this] = serial;
}

// The order matters: the core leaves the live list first, so posted jobs no longer find it, then
// the dispatcher stops calling back, and only then are the subscription, the pending events and
// the registry let go.
BaseOrvanAnalytics::~BaseOrvanAnalytics()
{
    {
        Mutex::AutoLock lock(s_LiveCoresMutex);
        LiveCores().erase(this);
    }
    // The worker is stopped before the members it reports to go.
    dispatcherService.Shutdown();
    // Already false when Shutdown ran before, which keeps the handler from being unregistered
    // twice.
    if (connectSubscribed)
        configRegistry->GetSection(core::string("connect")).Unregister(&OnConnectSection, this);
    DropPendingEvents();
    configRegistry->Release();
}

void BaseOrvanAnalytics::SetClock(const AnalyticsClock* analyticsClock)
{
    clock = analyticsClock;
    dispatcherService.SetClock(analyticsClock);
}

size_t BaseOrvanAnalytics::PendingEventCount()
{
    Mutex::AutoLock lock(pendingMutex);
    return pendingEvents.size();
}

// Gives up the reference that SubmitEvent took for each parked record; the events are lost, not
// sent.
void BaseOrvanAnalytics::DropPendingEvents()
{
    Mutex::AutoLock lock(pendingMutex);
    for (AnalyticsSerializedEvent* event : pendingEvents)
        event->Release();
    pendingEvents.clear();
}

// Translates session states into core states. On the first start this makes two steps in a row:
// ReadServiceSettings requests kStarting, and the kRunning request at the end then moves kStarting
// on to kConfiguring.
void BaseOrvanAnalytics::OnSessionStateChanged(int32_t sessionState, uint64_t sessionId)
{
    if (sessionState == AnalyticsSessionService::kPaused)
    {
        RequestState(kPaused);
        return;
    }
    if (sessionState == AnalyticsSessionService::kStopped)
    {
        // Goes through Shutdown and not just RequestState, because the subscription and the
        // dispatcher have to be taken down as well.
        Shutdown();
        return;
    }
    if (sessionState != AnalyticsSessionService::kStarted && sessionState != AnalyticsSessionService::kResumed)
        return;
    // Must be compared before the header takes the new id. The flag stays set until OnRunning ends
    // and decides between appStart and appResume, and whether a paused core configures again.
    newSession = sessionId != sessionHeader.sessionId;
    sessionHeader.sessionId = sessionId;
    if (AnalyticsSessionService* service = AnalyticsSessionService::GetSessionService())
        sessionHeader.sessionCount = service->GetSessionCount();
    const int32_t current = GetState();
    if ((current == kIdle || current == kStopped) && !ReadServiceSettings())
        return;
    RequestState(kRunning);
}

// Besides reading the settings, this moves the core to kStarting when they suffice. On false
// nothing was changed and the core stays idle or stopped, so the next start or resume tries again.
bool BaseOrvanAnalytics::ReadServiceSettings()
{
    const AnalyticsEnvironment environment = ReadAnalyticsEnvironment();
    if (!environment.hasSettings)
        return false;
    const int32_t initMode = environment.testMode ? environment.testInitMode : -1;
    // Test mode is accepted without an interactive environment; otherwise one is required.
    if (!environment.testMode && !environment.interactive)
        return false;
    if (environment.configUrl.empty() || environment.eventUrl.empty())
        return false;
    defaultConfigUrl = environment.configUrl;
    defaultEventsUrl = !environment.eventOldUrl.empty() ? environment.eventOldUrl : environment.eventUrl;
    defaultNewEventsUrl = environment.eventUrl;
    appId = environment.cloudProjectId;
    // Without a cloud project the id is built from the product GUID, so a GUID text of "abc" gives
    // "local.abc".
    if (appId.empty())
    {
        appId = "local.";
        appId.append(environment.productGuidText.c_str(), environment.productGuidText.size());
    }
    cloudProjectId = environment.cloudProjectId;
    localProjectId = environment.productGuidText;
    // Values outside 0 to 2 fall back to 0, including the -1 used above when test mode is off.
    testInitMode = initMode >= 0 && initMode <= 2 ? initMode : 0;
    RequestState(kStarting);
    return true;
}

// The one place that decides transitions. The target is a wish, not the next state: kRunning asked
// from kStarting leads to kConfiguring, and asked from kConfiguring leads to kPaused if the
// configuration turned analytics off. Returns false when nothing was done, be it a refused step or
// a state already reached.
bool BaseOrvanAnalytics::RequestState(int32_t target)
{
    // A step can reach code that requests another state. Such a nested request is refused, not
    // queued, so a step runs to its end before the next one begins.
    if (inTransition)
        return false;
    inTransition = true;
    const int32_t current = GetState();
    int32_t next = -1;
    // From idle or stopped only kStarting is accepted, and a pause during kStarting is ignored. A
    // paused core goes directly back to running only if its configuration is ready and the session
    // is the same one.
    if (current == target)
        next = -1;
    else if (current == kIdle || current == kStopped)
        next = target == kStarting ? kStarting : -1;
    else if (current == kStarting)
        next = target == kPaused ? -1 : (target == kRunning ? kConfiguring : target);
    else if (current == kConfiguring)
        next = target == kRunning ? (analyticsEnabled ? kRunning : kPaused) : target;
    else if (current == kRunning)
        next = target;
    else if (current == kPaused)
        next = target == kRunning ? ((configReady && !newSession) ? kRunning : kConfiguring) : target;
    bool accepted = true;
    switch (next)
    {
    case kStarting: OnStart(); break;
    case kConfiguring: OnConfigure(); break;
    case kRunning: OnRunning(); break;
    case kPaused: OnPause(); break;
    case kStopped: OnStop(); break;
    default: accepted = false; break;
    }
    inTransition = false;
    return accepted;
}

// Fills the session header before anything is sent, since both the configuration request and the
// event queue serialize it later.
void BaseOrvanAnalytics::OnStart()
{
    state.store(kStarting, std::memory_order_release);
    configReady = false;
    const AnalyticsEnvironment environment = ReadAnalyticsEnvironment();
    sessionHeader.appId = appId;
    sessionHeader.sdkVersion = environment.sdkVersion;
    sessionHeader.platform = "iPhonePlayer";
    sessionHeader.platformId = 8;
    sessionHeader.localProjectId = localProjectId;
    sessionHeader.debugDevice = environment.hasBuildSettings && environment.debugBuild;
    {
        // A short-lived service is enough here: the cloud user id comes from the preferences, not
        // from the state of the process-wide instance.
        AnalyticsSessionService temporary;
        sessionHeader.userId = temporary.GetCloudUserId();
    }
    sessionHeader.serviceDisabled = !IsCoreStatsEnabled();
    // Picks one home for the persistent values, data files or player preferences. Loading and
    // saving both follow this flag, so it has to be settled before the first load.
    useDataFiles = !GetPersistentDataPath().empty();
    if (!dispatcherService.IsStarted())
    {
        SetupServiceType();
        // Subscribed before any configuration text is processed, as otherwise the "connect"
        // section would not reach ApplyConnectConfig. Shutdown clears the flag, so a later start
        // subscribes again.
        if (!connectSubscribed)
            connectSubscribed = configRegistry->GetSection(core::string("connect")).Register(nullptr, &OnConnectSection, this);
    }
    const uint32_t initFlags = static_cast<uint32_t>(testInitMode);
    if (!dispatcherService.IsStarted())
        dispatcherService.Initialize(appId, initFlags);
    dispatcherService.SetListener(this);
    continuousEvents.MarkStarted();
}

void BaseOrvanAnalytics::OnConfigure()
{
    const int32_t previous = state.exchange(kConfiguring, std::memory_order_acq_rel);
    if (previous == kPaused && !configReady)
        return;
    // Starts a fresh round: with configRequestScheduled cleared, the next file read counts as the
    // first pass and sends a request instead of finishing the configuration.
    configReady = false;
    configRequestScheduled = false;
    configFromServer = false;
    configStatus = -1;
    configRegistry->ForgetLastHash();
    // Returns before the file is read. The answer comes through OnFileRead, is posted to the main
    // thread and ends in ApplyFileRead.
    dispatcherService.ReadFileAsync(core::string(kConfigFileName));
}

void BaseOrvanAnalytics::PostToMainThread(int32_t kind, const core::string& text, bool flag, uint32_t status)
{
    BackgroundJobQueue* queue = GetBackgroundJobQueue();
    if (queue == nullptr)
    {
        ErrorString("Analytics: no main-thread queue to hand the configuration to.");
        return;
    }
    {
        // The result is stored before the job is scheduled, so the job finds it even if it runs at
        // once. The lock is released first, since RunPostedResults takes the same one.
        Mutex::AutoLock lock(postedMutex);
        postedResults.push_back(PostedResult{kind, text, flag, status});
    }
    // The queue carries only the core's serial: what was posted stays with the core, so a callback
    // the queue drops unrun at exit leaves nothing behind, and one that runs late finds no core.
    queue->ScheduleMainThreadJob(&BaseOrvanAnalytics::RunPostedJob, reinterpret_cast<void*>(static_cast<uintptr_t>(serial)));
}

// Static, because the core may be gone by now: it searches the live cores for the serial and does
// nothing if none has it.
void BaseOrvanAnalytics::RunPostedJob(void* data)
{
    const uint64_t posted = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(data));
    BaseOrvanAnalytics* core = nullptr;
    {
        Mutex::AutoLock lock(s_LiveCoresMutex);
        for (const auto& [live, liveSerial] : LiveCores())
            if (liveSerial == posted)
                core = const_cast<BaseOrvanAnalytics*>(live);
    }
    // Runs after the lock is released. The pointer stays valid because cores are destroyed on the
    // main thread, which is the thread running this.
    if (core != nullptr)
        core->RunPostedResults();
}

void BaseOrvanAnalytics::RunPostedResults()
{
    std::vector<PostedResult> results;
    {
        Mutex::AutoLock lock(postedMutex);
        // Takes the whole batch at once, so handlers run without the lock. If two results are
        // posted before the first job runs, that job applies both and the second finds an empty
        // list.
        results.swap(postedResults);
    }
    for (const PostedResult& result : results)
    {
        // Checked for each result, since applying one may lead to a stop; the remaining ones are
        // then discarded.
        if (GetState() == kStopped)
            return;
        if (result.kind == kPostedFileRead)
            ApplyFileRead(result.text, result.flag);
        else
            ApplyConfigDownloaded(result.text, result.status);
    }
}

void BaseOrvanAnalytics::OnFileRead(const core::string& fileName, const core::string& contents, bool ok)
{
    // Other files read through the dispatcher also report here; only the configuration is of
    // interest.
    if (GetState() == kStopped || fileName != core::string(kConfigFileName))
        return;
    PostToMainThread(kPostedFileRead, contents, ok, 0);
}

void BaseOrvanAnalytics::OnConfigDownloaded(const core::string&, const core::string& etag, bool, uint32_t status)
{
    if (GetState() == kStopped)
        return;
    // Only the etag and status are passed on. The configuration text itself is read back from the
    // "config" file by ApplyConfigDownloaded.
    PostToMainThread(kPostedConfigDownloaded, etag, false, status);
}

void BaseOrvanAnalytics::ApplyConfigDownloaded(const core::string& etag, uint32_t status)
{
    // An answer without an etag keeps the stored one.
    if (!etag.empty())
        persistentValues->configEtag = etag;
    // Status 0 marks the text as not coming from the server. The file is read again even then, so
    // configuration goes on with whatever the file holds.
    configFromServer = status != 0;
    configStatus = static_cast<int32_t>(status);
    dispatcherService.ReadFileAsync(core::string(kConfigFileName));
}

// Runs twice in a configuring round. The first pass applies the text already on disk and sends the
// request; the second, after the download, finds configRequestScheduled set and completes the
// configuration.
void BaseOrvanAnalytics::ApplyFileRead(const core::string& contents, bool ok)
{
    configRegistry->ProcessConfigText(contents, configFromServer, ok, static_cast<uint32_t>(configStatus));
    // Loaded once in the core's life and before the first OnRunning, which relies on appInstalled
    // to tell a new installation from a known one. A later reload would overwrite newer values in
    // memory.
    if (!valuesLoaded)
    {
        valuesLoaded = true;
        LoadPersistentValues();
    }
    if (!configRequestScheduled)
    {
        // Set before sending, so the file read that follows the download is taken as the second
        // pass.
        configRequestScheduled = true;
        SendConfigRequest();
    }
    else if (GetState() == kConfiguring)
    {
        OnConfigApplied();
    }
}

void BaseOrvanAnalytics::SendConfigRequest()
{
    if (!requestConfigAtStart && configRequestBody.empty())
        return;
    // Subscribers are called before the header is serialized, so changes they make to it still get
    // into this request.
    configRegistry->GetBeforeRequestCallbacks().Invoke();
    core::string body(kMemCloudService);
    const core::string common = WriteCommonHeader();
    if (!common.empty())
    {
        body = common;
        body.append("\n", 1);
    }
    configRequestBody = body;
    configFromServer = false;
    configStatus = -1;
    // The first pass has already applied the text on disk, so an endpoint configured there wins
    // over the one from the settings.
    const core::string& url = !config.configEndPoint.empty() ? config.configEndPoint : defaultConfigUrl;
    ConfigDownloadJob* job = ORVAN_NEW(ConfigDownloadJob, kMemCloudService, ConfigDownloadJob{&dispatcherService, url, configRequestBody});
    // A refused job will never run, so DownloadConfigNow cannot free it and it is freed here.
    if (!dispatcherService.ScheduleOnWorker(&DownloadConfigNow, job))
        ORVAN_DELETE(job, kMemCloudService);
}

core::string BaseOrvanAnalytics::WriteCommonHeader()
{
    return sessionHeader.WriteCommonLine(dispatchConfig.commonKey, StartupMicroseconds() - startTimeUs);
}

// Event limits take effect at once, while the rest of the parsed values waits in config until
// OnConfigApplied, OnRunning or Update reads it.
void BaseOrvanAnalytics::ApplyConnectConfig(const core::string& sectionName, const JsonValue& root)
{
    ReadAnalyticsConfig(root, sectionName.c_str(), config);
    continuousEvents.ApplyEventConfigs(config.limits);
}

void BaseOrvanAnalytics::OnConfigApplied()
{
    analyticsEnabled = config.enabled;
    // Events parked while waiting for the configuration are thrown away, not sent, when it
    // disables analytics.
    if (!analyticsEnabled)
        DropPendingEvents();
    // A negative version leaves the current protocol in place.
    if (config.protocolVersion >= 0)
        protocolVersion = config.protocolVersion;
    runningIndex = 0;
    runningInterval = !config.appRunningTimeouts.empty() ? config.appRunningTimeouts[0] : kDefaultRunningInterval;
    // Has to precede the state request: if that leads to kPaused, OnPause looks at this flag, and
    // a later resume needs it to skip configuring.
    configReady = true;
    if (GetState() == kConfiguring)
        RequestState(kRunning);
}

// Starts the queue and the dispatcher first, then sends the lifecycle events, and hands over the
// parked events last, so appStart or appResume is queued ahead of what waited for it.
void BaseOrvanAnalytics::OnRunning()
{
    state.store(kRunning, std::memory_order_release);
    if (newSession)
        dispatcherService.ResetRetry();
    const GroupingConfig& grouping = config.session.grouping;
    dispatcherService.StartEventQueue(sessionHeader.SerializeHeader(), static_cast<int32_t>(grouping.maxNumInQueue), grouping.maxTimeoutInSec);
    DispatcherService::Headers headers(kMemCloudService);
    const AnalyticsEnvironment environment = ReadAnalyticsEnvironment();
    if (environment.hasBuildSettings && environment.debugBuild)
        headers.push_back({core::string("debug_device"), core::string("true")});
    dispatchConfig.url = !config.eventsEndPoint.empty() ? config.eventsEndPoint : defaultEventsUrl;
    dispatchConfig.newUrl = !config.eventsNewEndPoint.empty() ? config.eventsNewEndPoint : defaultNewEventsUrl;
    dispatchConfig.defaultFormat = defaultProtocol != 0 ? 2 : 1;
    dispatchConfig.maxBatchEvents = grouping.maxNumInGroup;
    dispatchConfig.maxBatchKBytes = grouping.maxKBytesInGroup;
    // dispatchConfig outlives a run, so without clearing the intervals would pile up with each
    // resume.
    dispatchConfig.retryIntervals.clear();
    for (int32_t seconds : config.session.dispatchRetry)
        dispatchConfig.retryIntervals.push_back(static_cast<uint32_t>(seconds));
    dispatchConfig.expirySeconds = grouping.archivedSessionExpiryTimeInSec;
    dispatchConfig.maxContinuousRequests = grouping.maxContinuousRequest;
    dispatchConfig.continuousPauseSeconds = grouping.maxContinuousRequestTimeoutInSec;
    dispatcherService.StartDispatcher(dispatchConfig, headers);

    // Read before the install branch sets it to true: CheckDeviceInfo needs to know whether the
    // installation was there before this run.
    const bool installed = persistentValues->appInstalled;
    if (newSession)
    {
        BaseAnalyticsEventWithParam start("appStart", kEventClosesContainer);
        start.AddParam("previous_sessionid", GetPreviousSessionId());
        SendEventForced(start);
        if (!installed)
        {
            BaseAnalyticsEventWithParam install("appInstall", kEventClosesContainer);
            if (!environment.engineVersion.empty())
                install.AddParam("orvan_ver", environment.engineVersion);
            if (!environment.applicationShortVersion.empty())
                install.AddParam("app_ver", environment.applicationShortVersion);
            SendEvent(install, true);
            persistentValues->appInstalled = true;
        }
    }
    else
    {
        BaseAnalyticsEvent resume("appResume", kEventClosesContainer);
        SendEvent(resume, true);
    }
    CheckDeviceInfo(installed);
    // Comes after the install flag and the device hash were updated, so both are on record for the
    // next launch.
    SavePersistentValues();
    // Restarted here so that the time spent paused is not passed to the continuous events as one
    // long tick.
    lastTickTime = AnalyticsClockOrSystem().StartupSeconds();
    continuousEvents.ResetEvents();
    {
        Mutex::AutoLock lock(pendingMutex);
        for (AnalyticsSerializedEvent* event : pendingEvents)
        {
            dispatcherService.QueueEvent(event);
            // Drops the list's own reference, taken in SubmitEvent, after the dispatcher has been
            // given the record.
            event->Release();
        }
        pendingEvents.clear();
    }
    // Cleared last because the retry reset and the choice of start events above depend on it. The
    // next resume of this session may then skip configuring.
    newSession = false;
}

// Sends device information only when something differs both from the last check in this process
// and from the hash kept from earlier launches. The installed argument separates an update from a
// first install, which stores the versions without sending appUpdate.
void BaseOrvanAnalytics::CheckDeviceInfo(bool installed)
{
    const AnalyticsEnvironment environment = ReadAnalyticsEnvironment();
    const AnalyticsDeviceFacts device = ReadAnalyticsDeviceFacts();
    AnalyticsBuildFacts build = environment.build;
    build.hasBuildSettings = environment.hasBuildSettings;
    build.debugBuild = environment.debugBuild;
    DeviceInfoEvent info;
    info.FillIdentity(device, build, environment.applicationShortVersion, environment.engineVersion);
    const uint32_t stored = persistentValues->appInfoHash;

    const bool textsChanged = lastDeviceState.osVersion != info.osVersion || lastDeviceState.appVersion != info.appVersion ||
                              lastDeviceState.engineVersion != info.engineVersion;
    const bool flagsChanged = lastDeviceState.modifiedDevice != info.rootedJailbroken || lastDeviceState.debugBuild != info.debugBuild;
    // Remembered even when the hash matches and nothing is sent, so the next resume can stop at
    // the comparison above.
    lastDeviceState = DeviceState{info.osVersion, info.appVersion, info.engineVersion, info.rootedJailbroken, info.debugBuild};
    if ((!textsChanged && !flagsChanged) || info.deviceInfoHash == stored)
        return;
    info.FillDetails(device, build);
    persistentValues->appInfoHash = info.deviceInfoHash;

    // Compared before the stored versions are replaced below. If only the app went from 1.0 to
    // 1.1, appUpdate carries app_ver alone.
    const bool engineChanged = info.engineVersion != persistentValues->engineVersion;
    const bool appChanged = info.appVersion != persistentValues->appVersion;
    const bool updated = installed && (engineChanged || appChanged);
    if (updated)
    {
        BaseAnalyticsEventWithParam update("appUpdate", kEventClosesContainer);
        if (engineChanged)
            update.AddParam("orvan_ver", info.engineVersion);
        if (appChanged)
            update.AddParam("app_ver", info.appVersion);
        SendEvent(update, true);
    }
    SendEvent(info, true);
    if (updated || !installed)
    {
        persistentValues->engineVersion = info.engineVersion;
        persistentValues->appVersion = environment.applicationShortVersion;
    }
    if (!info.vrDevices.empty())
    {
        XRDeviceInfoEvent xr(device.xr);
        SendEvent(xr, true);
    }
}

void BaseOrvanAnalytics::SendAppRunning()
{
    BaseAnalyticsEventWithParam running("appRunning", 0);
    SendRunningEvent(running);
}

// Adds the local time offset to the caller's event. It is not forced, so outside kRunning the
// event is parked instead of queued.
void BaseOrvanAnalytics::SendRunningEvent(BaseAnalyticsEventWithParam& event)
{
    const time_t now = static_cast<time_t>(AnalyticsClockOrSystem().WallSeconds());
    event.AddParam("local_time_offset", LocalTimeOffsetMs(now));
    SendEvent(event, false);
}

// The values are saved even without a ready configuration; only the event depends on it.
void BaseOrvanAnalytics::ReportRunning()
{
    if (configReady)
        SendAppRunning();
    SavePersistentValues();
}

void BaseOrvanAnalytics::OnPause()
{
    if (configReady)
    {
        BaseAnalyticsEvent pause("appPause", kEventClosesContainer);
        SendEvent(pause, true);
    }
    ReportRunning();
    // Set after ReportRunning, because appRunning is not forced and would be parked once the state
    // is kPaused. Flushing comes next, so the events just sent leave before the queue is paused.
    state.store(kPaused, std::memory_order_release);
    continuousEvents.FlushEvents();
    dispatcherService.FlushEvents();
    dispatcherService.PauseEventQueue();
}

void BaseOrvanAnalytics::OnStop()
{
    // A paused core already reported when it paused, so only a running one does so here.
    if (GetState() == kRunning)
        ReportRunning();
    BaseAnalyticsEvent stop("appStop", kEventClosesContainer);
    SendEvent(stop, true);
    continuousEvents.FlushEvents();
    dispatcherService.FlushEvents();
    // The stop event and both flushes come before this, while queue and dispatcher still work.
    // From here on, late file and download callbacks are ignored.
    state.store(kStopped, std::memory_order_release);
    dispatcherService.StopEventQueue();
    dispatcherService.StopDispatcher();
}

bool BaseOrvanAnalytics::Shutdown()
{
    // A running transition has to be checked here as well: RequestState would merely refuse, and
    // the teardown below would then go on in the middle of a step.
    if (GetState() == kIdle || !dispatcherService.IsStarted() || inTransition)
        return false;
    RequestState(kStopped);
    if (connectSubscribed)
    {
        configRegistry->GetSection(core::string("connect")).Unregister(&OnConnectSection, this);
        connectSubscribed = false;
    }
    continuousEvents.ShutdownEvents();
    dispatcherService.Shutdown();
    return true;
}

void BaseOrvanAnalytics::Update()
{
    dispatcherService.Update();
    // The dispatcher is ticked above in every state; the running timer and the continuous events
    // advance only in kRunning.
    if (!tickEnabled || GetState() != kRunning)
        return;
    const double now = AnalyticsClockOrSystem().StartupSeconds();
    // Zero means no mark was taken yet, so the first tick only sets it and does not report.
    if (runningMark == 0)
    {
        runningMark = static_cast<uint32_t>(now);
    }
    else
    {
        if (static_cast<int32_t>(static_cast<uint32_t>(now) - runningMark) >= runningInterval)
        {
            const size_t count = config.appRunningTimeouts.size();
            // Walks through the configured intervals and stays on the last. With 60, 300 and 900,
            // reports come after 60 seconds, then 300, then 900, and every 900 from there.
            if (runningIndex + 1 < count)
                ++runningIndex;
            runningInterval = count != 0 ? config.appRunningTimeouts[runningIndex] : kDefaultRunningInterval;
            runningMark = static_cast<uint32_t>(now);
            SendAppRunning();
        }
        continuousEvents.UpdateEvents(static_cast<float>(now - lastTickTime));
    }
    lastTickTime = now;
}

// Serializes the event at once, so the caller's object may be gone when the record is sent. True
// also covers a parked event; false means that analytics is off or the queue refused it.
bool BaseOrvanAnalytics::SubmitEvent(BaseAnalyticsEvent& event, const core::string& serviceName, int32_t version, bool force)
{
    AnalyticsSerializedEvent* record = AnalyticsSerializedEvent::Create();
    event.timestamp = GetUnixTimeMs();
    event.timeSinceStart = StartupMicroseconds() - startTimeUs;
    const core::string& service = serviceName.empty() ? defaultServiceName : serviceName;
    record->name = SerializeEvent(event, record->json, static_cast<uint32_t>(version), service.c_str());
    record->flags = event.flags;
    // 0 stands for the dispatcher's default format, 1 for protocol 0 and 2 for a later one. With a
    // default protocol of 0, version 0 gives 0 and version 1 gives 2.
    record->format = version != defaultProtocol ? (version != 0 ? 2 : 1) : 0;
    bool result = true;
    // Force skips only the state check. The dispatcher must still be started, unless the event's
    // flags allow queueing without it; otherwise the event is parked.
    if ((dispatcherService.IsStarted() || (record->flags & kEventQueuedWhenStopped) != 0) && (force || GetState() == kRunning))
    {
        result = analyticsEnabled && IsCoreStatsEnabled() && dispatcherService.QueueEvent(record);
    }
    else
    {
        Mutex::AutoLock lock(pendingMutex);
        // A second reference for the pending list, since the one from Create is released below on
        // both paths.
        record->AddRef();
        pendingEvents.push_back(record);
    }
    record->Release();
    return result;
}

bool BaseOrvanAnalytics::SendEvent(BaseAnalyticsEvent& event, bool force)
{
    return SubmitEvent(event, defaultServiceName, protocolVersion, force);
}

bool BaseOrvanAnalytics::SendEventForced(BaseAnalyticsEvent& event)
{
    return SendEvent(event, true);
}

// Forced, so the statistics do not depend on the core being in kRunning.
bool BaseOrvanAnalytics::OnDispatcherFlushed()
{
    BaseAnalyticsEventWithParam stats("dispatcherStats", 5);
    dispatcherService.WriteStatistics(stats.ParamsWriter());
    return SendEvent(stats, true);
}

void BaseOrvanAnalytics::LoadPersistentValues()
{
    core::string text(kMemTempAlloc);
    if (useDataFiles)
    {
        // If the file cannot be read, the values keep what they hold; the preferences are not
        // tried instead.
        if (dispatcherService.ReadFile(core::string(kValuesFileName), text))
            persistentValues->ParseText(text);
        return;
    }
    const PreferenceStore& store = GetPreferenceStore();
    if (store.getPreferenceString != nullptr)
        persistentValues->ParseText(store.getPreferenceString(core::string(AnalyticsSessionService::kValuesKey), core::string()));
}

void BaseOrvanAnalytics::SavePersistentValues()
{
    const core::string text = persistentValues->ToText();
    if (useDataFiles)
    {
        dispatcherService.SaveFile(core::string(kValuesFileName), text.c_str(), text.size());
        return;
    }
    const PreferenceStore& store = GetPreferenceStore();
    // The store's functions may be absent, in which case nothing is saved.
    if (store.setPreferenceString != nullptr)
        store.setPreferenceString(core::string(AnalyticsSessionService::kValuesKey), text);
}

// Counts in fixed windows, each opened by the first event after the previous one ran out. With a
// maximum of 2, events one and two pass, the third sends the limit-reached event and is dropped,
// the fourth is only dropped. The first event of the next window reports 2 dropped and passes.
bool BaseOrvanAnalytics::CountEventInWindow(uint32_t maxPerHour, LimitCounter& counter, const core::string& name, bool custom)
{
    const uint64_t now = static_cast<uint64_t>(AnalyticsClockOrSystem().StartupSeconds() * 1000.0);
    if (now - counter.windowStart < kHourMs)
    {
        if (counter.count + 1 > maxPerHour)
        {
            if (counter.dropped == 0)
            {
                LimitReachedEvent reached(custom, maxPerHour, now - counter.windowStart, name);
                // Submitted directly and not through the limit check, so a limit report is never
                // counted or limited itself.
                SubmitEvent(reached, defaultServiceName, protocolVersion, false);
            }
            ++counter.dropped;
            return false;
        }
        ++counter.count;
        return true;
    }
    if (counter.dropped != 0)
    {
        LimitResumedEvent resumed(custom, counter.dropped, name);
        SubmitEvent(resumed, defaultServiceName, protocolVersion, false);
        counter.dropped = 0;
    }
    counter.windowStart = now;
    counter.count = 1;
    return true;
}

// Returns 0 for an event that may go, 2 when no limit applies, 4 when the name is longer than the
// limits value and 5 when the window is full. Only names in builtinLimits are limited; a
// configured entry replaces the built-in one as a whole but cannot add a new name.
int32_t BaseOrvanAnalytics::CheckEventLimit(const core::string& name)
{
    const auto builtin = builtinLimits.find(name);
    if (builtin == builtinLimits.end())
        return 2;
    const auto configured = config.limits.find(name);
    const NamedLimitEventConfig& limit = configured != config.limits.end() ? configured->second : builtin->second;
    LimitCounter& counter = limitCounters[name];
    if (!limit.enabled)
        return 2;
    if (limit.limits < name.size())
        return 4;
    return CountEventInWindow(limit.maxEventPerHour, counter, name, false) ? 0 : 5;
}
}
