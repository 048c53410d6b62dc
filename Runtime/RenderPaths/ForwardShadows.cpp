/*
 * Collects the lights that shadow a list's objects, obtains a map for them and points the shader
 * state at it. AddShadowReceiver merges receiver bounds into records matched by light,
 * PrepareForwardShadows gives a record either the camera's cached map or casters to draw, and
 * RenderForwardShadows turns these into maps. ApplyForwardShadowState then binds one record for
 * drawing, and ReleaseForwardShadows returns what the list owns. The calls need this order,
 * because each reads record fields that an earlier one filled. Lights are matched by address, so
 * the culled lights must not move in between.
 */
#include "Runtime/RenderPaths/ForwardShadows.h"

#include <atomic>
#include <limits>

#include "Runtime/Cameras/CameraShadowCache.h"
#include "Runtime/Cameras/CullResults.h"
#include "Runtime/Cameras/DeviceMatrixHelpers.h"
#include "Runtime/Cameras/GraphicsSettings.h"
#include "Runtime/Cameras/LightSharedSettings.h"
#include "Runtime/Cameras/ShadowCulling.h"
#include "Runtime/GfxDevice/BuiltinParamNames.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/RenderPaths/LightingStateHelpers.h"
#include "Runtime/RenderPaths/RenderLoop.h"
#include "Runtime/RenderPaths/ScreenSpaceShadows.h"
#include "Runtime/RenderPaths/ShadowMapRendering.h"
#include "Runtime/Shaders/Kestrand/ShaderPassContext.h"
#include "Runtime/Shaders/MaterialTextureServices.h"

namespace
{
void SetPassTexture(ShaderPassContext& passContext, const char* name, const RenderTexture* texture)
{
    FastPropertyName property;
    InitFastPropertyName(property, name);
    // Without an installed setter the sheet stays as it was.
    if (auto set = GetMaterialTextureServices().setSheetTexture)
        set(passContext.properties, TexturePropertyNames(property), texture);
}

constexpr int kCameraSetupWithTarget = 4;

// Pads both sides, so 0.01 makes the box 0.02 wider on each axis and a flat receiver still gets
// some thickness.
MinMaxBox Grown(const MinMaxBox& box, float amount)
{
    return MinMaxBox(box.m_Min - Vector3f(amount, amount, amount), box.m_Max + Vector3f(amount, amount, amount));
}

// Key of the camera's shadow cache; lookup and insert must both use it, or a stored map is not
// found again. Lights without shared settings get 0.
int32_t LightInstanceID(const CulledLight& light) { return light.light != nullptr ? light.light->GetInstanceID() : 0; }

// Leaves the record with a cached map or with casters to render. If it ends with neither, the
// light has no shadow to draw and the later steps skip it.
void PrepareRecord(ForwardShadowRecord& record, RenderLoopContext& context, CullResults& results)
{
    CameraShadowCache* cache = static_cast<CameraShadowCache*>(context.shadowMapCache);
    record.cached = cache != nullptr ? CameraShadowCacheFind(*cache, LightInstanceID(*record.light)) : nullptr;
    if (record.cached == nullptr)
        record.casters = PrepareShadowMap(results, *record.light, Grown(record.receivers, 0.01f));
}

// Draws the light's shadows as the camera sees them into a screen-space map. It samples
// record.shadowMap, so the caller must have stored the map there, and must not pass a null one.
RenderTexture* CollectScreenSpaceShadows(ForwardShadowState& state, RenderLoopContext& context, const ForwardShadowRecord& record,
    const Matrix4x4f worldToShadow[4], int32_t cascadeCount, const float splits[5], const Vector4f spheres[4], ShaderPassContext& passContext)
{
    // The shadow map may just have been rendered from the light, so the camera's own setup goes
    // back on before its screen is covered.
    if (context.camera != nullptr)
        context.camera->ApplyRenderSetup(0);
    const CulledLight& light = *record.light;
    {
        // The suspension covers only the writing of the constants; the scope closes before the
        // screen-space pass is drawn.
        SinglePassStereoSuspension stereo(GetGfxDeviceInstance(), passContext.keywords);
        SetupForwardShadowParams(light, record.shadowMap, worldToShadow[0], state.fadeShadowDistance, state.fadeDistance,
            state.farClip, passContext);
        // The call above got only the first cascade's matrix; this one passes all four with their
        // splits and spheres.
        SetCascadedShadowConstants(worldToShadow, cascadeCount, splits, spheres, passContext);
    }
    return RenderScreenSpaceShadowMap(context, *light.light, record.shadowMap, light.light->shadows.type, state.shadowProjection, passContext,
        kShadowMapForwardFlags);
}

// Obtains the record's map, from the cache or by rendering its casters, then collects it into
// screen space where the tier asks for that. On return record.shadowMap is what draws sample, and
// temporaryMap with releaseTemporary say what the list itself has to give back.
void RenderRecord(ForwardShadowState& state, ForwardShadowRecord& record, RenderLoopContext& context, ShaderPassContext& passContext)
{
    const CulledLight& light = *record.light;
    const LightSharedSettings& settings = *light.light;
    SetShadowKeywords(passContext.keywords, settings.type, settings.shadows.type, state.shadowProjection, false, state.softShadows);
    GfxDevice& device = GetGfxDeviceInstance();
    device.LoadViewMatrix(context.worldToCameraMatrix);
    const bool stereo = context.camera != nullptr && context.camera->IsStereo();

    Matrix4x4f worldToShadow[4];
    float splits[5] = {};
    Vector4f spheres[4];
    int32_t cascadeCount = 1;
    RenderTexture* map = nullptr;
    if (record.cached != nullptr)
    {
        map = record.cached->shadowMap;
        for (int k = 0; k < 4; ++k)
        {
            worldToShadow[k] = record.cached->worldToShadow[k];
            spheres[k] = record.cached->splitSpheres[k];
        }
        // Four cascades have five boundary distances.
        std::copy(record.cached->splitDistances, record.cached->splitDistances + 5, splits);
        cascadeCount = record.cached->cascadeCount;
    }
    else if (record.casters != nullptr)
    {
        // A stereo camera's eye matrices are the device's: the map's passes load their own.
        DeviceMatricesState saved;
        if (stereo)
        {
            SaveDeviceMatrices(saved, device);
            device.SaveStereoMatrices();
        }
        map = RenderShadowMap(*record.casters, passContext, kShadowMapForwardFlags);
        if (stereo)
        {
            device.RestoreStereoMatrices();
            RestoreDeviceMatrices(saved);
        }
        // The header lives until ReleaseForwardShadows, so its matrices and splits can still be
        // read after the render.
        const ShadowMapJobHeader& h = *record.casters;
        cascadeCount = h.cascadeCount;
        for (int k = 0; k < 4; ++k)
        {
            worldToShadow[k] = h.worldToShadow[k];
            spheres[k] = h.splitSpheres[k];
        }
        std::copy(h.splitDistances, h.splitDistances + 5, splits);
    }
    // Set before the screen-space step, which reads the map from the record. Only the first matrix
    // is kept, for the setup that ApplyForwardShadowState repeats later.
    record.shadowMap = map;
    record.worldToShadow = worldToShadow[0];
    record.temporaryMap = nullptr;
    record.releaseTemporary = false;

    const TierGraphicsSettings* tier = CurrentShadowTier();
    // A mono camera with a cached map enters neither inner branch: the map was replaced by its
    // screen-space version before it was cached, so collecting again would treat a finished result
    // as a shadow map. A stereo camera caches the shadow map itself and collects each time.
    if (settings.type == kLightDirectional && tier != nullptr && tier->useCascadedShadowMaps && map != nullptr)
    {
        if (stereo)
        {
            // Each eye collects its own screen-space map from the one shadow map the cache keeps.
            RenderTexture* screen = CollectScreenSpaceShadows(state, context, record, worldToShadow, cascadeCount, splits, spheres, passContext);
            record.shadowMap = screen;
            record.temporaryMap = screen;
            record.releaseTemporary = screen != nullptr;
        }
        else if (record.cached == nullptr)
        {
            RenderTexture* screen = CollectScreenSpaceShadows(state, context, record, worldToShadow, cascadeCount, splits, spheres, passContext);
            // The screen-space map replaces the shadow map, which went back to the pool.
            map = screen;
            // If the collection yields null, map is null too, so nothing is cached or owned below
            // and draws go without this shadow.
            record.shadowMap = screen;
        }
    }
    else
        ClearShadowKeywords(passContext.keywords);

    // Settles who owns a newly obtained map. A map that came from the cache remains the cache's
    // and skips this.
    if (record.cached == nullptr && map != nullptr)
    {
        if (CameraShadowCache* cache = static_cast<CameraShadowCache*>(context.shadowMapCache))
        {
            CameraShadowData data;
            // For a mono directional light under cascaded maps this is the screen-space map,
            // otherwise the shadow map itself.
            data.shadowMap = map;
            for (int k = 0; k < 4; ++k)
            {
                data.worldToShadow[k] = worldToShadow[k];
                data.splitSpheres[k] = spheres[k];
            }
            std::copy(splits, splits + 5, data.splitDistances);
            data.cascadeCount = cascadeCount;
            CameraShadowCacheInsert(*cache, LightInstanceID(light), data);
        }
        else if (record.temporaryMap != nullptr && record.temporaryMap != map)
        {
            // A stereo eye's screen-space map is what the list keeps; nothing else reads the shadow map.
            if (RenderBufferManager* pool = GetRenderBufferManagerPointer())
                pool->ReleaseTemporary(map);
        }
        else
        {
            // Without a camera cache the list owns the map and gives it back when it is done.
            record.temporaryMap = map;
            record.releaseTemporary = true;
        }
    }
}
}

// Keeps one record per light, with a box around all receivers added for it. A light already
// recorded just grows its box; the distance test runs only when there is no record yet.
void AddShadowReceiver(const AABB& bounds, const CulledLight& light, const Matrix4x4f& worldToCamera, dynamic_array<ForwardShadowRecord>& records,
    float shadowDistance)
{
    const MinMaxBox box(bounds.m_Center - bounds.m_Extent, bounds.m_Center + bounds.m_Extent);
    for (ForwardShadowRecord& record : records)
        if (record.light == &light)
        {
            UnionBounds(&box, 1, record.receivers);
            return;
        }
    if (light.light != nullptr && light.light->type != kLightDirectional)
    {
        // The view looks down negative z, so the negated z is the depth and subtracting the range
        // gives the nearest point the light reaches. At depth 60 with range 10 that is 50, so a
        // shadow distance of 40 drops the light; with range 25 it is 35 and the light stays.
        // Directional lights have no position to test.
        const float depth = -worldToCamera.MultiplyPoint3(light.light->GetWorldPosition()).z - light.light->GetEffectiveRange();
        if (depth > shadowDistance)
            return;
    }
    ForwardShadowRecord record;
    record.light = &light;
    record.receivers = box;
    records.push_back(record);
}

// The result points into state, so it holds only while the records stay in place.
ForwardShadowRecord* FindShadowRecord(ForwardShadowState& state, const CulledLight* light)
{
    // An empty main record also has a null light, so a null argument would otherwise match it.
    if (light == nullptr)
        return nullptr;
    if (state.mainShadow.light == light)
        return &state.mainShadow;
    for (ForwardShadowRecord& record : state.additionalShadows)
        if (record.light == light)
            return &record;
    return nullptr;
}

// Returns mainLight, or null when its record got neither a cached map nor casters, so the caller
// can tell that the main light casts nothing.
const CulledLight* PrepareForwardShadows(ForwardShadowState& state, RenderLoopContext& context, const CulledLight* mainLight, CullResults& results)
{
    const CulledLight* result = mainLight;
    if (mainLight != nullptr && state.mainShadow.light == mainLight)
    {
        PrepareRecord(state.mainShadow, context, results);
        if (state.mainShadow.cached == nullptr && state.mainShadow.casters == nullptr)
        {
            // Emptied so that RenderForwardShadows does not count the main light as shadowed.
            state.mainShadow = ForwardShadowRecord();
            result = nullptr;
        }
    }
    // The main light may be listed here as well and must not be prepared twice. The test uses
    // mainLight because the main record may just have been emptied; the skipped duplicate then has
    // nothing to render.
    for (ForwardShadowRecord& record : state.additionalShadows)
        if (record.light != mainLight)
            PrepareRecord(record, context, results);
    return result;
}

// Renders the prepared records, main light first, and returns whether there was a shadow to draw.
// Without a quality setting, shadows are hard and the projection is 0.
bool RenderForwardShadows(ForwardShadowState& state, RenderLoopContext& context, ShaderPassContext& passContext)
{
    ClearShadowKeywords(passContext.keywords);
    const QualitySetting* quality = CurrentShadowQuality();
    state.softShadows = quality != nullptr && AreSoftShadowsEnabled(quality->shadows, quality->shadowDistance);
    state.shadowProjection = quality != nullptr ? quality->shadowProjection : 0;
    bool any = state.mainShadow.light != nullptr;
    for (const ForwardShadowRecord& record : state.additionalShadows)
        any = any || record.cached != nullptr || record.casters != nullptr;
    Vector4f fade;
    // The fade distances and far clip are kept in state because ApplyForwardShadowState needs them
    // again for each setup.
    GetShadowFadeSphere(context.shadowCullSnapshot.data, fade, state.fadeShadowDistance, state.fadeDistance);
    state.farClip = context.shadowCullSnapshot.data.farClipPlane;
    if (!IsGfxDeviceCreated())
        return false;
    WriteShadowBuiltinVector(GetGfxDeviceInstance().GetBuiltinParams(), "orvan_ShadowFadeCenterAndType", fade);
    if (state.mainShadow.light != nullptr && (state.mainShadow.cached != nullptr || state.mainShadow.casters != nullptr))
        RenderRecord(state, state.mainShadow, context, passContext);
    for (ForwardShadowRecord& record : state.additionalShadows)
        if (record.light != state.mainShadow.light && (record.cached != nullptr || record.casters != nullptr))
            RenderRecord(state, record, context, passContext);
    // Map rendering changed the target and matrices, so the camera's setup is restored. Keywords
    // are cleared so that drawing starts unshadowed until a record is applied.
    if (any)
    {
        if (context.camera != nullptr)
            context.camera->ApplyRenderSetup(kCameraSetupWithTarget);
        ClearShadowKeywords(passContext.keywords);
    }
    state.rendered = any;
    return any;
}

// Writes the map and the constants for sampling it. Without a map, light settings or device it
// writes nothing and returns false.
bool SetupForwardShadowParams(const CulledLight& light, RenderTexture* map, const Matrix4x4f& worldToShadow, float fadeShadowDistance,
    float fadeDistance, float farClip, ShaderPassContext& passContext)
{
    if (map == nullptr || light.light == nullptr || !IsGfxDeviceCreated())
        return false;
    const LightSharedSettings& settings = *light.light;
    BuiltinShaderParams& builtins = GetGfxDeviceInstance().GetBuiltinParams();
    WriteShadowBuiltinMatrix(builtins, "orvan_WorldToShadow", worldToShadow);
    SetPassTexture(passContext, "_ShadowMapTexture", map);
    if (settings.type == kLightPoint)
    {
        const float range = settings.range;
        const float f = range * 1.01f;
        // The fallback near plane is a hundredth of the range, at most 0.1: range 5 gives 0.05,
        // range 50 gives 0.1. A larger near plane on the light wins.
        const float n = std::max(settings.shadows.nearPlane, std::min(range * 0.01f, 0.1f));
        WriteShadowBuiltinVector(builtins, "_LightPositionRange", Vector4f(settings.GetWorldPosition(), 1.0f / range));
        // The first two values are the depth terms of a projection that maps n to 0 and f to 1.
        // With range 10 and n 0.2, f is 10.1 and they are about -1.020 and -0.204.
        WriteShadowBuiltinVector(builtins, "_LightProjectionParams", Vector4f(f / (n - f), f * n / (n - f), settings.shadows.bias, 0.97f));
    }
    float data[4];
    ComputeShadowFadeParams(farClip, settings.shadows.strength, fadeShadowDistance, fadeDistance, data);
    const Vector4f shadowData(data[0], data[1], data[2], data[3]);
    WriteShadowBuiltinVector(builtins, "_LightShadowData", shadowData);
    WriteShadowBuiltinVector(builtins, "orvan_LightmapFade", shadowData);
    // Half a texel in texture coordinates, about 0.000488 for a width of 1024. The four offsets
    // step diagonally from the centre, so neighbouring samples lie one texel apart.
    const float x = 0.5f / float(map->GetWidth());
    const float y = 0.5f / float(map->GetHeight());
    WriteShadowBuiltinVector(builtins, "_ShadowOffsets0", Vector4f(-x, -y, 0, 0));
    WriteShadowBuiltinVector(builtins, "_ShadowOffsets1", Vector4f(x, -y, 0, 0));
    WriteShadowBuiltinVector(builtins, "_ShadowOffsets2", Vector4f(-x, y, 0, 0));
    WriteShadowBuiltinVector(builtins, "_ShadowOffsets3", Vector4f(x, y, 0, 0));
    return true;
}

// Binds one record for the draws that follow; the return value tells whether they are shadowed.
bool ApplyForwardShadowState(const ForwardShadowState& state, const ForwardShadowRecord& record, ShaderPassContext& passContext)
{
    const CulledLight* light = record.light;
    if (light != nullptr && light->light != nullptr &&
        SetupForwardShadowParams(*light, record.shadowMap, record.worldToShadow, state.fadeShadowDistance, state.fadeDistance, state.farClip, passContext))
    {
        // Directional lights are read through the screen-space keyword, collected or not.
        const bool screenSpace = light->light->type == kLightDirectional;
        SetShadowKeywords(passContext.keywords, light->light->type, light->light->shadows.type, state.shadowProjection, screenSpace, state.softShadows);
        return true;
    }
    // Keywords from a previously applied record would otherwise stay on and make the next draws
    // sample its map.
    ClearShadowKeywords(passContext.keywords);
    return false;
}

// Returns only maps flagged as the list's own; cached ones stay with the camera. The shadowMap
// pointers are not reset, so no record may be applied afterwards.
void ReleaseForwardShadows(ForwardShadowState& state, bool)
{
    RenderBufferManager* pool = GetRenderBufferManagerPointer();
    auto release = [&](ForwardShadowRecord& record) {
        if (record.releaseTemporary && record.temporaryMap != nullptr && pool != nullptr)
            pool->ReleaseTemporary(record.temporaryMap);
        // Cleared so that a repeated call cannot return the same map twice.
        record.temporaryMap = nullptr;
        record.releaseTemporary = false;
        ReleaseShadowMapJobHeader(record.casters);
        record.casters = nullptr;
    };
    release(state.mainShadow);
    for (ForwardShadowRecord& record : state.additionalShadows)
        release(record);
}
