/*
 * Draws the current camera's motion texture in two steps: a full-screen quad with the motion the
 * camera itself causes, then selected opaque objects over it with their own matrices.
 * RenderCameraMotionVectors captures the matrices, draws the quad, builds one item per selected
 * object, then schedules a sort and the device jobs that read the sorted items. The jobs share one
 * record with the items and a copy of the render objects, while each has a pass context of its
 * own. The camera's matrix is stored last, once the previous one has been used.
 */
#include "Runtime/RenderPaths/MotionVectorPass.h"

#include <algorithm>

#include "Runtime/Cameras/Camera.h"
#include "Runtime/Cameras/CameraRegistry.h"
#include "Runtime/Cameras/DeviceMatrixHelpers.h"
#include "Runtime/Cameras/GraphicsSettings.h"
#include "Runtime/Cameras/RenderNode.h"
#include "Runtime/Cameras/RenderNodeQueue.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/RenderNodeRecord.h"
#include "Runtime/GfxDevice/SharedGeometryRecords.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Jobs/JobQueue.h"
#include "Runtime/Jobs/JobScheduling.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/PlayerLoop/BuildSettings.h"
#include "Runtime/RenderPaths/CameraStacks.h"
#include "Runtime/RenderPaths/PerDrawLightingState.h"
#include "Runtime/RenderPaths/RenderItemOrders.h"
#include "Runtime/RenderPaths/RenderLoop.h"
#include "Runtime/RenderPaths/RenderNodeBatcher.h"
#include "Runtime/RenderPaths/RenderTargetHelpers.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Kestrand/KestrandShader.h"
#include "Runtime/Shaders/Kestrand/ShaderPass.h"
#include "Runtime/Shaders/Kestrand/ShaderPassContext.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/MaterialCreation.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderTags.h"

namespace
{
constexpr int32_t kMotionVectorTemporaryKind = 15;
constexpr int32_t kMotionVectorColorFormat = 13;
constexpr int32_t kMotionVectorGraphicsFormat = 46;
// DrawCameraMotion applies pass 1 or 2, so the sub-shader must have at least the passes 0 to 2.
constexpr int32_t kMotionVectorMinimumPasses = 3;
constexpr int kMotionVectorsLightMode = 12;
constexpr uint32_t kMinimumItemsPerMotionJob = 128;
constexpr uint32_t kHasLastPositionDataBit = 1u << 9;
constexpr uint32_t kMotionVectorModeCameraOnly = 0;
constexpr uint32_t kMotionVectorModeForcedNoMotion = 2;
// Absolute and per element: a translation going from 1.0 to 1.000005 counts as still, one going to
// 1.0001 as moved.
constexpr float kMatrixMovedThreshold = 1e-5f;
constexpr uint32_t kMotionVectorMaterialHideFlags = 61;
constexpr float kDynamicBatchingDepthBias = -0.001f;

// The process-wide material of the graphics settings' motion-vector shader.
int32_t s_MotionVectorMaterial = 0;

struct MotionVectorNames
{
    FastPropertyName hasLastPositionData, forceNoMotion, previousM, previousVP, nonJitteredVP, stereoPreviousVP, stereoNonJitteredVP,
        depthBias, texture;
};

const MotionVectorNames& MotionNames()
{
    // A function-local static is initialised once even if several threads arrive together, which
    // matters because the draw jobs call this too.
    static const MotionVectorNames names = [] {
        MotionVectorNames n;
        InitFastPropertyName(n.hasLastPositionData, "_HasLastPositionData");
        InitFastPropertyName(n.forceNoMotion, "_ForceNoMotion");
        InitFastPropertyName(n.previousM, "_PreviousM");
        InitFastPropertyName(n.previousVP, "_PreviousVP");
        InitFastPropertyName(n.nonJitteredVP, "_NonJitteredVP");
        InitFastPropertyName(n.stereoPreviousVP, "_StereoPreviousVP");
        InitFastPropertyName(n.stereoNonJitteredVP, "_StereoNonJitteredVP");
        InitFastPropertyName(n.depthBias, "_MotionVectorDepthBias");
        InitFastPropertyName(n.texture, "_CameraMotionVectorsTexture");
        return n;
    }();
    return names;
}

uint32_t MotionModeOf(const RenderNode& node)
{
    // The mode is a bit field inside the node's flags: the mask isolates it and the shift brings
    // it down to a small number that can be compared with the kMotionVectorMode constants.
    return (node.flags & kRendererMotionVectorsMask) >> kRendererMotionVectorsShift;
}

Shader* MotionVectorShader()
{
    const GraphicsSettings* settings = GetGraphicsSettingsPtr();
    if (settings == nullptr)
        return nullptr;
    const BuiltinShaderSettings& setting = settings->GetBuiltinShaderSettings(GraphicsSettings::kMotionVectors);
    // Mode 0 or an unset shader switches the feature off: the null result makes
    // MotionVectorsSupported false, and the pass then stops with the neutral texture bound.
    if (setting.m_Mode == 0 || setting.m_Shader == 0)
        return nullptr;
    Shader* shader = dynamic_object_cast<Shader>(InstanceIdToObject(setting.m_Shader));
    return shader != nullptr && shader->GetKestrandShader() != nullptr ? shader : nullptr;
}

const SubShader* ActiveSubShader(const Shader* shader)
{
    const KestrandShader* runtime = shader != nullptr ? shader->GetKestrandShader() : nullptr;
    // An index outside the list, negative ones included, selects no sub-shader.
    // FindMotionVectorPass turns the null into -1, so such a shader counts as having no motion
    // pass.
    if (runtime == nullptr || runtime->activeSubShader < 0 || size_t(runtime->activeSubShader) >= runtime->subShaders.size())
        return nullptr;
    return runtime->subShaders[size_t(runtime->activeSubShader)];
}

// The first pass of the shader's active sub-shader with light mode "MOTIONVECTORS", -1 when none.
int32_t FindMotionVectorPass(const Shader* shader)
{
    const SubShader* subShader = ActiveSubShader(shader);
    if (subShader == nullptr)
        return -1;
    for (size_t i = 0; i < subShader->passes.size(); ++i)
    {
        const Pass* pass = subShader->passes[i];
        if (pass == nullptr)
            continue;
        const auto found = pass->tags.find(gShaderTags.lightMode);
        if (found != pass->tags.end() && found->second == gShaderTags.lightModeValues[kMotionVectorsLightMode])
            return int32_t(i);
    }
    return -1;
}

// Made for the setting's shader on first use, and given the setting's shader again when it changed.
Material* MotionVectorMaterial(Shader& shader)
{
    // Only the instance ID is kept between calls, so a material destroyed in the meantime fails
    // the lookup and is made anew instead of being reached through a stale pointer. A failed
    // creation sets the ID back to 0, and the next call tries again.
    Material* material = dynamic_object_cast<Material>(InstanceIdToObject(s_MotionVectorMaterial));
    if (material == nullptr)
    {
        material = CreateMaterialForShader(&shader, kMotionVectorMaterialHideFlags);
        s_MotionVectorMaterial = material != nullptr ? material->GetInstanceID() : 0;
    }
    else if (material->GetShader() != &shader)
    {
        material->SetShader(&shader);
    }
    return material;
}

bool AnyMatrixElementMoved(const Matrix4x4f& a, const Matrix4x4f& b)
{
    for (int i = 0; i < 16; ++i)
        if (std::abs(a.m_Data[i] - b.m_Data[i]) > kMatrixMovedThreshold)
            return true;
    return false;
}

int32_t MotionJobWorkers()
{
    const JobQueue* queue = GetJobQueue();
    return queue != nullptr ? queue->GetWorkerCount() : 1;
}

struct MotionVectorDrawSettings
{
    bool singlePassStereo = false;
    float depthBias = 0.0f;
};

// One camera's per-object pass: its items and the render objects they index. It lives until its last job is done.
struct MotionVectorRenderLoop : GfxDeviceAsyncCommandArg
{
    MotionVectorRenderLoop(RenderLoopContext& loopContext, SharedMaterialData* data)
        : GfxDeviceAsyncCommandArg(kMemTempJobAlloc), context(&loopContext), renderObjects(kMemTempJobAlloc), items(kMemTempJobAlloc), materialData(data)
    {
        // The jobs address objects by index into this copy, so later changes to the context's list
        // do not shift what an item refers to.
        renderObjects.assign(loopContext.opaqueList.begin(), loopContext.opaqueList.end());
    }
    ~MotionVectorRenderLoop() override
    {
        // Balances the AcquireSharedMaterialData call whose result the constructor receives; the
        // constructor adds no reference of its own. Items drawn with the common motion-vector
        // material point at this data, so it must last as long as the jobs.
        if (materialData != nullptr)
            materialData->Release();
    }
    RenderLoopContext* context;
    dynamic_array<RenderObject> renderObjects;
    dynamic_array<MotionVectorItem> items;
    SharedMaterialData* materialData;
    MotionVectorDrawSettings settings;
};

// One job's range of the sorted items, with its own pass context and a reference on the render loop context.
struct MotionVectorRenderLoopScratch : GfxDeviceAsyncCommandArgScratch
{
    MotionVectorRenderLoopScratch(RenderLoopContext& loopContext, const ShaderPassContext& shared, MotionVectorJobRange range)
        : GfxDeviceAsyncCommandArgScratch(kMemTempJobAlloc), context(&loopContext), firstItem(range.first), endItem(range.first + range.count)
    {
        // Drawing switches keywords in the pass context, the LOD fade one for instance, so ranges
        // that run side by side each need their own copy.
        CopyPassContext(passContext, shared);
        // The job reads its nodes through the context's queue, hence a reference per job, given
        // back in DropContext.
        RetainRenderLoopContext(loopContext);
    }
    ~MotionVectorRenderLoopScratch() override { DropContext(); }
    void ReleaseAfterJob() override
    {
        DropContext();
        GfxDeviceAsyncCommandArgScratch::ReleaseAfterJob();
    }
    void DropContext()
    {
        ReleaseRenderLoopContextReference(context);
        // Both ReleaseAfterJob and the destructor come through here; clearing the pointer keeps
        // the second call from giving up the same reference again.
        context = nullptr;
    }
    ShaderPassContext passContext;
    RenderLoopContext* context;
    uint32_t firstItem;
    uint32_t endItem;
};

void DrawMotionVectorRange(GfxDevice& device, const MotionVectorRenderLoop& loop, MotionVectorRenderLoopScratch& job)
{
    ShaderPassContext& passContext = job.passContext;
    const RenderNode* nodes = job.context->nodeQueue->GetNodes();
    const MotionVectorDrawSettings& settings = loop.settings;
    RenderNodeBatcher batcher(device, nodes, false, false, false);
    const MotionVectorNames& names = MotionNames();
    for (uint32_t i = job.firstItem; i < job.endItem; ++i)
    {
        // Draws still held for the previous item must go out before this item's values overwrite
        // the property sheet and builtins they were set up with.
        batcher.FlushNodeDraws();
        const MotionVectorItem& item = loop.items[i];
        const RenderObject& object = loop.renderObjects[size_t(item.materialPass.objectIndex)];
        const RenderNode& node = nodes[object.nodeIndex];
        if (item.materialPass.material == nullptr || item.materialPass.pass == nullptr)
            continue;
        // These helpers write straight to the builtins without flushing or recording, which works
        // here because the flush above already separates this item from the one before.
        SetLODFadeDirect(batcher.GetBuiltins(), passContext, node.lodFade);
        SetMirroredSign(batcher.GetBuiltins(), (node.transformType & kTransformOddNegativeScale) != 0);
        DynamicPropertySheet& perDraw = batcher.m_PerDrawProperties;
        perDraw.SetFloat(names.hasLastPositionData, (node.flags & kHasLastPositionDataBit) != 0 ? 1.0f : 0.0f);
        perDraw.SetFloat(names.forceNoMotion, MotionModeOf(node) == kMotionVectorModeForcedNoMotion ? 1.0f : 0.0f);
        perDraw.SetFloat(names.depthBias, settings.depthBias);
        // The mode was read once on the scheduling thread, so all ranges of a camera take the same
        // branch. Single-pass stereo needs both eyes' matrices for one draw, so they are passed as
        // arrays of two.
        if (settings.singlePassStereo)
        {
            perDraw.SetArray(names.stereoNonJitteredVP, kShaderPropMatrix, item.stereoNonJitteredViewProjection, 2);
            perDraw.SetArray(names.stereoPreviousVP, kShaderPropMatrix, item.stereoPreviousViewProjection, 2);
        }
        else
        {
            perDraw.SetMatrix(names.nonJitteredVP, item.nonJitteredViewProjection);
            perDraw.SetMatrix(names.previousVP, item.previousViewProjection);
        }
        // The current world matrix comes from the node; only the previous one has to be supplied
        // here, so that the shader can compare both positions of a vertex.
        perDraw.SetMatrix(names.previousM, item.previousModel);
        NodePassMaterial passMaterial = MakeNodePassMaterial(*item.materialPass.material);
        // The pass belongs to the item's shader, so the shader ID has to come from there as well.
        if (item.materialPass.shader != nullptr)
            passMaterial.shaderInstanceID = item.materialPass.shader->GetInstanceID();
        SetupNodePassAndDraw(batcher, passContext, passMaterial, const_cast<Pass*>(item.materialPass.pass), item.materialPass.passIndex,
            uint32_t(object.nodeIndex), object.subMeshIndex, false);
    }
    // The flush inside the loop runs ahead of each item, so the last item's draws still need this
    // one.
    batcher.FlushNodeDraws();
}

void MotionVectorJob(GfxDeviceAsyncCommandArgScratch* scratch, GfxDeviceAsyncCommandArg* shared)
{
    auto& job = static_cast<MotionVectorRenderLoopScratch&>(*scratch);
    // The job's own record is writable, while the shared loop is passed as const because other
    // ranges read it at the same time.
    DrawMotionVectorRange(*job.device, static_cast<const MotionVectorRenderLoop&>(*shared), job);
}

// The loop's items in ranges, one device job each, after the sort.
void ExecuteMotionVectorJobs(GfxDevice& device, MotionVectorRenderLoop& loop, const ShaderPassContext& shared, JobGroupHandle sortJob)
{
    dynamic_array<MotionVectorJobRange> ranges(kMemTempJobAlloc);
    // Splitting needs only the number of items, which sorting does not change, so the ranges can
    // be cut while the sort is pending. The draw jobs get the sort as their dependency and read
    // the items only afterwards.
    SplitMotionVectorItems(uint32_t(loop.items.size()), MotionJobWorkers(), ranges);
    dynamic_array<GfxDeviceAsyncCommandArgScratch*> scratches(kMemTempJobAlloc);
    scratches.reserve(ranges.size());
    for (const MotionVectorJobRange& range : ranges)
        scratches.push_back(ORVAN_NEW(MotionVectorRenderLoopScratch, kMemTempJobAlloc, *loop.context, shared, range));
    device.ExecuteAsync(int(scratches.size()), &MotionVectorJob, scratches.data(), &loop, sortJob);
    // These were this function's references from creation; the records themselves stay alive until
    // their jobs have finished with them.
    for (GfxDeviceAsyncCommandArgScratch* scratch : scratches)
        DropAndFreeRecord(scratch);
}

// The camera's own motion over the whole screen, with material pass 2 (own depth) or 1.
void DrawCameraMotion(GfxDevice& device, const Camera& camera, Material& material, const CameraMotionMatrices& matrices, bool ownDepth,
    ShaderPassContext& passContext)
{
    const MotionVectorNames& names = MotionNames();
    // The view and projection come back afterwards; the quad is given in the unit space itself.
    DeviceMatricesState saved;
    SaveDeviceMatrices(saved, device);
    // In this space x and y from 0 to 1 span the target, which is why the quad's corners below
    // equal its texture coordinates.
    LoadUnitOrthoProjection(device, 0.0f, camera.GetFar());
    Matrix4x4f identity;
    identity.SetIdentity();
    device.LoadWorldMatrix(identity);
    if (device.GetSinglePassStereoMode() != 0)
    {
        // The matrices have to be in the material before ApplyMaterialPass, since that call
        // applies the values the pass will draw with.
        material.GetWritableProperties().SetArray(names.stereoPreviousVP, kShaderPropMatrix, matrices.stereoPreviousViewProjection, 2);
        material.GetWritableProperties().SetArray(names.stereoNonJitteredVP, kShaderPropMatrix, matrices.stereoNonJitteredViewProjection, 2);
    }
    else
    {
        material.SetMatrix(names.previousVP, matrices.previousViewProjection);
        material.SetMatrix(names.nonJitteredVP, matrices.nonJitteredViewProjection);
    }
    const KestrandShader* runtime = material.GetShader() != nullptr ? material.GetShader()->GetKestrandShader() : nullptr;
    const int32_t channels = ApplyMaterialPass(&material, ownDepth ? 2 : 1, &passContext, runtime != nullptr ? runtime->activeSubShader : 0);
    // A result of -1 means the pass was not applied. Only the quad is skipped then; the saved
    // matrices are restored either way.
    if (channels != -1)
    {
        const float z = -camera.GetNear();
        device.ImmBegin(kPrimitiveQuads, uint32_t(channels));
        device.ImmTexCoordAllUnits(0, 0, 0);
        device.ImmVertex(0, 0, z);
        device.ImmTexCoordAllUnits(0, 1, 0);
        device.ImmVertex(0, 1, z);
        device.ImmTexCoordAllUnits(1, 1, 0);
        device.ImmVertex(1, 1, z);
        device.ImmTexCoordAllUnits(1, 0, 0);
        device.ImmVertex(1, 0, z);
        device.ImmEnd();
    }
    RestoreDeviceMatrices(saved);
}
}

bool MotionVectorsSupported()
{
    if (MotionVectorShader() == nullptr)
        return false;
    return IsGraphicsFormatUsageSupported(GetGraphicsCaps(), GraphicsFormat(kMotionVectorGraphicsFormat), kUsageRender);
}

Matrix4x4f CalculateNonJitteredViewProjection(const Camera& camera, int eye)
{
    // Stereo eyes have the mono matrices here: no stereo device exists.
    (void)eye;
    // With the jittered projection, the per-frame subpixel offset would show up as motion even for
    // a still camera and scene.
    Matrix4x4f projection = camera.GetNonJitteredProjectionMatrix();
    if (GfxDevice* device = GetGfxDeviceInstancePointer())
    {
        const bool gl = GetGraphicsCaps().glConventions;
        // The conversion has to precede the multiplication, because it changes the projection
        // alone. Without a device the projection stays unconverted.
        device->ConvertProjectionForApi(projection, gl, !gl);
    }
    projection.MultiplyInPlace(camera.GetWorldToCameraMatrix());
    return projection;
}

void CaptureCameraMotionMatrices(const Camera& camera, CameraMotionMatrices& matrices)
{
    // The previous matrix must be read before StoreCameraMotionMatrices puts this frame's one into
    // the camera.
    matrices.previousViewProjection = camera.GetPreviousViewProjection();
    matrices.nonJitteredViewProjection = CalculateNonJitteredViewProjection(camera, kCameraEyeMono);
    for (int eye = 0; eye < 2; ++eye)
    {
        matrices.stereoPreviousViewProjection[eye] = matrices.previousViewProjection;
        matrices.stereoNonJitteredViewProjection[eye] = matrices.nonJitteredViewProjection;
    }
}

void StoreCameraMotionMatrices(Camera& camera, const CameraMotionMatrices& matrices)
{
    // The stored matrix already includes the device conversion, so it can be compared with the
    // next one from CalculateNonJitteredViewProjection without further work.
    camera.SetLastViewProjection(matrices.nonJitteredViewProjection);
}

bool MotionVectorObjectIsRedrawn(const RenderNode& node, int32_t transformUpdateIndex, bool shaderHasMotionVectorPass)
{
    const uint32_t mode = MotionModeOf(node);
    // Camera-only wins over all tests below: even last-position data or a shader with its own
    // motion pass does not bring such an object back.
    if (mode == kMotionVectorModeCameraOnly)
        return false;
    // Vertices can move while the world matrix stays the same, so this bit is enough without
    // comparing matrices.
    if ((node.flags & kHasLastPositionDataBit) != 0)
        return true;
    // Both conditions are needed: matrices that differ mean nothing if the last update was in
    // another frame, and an update in this frame may have left the matrix practically unchanged.
    if (int32_t(node.lastMatrixUpdateFrame) == transformUpdateIndex && AnyMatrixElementMoved(node.worldMatrix, node.previousWorldMatrix))
        return true;
    // Objects forced to no motion are drawn as well, because the full-screen quad has already
    // given their pixels the camera's motion. Only a redraw with _ForceNoMotion at 1 can replace
    // that.
    return shaderHasMotionVectorPass || mode == kMotionVectorModeForcedNoMotion;
}

void SplitMotionVectorItems(uint32_t count, int32_t workers, dynamic_array<MotionVectorJobRange>& ranges)
{
    ranges.clear();
    // A worker count of 0 or less is treated as 1, which also rules out a division by zero.
    const uint32_t basis = uint32_t(std::max(workers, 1));
    // The added 1 keeps the number of ranges within the worker count: 1003 items for 4 workers
    // give 251 per range, so 251, 251, 251 and 250, where 250 would leave 3 items for a fifth
    // range. For 300 items and 8 workers the minimum applies: 128, 128 and 44.
    const uint32_t perJob = std::max(kMinimumItemsPerMotionJob, count / basis + 1);
    uint32_t first = 0;
    do
    {
        // The body runs once before the test, so a count of 0 yields the single range {0, 0};
        // otherwise the last range takes what is left.
        const uint32_t size = std::min(perJob, count - first);
        ranges.push_back(MotionVectorJobRange{first, size});
        first += size;
    } while (first < count);
}

void BindNeutralMotionVectors()
{
    // Black reads as zero in both motion channels, so shaders sampling the texture see a still
    // image.
    if (ShaderPassContext* passContext = GetSharedPassContext())
        passContext->properties.SetTextureId(MotionNames().texture, GetBlackTextureID(), 2, 0);
}

void RenderCameraMotionVectors(RenderLoopContext& context)
{
    constexpr uint32_t kDepthAndMotion = kDepthTextureDepth | kDepthTextureMotionVectors;
    Camera* camera = GetCameraRegistry().GetCurrentCamera();
    GfxDevice* device = GetGfxDeviceInstancePointer();
    ShaderPassContext* passContext = GetSharedPassContext();
    CameraStackRenderingState* stack = GetCurrentCameraStackState();
    // Both bits are required: a camera that asks for motion vectors without depth is turned away
    // here, before the texture binding is touched.
    if (camera == nullptr || passContext == nullptr || (camera->GetDepthTextureMode() & kDepthAndMotion) != kDepthAndMotion)
        return;
    // Whatever stops the pass leaves no motion rather than a texture an earlier camera released.
    BindNeutralMotionVectors();
    if (device == nullptr || !MotionVectorsSupported() || stack == nullptr)
        return;
    Shader* shader = MotionVectorShader();
    const SubShader* subShader = ActiveSubShader(shader);
    // Checked ahead of any drawing, so that the fixed pass numbers used by DrawCameraMotion exist.
    if (subShader == nullptr || subShader->passes.size() < size_t(kMotionVectorMinimumPasses))
        return;
    Material* material = MotionVectorMaterial(*shader);
    if (material == nullptr)
        return;
    const int32_t motionPass = FindMotionVectorPass(shader);
    if (motionPass < 0)
        return;
    CameraMotionMatrices matrices;
    CaptureCameraMotionMatrices(*camera, matrices);

    RenderTexture* target = camera->m_CurrentTargetTexture;
    // Without a target texture, or with one of 2 or more samples, the temporary texture is
    // requested with a different depth argument, and the quad uses pass 2 instead of pass 1.
    const bool ownDepth = !camera->HasTargetTexture() || (target != nullptr && target->GetDesc().antiAliasing >= 2);
    RenderTexture* texture =
        GetBuiltinTemporaryTexture(*stack, kMotionVectorTemporaryKind, -1, -1, ownDepth ? 2 : 0, kMotionVectorColorFormat, 0, 0, 1);
    if (texture == nullptr || !texture->Create())
        return;
    RenderSurfaceBase* color = texture->GetColorSurface();
    // The first depth surface available wins: the camera's own buffer, then the temporary
    // texture's, then the target's, and the back buffer's only when there is no target.
    RenderSurfaceBase* depth = camera->m_TargetDepthBuffer != nullptr ? camera->m_TargetDepthBuffer
        : texture->GetDepthSurface() != nullptr                        ? texture->GetDepthSurface()
        : target != nullptr                                            ? target->GetDepthSurface()
                                                                       : device->QueryBackBufferDepth();
    SetRenderTargetsWithLoadStore(*device, 1, &color, depth, 0, -1, 0, 0);
    // Zero is the value for no motion, so pixels that nothing covers end up still.
    ClearRenderTarget(*device, 1, ColorRGBAf(0, 0, 0, 0), 1.0f, 0, *passContext);
    DrawCameraMotion(*device, *camera, *material, matrices, ownDepth, *passContext);

    // The objects whose motion the camera's alone does not explain.
    auto* loop = ORVAN_NEW(MotionVectorRenderLoop, kMemTempJobAlloc, context, material->AcquireSharedMaterialData());
    dynamic_array<MotionVectorItem>& items = loop->items;
    items.reserve(loop->renderObjects.size());
    const RenderNode* nodes = context.nodeQueue != nullptr ? context.nodeQueue->GetNodes() : nullptr;
    for (size_t i = 0; nodes != nullptr && i < loop->renderObjects.size(); ++i)
    {
        // The index i, not a pointer, goes into the item, so the sort can reorder items while the
        // render objects stay where they are.
        const RenderObject& object = loop->renderObjects[i];
        const RenderNode& node = nodes[object.nodeIndex];
        const Shader* objectShader = dynamic_cast<const Shader*>(object.shader);
        const int32_t objectPass = FindMotionVectorPass(objectShader);
        if (!MotionVectorObjectIsRedrawn(node, context.transformUpdateIndex, objectPass >= 0))
            continue;
        // Each item starts as a copy of the camera's matrices, so the jobs do not have to touch
        // the camera, whose stored matrix changes at the end of this function.
        MotionVectorItem item = matrices;
        // The default is the settings' shader with its MOTIONVECTORS pass; an object whose own
        // shader has such a pass replaces it below.
        item.materialPass = MaterialPassReference{loop->materialData, shader, subShader->passes[size_t(motionPass)], motionPass, int32_t(i)};
        item.previousModel = node.previousWorldMatrix;
        // The lowest bit is a flag and the rest is the index: a value of 5 means material 2 with
        // the flag set. An index beyond the node's materials keeps the default material.
        const size_t materialIndex = object.materialIndexAndFlag >> 1;
        if (objectPass >= 0 && materialIndex < size_t(node.materialCount))
            item.materialPass = MaterialPassReference{node.materials[materialIndex].sharedData, objectShader,
                ActiveSubShader(objectShader)->passes[size_t(objectPass)], objectPass, int32_t(i)};
        items.push_back(item);
    }
    loop->settings.singlePassStereo = device->GetSinglePassStereoMode() != 0;
    const BuildSettings* build = GetBuildSettingsPtr();
    // Set before the jobs are scheduled, since they read the settings without further
    // synchronisation. Missing build settings count as no dynamic batching, so the bias is 0.
    loop->settings.depthBias = build != nullptr && build->GetEnableDynamicBatching() ? kDynamicBatchingDepthBias : 0.0f;
    JobGroupHandle sortJob;
    // A camera without nodes has no items to sort either.
    if (nodes != nullptr)
    {
        RenderItemSortContext sortContext;
        sortContext.objects = loop->renderObjects.data();
        sortContext.nodes = MakeRenderNodeSortView(nodes);
        // The sort works in place on the loop's items and refers to its render objects, so neither
        // array may be changed from here on.
        sortJob = ScheduleMotionVectorSort(items.data(), items.size(), sortContext, JobGroupHandle{});
    }
    ExecuteMotionVectorJobs(*device, *loop, *passContext, sortJob);
    // Gives up the creating reference only; the record has to survive this function because jobs
    // may still be running.
    DropAndFreeRecord<GfxDeviceAsyncCommandArg>(loop);

    // Back to the camera's target, then the texture for everything after.
    if (camera->m_TargetDepthBuffer != nullptr)
    {
        RenderSurfaceBase* cameraColor = target != nullptr ? target->GetColorSurface() : device->QueryBackBufferColor();
        // Here depth is the camera's own buffer, as the selection above prefers it whenever it is
        // set.
        SetRenderTargetsWithLoadStore(*device, 1, &cameraColor, depth, 0, -1, 0, 0);
    }
    else
    {
        RenderTexture::SetActive(target, 0, -1, 0);
    }
    // Bound only after the render target has been switched back, since a texture should not be
    // sampled while it is being rendered to. This replaces the neutral texture bound at the start.
    passContext->properties.SetTextureId(MotionNames().texture, texture->GetTextureID(), 2, 0);
    StoreCameraMotionMatrices(*camera, matrices);
}
