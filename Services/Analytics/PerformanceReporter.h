#pragma once
// Engine performance data in the analytics stream, under the service "perf": the start-up times
// (once a run), each scene load's times, frame statistics with every scene change and
// target-frame-rate change, and a continuous event over the frame delta time.
//
// Threads: everything runs on the main thread but the applying of the "performance" section,
// which runs where the registry applies configurations; its flag is atomic.
#include <atomic>
#include <cstdint>

#include "Runtime/Core/CoreString.h"
#include "Services/Analytics/FrameStatistics.h"
#include "Services/Analytics/PerformanceEvents.h"

class AwakeFromLoadQueue;
struct SceneLoadTimings;

namespace OrvanEngine::Analytics
{
class AnalyticsCoreStats;
class ConfigRegistry;

// What the reporter reads of the engine; the module fills it from the engine's managers, tests
// with their own.
struct PerformanceReporterSources
{
    double (*startupSeconds)() = nullptr;
    int32_t (*targetFrameRate)() = nullptr;
    float (*frameDeltaTime)() = nullptr;
    void (*frameDrawStats)(int32_t& drawCalls, int32_t& batches) = nullptr;
    // The scene's name, or "null" when the handle does not resolve.
    core::string (*sceneName)(int32_t handle) = nullptr;
    // The cloud-service settings exist and analytics or performance reporting is enabled in them.
    bool (*allowed)() = nullptr;
    // The analytics core the events go through, or null.
    AnalyticsCoreStats* (*core)() = nullptr;
};

class PerformanceReporter
{
public:
    explicit PerformanceReporter(const PerformanceReporterSources& engineSources);
    ~PerformanceReporter();
    PerformanceReporter(const PerformanceReporter&) = delete;
    PerformanceReporter& operator=(const PerformanceReporter&) = delete;

    void Register();
    void Unregister();
    void StartReporting();
    void StopReporting();
    void RefreshEnabled();
    // 1 started, 0 stopped; other states change nothing.
    void OnSessionStateChanged(int32_t state);
    void OnFrame();
    bool SendRenderingInfo(BaseAnalyticsEventWithParam& event);
    void OnSceneLoadTime(const SceneLoadTimings& timings, const core::string& sceneName);
    void OnSceneUnloaded(int32_t scene);
    void OnActiveSceneChanged(int32_t previous, int32_t next);
    void OnScenesMerged(int32_t first, int32_t second);
    void OnSceneLoadedAfterAwake(int32_t scene, int32_t loadMode);
    void MarkStartup(StartupMark mark);

    bool IsActive() const;
    float FrameDeltaTime() const;
    bool IsStarted() const { return started; }
    bool IsRegistered() const { return registered; }
    const FrameStatistics& GetFrameStatistics() const { return frameStats; }
    const uint64_t (&GetStartupTimes() const)[kStartupMarkCount] { return startupTimes; }

    // The one reporter of the engine module, or null.
    static PerformanceReporter* GetInstance();
    static void SetInstance(PerformanceReporter* reporter);

private:
    static void ApplyPerformanceConfig(const void* self, const core::string& sectionName, const JsonValue& root, bool fromServer);
    void CheckTargetFrameRate();
    void SendStartupTime();
    bool IsAllowed() const;
    double Now() const;
    core::string SceneName(int32_t handle) const;
    AnalyticsCoreStats* Core() const;

    PerformanceReporterSources sources;
    bool registered = false;
    bool startupSent = false;
    // The start-up times were complete before the session started; sent by the next start.
    bool startupPending = false;
    bool started = false;
    ConfigRegistry* configRegistry = nullptr;
    std::atomic<bool> performanceEnabled{true};
    FrameStatistics frameStats;
    int32_t lastTargetFrameRate = 0;
    double lastFrameTime = 0;
    uint64_t startupTimes[kStartupMarkCount] = {};
};
}
