/*
 * Connects the performance reporter to the running engine. The small functions at the top answer
 * the reporter's questions from the engine's managers and settings, with a fallback where a
 * manager may be missing. The start hook fills a PerformanceReporterSources with them, creates the
 * reporter, publishes it as the instance and registers it; the stop hook undoes these steps in
 * reverse order.
 */
#include "Services/Analytics/PerformanceReportingModule.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/PlayerLoop/ApplicationState.h"
#include "Runtime/PlayerLoop/EngineModuleRegistry.h"
#include "Runtime/PlayerLoop/RuntimeSceneManager.h"
#include "Runtime/PlayerLoop/TimeManager.h"
#include "Services/Analytics/AnalyticsClock.h"
#include "Services/Analytics/AnalyticsEnvironment.h"
#include "Services/Analytics/OrvanAnalytics.h"
#include "Services/Analytics/PerformanceReporter.h"

namespace
{
using OrvanEngine::Analytics::AnalyticsClock;
using OrvanEngine::Analytics::AnalyticsCoreStats;
using OrvanEngine::Analytics::AnalyticsEnvironment;
using OrvanEngine::Analytics::OrvanAnalytics;
using OrvanEngine::Analytics::PerformanceReporter;
using OrvanEngine::Analytics::PerformanceReporterSources;
using OrvanEngine::Analytics::ReadAnalyticsEnvironment;

// The platform's startup clock, as the analytics core reads it (virtual in headless host runs).
double EngineStartupSeconds()
{
    return AnalyticsClock::System().StartupSeconds();
}

float EngineFrameDeltaTime()
{
    const TimeManager* time = GetTimeManagerPtr();
    return time != nullptr ? time->GetDeltaTime() : 0.0f;
}

void EngineFrameDrawStats(int32_t& drawCalls, int32_t& batches)
{
    // Without a device the outputs keep the caller's values; OnFrame passes zeros, so such a frame
    // counts 0 draw calls and 0 batches.
    if (!IsGfxDeviceCreated())
        return;
    const GfxDeviceStats& stats = GetGfxDeviceInstance().GetFrameStats();
    drawCalls = stats.drawCalls;
    batches = stats.batches;
}

core::string EngineSceneName(int32_t handle)
{
    RuntimeSceneManager* scenes = GetRuntimeSceneManagerPtr();
    const RuntimeScene* scene = scenes != nullptr ? scenes->FindSceneByHandle(handle) : nullptr;
    return scene != nullptr ? scene->GetName() : core::string("null");
}

// Keeps no answer between calls: the environment is read each time the reporter asks, which
// includes every frame of a started session.
bool EngineReportingAllowed()
{
    const AnalyticsEnvironment environment = ReadAnalyticsEnvironment();
    return environment.hasSettings && (environment.analyticsEnabled || environment.performanceReportingEnabled);
}

AnalyticsCoreStats* EngineAnalyticsCore()
{
    return OrvanAnalytics::GetInstance();
}

void StartPerformanceReporting()
{
    // A reporter that already exists is kept; replacing the instance would leave the old one
    // registered with nobody to delete it.
    if (PerformanceReporter::GetInstance() != nullptr)
        return;
    PerformanceReporterSources sources;
    sources.startupSeconds = &EngineStartupSeconds;
    sources.targetFrameRate = &GetTargetFrameRate;
    sources.frameDeltaTime = &EngineFrameDeltaTime;
    sources.frameDrawStats = &EngineFrameDrawStats;
    sources.sceneName = &EngineSceneName;
    sources.allowed = &EngineReportingAllowed;
    sources.core = &EngineAnalyticsCore;
    PerformanceReporter* reporter = ORVAN_NEW(PerformanceReporter, kMemDefault, sources);
    PerformanceReporter::SetInstance(reporter);
    // Comes last because the frame hook looks the reporter up through GetInstance, so the instance
    // has to be set before that hook can run.
    reporter->Register();
}

void StopPerformanceReporting()
{
    PerformanceReporter* reporter = PerformanceReporter::GetInstance();
    if (reporter == nullptr)
        return;
    // Takes the callbacks out while the object is still whole. The destructor calls Unregister as
    // well, which then finds the flag cleared and returns.
    reporter->Unregister();
    PerformanceReporter::SetInstance(nullptr);
    ORVAN_DELETE(reporter, kMemDefault);
}
}

void RegisterPerformanceReportingModule()
{
    SetEngineModuleHooks(kEngineModule_PerformanceReporting, EngineModuleHooks{&StartPerformanceReporting, &StopPerformanceReporting});
}
