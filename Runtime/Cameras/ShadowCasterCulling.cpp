/*
 * Finds the scene nodes that can cast a shadow for a light, as a chain of jobs.
 * ScheduleShadowCasterCulling gathers the node sources once, and ScheduleLightShadowCasterCulling
 * builds a light's planes and schedules one CasterListJob per usable source. CullCasterRange fills
 * one slice of a source's index list, CombineCasterRanges closes the gaps between slices, and
 * MergeCasterBounds joins the bounds last. The jobs hold pointers to the ShadowedLight and the
 * camera record, so both must stay in place until cullingJob has finished.
 */
#include "Runtime/Cameras/ShadowCasterCulling.h"

#include <algorithm>

#include "Runtime/Cameras/CullingScene.h"
#include "Runtime/Cameras/DeviceMatrixHelpers.h"
#include "Runtime/Cameras/LightSharedSettings.h"
#include "Runtime/Cameras/ShadowCulling.h"
#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/Jobs/BlockRanges.h"
#include "Runtime/Jobs/JobScheduling.h"
#include "Runtime/Memory/MemoryManager.h"

namespace
{
struct CasterRange
{
    // start and count name both the nodes read and the slice of the output index array written, so
    // disjoint ranges need no lock. kept and bounds are results for CombineCasterRanges.
    int32_t start = 0;
    int32_t count = 0;
    int32_t kept = 0;
    MinMaxBox bounds = MinMaxBox::Empty();
};

// One source of one light; freed by its combine job.
struct CasterListJob
{
    CullingParameters parameters;
    LODDataArray lodData;
    LightCullingInfo info;
    int32_t lightType = 0;
    ShadowCasterSource source;
    IndexList* output = nullptr;
    MinMaxBox* accumulator = nullptr;
    CasterRange ranges[kMaxBatchJobCount];
    int32_t rangeCount = 0;
};

// Per light: the six source bounds, merged into the light's bounds by the last job.
struct CasterBoundsJob
{
    MinMaxBox sources[kRenderNodeSourceCount];
    MinMaxBox* lightBounds = nullptr;
};

void CullCasterRange(void* userData, uint32_t index)
{
    CasterListJob& job = *static_cast<CasterListJob*>(userData);
    CasterRange& range = job.ranges[index];
    // The list borrows this range's slice of the output array, with room for every node of the
    // range to pass.
    IndexList list(job.output->indices + range.start, 0, range.count);
    CullNodeRangeWithPlanes(list, job.parameters, job.lodData, job.source.nodes, job.source.bounds, range.start, range.start + range.count);
    // Narrows what the plane test left. The scheduler fills info.planes for spot lights alone and
    // the sphere for point lights alone, so each case may read just its own fields.
    switch (job.lightType)
    {
    case kLightSpot: CullIndexListForLightFrustum(list, job.source.nodes, job.source.bounds, job.info); break;
    case kLightPoint: CullIndexListForLightSphere(list, job.source.nodes, job.source.bounds, job.info); break;
    default: CullIndexListForLight(list, job.source.nodes, job.source.bounds, job.info); break;
    }
    range.kept = list.size;
    range.bounds = CalculateIndexListBounds(job.source.bounds, list);
}

void CombineCasterRanges(void* userData)
{
    CasterListJob* job = static_cast<CasterListJob*>(userData);
    int32_t total = 0;
    MinMaxBox bounds = MinMaxBox::Empty();
    for (int32_t k = 0; k < job->rangeCount; ++k)
    {
        const CasterRange& range = job->ranges[k];
        // Indices move down over the gaps: if range [0, 4096) kept 100, the next range's indices
        // move from 4096 to 100. Ranges must be in ascending order so that the target lies before
        // the source, as std::copy needs. When start equals total, nothing was dropped so far and
        // the indices are already in place.
        if (range.start != total)
            std::copy(job->output->indices + range.start, job->output->indices + range.start + range.kept, job->output->indices + total);
        total += range.kept;
        UnionBounds(&range.bounds, 1, bounds);
    }
    job->output->size = total;
    *job->accumulator = bounds;
    // The accumulator written above belongs to the merge job, not to this one, so it outlives this
    // delete.
    ORVAN_DELETE(job, kMemTempJobAlloc);
}

void MergeCasterBounds(void* userData)
{
    CasterBoundsJob* job = static_cast<CasterBoundsJob*>(userData);
    MinMaxBox bounds = MinMaxBox::Empty();
    UnionBounds(job->sources, kRenderNodeSourceCount, bounds);
    *job->lightBounds = bounds;
    ORVAN_DELETE(job, kMemTempJobAlloc);
}

// The spot light's view volume: cotangent of its half angle, near 0.0001, far its range, looking
// down its forward axis.
void SpotLightPlanes(const LightSharedSettings& light, Plane planes[6])
{
    Matrix4x4f projection;
    projection.SetPerspectiveCotan(light.spotCotangent, 0.0001f, light.GetEffectiveRange());
    Matrix4x4f flip;
    flip.SetScale(Vector3f(1, 1, -1));
    // Each call puts its matrix in front of the earlier ones for a point: world to light, then z
    // negated, then projected. Swapping the two calls would negate world z.
    projection.MultiplyInPlace(flip);
    projection.MultiplyInPlace(light.worldToLight);
    ExtractProjectionPlanes(projection, planes);
}

bool QualityExcludesLightmappedCasters()
{
    QualitySettings* quality = GetQualitySettingsPtr();
    const QualitySetting* level = quality != nullptr ? quality->GetCurrentSetting() : nullptr;
    // Shadow-mask mode 0 leaves the lightmapped casters to the baked shadow mask.
    return level == nullptr || level->shadowmaskMode == 0;
}
}

int32_t ScheduleLightShadowCasterCulling(const ShadowCullData& camera, const SceneCullingParameters& scene, const LightSharedSettings& light,
    bool excludeLightmappedDefault, const ShadowCasterSource (&sources)[kRenderNodeSourceCount], int32_t workerCount, ShadowedLight& out)
{
    const bool directional = light.type == kLightDirectional;
    ShadowCasterFrustum frustum;
    // The volume ends at the shadow distance, not at the far clip plane, so casters that matter
    // just to receivers beyond it can be dropped.
    MakeShadowCasterFrustum(camera, camera.nearClipPlane, camera.shadowDistance, frustum);
    Plane planes[kMaxShadowCasterPlanes];
    const int planeCount = BuildShadowCasterCullingPlanes(frustum, directional, directional ? light.GetForwardAxis() : light.GetWorldPosition(),
        nullptr, planes, kMaxShadowCasterPlanes);

    LightCullingInfo info;
    info.shadowCullData = &camera;
    info.layerCullDistances = camera.layerCullDistances;
    // A layer must be in both masks: 0b0110 for the camera and 0b0011 for the light leave 0b0010.
    info.cullingMask = camera.cullingMask & light.cullingMask;
    info.excludeLightmapped = ExcludeLightmappedShadowCasters(light, excludeLightmappedDefault);
    if (light.type == kLightPoint)
    {
        info.sphereCenter = light.GetWorldPosition();
        info.sphereRadius = light.GetEffectiveRange();
    }
    else if (light.type == kLightSpot)
        SpotLightPlanes(light, info.planes);

    out.casterBounds = MinMaxBox::Empty();
    CasterBoundsJob* merge = ORVAN_NEW(CasterBoundsJob, kMemTempJobAlloc);
    for (MinMaxBox& box : merge->sources)
        box = MinMaxBox::Empty();
    merge->lightBounds = &out.casterBounds;
    JobGroupHandle fences[kRenderNodeSourceCount];
    int32_t fenceCount = 0;
    int32_t rangeJobs = 0;
    for (int s = 0; s < kRenderNodeSourceCount; ++s)
    {
        IndexList& list = out.visibleCasters[s];
        FreeIndexList(list);
        const ShadowCasterSource& source = sources[s];
        // A skipped source, including one whose list cannot be allocated, gets no fence and keeps
        // its empty box. The list needs room for all nodes because range jobs write at their node
        // offsets.
        if (source.count <= 0 || source.nodes == nullptr || source.bounds == nullptr || !CreateIndexList(list, source.count))
            continue;
        CasterListJob* job = ORVAN_NEW(CasterListJob, kMemTempJobAlloc);
        SetCullingParameters(job->parameters, scene.cullingParameters, info.cullingMask, scene.cullingParameters.sceneMask, planes, planeCount);
        job->lodData = scene.lodData;
        job->info = info;
        job->lightType = light.type;
        job->source = source;
        job->output = &list;
        job->accumulator = &merge->sources[s];
        BlockRange ranges[kMaxBatchJobCount];
        job->rangeCount = SplitIntoBlockRanges(ranges, source.count, kShadowCasterNodesPerJob, workerCount);
        for (int32_t k = 0; k < job->rangeCount; ++k)
        {
            job->ranges[k].start = int32_t(ranges[k].startIndex);
            job->ranges[k].count = int32_t(ranges[k].rangeSize);
        }
        rangeJobs += job->rangeCount;
        // The job must be complete before this call and must not be touched after it, since
        // CombineCasterRanges may already have deleted it; rangeCount is therefore read above.
        ScheduleJobForEach(fences[fenceCount++], &CullCasterRange, job, job->rangeCount, &CombineCasterRanges);
    }
    const JobGroupHandle lists = CombineJobDependencies(fences, fenceCount);
    // Scheduled even when no source had work, so that merge is still freed and cullingJob is set.
    ScheduleJobDepends(out.cullingJob, &MergeCasterBounds, merge, lists);
    return rangeJobs;
}

void ScheduleShadowCasterCulling(CullResults& results, int32_t first, int32_t last)
{
    CullingScene* scene = GetCullingScene();
    if (scene == nullptr || results.shadowCullData == nullptr)
        return;
    // Slot s must be the same source as slot s of results.visibleNodeSources, because
    // ForEachVisibleShadowCaster looks up the indices of visibleCasters[s] there. Slots not
    // assigned below keep null arrays and a count of 0, and are skipped.
    ShadowCasterSource sources[kRenderNodeSourceCount];
    sources[0] = ShadowCasterSource{scene->GetNodes(), scene->GetBounds(), scene->GetStaticCount()};
    sources[1] = ShadowCasterSource{scene->GetDynamicNodes(), scene->GetDynamicBounds(), scene->GetDynamicCount()};
    sources[2] = ShadowCasterSource{scene->GetIntermediateNodes(), scene->GetIntermediateBounds(), scene->GetIntermediateCount()};
    // Renderers drawn for the culled camera alone cast for it too.
    constexpr int kCameraSceneSource = 3;
    sources[kCameraSceneSource] = ShadowCasterSource{results.visibleNodeSources[kCameraSceneSource],
        results.visibleBoundsSources[kCameraSceneSource], results.visibleSourceCounts[kCameraSceneSource]};
    const bool excludeDefault = QualityExcludesLightmappedCasters();
    const int32_t workers = GetJobQueueWorkerThreadCount();
    for (int32_t i = first; i < last && size_t(i) < results.shadowedLights.size(); ++i)
    {
        ShadowedLight& shadowed = results.shadowedLights[size_t(i)];
        // An index of -1 becomes a huge size_t and fails the bounds check below, so such an entry
        // is skipped.
        const size_t lightIndex = size_t(shadowed.culledLightIndex);
        if (lightIndex >= results.activeLights.lights.size() || results.activeLights.lights[lightIndex].light == nullptr)
            continue;
        ScheduleLightShadowCasterCulling(*results.shadowCullData, results.sceneCullingParameters, *results.activeLights.lights[lightIndex].light,
            excludeDefault, sources, workers, shadowed);
    }
}
