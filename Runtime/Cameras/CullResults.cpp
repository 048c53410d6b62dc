/*
 * Manages the memory, references and jobs behind one camera's culling results. Jobs fill the
 * lists, and whoever reads a list first waits for the job that writes it. The scene render data is
 * built on first demand from those lists and holds its own copies of the lights and probes. Raw
 * index arrays and counted light settings are released by hand, after every job has been waited
 * for.
 */
#include "Runtime/Cameras/CullResults.h"

#include <algorithm>

#include "Runtime/Cameras/LightProbes.h"
#include "Runtime/Cameras/LightSharedSettings.h"
#include "Runtime/Cameras/SceneRenderData.h"
#include "Runtime/Cameras/SortingGroupManager.h"

#include "Runtime/Jobs/JobScheduling.h"
#include "Runtime/Memory/MemoryManager.h"

bool CreateIndexList(IndexList& list, int32_t capacity)
{
    // The old contents are overwritten without being freed, so the list must be empty or already
    // freed. A capacity of 0 or less succeeds with no memory, and a failed allocation leaves a
    // valid empty list.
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
    // Resetting drops the dangling pointer together with the stale sizes.
    list = IndexList();
}

CullResults::CullResults()
{
    for (dynamic_array<VisibleRendererItem>& list : perTypeVisible)
    {
        // The array member has no initialiser naming a label, unlike the single lists of the
        // struct, so each element is swapped with an empty list made under the job-temporary
        // label.
        dynamic_array<VisibleRendererItem> labelled(kMemTempJobAlloc);
        list.swap(labelled);
    }
}

void SetCullingParameters(CullingParameters& parameters, const CullingParameters& lodSource, uint32_t cullingMask, uint64_t sceneMask,
    const Plane* planes, int32_t planeCount)
{
    parameters.isOrthographic = lodSource.isOrthographic;
    parameters.lodPosition = lodSource.lodPosition;
    parameters.fieldOfView = lodSource.fieldOfView;
    parameters.orthoSize = lodSource.orthoSize;
    parameters.cameraPixelHeight = lodSource.cameraPixelHeight;
    // Null planes or a negative count give 0 and copy nothing; 14 planes are cut to the first 10.
    const int32_t count = planes != nullptr ? std::clamp(planeCount, 0, kMaxCullingPlanes) : 0;
    std::copy(planes, planes + count, parameters.cullingPlanes);
    parameters.cullingPlaneCount = count;
    parameters.cullingMask = cullingMask;
    parameters.sceneMask = sceneMask;
    parameters.layerCull = kLayerCullNone;
}

void ReleaseActiveLights(ActiveLights& lights)
{
    for (CulledLight& light : lights.lights)
        ReleaseLightSharedSettings(light.light);
    // Only the list is emptied; the counters and flags keep their values until they are set again,
    // as CopyActiveLights does.
    lights.lights.clear_dealloc();
}

void CopyActiveLights(const ActiveLights& source, ActiveLights& destination)
{
    // The old references must go before the list is overwritten. Source and destination have to be
    // different records, or the lights would be gone before the copy.
    ReleaseActiveLights(destination);
    destination.lights.assign(source.lights.begin(), source.lights.end());
    destination.hasMainLight = source.hasMainLight;
    destination.directionalCount = source.directionalCount;
    destination.visibleSpotCount = source.visibleSpotCount;
    destination.visiblePointCount = source.visiblePointCount;
    destination.offscreenSpotCount = source.offscreenSpotCount;
    destination.offscreenPointCount = source.offscreenPointCount;
    destination.hasDirectionalShadows = source.hasDirectionalShadows;
    destination.directionalShadowmaskLights = source.directionalShadowmaskLights;
    destination.localShadowmaskLights = source.localShadowmaskLights;
    // The assignment copied bare pointers, so each copied light takes its own reference here;
    // otherwise releasing both records would drop one reference twice.
    for (CulledLight& light : destination.lights)
        if (light.light != nullptr)
            RetainLightSharedSettings(*light.light);
}

SceneRenderData* CullResults::GetOrCreateSceneRenderData()
{
    if (sceneRenderData != nullptr)
        return sceneRenderData;
    // On failure the member stays null, so a later call tries again.
    sceneRenderData = CreateSceneRenderData();
    if (sceneRenderData == nullptr)
        return nullptr;
    // The node build below reads this record, so culling has to be finished first.
    SyncJobGroup(cullingJob);
    sceneRenderData->lightProbes.Refresh(GetCurrentLightProbes());
    // A null context tells the node build that there are no probes, instead of handing it an empty
    // set.
    const LightProbeContext* lightProbes = sceneRenderData->lightProbes.HasProbes() ? &sceneRenderData->lightProbes : nullptr;
    PrepareCameraRenderNodes(
        sceneRenderData->nodeQueue, *this, nullptr, 0, kRenderNodeBuildIncludeProjectors | kRenderNodeBuildProvidersGetLighting, lightProbes);
    // The light list is complete only once this job is done; copying earlier would race with it.
    // The probe list below waits for its gather job for the same reason.
    SyncJobGroup(localLightBuilderJob);
    CopyActiveLights(activeLights, sceneRenderData->activeLights);
    SyncJobGroup(reflectionProbeGatherJob);
    sceneRenderData->reflectionProbes.assign(visibleReflectionProbes.begin(), visibleReflectionProbes.end());
    if (const SortingGroupManager* groups = GetSortingGroupManager())
        groups->CopySortingData(sceneRenderData->sortingGroups);
    sceneRenderData->realtimeGIActive = false;
    return sceneRenderData;
}

void CullResults::ReleaseSceneRenderData()
{
    ::ReleaseSceneRenderData(sceneRenderData);
    // With the pointer cleared, the next GetOrCreateSceneRenderData builds a new record.
    sceneRenderData = nullptr;
}

CullResults::~CullResults()
{
    // Must come first: running jobs may still use the memory freed below.
    SyncJobs();
    ReleaseSceneRenderData();
    // Each visible light holds one reference on its settings.
    ReleaseActiveLights(activeLights);
    // The dynamic arrays free themselves, but these index arrays are raw pointers that no
    // destructor in the record frees.
    for (ShadowedLight& shadowed : shadowedLights)
    {
        for (IndexList& list : shadowed.visibleCasters)
            FreeIndexList(list);
        ORVAN_FREE(kMemTempJobAlloc, shadowed.extraCasterIndices);
    }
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
    // Each shadowed light carries its own job handle, so the records have to stay in place until
    // this loop has run.
    for (ShadowedLight& shadowed : shadowedLights)
        SyncJobGroup(shadowed.cullingJob);
}
