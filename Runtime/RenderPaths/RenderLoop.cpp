/*
 * Builds a camera's opaque and transparent object lists from the prepared nodes, then drives the
 * rendering path, skybox, motion vectors, halos, filters and transparent pass in a fixed order.
 * RenderLoopContext carries the state between steps: sorting setup fills its matrix and sort mode,
 * list building reads them, and the passes take the finished lists. Passes are reached through the
 * function pointers of GetRenderPathSteps, and a null pointer skips its step. The context is
 * reference counted and holds a reference on the shared scene, whose queues it points into. Create
 * must come before the run and release after the last filter call.
 */
#include "Runtime/RenderPaths/RenderLoop.h"

#include <cmath>
#include <new>

#include "Runtime/Cameras/CullResults.h"
#include "Runtime/Cameras/GrabPass.h"
#include "Runtime/Cameras/GraphicsSettings.h"
#include "Runtime/Cameras/RenderNodeMaterials.h"
#include "Runtime/Cameras/SceneRenderData.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/RenderPaths/RenderPathSteps.h"
#include "Runtime/Shaders/Kestrand/ShaderPassContext.h"

namespace
{
constexpr int kCameraEventBeforeSkybox = 14;
constexpr int kCameraEventAfterSkybox = 15;
constexpr int kCameraEventBeforeImageEffectsOpaque = 12;
constexpr int kCameraEventAfterImageEffectsOpaque = 13;
constexpr int kCameraEventBeforeImageEffects = 18;
constexpr int kCameraEventAfterImageEffects = 19;
constexpr uint32_t kClearSkybox = 1;
constexpr int kRenderSetupWithTarget = 4;
constexpr int kRenderSetupAfterDepthTexture = 36;
constexpr uint32_t kShadowCastingShadowsOnlyNode = 3;
// The upper 20 bits of a sorting group word are the group index. Words from this limit up have the
// index 0xFFFFF, which stands for no group.
constexpr uint32_t kSortingGroupIndexLimit = 0xFFFFF000u;
constexpr uint32_t kStereoCubemapKeyword = 31;
constexpr uint32_t kDepthTextureModeDepth = 1u << 0;
constexpr uint32_t kDepthTextureModeDepthNormals = 1u << 1;

// Null until the graphics device exists, so callers test the result before using it.
GfxDevice* Device()
{
    return IsGfxDeviceCreated() ? &GetGfxDeviceInstance() : nullptr;
}

// Restores what it saved on every exit of the scope it guards.
struct WireframeScope
{
    // Members initialise in declaration order, so device must stay above saved, whose initialiser
    // reads it.
    GfxDevice* device = Device();
    bool saved = device != nullptr && device->IsWireframeEnabled();
    ~WireframeScope()
    {
        if (device != nullptr)
            device->EnableWireframe(saved);
    }
};

// Keeps the keyword off while the scope lives. The destructor turns it back on only if it was on
// before, so a keyword that was already off stays off.
struct StereoCubemapKeywordScope
{
    ShaderPassContext* context = GetSharedPassContext();
    bool saved = context != nullptr && context->keywords.IsEnabled(kStereoCubemapKeyword);
    StereoCubemapKeywordScope()
    {
        if (context != nullptr)
            context->keywords.Disable(kStereoCubemapKeyword);
    }
    ~StereoCubemapKeywordScope()
    {
        if (context != nullptr && saved)
            context->keywords.Enable(kStereoCubemapKeyword);
    }
};

// Reached only from the release that drops the last reference, so no other holder can still be
// using the context.
void DestroyRenderLoopContext(RenderLoopContext* context)
{
    // The list jobs read the shared scene's nodes and lights.
    context->objectLists.Sync();
    // nodeQueue and commandBufferQueue point into this scene, so neither may be used once the
    // reference is given back.
    ReleaseSceneRenderData(context->sharedScene);
    ORVAN_DELETE(context, kMemTempJobAlloc);
}

// Maps a material slot to a submesh of the static batch. Slots past the node's own submeshes reuse
// the last one: with a count of 2 and a first submesh of 5, materials 0, 1 and 3 give 5, 6 and 6.
// A count of 0 means no clamping.
uint16_t SubMeshIndex(const RenderNode& node, int32_t material)
{
    const uint16_t count = node.sortKeys.staticBatchSubMeshCount;
    const int32_t local = count == 0 || material < count ? material : count - 1;
    return static_cast<uint16_t>(local + node.sortKeys.staticBatchFirstSubMesh);
}

// The 20-bit hash of the node's sheet for one material.
uint32_t SheetHash(const RenderNode& node, int32_t material)
{
    // The node holds either one reference for all materials or, when IsArray is true, a pointer to
    // an array with one reference per material. Slots beyond that array hash to 0, as does a null
    // sheet.
    const RenderNodeSheetRef* sheet = &node.sheets;
    if (node.sheets.IsArray())
    {
        if (static_cast<uint32_t>(material) >= node.sheetCount)
            return 0;
        sheet = static_cast<const RenderNodeSheetRef*>(node.sheets.sheet) + material;
    }
    if (sheet->sheet == nullptr)
        return 0;
    // Drops the lowest bit and keeps the next 20, so a word of 7 gives 3. The result must fit in
    // 20 bits because the material sort key puts the sort index directly above it.
    return (sheet->word >> 1) & 0xFFFFFu;
}
}

// The new context starts with the camera's reference, which ReleaseRenderLoopContext gives back.
// The slot's old pointer is overwritten without being released, so a previous context must be
// released first. When allocation fails the slot is left unchanged.
RenderLoopContext* CreateRenderLoopContext(RenderLoopCamera& camera, CullResults& results, CameraRenderLoop& slot, int32_t stereoTargetKind)
{
    RenderLoopContext* context = ORVAN_NEW(RenderLoopContext, kMemTempJobAlloc);
    if (context == nullptr)
        return nullptr;
    context->memoryLabel = kMemTempJobAlloc.identifier;
    context->camera = &camera;
    context->owner = &slot;
    context->sharedScene = results.sceneRenderData;
    RetainSceneRenderData(context->sharedScene);
    // Without a shared scene both queue pointers stay null. The object lists then come out empty
    // and no light or probe jobs are scheduled.
    if (context->sharedScene != nullptr)
    {
        context->nodeQueue = &context->sharedScene->nodeQueue;
        context->commandBufferQueue = &context->sharedScene->commandBufferQueue;
    }
    context->stereoTargetKind = stereoTargetKind;
    slot.context = context;
    slot.camera = &camera;
    return context;
}

void RetainRenderLoopContext(RenderLoopContext& context)
{
    // Relaxed order is enough because the caller already holds a reference, so the count cannot
    // reach zero during the increment.
    context.refCount.fetch_add(1, std::memory_order_relaxed);
}

void ReleaseRenderLoopContextReference(RenderLoopContext* context)
{
    // fetch_sub returns the value before the decrement, so 1 marks the last holder. The
    // acquire-release order makes the other holders' earlier writes visible to the thread that
    // destroys the context.
    if (context != nullptr && context->refCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
        DestroyRenderLoopContext(context);
}

void ReleaseRenderLoopContext(CameraRenderLoop& slot)
{
    ReleaseGrabTextures();
    RenderLoopContext* context = slot.context;
    // The slot is cleared before the reference is dropped, so it never points at a destroyed
    // context. Jobs with their own reference can keep the context alive beyond this call.
    slot.context = nullptr;
    ReleaseRenderLoopContextReference(context);
}

// Must run before BuildRenderObjectLists, whose distances depend on the matrix, position, mode and
// axis stored here.
void SetupRenderLoopSorting(RenderLoopContext& context)
{
    RenderLoopCamera& camera = *context.camera;
    context.worldToCameraMatrix = camera.GetWorldToCameraMatrix();
    context.cameraPosition = camera.GetPosition();
    context.renderRect = camera.GetRenderRectangle();
    context.cameraKind = camera.GetCameraKind();
    const GraphicsSettings* settings = GetGraphicsSettingsPtr();
    if (camera.UsesGraphicsSettingsTransparencySort() && settings != nullptr)
    {
        context.transparencySortMode = settings->GetTransparencySortMode();
        context.transparencySortAxis = settings->GetTransparencySortAxis();
    }
    else
    {
        context.transparencySortMode = camera.GetTransparencySortMode();
        context.transparencySortAxis = camera.GetTransparencySortAxis();
    }
    // Mode 0 means automatic: orthographic cameras sort by view depth (2), others by distance from
    // the camera (1).
    if (context.transparencySortMode == 0)
        context.transparencySortMode = camera.GetOrthographic() ? 2 : 1;
}

void CalculateRenderObjectDistance(const RenderLoopContext& context, const Vector3f& center, float bias, float& sortDistance, float& viewDepth)
{
    const Matrix4x4f& m = context.worldToCameraMatrix;
    // Only the third row of the matrix is needed for the view-space z. It is negative in front of
    // the camera, so the negated viewDepth is positive there.
    const float viewZ = center.x * m.Get(2, 0) + center.y * m.Get(2, 1) + center.z * m.Get(2, 2) + m.Get(2, 3);
    viewDepth = -viewZ;
    switch (context.transparencySortMode)
    {
        case 2:
            // A point 10 units ahead has viewZ -10. With a bias of 2 it gets -12 and sorts as if
            // it were 12 units away.
            sortDistance = viewZ - bias;
            return;
        case 3:
        {
            const Vector3f& axis = context.transparencySortAxis;
            // Measures along the custom axis from the world origin, so the camera position plays
            // no part in this mode.
            sortDistance = -(center.x * axis.x + center.y * axis.y + center.z * axis.z + bias);
            return;
        }
        default:
        {
            // Mode 1; a mode from data that no sort knows sorts as mode 1 rather than leave the
            // distance unset for the sorts to read.
            const Vector3f d = center - context.cameraPosition;
            const float d2 = d.x * d.x + d.y * d.y + d.z * d.z;
            // Squared distance keeps the same order as distance, so the square root is needed only
            // when a bias has to be added in plain units.
            if (bias == 0.0f)
            {
                sortDistance = -d2;
                return;
            }
            // Distance 3 with bias 1 gives h = 4 and a result of -16. Distance 3 with bias -5
            // gives h = -2 and a result of 4. Restoring the sign after squaring keeps the order
            // correct when a negative bias exceeds the distance.
            const float h = std::sqrt(d2) + bias;
            sortDistance = -(h * h * (h < 0.0f ? -1.0f : 1.0f));
            return;
        }
    }
}

void BuildRenderObjectLists(RenderLoopContext& context, const CullResults& results)
{
    context.opaqueList.clear();
    context.transparentList.clear();
    RenderNodeQueue* queue = context.nodeQueue;
    if (queue == nullptr)
        return;
    const RenderNodeMaterialSource* materials = GetRenderNodeMaterialSource();
    const RenderPathSteps& steps = GetRenderPathSteps();
    const dynamic_array<SortingGroupEntry>* groups = context.sharedScene != nullptr ? &context.sharedScene->sortingGroups : nullptr;
    const Object* replacement = results.replacementShader;
    // Only prepared nodes are read, and the cap by the real node count keeps each index valid for
    // GetNode.
    const int32_t prepared = std::min<int32_t>(queue->preparedNodeCount, static_cast<int32_t>(queue->GetNodeCount()));
    for (int32_t i = 0; i < prepared; ++i)
    {
        const RenderNode& node = queue->GetNode(static_cast<size_t>(i));
        // These nodes only cast shadows, so the camera's own passes must not draw them.
        if (((node.flags & kRendererShadowCastingMask) >> kRendererShadowCastingShift) == kShadowCastingShadowsOnlyNode)
            continue;
        Vector3f center = node.worldAABB.m_Center;
        uint32_t sortingKey = node.sortingKey;
        const uint32_t groupIndex = node.sortingGroupWord >> 12;
        // Members of a sorting group take the group's centre and key instead of their own, so they
        // sort together rather than by their separate positions. A word of 0x3005 selects group 3.
        // An index outside the group array falls back to the node's own values.
        if (node.sortingGroupWord < kSortingGroupIndexLimit && groups != nullptr && groupIndex < groups->size())
        {
            center = (*groups)[groupIndex].bounds.m_Center;
            sortingKey = (*groups)[groupIndex].sortingKey;
        }
        float sortDistance = 0.0f, viewDepth = 0.0f;
        // Computed once per node, so all its materials share one distance. The node's own bias
        // applies even when the centre comes from a group.
        CalculateRenderObjectDistance(context, center, node.sortingFudge, sortDistance, viewDepth);
        for (int32_t j = 0; j < node.materialCount; ++j)
        {
            const RenderNodeMaterial& entry = node.materials[j];
            RenderNodeMaterialInfo info;
            if (materials == nullptr || !materials->DescribeMaterial(entry.sharedData, info))
                continue;
            int32_t subShader = -1;
            int32_t replacementQueue = -1;
            const Object* shader = info.shader;
            // With a replacement shader, a material is drawn only if a matching subshader is
            // found; a negative index drops it from both lists. Without one, subShader stays -1.
            if (replacement != nullptr)
            {
                if (steps.selectReplacementSubShader == nullptr)
                    continue;
                subShader = steps.selectReplacementSubShader(info.shader, replacement, results.replacementTag, replacementQueue);
                if (subShader < 0)
                    continue;
                shader = replacement;
            }
            // The material's custom queue wins, even under a replacement shader; a negative value
            // means none is set. The final queue picks the list below: 2500 is still opaque, 2501
            // is transparent.
            int32_t renderQueue = entry.customRenderQueue;
            if (renderQueue < 0)
                renderQueue = replacement != nullptr ? replacementQueue : info.shaderRenderQueue;
            RenderObject object;
            object.shader = shader;
            // The low 12 bits of the sort index sit above the 20-bit sheet hash, so sort index 5
            // with hash 0x12 gives 0x00500012. Instanced materials leave the hash at 0, so
            // different sheets do not split objects that could share a batch.
            object.materialSortKey = ((info.sortIndex & 0xFFFu) << 20) | (info.instancing ? 0u : SheetHash(node, j));
            object.nodeIndex = i;
            object.queue = static_cast<int16_t>(renderQueue);
            object.subMeshIndex = SubMeshIndex(node, j);
            object.subShaderIndex = static_cast<int16_t>(subShader);
            object.rendererPriority = node.rendererPriority;
            // The index moves up one bit to leave the lowest bit free for the flag, which starts
            // clear: material 2 is stored as 4.
            object.materialIndexAndFlag = static_cast<uint16_t>(j << 1);
            object.sortDistance = sortDistance;
            object.viewDepth = viewDepth;
            // The low 16 bits of the mesh ID go above the submesh index, so mesh 7 with submesh 2
            // gives 0x00070002. Materials without instancing get 0.
            object.instancingKey = info.instancing ? (static_cast<uint32_t>(node.sortKeys.meshID) << 16) | (object.subMeshIndex & 0xFFFFu) : 0u;
            object.sortingKey = sortingKey;
            object.sortingGroupWord = node.sortingGroupWord;
            (renderQueue <= kLastOpaqueRenderQueue ? context.opaqueList : context.transparentList).push_back(object);
        }
    }
}

void RenderHalosForCamera(RenderLoopContext& context)
{
    const RenderPathSteps& steps = GetRenderPathSteps();
    // Halos are also left out when a replacement shader is in use.
    if (steps.hasHalos == nullptr || !steps.hasHalos() || steps.drawHalos == nullptr || context.replacementShader != nullptr)
        return;
    RenderLoopCamera& camera = *context.camera;
    GfxDevice* device = Device();
    // Each eye is drawn with its own view matrix, and the active eye is put back afterwards. A
    // camera that is not stereo takes the single draw with the context's matrix.
    if (camera.IsStereo() && device != nullptr)
    {
        const int savedEye = device->GetStereoActiveEye();
        for (int eye = 0; eye < 2; ++eye)
        {
            device->SelectStereoEye(1 << eye);
            steps.drawHalos(context, camera.GetStereoViewMatrix(eye));
        }
        device->SelectStereoEye(savedEye);
        return;
    }
    steps.drawHalos(context, context.worldToCameraMatrix);
}

void ApplyCameraProjectionAndView(RenderLoopCamera& camera, bool useProjectionMatrix)
{
    GfxDevice* device = Device();
    if (device == nullptr)
        return;
    if (camera.IsStereo())
    {
        for (int eye = 0; eye < 2; ++eye)
        {
            // Starts from the regular projection so that there is a usable matrix when the camera
            // has no non-jittered one. The getter's result is deliberately not tested, here and in
            // the mono case.
            Matrix4x4f projection = camera.GetStereoProjectionMatrix(eye);
            if (!useProjectionMatrix)
                camera.GetStereoNonJitteredProjectionMatrix(eye, projection);
            device->SetStereoMatrix(eye, 0, projection);
            device->SetStereoMatrix(eye, 1, camera.GetStereoViewMatrix(eye));
        }
        return;
    }
    Matrix4x4f projection = camera.GetProjectionMatrix();
    if (!useProjectionMatrix)
        camera.GetNonJitteredProjectionMatrix(projection);
    device->LoadProjectionMatrix(projection);
    device->LoadViewMatrix(camera.GetWorldToCameraMatrix());
}

void RenderImageFilters(CameraRenderLoop& loop, bool afterOpaque)
{
    if (loop.camera == nullptr)
        return;
    StereoCubemapKeywordScope keyword;
    RenderLoopCamera& camera = *loop.camera;
    RenderNodeQueue queue(kMemTempJobAlloc);
    // This local queue is empty, so the command buffers of both filter events run without any
    // scene nodes.
    camera.InvokeCommandBuffers(afterOpaque ? kCameraEventBeforeImageEffectsOpaque : kCameraEventBeforeImageEffects, queue);
    const RenderPathSteps& steps = GetRenderPathSteps();
    // The filters may finish in a different texture. The one they return becomes the camera's
    // target, and the setup that follows must come after it to bind that texture for the closing
    // event's command buffers.
    if (steps.runImageFilters != nullptr)
        camera.SetCurrentTarget(steps.runImageFilters(loop, afterOpaque ? loop.opaqueImageFilters : loop.imageFilters, afterOpaque));
    camera.ApplyRenderSetup(kRenderSetupWithTarget);
    camera.InvokeCommandBuffers(afterOpaque ? kCameraEventAfterImageEffectsOpaque : kCameraEventAfterImageEffects, queue);
}

void AddForwardObjectsToDepthTextures(RenderLoopContext& context, RenderTexture* depthTexture, RenderTexture* depthNormalsTexture,
    dynamic_array<RenderObject>& list, bool depthIsSeparateCopy, bool skipDepth, bool fromLeftovers, ShaderPassContext*)
{
    // The depth texture is required even for the depth-normals part, so a null one skips both.
    if (depthTexture == nullptr || list.empty())
        return;
    RenderLoopCamera& camera = *context.camera;
    const RenderPathSteps& steps = GetRenderPathSteps();
    // Both values contain flag 4, so the camera's target and viewport are bound again after a pass
    // has drawn into a depth texture.
    const int setupFlags = fromLeftovers ? kRenderSetupWithTarget : kRenderSetupAfterDepthTexture;
    const bool fromGBuffer = steps.depthFromGBuffer != nullptr && steps.depthFromGBuffer();
    // Needed only when the depth texture comes from the G-buffer, because objects drawn forward
    // are not in that buffer. The camera must also have asked for a depth texture.
    if (!skipDepth && fromGBuffer && (camera.GetDepthTextureMode() & kDepthTextureModeDepth) != 0 && steps.depthPass != nullptr)
    {
        if (steps.setDepthTarget != nullptr)
            steps.setDepthTarget(depthTexture, depthIsSeparateCopy);
        steps.depthPass(context, list);
        camera.ApplyRenderSetup(setupFlags);
    }
    // Independent of skipDepth and of the G-buffer test, so deferred leftovers still reach the
    // depth-normals texture.
    if (depthNormalsTexture != nullptr && (camera.GetDepthTextureMode() & kDepthTextureModeDepthNormals) != 0)
    {
        const GraphicsSettings* settings = GetGraphicsSettingsPtr();
        if (settings == nullptr)
            return;
        const BuiltinShaderSettings& depthNormals = settings->GetBuiltinShaderSettings(GraphicsSettings::kDepthNormals);
        const Object* shader = depthNormals.m_Mode != 0 && depthNormals.m_Shader != 0 ? InstanceIdToObject(depthNormals.m_Shader) : nullptr;
        if (shader == nullptr || steps.replacementPass == nullptr)
            return;
        if (steps.setDepthTarget != nullptr)
            steps.setDepthTarget(depthNormalsTexture, false);
        steps.replacementPass(context, list, shader, "RenderType");
        camera.ApplyRenderSetup(setupFlags);
    }
}

void RenderForwardLeftovers(int32_t path, RenderLoopContext& context, CullResults& results, RenderTexture* depthTexture,
    RenderTexture* depthNormalsTexture, bool depthIsSeparateCopy, dynamic_array<RenderObject>& leftovers)
{
    if (leftovers.empty())
        return;
    const RenderPathSteps& steps = GetRenderPathSteps();
    // Fog is switched only on the deferred shading path, and only when it can be both read and
    // set, since otherwise the old state could not be restored.
    const bool fogSwitch = path == kRenderPathDeferredShading && steps.getFog != nullptr && steps.setFog != nullptr;
    const bool fog = fogSwitch && steps.getFog();
    if (fogSwitch)
        steps.setFog(false);
    if (steps.forward != nullptr)
        steps.forward(context, leftovers, results, kForwardOpaqueOverTarget, kForwardLeftoversFlag);
    // The first true skips the depth pass, leaving only depth-normals for the leftovers; the
    // second selects the leftovers' setup flags. This runs before fog is restored.
    AddForwardObjectsToDepthTextures(context, depthTexture, depthNormalsTexture, leftovers, depthIsSeparateCopy, true, true,
        GetSharedPassContext());
    if (fogSwitch)
        steps.setFog(fog);
}

void RunRenderPath(CameraRenderLoop& loop, int32_t path, CullResults& results, void* shadowMapCache)
{
    RenderLoopContext* context = loop.context;
    if (context == nullptr || context->camera == nullptr)
        return;
    RenderLoopCamera& camera = *context->camera;
    const RenderPathSteps& steps = GetRenderPathSteps();

    // Copied by value, so the passes read the context's snapshot and not the culling results'
    // pointer.
    if (results.shadowCullData != nullptr)
    {
        context->shadowCullSnapshot.data = *results.shadowCullData;
        context->shadowCullSnapshot.valid = true;
    }
    context->shadowMapCache = shadowMapCache;
    // The renderer update manager's counter belongs to the motion-vector pass; it starts at 0.
    context->transformUpdateIndex = 0;
    context->replacementShader = results.replacementShader;
    context->replacementTag = results.replacementTag;
    context->renderingPath = path;
    // Remembers the wireframe state here and restores it when the function returns, whatever the
    // steps set in between.
    WireframeScope wireframe;

    SetupRenderLoopSorting(*context);
    BuildRenderObjectLists(*context, results);
    // Scheduled after the lists are built. The jobs may still be running when this block ends,
    // which is why destroying the context syncs them first.
    if (context->nodeQueue != nullptr && context->sharedScene != nullptr)
    {
        ScheduleObjectLightLists(path, *context->nodeQueue, context->sharedScene->activeLights, context->objectLists);
        ScheduleObjectReflectionProbeLists(*context->nodeQueue, context->sharedScene->reflectionProbes, context->objectLists);
    }

    // Declared outside the branch because the transparent step near the end still needs the depth
    // textures a deferred path reports.
    DeferredPathOutput deferred;
    if (path == kRenderPathDeferredShading || path == kRenderPathLegacyDeferred)
    {
        // The legacy path's leftovers use the temporary label, the deferred shading path's the
        // job-temporary one.
        dynamic_array<RenderObject> leftovers(path == kRenderPathDeferredShading ? kMemTempJobAlloc : kMemTempAlloc);
        auto* deferredPath = path == kRenderPathDeferredShading ? steps.deferredShading : steps.legacyDeferred;
        // If the path has no step, the leftovers stay empty and RenderForwardLeftovers returns at
        // once.
        if (deferredPath != nullptr)
            deferredPath(*context, context->opaqueList, leftovers, results, deferred);
        RenderForwardLeftovers(path, *context, results, deferred.depthTexture, deferred.depthNormalsTexture, deferred.depthIsSeparateCopy,
            leftovers);
    }
    else if (steps.forward != nullptr)
    {
        steps.forward(*context, context->opaqueList, results, kForwardOpaqueClearsCamera, 0);
    }

    // The skybox comes after the opaque objects and before the transparent ones. Its two camera
    // events fire only when it is really drawn.
    if (camera.GetClearFlags() == kClearSkybox && camera.HasSkyboxMaterial())
    {
        RenderNodeQueue* events = context->commandBufferQueue;
        // Stands in for the scene's command buffer queue when the context has no shared scene.
        RenderNodeQueue empty(kMemTempJobAlloc);
        camera.InvokeCommandBuffers(kCameraEventBeforeSkybox, events != nullptr ? *events : empty);
        camera.DrawSkybox();
        camera.InvokeCommandBuffers(kCameraEventAfterSkybox, events != nullptr ? *events : empty);
    }
    if (steps.motionVectors != nullptr)
        steps.motionVectors(*context, results);
    RenderHalosForCamera(*context);

    // The stereo mode applies to temporary textures only during the after-opaque filters; it goes
    // back to 0 before the transparent pass.
    if (steps.setTemporaryTextureStereoMode != nullptr)
        steps.setTemporaryTextureStereoMode(camera.GetTemporaryTextureStereoMode());
    RenderImageFilters(loop, true);
    if (steps.setTemporaryTextureStereoMode != nullptr)
        steps.setTemporaryTextureStereoMode(0);

    // Transparent objects may be drawn without projection jitter if the camera asks for it. The
    // last call of this function brings the regular projection back for whatever follows.
    ApplyCameraProjectionAndView(camera, camera.GetUseJitteredProjectionForTransparent());
    if (steps.forward != nullptr)
        steps.forward(*context, context->transparentList, results, kForwardTransparent, 0);
    // Unlike the leftovers, transparent objects do not skip the depth pass, so they can enter both
    // the depth and the depth-normals texture.
    AddForwardObjectsToDepthTextures(*context, deferred.depthTexture, deferred.depthNormalsTexture, context->transparentList,
        deferred.depthIsSeparateCopy, false, false, GetSharedPassContext());
    ApplyCameraProjectionAndView(camera, true);
}
