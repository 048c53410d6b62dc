/*
 * Runs the deferred shading of one camera. Opaque objects are copied into a counted loop record, a
 * job sorts them, and a dependent job splits off those that must be drawn forward. G-buffer jobs
 * wait for the split and draw the rest; the main thread then resolves depth, adds reflections and
 * lights and, without HDR, blits the light target to the camera. The split's results may be read
 * on the main thread only after its job is synced. When the path cannot start or make its targets,
 * or the split fails, HandBack sends every opaque object to forward rendering.
 */
#include "Runtime/RenderPaths/DeferredShadingPath.h"

#include <algorithm>
#include <new>

#include "Runtime/Cameras/CameraShadowCache.h"
#include "Runtime/Cameras/CullResults.h"
#include "Runtime/Cameras/DeviceMatrixHelpers.h"
#include "Runtime/Cameras/GraphicsSettings.h"
#include "Runtime/Cameras/LightShaderConstants.h"
#include "Runtime/Cameras/LightSharedSettings.h"
#include "Runtime/Cameras/RenderNode.h"
#include "Runtime/Cameras/RenderNodeQueue.h"
#include "Runtime/Cameras/ReflectionProbeRegistry.h"
#include "Runtime/Cameras/RenderSettings.h"
#include "Runtime/Cameras/SceneRenderData.h"
#include "Runtime/Cameras/ShadowCulling.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/SharedGeometryRecords.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/LightmapSettings.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Jobs/JobScheduling.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Logging/LogMessageOnce.h"
#include "Runtime/Math/ColorUtility.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/PlayerLoop/BuildSettings.h"
#include "Runtime/RenderPaths/DeferredDepthTextures.h"
#include "Runtime/RenderPaths/DeferredLightPreparation.h"
#include "Runtime/RenderPaths/DeferredLights.h"
#include "Runtime/RenderPaths/DeferredObjects.h"
#include "Runtime/RenderPaths/DeferredPathResources.h"
#include "Runtime/RenderPaths/DeferredReflections.h"
#include "Runtime/RenderPaths/LightingStateHelpers.h"
#include "Runtime/RenderPaths/LightmapSnapshot.h"
#include "Runtime/RenderPaths/PerDrawLightingState.h"
#include "Runtime/RenderPaths/PerObjectValueCaches.h"
#include "Runtime/RenderPaths/ProxyVolumeLookup.h"
#include "Runtime/RenderPaths/RenderLoop.h"
#include "Runtime/RenderPaths/RenderNodeBatcher.h"
#include "Runtime/RenderPaths/RenderTargetHelpers.h"
#include "Runtime/RenderPaths/RendererReflectionProbes.h"
#include "Runtime/RenderPaths/ShadowMapRendering.h"
#include "Runtime/RenderPaths/TextureBlit.h"
#include "Runtime/Shaders/Kestrand/KestrandShader.h"
#include "Runtime/Shaders/Kestrand/ShaderPass.h"
#include "Runtime/Shaders/Kestrand/ShaderPassContext.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderTags.h"

namespace
{
constexpr int kEventBeforeGBuffer = 4;
constexpr int kEventAfterGBuffer = 5;
constexpr int kEventBeforeFinalPass = 8;
constexpr int kEventAfterFinalPass = 9;
constexpr uint32_t kDeferredStereoCubemapKeyword = 31;
constexpr uint32_t kLODCrossfadeKeyword = 24;
constexpr int kDeferredShaderPath = 4;
constexpr int kDeferredLightMode = 10;
constexpr uint32_t kClearFlagsDepthOnly = 4;
constexpr uint32_t kDeferredDepthMode = 1;
constexpr uint32_t kDeferredDepthNormalsMode = 2;
constexpr int32_t kGBufferDefaultReadWrite = 0;
constexpr int32_t kGBufferLinearReadWrite = 1;
constexpr int32_t kFormatRGB10A2 = 75;
constexpr uint32_t kDynamicallyScaledFlag = 64;

// What the sort, the split and the G-buffer jobs share; counted, released through the device.
struct DeferredRenderLoop : GfxDeviceAsyncCommandArg
{
    DeferredRenderLoop() : GfxDeviceAsyncCommandArg(kMemTempJobAlloc) {}
    RenderLoopContext* context = nullptr;
    LightmapSnapshot lightmaps;
    dynamic_array<RenderObject> objects{kMemTempJobAlloc};
    // Indices into objects, filled as 0, 1, 2 and so on. The split and the draw jobs reach objects
    // through it, and the split's forward marks are indexed by the values, not by the position in
    // this array.
    dynamic_array<int32_t> order{kMemTempJobAlloc};
    DeferredSplitResult split;
    DeferredSplitParams splitParams;
    // The caller's list, written by the split job. It must not be read or changed between
    // scheduling that job and syncing it.
    dynamic_array<RenderObject>* forwardObjects = nullptr;
    // Set by the split job. The draw jobs then draw nothing, and the main thread hands every
    // object back after the sync.
    bool splitFailed = false;
    Vector4f lightmapDecode[2];
    Vector4f ambientSH[7];
    // The reflection probes as the loop starts, for the nodes' own probes when deferred reflections are off.
    ReflectionProbeSnapshot probes;
    bool hasProbes = false;
    // Bit 0 deferred reflections, bit 1 dynamic batching.
    uint8_t flags = 2;
    int32_t shadowMaskMode = 0;
};

struct DeferredRenderLoopScratch : GfxDeviceAsyncCommandArgScratch
{
    // Each job gets its own copy of the pass state because the jobs change keywords and properties
    // while they run. The render context is retained so that it outlives the job.
    DeferredRenderLoopScratch(RenderLoopContext& loopContext, const ShaderPassContext& shared)
        : GfxDeviceAsyncCommandArgScratch(kMemTempJobAlloc), context(&loopContext)
    {
        CopyPassContext(passState, shared);
        RetainRenderLoopContext(loopContext);
    }
    ~DeferredRenderLoopScratch() override { DropContext(); }
    void ReleaseAfterJob() override
    {
        DropContext();
        GfxDeviceAsyncCommandArgScratch::ReleaseAfterJob();
    }
    // Reached from ReleaseAfterJob and again from the destructor. Clearing the pointer makes sure
    // the same reference is not given back twice.
    void DropContext()
    {
        ReleaseRenderLoopContextReference(context);
        context = nullptr;
    }
    ShaderPassContext passState;
    RenderLoopContext* context;
    const DeviceStencilState* stencilState = nullptr;
    // The job draws positions first up to, but not including, end.
    uint32_t first = 0;
    uint32_t end = 0;
};

GfxDevice* DeferredDevice()
{
    return IsGfxDeviceCreated() ? &GetGfxDeviceInstance() : nullptr;
}

const KestrandShader* DeferredRuntimeOf(const Object* shader)
{
    // A null shader or an object of another type casts to null, so callers get one null result for
    // each missing link.
    const Shader* asset = dynamic_cast<const Shader*>(shader);
    return asset != nullptr ? asset->GetKestrandShader() : nullptr;
}

int32_t DeferredSubShaderOf(const Object* shader)
{
    const KestrandShader* runtime = DeferredRuntimeOf(shader);
    // A result of -1 means the shader cannot be drawn deferred. The split uses this function too,
    // through its deferredSubShader pointer, so both sides judge a shader alike.
    return runtime != nullptr ? runtime->renderPathSubShader[kDeferredShaderPath] : -1;
}

bool PassIsDeferred(const Pass& pass)
{
    // A pass counts as deferred by its light mode tag alone; a pass without the tag does not.
    const auto found = pass.tags.find(gShaderTags.lightMode);
    return found != pass.tags.end() && found->second == gShaderTags.lightModeValues[kDeferredLightMode];
}

bool DeferredPassDisabledBy(const SharedMaterialData& material, const Pass& pass)
{
    const auto tag = pass.tags.find(gShaderTags.lightMode);
    if (tag == pass.tags.end())
        return false;
    // Passes are disabled by light mode value, so one entry switches off every pass of the shader
    // that carries this value. A pass without the tag cannot be disabled this way.
    for (ShaderTagID disabled : material.disabledPasses)
        if (disabled == tag->second)
            return true;
    return false;
}

void SplitJob(void* data)
{
    auto* loop = static_cast<DeferredRenderLoop*>(data);
    loop->splitFailed = !SplitDeferredObjects(loop->objects, loop->order, loop->splitParams, *loop->forwardObjects, loop->split);
}

void GBufferDrawJob(GfxDeviceAsyncCommandArgScratch* base, GfxDeviceAsyncCommandArg* shared)
{
    auto& scratch = static_cast<DeferredRenderLoopScratch&>(*base);
    const DeferredRenderLoop& loop = static_cast<const DeferredRenderLoop&>(*shared);
    GfxDevice& device = *scratch.device;
    // After a failed split the whole opaque list goes to forward rendering, so drawing here as
    // well would render objects twice.
    if (loop.splitFailed || scratch.context == nullptr || scratch.context->nodeQueue == nullptr)
        return;
    const RenderNode* nodes = scratch.context->nodeQueue->GetNodes();
    ShaderPassContext& passState = scratch.passState;
    // Collects consecutive draws that share state. Bit 1 of the flags allows dynamic batching;
    // RenderGBuffer settles it before the jobs start.
    RenderNodeBatcher batcher(device, nodes, (loop.flags & 2u) != 0, true, false);
    SetLightmapDecodeValues(loop.lightmapDecode[0], loop.lightmapDecode[1], passState.properties);
    LightmapSTCache lightmapST;
    InitLightmapSTCache(lightmapST, batcher);
    LODFadeCache lodFade;
    InitLODFadeCache(lodFade, batcher);
    ReflectionProbeBlendCache probeBlend;
    InitReflectionProbeBlend(probeBlend, batcher, nullptr);
    // With deferred reflections the G-buffer carries none: both probes are the black cube.
    ReflectionProbeBlend black;
    for (ReflectionProbeSample& sample : black.probes)
    {
        sample.texture = GetBlackCubeTextureID();
        sample.hdrDecode = Vector4f(1, 1, 0, 0);
    }
    const bool deferredReflections = (loop.flags & 1u) != 0;
    // Otherwise each node carries its own probes, the default reflection for nodes without.
    ReflectionProbeBlend defaults, own;
    // The probe values are applied once for the whole job when they cannot differ between nodes.
    // probeBlend.blend records what is bound, so the per-node branch below can skip equal values.
    if (deferredReflections)
    {
        ApplyReflectionProbeBlend(batcher, black);
        probeBlend.blend = black;
    }
    else if (loop.hasProbes)
        GetDefaultReflectionProbes(loop.probes, defaults);
    const RenderSettings* renderSettings = GetRenderSettingsPtr();
    const SceneRenderData* scene = scratch.context->sharedScene;
    // Null when the scene has no light probes; the proxy volume step in the loop is then skipped.
    const SceneLightProbes* lightProbes = scene != nullptr && scene->lightProbes.HasProbes() ? &scene->lightProbes : nullptr;
    ProbeSHState probeSH;
    const ProxyVolumeRecordLookup volumes = CurrentProxyVolumeLookup();
    InitProbeSHState(probeSH, batcher, passState, renderSettings != nullptr ? &renderSettings->m_RenderingAmbientProbe : nullptr, lightProbes, &volumes);
    ProbeVolumeCache probeVolume;
    InitProbeVolumeState(probeVolume, batcher, nullptr);

    DeferredDrawKey last;
    bool haveKey = false;
    // The ranges were planned from the object count, so the end is held to the size of the order
    // array as well.
    const uint32_t end = std::min<uint32_t>(scratch.end, uint32_t(loop.order.size()));
    for (uint32_t i = scratch.first; i < end; ++i)
    {
        const int32_t index = loop.order[i];
        const RenderObject& object = loop.objects[size_t(index)];
        int32_t subShaderIndex = object.subShaderIndex;
        // An index of -1 means the object carries no choice yet, so the shader's deferred
        // sub-shader is looked up. If that is -1 too, the next test skips the object.
        if (subShaderIndex == -1)
            subShaderIndex = DeferredSubShaderOf(object.shader);
        // Marked objects are in the forward list already.
        if (subShaderIndex < 0 || (loop.split.forwardMarks[size_t(index)] & kDeferredForwardMark) != 0)
            continue;
        const KestrandShader* runtime = DeferredRuntimeOf(object.shader);
            if (runtime == nullptr || size_t(subShaderIndex) >= runtime->subShaders.size() || runtime->subShaders[size_t(subShaderIndex)] == nullptr)
            continue;
        const RenderNode& node = nodes[object.nodeIndex];
        const int materialIndex = object.MaterialIndex();
        // A material index past the node's materials gives null, and the object is skipped rather
        // than read out of range.
        const SharedMaterialData* material = materialIndex < node.materialCount ? node.materials[materialIndex].sharedData : nullptr;
        if (material == nullptr)
            continue;
        SetLightmapST(lightmapST, node);
        UpdateLODFade(lodFade, node.lodFade);
        // Also feeds the stencil reference further down, so the lighting mode is worked out once
        // per node.
        const int32_t lightingMode = GetRenderNodeLightingMode(loop.splitParams.lightProbeBits, node, false);
        const RenderNodeSheetRef* sheet = GetNodeDrawSheet(node, object.subMeshIndex);
        SetProbeSH(probeSH, node, lightingMode, sheet != nullptr ? static_cast<const ShaderPropertySheet*>(sheet->sheet) : nullptr);
        if (lightProbes != nullptr)
            SetNodeProxyVolume(probeVolume, volumes, node, true, lightingMode);
        // Needed only without deferred reflections, when the G-buffer pass itself adds the
        // reflection. Nodes that use no probes take the default, and nothing is applied when the
        // blend equals the bound one.
        if (!deferredReflections && loop.hasProbes)
        {
            const ReflectionProbeBlend* blend = &defaults;
            if (UsesReflectionProbes(node))
            {
                GetRenderNodeReflectionProbes(loop.probes, scene != nullptr ? &scene->reflectionProbes : nullptr, scratch.context->objectLists, node,
                    uint32_t(object.nodeIndex), own);
                blend = &own;
            }
            if (!blend->SameAs(probeBlend.blend))
            {
                ApplyReflectionProbeBlend(batcher, *blend);
                probeBlend.blend = *blend;
            }
        }
        const SubShader& subShader = *runtime->subShaders[size_t(subShaderIndex)];
        // An object may have several deferred passes. They are drawn one after the other before
        // the next object, so alternating passes break the batch each time.
        for (size_t p = 0; p < subShader.passes.size(); ++p)
        {
            Pass* pass = subShader.passes[p];
            if (pass == nullptr || !PassIsDeferred(*pass) || DeferredPassDisabledBy(*material, *pass))
                continue;
            // Everything that must be equal for two draws to share a batch. Leaving out a value
            // that the set-up below depends on would draw objects with the state of the one
            // before.
            DeferredDrawKey key;
            key.material = material;
            key.shader = object.shader;
            key.pass = pass;
            // The sub-shader index is cut to its low 15 bits, and the mirror and fade flags are
            // then or-ed into the same word. Index 3 on an unmirrored node without fade gives 3.
            key.packedWord = uint32_t(subShaderIndex) & 0x7FFFu;
            if (node.HasOddNegativeScale())
                key.packedWord |= kDeferredKeyMirrored;
            if (node.lodFade > 0.0f)
                key.packedWord |= kDeferredKeyLODFade;
            key.lightmapIndices = node.sortKeys.lightmapIndices;
            // The reference is fixed for a whole batch, so nodes with different stencil values
            // have to break it.
            key.stencilReference = DeferredStencilReference(node, lightingMode, loop.split.layerStencilBits);
            // The first draw has no predecessor and always breaks, with reason 1. Reason 0 lets
            // the draw join the batch; property blocks are compared only when the keys already
            // agree.
            int reason = haveKey ? DeferredDrawKeyBreakReason(last, key) : 1;
            if (reason == 0)
                reason = CheckPropertyBlockBreak(batcher, GetNodeDrawSheet(node, object.subMeshIndex), node.typeFlags);
            if (reason != 0)
            {
                // Has to come before the state changes below: the collected draws belong to the
                // old key.
                batcher.FlushNodeDraws(reason);
                last = key;
                haveKey = true;
                // Switched in both directions, because the pass state carries over from the
                // previous batch. The keywords are settled before SetupNodePass, which receives
                // them in passState.
                if (node.lodFade > 0.0f)
                    passState.keywords.Enable(kLODCrossfadeKeyword);
                else
                    passState.keywords.Disable(kLODCrossfadeKeyword);
                SetMirroredSign(batcher.GetBuiltins(), node.HasOddNegativeScale());
                const RendererLightmapIndices indices{node.GetLightmapIndex(), node.GetRealtimeLightmapIndex()};
                BindRendererLightmaps(batcher.GetBuiltins(), loop.lightmaps.data, indices, passState.keywords, false);
                if (loop.shadowMaskMode == 1)
                    BindShadowMaskTexture(batcher.GetBuiltins(), true, loop.lightmaps.data, indices, passState.keywords, false, GetWhiteTexture() != nullptr ? GetWhiteTexture()->GetTextureID() : TextureID(0));
                NodePassMaterial passMaterial = MakeNodePassMaterial(*material);
                // The object's own shader is named here, since the sub-shader and pass were taken
                // from it.
                if (object.shader != nullptr)
                    passMaterial.shaderInstanceID = object.shader->GetInstanceID();
                SetupNodePass(batcher, passState, passMaterial, pass, int32_t(p), node.typeFlags, false, false);
                // Applied by hand after the pass set-up, because DoDeferredRenderLoop turns off
                // the pass context's own stencil handling. The device's reference bits are added
                // to those of the node.
                device.ApplyStencilState(scratch.stencilState, int(key.stencilReference | device.GetStencilRefBits()));
            }
            batcher.AddNodeDraw(RenderNodeDrawRecord{uint32_t(object.nodeIndex), object.subMeshIndex, 0});
        }
    }
    // Draws the last batch, which no later key break would flush.
    batcher.FlushNodeDraws();
    passState.keywords.Disable(kKeywordInstancingOn);
    passState.keywords.Disable(kKeywordProceduralInstancingOn);
    // A mirrored node may have been drawn last, so the device is set back to unmirrored.
    device.SetMirroredTransform(false);
}

// The textures and surfaces run in parallel, but under HDR entry 3 is the camera's own target.
// When that is the back buffer, textures[3] is null while colors[3] is set.
struct GBufferTargets
{
    RenderTexture* textures[5] = {};
    RenderSurfaceBase* colors[5] = {};
    int32_t count = 0;
    // Some target could not be made: nothing is drawn deferred.
    bool missing = false;
};

RenderSurfaceBase* DepthBufferOf(RenderLoopContext& context)
{
    // An explicit depth buffer wins over the camera's target, and the target over the back buffer.
    // The result is null only when the chosen source has no depth surface or there is no device.
    if (RenderSurfaceBase* explicitDepth = context.camera->GetExplicitDepthBuffer())
        return explicitDepth;
    RenderTexture* target = context.camera->GetCurrentTarget();
    if (target != nullptr)
        return target->GetDepthSurface();
    GfxDevice* device = DeferredDevice();
    return device != nullptr ? device->QueryBackBufferDepth() : nullptr;
}

RenderSurfaceBase* ColorOf(RenderLoopContext& context)
{
    RenderTexture* target = context.camera->GetCurrentTarget();
    if (target != nullptr)
        return target->GetColorSurface();
    GfxDevice* device = DeferredDevice();
    return device != nullptr ? device->QueryBackBufferColor() : nullptr;
}

// Makes the targets (the camera's target as target 3 under HDR); nothing is bound or cleared
// when one is missing.
GBufferTargets MakeGBufferTargets(RenderLoopContext& context, bool hdr, int32_t shadowMaskMode)
{
    GBufferTargets targets;
    const bool rgb10a2 = IsGraphicsFormatUsageSupported(GetGraphicsCaps(), GraphicsFormat(kFormatRGB10A2), kUsageRender);
    RenderTexture* cameraTarget = context.camera->GetCurrentTarget();
    // The temporaries scale dynamically only when the camera's target does and the device supports
    // it, so that they keep matching the target they share depth with.
    const uint32_t flags =
        cameraTarget != nullptr && (cameraTarget->GetDesc().flags & kRTFlagDynamicScale) != 0 && GetGraphicsCaps().hasDynamicResolution ? kDynamicallyScaledFlag : 0u;
    for (int32_t i = 0; i < 5; ++i)
    {
        // Target 4 exists only for the shadow mask in mode 1; otherwise the count ends at 4.
        if (i == 4 && shadowMaskMode != 1)
            break;
        // Under HDR light gathers directly in the camera's target. Otherwise target 3 is a
        // temporary, which the final pass copies to the camera.
        if (i == 3 && hdr)
        {
            targets.textures[i] = cameraTarget;
            targets.colors[i] = ColorOf(context);
        }
        else
        {
            const int32_t readWrite = i < 2 ? kGBufferDefaultReadWrite : kGBufferLinearReadWrite;
            targets.textures[i] = DeferredTemporary(kGBufferTargetKinds[i], -1, -1, GBufferTargetFormat(i, rgb10a2), readWrite, flags, "Deferred GBuffer");
            if (targets.textures[i] == nullptr)
            {
                // The caller tests this flag before anything is bound, so a half-made set is never
                // drawn to.
                targets.missing = true;
                return targets;
            }
            targets.colors[i] = targets.textures[i]->GetColorSurface();
        }
        targets.count = i + 1;
    }
    return targets;
}

void RenderGBuffer(DeferredRenderLoop& loop, const GBufferTargets& targets, bool hdr, JobGroupHandle splitJob, const ShaderPassContext& passContext,
    RenderSurfaceBase* depthBuffer, GfxDevice& device)
{
    RenderLoopContext& context = *loop.context;
    RenderLoopCamera& camera = *context.camera;
    device.SetMirroredTransform(false);
    const DeviceStencilState* stencil = device.MakeStencilStateObject(MakeGBufferStencilState());
    const bool keepDepth = camera.GetClearFlags() == kClearFlagsDepthOnly;
    // Both choices follow keepDepth and serve each explicit clear below. If one clear used the
    // other mask, depth that the camera means to keep would be lost.
    const uint32_t targetFlags = keepDepth ? 5u : 13u;
    const uint32_t clearMask = keepDepth ? 1u : 7u;
    ShaderPassContext& shared = const_cast<ShaderPassContext&>(passContext);
    if (hdr)
    {
        // A clear gives all bound targets one colour. The camera's target needs the camera's own
        // clear and the shadow mask needs white, so each is bound and cleared alone before the
        // rest go to zero.
        RenderSurfaceBase* color = targets.colors[3];
        SetRenderTargetsWithLoadStore(device, 1, &color, depthBuffer, 0, -1, 0, targetFlags);
        camera.ClearCameraTarget();
    }
    if (targets.count == 5)
    {
        RenderSurfaceBase* mask = targets.colors[4];
        SetRenderTargetsWithLoadStore(device, 1, &mask, depthBuffer, 0, -1, 0, targetFlags);
        ClearRenderTarget(device, clearMask, ColorRGBAf(1, 1, 1, 1), 1.0f, 0, shared);
    }
    // Targets 0 to 2, and 3 unless it is the camera's, cleared together.
    const int32_t own = hdr ? 3 : 4;
    SetRenderTargetsWithLoadStore(device, own, targets.colors, depthBuffer, 0, -1, 0, targetFlags);
    ClearRenderTarget(device, clearMask, ColorRGBAf(0, 0, 0, 0), 1.0f, 0, shared);
    // Binds the full set when the last clear covered only part of it. HDR clears 3 of 4 or 5
    // targets, and a shadow mask without HDR 4 of 5; without either, all 4 are bound already.
    if (own != targets.count)
        SetRenderTargetsWithLoadStore(device, targets.count, targets.colors, depthBuffer, 0, -1, 0, 1);
    device.LoadViewMatrix(context.worldToCameraMatrix);
    RunDeferredCameraEvent(context, kEventBeforeGBuffer);
    // Without deferred reflections the draw jobs read these lists for each node's probes, so they
    // must be complete before the jobs start.
    if ((loop.flags & 1u) == 0)
        context.objectLists.Sync();
    // Refreshes bit 1 and keeps bit 0. It must happen before ExecuteAsync, as the jobs read the
    // flags without a lock.
    loop.flags = uint8_t((loop.flags & ~2u) | (GetBuildSettingsPtr() != nullptr && GetBuildSettingsPtr()->GetEnableDynamicBatching() ? 2u : 0u));

    const uint32_t n = uint32_t(loop.objects.size());
    const DeferredJobPlan plan = PlanGBufferJobs(n, device.GetJobSplitCount(), device.GetJobBatchMinimum());
    dynamic_array<GfxDeviceAsyncCommandArgScratch*> scratches(kMemTempJobAlloc);
    scratches.reserve(plan.jobCount);
    for (uint32_t j = 0; j < plan.jobCount; ++j)
    {
        auto* scratch = ORVAN_NEW(DeferredRenderLoopScratch, kMemTempJobAlloc, context, passContext);
        if (scratch == nullptr)
            break;
        scratch->stencilState = stencil;
        // Ranges are half open and held to n. With 100 objects and 40 per job, three jobs get 0 to
        // 40, 40 to 80 and 80 to 100; a job starting past n gets an empty range.
        scratch->first = std::min(n, j * plan.itemsPerJob);
        scratch->end = std::min(n, (j + 1) * plan.itemsPerJob);
        scratches.push_back(scratch);
    }
    // The split job is passed as a dependency, because the draw jobs read its forward marks and
    // stencil bits and the sorted objects.
    device.ExecuteAsync(int(scratches.size()), &GBufferDrawJob, scratches.data(), &loop, splitJob);
    RunDeferredCameraEvent(context, kEventAfterGBuffer);
    // Gives up this function's own hold on the records after they have been passed to the device.
    for (GfxDeviceAsyncCommandArgScratch* scratch : scratches)
        DropAndFreeRecord(scratch);
}

void RenderDeferredFinalPass(RenderLoopContext& context, Material& material, RenderTexture* lightTarget, RenderSurfaceBase* depthBuffer,
    ShaderPassContext& passContext, GfxDevice& device)
{
    const DeferredPropertyNames names = GetDeferredPropertyNames();
    device.SetMirroredTransform(false);
    RenderSurfaceBase* color = ColorOf(context);
    SetRenderTargetsWithLoadStore(device, 1, &color, depthBuffer, 0, -1, 0, 0);
    const bool wireframe = device.IsWireframeEnabled();
    // Wireframe would draw only the outline of the full-screen blit. The old setting is put back
    // after the last event.
    device.EnableWireframe(false);
    passContext.properties.SetFloat(names.stencilNonBackground, 128.0f);
    // Colour only: the pass reads the G-buffer's stencil, and what follows its depth.
    context.camera->ClearCameraTargetColour();
    // White stands in when there is no light target, so the light buffer property is not left with
    // an older texture.
    if (lightTarget != nullptr)
        passContext.properties.SetTextureId(names.lightBuffer, lightTarget->GetTextureID(), 2, 0);
    else if (Texture2D* white = GetWhiteTexture())
        passContext.properties.SetTextureId(names.lightBuffer, white->GetTextureID(), 2, 0);
    RunDeferredCameraEvent(context, kEventBeforeFinalPass);
    // Sits between the two camera events, so command buffers can change the light target before
    // the copy and the camera's image after it.
    BlitWithMaterial(passContext, lightTarget, context.camera->GetCurrentTarget(), 0, material, 1, 0, -1, Vector2f(1, 1), Vector2f(0, 0));
    RunDeferredCameraEvent(context, kEventAfterFinalPass);
    device.EnableWireframe(wireframe);
}

void HandBack(const dynamic_array<RenderObject>& opaque, dynamic_array<RenderObject>& forward)
{
    // The split job may have added some objects already; without the clear they would be in the
    // list twice.
    forward.clear();
    for (const RenderObject& object : opaque)
        forward.push_back(object);
}

void ReleaseLoop(DeferredRenderLoop* loop, GfxDevice* device)
{
    if (loop == nullptr)
        return;
    // Released through the device when there is one, since the loop was handed to its draw jobs
    // and they may not have finished.
    if (device != nullptr)
        device->DropAsyncCommandArg(loop);
    else
        DropAndFreeRecord(loop);
}
}

int32_t GBufferTargetFormat(int32_t index, bool rgb10a2Renders)
{
    // Only targets 2 and 3 take format 8, and only where RGB10A2 can be rendered to; the others
    // keep format 0. Index 3 gets here only without HDR.
    return (index == 2 || index == 3) && rgb10a2Renders ? 8 : 0;
}

void DoDeferredRenderLoop(RenderLoopContext& context, dynamic_array<RenderObject>& opaqueObjects, dynamic_array<RenderObject>& forwardObjects,
    CullResults& results, DeferredPathOutput& output)
{
    // Reset first, so that an early return leaves no texture from an earlier camera in the output.
    output = DeferredPathOutput();
    ShaderPassContext* passContext = GetSharedPassContext();
    GfxDevice* device = DeferredDevice();
    if (passContext == nullptr || device == nullptr || context.camera == nullptr || context.nodeQueue == nullptr || context.sharedScene == nullptr)
    {
        LogMessageOnce("The deferred shading path has no device or scene to draw with: its cameras draw their opaque objects forward.", kLog, 0);
        HandBack(opaqueObjects, forwardObjects);
        return;
    }
    RenderLoopCamera& camera = *context.camera;
    // Copied before any change. The returns before the loop starts have altered nothing in the
    // pass context; the later ones must put this back.
    const ShaderKeywordSet savedKeywords = passContext->keywords;

    Material* deferred = RefreshDeferredMaterial(GraphicsSettings::kDeferred);
    if (deferred == nullptr)
    {
        // Drawn forward rather than lost.
        LogMessageOnce("The deferred shading path has no deferred shader in the graphics settings: its cameras draw their opaque objects forward.",
            kLog, 0);
        HandBack(opaqueObjects, forwardObjects);
        return;
    }

    auto* loop = ORVAN_NEW(DeferredRenderLoop, kMemTempJobAlloc);
    if (loop == nullptr)
    {
        HandBack(opaqueObjects, forwardObjects);
        return;
    }
    loop->context = &context;
    const BuildSettings* build = GetBuildSettingsPtr();
    loop->flags = uint8_t(build != nullptr && build->GetEnableDynamicBatching() ? 2u : 0u);
    loop->objects.reserve(opaqueObjects.size());
    loop->order.reserve(opaqueObjects.size());
    for (size_t i = 0; i < opaqueObjects.size(); ++i)
    {
        // Copied because the sort and split jobs work on their own list. The caller's list stays
        // whole for HandBack.
        loop->objects.push_back(opaqueObjects[i]);
        loop->order.push_back(int32_t(i));
    }
    loop->forwardObjects = &forwardObjects;
    // Emptied before the split job is scheduled; after that the list belongs to the job until the
    // sync.
    forwardObjects.clear();

    // This device reports no hidden-surface removal.
    const bool distanceSort = UsesDeferredDistanceSorting(camera.GetOpaqueSortMode(), false);
    const DeferredSortContext sortContext{distanceSort, context.nodeQueue->GetNodes()};
    // Works on the loop's array in place, so that array must not be resized or read here until the
    // split job, which depends on the sort, has been synced.
    JobGroupHandle sortJob = ScheduleSortDeferredObjects(loop->objects.data(), loop->objects.size(), sortContext);

    // The scene lighting the G-buffer's ambient term reads.
    const RenderSettings* renderSettings = GetRenderSettingsPtr();
    if (renderSettings != nullptr)
        renderSettings->m_RenderingAmbientProbe.GetShaderConstants(loop->ambientSH);
    else
        for (Vector4f& v : loop->ambientSH)
            v = Vector4f(0, 0, 0, 0);

    const ActiveLights& lights = context.sharedScene->activeLights;
    const bool shadowMaskLights = lights.directionalShadowmaskLights || lights.localShadowmaskLights;
    // Mode 1 adds a fifth G-buffer target, which is why the device's render target count takes
    // part in the choice.
    loop->shadowMaskMode = ChooseShadowMaskMode(shadowMaskLights, GetGraphicsCaps().renderTargetCount);
    DeferredSplitParams& split = loop->splitParams;
    split.nodes = context.nodeQueue->GetNodes();
    split.deferredSubShader = &DeferredSubShaderOf;
    split.lightProbeBits = context.sharedScene->lightProbes.HasProbes() ? 2u : 0u;
    split.worldToCamera = context.worldToCameraMatrix;
    // Without valid shadow data the split works with a shadow distance of 0.
    split.shadowDistance = context.shadowCullSnapshot.valid ? context.shadowCullSnapshot.data.shadowDistance : 0.0f;
    split.shadowMaskMode = loop->shadowMaskMode;
    split.subtractiveMainLight =
        lights.hasMainLight && !lights.lights.empty() && lights.lights[0].light != nullptr && GetLightBakeClass(*lights.lights[0].light) == 1;
    split.layersExcludedByLights = ComputeLightMaskedLayers(lights);
    JobGroupHandle splitJob;
    // The parameters above have to be filled in before this call, as the job may start at once.
    ScheduleJobDepends(splitJob, &SplitJob, loop, sortJob);

    // Shadow fade.
    BuiltinShaderParams& builtins = device->GetBuiltinParams();
    const Vector4f fade = WriteDeferredFadeAndAmbient(context, camera.GetFarClip());

    // Created before its colour and depth surfaces are taken below.
    if (RenderTexture* target = camera.GetCurrentTarget())
        target->Create();
    Material* reflections = RefreshDeferredMaterial(GraphicsSettings::kDeferredReflections);
    // Deferred reflections need both a usable material and a mode other than 0. Otherwise the
    // G-buffer pass adds each node's reflections itself and needs the probe snapshot below.
    if (reflections != nullptr && DeferredShaderMode(GraphicsSettings::kDeferredReflections) != 0)
        loop->flags |= 1u;
    if ((loop->flags & 1u) == 0)
        if (ReflectionProbeRegistry* registry = GetReflectionProbeRegistry())
        {
            // Taken on the main thread, so the draw jobs read a fixed copy instead of the live
            // registry.
            CopyReflectionProbeSnapshot(loop->probes, *registry);
            loop->hasProbes = true;
        }
    // Until this is set back, stencil states come from explicit calls, as in the G-buffer jobs and
    // the reflections. Both the missing-target return and the normal end turn it on again.
    passContext->applyStencilState = false;
    // The G-buffer is drawn with 1 in the last two components. The full fade vector is written
    // after the reflections, before the lights.
    WriteShadowBuiltinVector(builtins, "orvan_LightmapFade", Vector4f(fade.x, fade.y, 1, 1));

    if (const LightmapSettings* lightmapSettings = GetLightmapSettingsPtr())
    {
        loop->lightmapDecode[0] = lightmapSettings->GetLightmapDecodeValues();
        loop->lightmapDecode[1] = lightmapSettings->GetRealtimeLightmapDecodeValues();
    }
    // The draw jobs bind lightmaps from this copy, so it has to be taken before they start.
    TakeLightmapSnapshot(loop->lightmaps);

    const bool hdr = camera.IsHDRInUse();
    RenderSurfaceBase* depthBuffer = DepthBufferOf(context);
    const GBufferTargets targets = MakeGBufferTargets(context, hdr, loop->shadowMaskMode);
    if (targets.missing)
    {
        // Nothing drawn deferred: every opaque object goes forward.
        SyncJobGroup(splitJob);
        HandBack(opaqueObjects, forwardObjects);
        LogMessageOnce("The deferred shading path could not make its G-buffer: its cameras draw their opaque objects forward.", kLog, 0);
        passContext->applyStencilState = true;
        passContext->keywords = savedKeywords;
        ReleaseLoop(loop, device);
        return;
    }
    RenderGBuffer(*loop, targets, hdr, splitJob, *passContext, depthBuffer, *device);
    // Stands as the depth texture until ResolveAndPublishDeferredDepth replaces it with a separate
    // copy, where one is made.
    output.depthTexture = targets.textures[0];
    // Waits only now, so the G-buffer commands could be issued while the split was running. From
    // here on the receiver bounds, the stencil bits and the forward list may be read.
    SyncJobGroup(splitJob);
    if (loop->splitFailed)
        HandBack(opaqueObjects, forwardObjects);

    // Grown by 0.01, so receivers lying exactly on the boundary stay inside when the shadow maps
    // are prepared.
    const MinMaxBox receivers = GrowReceiverBounds(loop->split.receiverBounds, 0.01f);
    DeferredShadowMaps shadowMaps;
    PrepareDeferredShadowMaps(shadowMaps, lights, results, static_cast<CameraShadowCache*>(context.shadowMapCache), receivers);

    const DeferredPropertyNames names = GetDeferredPropertyNames();
    const RenderPathSteps& steps = GetRenderPathSteps();
    const bool fromGBuffer = steps.depthFromGBuffer != nullptr && steps.depthFromGBuffer();
    // Objects drawn forward are not in the G-buffer's depth. Their depth is added when the camera
    // asks for a depth texture or a shadowed directional main light needs it.
    if (fromGBuffer && ((camera.GetDepthTextureMode() & kDeferredDepthMode) != 0 || IsMainLightShadowedDirectional(lights)))
    {
        RenderForwardOpaqueDepth(context, camera.GetCurrentTarget(), &forwardObjects, ColorOf(context), depthBuffer,
            (camera.GetDepthTextureMode() & kDeferredDepthMode) != 0);
        if (hdr)
        {
            RenderSurfaceBase* color = ColorOf(context);
            // The depth rendering above may leave other targets bound, so under HDR the camera's
            // colour is bound again.
            SetRenderTargetsWithLoadStore(*device, 1, &color, depthBuffer, 0, -1, 0, 0);
        }
    }
    // Comes after the forward objects' depth, so that the resolved copy contains them too.
    ResolveAndPublishDeferredDepth(*device, *passContext, output);
    for (int32_t i = 0; i < targets.count; ++i)
        if (targets.textures[i] != nullptr)
            passContext->properties.SetTextureId(names.gbufferTextures[i], targets.textures[i]->GetTextureID(), 2, 0);

    if ((loop->flags & 1u) != 0 && reflections != nullptr)
    {
        // Drawn before the lights, while the G-buffer textures bound just above are there to be
        // read.
        RenderTexture* reflectionsTarget = RenderDeferredReflections(context, *reflections, loop->ambientSH, hdr, depthBuffer, *passContext);
        // A missing reflections target skips the composition rather than bind nothing.
        if (reflectionsTarget != nullptr)
            CompositeDeferredReflections(context, *reflections, *reflectionsTarget, targets.colors[3], depthBuffer, hdr, *passContext);
    }
    WriteShadowBuiltinVector(builtins, "orvan_LightmapFade", fade);
    DeferredLightsSetup lightsSetup;
    lightsSetup.material = deferred;
    lightsSetup.lightColor = targets.colors[3];
    lightsSetup.lightTexture = targets.textures[3];
    lightsSetup.depthBuffer = depthBuffer;
    lightsSetup.normals = targets.textures[2];
    lightsSetup.fade = fade;
    // Points into the loop, so the loop must not be released before RenderDeferredLights has
    // returned.
    lightsSetup.layerStencilBits = &loop->split.layerStencilBits;
    lightsSetup.forwardReceivers = loop->split.forwardReceivers;
    lightsSetup.hdr = hdr;
    RenderDeferredLights(context, shadowMaps, lightsSetup, *passContext);

    passContext->applyStencilState = true;
    // Remembered separately from savedKeywords, which was copied at the start and would miss a
    // change made since. The keyword is off for the final pass and comes back at the very end.
    const bool stereoCubemap = passContext->keywords.IsEnabled(kDeferredStereoCubemapKeyword);
    passContext->keywords.Disable(kDeferredStereoCubemapKeyword);
    // Under HDR the light is already in the camera's target and needs no copy. The final pass
    // events still run, so command buffers attached to them work in both modes.
    if (hdr)
    {
        RunDeferredCameraEvent(context, kEventBeforeFinalPass);
        RunDeferredCameraEvent(context, kEventAfterFinalPass);
    }
    else
        RenderDeferredFinalPass(context, *deferred, targets.textures[3], depthBuffer, *passContext, *device);

    if ((camera.GetDepthTextureMode() & kDeferredDepthNormalsMode) != 0)
        output.depthNormalsTexture = CombineDepthNormalsTexture(context);
    // Gives what follows the camera's usual set-up again: its targets, view matrix and an
    // unmirrored transform, none of which the passes above are bound to leave in place.
    camera.ApplyRenderSetup(4);
    if (camera.ClearsStencilAfterLightingPass())
        ClearRenderTarget(*device, kGfxClearStencil, ColorRGBAf(0, 0, 0, 0), 1.0f, 0, *passContext);
    device->LoadViewMatrix(context.worldToCameraMatrix);
    device->SetMirroredTransform(false);
    SetMirroredSign(builtins, false);

    // The lights have been drawn, so nothing here reads the shadow maps any more.
    ReleaseDeferredShadowMaps(shadowMaps);
    // An explicit depth buffer is bound again together with the camera's colour, after the set-up
    // above, so that this pair is the last one bound.
    if (RenderSurfaceBase* explicitDepth = camera.GetExplicitDepthBuffer())
    {
        RenderSurfaceBase* color = ColorOf(context);
        SetRenderTargetsWithLoadStore(*device, 1, &color, explicitDepth, 0, -1, 0, 0);
    }
    // Comes after the last use of the split's results; jobs still running keep the record alive
    // through its count.
    ReleaseLoop(loop, device);
    // Drops the keywords that the reflections and lights switched on, then turns the one disabled
    // for the final pass back on if it was set.
    passContext->keywords = savedKeywords;
    if (stereoCubemap)
        passContext->keywords.Enable(kDeferredStereoCubemapKeyword);
}
