#include "Runtime/Cameras/LightCulling.h"

#include <algorithm>

#include "Runtime/Cameras/CullResults.h"
#include "Runtime/Cameras/LightManager.h"
#include "Runtime/Cameras/LightShaderConstants.h"
#include "Runtime/Cameras/LightSharedSettings.h"
#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/Jobs/JobScheduling.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/MemoryManager.h"

namespace
{
LightCullingServices gServices;

bool IsSet(const JobGroupHandle& handle) { return handle.group != nullptr; }

bool QualityShadowsEnabled()
{
    QualitySettings* settings = GetQualitySettingsPtr();
    const QualitySetting* level = settings != nullptr ? settings->GetCurrentSetting() : nullptr;
    return level != nullptr && level->shadows != 0;
}

float Luminance(const ColorRGBAf& c) { return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b; }

CulledLight MakeCulledLight(LightSharedSettings& light, bool shadowsAllowed)
{
    CulledLight culled;
    culled.light = &light;
    culled.bakingOutput = light.bakingOutput;
    culled.cullingMask = light.cullingMask;
    culled.hasCookie = light.HasCookie();
    culled.cookie = light.cookieTexture;
    culled.renderMode = light.renderMode;
    culled.lightType = light.type;
    culled.luminance = Luminance(light.finalColor);
    culled.position = light.GetWorldPosition();
    culled.range = light.GetEffectiveRange();
    culled.castsShadows = shadowsAllowed && light.shadows.type != 0;
    culled.visibleOnScreen = true;
    return culled;
}

// Gathered lights: the directional ones for the caller, the others with their spheres into the
// job data. Each holds one reference from here on.
void GatherLights(LightManager& manager, dynamic_array<LightSharedSettings*>& directional, LightCullingJobData& data)
{
    for (LightManagerEntry* entry = manager.First(); entry != nullptr; entry = manager.Next(*entry))
    {
        if (!manager.IsTransformUpToDate(*entry))
            manager.ProcessTransformChanges();
        LightSharedSettings* light = entry->GetLightSettings();
        if (light == nullptr)
            continue;
        switch (light->type)
        {
        case kLightDirectional:
            RetainLightSharedSettings(*light);
            directional.push_back(light);
            break;
        case kLightSpot:
        case kLightPoint:
        {
            if (!IsLightShapeValid(*light))
                break;
            RetainLightSharedSettings(*light);
            const Vector3f p = light->GetWorldPosition();
            data.lights.push_back(light);
            data.spheres.push_back(Vector4f(p.x, p.y, p.z, light->range));
            break;
        }
        case kLightRectangle:
        case kLightDisc:
            // Area lights are baked only: they light nothing at run time.
            break;
        default:
            ErrorStringObject("Unsupported light type", light->ownerInstanceID);
            break;
        }
    }
}

// The main light leads the directional lights: the brightest one that may be the main light.
void AddDirectionalLights(ActiveLights& active, const dynamic_array<LightSharedSettings*>& directional)
{
    int32_t main = -1;
    float best = -1.0f;
    for (size_t i = 0; i < directional.size(); ++i)
    {
        const LightSharedSettings& light = *directional[i];
        const float brightness = Luminance(light.finalColor);
        if (light.renderMode != kLightRenderModeNotImportant && !light.HasCookie() && brightness > best)
        {
            best = brightness;
            main = int32_t(i);
        }
    }
    if (main >= 0)
        active.lights.push_back(MakeCulledLight(*directional[size_t(main)], true));
    for (size_t i = 0; i < directional.size(); ++i)
        if (int32_t(i) != main)
            active.lights.push_back(MakeCulledLight(*directional[i], true));
    active.hasMainLight = main >= 0;
    active.directionalCount = directional.size();
    active.hasDirectionalShadows = false;
    for (size_t i = 0; i < directional.size(); ++i)
        active.hasDirectionalShadows = active.hasDirectionalShadows || active.lights[i].castsShadows;
}

void CullLightPiece(void* userData, uint32_t piece)
{
    LightCullingJobData& data = *static_cast<LightCullingJobData*>(userData);
    const CullingParameters& camera = data.results->sceneCullingParameters.cullingParameters;
    const size_t begin = size_t(piece) * kLightsPerCullingPiece;
    const size_t end = std::min(data.lights.size(), begin + kLightsPerCullingPiece);
    for (size_t i = begin; i < end; ++i)
    {
        const Vector4f& s = data.spheres[i];
        bool inside = (data.lights[i]->cullingMask & camera.cullingMask) != 0;
        for (int32_t p = 0; inside && p < camera.cullingPlaneCount; ++p)
            inside = camera.cullingPlanes[p].GetDistanceToPoint(Vector3f(s.x, s.y, s.z)) >= -s.w;
        data.visible[i] = inside ? 1 : 0;
        data.screenRects[i] = Vector4f(0, 0, 1, 1);
    }
}
}

LightCullingServices& GetLightCullingServices() { return gServices; }

LightCullingJobData::LightCullingJobData()
    : lights(kMemTempJobAlloc), spheres(kMemTempJobAlloc), visible(kMemTempJobAlloc), screenRects(kMemTempJobAlloc)
{
}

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

void LightCullingJob(void* jobData)
{
    LightCullingJobData* data = static_cast<LightCullingJobData*>(jobData);
    CullResults& results = *data->results;
    ActiveLights& active = results.activeLights;

    // 1. The lights that passed, spot lights before point lights.
    const int32_t firstAppended = int32_t(active.lights.size());
    for (int type : {int(kLightSpot), int(kLightPoint)})
        for (size_t i = 0; i < data->lights.size(); ++i)
        {
            LightSharedSettings& light = *data->lights[i];
            if (data->visible[i] == 0 || light.type != type)
                continue;
            RetainLightSharedSettings(light);
            CulledLight culled = MakeCulledLight(light, data->shadowsEnabled);
            culled.screenRects[0] = data->screenRects[i];
            active.lights.push_back(culled);
            if (type == kLightSpot)
                ++active.visibleSpotCount;
            else
                ++active.visiblePointCount;
        }
    data->visible.clear_dealloc();
    data->screenRects.clear_dealloc();

    // 2. Their shadow records, and caster culling for the new ones.
    if (data->shadowsEnabled && data->shadowCullingActive)
    {
        const int32_t before = int32_t(results.shadowedLights.size());
        AssignShadowedLights(active, results.shadowedLights, firstAppended, int32_t(active.lights.size()));
        const int32_t after = int32_t(results.shadowedLights.size());
        if (after > before && gServices.scheduleShadowCasterCulling != nullptr)
            gServices.scheduleShadowCasterCulling(results, before, after);
    }
    else
        for (size_t i = size_t(firstAppended); i < active.lights.size(); ++i)
            active.lights[i].shadowedLightIndex = -1;

    // 3. The gathering references.
    for (LightSharedSettings* light : data->lights)
        ReleaseLightSharedSettings(light);
    ORVAN_DELETE(data, kMemTempJobAlloc);
}

void CullCameraLightsAndProbes(CullResults& results)
{
    LightCullingServices& services = gServices;

    // 1. The visible renderer lists.
    if (services.scheduleListProcessing != nullptr)
        services.scheduleListProcessing(results, results.listProcessingJob);
    if (services.scheduleVisibleRendererLists != nullptr)
        services.scheduleVisibleRendererLists(results, results.listProcessingJob, results.postProcessingJob);

    // 2. Lights.
    if (results.cullLights)
    {
        const bool additional = services.additionalLights.GetCount() > 0;
        if (additional && IsSet(results.postProcessingJob))
            SyncJobGroup(results.postProcessingJob);
        LightManager* manager = GetLightManager();
        const size_t lightCount = manager != nullptr ? manager->GetLightCount() : 0;
        if (lightCount == 0 && !additional)
        {
            results.activeLights.hasMainLight = false;
            results.activeLights.hasDirectionalShadows = false;
        }
        else
        {
            LightCullingJobData* data = ORVAN_NEW(LightCullingJobData, kMemTempJobAlloc);
            data->results = &results;
            data->shadowsEnabled = QualityShadowsEnabled();
            data->lights.reserve(lightCount);
            data->spheres.reserve(lightCount);

            dynamic_array<LightSharedSettings*> directional(kMemTempAlloc);
            if (manager != nullptr)
                GatherLights(*manager, directional, *data);
            const size_t total = directional.size() + data->lights.size();
            results.activeLights.lights.reserve(total);
            results.shadowedLights.reserve(total);

            // The quality level's shadow switch gates the other lights in the light job.
            AddDirectionalLights(results.activeLights, directional);
            AssignShadowedLights(results.activeLights, results.shadowedLights, 0, int32_t(directional.size()));

            data->visible.resize_initialized(data->lights.size());
            data->screenRects.resize_initialized(data->lights.size());
            data->shadowCullingActive = results.shadowCullData != nullptr;
            services.additionalLights.Invoke(results, 0);
            services.additionalLights.Invoke(results, 2);

            const int32_t pieces = int32_t((data->lights.size() + kLightsPerCullingPiece - 1) / kLightsPerCullingPiece);
            if (pieces > 0)
                ScheduleJobForEachDepends(results.localLightCullingJobs, &CullLightPiece, data, pieces, results.cullingJob);
            if (services.scheduleShadowCasterCulling != nullptr && !results.shadowedLights.empty())
                services.scheduleShadowCasterCulling(results, 0, int32_t(results.shadowedLights.size()));
            ScheduleJobDepends(results.localLightBuilderJob, &LightCullingJob, data, results.localLightCullingJobs);
        }
    }

    // 3. Reflection probes of the camera's scenes.
    if (results.cullReflectionProbes && services.cullReflectionProbes != nullptr)
        services.cullReflectionProbes(results);

    // 4.-8. The scene culling, "OnWillRenderObject" and what those scripts moved.
    if (IsSet(results.listProcessingJob))
        SyncJobGroup(results.listProcessingJob);
    services.sceneCulling.Invoke(results);
    if (IsSet(results.postProcessingJob))
        SyncJobGroup(results.postProcessingJob);
    if (services.sendWillRenderObject != nullptr)
        services.sendWillRenderObject(results);
    if (services.applyRendererTransformChanges != nullptr)
        services.applyRendererTransformChanges();
}
