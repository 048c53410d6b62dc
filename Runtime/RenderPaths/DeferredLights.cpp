/*
 * Draws the lights of a deferred camera into the light target one after another.
 * RenderDeferredLights sets up a DeferredLightsRun, runs the camera events and calls
 * RenderDeferredLight per entry, the main light last. For a light, the order is constants, light
 * buffer, shadow map, stencil marking, then the light pass itself, since shadow rendering changes
 * the targets and matrices that the later steps rely on. Device state, keywords and builtin
 * constants are shared by the lights, so a step that changes them must put them back or write them
 * again. The shadow maps have to be prepared beforehand and released by the caller afterwards.
 */
#include "Runtime/RenderPaths/DeferredLights.h"

#include <algorithm>

#include "Runtime/Cameras/CameraShadowCache.h"
#include "Runtime/Cameras/CullResults.h"
#include "Runtime/Cameras/DeviceMatrixHelpers.h"
#include "Runtime/Cameras/GraphicsSettings.h"
#include "Runtime/Cameras/LightShaderConstants.h"
#include "Runtime/Cameras/LightSharedSettings.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/ProceduralDrawing.h"
#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/RenderPaths/DeferredLightPreparation.h"
#include "Runtime/RenderPaths/DeferredLightStates.h"
#include "Runtime/RenderPaths/DeferredObjects.h"
#include "Runtime/RenderPaths/DeferredPathResources.h"
#include "Runtime/RenderPaths/LegacyDeferredPath.h"
#include "Runtime/RenderPaths/LightingStateHelpers.h"
#include "Runtime/RenderPaths/RenderLoop.h"
#include "Runtime/RenderPaths/RenderTargetHelpers.h"
#include "Runtime/RenderPaths/ScreenSpaceShadows.h"
#include "Runtime/RenderPaths/ShadowMapJobHeader.h"
#include "Runtime/RenderPaths/ShadowMapRendering.h"
#include "Runtime/Shaders/Kestrand/KestrandShader.h"
#include "Runtime/Shaders/Kestrand/ShaderPassContext.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/MaterialCreation.h"
#include "Runtime/Shaders/Shader.h"

namespace
{
constexpr int kEventBeforeLighting = 6;
constexpr int kEventAfterLighting = 7;
constexpr uint32_t kLightsStereoCubemapKeyword = 31;
constexpr int32_t kLightBufferReadWrite = 1;
// The render-texture format that stands for the device's default HDR format.
constexpr int32_t kLegacyHDRFormat = 9;

// Half a texel of the shadow texture in the four diagonal directions.
void WriteShadowOffsets(BuiltinShaderParams& builtins, const RenderTexture& map)
{
    // A map 1024 wide gives h = 0.00048828. The lower limit of 1 keeps a zero size from dividing
    // by zero.
    const float h = 0.5f / float(std::max(1, map.GetWidth()));
    const float v = 0.5f / float(std::max(1, map.GetHeight()));
    WriteShadowBuiltinVector(builtins, "_ShadowOffsets0", Vector4f(-h, -v, 0, 0));
    WriteShadowBuiltinVector(builtins, "_ShadowOffsets1", Vector4f(h, -v, 0, 0));
    WriteShadowBuiltinVector(builtins, "_ShadowOffsets2", Vector4f(-h, v, 0, 0));
    WriteShadowBuiltinVector(builtins, "_ShadowOffsets3", Vector4f(h, v, 0, 0));
}

// What one light's draw keeps between its steps.
struct LightDrawState
{
    // Set when the shadow texture belongs to this draw alone. It stays null for a texture that
    // came from the cache or was handed to it.
    RenderTexture* releaseAfterDraw = nullptr;
};

// Shared by the lights of one RenderDeferredLights call. It holds references, so it must not
// outlive the arguments of that call.
struct DeferredLightsRun
{
    DeferredLightsRun(RenderLoopContext& loopContext, const DeferredLightsSetup& lightsSetup, ShaderPassContext& pass, GfxDevice& gfx)
        : context(loopContext), setup(lightsSetup), passContext(pass), device(gfx)
    {
    }
    RenderLoopContext& context;
    const DeferredLightsSetup& setup;
    ShaderPassContext& passContext;
    GfxDevice& device;
    const DeviceStencilState* noStencil = nullptr;
    // Taken before the first light; SetupLightShadows returns to these after rendering from a
    // light's point of view.
    DeviceMatricesState savedMatrices;
    int32_t qualityShadows = 0;
    int32_t shadowProjection = 0;
    bool softShadows = true;
    bool shadowMaskMixing = false;
    // Both come from the setup, or on the legacy path without a texture from
    // EnsureLegacyLightBuffer, so they must be read from the run and not from the setup.
    RenderSurfaceBase* lightColor = nullptr;
    RenderTexture* lightTexture = nullptr;
};

void BindLightTarget(DeferredLightsRun& run)
{
    RenderSurfaceBase* color = run.lightColor;
    // Shadow rendering may have left another target bound. When the light target is still active
    // with the same depth buffer, the switch is saved.
    if (run.device.QueryActiveColorCount() == 1 && run.device.QueryActiveColorSurface(0) == color && run.device.QueryActiveDepthSurface() == run.setup.depthBuffer)
        return;
    SetRenderTargetsWithLoadStore(run.device, 1, &color, run.setup.depthBuffer, 0, -1, 0, 0);
}

// The legacy light buffer, made on the first light.
void EnsureLegacyLightBuffer(DeferredLightsRun& run)
{
    if (!run.setup.legacy || run.lightTexture != nullptr)
        return;
    const int32_t format = run.setup.hdr ? kLegacyHDRFormat : 0;
    run.lightTexture = DeferredTemporary(kLegacyLightBufferKind, -1, -1, format, kLightBufferReadWrite, 0, "Light Buffer");
    // The texture stays null on failure. RenderDeferredLight then gives up on this light, and the
    // next one tries again.
    if (run.lightTexture == nullptr)
        return;
    run.lightColor = run.lightTexture->GetColorSurface();
    RenderSurfaceBase* color = run.lightColor;
    SetRenderTargetsWithLoadStore(run.device, 1, &color, run.setup.depthBuffer, 0, -1, 0, 4);
    // Black is neutral for adding light, white for multiplying it. Only colour is cleared, because
    // the depth buffer is the one the light volumes are tested against.
    ClearRenderTarget(run.device, kGfxClearColor, run.setup.hdr ? ColorRGBAf(0, 0, 0, 0) : ColorRGBAf(1, 1, 1, 1), 1.0f, 0, run.passContext);
}

// The shadow of the light for its draw; false without one (keywords cleared).
bool SetupLightShadows(DeferredLightsRun& run, const DeferredLightShadow& entry, LightDrawState& state)
{
    const CulledLight& light = *entry.light;
    const LightSharedSettings& settings = *light.light;
    Material& material = *run.setup.material;
    BuiltinShaderParams& builtins = run.device.GetBuiltinParams();
    const DeferredPropertyNames names = GetDeferredPropertyNames();
    // Keywords left by the previous light would make this one sample a shadow texture it does not
    // have.
    if (run.qualityShadows == 0 || (entry.shadowMapJob == nullptr && entry.cached == nullptr))
    {
        ClearShadowKeywords(run.passContext.keywords);
        return false;
    }
    // At quality 1 a light of shadow type 2 is drawn as type 1; other types pass unchanged.
    const int32_t shadowType = settings.shadows.type == 2 && run.qualityShadows == 1 ? 1 : settings.shadows.type;
    SetShadowKeywords(run.passContext.keywords, settings.type, shadowType, run.shadowProjection, false, run.softShadows);
    run.device.LoadViewMatrix(run.context.worldToCameraMatrix);
    // Stencil tests left from the previous light would otherwise cut into the shadow passes that
    // follow.
    run.device.ApplyStencilState(run.noStencil, 0);

    RenderTexture* map = nullptr;
    CameraShadowData data;
    if (entry.cached != nullptr)
    {
        // A copy, so the changes made to data below do not reach the cached record.
        data = *entry.cached;
        map = data.shadowMap;
        if (settings.type == kLightPoint)
        {
            // RenderShadowMap is not run for a cached map, so the constants that sampling a point
            // light's map needs are written here.
            WriteShadowBuiltinVector(builtins, "_LightPositionRange", Vector4f(settings.GetWorldPosition(), 1.0f / settings.range));
            WriteShadowBuiltinVector(builtins, "_LightProjectionParams",
                DeferredPointShadowProjectionParams(settings.range, settings.shadows.nearPlane, settings.shadows.bias));
        }
    }
    else
    {
        map = RenderShadowMap(*entry.shadowMapJob, run.passContext, 0);
        const ShadowMapJobHeader& header = *entry.shadowMapJob;
        for (int k = 0; k < 4; ++k)
        {
            data.worldToShadow[k] = header.worldToShadow[k];
            data.splitSpheres[k] = header.splitSpheres[k];
        }
        // Four cascades have five boundaries, hence one distance more than there are matrices.
        std::copy(header.splitDistances, header.splitDistances + 5, data.splitDistances);
        data.cascadeCount = header.cascadeCount;
        data.shadowMap = map;
        // The shadow map was drawn from the light: the camera's matrices and values come back.
        run.context.camera->ApplyRenderSetup(0);
        // RenderShadowMap drew into its own target, so the light target has to be bound again.
        BindLightTarget(run);
    }

    if (map != nullptr)
    {
        // Holds while the shadows are prepared; RenderDeferredLight writes the same constant again
        // with the fade values before the light is drawn.
        WriteShadowBuiltinVector(builtins, "_LightShadowData", Vector4f(1.0f - settings.shadows.strength, 0, 0, 0));
        if (settings.type == kLightSpot)
            WriteShadowBuiltinMatrix(builtins, "orvan_WorldToShadow0", data.worldToShadow[0]);
        else if (settings.type == kLightDirectional)
        {
            WriteShadowBuiltinMatrix(builtins, "orvan_WorldToShadow0", data.worldToShadow[0]);
            SetCascadedShadowConstants(data.worldToShadow, data.cascadeCount, data.splitDistances, data.splitSpheres, run.passContext);
            // For a directional light the cached texture is already the screen-space result, so it
            // must not go through the collection again.
            if (entry.cached == nullptr)
            {
                // The collection filters the shadow map with offsets of its own texels.
                WriteShadowOffsets(builtins, *map);
                // The collection reads the depth of the G-buffer pass; the shadow map goes back to the pool.
                RenderTexture* screen =
                    RenderScreenSpaceShadowMap(run.context, settings, map, shadowType, run.shadowProjection, run.passContext, 0);
                map = screen;
                // Replaced before the cache insert below, so a later hit finds the screen-space
                // texture and not the shadow map it was made from. If the collection gave nothing,
                // map is null and the light is drawn without a shadow.
                data.shadowMap = screen;
                // The collection rendered into a target of its own.
                BindLightTarget(run);
            }
        }
        if (entry.cached == nullptr && map != nullptr)
        {
            const TierGraphicsSettings* tier = CurrentShadowTier();
            // True for a directional light when there is no tier or the tier has cascaded maps
            // off. Such a light's texture is not cached and lives for this draw only.
            const bool cascadedDirectional = settings.type == kLightDirectional && (tier == nullptr || !tier->useCascadedShadowMaps);
            CameraShadowCache* cache = static_cast<CameraShadowCache*>(run.context.shadowMapCache);
            // The texture gets exactly one owner here. Once inserted it is left to the cache for
            // the forward receivers; otherwise it is released after the draw. Doing both would
            // return it to the pool while the cache still points to it.
            if (cache != nullptr && run.setup.forwardReceivers && !cascadedDirectional)
                CameraShadowCacheInsert(*cache, settings.GetInstanceID(), data);
            else
                state.releaseAfterDraw = map;
        }
    }
    if (map != nullptr)
    {
        // Written again because a directional light's map is now the screen-space texture, whose
        // size can differ from the shadow map's.
        WriteShadowOffsets(builtins, *map);
        material.SetTexture(names.shadowMapTexture, map);
    }
    else
        ClearShadowKeywords(run.passContext.keywords);
    // The view matrix loaded above and the shadow passes replaced the matrices. The early return
    // at the top changes none, so it needs no restore.
    RestoreDeviceMatrices(run.savedMatrices);
    run.device.SetMirroredTransform(false);
    return map != nullptr;
}

void RenderDeferredLight(DeferredLightsRun& run, const DeferredLightShadow& entry)
{
    if (entry.light == nullptr || entry.light->light == nullptr)
        return;
    const CulledLight& light = *entry.light;
    const LightSharedSettings& settings = *light.light;
    Material& material = *run.setup.material;
    BuiltinShaderParams& builtins = run.device.GetBuiltinParams();
    const DeferredPropertyNames names = GetDeferredPropertyNames();
    ShaderPassContext& passContext = run.passContext;

    SetLightCookieTexture(light, material);
    SetLightTypeKeywords(settings, passContext.keywords);
    SetupLightShadowMaskKeywords(builtins, run.shadowMaskMixing, settings, passContext.keywords);
    Matrix4x4f worldToLight;
    // An unsupported light type leaves worldToLight unwritten, so the constant is set only on
    // success.
    if (DeferredWorldToLight(settings.type, settings.worldToLight, settings.spotCotangent, settings.cookieSize, worldToLight))
        WriteShadowBuiltinMatrix(builtins, "orvan_WorldToLight", worldToLight);

    const int32_t bakeClass = GetLightBakeClass(settings);
    const uint32_t exclude = ComputeLightStencilMask(light.cullingMask, *run.setup.layerStencilBits);
    const DeferredLightShape shape = ClassifyDeferredLight(settings.type, bakeClass, light.mayCrossNearPlane, light.mayCrossFarPlane, exclude);
    passContext.properties.SetFloat(names.lightAsQuad, shape.asQuad ? 1.0f : 0.0f);
    const Vector3f position = settings.GetWorldPosition();
    const float range = settings.range;
    // The inverse square of the range lets a squared distance be scaled without a root: range 5
    // gives 0.04. Range 0 gives 0 instead of a division by zero.
    passContext.properties.SetVector(names.lightPos, Vector4f(position, range > 0.0f ? 1.0f / (range * range) : 0.0f));
    passContext.properties.SetVector(names.lightDir, Vector4f(settings.GetForwardAxis(), 0.0f));
    const ColorRGBAf& color = settings.description.color;
    passContext.properties.SetVector(names.lightColor, Vector4f(color.r, color.g, color.b, color.a));
    material.SetTexture(names.lightTextureB0, GetAttenuationTexture());

    // Must come before the shadow setup, which already binds run.lightColor again after drawing a
    // map.
    EnsureLegacyLightBuffer(run);
    if (run.setup.legacy && run.lightTexture == nullptr)
        return;
    LightDrawState state;
    // The result is not needed: without a shadow the keywords are cleared and the light is drawn
    // unshadowed.
    SetupLightShadows(run, entry, state);
    BindLightTarget(run);

    // A flipped projection reverses the quad's winding, and culling would drop it. The override is
    // lifted after the draw.
    if (shape.asQuad && run.device.IsProjectionFlipped())
        run.device.OverrideCullMode(0);
    DeviceMatricesState lightMatrices;
    SaveDeviceMatrices(lightMatrices, run.device);
    // The quad's corners are viewport coordinates from 0 to 1, so they need this projection;
    // lightMatrices brings the camera's back.
    if (shape.asQuad)
        LoadUnitOrthoProjection(run.device, 0.0f, run.context.camera->GetFarClip());
    // Switched off just for this light's draws and put back below only if it was on.
    const bool stereoCubemap = passContext.keywords.IsEnabled(kLightsStereoCubemapKeyword);
    passContext.keywords.Disable(kLightsStereoCubemapKeyword);

    // Has to run before the light pass, which accepts only marked pixels for this shape.
    if (shape.stencilMarking)
    {
        const int32_t channels = SetupLightStencilMarkState(run.device, passContext, exclude, 192);
        if (channels != -1)
            DrawLightVolume(run.device, *run.context.camera, light, false, uint32_t(channels));
        // Done even when nothing was drawn, because the marking states, colour writes off
        // included, were applied anyway.
        RestoreColorWrites(run.device);
    }

    Vector4f lightmapFade, shadowData;
    DeferredLightFadeValues(run.setup.fade, bakeClass, settings.shadows.strength, lightmapFade, shadowData);
    WriteShadowBuiltinVector(builtins, "orvan_LightmapFade", lightmapFade);
    // Replaces the value SetupLightShadows wrote, so this must stay after that call.
    WriteShadowBuiltinVector(builtins, "_LightShadowData", shadowData);

    int32_t passIndex = 0;
    // The legacy path has a shader pass for HDR and one without it; the other path uses pass 0 and
    // chooses the blending through material values.
    if (run.setup.legacy)
        passIndex = run.setup.hdr ? 1 : 0;
    else
    {
        float source = 0.0f, destination = 0.0f;
        DeferredLightBlendFactors(run.setup.hdr, source, destination);
        // Set before the pass is applied, so the pass picks up the factors of this draw.
        material.SetFloat(names.srcBlend, source);
        material.SetFloat(names.dstBlend, destination);
    }
    const int32_t channels = ApplyDeferredMaterialPass(material, passIndex, passContext);
    const DeferredLightPassStates states = MakeDeferredLightPassStates(shape, bakeClass);
    // Applied after the material pass so that these states win over what the pass set. The blend
    // state is left out, as it belongs to the material.
    run.device.ApplyStencilState(run.device.MakeStencilStateObject(states.stencil), int(states.stencilReference));
    run.device.ApplyRasterState(run.device.MakeRasterStateObject(states.raster));
    run.device.ApplyDepthState(run.device.MakeDepthStateObject(states.depth));
    if (channels != -1)
        DrawLightVolume(run.device, *run.context.camera, light, shape.asQuad, uint32_t(channels));
    run.device.OverrideCullMode(-1);
    RestoreDeviceMatrices(lightMatrices);
    if (stereoCubemap)
        passContext.keywords.Enable(kLightsStereoCubemapKeyword);
    // The draw above samples the texture, so it may go back to the pool only now.
    if (state.releaseAfterDraw != nullptr)
        if (RenderBufferManager* pool = GetRenderBufferManagerPointer())
            pool->ReleaseTemporary(state.releaseAfterDraw);
}
}

RenderTexture* RenderDeferredLights(RenderLoopContext& context, const DeferredShadowMaps& shadowMaps, const DeferredLightsSetup& setup,
    ShaderPassContext& passContext)
{
    GfxDevice* device = IsGfxDeviceCreated() ? &GetGfxDeviceInstance() : nullptr;
    // Without a light target (the legacy path makes its own) nothing can be lit.
    if (device == nullptr || setup.material == nullptr || context.camera == nullptr || setup.layerStencilBits == nullptr ||
        (!setup.legacy && setup.lightColor == nullptr))
        return setup.lightTexture;
    DeferredLightsRun run(context, setup, passContext, *device);
    run.lightColor = setup.lightColor;
    run.lightTexture = setup.lightTexture;
    // Without a quality level qualityShadows stays 0, and the lights are drawn unshadowed even if
    // maps were started.
    if (const QualitySetting* quality = CurrentShadowQuality())
    {
        run.qualityShadows = quality->shadows;
        run.shadowProjection = quality->shadowProjection;
        run.softShadows = AreSoftShadowsEnabled(quality->shadows, quality->shadowDistance);
        run.shadowMaskMixing = quality->shadowmaskMode == 0;
    }
    // DrawLightVolume only looks the meshes up by name, so they must be loaded before the first
    // light.
    LoadLightVolumeMeshes();
    const DeferredPropertyNames names = GetDeferredPropertyNames();
    if (setup.normals != nullptr)
    {
        passContext.properties.SetTextureId(names.cameraNormalsTexture, setup.normals->GetTextureID(), 2, 0);
        passContext.properties.SetTextureId(names.lastCameraNormalsTexture, setup.normals->GetTextureID(), 2, 0);
    }
    // The volumes have to fill their pixels, so wireframe is off during lighting and the old
    // setting comes back at the end.
    const bool wireframe = device->IsWireframeEnabled();
    device->EnableWireframe(false);
    device->SetMirroredTransform(false);
    run.noStencil = device->MakeStencilStateObject(MakeNoStencilState());
    // Saved before the world matrix becomes identity, so the final restore gives the caller its
    // own world matrix back.
    SaveDeviceMatrices(run.savedMatrices, *device);
    Matrix4x4f identity;
    identity.SetIdentity();
    device->LoadWorldMatrix(identity);
    RunDeferredCameraEvent(context, kEventBeforeLighting);

    for (int32_t i = 0; i < shadowMaps.count; ++i)
        RenderDeferredLight(run, shadowMaps.entries[i]);
    // The main light was kept out of the entries, so it is drawn once, after the others.
    if (shadowMaps.mainLight.light != nullptr)
        RenderDeferredLight(run, shadowMaps.mainLight);

    ClearShadowKeywords(passContext.keywords);
    // Lights change this constant in turn; on the legacy path later passes see the camera's fade
    // with 1 in z and w.
    if (setup.legacy)
        WriteShadowBuiltinVector(device->GetBuiltinParams(), "orvan_LightmapFade", Vector4f(setup.fade.x, setup.fade.y, 1, 1));
    device->ApplyStencilState(run.noStencil, 0);
    RestoreDeviceMatrices(run.savedMatrices);
    device->EnableWireframe(wireframe);
    if (!setup.legacy)
        RunDeferredCameraEvent(context, kEventAfterLighting);
    // Can be null on the legacy path, where the buffer is made only when a light is drawn.
    return run.lightTexture;
}

bool DrawLightVolume(GfxDevice& device, RenderLoopCamera& camera, const CulledLight& light, bool asQuad, uint32_t channels)
{
    const LightSharedSettings* settings = light.light;
    // The w of the screen rectangle is its height, which picks between the two point light meshes.
    // A null name means a quad, as for directional lights.
    const char* meshName = settings != nullptr ? DeferredLightVolumeMeshName(settings->type, asQuad, light.screenRects[0].w) : nullptr;
    if (meshName == nullptr)
    {
        // With a near plane of 0.3 the depth is 0.3003, just beyond the plane.
        DrawScreenRectQuad(device, camera, light.screenRects[0], camera.GetNearClip() * kDeferredQuadDepthScale, channels);
        return true;
    }
    Mesh* mesh = FindDeferredMesh(meshName);
    // Without its mesh the light is skipped rather than drawn over the wrong pixels.
    if (mesh == nullptr)
        return false;
    const Matrix4x4f matrix = DeferredLightVolumeMatrix(settings->type, settings->lightToWorld, settings->GetWorldPosition(), settings->range,
        settings->spotCotangent);
    DrawMeshRaw(device, channels, *mesh, -1, matrix);
    return true;
}

// The rectangle is x, y, width and height in viewport units: (0.25, 0.5, 0.5, 0.25) spans 0.25 to
// 0.75 in x and 0.5 to 0.75 in y. The caller must have loaded the matching unit projection.
void DrawScreenRectQuad(GfxDevice& device, RenderLoopCamera& camera, const Vector4f& rect, float depth, uint32_t channels)
{
    const float x = rect.x, y = rect.y, w = rect.z, h = rect.w;
    const float corners[4][2] = {{x, y}, {x, y + h}, {x + w, y + h}, {x + w, y}};
    device.ImmBegin(kPrimitiveQuads, channels);
    for (const auto& corner : corners)
    {
        const Vector3f world = camera.ViewportToWorldPoint(Vector3f(corner[0], corner[1], depth));
        // The normal is not a direction but the world position of the corner at the given depth,
        // interpolated over the quad. The vertex itself stays at z 0, so depth affects nothing
        // else.
        device.ImmNormal(world.x, world.y, world.z);
        device.ImmVertex(corner[0], corner[1], 0.0f);
    }
    device.ImmEnd();
}

int32_t SetupLightStencilMarkState(GfxDevice& device, ShaderPassContext& passContext, uint32_t exclude, uint32_t reference)
{
    Material* material = GetStencilWriteMaterial();
    // Returns -1 without the material, which tells the caller not to draw. The states below are
    // applied regardless, after the pass so that they replace its own.
    const int32_t channels = material != nullptr ? ApplyDeferredMaterialPass(*material, 0, passContext) : -1;
    const DeferredLightPassStates states = MakeLightStencilMarkStates(exclude, reference);
    device.ApplyBlendState(device.MakeBlendStateObject(states.blend));
    device.ApplyRasterState(device.MakeRasterStateObject(states.raster));
    device.ApplyDepthState(device.MakeDepthStateObject(states.depth));
    device.ApplyStencilState(device.MakeStencilStateObject(states.stencil), int(states.stencilReference));
    return channels;
}

void RestoreColorWrites(GfxDevice& device)
{
    // Only the blend state is undone; the light pass sets its own raster, depth and stencil
    // states.
    device.ApplyBlendState(device.MakeBlendStateObject(MakeRestoredColorWrites()));
}
