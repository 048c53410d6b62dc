/*
 * Makes one light's shadow map in two stages and publishes the constants that go with it.
 * PrepareShadowMap gathers casters and settings into a reference-counted header, then schedules
 * PrepareShadowCastersJob, which works out the light matrices and a pass mask for each caster.
 * RenderShadowMap waits for that job and draws the passes into one temporary texture: six cube
 * faces, the cascades that were built, or one spot view. The pass index ties together the caster
 * masks, the pass-only caster lists, the matrices and the command buffer bits.
 * SetCascadedShadowConstants and the builtin writers store the values that shaders read.
 */
#include "Runtime/RenderPaths/ShadowMapRendering.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Runtime/Cameras/CullResults.h"
#include "Runtime/Cameras/DeviceMatrixHelpers.h"
#include "Runtime/Cameras/GraphicsSettings.h"
#include "Runtime/Cameras/LightCulling.h"
#include "Runtime/Cameras/LightSharedSettings.h"
#include "Runtime/Cameras/OptionalCulling.h"
#include "Runtime/Cameras/RenderNodeQueue.h"
#include "Runtime/Cameras/ShadowCasterPreparations.h"
#include "Runtime/Cameras/ShadowCulling.h"
#include "Runtime/GfxDevice/BuiltinParamNames.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Graphics/BillboardCameraParameters.h"
#include "Runtime/Graphics/CommandBuffer/CommandStreamExecution.h"
#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Jobs/JobScheduling.h"
#include "Runtime/Objects/ModuleInterfaces.h"
#include "Runtime/Objects/XRDevice.h"
#include "Runtime/PlayerLoop/BuildSettings.h"
#include "Runtime/RenderPaths/LightingStateHelpers.h"
#include "Runtime/RenderPaths/ShadowCascades.h"
#include "Runtime/RenderPaths/ShadowCasterDrawing.h"
#include "Runtime/RenderPaths/ShadowMapSize.h"
#include "Runtime/Shaders/Kestrand/ShaderPassContext.h"

namespace
{
constexpr uint32_t kSetActiveShadowFlags = 12;
constexpr int32_t kFilterPoint = 0;
constexpr int32_t kFilterBilinear = 1;
// Device renderers whose shadow maps may take the wider depth buffer.
constexpr int32_t kWideDepthRenderers[] = {2, 13, 18, 22, 23};

// One hundredth of the range, at most 0.1, raised to the light's own near plane where that is
// larger. A range of 5 gives 0.05 and a range of 50 gives 0.1; with a near plane of 0.2 both give
// 0.2.
float ShadowNear(const LightSharedSettings& light, float range) { return std::max(light.shadows.nearPlane, std::min(range * 0.01f, 0.1f)); }

bool IsGraphicsFormatRenderable(GraphicsFormat format) { return IsGraphicsFormatUsageSupported(GetGraphicsCaps(), format, kUsageRender); }

// The caster nodes of the light's visible lists, in source order.
void AddCasterNodes(const CullResults& results, const ShadowedLight& shadowed, RenderNodeQueue& queue)
{
    const LODDataArray* lodData = &results.sceneCullingParameters.lodData;
    ForEachVisibleShadowCaster(results, shadowed, [&](const SceneNode& node) { queue.AddRenderer(*node.renderer, ComputeRenderNodeLODFade(node, lodData)); });
    // Taken once the list is complete; GatherExternalShadowCasters sets it again after it has
    // appended its own nodes.
    queue.preparedNodeCount = int32_t(queue.GetNodeCount());
}

// The light's bounds-only casters, with copies of their bounds.
bool CopyExtraShadowCasters(const CullResults& results, const ShadowedLight& shadowed, ShadowMapJobHeader& h)
{
    if (shadowed.extraCasterCount <= 0 || shadowed.extraCasterIndices == nullptr)
        return true;
    // Both arrays get the same length, because entry i of the bounds, entry i of the indices and
    // mask i of the job's extra masks all describe one caster.
    if (!h.extraCasterIndices.resize_uninitialized(size_t(shadowed.extraCasterCount)) ||
        !h.extraCasterBounds.resize_uninitialized(size_t(shadowed.extraCasterCount)))
        return false;
    for (int32_t i = 0; i < shadowed.extraCasterCount; ++i)
    {
        const int32_t index = shadowed.extraCasterIndices[i];
        // One index outside the results' bounds fails the whole copy; PrepareShadowMap then
        // releases the header and returns null, so the light gets no map.
        if (index < 0 || size_t(index) >= results.extraCasterBounds.size())
            return false;
        h.extraCasterIndices[size_t(i)] = index;
        h.extraCasterBounds[size_t(i)] = results.extraCasterBounds[size_t(index)];
    }
    return true;
}

// Each pass's bounds-only casters whose mask has its bit.
void DistributeExtraShadowCasters(ShadowMapJobHeader& h, const uint8_t* masks, int32_t passCount)
{
    constexpr int32_t kMostPasses = 6;
    dynamic_array<int32_t> perPass[kMostPasses];
    // Keeps the pass count within the six lists above. A caster whose mask has several bits goes
    // into several lists: mask 5 puts it in passes 0 and 2.
    passCount = std::min(passCount, kMostPasses);
    SplitCastersByMask(perPass, masks, h.extraCasterIndices.data(), int(h.extraCasterIndices.size()), passCount);
    for (int32_t pass = 0; pass < passCount; ++pass)
    {
        // Passes without such casters get no entry, so a result is matched to its pass by
        // passIndex and not by its position in the array.
        if (perPass[pass].empty())
            continue;
        ExternalShadowCasterResult result;
        result.passIndex = pass;
        result.casters.swap(perPass[pass]);
        h.externalCasterResults.push_back(result);
    }
}

// The renderers the external culling gives for each pass's bounds-only casters become nodes of the
// light and casters of that pass only.
void GatherExternalShadowCasters(ShadowMapJobHeader& h, int32_t passCount)
{
    IOptionalCulling* culling = GetOptionalCullingInterface();
    // Gathered once per header, however often its map is drawn.
    if (culling == nullptr || h.externalCasterResults.empty() || h.cullResults == nullptr || !h.passCasterLists.empty())
        return;
    // Sizing the outer list also marks the header as gathered, since the test above returns once
    // passCasterLists is not empty. Each pass gets a list, if only an empty one, so passIndex can
    // index it directly.
    if (!h.passCasterLists.resize_initialized(size_t(passCount)))
        return;
    dynamic_array<BaseRenderer*> renderers(kMemTempAlloc);
    for (const ExternalShadowCasterResult& result : h.externalCasterResults)
    {
        if (result.passIndex < 0 || result.passIndex >= passCount)
            continue;
        renderers.clear();
        culling->GetShadowCasterRenderers(*h.cullResults, result, renderers);
        for (BaseRenderer* renderer : renderers)
        {
            if (renderer == nullptr || !h.nodeQueue.AddRenderer(*renderer, 1.0f))
                continue;
            // Relies on AddRenderer appending: the new node is the last one, and the indices held
            // by the light's earlier casters stay valid.
            const int32_t node = int32_t(h.nodeQueue.GetNodeCount()) - 1;
            // Only the caster record goes to the pass's own list. Its materials join the header's
            // shared array, because a record is just a range into casterMaterials and the drawing
            // takes one material array for both kinds of caster.
            AddShadowCasterMaterials(h.passCasterLists[size_t(result.passIndex)], h.casterMaterials, h.nodeQueue.GetNode(size_t(node)), node,
                h.replacementShader, h.replacementTag);
        }
    }
    h.nodeQueue.preparedNodeCount = int32_t(h.nodeQueue.GetNodeCount());
}

void PrepareShadowCastersJobEntry(void* userData) { PrepareShadowCastersJob(*static_cast<ShadowMapJobHeader*>(userData)); }
void ReleaseHeaderJob(void* userData) { ReleaseShadowMapJobHeader(static_cast<ShadowMapJobHeader*>(userData)); }
}

uint32_t SinglePassStereoKeyword(int mode)
{
    constexpr uint32_t kKeywordSinglePassStereo = 27;
    constexpr uint32_t kKeywordStereoInstancing = 29;
    constexpr uint32_t kKeywordStereoMultiview = 30;
    // Every mode other than 2 and 3 gives 27, even mode 0, so the suspension tests for 0 before it
    // asks for a keyword.
    return mode == 2 ? kKeywordStereoInstancing : mode == 3 ? kKeywordStereoMultiview : kKeywordSinglePassStereo;
}

SinglePassStereoSuspension::SinglePassStereoSuspension(GfxDevice& device, ShaderKeywordSet& keywords)
    : m_Device(device), m_Keywords(keywords), m_Mode(device.GetSinglePassStereoMode())
{
    // With no single-pass stereo active nothing is switched off, and Restore finds the same 0 and
    // leaves the device alone.
    if (m_Mode == 0)
        return;
    m_Device.SwitchStereoMode(0);
    m_Keywords.Disable(SinglePassStereoKeyword(m_Mode));
}

void SinglePassStereoSuspension::Restore()
{
    if (m_Mode == 0)
        return;
    m_Device.SwitchStereoMode(m_Mode);
    m_Keywords.Enable(SinglePassStereoKeyword(m_Mode));
    // A second Restore then does nothing, so the mode and keyword are put back once only.
    m_Mode = 0;
}

void RunLightCommandBuffers(const LightSharedSettings& light, int32_t event, int32_t mask, ShaderPassContext& passContext)
{
    // An event out of range or without buffers returns before the pass context is touched.
    if (event < 0 || event >= kLightEventCount || light.commandBuffers[event].empty())
        return;
    // Passes the buffers apply set their whole stencil state.
    const bool savedStencilState = passContext.applyStencilState;
    passContext.applyStencilState = true;
    ExecuteCameraCommandBuffers(light.commandBuffers[event], light.commandBufferMasks[event], mask, passContext, CommandStreamCamera{});
    passContext.applyStencilState = savedStencilState;
}

void SetShadowPassBillboard(BillboardState& state, int32_t lightType, const Matrix4x4f& view, const Vector3f& lightPosition)
{
    // A point light's faces all get the same billboard set-up, an identity view with the light's
    // position, so it does not change from one face to the next. Other lights use the view of the
    // current pass.
    if (lightType == kLightPoint)
    {
        Matrix4x4f identity;
        identity.SetIdentity();
        SetBillboardCameraParameters(state, true, identity, lightPosition);
    }
    else
        SetBillboardCameraParameters(state, false, view, Vector3f(0, 0, 0));
}

int32_t ShadowMapDrawJobCount(int32_t casterCount, int32_t parallelJobs)
{
    if (casterCount <= 0)
        return 0;
    // Rounds up to whole jobs, then caps the number at what the device can split into, so a job
    // can exceed its usual share. At 128 casters per job, 300 casters need (300 + 127) / 128 = 3
    // jobs; with a cap of 2 they become two jobs of 150.
    return std::max(1, std::min(parallelJobs, (casterCount + kShadowCastersPerDrawJob - 1) / kShadowCastersPerDrawJob));
}

int32_t ShadowMapLightPassMask(int32_t lightType)
{
    // Each mask is the union of the bits RenderShadowMap gives the light's passes: 63 is bits 0 to
    // 5 for the cube faces, 960 is 64 + 128 + 256 + 512 for four cascades, and 1024 is the spot
    // light's single pass. Change these together with passBit there.
    switch (lightType)
    {
    case kLightPoint: return 63;
    case kLightSpot: return 1024;
    case kLightDirectional: return 960;
    default: return 0;
    }
}

int32_t ChooseShadowMapFormat(int32_t lightType)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (lightType != kLightPoint)
        return caps.hasNativeShadowMap ? kShadowMapFormatShadowMap : kShadowMapFormatDepth;
    // Only point lights can end with -1, which makes PrepareShadowMap drop the map. The order is a
    // preference: a native depth cube first, then the RGBA8 colour format where the device asks
    // for it, with no float fallback in that case, then the float formats from 32-bit single
    // channel down to 16-bit.
    if (!caps.supportsPointLightShadows)
        return -1;
    if (caps.hasNativeDepthCube)
        return kShadowMapFormatShadowMap;
    if (caps.cubeShadowsInRGBA8)
        return IsGraphicsFormatRenderable(kFormatRGBA8_UNorm) ? kShadowMapFormatColor : -1;
    if (IsGraphicsFormatRenderable(kFormatR32_SFloat))
        return kShadowMapFormatRFloat;
    if (IsGraphicsFormatRenderable(kFormatRG32_SFloat))
        return kShadowMapFormatRGFloat;
    if (IsGraphicsFormatRenderable(kFormatR16_SFloat))
        return kShadowMapFormatRHalf;
    return -1;
}

ShadowMapJobHeader* PrepareShadowMap(CullResults& results, const CulledLight& culled, const MinMaxBox& receivers)
{
    // An untouched box has its minimum at +infinity and its maximum at -infinity. Such bounds hold
    // no receiver, so there is nothing to cast a shadow on and no map is made.
    const bool emptyMin = receivers.m_Min.x == std::numeric_limits<float>::infinity() && receivers.m_Min.y == std::numeric_limits<float>::infinity() &&
                          receivers.m_Min.z == std::numeric_limits<float>::infinity();
    const bool emptyMax = receivers.m_Max.x == -std::numeric_limits<float>::infinity() &&
                          receivers.m_Max.y == -std::numeric_limits<float>::infinity() && receivers.m_Max.z == -std::numeric_limits<float>::infinity();
    if (emptyMin || emptyMax || culled.light == nullptr || results.shadowCullData == nullptr)
        return nullptr;
    if (culled.shadowedLightIndex < 0 || size_t(culled.shadowedLightIndex) >= results.shadowedLights.size())
        return nullptr;
    ShadowedLight& shadowed = results.shadowedLights[size_t(culled.shadowedLightIndex)];
    // The light's culling job must have finished before the callbacks get its results. Casters are
    // prepared by type after the callbacks and the pending transform changes, and before
    // AddCasterNodes turns them into render nodes.
    SyncJobGroup(shadowed.cullingJob);
    GetCulledShadowCasterCallbacks().Invoke(results, shadowed);
    if (const LightCullingServices& services = GetLightCullingServices(); services.applyRendererTransformChanges != nullptr)
        services.applyRendererTransformChanges();
    PrepareShadowCastersByType(results, shadowed);

    LightSharedSettings& light = *culled.light;
    ShadowMapJobHeader* header = CreateShadowMapJobHeader(light);
    if (header == nullptr)
        return nullptr;
    ShadowMapJobHeader& h = *header;
    h.receiverBounds = receivers;
    // The cull data is copied into the header, but the results are kept as a pointer.
    // GatherExternalShadowCasters follows it when the map is drawn, so the results have to live
    // until then.
    h.cullData = *results.shadowCullData;
    h.cullResults = &results;
    h.replacementShader = results.replacementShader;
    h.replacementTag = results.replacementTag;

    const QualitySetting* quality = CurrentShadowQuality();
    const TierGraphicsSettings* tier = CurrentShadowTier();
    h.customResolution = light.shadows.customResolution;
    h.resolutionShift = GetShadowResolutionShift(light.shadows.resolution, quality != nullptr ? quality->shadowResolution : 0);
    ShadowSplitSettings split;
    // Without quality settings the split keeps its own defaults, and the quality fields further
    // down fall back to close fit and zeros.
    if (quality != nullptr)
    {
        split.cascades = quality->shadowCascades;
        split.cascade2Split = quality->shadowCascade2Split;
        const Vector3f four = quality->shadowCascade4Split.value;
        split.cascade4Split[0] = four.x;
        split.cascade4Split[1] = four.y;
        split.cascade4Split[2] = four.z;
    }
    h.useCascadedShadowMaps = tier != nullptr && tier->useCascadedShadowMaps;
    h.cascadeCount = ComputeShadowSplits(light.type == kLightDirectional, h.cullData.isOrthographic, h.useCascadedShadowMaps, h.cullData.nearClipPlane,
        h.cullData.shadowDistance, split, h.splitDistances, h.splitFractions);
    h.shadowProjection = quality != nullptr ? quality->shadowProjection : kShadowProjectionCloseFit;
    h.cameraProjection = h.cullData.standardProjection;
    h.cameraToWorld = h.cullData.cameraToWorld;
    // The w component is later published as a squared radius. No squared distance is below minus
    // infinity, so a sphere that is never filled in contains no point.
    for (Vector4f& sphere : h.splitSpheres)
        sphere = Vector4f(0, 0, 0, -std::numeric_limits<float>::infinity());
    for (int k = h.cascadeCount; k < 4; ++k)
        h.worldToShadow[k].SetZero();
    h.qualityShadows = quality != nullptr ? quality->shadows : 0;
    h.shadowDistance = quality != nullptr ? quality->shadowDistance : 0.0f;
    h.nearPlaneOffset = quality != nullptr ? quality->shadowNearPlaneOffset : 0.0f;

    AddCasterNodes(results, shadowed, h.nodeQueue);
    // Bounds-only casters are reason enough to go on, as their renderers are fetched only at
    // drawing time. Nothing has been scheduled yet, so the release here drops the sole reference
    // and destroys the header.
    if ((h.nodeQueue.GetNodeCount() == 0 && shadowed.extraCasterCount <= 0) || !CopyExtraShadowCasters(results, shadowed, h))
    {
        ReleaseShadowMapJobHeader(header);
        return nullptr;
    }
    h.depthFormat = tier != nullptr && tier->prefer32BitShadowMaps ? 2 : 1;
    Vector2f rect(culled.screenRects[0].z, culled.screenRects[0].w);
    // Both eyes share one map, so its size comes from the larger z and the larger w of the two
    // rectangles, which may belong to different eyes.
    if (culled.twoEyes)
        rect = Vector2f(std::max(rect.x, culled.screenRects[1].z), std::max(rect.y, culled.screenRects[1].w));
    const int32_t size = CalculateShadowMapSize(GetGraphicsCaps(), h.cullData, light.type, rect, h.resolutionShift, h.customResolution);
    h.width = h.height = size;
    // Decided before the job is scheduled, so an unsupported point light costs no job and the
    // header can simply be released.
    const int32_t format = ChooseShadowMapFormat(light.type);
    if (format < 0)
    {
        ReleaseShadowMapJobHeader(header);
        return nullptr;
    }
    h.format = format;
    h.isCubeMap = light.type == kLightPoint;
    // Two cascades need only half the height: a size of 2048 gives a map of 2048 by 1024. Other
    // cascade counts, spot lights and cube maps stay square.
    if (!h.isCubeMap && h.cascadeCount == 2)
        h.height = h.width / 2;
    h.reversedZ = GetGraphicsCaps().usesReversedZ;
    // The job may still run after the caller has let go of the header, so it gets a reference of
    // its own before it is scheduled. The dependent job drops that reference once the preparation
    // is done; the caller keeps the one from creation.
    RetainShadowMapJobHeader(h);
    ScheduleJob(h.prepareJob, &PrepareShadowCastersJobEntry, header);
    JobGroupHandle release;
    ScheduleJobDepends(release, &ReleaseHeaderJob, header, h.prepareJob);
    return header;
}

void PrepareShadowCastersJob(ShadowMapJobHeader& h)
{
    const LightSharedSettings& light = *h.settings;
    h.lightPosition = light.GetWorldPosition();
    h.lightDirection = light.GetForwardAxis();
    h.lightRange = light.GetEffectiveRange();
    h.lightShadowType = light.shadows.type;
    h.lightBias = light.shadows.bias;
    h.lightNormalBias = light.shadows.normalBias;
    h.lightNearPlane = light.shadows.nearPlane;
    h.lightType = light.type;

    MinMaxBox inView = MinMaxBox::Empty();
    MinMaxBox others = MinMaxBox::Empty();
    dynamic_array<AABB> casterBounds(kMemTempJobAlloc);
    const RenderNode* nodes = h.nodeQueue.GetNodes();
    for (int32_t i = 0; i < int32_t(h.nodeQueue.GetNodeCount()); ++i)
    {
        const RenderNode& node = nodes[i];
        // Nodes without a shadow-caster material are left out of casterList and casterBounds
        // alike. The two must stay in step, because the masks computed from casterBounds[i] are
        // read for casterList[i].
        if (!AddShadowCasterMaterials(h.casterList, h.casterMaterials, node, i, h.replacementShader, h.replacementTag))
            continue;
        casterBounds.push_back(node.worldAABB);
        // Only a directional light sorts its casters by whether they touch the shadow culling
        // planes; for point and spot lights each one goes into the second box.
        MinMaxBox& box = light.type == kLightDirectional && IntersectAABBFrustum(node.worldAABB, h.cullData.shadowCullingPlanes) ? inView : others;
        box.Encapsulate(node.worldAABB.m_Center - node.worldAABB.m_Extent);
        box.Encapsulate(node.worldAABB.m_Center + node.worldAABB.m_Extent);
    }
    // Casters in view alone decide the box when there are any, so a distant caster out of view
    // does not stretch it. Otherwise the box of the others is used.
    MinMaxBox box = inView;
    if (box.IsEmpty())
        UnionBounds(&others, 1, box);
    // Bounds-only casters widen the box whether in view or not, since they are not sorted like the
    // nodes above.
    for (const AABB& extra : h.extraCasterBounds)
    {
        box.Encapsulate(extra.m_Center - extra.m_Extent);
        box.Encapsulate(extra.m_Center + extra.m_Extent);
    }

    // Done before the early return below, so a light whose nodes have no caster material still
    // leaves matrices that shadow nothing. cascadesBuilt is then still 0 and a directional map is
    // cleared but gets no pass.
    for (Matrix4x4f& m : h.worldToShadow)
        m = NeverShadowedMatrix(h.reversedZ);
    if (h.casterList.empty() && h.extraCasterBounds.empty())
        return;
    h.casterPassMasks.resize_initialized(h.casterList.size());
    // Bit 0 stands for pass 0. A spot light has just that pass and computes no masks, so this
    // value is what lets its casters be drawn.
    std::fill(h.casterPassMasks.begin(), h.casterPassMasks.end(), uint8_t(1));
    dynamic_array<uint8_t> extraMasks(h.extraCasterBounds.size(), kMemTempJobAlloc);
    std::fill(extraMasks.begin(), extraMasks.end(), uint8_t(1));
    const int32_t extraCount = int32_t(h.extraCasterBounds.size());

    switch (light.type)
    {
    case kLightDirectional:
    {
        // Has to come before the tests, which copy the spheres and distances of the fitted
        // cascades.
        FitDirectionalShadowCascades(h, box, light.lightToWorld);
        ShadowCascadeTestRecord tests[4];
        for (int k = 0; k < 4; ++k)
        {
            // All four records are filled, but those past cascadesBuilt are marked invalid
            // whatever the cascade itself says.
            tests[k].valid = k < h.cascadesBuilt && h.cascades[k].valid;
            tests[k].sphereCenter = h.cascades[k].sphereCentre;
            tests[k].sphereRadius = h.cascades[k].sphereRadius;
            tests[k].nearDistance = h.cascades[k].nearDistance;
            tests[k].farDistance = h.cascades[k].farDistance;
        }
        ComputeCascadeCasterMasks(h.casterPassMasks.data(), casterBounds.data(), int32_t(casterBounds.size()), tests, h.cascadesBuilt,
            light.lightToWorld, h.cullData, true);
        if (extraCount > 0 && h.cascadesBuilt > 0)
        {
            ComputeCascadeCasterMasks(extraMasks.data(), h.extraCasterBounds.data(), extraCount, tests, h.cascadesBuilt, light.lightToWorld, h.cullData, true);
            DistributeExtraShadowCasters(h, extraMasks.data(), h.cascadesBuilt);
        }
        break;
    }
    case kLightPoint:
        // The face matrices set up here are the input of both mask computations that follow.
        SetupPointLightShadowFaces(h);
        ComputeCubeFaceCasterMasks(h.casterPassMasks.data(), casterBounds.data(), int32_t(casterBounds.size()), h.faceProjections, h.faceViews);
        if (extraCount > 0)
        {
            ComputeCubeFaceCasterMasks(extraMasks.data(), h.extraCasterBounds.data(), extraCount, h.faceProjections, h.faceViews);
            DistributeExtraShadowCasters(h, extraMasks.data(), 6);
        }
        break;
    case kLightSpot:
        // Bounds-only casters shape a spot map's box but are not drawn into it.
        SetupSpotLightShadowMatrices(h, light.worldToLight, light.spotCotangent);
        break;
    default:
        break;
    }
}

RenderTexture* RenderShadowMap(ShadowMapJobHeader& h, ShaderPassContext& passContext, uint32_t setActiveFlags)
{
    if (!IsGfxDeviceCreated())
        return nullptr;
    GfxDevice& device = GetGfxDeviceInstance();
    const GraphicsCaps& caps = GetGraphicsCaps();
    const int32_t renderer = int32_t(device.GetRenderer());
    const bool wideDepth = std::find(std::begin(kWideDepthRenderers), std::end(kWideDepthRenderers), renderer) != std::end(kWideDepthRenderers);
    const IXRDevice* xr = GetXRDevice();
    // The header's choice counts only on a renderer from the list above and when the XR device
    // does not ask for format 1; in all other cases the depth buffer is 16-bit.
    const int32_t depthFormat = (xr != nullptr && xr->GetShadowMapDepthFormat() == 1) || !wideDepth ? 1 : h.depthFormat;
    RenderBufferManager* pool = GetRenderBufferManagerPointer();
    if (pool == nullptr)
        return nullptr;
    RenderTexture* texture = pool->GetTemporarySimple(h.width, h.height, depthFormat, h.format, 1, h.isCubeMap ? uint32_t(kTempCube) : 0u, 1, 0);
    if (texture == nullptr)
        return nullptr;
    texture->SetName("Shadowmap");
    const LightSharedSettings& light = *h.settings;
    const TierGraphicsSettings* tier = CurrentShadowTier();
    const bool cascadedTier = tier != nullptr && tier->useCascadedShadowMaps;
    // Bilinear filtering is kept to the native shadow-map format; depth, colour and float maps are
    // read with point filtering. A device that cannot filter all shadow maps, on a tier without
    // cascaded shadow maps, also needs a light of shadow type 2.
    bool bilinear = h.format == kShadowMapFormatShadowMap;
    if (!caps.filterAllShadowMaps && !cascadedTier)
        bilinear = h.format == kShadowMapFormatShadowMap && light.shadows.type == 2;
    texture->SetFilterMode(bilinear ? kFilterBilinear : kFilterPoint);
    // A texture that cannot be created goes back to the pool at once. On success it is returned
    // without being released, so the caller takes over the temporary.
    if (!texture->IsCreated() && !texture->Create())
    {
        pool->ReleaseTemporary(texture);
        return nullptr;
    }
    const int32_t lightMask = ShadowMapLightPassMask(h.lightType);
    SyncJobGroup(h.prepareJob);
    // cascadesBuilt is a result of the job, so it can differ from the cascadeCount chosen during
    // preparation. At 0 the loop below does not run.
    const int32_t passCount = h.lightType == kLightPoint ? 6 : h.lightType == kLightDirectional ? h.cascadesBuilt : 1;
    GatherExternalShadowCasters(h, passCount);

    BuiltinShaderParams& builtins = device.GetBuiltinParams();
    // With GL conventions clip-space depth runs from -1 to 1, twice the length of a 0 to 1 range,
    // so the same bias needs twice the value.
    const float bias = h.lightBias * (caps.glConventions ? 2.0f : 1.0f);
    if (h.lightType == kLightPoint)
    {
        const float n = ShadowNear(light, h.lightRange);
        const float f = h.lightRange * 1.01f;
        WriteShadowBuiltinVector(builtins, "_LightPositionRange", Vector4f(h.lightPosition, 1.0f / h.lightRange));
        // The first two values turn a distance d along a face's axis into depth as y / d - x. With
        // n = 0.1 and a range of 10, f is 10.1, x is -1.01 and y is -0.101: d = n gives 0 and d =
        // f gives 1.
        WriteShadowBuiltinVector(builtins, "_LightProjectionParams", Vector4f(f / (n - f), n * f / (n - f), h.lightBias, 0.97f));
        WriteShadowBuiltinVector(builtins, "_WorldSpaceLightPos0", Vector4f(h.lightPosition, 1.0f));
        WriteShadowBuiltinVector(builtins, "orvan_LightShadowBias", Vector4f(bias, 0, 0, 0));
    }
    else if (h.lightType == kLightDirectional)
        WriteShadowBuiltinVector(builtins, "_WorldSpaceLightPos0", Vector4f(-h.lightDirection, 0.0f));
    else
        WriteShadowBuiltinVector(builtins, "_WorldSpaceLightPos0", Vector4f(h.lightPosition, 1.0f));

    const BuildSettings* build = GetBuildSettingsPtr();
    const bool dynamicBatching = build == nullptr || build->GetEnableDynamicBatching();
    const int32_t parallel = std::max(1, device.GetJobSplitCount());
    // Shadow passes have one view each, so single-pass stereo is off while they are drawn. Restore
    // is called explicitly after the loop to have the old mode back for the last command buffers.
    SinglePassStereoSuspension stereo(device, passContext.keywords);
    const bool savedInvert = device.IsInvertCulling();
    device.SetInvertCulling(h.lightType == kLightPoint);
    const bool softNormalBias = light.shadows.type == 2 && (caps.shaderCaps & kShaderFeatureSoftShadows) != 0 && h.useCascadedShadowMaps &&
                                !caps.levelIsES2 && h.qualityShadows >= 2 && h.shadowDistance > 0.0f;

    // Run before the shadow map is bound, so a target set by these buffers is replaced by the
    // SetActive that follows.
    RunLightCommandBuffers(light, kLightEventBeforeShadowMap, lightMask, passContext);
    // Cascades share one atlas, so it is bound and cleared once here; clearing inside the loop
    // would wipe the tiles already drawn. A cube map is bound and cleared face by face instead.
    if (h.lightType != kLightPoint)
    {
        RenderTexture::SetActive(texture, 0, -1, 0, setActiveFlags | kSetActiveShadowFlags);
        device.ClearTargets(kGfxClearAll, ColorRGBAf(1, 1, 1, 1), 1.0f, 0);
    }
    for (int32_t p = 0; p < passCount; ++p)
    {
        int32_t passBit = 1024;
        if (h.lightType == kLightPoint)
        {
            passBit = 1 << p;
            RenderTexture::SetActive(texture, 0, p, 0, setActiveFlags | kSetActiveShadowFlags);
            device.ClearTargets(kGfxClearAll, ColorRGBAf(1, 1, 1, 1), 1.0f, 0);
        }
        else if (h.lightType == kLightDirectional)
        {
            // Skips the cascade's command buffers as well as its casters; its tile keeps the
            // cleared value.
            if (!h.cascades[p].valid)
                continue;
            passBit = 64 << p;
        }
        // Runs with the target bound and cleared but before the pass loads its matrices, so
        // matrices changed by a buffer do not reach the casters.
        RunLightCommandBuffers(light, kLightEventBeforeShadowMapPass, passBit, passContext);
        Matrix4x4f projection, view;
        if (h.lightType == kLightPoint)
        {
            projection = h.faceProjections[p];
            view = h.faceViews[p];
        }
        else if (h.lightType == kLightDirectional)
        {
            projection = h.cascades[p].projection;
            view = h.cascades[p].worldToLight;
        }
        else
        {
            projection = h.spotProjection;
            view = h.spotView;
        }
        device.LoadProjectionMatrix(projection);
        device.LoadViewMatrix(view);
        // Comes after both loads, because the clip planes depend on the projection and the view
        // together.
        UpdateCameraWorldClipPlanes(device);
        BillboardState billboard;
        BeginBillboardState(billboard, passContext.keywords, builtins);
        SetShadowPassBillboard(billboard, h.lightType, view, h.lightPosition);
        bool scissor = false;
        if (h.lightType == kLightDirectional)
        {
            // Read back after LoadProjectionMatrix, since the depth bias is scaled by the depth
            // term of the projection as the device uses it, not by the cascade's own matrix.
            const Matrix4x4f& deviceProjection = device.QueryDeviceProjectionMatrix();
            const ShadowCascadeInfo& cascade = h.cascades[p];
            // The bias is multiplied by the larger side of a texel, so it grows with coarser
            // cascades. A normal bias of 0.4 and texels of 0.05 by 0.04 give 0.02; with the soft
            // factor it is 1.46 * 0.05 = 0.073.
            const float normalBias = softNormalBias ? h.lightNormalBias * 3.65f : h.lightNormalBias;
            WriteShadowBuiltinVector(builtins, "orvan_LightShadowBias",
                Vector4f(-h.lightBias * deviceProjection.Get(2, 2), 1.0f, normalBias * std::max(cascade.texelWidth, cascade.texelHeight), 0.0f));
            // Cascades fill the atlas row by row. With 2 columns and tiles of 512, cascade 1
            // starts at (512, 0) and cascade 3 at (512, 512). The max guards the division against
            // a column count of 0.
            const int32_t column = p % std::max(h.atlasColumns, 1);
            const int32_t row = p / std::max(h.atlasColumns, 1);
            const RectInt tile{column * h.tileWidth, row * h.tileHeight, h.tileWidth, h.tileHeight};
            device.SetViewportRect(tile);
            if (h.cascadeCount == 1)
            {
                // Leaves a border one texel wide at the cleared value, so no caster is drawn at
                // the very edge of a single-cascade map. A tile of 1024 at the origin is drawn
                // from texel 1 to 1022.
                device.EnableScissorRect(RectInt{tile.x + 1, tile.y + 1, tile.width - 2, tile.height - 2});
                scissor = true;
            }
        }
        else if (h.lightType == kLightSpot)
            WriteShadowBuiltinVector(builtins, "orvan_LightShadowBias", Vector4f(bias * (h.reversedZ ? -1.0f : 1.0f), 0, 0, 0));

        // One draw job per at most 128 casters, the light's first, then the pass's own; this
        // player's devices run them in turn here.
        const int32_t lightCasters = int32_t(h.casterList.size());
        // Null unless external culling supplied casters; the split below then gives an empty own
        // range.
        const dynamic_array<ShadowCasterRecord>* passOnly = size_t(p) < h.passCasterLists.size() ? &h.passCasterLists[size_t(p)] : nullptr;
        const int32_t casterCount = lightCasters + (passOnly != nullptr ? int32_t(passOnly->size()) : 0);
        const int32_t jobs = ShadowMapDrawJobCount(casterCount, parallel);
        for (int32_t j = 0; j < jobs; ++j)
        {
            const int32_t per = casterCount / jobs;
            const int32_t start = j * per;
            // The last job takes the remainder of the division: 301 casters in 3 jobs make 100,
            // 100 and 101.
            const int32_t end = j == jobs - 1 ? casterCount : start + per;
            // Start and end count through the light's casters followed by the pass's own, and are
            // cut here into a range of each list. With 250 light casters, 50 own and 2 jobs, the
            // first takes light casters 0 to 149; the second takes 150 to 249 and all 50 own ones.
            const int32_t commonStart = std::min(start, lightCasters);
            const int32_t commonEnd = std::min(end, lightCasters);
            const int32_t ownStart = std::max(start, lightCasters) - lightCasters;
            const int32_t ownEnd = std::max(end, lightCasters) - lightCasters;
            ShaderPassContext jobContext;
            // Keyword and stencil changes are made on a copy, so the context used by the command
            // buffers between passes keeps its state.
            CopyPassContext(jobContext, passContext);
            jobContext.keywords.Disable(29);
            jobContext.keywords.Disable(30);
            // The casters' passes set only their stencil reference.
            jobContext.applyStencilState = false;
            const bool wireframe = device.IsWireframeEnabled();
            // Wireframe is off just around the draws, as a map of edges alone would lose the
            // casters' surfaces.
            device.EnableWireframe(false);
            // The list and the mask array are offset by the same start, which keeps each mask
            // beside its caster. The material array is passed whole, because the records index it
            // from its beginning.
            DrawShadowCasters(p, h.cullData, jobContext, h.casterList.data() + commonStart, h.casterPassMasks.data() + commonStart,
                size_t(commonEnd - commonStart), passOnly != nullptr ? passOnly->data() + ownStart : nullptr, size_t(ownEnd - ownStart),
                h.casterMaterials, h.nodeQueue, dynamicBatching);
            device.EnableWireframe(wireframe);
        }
        // Must be switched off before the command buffers below, which would otherwise be clipped
        // to the tile.
        if (scissor)
            device.DisableScissorTest();
        EndBillboardState(billboard);
        RunLightCommandBuffers(light, kLightEventAfterShadowMapPass, passBit, passContext);
    }
    // Culling and stereo go back to their former state first, so the closing command buffers run
    // under the same settings as the code after this function.
    device.SetInvertCulling(savedInvert);
    stereo.Restore();
    RunLightCommandBuffers(light, kLightEventAfterShadowMap, lightMask, passContext);
    return texture;
}

void SetCascadedShadowConstants(const Matrix4x4f worldToShadow[4], int32_t cascadeCount, const float splitDistances[5], const Vector4f splitSpheres[4],
    ShaderPassContext& passContext)
{
    if (!IsGfxDeviceCreated())
        return;
    BuiltinShaderParams& builtins = GetGfxDeviceInstance().GetBuiltinParams();
    const char* const matrices[3] = {"orvan_WorldToShadow1", "orvan_WorldToShadow2", "orvan_WorldToShadow3"};
    // Starts at 1: the matrix of the first cascade is not written here, although its scale is used
    // below.
    for (int k = 1; k < 4; ++k)
        WriteShadowBuiltinMatrix(builtins, matrices[k - 1], worldToShadow[k]);
    // Each cascade's far distance is the next one's near distance, so five values describe four
    // ranges: distances 0, 10, 30, 70, 150 give near (0, 10, 30, 70) and far (10, 30, 70, 150).
    WriteShadowBuiltinVector(builtins, "_LightSplitsNear", Vector4f(splitDistances[0], splitDistances[1], splitDistances[2], splitDistances[3]));
    WriteShadowBuiltinVector(builtins, "_LightSplitsFar", Vector4f(splitDistances[1], splitDistances[2], splitDistances[3], splitDistances[4]));
    const char* const spheres[4] = {"orvan_ShadowSplitSpheres0", "orvan_ShadowSplitSpheres1", "orvan_ShadowSplitSpheres2", "orvan_ShadowSplitSpheres3"};
    for (int k = 0; k < 4; ++k)
        WriteShadowBuiltinVector(builtins, spheres[k], splitSpheres[k]);
    WriteShadowBuiltinVector(builtins, "orvan_ShadowSplitSqRadii", Vector4f(splitSpheres[0].w, splitSpheres[1].w, splitSpheres[2].w, splitSpheres[3].w));
    float scale[4];
    for (int k = 0; k < 4; ++k)
        scale[k] = Magnitude(worldToShadow[k].GetAxisX()) + 1e-6f;
    // Ratios relative to cascade 0: if its x axis has length 0.1 and that of cascade 1 has 0.05,
    // the second value is about 2, meaning a texture step there covers twice the world distance.
    WriteShadowBuiltinVector(builtins, "orvan_ShadowCascadeScales", Vector4f(1.0f, scale[0] / scale[1], scale[0] / scale[2], scale[0] / scale[3]));
    // Both branches set the keyword explicitly, so a value left by an earlier light does not
    // survive.
    if (cascadeCount < 2)
        passContext.keywords.Enable(kKeywordShadowsSingleCascade);
    else
        passContext.keywords.Disable(kKeywordShadowsSingleCascade);
}

void ClearShadowKeywords(ShaderKeywordSet& keywords)
{
    // Clears the whole span of ids, both ends included. A keyword given an id between these two is
    // switched off as well, and one outside is not.
    for (uint32_t k = kKeywordShadowsDepth; k <= kKeywordShadowsSingleCascade; ++k)
        keywords.Disable(k);
}

void WriteShadowBuiltinVector(BuiltinShaderParams& builtins, const char* name, const Vector4f& value)
{
    int32_t index = -1;
    // A name the builtin table does not know is skipped without an error and leaves the changed
    // flag as it was.
    if (!FindBuiltinVector(name, &index))
        return;
    builtins.vectors[index] = value;
    // Marks the parameter block as modified; a direct write to vectors without this would leave no
    // sign that a value is new.
    builtins.changed = 1;
}

void WriteShadowBuiltinMatrix(BuiltinShaderParams& builtins, const char* name, const Matrix4x4f& value)
{
    int32_t index = -1;
    if (!FindBuiltinMatrix(name, &index))
        return;
    builtins.matrices[index] = value;
    builtins.changed = 1;
}

const QualitySetting* CurrentShadowQuality()
{
    QualitySettings* quality = GetQualitySettingsPtr();
    // May be null; the preparation then falls back to its defaults.
    return quality != nullptr ? quality->GetCurrentSetting() : nullptr;
}

const TierGraphicsSettings* CurrentShadowTier()
{
    GraphicsSettings* settings = GetGraphicsSettingsPtr();
    // Points into the graphics settings rather than to a copy, and is null without them. Callers
    // here treat null as a tier with neither cascaded nor 32-bit shadow maps.
    return settings != nullptr ? &settings->GetTierSettings(GetGraphicsCaps().activeTier) : nullptr;
}
