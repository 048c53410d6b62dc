/*
 * Connects the crash reporting manager to the engine. RegisterCrashReportingService makes the
 * manager once and gives it a set of function pointers, through which it asks for a report's
 * facts, the frame count, the time, the project id and the pending native report. The facts are
 * gathered on each call from the analytics environment, the device facts and, when there is one,
 * the session service. The manager lives until the engine's clean-up callback, which destroys it
 * and then removes itself.
 */
#include "Services/CrashReporting/CrashReportingService.h"

#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/PlayerLoop/PlayerLoop.h"
#include "Runtime/PlayerLoop/TimeManager.h"
#include "Services/Analytics/AnalyticsClock.h"
#include "Services/Analytics/AnalyticsEnvironment.h"
#include "Services/Analytics/AnalyticsSessionService.h"
#include "Services/Analytics/DeviceInfoEvent.h"
#include "Services/CrashReporting/CrashReportingManager.h"

namespace OrvanEngine::CrashReporting
{
namespace
{
// Read each time a pending report is asked for, not when the manager is made, so it may be set
// before or after registration as long as it is there when the manager asks.
PendingNativeReportSource s_PendingSource = nullptr;

std::string Text(const core::string& text)
{
    // Copies by stated length, so a zero byte inside the text does not cut it short, and the
    // result no longer depends on the engine string.
    return std::string(text.c_str(), text.size());
}

std::vector<std::string> Texts(const dynamic_array<core::string>& texts)
{
    std::vector<std::string> out;
    for (const core::string& text : texts)
        out.push_back(Text(text));
    return out;
}
}

void FillEngineCrashReportFacts(CrashReportFacts& facts)
{
    using namespace Analytics;
    const AnalyticsEnvironment environment = ReadAnalyticsEnvironment();
    const AnalyticsDeviceFacts device = ReadAnalyticsDeviceFacts();
    // A copy, because the two flags kept beside the build facts in the environment must be put in
    // before the event is filled from them.
    AnalyticsBuildFacts build = environment.build;
    build.hasBuildSettings = environment.hasBuildSettings;
    build.debugBuild = environment.debugBuild;
    DeviceInfoEvent info;
    info.FillIdentity(device, build, environment.applicationShortVersion, environment.engineVersion);
    info.FillDetails(device, build);

    facts.appBuild = Text(device.bundleVersion);
    facts.installMode = Text(info.appInstallMode);
    facts.installStore = Text(info.appInstallStore);
    facts.name = Text(info.appName);
    facts.version = Text(info.appVersion);
    // The guid text counts only with build settings; otherwise the field is emptied rather than
    // left at what the caller had.
    facts.buildGuid = environment.hasBuildSettings ? Text(environment.buildGuidText) : std::string();
    facts.buildTags = Texts(info.buildTags);
    facts.clientTs = AnalyticsClock::System().WallMilliseconds();
    facts.debugDevice = info.debugBuild;
    // An empty processor name is reported as UNKNOWN, so this field is never blank.
    facts.cpu = info.cpu.empty() ? std::string("UNKNOWN") : Text(info.cpu);
    facts.cpuCount = static_cast<int32_t>(info.cpuCount);
    facts.deviceInfoFlags = info.deviceFlags;
    facts.rootedOrJailbroken = info.rootedJailbroken;
    facts.deviceModel = Text(info.model);
    facts.deviceRam = static_cast<int32_t>(info.ram);
    facts.screenSize = Text(info.screen);
    facts.screenDpi = static_cast<int32_t>(info.dpi);
    facts.sensorFlags = info.sensors;
    facts.systemLanguage = Text(info.lang);
    facts.deviceVram = static_cast<int32_t>(info.vram);
    facts.enabledVrDevices = Texts(info.vrDevices);
    facts.gpuApi = info.gfxApi;
    facts.gpuCaps = info.gfxFlags;
    facts.gpuCopyTextureSupport = info.copyTextureSupport;
    facts.gpuDeviceId = info.gfxDeviceId;
    facts.gpuVendorId = info.gfxDeviceVendorId;
    facts.gpuDriver = Text(info.gfxDriver);
    facts.gpuMaxCubemapSize = info.maxCubemapSize;
    facts.gpuMaxTextureSize = info.maxTextureSize;
    facts.gfx = Text(info.gfxName);
    facts.gpuRenderTextureSupport = info.gfxRt;
    facts.gpuShaderCaps = info.gfxShader;
    facts.gpuSupportedRenderTargetCount = info.renderTargetCount;
    facts.gpuTextureFormatSupport = info.gfxTex;
    facts.gpuVendor = Text(info.gfxVendor);
    facts.gpuVersion = Text(info.gfxVersion);
    facts.isArApp = info.arPluginLoaded;
    facts.localProjectId = Text(environment.productGuidText);
    facts.os = Text(info.osVersion);
    facts.appId = Text(environment.cloudProjectId);
    facts.sdkVer = Text(environment.engineVersion);
    facts.sdkVerFull = Text(environment.sdkVersion);
    facts.vrDeviceName = Text(info.vrDeviceName);
    facts.vrDeviceModel = Text(info.vrDeviceModel);
    // Without a screen, the refresh rate and the orientation below are 0.
    facts.refreshRate = device.hasScreen ? device.refreshRate : 0;
    // Every mode but 3 (windowed) counts as full screen; without a screen manager, none does.
    facts.isFullscreen = device.hasScreen && device.fullscreenMode >= -1 && device.fullscreenMode <= 2;
    facts.screenOrientation = device.hasScreen ? device.screenOrientation : 0;
    // Without a session service both fields keep what the caller had in them, so callers should
    // pass fresh facts.
    if (AnalyticsSessionService* session = AnalyticsSessionService::GetSessionService())
    {
        facts.userId = Text(session->GetCloudUserId());
        facts.sessionId = session->GetSessionId();
    }
}

namespace
{

uint32_t EngineFrameCount()
{
    const TimeManager* time = GetTimeManagerPtr();
    // A missing time manager and a world that is not playing both give 0.
    return time != nullptr && IsWorldPlayingThisFrame() ? static_cast<uint32_t>(time->GetFrameCount()) : 0;
}

uint64_t EngineNowMs()
{
    // The same clock that stamps clientTs, so the manager's times and a report's time can be
    // compared.
    return Analytics::AnalyticsClock::System().WallMilliseconds();
}

std::string EngineProjectId()
{
    return Text(Analytics::ReadAnalyticsEnvironment().cloudProjectId);
}

bool EnginePendingReport(CrashReport& report)
{
    // With no source set the answer is false, the same as for no previous crash.
    return s_PendingSource != nullptr && s_PendingSource(report);
}

void DestroyManager()
{
    if (CrashReportingManager* manager = CrashReportingManager::GetInstance())
    {
        // The instance is cleared before the delete, so code that asks for the manager while its
        // destructor runs gets null instead of a half-destroyed object.
        CrashReportingManager::SetInstance(nullptr);
        ORVAN_DELETE(manager, kMemCrashReporter);
    }
    // Taking itself off the list lets a later registration add the callback again without a
    // duplicate.
    GetGlobalCallbacks().engineCleanupEnd.Unregister(&DestroyManager);
}
}

void SetPendingNativeReportSource(PendingNativeReportSource source)
{
    s_PendingSource = source;
}
}

void RegisterCrashReportingService()
{
    using namespace OrvanEngine::CrashReporting;
    // A repeated call changes nothing; otherwise it would replace a live manager and register the
    // clean-up twice.
    if (CrashReportingManager::GetInstance() != nullptr)
        return;
    // The pointers start as null, so each one must be set before the manager's constructor
    // receives them.
    CrashReportingSources sources;
    sources.fillFacts = &FillEngineCrashReportFacts;
    sources.pendingNativeReport = &EnginePendingReport;
    sources.frameCount = &EngineFrameCount;
    sources.nowMs = &EngineNowMs;
    sources.projectId = &EngineProjectId;
    // The memory label must match the one DestroyManager deletes with.
    CrashReportingManager::SetInstance(ORVAN_NEW(CrashReportingManager, kMemCrashReporter, sources));
    GetGlobalCallbacks().engineCleanupEnd.Register(&DestroyManager);
}
