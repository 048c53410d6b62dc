/*
 * Feeds particle lights into a camera's visible-light list. The hook walks the particle renderers
 * the cull found visible, completes the update of each system whose lights module is on, and hands
 * that module the list. The module first accepts or rejects the whole batch by its template light,
 * then tests its active instances one by one for range, intensity and frustum. Each survivor gets
 * one entry and raises the running count by one.
 */
#include <algorithm>

#include "Runtime/Cameras/CullResults.h"
#include "Runtime/Cameras/GraphicsSettings.h"
#include "Runtime/Cameras/LightCulling.h"
#include "Runtime/Cameras/LightCullingRules.h"
#include "Runtime/Cameras/RendererType.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/ParticleSystem/Modules/LightsModule.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemModules.h"
#include "Runtime/ParticleSystem/ParticleSystemRenderer.h"
#include "Runtime/ParticleSystem/ParticleSystemUpdate.h"

namespace lights_module_culling_detail
{
constexpr float kMinimumLightValue = 1e-6f;

// Without a settings object the answer is false, so culling still works before or after the
// settings exist.
bool ParticleLightsUseLinearIntensity()
{
    const GraphicsSettings* settings = GetGraphicsSettingsPtr();
    return settings != nullptr && settings->GetLightsUseLinearIntensity();
}
}

void LightsModule::AddVisibleLights(CullResults& results, dynamic_array<CulledLight>& lights, uint64_t& addedCount, int lightType)
{
    using namespace lights_module_culling_detail;
    const CullingParameters& parameters = results.sceneCullingParameters.cullingParameters;
    // The template answers for all its instances, so type and culling mask are tested once; with
    // no template held, nothing is added.
    if (templateData == nullptr || templateData->type != lightType || !IsLightActiveForCulling(*templateData, parameters.cullingMask))
        return;
    const ShadowCullData camera = results.shadowCullData != nullptr ? *results.shadowCullData : ShadowCullData();
    const bool linear = ParticleLightsUseLinearIntensity();
    // Keeps the count within what the plane array can hold: a negative count becomes 0, one above
    // kMaxCullingPlanes is cut to it.
    const int32_t planeCount = std::clamp(parameters.cullingPlaneCount, 0, kMaxCullingPlanes);
    // The limit bounds instances looked at, not entries added. With maxLights 2 and two dim
    // instances in front, a bright third one is not reached and nothing is added.
    int32_t visited = 0;
    for (ParticleLightInstance* instance = activeList.First(); instance != nullptr; instance = instance->next)
    {
        // Every visited instance counts, the skipped ones too.
        if (visited >= maxLights)
            break;
        ++visited;
        // NaN fails these as well.
        if (!(instance->GetEffectiveRange() >= kMinimumLightValue) || !(instance->intensity >= kMinimumLightValue))
            continue;
        UpdateLightDerivedValues(*instance, linear);
        const Vector4f sphere = GetLightBoundingSphere(*instance);
        // The sphere holds its centre in x, y, z and its radius in w. With radius 5, a distance of
        // 4.9 is kept while exactly 5, or NaN, is dropped.
        if (!(GetFrustumDistance(parameters.cullingPlanes, planeCount, Vector3f(sphere.x, sphere.y, sphere.z)) < sphere.w))
            continue;
        Vector4f rects[2];
        uint32_t eyeMask = 0;
        ComputeLightScreenRects(camera, *instance, rects, eyeMask);
        // No eye received a rectangle, so both fall back to the full viewport instead of going on
        // unset.
        if (eyeMask == 0)
            rects[0] = rects[1] = Vector4f(0, 0, 1, 1);
        // The entry's setup takes the entry's one reference.
        CulledLight& entry = AppendVisibleLightEntry(lights);
        SetupLocalActiveLight(*instance, camera, false, sphere, rects, camera.isStereo, true, 1.0f, entry);
        ++addedCount;
    }
}

void ParticleLightsCullingHook(CullResults& results, dynamic_array<CulledLight>& lights, uint64_t& addedCount, int lightType)
{
    for (const VisibleRendererItem& item : results.perTypeVisible[kRendererParticleSystem])
    {
        // The static_cast below relies on this type test.
        if (item.renderer == nullptr || item.renderer->GetRendererType() != kRendererParticleSystem)
            continue;
        GameObject* gameObject = static_cast<ParticleSystemRenderer*>(item.renderer)->GetGameObjectPtr();
        ParticleSystem* system = gameObject != nullptr ? gameObject->QueryComponent<ParticleSystem>() : nullptr;
        // These tests come before the sync, so a system with the module off is not made to
        // complete its jobs here.
        if (system == nullptr || system->modules == nullptr || !system->modules->lights.enabled)
            continue;
        // The system's update moves instances between the lists.
        SyncParticleJobs(*system, false);
        system->modules->lights.AddVisibleLights(results, lights, addedCount, lightType);
    }
}

// The Contains test makes a repeated call do nothing; a second registration would append every
// particle light twice.
void RegisterParticleLightsCullingHook()
{
    auto& hooks = GetLightCullingServices().additionalLights;
    if (!hooks.Contains(&ParticleLightsCullingHook))
        hooks.Register(&ParticleLightsCullingHook);
}

void UnregisterParticleLightsCullingHook()
{
    auto& hooks = GetLightCullingServices().additionalLights;
    if (hooks.Contains(&ParticleLightsCullingHook))
        hooks.Unregister(&ParticleLightsCullingHook);
}
