/*
 * Collects start-up marks, frame statistics and scene-load times from engine callbacks and submits
 * them as events to the analytics core. Register hooks the free functions below into the engine,
 * and they pass control on to the reporter's methods. Start-up marks are stored from then on,
 * while events need IsActive: a started session, permission and the configuration flag. Frame
 * statistics pile up in OnFrame and leave with the next rendering event, which empties them.
 * Reporting can start and stop with sessions while the engine hooks stay registered.
 */
#include "Services/Analytics/PerformanceReporter.h"

#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/PlayerLoop/LoadSceneOperation.h"
#include "Runtime/PlayerLoop/PlayerLoopCallbacks.h"
#include "Services/Analytics/AnalyticsConfig.h"
#include "Services/Analytics/AnalyticsCoreStats.h"
#include "Services/Analytics/ContinuousEventData.h"

namespace OrvanEngine::Analytics
{
namespace
{
PerformanceReporter* s_Reporter = nullptr;

// Indexed by the load mode, so the order matters: mode 1 reads "scene_load_additive". The count
// below follows by itself when a text is added.
const char* const kLoadModeTexts[] = {"scene_load", "scene_load_additive", "scene_load_first_scene", "scene_open_editor",
    "scene_open_editor_playmode", "scene_open_additive_editor"};
constexpr int32_t kLoadModeTextCount = static_cast<int32_t>(sizeof(kLoadModeTexts) / sizeof(kLoadModeTexts[0]));

// The frame-time bucket limits in milliseconds: 1000 ms over 1, 4, 7, 15, 30, 45, 60, 90 and 120 frames per second.
const uint64_t kFrameTimeThresholds[] = {1000, 250, 142, 66, 33, 22, 16, 11, 8};

PerformanceReporter& Reporter(const void* reporter)
{
    return *static_cast<PerformanceReporter*>(const_cast<void*>(reporter));
}

// Turns seconds into whole microseconds, cut off and not rounded: 1.5 becomes 1500000. Zero and
// negative input give 0, which for a start-up mark means not recorded.
uint64_t Microseconds(double seconds)
{
    return seconds > 0 ? static_cast<uint64_t>(seconds * 1000000.0) : 0;
}

// The collector behind the continuous event. It takes no argument, so it finds the reporter
// through the instance and gives 0 without one. The fraction is dropped: 0.0167 s is 16.7 ms and
// counts as 16.
uint64_t FrameDeltaTimeMs()
{
    const PerformanceReporter* reporter = PerformanceReporter::GetInstance();
    const float ms = reporter != nullptr ? reporter->FrameDeltaTime() * 1000.0f : 0.0f;
    return ms > 0.0f ? static_cast<uint64_t>(ms) : 0;
}

void OnGfxBeforeInit(const void* self)
{
    Reporter(self).MarkStartup(kStartupGfxBeforeInit);
    Reporter(self).RefreshEnabled();
}
void OnGfxInitialized(const void* self) { Reporter(self).MarkStartup(kStartupGfxInitialized); }
void OnGfxDone(const void* self) { Reporter(self).MarkStartup(kStartupGfxDone); }
// The managed runtime's start-up: its script assemblies open, then its domain is set up and can be called.
void OnAssembliesDone(const void* self) { Reporter(self).MarkStartup(kStartupAssembliesDone); }
void OnDomainDone(const void* self) { Reporter(self).MarkStartup(kStartupDomainDone); }
void OnFirstScene(const void* self) { Reporter(self).MarkStartup(kStartupFirstScene); }
void OnSceneInit(const void* self, int, AwakeFromLoadQueue&, int) { Reporter(self).MarkStartup(kStartupSceneInit); }
void OnSplashState(const void* self, int state)
{
    // States 1 to 3 map onto the three consecutive splash marks: state 2 gives kStartupSplashBegin
    // + 1, which is kStartupSplashFadingOut. Without the range test, state 0 would overwrite
    // kStartupSceneDone and state 4 would write past the array.
    if (state >= 1 && state <= 3)
        Reporter(self).MarkStartup(static_cast<StartupMark>(kStartupSplashBegin + state - 1));
}
void OnReporterSessionState(const void* self, int state, uint64_t, uint64_t) { Reporter(self).OnSessionStateChanged(state); }
void OnSceneUnloading(const void* self, int scene) { Reporter(self).OnSceneUnloaded(scene); }
void OnActiveScene(const void* self, int previous, int next) { Reporter(self).OnActiveSceneChanged(previous, next); }
void OnMerged(const void* self, int first, int second) { Reporter(self).OnScenesMerged(first, second); }
void OnLoadedAfterAwake(const void* self, int scene, AwakeFromLoadQueue&, int mode) { Reporter(self).OnSceneLoadedAfterAwake(scene, mode); }
void OnLoadTiming(const void* self, const SceneLoadTimings* timings, const core::string* name)
{
    if (timings != nullptr && name != nullptr)
        Reporter(self).OnSceneLoadTime(*timings, *name);
}
// The frame hook is a plain function pointer with no user data, so the reporter comes from
// GetInstance; without SetInstance no frame is counted.
void OnPerformanceFrame()
{
    if (PerformanceReporter* reporter = PerformanceReporter::GetInstance())
        reporter->OnFrame();
}
}

PerformanceReporter::PerformanceReporter(const PerformanceReporterSources& engineSources) : sources(engineSources)
{
    lastTargetFrameRate = sources.targetFrameRate != nullptr ? sources.targetFrameRate() : 0;
}

PerformanceReporter::~PerformanceReporter()
{
    // Unregister stops reporting too, but returns at once for a reporter that was never
    // registered; the separate StopReporting covers one that was only started.
    Unregister();
    StopReporting();
    if (s_Reporter == this)
        s_Reporter = nullptr;
}

PerformanceReporter* PerformanceReporter::GetInstance()
{
    return s_Reporter;
}

void PerformanceReporter::SetInstance(PerformanceReporter* reporter)
{
    s_Reporter = reporter;
}

core::string PerformanceReporter::SceneName(int32_t handle) const
{
    return sources.sceneName != nullptr ? sources.sceneName(handle) : core::string("null");
}

float PerformanceReporter::FrameDeltaTime() const
{
    return sources.frameDeltaTime != nullptr ? sources.frameDeltaTime() : 0.0f;
}

double PerformanceReporter::Now() const
{
    return sources.startupSeconds != nullptr ? sources.startupSeconds() : 0.0;
}

AnalyticsCoreStats* PerformanceReporter::Core() const
{
    return sources.core != nullptr ? sources.core() : nullptr;
}

bool PerformanceReporter::IsAllowed() const
{
    return sources.allowed != nullptr && sources.allowed();
}

bool PerformanceReporter::IsActive() const
{
    return started && IsAllowed() && performanceEnabled.load(std::memory_order_acquire);
}

// Stores the time without asking IsActive, since start-up steps can run before the session starts.
// A repeated mark overwrites the earlier time. The index is not checked, so kStartupMarkCount
// itself must not be passed.
void PerformanceReporter::MarkStartup(StartupMark mark)
{
    startupTimes[mark] = Microseconds(Now());
}

void PerformanceReporter::Register()
{
    // A second call does nothing, so no callback is entered twice. Unregister has to name the same
    // function and this for each entry: a hook added here needs its line there, or the engine
    // could call into a destroyed reporter.
    if (registered)
        return;
    registered = true;
    GlobalCallbacks& callbacks = GetGlobalCallbacks();
    callbacks.graphicsDeviceCreating.Register(nullptr, &OnGfxBeforeInit, this);
    callbacks.engineGraphicsInitialized.Register(nullptr, &OnGfxInitialized, this);
    callbacks.playerGraphicsInitialized.Register(nullptr, &OnGfxDone, this);
    callbacks.scriptAssembliesOpened.Register(nullptr, &OnAssembliesDone, this);
    callbacks.scriptingManagerLoaded.Register(nullptr, &OnDomainDone, this);
    callbacks.firstSceneLoading.Register(nullptr, &OnFirstScene, this);
    callbacks.sceneLoadedBeforeAwake.Register(nullptr, &OnSceneInit, this);
    callbacks.splashScreenStateChanged.Register(nullptr, &OnSplashState, this);
    callbacks.analyticsSessionStateChanged.Register(nullptr, &OnReporterSessionState, this);
    callbacks.sceneUnloading.Register(nullptr, &OnSceneUnloading, this);
    callbacks.activeSceneChanged.Register(nullptr, &OnActiveScene, this);
    callbacks.scenesMerged.Register(nullptr, &OnMerged, this);
    callbacks.sceneLoadedAfterAwake.Register(nullptr, &OnLoadedAfterAwake, this);
    GetPlayerLoopCallbacks().hooks.performanceFrame = &OnPerformanceFrame;
}

void PerformanceReporter::Unregister()
{
    if (!registered)
        return;
    registered = false;
    GlobalCallbacks& callbacks = GetGlobalCallbacks();
    callbacks.graphicsDeviceCreating.Unregister(&OnGfxBeforeInit, this);
    callbacks.engineGraphicsInitialized.Unregister(&OnGfxInitialized, this);
    callbacks.playerGraphicsInitialized.Unregister(&OnGfxDone, this);
    callbacks.scriptAssembliesOpened.Unregister(&OnAssembliesDone, this);
    callbacks.scriptingManagerLoaded.Unregister(&OnDomainDone, this);
    callbacks.firstSceneLoading.Unregister(&OnFirstScene, this);
    callbacks.sceneLoadedBeforeAwake.Unregister(&OnSceneInit, this);
    callbacks.splashScreenStateChanged.Unregister(&OnSplashState, this);
    callbacks.analyticsSessionStateChanged.Unregister(&OnReporterSessionState, this);
    callbacks.sceneUnloading.Unregister(&OnSceneUnloading, this);
    callbacks.activeSceneChanged.Unregister(&OnActiveScene, this);
    callbacks.scenesMerged.Unregister(&OnMerged, this);
    callbacks.sceneLoadedAfterAwake.Unregister(&OnLoadedAfterAwake, this);
    // Cleared only while it still holds this function, so a hook that someone else installed later
    // survives.
    if (GetPlayerLoopCallbacks().hooks.performanceFrame == &OnPerformanceFrame)
        GetPlayerLoopCallbacks().hooks.performanceFrame = nullptr;
    // A session may still be running, and the load-timing and configuration callbacks also hold
    // this pointer, so they must go as well.
    StopReporting();
}

void PerformanceReporter::RefreshEnabled()
{
    if (AnalyticsCoreStats* core = Core())
        core->SetCoreStatEnabled("performance", IsAllowed() && performanceEnabled.load(std::memory_order_acquire));
}

void PerformanceReporter::OnSessionStateChanged(int32_t state)
{
    if (state == 1)
        StartReporting();
    else if (state == 0)
        StopReporting();
}

void PerformanceReporter::StartReporting()
{
    if (started)
        return;
    // Comes before the early return below, so that the core also learns of a disabled state.
    RefreshEnabled();
    AnalyticsCoreStats* core = Core();
    if (core == nullptr || !IsAllowed() || !performanceEnabled.load(std::memory_order_acquire))
        return;
    started = true;
    GetSceneLoadTimingCallbacks().Register(nullptr, &OnLoadTiming, this);
    if (configRegistry == nullptr)
    {
        // Retained so that the registry is still there when StopReporting takes the callback out
        // again.
        configRegistry = &core->GetConfigRegistry();
        configRegistry->Retain();
        configRegistry->GetSection(core::string("performance")).Register(nullptr, &PerformanceReporter::ApplyPerformanceConfig, this);
    }
    // The first frame is measured from here: a start at 12.0 s and a frame at 12.016 s give 0.016
    // s, not the time since 0 or since an earlier session.
    lastFrameTime = Now();

    ContinuousEvent::Manager& events = core->GetContinuousEvents();
    const core::string collector("col_frame_delta_time_ms");
    const core::string eventName("perf.frame_delta_time_ms.v1");
    ContinuousEvent::Factory* factory = new ContinuousEvent::FactoryForFunctorT<uint64_t>(&FrameDeltaTimeMs);
    events.RegisterCollector(collector, factory);
    factory->ReleaseRef();
    EventDataConfig config;
    config.collectorName = collector;
    config.interval = 0;
    config.period = 300;
    config.custom = false;
    events.ConfigureEvent(eventName, true, config);
    // The cast gives null if the event is missing or holds another value type, and then no
    // thresholds are set. The type must match what FrameDeltaTimeMs returns.
    if (auto* event = dynamic_cast<ContinuousEvent::EventDataT<uint64_t>*>(events.FindEvent(eventName)))
        event->SetThresholds(static_cast<int32_t>(sizeof(kFrameTimeThresholds) / sizeof(kFrameTimeThresholds[0])), kFrameTimeThresholds);
    // Done last, with started already true; otherwise SendStartupTime would only set the pending
    // flag again.
    if (startupPending)
    {
        startupPending = false;
        SendStartupTime();
    }
}

void PerformanceReporter::StopReporting()
{
    if (!started)
        return;
    started = false;
    GetSceneLoadTimingCallbacks().Unregister(&OnLoadTiming, this);
    if (configRegistry != nullptr)
    {
        // The callback goes before the reference, as the registry may be gone after Release. The
        // null pointer lets the next StartReporting register again.
        configRegistry->GetSection(core::string("performance")).Unregister(&PerformanceReporter::ApplyPerformanceConfig, this);
        configRegistry->Release();
        configRegistry = nullptr;
    }
}

void PerformanceReporter::ApplyPerformanceConfig(const void* self, const core::string& sectionName, const JsonValue& root, bool)
{
    // A configuration without the section, or a section without "enabled", leaves the flag as it
    // was.
    const JsonValue* section = ConfigMember(root, sectionName.c_str());
    if (section == nullptr)
        return;
    if (const JsonValue* enabled = ConfigMember(*section, "enabled"))
        Reporter(self).performanceEnabled.store(ConfigBool(*enabled), std::memory_order_release);
}

void PerformanceReporter::OnFrame()
{
    if (!IsActive())
        return;
    // Runs before AddFrame, so frames gathered under the old rate leave with the change event and
    // this frame opens the new set.
    CheckTargetFrameRate();
    const double now = Now();
    // Subtracting in double and narrowing only the difference keeps short frames precise: at
    // 100000 s, neighbouring float values lie about 0.008 s apart, half a frame at 60 per second.
    const float dt = static_cast<float>(now - lastFrameTime);
    lastFrameTime = now;
    // The source may leave these untouched, as EngineFrameDrawStats does without a graphics
    // device, so they start at 0.
    int32_t drawCalls = 0;
    int32_t batches = 0;
    if (sources.frameDrawStats != nullptr)
        sources.frameDrawStats(drawCalls, batches);
    frameStats.AddFrame(dt, drawCalls, batches, sources.targetFrameRate != nullptr ? sources.targetFrameRate() : 0);
}

void PerformanceReporter::CheckTargetFrameRate()
{
    const int32_t rate = sources.targetFrameRate != nullptr ? sources.targetFrameRate() : 0;
    if (rate == lastTargetFrameRate)
        return;
    const int32_t previous = lastTargetFrameRate;
    // Stored before sending, because SendRenderingInfo calls this method again: with the old value
    // in place the two would call each other without end. On a change from 30 to 60 the event
    // carries 30 as the previous rate.
    lastTargetFrameRate = rate;
    BaseAnalyticsEventWithParam event("renderingInfo", 0);
    event.AddParam("ctx_name", core::string("changed_target_frame_rate"));
    event.AddParam("ctx_prev_frame_rate", previous);
    SendRenderingInfo(event);
}

bool PerformanceReporter::SendRenderingInfo(BaseAnalyticsEventWithParam& event)
{
    AnalyticsCoreStats* core = Core();
    if (!IsActive() || core == nullptr)
        return false;
    // A rate change that OnFrame has not seen yet goes out first as its own event. That one takes
    // the gathered frames and resets them, so the caller's event then describes an empty set.
    CheckTargetFrameRate();
    frameStats.WriteParams(event, sources.targetFrameRate != nullptr ? sources.targetFrameRate() : 0);
    // Makes the next event cover only the frames after this one, whatever becomes of the
    // submission.
    frameStats.Reset();
    return core->SubmitEvent(event, core::string("perf"), 3, false);
}

void PerformanceReporter::OnSceneLoadTime(const SceneLoadTimings& timings, const core::string& sceneName)
{
    AnalyticsCoreStats* core = Core();
    if (!IsActive() || core == nullptr || timings.buildIndex < 0)
        return;
    // The load operation reports milliseconds.
    SceneLoadTimeEvent event(sceneName, timings.buildIndex);
    // 250 ms becomes 0.25 s and then 250000 microseconds.
    event.backgroundTime = Microseconds(static_cast<double>(timings.threadMs) / 1000.0);
    event.integrateTime = Microseconds(static_cast<double>(timings.mainThreadMs) / 1000.0);
    event.tsIntegrateTime = Microseconds(static_cast<double>(timings.timeSlicedMs) / 1000.0);
    event.totalTime = Microseconds(static_cast<double>(timings.totalMs) / 1000.0);
    core->SubmitEvent(event, core::string("perf"), 1, false);
}

// Like the other scene handlers, it adds only its own context and leaves the activity test and the
// statistics to SendRenderingInfo.
void PerformanceReporter::OnSceneUnloaded(int32_t scene)
{
    BaseAnalyticsEventWithParam event("renderingInfo", 0);
    event.AddParam("ctx_name", core::string("unload_scene"));
    event.AddParam("ctx_scene", SceneName(scene));
    SendRenderingInfo(event);
}

void PerformanceReporter::OnActiveSceneChanged(int32_t previous, int32_t next)
{
    BaseAnalyticsEventWithParam event("renderingInfo", 0);
    event.AddParam("ctx_name", core::string("change_active_scene"));
    event.AddParam("ctx_prev_scene", SceneName(previous));
    event.AddParam("ctx_new_scene", SceneName(next));
    SendRenderingInfo(event);
}

void PerformanceReporter::OnScenesMerged(int32_t first, int32_t second)
{
    BaseAnalyticsEventWithParam event("renderingInfo", 0);
    event.AddParam("ctx_name", core::string("merge_scenes"));
    event.AddParam("ctx_scene1", SceneName(first));
    event.AddParam("ctx_scene2", SceneName(second));
    SendRenderingInfo(event);
}

void PerformanceReporter::OnSceneLoadedAfterAwake(int32_t scene, int32_t loadMode)
{
    // Comes before the mode test, so a first scene with an unknown mode still completes the
    // start-up times. The flag is set even if the event has to wait, so later loads do not move
    // the last mark.
    if (!startupSent)
    {
        MarkStartup(kStartupSceneDone);
        startupSent = true;
        SendStartupTime();
    }
    // Also guards the table index: with six texts, modes 0 to 5 pass.
    if (loadMode < 0 || loadMode >= kLoadModeTextCount)
        return;
    BaseAnalyticsEventWithParam event("renderingInfo", 0);
    event.AddParam("ctx_name", core::string("scene_loaded_after_awake"));
    event.AddParam("ctx_scene", SceneName(scene));
    event.AddParam("ctx_mode", core::string(kLoadModeTexts[loadMode]));
    SendRenderingInfo(event);
}

void PerformanceReporter::SendStartupTime()
{
    // The first scene's load is what starts the session, and its hook reaches this reporter first:
    // the event waits for that start instead of being lost on every run.
    if (!started)
    {
        // StartReporting calls this method again once the session runs, and the event then takes
        // the marks as they stand at that moment.
        startupPending = true;
        return;
    }
    AnalyticsCoreStats* core = Core();
    if (!IsActive() || core == nullptr)
        return;
    StartupTimeEvent event(startupTimes);
    core->SubmitEvent(event, core::string("perf"), 1, false);
}
}
