/*
 * Decides, before a camera's lights are drawn, which of them get a shadow map, and lets those maps
 * go when the drawing is over. PrepareDeferredShadowMaps walks the light records once and fills a
 * DeferredShadowMaps, which the lighting code reads and ReleaseDeferredShadowMaps must end. The
 * layer functions form a second chain: the layers that lights leave out go into a small table of
 * stencil bits, and the table turns one culling mask into a stencil value. The only state kept
 * between calls is the instance ID of the spot cookie.
 */
#include "Runtime/RenderPaths/DeferredLightPreparation.h"

#include <algorithm>
#include <new>

#include "Runtime/Cameras/CameraShadowCache.h"
#include "Runtime/Cameras/CullResults.h"
#include "Runtime/Cameras/LightShaderConstants.h"
#include "Runtime/Cameras/LightSharedSettings.h"
#include "Runtime/Cameras/RenderNodeQueue.h"
#include "Runtime/Cameras/RenderSettings.h"
#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/RenderPaths/ShadowMapJobHeader.h"
#include "Runtime/RenderPaths/ShadowMapRendering.h"
#include "Runtime/Shaders/Material.h"

namespace
{
// The render settings' spot cookie, kept by instance ID so a destroyed texture is looked up again.
int32_t s_SpotCookieID = 0;

// The entry keeps a pointer to the light record, so the ActiveLights must outlive it and its array
// must not grow meanwhile.
void FillEntry(DeferredLightShadow& entry, const CulledLight& light, CullResults& results, CameraShadowCache* cache, const MinMaxBox& bounds,
    int32_t qualityShadows, DeferredShadowMapStarter start)
{
    entry.light = &light;
    entry.shadowMapJob = nullptr;
    const int32_t id = light.light != nullptr ? light.light->GetInstanceID() : 0;
    entry.cached = cache != nullptr ? CameraShadowCacheFind(*cache, id) : nullptr;
    // A cache hit wins over starting a job, so an entry holds at most one of the two. With both
    // null the light is drawn without a shadow.
    if (entry.cached == nullptr && light.shadowedLightIndex != -1 && qualityShadows != 0 && start != nullptr)
        entry.shadowMapJob = start(results, light, bounds);
}

void ReleaseEntry(DeferredLightShadow& entry)
{
    if (entry.shadowMapJob != nullptr)
    {
        // The job may still be working with the header, so its fences are waited for before the
        // header is let go.
        SyncRenderNodeQueueFences(entry.shadowMapJob->nodeQueue);
        ReleaseShadowMapJobHeader(entry.shadowMapJob);
    }
    entry = DeferredLightShadow();
}
}

void PrepareDeferredShadowMaps(DeferredShadowMaps& out, const ActiveLights& lights, CullResults& results, CameraShadowCache* cache,
    const MinMaxBox& receiverBounds, int32_t qualityShadows, DeferredShadowMapStarter start)
{
    // Overwritten without freeing anything, so earlier contents must have been released first.
    out = DeferredShadowMaps();
    const size_t total = static_cast<size_t>(lights.directionalCount + lights.visibleSpotCount + lights.visiblePointCount +
                                             lights.offscreenSpotCount + lights.offscreenPointCount);
    // The counts and the array are filled together; never read past the records that exist.
    const size_t available = std::min(total, lights.lights.size());
    // The main light is record 0. With 3 records and a main light, room is 2 and the loop below
    // starts at record 1.
    const bool hasMain = lights.hasMainLight && available > 0;
    const size_t room = available - (hasMain ? 1 : 0);
    if (room > 0)
        out.entries = static_cast<DeferredLightShadow*>(ORVAN_MALLOC(kMemTempAlloc, room * sizeof(DeferredLightShadow)));
    if (out.entries != nullptr)
    {
        // The allocation is raw memory, so the entries are constructed in place. If it failed,
        // count stays 0 and only the main light is prepared.
        for (size_t i = 0; i < room; ++i)
            new (&out.entries[i]) DeferredLightShadow();
        for (size_t i = hasMain ? 1 : 0; i < available; ++i)
        {
            const CulledLight& light = lights.lights[i];
            if (!light.visibleOnScreen)
                continue;
            // count moves only for lights on screen, so it can end below room; readers must stop
            // at count.
            FillEntry(out.entries[out.count++], light, results, cache, receiverBounds, qualityShadows, start);
        }
    }
    if (hasMain)
        FillEntry(out.mainLight, lights.lights[0], results, cache, receiverBounds, qualityShadows, start);
}

void PrepareDeferredShadowMaps(DeferredShadowMaps& out, const ActiveLights& lights, CullResults& results, CameraShadowCache* cache,
    const MinMaxBox& receiverBounds)
{
    const QualitySetting* quality = CurrentShadowQuality();
    PrepareDeferredShadowMaps(out, lights, results, cache, receiverBounds, quality != nullptr ? quality->shadows : 0, &PrepareShadowMap);
}

void ReleaseDeferredShadowMaps(DeferredShadowMaps& maps)
{
    for (int32_t i = 0; i < maps.count; ++i)
        ReleaseEntry(maps.entries[i]);
    ReleaseEntry(maps.mainLight);
    if (maps.entries != nullptr)
        ORVAN_FREE(kMemTempAlloc, maps.entries);
    maps = DeferredShadowMaps();
}

uint32_t ComputeLightMaskedLayers(const ActiveLights& lights)
{
    uint32_t lit = ~0u;
    // Masks 0xFFFFFFFE and 0xFFFFFFFB leave 0xFFFFFFFA, so the result is 0x5: layers 0 and 2.
    // Without lights the result is 0.
    for (const CulledLight& light : lights.lights)
        lit &= light.cullingMask != 0 ? light.cullingMask : ~0u;
    return ~lit;
}

void BuildLayerStencilBits(LayerStencilBits& out, uint32_t mask)
{
    out = LayerStencilBits();
    out.mask = mask;
    for (int layer = 0; layer < 32; ++layer)
    {
        if ((mask & (1u << layer)) == 0)
            continue;
        // Mask 0x29 names layers 0, 3 and 5, which get bits 3, 2 and 1. A fifth layer keeps -1 but
        // is still counted.
        if (out.count < 4)
            out.bitPerLayer[layer] = 3 - out.count;
        ++out.count;
    }
}

uint32_t ComputeLightStencilMask(uint32_t cullingMask, const LayerStencilBits& table)
{
    if (cullingMask == ~0u)
        return 0;
    uint32_t result = 0;
    const uint32_t excluded = ~cullingMask;
    // With that table, a light that leaves out only layer 3 gives 1 << 2, which is 4. Layers
    // without a bit add nothing.
    for (int i = 0; i < 32; ++i)
        if ((excluded & (1u << i)) != 0 && table.bitPerLayer[i] != -1)
            result |= 1u << (static_cast<uint32_t>(table.bitPerLayer[i]) & 31u);
    return result;
}

Texture* SetLightCookieTexture(const CulledLight& light, Material& material)
{
    Texture* texture = light.light != nullptr && light.light->cookie != 0 ? dynamic_object_cast<Texture>(InstanceIdToObject(light.light->cookie)) : nullptr;
    if (texture == nullptr)
    {
        // Reached also when the light's own cookie is gone or is not a texture. The settings are
        // asked again only if the remembered ID no longer finds one.
        texture = s_SpotCookieID != 0 ? dynamic_object_cast<Texture>(InstanceIdToObject(s_SpotCookieID)) : nullptr;
        if (texture == nullptr)
        {
            const RenderSettings* settings = GetRenderSettingsPtr();
            texture = settings != nullptr ? settings->GetSpotCookie() : nullptr;
            s_SpotCookieID = texture != nullptr ? texture->GetInstanceID() : 0;
        }
    }
    material.SetTexture(GetLightTexturePropertyName(), texture);
    return texture;
}

void ForgetDeferredSpotCookie()
{
    s_SpotCookieID = 0;
}
