#pragma once
// What the deferred paths do around the lighting of a camera: start the visible lights' shadow
// maps before the G-buffer (or take them from the camera's cache of this frame) and let them go
// afterwards, find the layers some light leaves out, turn one light's culling mask into the
// stencil bits of those layers, and bind a light's cookie. Main thread.
#include <cstdint>

#include "Runtime/Geometry/MinMaxBox.h"

class Material;
class Texture;
struct ActiveLights;
struct CameraShadowCache;
struct CameraShadowData;
struct CulledLight;
struct CullResults;
struct ShadowMapJobHeader;

struct DeferredLightShadow
{
    const CulledLight* light = nullptr;
    // Null when no shadow map was started for the light.
    ShadowMapJobHeader* shadowMapJob = nullptr;
    CameraShadowData* cached = nullptr;
};

struct DeferredShadowMaps
{
    int32_t count = 0;
    // Temporary label, freed by ReleaseDeferredShadowMaps.
    DeferredLightShadow* entries = nullptr;
    // Empty (no light) without a main light.
    DeferredLightShadow mainLight;
};

// Starts one light's shadow map; the engine's is PrepareShadowMap.
using DeferredShadowMapStarter = ShadowMapJobHeader* (*)(CullResults& results, const CulledLight& light, const MinMaxBox& receiverBounds);

// Entries for every light that needs lighting, the main light's apart. A light found in the cache
// gets no map; otherwise a light with a shadow record gets one while qualityShadows is not 0.
void PrepareDeferredShadowMaps(DeferredShadowMaps& out, const ActiveLights& lights, CullResults& results, CameraShadowCache* cache,
    const MinMaxBox& receiverBounds, int32_t qualityShadows, DeferredShadowMapStarter start);
// The engine's form: the current quality level's shadows and PrepareShadowMap.
void PrepareDeferredShadowMaps(DeferredShadowMaps& out, const ActiveLights& lights, CullResults& results, CameraShadowCache* cache,
    const MinMaxBox& receiverBounds);
// Waits for and drops every started map, frees the entries; out is empty afterwards.
void ReleaseDeferredShadowMaps(DeferredShadowMaps& maps);

// The layers that at least one light's culling mask leaves out (a mask of 0 counts as all layers).
uint32_t ComputeLightMaskedLayers(const ActiveLights& lights);

// The layers that needed stencil bits, the bit (0-3) of each layer or -1, and how many layers the
// mask names (even beyond the four that get a bit).
struct LayerStencilBits
{
    uint32_t mask = 0;
    int32_t bitPerLayer[32];
    int32_t count = 0;

    LayerStencilBits()
    {
        for (int32_t& bit : bitPerLayer)
            bit = -1;
    }
};
// The four lowest layers of the mask get bits 3, 2, 1, 0 in that order.
void BuildLayerStencilBits(LayerStencilBits& out, uint32_t mask);
// The stencil bits of the layers a light with this culling mask leaves out.
uint32_t ComputeLightStencilMask(uint32_t cullingMask, const LayerStencilBits& table);

// "_LightTexture0" on the material: the light's cookie, else the render settings' spot cookie
// (looked up once). Returns what was set (null: nothing).
Texture* SetLightCookieTexture(const CulledLight& light, Material& material);
// Forgets the spot cookie found by SetLightCookieTexture (runtime clean-up and tests).
void ForgetDeferredSpotCookie();
