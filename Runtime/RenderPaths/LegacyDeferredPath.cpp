#include "Runtime/RenderPaths/LegacyDeferredPath.h"

#include "Runtime/Cameras/CameraShadowCache.h"
#include "Runtime/Cameras/CullResults.h"
#include "Runtime/Cameras/GraphicsSettings.h"
#include "Runtime/Cameras/LightSharedSettings.h"
#include "Runtime/Cameras/RenderNode.h"
#include "Runtime/Cameras/RenderNodeQueue.h"
#include "Runtime/Cameras/RenderSettings.h"
#include "Runtime/Cameras/SceneRenderData.h"
#include "Runtime/Cameras/ShadowCulling.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/LightmapSettings.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Logging/LogMessageOnce.h"
#include "Runtime/Math/ColorUtility.h"
#include "Runtime/RenderPaths/DeferredDepthTextures.h"
#include "Runtime/RenderPaths/DeferredLightPreparation.h"
#include "Runtime/RenderPaths/DeferredLights.h"
#include "Runtime/RenderPaths/DeferredObjects.h"
#include "Runtime/RenderPaths/DeferredPathResources.h"
#include "Runtime/RenderPaths/LightingStateHelpers.h"
#include "Runtime/RenderPaths/LightmapSnapshot.h"
#include "Runtime/RenderPaths/PerDrawLightingState.h"
#include "Runtime/RenderPaths/PerObjectValueCaches.h"
#include "Runtime/RenderPaths/ProxyVolumeLookup.h"
#include "Runtime/RenderPaths/RenderLoop.h"
#include "Runtime/RenderPaths/RenderNodeBatcher.h"
#include "Runtime/RenderPaths/RenderTargetHelpers.h"
#include "Runtime/RenderPaths/ShadowMapRendering.h"
#include "Runtime/Shaders/Kestrand/KestrandShader.h"
#include "Runtime/Shaders/Kestrand/ShaderPass.h"
#include "Runtime/Shaders/Kestrand/ShaderPassContext.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderTags.h"

namespace
{
constexpr int kLegacyEventBeforeGBuffer = 4;
constexpr int kLegacyEventAfterGBuffer = 5;
constexpr int kLegacyEventAfterLighting = 7;
constexpr int kLegacyEventBeforeFinalPass = 8;
constexpr int kLegacyEventAfterFinalPass = 9;
constexpr int kLegacyShaderPath = 3;
constexpr int kPrepassBaseMode = 6;
constexpr int kPrepassFinalMode = 7;
constexpr uint32_t kLegacyClearFlagsDepthOnly = 4;
constexpr uint32_t kLegacyLODCrossfadeKeyword = 24;
constexpr int32_t kLegacyLinear = 1;

struct LegacyLoopState
{
    LegacyLoopState(RenderLoopContext& loopContext, dynamic_array<RenderObject>& opaque, GfxDevice& gfx, ShaderPassContext& pass)
        : context(loopContext), objects(opaque), device(gfx), passContext(pass)
    {
    }
    RenderLoopContext& context;
    dynamic_array<RenderObject>& objects;
    GfxDevice& device;
    ShaderPassContext& passContext;
    LayerStencilBits layers;
    MinMaxBox receivers = MinMaxBox::Empty();
    bool forwardReceivers = false;
    LightmapSnapshot lightmaps;
};

const KestrandShader* LegacyRuntimeOf(const Object* shader)
{
    const Shader* asset = dynamic_cast<const Shader*>(shader);
    return asset != nullptr ? asset->GetKestrandShader() : nullptr;
}

// The low 15 bits of the object's index, or the shader's legacy-deferred sub-shader for 0x7FFF.
const SubShader* LegacySubShaderOf(const RenderObject& object, int32_t& index)
{
    const KestrandShader* runtime = LegacyRuntimeOf(object.shader);
    if (runtime == nullptr)
        return nullptr;
    index = int32_t(uint16_t(object.subShaderIndex) & 0x7FFFu);
    if (index == 0x7FFF)
        index = runtime->renderPathSubShader[kLegacyShaderPath];
    if (index < 0 || size_t(index) >= runtime->subShaders.size())
        return nullptr;
    return runtime->subShaders[size_t(index)];
}

bool LegacyPassOfMode(const Pass& pass, const SharedMaterialData& material, int mode)
{
    const auto tag = pass.tags.find(gShaderTags.lightMode);
    if (tag == pass.tags.end() || tag->second != gShaderTags.lightModeValues[mode])
        return false;
    for (ShaderTagID disabled : material.disabledPasses)
        if (disabled == tag->second)
            return false;
    return true;
}

const SharedMaterialData* LegacyMaterialOf(const RenderNode& node, const RenderObject& object)
{
    const int index = object.MaterialIndex();
    return index < node.materialCount ? node.materials[index].sharedData : nullptr;
}

void GrowBounds(MinMaxBox& bounds, const AABB& box)
{
    bounds = MinMaxBox(Min(bounds.m_Min, box.m_Center - box.m_Extent), Max(bounds.m_Max, box.m_Center + box.m_Extent));
}

// The draw key of one pass of an object; the legacy path compares it whole.
DeferredDrawKey LegacyDrawKey(const RenderObject& object, const RenderNode& node, const SharedMaterialData* material, const Pass* pass,
    int32_t subShaderIndex, uint32_t stencilReference)
{
    DeferredDrawKey key;
    key.material = material;
    key.shader = object.shader;
    key.pass = pass;
    key.packedWord = (uint32_t(subShaderIndex) & 0x7FFFu) | (node.HasOddNegativeScale() ? kDeferredKeyMirrored : 0u) |
                     (node.lodFade > 0.0f ? kDeferredKeyLODFade : 0u);
    key.lightmapIndices = node.sortKeys.lightmapIndices;
    key.stencilReference = stencilReference;
    return key;
}

// Every key change breaks with reason 1 on this path; an unchanged key breaks on the node's property block.
int LegacyBreakReason(RenderNodeBatcher& batcher, bool haveKey, const DeferredDrawKey& last, const DeferredDrawKey& key, const RenderNode& node,
    const RenderObject& object)
{
    if (!haveKey || DeferredDrawKeyBreakReason(last, key) != 0)
        return 1;
    return CheckPropertyBlockBreak(batcher, GetNodeDrawSheet(node, object.subMeshIndex), node.typeFlags);
}

// The node's cross-fade keyword and mirroring, then the pass set up for it.
void SetupLegacyNodePass(RenderNodeBatcher& batcher, ShaderPassContext& passContext, const SharedMaterialData& material, const RenderObject& object,
    const RenderNode& node, Pass* pass, int32_t passIndex)
{
    if (node.lodFade > 0.0f)
        passContext.keywords.Enable(kLegacyLODCrossfadeKeyword);
    else
        passContext.keywords.Disable(kLegacyLODCrossfadeKeyword);
    SetMirroredSign(batcher.GetBuiltins(), node.HasOddNegativeScale());
    NodePassMaterial passMaterial = MakeNodePassMaterial(material);
    if (object.shader != nullptr)
        passMaterial.shaderInstanceID = object.shader->GetInstanceID();
    SetupNodePass(batcher, passContext, passMaterial, pass, passIndex, node.typeFlags, false, false);
}

RenderSurfaceBase* CameraColor(LegacyLoopState& state)
{
    RenderTexture* target = state.context.camera->GetCurrentTarget();
    return target != nullptr ? target->GetColorSurface() : state.device.QueryBackBufferColor();
}

RenderSurfaceBase* CameraDepth(LegacyLoopState& state)
{
    if (RenderSurfaceBase* explicitDepth = state.context.camera->GetExplicitDepthBuffer())
        return explicitDepth;
    RenderTexture* target = state.context.camera->GetCurrentTarget();
    return target != nullptr ? target->GetDepthSurface() : state.device.QueryBackBufferDepth();
}

RenderTexture* RenderNormalsSpecPass(LegacyLoopState& state, dynamic_array<RenderObject>& forwardObjects)
{
    RenderLoopContext& context = state.context;
    GfxDevice& device = state.device;
    context.objectLists.Sync();
    device.SetMirroredTransform(false);
    const DeviceStencilState* stencil = device.MakeStencilStateObject(MakeGBufferStencilState());
    RenderTexture* normals = DeferredTemporary(kLegacyNormalsKind, -1, -1, 0, kLegacyLinear, 0, "Deferred NormalsSpec");
    if (normals == nullptr)
        return nullptr;
    const bool keepDepth = context.camera->GetClearFlags() == kLegacyClearFlagsDepthOnly;
    RenderSurfaceBase* color = normals->GetColorSurface();
    SetRenderTargetsWithLoadStore(device, 1, &color, CameraDepth(state), 0, -1, 0, keepDepth ? 4u : 12u);
    ClearRenderTarget(device, keepDepth ? kGfxClearColor : kGfxClearAll, ColorRGBAf(0, 0, 0, 0), 1.0f, 0, state.passContext);
    device.LoadViewMatrix(context.worldToCameraMatrix);
    RunDeferredCameraEvent(context, kLegacyEventBeforeGBuffer);

    forwardObjects.reserve(state.objects.size() / 16);
    state.forwardReceivers = false;
    const RenderNode* nodes = context.nodeQueue->GetNodes();
    const float shadowDistance = context.shadowCullSnapshot.valid ? context.shadowCullSnapshot.data.shadowDistance : 0.0f;
    const uint32_t probeBits = context.sharedScene->lightProbes.HasProbes() ? 2u : 0u;
    RenderNodeBatcher batcher(device, nodes, false, true, false);
    LODFadeCache lodFade;
    InitLODFadeCache(lodFade, batcher);
    DeferredDrawKey last;
    bool haveKey = false;
    for (const RenderObject& object : state.objects)
    {
        const RenderNode& node = nodes[object.nodeIndex];
        const bool receiver = (node.flags & kRendererReceiveShadowsBit) != 0 &&
                              !IsBeyondShadowDistance(node, object.viewDepth, context.worldToCameraMatrix, shadowDistance);
        int32_t subShaderIndex = -1;
        const SubShader* subShader = LegacySubShaderOf(object, subShaderIndex);
        const SharedMaterialData* material = LegacyMaterialOf(node, object);
        if (subShader == nullptr || material == nullptr)
        {
            if (receiver)
            {
                GrowBounds(state.receivers, node.worldAABB);
                state.forwardReceivers = true;
            }
            forwardObjects.push_back(object);
            continue;
        }
        UpdateLODFade(lodFade, node.lodFade);
        const int32_t lightingMode = GetRenderNodeLightingMode(probeBits, node, false);
        for (size_t p = 0; p < subShader->passes.size(); ++p)
        {
            Pass* pass = subShader->passes[p];
            if (pass == nullptr || !LegacyPassOfMode(*pass, *material, kPrepassBaseMode))
                continue;
            const DeferredDrawKey key =
                LegacyDrawKey(object, node, material, pass, subShaderIndex, DeferredStencilReference(node, lightingMode, state.layers));
            if (const int reason = LegacyBreakReason(batcher, haveKey, last, key, node, object); reason != 0)
            {
                batcher.FlushNodeDraws(reason);
                last = key;
                haveKey = true;
                SetupLegacyNodePass(batcher, state.passContext, *material, object, node, pass, int32_t(p));
                device.ApplyStencilState(stencil, int(key.stencilReference | device.GetStencilRefBits()));
            }
            if (receiver)
                GrowBounds(state.receivers, node.worldAABB);
            batcher.AddNodeDraw(RenderNodeDrawRecord{uint32_t(object.nodeIndex), object.subMeshIndex, 0});
        }
    }
    batcher.FlushNodeDraws();
    state.passContext.keywords.Disable(kKeywordInstancingOn);
    state.passContext.keywords.Disable(kKeywordProceduralInstancingOn);
    RunDeferredCameraEvent(context, kLegacyEventAfterGBuffer);
    return normals;
}

RenderTexture* RenderLightBuffer(LegacyLoopState& state, const DeferredShadowMaps& shadowMaps, RenderTexture* normals, const Vector4f& fade, bool hdr)
{
    Material* material = RefreshDeferredMaterial(GraphicsSettings::kLegacyDeferred);
    if (material == nullptr)
        return nullptr;
    const DeferredPropertyNames names = GetDeferredPropertyNames();
    state.passContext.properties.SetTextureId(names.cameraNormalsTexture, normals->GetTextureID(), 2, 0);
    state.passContext.properties.SetTextureId(names.lastCameraNormalsTexture, normals->GetTextureID(), 2, 0);
    DeferredLightsSetup setup;
    setup.material = material;
    setup.depthBuffer = CameraDepth(state);
    setup.fade = fade;
    setup.layerStencilBits = &state.layers;
    setup.forwardReceivers = state.forwardReceivers;
    setup.hdr = hdr;
    setup.legacy = true;
    RenderTexture* lightBuffer = RenderDeferredLights(state.context, shadowMaps, setup, state.passContext);
    if (lightBuffer == nullptr)
    {
        // No light drawn: a small buffer that lights nothing (white) or adds nothing (black, HDR).
        lightBuffer = DeferredTemporary(kLegacyLightBufferKind, kFakeLightBufferSize, kFakeLightBufferSize, 0, kLegacyLinear, 0, "Fake Light Buffer");
        if (lightBuffer != nullptr)
        {
            RenderTexture::SetActive(lightBuffer);
            ClearRenderTarget(state.device, kGfxClearColor, hdr ? ColorRGBAf(0, 0, 0, 0) : ColorRGBAf(1, 1, 1, 1), 1.0f, 0, state.passContext);
        }
    }
    RunDeferredCameraEvent(state.context, kLegacyEventAfterLighting);
    return lightBuffer;
}

void RenderLegacyFinalPass(LegacyLoopState& state, RenderTexture* lightBuffer, bool hdr)
{
    RenderLoopContext& context = state.context;
    GfxDevice& device = state.device;
    device.SetMirroredTransform(false);
    RenderSurfaceBase* color = CameraColor(state);
    SetRenderTargetsWithLoadStore(device, 1, &color, CameraDepth(state), 0, -1, 0, 0);
    // Colour only: the objects are drawn again over the depth of the normals pass.
    context.camera->ClearCameraTargetColour();
    const DeferredPropertyNames names = GetDeferredPropertyNames();
    Texture2D* fallback = hdr ? GetBlackTexture() : GetWhiteTexture();
    const TextureID lightID = lightBuffer != nullptr ? lightBuffer->GetTextureID() : fallback != nullptr ? fallback->GetTextureID() : TextureID(0);
    state.passContext.properties.SetTextureId(names.lightBuffer, lightID, 2, 0);
    RunDeferredCameraEvent(context, kLegacyEventBeforeFinalPass);
    if (const LightmapSettings* lightmaps = GetLightmapSettingsPtr())
        SetLightmapDecodeValues(lightmaps->GetLightmapDecodeValues(), lightmaps->GetRealtimeLightmapDecodeValues(), state.passContext.properties);

    const RenderNode* nodes = context.nodeQueue->GetNodes();
    const RenderSettings* settings = GetRenderSettingsPtr();
    const SceneLightProbes* probes = context.sharedScene->lightProbes.HasProbes() ? &context.sharedScene->lightProbes : nullptr;
    const uint32_t probeBits = probes != nullptr ? 2u : 0u;
    RenderNodeBatcher batcher(device, nodes, false, true, false);
    ProbeSHState probeSH;
    const ProxyVolumeRecordLookup volumes = CurrentProxyVolumeLookup();
    InitProbeSHState(probeSH, batcher, state.passContext, settings != nullptr ? &settings->m_RenderingAmbientProbe : nullptr, probes, &volumes);
    ProbeVolumeCache probeVolume;
    InitProbeVolumeState(probeVolume, batcher, nullptr);
    LightmapSTCache lightmapST;
    InitLightmapSTCache(lightmapST, batcher);
    LODFadeCache lodFade;
    InitLODFadeCache(lodFade, batcher);
    DeferredDrawKey last;
    bool haveKey = false;
    for (const RenderObject& object : state.objects)
    {
        const RenderNode& node = nodes[object.nodeIndex];
        int32_t subShaderIndex = -1;
        const SubShader* subShader = LegacySubShaderOf(object, subShaderIndex);
        const SharedMaterialData* material = LegacyMaterialOf(node, object);
        if (subShader == nullptr || material == nullptr)
            continue;
        SetLightmapST(lightmapST, node);
        UpdateLODFade(lodFade, node.lodFade);
        const int32_t lightingMode = GetRenderNodeLightingMode(probeBits, node, false);
        SetProbeSH(probeSH, node, lightingMode, GetNodeDrawSheet(node, object.subMeshIndex) != nullptr
                                                   ? static_cast<const ShaderPropertySheet*>(GetNodeDrawSheet(node, object.subMeshIndex)->sheet)
                                                   : nullptr);
        if (probes != nullptr)
            SetNodeProxyVolume(probeVolume, volumes, node, true, lightingMode);
        for (size_t p = 0; p < subShader->passes.size(); ++p)
        {
            Pass* pass = subShader->passes[p];
            if (pass == nullptr || !LegacyPassOfMode(*pass, *material, kPrepassFinalMode))
                continue;
            // The final pass's key carries no stencil.
            const DeferredDrawKey key = LegacyDrawKey(object, node, material, pass, subShaderIndex, 0);
            if (const int reason = LegacyBreakReason(batcher, haveKey, last, key, node, object); reason != 0)
            {
                batcher.FlushNodeDraws(reason);
                last = key;
                haveKey = true;
                BindRendererLightmaps(batcher.GetBuiltins(), state.lightmaps.data,
                    RendererLightmapIndices{node.GetLightmapIndex(), node.GetRealtimeLightmapIndex()}, state.passContext.keywords, false);
                SetupLegacyNodePass(batcher, state.passContext, *material, object, node, pass, int32_t(p));
            }
            batcher.AddNodeDraw(RenderNodeDrawRecord{uint32_t(object.nodeIndex), object.subMeshIndex, 0});
        }
    }
    batcher.FlushNodeDraws();
    state.passContext.keywords.Disable(kKeywordInstancingOn);
    state.passContext.keywords.Disable(kKeywordProceduralInstancingOn);
    RunDeferredCameraEvent(context, kLegacyEventAfterFinalPass);
}

void LegacyHandBack(const dynamic_array<RenderObject>& opaque, dynamic_array<RenderObject>& forward, const char* message)
{
    LogMessageOnce(message, kLog, 0);
    forward.clear();
    for (const RenderObject& object : opaque)
        forward.push_back(object);
}
}

void DoLegacyDeferredRenderLoop(RenderLoopContext& context, dynamic_array<RenderObject>& opaqueObjects, dynamic_array<RenderObject>& forwardObjects,
    CullResults& results, DeferredPathOutput& output)
{
    output = DeferredPathOutput();
    ShaderPassContext* passContext = GetSharedPassContext();
    GfxDevice* device = IsGfxDeviceCreated() ? &GetGfxDeviceInstance() : nullptr;
    if (passContext == nullptr || device == nullptr || context.camera == nullptr || context.nodeQueue == nullptr || context.sharedScene == nullptr)
    {
        LegacyHandBack(opaqueObjects, forwardObjects,
            "The legacy deferred lighting path has no device or scene to draw with: its cameras draw their opaque objects forward.");
        return;
    }
    RenderLoopCamera& camera = *context.camera;
    LegacyLoopState state(context, opaqueObjects, *device, *passContext);
    const ShaderKeywordSet savedKeywords = passContext->keywords;
    TakeLightmapSnapshot(state.lightmaps);

    const bool distanceSort = UsesDeferredDistanceSorting(camera.GetOpaqueSortMode(), false);
    SortLegacyDeferredObjects(opaqueObjects.data(), opaqueObjects.size(), DeferredSortContext{distanceSort, context.nodeQueue->GetNodes()});

    const Vector4f fade = WriteDeferredFadeAndAmbient(context, camera.GetFarClip());
    WriteShadowBuiltinVector(device->GetBuiltinParams(), "orvan_LightmapFade", fade);

    if (RenderTexture* target = camera.GetCurrentTarget())
        target->Create();
    const ActiveLights& lights = context.sharedScene->activeLights;
    BuildLayerStencilBits(state.layers, ComputeLightMaskedLayers(lights));
    passContext->applyStencilState = false;

    dynamic_array<RenderObject> leftovers(kMemTempAlloc);
    RenderTexture* normals = RenderNormalsSpecPass(state, leftovers);
    if (normals == nullptr)
    {
        passContext->applyStencilState = true;
        passContext->keywords = savedKeywords;
        LegacyHandBack(opaqueObjects, forwardObjects,
            "The legacy deferred lighting path could not make its normals target: its cameras draw their opaque objects forward.");
        return;
    }
    output.depthTexture = normals;
    const MinMaxBox receivers = GrowReceiverBounds(state.receivers, 0.01f);
    DeferredShadowMaps shadowMaps;
    PrepareDeferredShadowMaps(shadowMaps, lights, results, static_cast<CameraShadowCache*>(context.shadowMapCache), receivers);

    const RenderPathSteps& steps = GetRenderPathSteps();
    const bool fromGBuffer = steps.depthFromGBuffer != nullptr && steps.depthFromGBuffer();
    if (device->GetRenderer() == ApiKindGLES2)
    {
        dynamic_array<int32_t> order(kMemTempAlloc);
        for (size_t i = 0; i < opaqueObjects.size(); ++i)
            order.push_back(int32_t(i));
        if (RenderTexture* basePass = RenderDeferredBasePassDepth(context, opaqueObjects, order, *passContext))
            PublishDeferredDepthTexture(*basePass, *passContext, output);
    }
    else
    {
        if (fromGBuffer && (IsMainLightShadowedDirectional(lights) || (camera.GetDepthTextureMode() & 1u) != 0))
            RenderForwardOpaqueDepth(context, camera.GetCurrentTarget(), &leftovers, normals->GetColorSurface(), CameraDepth(state),
                (camera.GetDepthTextureMode() & 1u) != 0);
        ResolveAndPublishDeferredDepth(*device, *passContext, output);
    }

    const bool hdr = camera.IsHDRInUse();
    RenderTexture* lightBuffer = RenderLightBuffer(state, shadowMaps, normals, fade, hdr);

    passContext->applyStencilState = true;
    if (camera.ClearsStencilAfterLightingPass())
        ClearRenderTarget(*device, kGfxClearStencil, ColorRGBAf(0, 0, 0, 0), 1.0f, 0, *passContext);
    RenderLegacyFinalPass(state, lightBuffer, hdr);
    if ((camera.GetDepthTextureMode() & 2u) != 0)
    {
        output.depthNormalsTexture = CombineDepthNormalsTexture(context);
        camera.ApplyRenderSetup(4);
    }
    device->LoadViewMatrix(context.worldToCameraMatrix);
    device->SetMirroredTransform(false);
    ReleaseDeferredShadowMaps(shadowMaps);
    passContext->keywords = savedKeywords;
    for (const RenderObject& object : leftovers)
        forwardObjects.push_back(object);
}
