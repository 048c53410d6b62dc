/*
 * Runs the light step at the end of a camera's culling. The calling thread gathers the lights,
 * adds the directional ones to the active list at once, and schedules sphere culling for the spot
 * and point lights. LightCullingJob runs after that culling, appends the local lights behind the
 * directional ones, links shadow records to them and frees the job data. Lights travel as
 * reference-counted settings records: the gathering holds one reference and the active list takes
 * its own. The active list and the shadow records therefore belong to the job until
 * localLightBuilderJob has finished.
 */
#include "Runtime/Cameras/LightCulling.h"

#include <algorithm>
#include <limits>

#include "Runtime/Cameras/CullResults.h"
#include "Runtime/Cameras/LightCullingRules.h"
#include "Runtime/Cameras/LightManager.h"
#include "Runtime/Cameras/LightShaderConstants.h"
#include "Runtime/Cameras/LightSharedSettings.h"
#include "Runtime/Cameras/SceneCullingMask.h"
#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/Jobs/JobScheduling.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/PlayerLoop/RuntimeScene.h"
#include "Runtime/Transform/Transform.h"

namespace
{
// LightCullingJob reads this table too, so hooks must not be changed while a light job is pending.
LightCullingServices gLightCullingServices;

// A null group means that nothing was scheduled into the handle, so there is nothing to wait for.
bool IsJobGroupSet(const JobGroupHandle& handle) { return handle.group != nullptr; }

// Missing quality settings or a missing current level count as shadows off.
bool QualityShadowsEnabled()
{
    QualitySettings* settings = GetQualitySettingsPtr();
    const QualitySetting* level = settings != nullptr ? settings->GetCurrentSetting() : nullptr;
    return level != nullptr && level->shadows != 0;
}

// A baking output whose lights mix with the shadow mask.
bool UsesShadowmask(const LightSharedSettings& light)
{
    return light.bakingOutput.lightmapBakeType == kLightmappingMixed && light.bakingOutput.mixedLightingMode == 2;
}

// Builds the record for a light that has no position to cull by: it covers the full screen in both
// eyes, has infinite extents and does not fade. The reference taken here belongs to the active
// list.
CulledLight MakeDirectionalLight(LightSharedSettings& light)
{
    RetainLightSharedSettings(light);
    CulledLight culled;
    culled.light = &light;
    // Set for directional lights whatever their shadow type; AssignShadowedLights still checks the
    // type before it makes a shadow record.
    culled.castsShadows = true;
    culled.visibleOnScreen = true;
    culled.effectiveBakeType = GetLightBakeClass(light);
    culled.bakingOutput = light.bakingOutput;
    culled.shadowedLightIndex = -1;
    culled.screenRects[0] = culled.screenRects[1] = Vector4f(0, 0, 1, 1);
    const float infinity = std::numeric_limits<float>::infinity();
    culled.bounds = AABB(Vector3f(0, 0, 0), Vector3f(infinity, infinity, infinity));
    culled.cullingMask = light.cullingMask;
    culled.hasCookie = light.HasCookie();
    culled.cookie = light.cookieTexture;
    culled.renderMode = light.renderMode;
    culled.lightType = light.type;
    culled.offscreen = false;
    culled.fade = 1.0f;
    culled.luminance = GetLightCullingLuminance(light);
    return culled;
}

// The manager's lights that can affect the camera: the directional ones for the caller, the
// spot and point lights with their spheres and full-shadow flags into the job data. Each gathered
// light holds one reference from here on.
uint64_t LightSceneCullingMask(const LightManagerEntry& entry)
{
    // An entry without a transform or game object gets the default scene mask, so it is still
    // tested against the camera's scenes.
    const Transform* transform = entry.GetLightTransform();
    const GameObject* gameObject = transform != nullptr ? transform->GetGameObjectPtr() : nullptr;
    return gameObject != nullptr ? SceneCullingMaskOf(*gameObject) : kDefaultSceneCullingMask;
}

// Fills data.lights, data.spheres and fullShadows in step: index j means the same light in each of
// them, so a push to one needs a push to the others.
void CollectLightsForCulling(LightManager& manager, uint32_t cullingMask, uint64_t sceneMask, dynamic_array<LightSharedSettings*>& directional,
    LightCullingJobData& data, dynamic_array<uint8_t>& fullShadows)
{
    for (LightManagerEntry* entry = manager.First(); entry != nullptr; entry = manager.Next(*entry))
    {
        if ((LightSceneCullingMask(*entry) & sceneMask) == 0)
            continue;
        // The bounding sphere below is built from the light's world position, so pending moves are
        // applied first. The settings pointer is fetched afterwards because changing a light can
        // replace its record.
        if (!manager.IsTransformUpToDate(*entry))
            manager.ProcessTransformChanges();
        LightSharedSettings* light = entry->GetLightSettings();
        if (light == nullptr || !IsLightActiveForCulling(*light, cullingMask))
            continue;
        switch (light->type)
        {
        case kLightDirectional:
            RetainLightSharedSettings(*light);
            directional.push_back(light);
            break;
        case kLightSpot:
        case kLightPoint:
            RetainLightSharedSettings(*light);
            data.lights.push_back(light);
            data.spheres.push_back(GetLightBoundingSphere(*light));
            // Marks lights whose shadows are at full strength: a shadowed light with strength 1
            // gives 1, one with strength 0.8 gives 0.
            fullShadows.push_back(light->shadows.type != 0 && light->shadows.strength >= 1.0f ? 1 : 0);
            break;
        // Other types are logged and left out. No reference has been taken for them, so there is
        // none to release.
        default:
            ErrorStringObject("Unsupported light type", light->ownerInstanceID);
            break;
        }
    }
}

// The main light first, then the other directional lights in order.
void AddDirectionalActiveLights(const dynamic_array<LightSharedSettings*>& directional, ActiveLights& active)
{
    // Expects an empty active list, because directionalCount is taken from the list's total size
    // at the end. With lights A, B, C and B as the main one, the list becomes B, A, C.
    active.hasDirectionalShadows = false;
    active.directionalShadowmaskLights = false;
    const int32_t main = FindMainLightIndex(const_cast<const LightSharedSettings* const*>(directional.data()), int32_t(directional.size()));
    active.hasMainLight = main >= 0;
    if (main >= 0)
    {
        active.lights.push_back(MakeDirectionalLight(*directional[size_t(main)]));
        active.directionalShadowmaskLights = UsesShadowmask(*directional[size_t(main)]);
    }
    for (size_t i = 0; i < directional.size(); ++i)
    {
        // The main light passes through here as well, so that its shadows count for
        // hasDirectionalShadows; it is skipped only after that check.
        LightSharedSettings& light = *directional[i];
        if (light.shadows.type != 0)
            active.hasDirectionalShadows = true;
        if (int32_t(i) == main)
            continue;
        active.lights.push_back(MakeDirectionalLight(light));
        active.directionalShadowmaskLights = active.directionalShadowmaskLights || UsesShadowmask(light);
    }
    active.directionalCount = active.lights.size();
}

// The visible and off-screen local lights, spot lights before point lights in each group. A
// visible light with no rectangle on screen in any eye joins the off-screen ones with fade 1.
void BuildLocalActiveLights(LightCullingJobData& data, ActiveLights& active)
{
    // Appends in a fixed order: visible spots, callback spots, visible points, callback points,
    // off-screen spots, off-screen points. The four counts are what tells these groups apart
    // later, so the order and the counts must change together.
    active.localShadowmaskLights = false;
    const bool twoEyes = data.camera.isStereo;
    const int32_t visibleCount = data.culled.visibleCount;
    // A local copy that grows as visible lights turn out to have no screen rectangle; the second
    // pass runs up to this larger number.
    int32_t offscreenCount = data.culled.offscreenCount;
    for (int type : {int(kLightSpot), int(kLightPoint)})
    {
        uint64_t count = 0;
        for (int32_t k = 0; k < visibleCount; ++k)
        {
            const int32_t j = data.visible[size_t(k)];
            LightSharedSettings& light = *data.lights[size_t(j)];
            if (light.type != type)
                continue;
            Vector4f rects[2];
            uint32_t eyeMask = 0;
            // With an oblique projection no rectangle is computed: the light gets the full screen,
            // with eye mask 3 for stereo and 1 otherwise.
            if (data.camera.isObliqueProjection)
            {
                rects[0] = rects[1] = Vector4f(0, 0, 1, 1);
                eyeMask = twoEyes ? 3u : 1u;
            }
            else
                ComputeLightScreenRects(data.camera, light, rects, eyeMask);
            if (eyeMask == 0)
            {
                // The arrays have room for this. They hold one slot per local light, and a light
                // sits in either the visible or the off-screen output, so moving one across cannot
                // exceed the total.
                data.offscreen[size_t(offscreenCount)] = j;
                data.offscreenFades[size_t(offscreenCount)] = 1.0f;
                ++offscreenCount;
                continue;
            }
            CulledLight culled;
            // Takes the active list's reference; the one from the gathering is released at the end
            // of the job.
            SetupLocalActiveLight(light, data.camera, data.shadowsPossible, data.spheres[size_t(j)], rects, twoEyes, true, 1.0f, culled);
            active.localShadowmaskLights = active.localShadowmaskLights || UsesShadowmask(light);
            active.lights.push_back(culled);
            ++count;
        }
        for (const CulledLight& added : data.callbackLights)
        {
            if (added.lightType != type || added.light == nullptr)
                continue;
            // The callback's own reference is released at the end of the job, so the active list
            // needs another.
            RetainLightSharedSettings(*added.light);
            active.lights.push_back(added);
            ++count;
        }
        (type == kLightSpot ? active.visibleSpotCount : active.visiblePointCount) = count;
    }
    const Vector4f none[2] = {Vector4f(0, 0, 0, 0), Vector4f(0, 0, 0, 0)};
    // Must follow the whole first pass, which may still move spot or point lights into the
    // off-screen arrays. These lights get empty rectangles and are set up as not visible, which
    // also rules out shadows for them.
    for (int type : {int(kLightSpot), int(kLightPoint)})
    {
        uint64_t count = 0;
        for (int32_t k = 0; k < offscreenCount; ++k)
        {
            const int32_t j = data.offscreen[size_t(k)];
            LightSharedSettings& light = *data.lights[size_t(j)];
            if (light.type != type)
                continue;
            CulledLight culled;
            SetupLocalActiveLight(light, data.camera, data.shadowsPossible, data.spheres[size_t(j)], none, false, false,
                data.offscreenFades[size_t(k)], culled);
            active.lights.push_back(culled);
            ++count;
        }
        (type == kLightSpot ? active.offscreenSpotCount : active.offscreenPointCount) = count;
    }
}
}

LightCullingServices& GetLightCullingServices() { return gLightCullingServices; }

LightCullingJobData::LightCullingJobData()
    : lights(kMemTempJobAlloc), spheres(kMemTempJobAlloc), visible(kMemTempJobAlloc), offscreen(kMemTempJobAlloc),
      offscreenFades(kMemTempJobAlloc), callbackLights(kMemTempJobAlloc)
{
}

// Links lights and shadow records both ways for the range [first, last). If two records exist
// already and lights 3 to 5 are passed with light 4 casting none, light 3 gets record 2, light 4
// gets -1 and light 5 gets record 3.
void AssignShadowedLights(ActiveLights& lights, dynamic_array<ShadowedLight>& shadowed, int32_t first, int32_t last)
{
    for (int32_t i = first; i < last && size_t(i) < lights.lights.size(); ++i)
    {
        CulledLight& light = lights.lights[size_t(i)];
        if (light.castsShadows && light.light != nullptr && light.light->shadows.type != 0)
        {
            ShadowedLight record;
            record.culledLightIndex = i;
            light.shadowedLightIndex = int32_t(shadowed.size());
            shadowed.push_back(record);
        }
        else
            light.shadowedLightIndex = -1;
    }
}

// Takes ownership of the job data. The directional lights are already in the active list when it
// starts, so its own lights begin at the list's current size.
void LightCullingJob(void* jobData)
{
    LightCullingJobData* data = static_cast<LightCullingJobData*>(jobData);
    CullResults& results = *data->results;
    ActiveLights& active = results.activeLights;

    // 1. The visible then the off-screen local lights.
    const int32_t firstAppended = int32_t(active.lights.size());
    BuildLocalActiveLights(*data, active);

    // 2. Shadow records for the visible ones that cast shadows, and caster culling for them.
    const int32_t lastVisible = firstAppended + int32_t(active.visibleSpotCount + active.visiblePointCount);
    if (data->shadowsEnabled && data->shadowCullingActive)
    {
        // The sizes before and after enclose the records added here. Caster culling is requested
        // for those alone, since the directional records were scheduled by the calling thread.
        const int32_t before = int32_t(results.shadowedLights.size());
        AssignShadowedLights(active, results.shadowedLights, firstAppended, lastVisible);
        const int32_t after = int32_t(results.shadowedLights.size());
        if (after > before && gLightCullingServices.scheduleShadowCasterCulling != nullptr)
            gLightCullingServices.scheduleShadowCasterCulling(results, before, after);
    }
    // The others keep shadowed-light index -1 from their setup; without the quality level's
    // shadows none casts shadows.

    // 3. The gathering references and those of the callbacks' records.
    for (LightSharedSettings* light : data->lights)
        ReleaseLightSharedSettings(light);
    for (CulledLight& added : data->callbackLights)
        if (added.light != nullptr)
            ReleaseLightSharedSettings(added.light);
    // The sphere culling reads and writes arrays inside this data, so the delete relies on the job
    // being scheduled to depend on that culling.
    ORVAN_DELETE(data, kMemTempJobAlloc);
}

// Schedules work and waits only where a later step needs the result. On return the renderer list
// jobs have been waited for, but the local light jobs may still be running.
void CullCameraLightsAndProbes(CullResults& results)
{
    LightCullingServices& services = gLightCullingServices;

    // 1. The visible renderer lists.
    if (services.scheduleListProcessing != nullptr)
        services.scheduleListProcessing(results, results.listProcessingJob);
    if (services.scheduleVisibleRendererLists != nullptr)
        services.scheduleVisibleRendererLists(results, results.listProcessingJob, results.postProcessingJob);

    // 2. Lights.
    if (results.cullLights)
    {
        const bool additional = services.additionalLights.GetCount() > 0;
        // When modules add lights of their own, the post-processing is finished before the light
        // step starts, and so before their callbacks run.
        if (additional && IsJobGroupSet(results.postProcessingJob))
            SyncJobGroup(results.postProcessingJob);
        LightManager* manager = GetLightManager();
        const size_t lightCount = manager != nullptr ? manager->GetLightCount() : 0;
        // With no lights and no callbacks no job is scheduled; just the two flags are reset.
        if (lightCount == 0 && !additional)
        {
            results.activeLights.hasMainLight = false;
            results.activeLights.hasDirectionalShadows = false;
        }
        else
        {
            // Handed to LightCullingJob below, which deletes it with the same memory label.
            LightCullingJobData* data = ORVAN_NEW(LightCullingJobData, kMemTempJobAlloc);
            data->results = &results;
            // Without shadow cull data the camera values keep their defaults and
            // shadowCullingActive is false, so the job makes no shadow records for local lights.
            if (results.shadowCullData != nullptr)
                data->camera = *results.shadowCullData;
            data->shadowsEnabled = QualityShadowsEnabled();
            // Needs the camera copied above, because it compares that camera's shadow distance
            // with its near plane.
            data->shadowsPossible = data->shadowsEnabled && data->camera.shadowDistance > data->camera.nearClipPlane;
            data->shadowCullingActive = results.shadowCullData != nullptr;
            data->lights.reserve(lightCount);
            data->spheres.reserve(lightCount);

            const uint32_t cullingMask = results.sceneCullingParameters.cullingParameters.cullingMask;
            dynamic_array<LightSharedSettings*> directional(kMemTempAlloc);
            results.localLightFullShadows.clear();
            if (manager != nullptr)
                CollectLightsForCulling(*manager, cullingMask, results.sceneCullingParameters.cullingParameters.sceneMask, directional, *data,
                    results.localLightFullShadows);
            const size_t total = directional.size() + data->lights.size();
            results.activeLights.lights.reserve(total);
            results.shadowedLights.reserve(total);

            // The quality level's shadow switch gates the local lights in the light job.
            AddDirectionalActiveLights(directional, results.activeLights);
            // The range starts at 0 and spans directional.size() because the call above appended
            // one active light for each directional light, in main-first order.
            AssignShadowedLights(results.activeLights, results.shadowedLights, 0, int32_t(directional.size()));
            // Drops the gathering references. The active records made above hold their own, so the
            // settings stay alive.
            for (LightSharedSettings* light : directional)
                ReleaseLightSharedSettings(light);

            // The arrays get their full size before their addresses go into data->culled. Resizing
            // them afterwards could leave the sphere jobs writing to freed memory.
            const size_t localCount = data->lights.size();
            data->visible.resize_initialized(localCount);
            // Room for the visible lights that turn out to be off screen too.
            data->offscreen.resize_initialized(localCount);
            data->offscreenFades.resize_initialized(localCount);
            data->culled.visible = data->visible.data();
            data->culled.offscreen = data->offscreen.data();
            data->culled.offscreenFades = data->offscreenFades.data();
            // Runs on the calling thread, before the job that merges these lights is scheduled.
            // Spots and points are counted separately, and the sum gives the number of light
            // indices to add.
            services.additionalLights.Invoke(results, data->callbackLights, data->callbackSpotCount, int(kLightSpot));
            services.additionalLights.Invoke(results, data->callbackLights, data->callbackPointCount, int(kLightPoint));
            // One light index per added light, continuing the list.
            const uint64_t added = data->callbackSpotCount + data->callbackPointCount;
            results.lightIndices.reserve(results.lightIndices.size() + size_t(added));
            for (uint64_t i = 0; i < added; ++i)
                results.lightIndices.push_back(int32_t(results.lightIndices.size()));

            // The spheres and the output stay inside the job data, which outlives this culling
            // because its owner runs after it.
            ScheduleLightSphereCulling(results.localLightCullingJobs, results.cullingJob, results.sceneCullingParameters.cullingParameters,
                data->spheres.data(), int32_t(localCount), data->culled);
            // At this point shadowedLights holds directional records alone. This has to come
            // before the light job is scheduled, since that job appends to the same array.
            if (services.scheduleShadowCasterCulling != nullptr && !results.shadowedLights.empty())
                services.scheduleShadowCasterCulling(results, 0, int32_t(results.shadowedLights.size()));
            // From here on the job owns the data, so it must not be touched again on this thread.
            ScheduleJobDepends(results.localLightBuilderJob, &LightCullingJob, data, results.localLightCullingJobs);
        }
    }

    // 3. Reflection probes of the camera's scenes.
    if (results.cullReflectionProbes && services.cullReflectionProbes != nullptr)
        services.cullReflectionProbes(results);

    // 4.-8. The scene culling, "OnWillRenderObject" and what those scripts moved.
    if (IsJobGroupSet(results.listProcessingJob))
        SyncJobGroup(results.listProcessingJob);
    // The scene callbacks run after the list processing has finished, while the post-processing
    // may still be going on.
    services.sceneCulling.Invoke(results);
    if (IsJobGroupSet(results.postProcessingJob))
        SyncJobGroup(results.postProcessingJob);
    if (services.sendWillRenderObject != nullptr)
        services.sendWillRenderObject(results);
    // Comes last so that renderers moved by scripts in the step before are brought up to date.
    if (services.applyRendererTransformChanges != nullptr)
        services.applyRendererTransformChanges();
}
