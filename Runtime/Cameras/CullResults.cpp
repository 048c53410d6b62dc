#include "Runtime/Cameras/CullResults.h"

#include "Runtime/Cameras/LightSharedSettings.h"

#include "Runtime/Jobs/JobScheduling.h"
#include "Runtime/Memory/MemoryManager.h"

bool CreateIndexList(IndexList& list, int32_t capacity)
{
    list.size = 0;
    list.reservedSize = 0;
    list.indices = nullptr;
    if (capacity <= 0)
        return true;
    list.indices = static_cast<int32_t*>(ORVAN_MALLOC_ALIGNED(kMemTempJobAlloc, sizeof(int32_t) * static_cast<size_t>(capacity), 16));
    if (list.indices == nullptr)
        return false;
    list.reservedSize = capacity;
    return true;
}

void FreeIndexList(IndexList& list)
{
    ORVAN_FREE(kMemTempJobAlloc, list.indices);
    list = IndexList();
}

CullResults::CullResults()
{
    for (dynamic_array<VisibleRendererItem>& list : perTypeVisible)
    {
        dynamic_array<VisibleRendererItem> labelled(kMemTempJobAlloc);
        list.swap(labelled);
    }
}

CullResults::~CullResults()
{
    SyncJobs();
    // Each visible light holds one reference on its settings.
    for (CulledLight& light : activeLights.lights)
        ReleaseLightSharedSettings(light.light);
    for (ShadowedLight& shadowed : shadowedLights)
        for (IndexList& list : shadowed.visibleCasters)
            FreeIndexList(list);
    for (IndexList& list : visibleNodes)
        FreeIndexList(list);
    ORVAN_DELETE(shadowCullData, kMemTempJobAlloc);
}

void CullResults::SyncJobs()
{
    SyncJobGroup(secondCullingJob);
    SyncJobGroup(cullingJob);
    SyncJobGroup(visibleRendererListsJob);
    SyncJobGroup(shadowCullJob);
    SyncJobGroup(listProcessingJob);
    SyncJobGroup(postProcessingJob);
    SyncJobGroup(localLightBuilderJob);
    SyncJobGroup(localLightCullingJobs);
    SyncJobGroup(reflectionProbeGatherJob);
    SyncJobGroup(reflectionProbeCullingJob);
    for (ShadowedLight& shadowed : shadowedLights)
        SyncJobGroup(shadowed.cullingJob);
}
