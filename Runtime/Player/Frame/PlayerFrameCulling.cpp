#include "Runtime/Player/Frame/PlayerFrameCulling.h"

#include <atomic>

#include "Runtime/Cameras/CullResults.h"
#include "Runtime/Cameras/CullingScene.h"
#include "Runtime/Cameras/LightCulling.h"
#include "Runtime/Cameras/ShadowCasterCulling.h"
#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Graphics/RendererUpdateManager.h"
#include "Runtime/Jobs/JobScheduling.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Mono/CameraCullingScripting.h"

namespace
{
constexpr uint8_t kVisibleItemSkip = 0x20;

// Told once per installation of the hooks (once per run), from whichever thread meets it first.
bool FirstReport(std::atomic<bool>& reported) { return !reported.exchange(true); }

std::atomic<bool> s_ListProcessingReported{false};
}

void HandOverVisibleRendererLists(CullResults& results, JobGroupHandle, JobGroupHandle& out)
{
    // The scene culling scheduled the lists after its culling job already; the light step waits
    // for them under its post-processing group.
    out = results.visibleRendererListsJob;
}

void SendWillRenderObjectToVisibleRenderers(CullResults& results)
{
    SyncJobGroup(results.visibleRendererListsJob);
    if (results.willRenderObject.empty())
        return;
    dynamic_array<BaseRenderer*> renderers(kMemTempAlloc);
    renderers.reserve(results.willRenderObject.size());
    for (const VisibleRendererItem& item : results.willRenderObject)
        if (item.renderer != nullptr && (item.flags & kVisibleItemSkip) == 0)
            renderers.push_back(item.renderer);
    SendWillRenderObject(renderers.data(), renderers.size());
}

void ApplyPendingRendererTransformChanges()
{
    if (RendererUpdateManager* manager = GetRendererUpdateManager())
        manager->UpdateAll(GetCullingScene());
}

void ReportListProcessingUnsupported(CullResults&, JobGroupHandle&)
{
    // The visible lists are drawn as the culling left them. Told at the first culled camera,
    // whatever it sees, so that a run's log does not depend on when something first comes into view.
    if (FirstReport(s_ListProcessingReported))
        LogString("Per-source processing of the visible renderer lists is not supported in this build: the lists are used as culled.");
}

void InstallCullingFrameServices()
{
    LightCullingServices& services = GetLightCullingServices();
    services.scheduleListProcessing = &ReportListProcessingUnsupported;
    services.scheduleVisibleRendererLists = &HandOverVisibleRendererLists;
    services.sendWillRenderObject = &SendWillRenderObjectToVisibleRenderers;
    services.applyRendererTransformChanges = &ApplyPendingRendererTransformChanges;
    services.scheduleShadowCasterCulling = &ScheduleShadowCasterCulling;
    s_ListProcessingReported = false;
    InstallCameraCullingScripting();
}
