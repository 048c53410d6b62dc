/*
 * Fills the light culling's service table with hooks that tie it to the renderers. The visible
 * renderer lists are produced by a job that is already scheduled: one hook passes that job's group
 * on for others to wait for, and the message hook waits for it before it reads the list.
 */
#include "Runtime/Player/Frame/PlayerFrameCulling.h"

#include "Runtime/Cameras/CullResults.h"
#include "Runtime/Cameras/CullingScene.h"
#include "Runtime/Cameras/LightCulling.h"
#include "Runtime/Cameras/ShadowCasterCulling.h"
#include "Runtime/Cameras/VisibleListProcessing.h"
#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Graphics/RendererUpdateManager.h"
#include "Runtime/Jobs/JobScheduling.h"
#include "Runtime/Mono/CameraCullingScripting.h"

namespace
{
// Tested as a single bit: flags of 0x21 leave an item out of the message, flags of 0x01 do not.
constexpr uint8_t kVisibleItemSkip = 0x20;
}

void HandOverVisibleRendererLists(CullResults& results, JobGroupHandle, JobGroupHandle& out)
{
    // The scene culling scheduled the lists after its culling job already; the light step waits
    // for them under its post-processing group.
    out = results.visibleRendererListsJob;
}

void SendWillRenderObjectToVisibleRenderers(CullResults& results)
{
    // The job group must finish before the list is touched, even for the empty check, since its
    // jobs may still be writing.
    SyncJobGroup(results.visibleRendererListsJob);
    if (results.willRenderObject.empty())
        return;
    // Gathers the renderers into one contiguous array for the call below, reserved at the full
    // item count so that adding them never reallocates.
    dynamic_array<BaseRenderer*> renderers(kMemTempAlloc);
    renderers.reserve(results.willRenderObject.size());
    for (const VisibleRendererItem& item : results.willRenderObject)
        if (item.renderer != nullptr && (item.flags & kVisibleItemSkip) == 0)
            renderers.push_back(item.renderer);
    SendWillRenderObject(renderers.data(), renderers.size());
}

void ApplyPendingRendererTransformChanges()
{
    // Without an update manager the hook does nothing.
    if (RendererUpdateManager* manager = GetRendererUpdateManager())
        manager->UpdateAll(GetCullingScene());
}

void InstallCullingFrameServices()
{
    LightCullingServices& services = GetLightCullingServices();
    services.scheduleListProcessing = &ScheduleVisibleListProcessing;
    services.scheduleVisibleRendererLists = &HandOverVisibleRendererLists;
    services.sendWillRenderObject = &SendWillRenderObjectToVisibleRenderers;
    services.applyRendererTransformChanges = &ApplyPendingRendererTransformChanges;
    services.scheduleShadowCasterCulling = &ScheduleShadowCasterCulling;
    InstallCameraCullingScripting();
}
