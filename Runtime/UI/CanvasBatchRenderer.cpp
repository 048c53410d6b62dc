/*
 * Turns the prepared batches of camera-space and world-space canvases into intermediate renderers,
 * then into render nodes that draw them. The emit functions walk the canvases and their nested
 * canvases, and create one renderer per drawable batch in the culling scene, with a shared counter
 * numbering the batches in walk order. When a camera prepares its nodes, BuildRenderNode decides
 * whether the renderer belongs to that render and copies its draw calls into the node buffer. The
 * draw callback reads that copy and the cleanup callback drops its sheet references. References on
 * geometry and sheets are counted, so every Retain here has a matching Release on the renderer or
 * on the node.
 */
#include "Runtime/UI/CanvasBatchRenderer.h"

#include "Runtime/Cameras/Camera.h"
#include "Runtime/Cameras/CameraRegistry.h"
#include "Runtime/Cameras/CullingScene.h"
#include "Runtime/Cameras/RenderNode.h"
#include "Runtime/Cameras/RenderNodeQueue.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/Geometry/BoxUtility.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasBatches.h"
#include "Runtime/UI/CanvasDrawing.h"
#include "Runtime/UI/CanvasManager.h"

namespace UI
{
namespace
{
// What a batch node draws from, in the frame's node buffer.
struct CanvasBatchNodeData
{
    GfxBuffer* vertexBuffer;
    GfxBuffer* indexBuffer;
    int32_t channelFlags;
    uint32_t drawCallCount;
    // Declared with one element but allocated longer: BuildRenderNode reserves room for
    // drawCallCount entries, so this must stay the last member.
    CanvasBatchIntermediateRenderer::DrawCall drawCalls[1];
};

void DrawCanvasBatchNode(const RenderNode* nodes, uint32_t nodeIndex, int32_t passId, int32_t)
{
    // A pass id of -1 draws nothing.
    if (nodes == nullptr || passId == -1)
        return;
    const auto* data = static_cast<const CanvasBatchNodeData*>(nodes[nodeIndex].customData);
    if (data == nullptr || data->vertexBuffer == nullptr || data->indexBuffer == nullptr)
        return;
    GfxDevice& device = GetGfxDeviceInstance();
    // The layout and the stride below both derive from the same channel flags, so the two agree on
    // the vertex size.
    VertexDeclaration* declaration = device.LookupVertexLayout(CanvasVertexLayout(data->channelFlags));
    GfxBuffer* vertexBuffer = data->vertexBuffer;
    const int stride = int(CanvasVertexStride(data->channelFlags));
    for (uint32_t i = 0; i < data->drawCallCount; ++i)
    {
        const CanvasBatchIntermediateRenderer::DrawCall& call = data->drawCalls[i];
        if (call.sheet != nullptr)
            device.ApplyPropertySheet(call.sheet);
        device.DrawGeometry(data->indexBuffer, 2, &vertexBuffer, &stride, 1, &call.range, 1, declaration);
    }
}

// Gives back the sheet references BuildRenderNode took for this node. The data block itself is not
// freed here, as it came from the node buffer. Clearing the pointers makes a second call harmless.
void ReleaseCanvasBatchNode(RenderNodeQueue& queue, uint32_t nodeIndex)
{
    RenderNode& node = queue.GetNode(nodeIndex);
    if (auto* data = static_cast<CanvasBatchNodeData*>(node.customData))
        for (uint32_t i = 0; i < data->drawCallCount; ++i)
            if (data->drawCalls[i].sheet != nullptr)
            {
                data->drawCalls[i].sheet->Release();
                data->drawCalls[i].sheet = nullptr;
            }
    node.customData = nullptr;
}

bool CameraIsEnabled(const Camera& camera)
{
    const GameObject* gameObject = camera.GetGameObjectPtr();
    return camera.GetEnabled() && gameObject != nullptr && gameObject->IsActiveInHierarchy();
}

void EmitBatch(Canvas& canvas, const CanvasBatch& batch, const Matrix4x4f& worldMatrix, int32_t layer, Camera* camera, int32_t& counter)
{
    // The box is that of the sorting canvas's whole hierarchy, not of this batch, so batches under
    // one sorting canvas are registered with the same local box. An empty box means no renderer at
    // all.
    const MinMaxBox bounds = canvas.GetSortingCanvas()->GetHierarchyBounds();
    if (bounds.IsEmpty())
        return;
    // AABB takes a centre and half sizes: a box from 0 to 100 on an axis becomes centre 50, extent
    // 50.
    const Vector3f centre = (bounds.m_Min + bounds.m_Max) * 0.5f;
    const Vector3f extent = (bounds.m_Max - bounds.m_Min) * 0.5f;
    CanvasBatchSet& set = canvas.GetBatchSet();
    const bool clipping = BatchUsesClipRect(set, batch);
    Canvas* root = canvas.GetRootCanvas();
    CanvasBatchIntermediateRenderer* renderer = CreateCanvasBatchRenderer(canvas, set.geometry, set.channelMask,
        root->GetAdditionalShaderChannelsFlag(), worldMatrix, uint16_t(counter), AABB(centre, extent), batch.materialId, layer, camera, clipping);
    if (renderer == nullptr)
        return;
    const Canvas* sorting = canvas.GetSortingCanvas();
    // Flipping the top bit makes signed 16-bit layers compare correctly as unsigned: layer -1
    // gives 0x7FFF0000 and layer 0 gives 0x80000000, so -1 sorts first.
    const uint32_t layerBits = (uint32_t(uint16_t(sorting->GetSortingLayerValue())) << 16) ^ 0x80000000u;
    // The order is biased for the same reason: -1 becomes 0x7FFF, 0 becomes 0x8000 and 5 becomes
    // 0x8005. With layer 0 and order 5 the low word is 0x80008005, so the order only decides
    // between equal layers.
    const uint32_t orderBits = uint32_t(int32_t(int16_t(sorting->GetSortingOrder())) + 0x8000) & 0xFFFFu;
    renderer->SetSortingData((uint64_t(0xFFFFF000u) << 32) | (layerBits | orderBits), 0);
    for (int32_t c = batch.firstDrawCall; c < batch.firstDrawCall + batch.drawCallCount; ++c)
        renderer->AddDrawCall(set.drawCalls[size_t(c)].range, set.drawCalls[size_t(c)].propertySheet);
}

// The list holds instance ids, not pointers. A null camera is in no list, which also drops
// camera-space canvases that have no camera set.
bool ListHoldsCamera(const dynamic_array<int32_t>& list, const Camera* camera)
{
    if (camera == nullptr)
        return false;
    for (int32_t id : list)
        if (id == camera->GetInstanceID())
            return true;
    return false;
}
}

CanvasBatchIntermediateRenderer::~CanvasBatchIntermediateRenderer()
{
    ReleaseBatchResources();
    CanvasAssetUserList::Unlink(*this);
}

// Runs both from the destructor and through ReleaseAssetResources, so it leaves null pointers and
// an empty list behind and can be repeated. A renderer emptied this way stays valid, but
// BuildRenderNode then yields no node for it.
void CanvasBatchIntermediateRenderer::ReleaseBatchResources()
{
    for (DrawCall& call : drawCalls)
        if (call.sheet != nullptr)
        {
            call.sheet->Release();
            call.sheet = nullptr;
        }
    drawCalls.clear();
    if (geometry != nullptr)
        geometry->Release();
    geometry = nullptr;
}

void CanvasBatchIntermediateRenderer::AddDrawCall(const DrawRangeRecord& range, ShaderPropertySheet* sheet)
{
    if (sheet != nullptr)
        sheet->Retain();
    drawCalls.push_back(DrawCall{range, sheet});
}

uint32_t CanvasBatchIntermediateRenderer::BuildRenderNode(RenderNode* nodes, const RenderNodePrepareContext& context)
{
    if (drawCalls.empty() || geometry == nullptr || context.buffer == nullptr)
        return kNoRenderNode;
    const Camera* current = GetCameraRegistry().GetCurrentCamera();
    // A camera-space canvas shows only in its own camera.
    if (cameraInstanceID != 0 && (current == nullptr || current->GetInstanceID() != cameraInstanceID))
        return kNoRenderNode;
    // A render outside the frame loop draws what was emitted for it; every other render draws the
    // loop's emission. A render of camera kind 4 emits nothing and keeps the loop's.
    const bool scriptRender = current != nullptr && current->m_IsInScriptRender && current->GetCameraType() != 4;
    // Renderers stamped 0 come from the frame loop; a nonzero stamp belongs to one out-of-loop
    // emission and is skipped by ordinary renders.
    if (!scriptRender && outOfLoopEmission != 0)
        return kNoRenderNode;
    if (scriptRender)
    {
        const CanvasManager* manager = GetCanvasManagerPtr();
        // Only the latest out-of-loop emission matches: once emission 4 has begun, renderers
        // stamped 3 are no longer drawn.
        if (manager == nullptr || outOfLoopEmission != manager->LastOutOfLoopEmission())
            return kNoRenderNode;
    }
    Material* material = dynamic_cast<Material*>(InstanceIdToObject(m_Material));
    if (material == nullptr)
        return kNoRenderNode;
    uint32_t index = kNoRenderNode;
    {
        // The enclosing braces limit the keyword object's life to the base class call, so it
        // covers just the building of this batch's node.
        ScopedClipRectKeyword keyword(*material, usesClipRect != 0);
        index = IntermediateRenderer::BuildRenderNode(nodes, context);
    }
    if (index == kNoRenderNode)
        return index;
    // The struct already contains one draw call, so three calls need room for two more. The early
    // return on an empty list keeps the subtraction from wrapping below zero.
    const size_t bytes = sizeof(CanvasBatchNodeData) + sizeof(DrawCall) * (drawCalls.size() - 1);
    auto* data = static_cast<CanvasBatchNodeData*>(AllocateFromNodeBuffer(*context.buffer, bytes));
    if (data == nullptr)
        return kNoRenderNode;
    data->vertexBuffer = geometry->vertexBuffer;
    data->indexBuffer = geometry->indexBuffer;
    data->channelFlags = channelFlags;
    data->drawCallCount = uint32_t(drawCalls.size());
    for (size_t i = 0; i < drawCalls.size(); ++i)
    {
        data->drawCalls[i] = drawCalls[i];
        // Each node takes its own sheet reference, because one renderer can build nodes for
        // several cameras and may release its own sheets before a node is cleaned up.
        if (data->drawCalls[i].sheet != nullptr)
            data->drawCalls[i].sheet->Retain();
    }
    RenderNode& node = nodes[index];
    node.customData = data;
    node.typeWordA = batchIndex;
    node.prepareDraw = &DrawCanvasBatchNode;
    node.cleanup = &ReleaseCanvasBatchNode;
    return index;
}

CanvasBatchIntermediateRenderer* CreateCanvasBatchRenderer(Canvas& canvas, CanvasGeometry* geometry, uint32_t channelMask, int32_t channelFlags,
    const Matrix4x4f& canvasWorldMatrix, uint16_t batchIndex, const AABB& localBounds, int32_t materialId, int32_t layer, Camera* camera,
    bool usesClipRect)
{
    CullingScene* scene = GetCullingScene();
    if (scene == nullptr || geometry == nullptr)
        return nullptr;
    auto* renderer = new CanvasBatchIntermediateRenderer();
    // Linked before anything can fail; the destructor unlinks it again.
    canvas.GetBatchUsers().Link(*renderer);
    renderer->batchIndex = batchIndex;
    renderer->usesClipRect = usesClipRect ? 1 : 0;
    geometry->Retain();
    renderer->geometry = geometry;
    renderer->channelMask = channelMask;
    renderer->channelFlags = channelFlags;
    // An id of 0 lets the renderer pass the camera test in BuildRenderNode for any camera.
    renderer->cameraInstanceID = camera != nullptr ? camera->GetInstanceID() : 0;
    if (const CanvasManager* manager = GetCanvasManagerPtr())
        renderer->outOfLoopEmission = manager->Emitting();
    renderer->Initialize(canvasWorldMatrix, localBounds, materialId, layer, 0, false);
    AABB worldBounds;
    TransformAABB(localBounds, canvasWorldMatrix, worldBounds);
    // The scene gets the box in world space, while the renderer was initialized with the local box
    // and the matrix.
    if (!scene->AddIntermediateRenderer(renderer, worldBounds, uint32_t(renderer->GetLayer())))
    {
        // The scene did not take the renderer, so it is still owned here; its destructor releases
        // the geometry reference taken above.
        delete renderer;
        return nullptr;
    }
    return renderer;
}

void EmitCanvasBatches(Canvas& canvas, Camera* camera, int32_t& counter, bool force)
{
    CanvasBatchSet& set = canvas.GetBatchSet();
    // Must come before the batches are read, including the check for an empty list below.
    WaitCanvasBatches(set);
    if (camera != nullptr && !force && !CameraIsEnabled(*camera))
        return;
    const dynamic_array<Canvas*>& nested = canvas.GetNestedCanvases();
    // A canvas without batches has no markers to place its children, so they are emitted directly
    // in list order.
    if (set.batches.empty())
    {
        for (Canvas* child : nested)
            EmitCanvasBatches(*child, camera, counter, force);
        return;
    }
    GameObject* gameObject = canvas.GetGameObjectPtr();
    const int32_t layer = gameObject != nullptr ? int32_t(gameObject->GetLayer()) : 0;
    const Matrix4x4f world = canvas.GetRootLocalToWorld();
    // Markers carry no canvas of their own here: the first marker stands for the first nested
    // canvas, the second for the next. Markers beyond the end of the list are skipped.
    size_t nextNested = 0;
    for (const CanvasBatch& batch : set.batches)
    {
        if (batch.isNestedCanvas)
        {
            if (nextNested < nested.size())
                EmitCanvasBatches(*nested[nextNested++], camera, counter, force);
            continue;
        }
        // Nested canvases advance the same counter, so a batch, a marker whose canvas has two
        // batches, and another batch are numbered 1, then 2 and 3, then 4. A batch skipped for
        // empty bounds still uses up its number.
        ++counter;
        EmitBatch(canvas, batch, world, layer, camera, counter);
    }
}

void EmitCanvasesForCameras(int listSelector)
{
    CanvasManager* manager = GetCanvasManagerPtr();
    if (manager == nullptr)
        return;
    SetGlobalCanvasZTestMode(kCanvasZTestLessEqual);
    const CameraRegistry& registry = GetCameraRegistry();
    const dynamic_array<int32_t>& cameras = listSelector == 0 ? registry.GetOnscreenCameras() : registry.GetOffscreenCameras();
    int32_t counter = 0;
    // Iterates over a copy, so changes to the manager's list during emission cannot disturb the
    // loop.
    dynamic_array<Canvas*> canvases(manager->GetCanvases());
    for (Canvas* canvas : canvases)
    {
        const int32_t mode = canvas->GetEffectiveRenderMode();
        if (mode == kCanvasScreenSpaceCamera)
        {
            Camera* camera = canvas->GetRootCanvas()->GetWorldCamera();
            if (ListHoldsCamera(cameras, camera))
                EmitCanvasBatches(*canvas, camera, counter, false);
        }
        else if (mode == kCanvasWorldSpace && listSelector == 0)
        {
            // The frame's intermediate renderers are seen by every camera: one emission reaches
            // all of them.
            EmitCanvasBatches(*canvas, nullptr, counter, false);
        }
    }
}

void EmitCanvasesForCamera(Camera& camera)
{
    CanvasManager* manager = GetCanvasManagerPtr();
    if (manager == nullptr)
        return;
    // Outside the frame loop the canvases have not been brought up to date for this render yet.
    PlaceCameraCanvases();
    UpdateCanvases();
    SetGlobalCanvasZTestMode(kCanvasZTestLessEqual);
    int32_t counter = 0;
    // Opens the emission before any renderer is created, since CreateCanvasBatchRenderer reads the
    // stamp from the manager.
    manager->BeginOutOfLoopEmission();
    dynamic_array<Canvas*> canvases(manager->GetCanvases());
    for (Canvas* canvas : canvases)
    {
        const int32_t mode = canvas->GetEffectiveRenderMode();
        const bool own = mode == kCanvasScreenSpaceCamera && canvas->GetRootCanvas()->GetWorldCamera() == &camera;
        // World canvases are passed this camera too, so unlike in the frame loop their renderers
        // are tied to it by instance id.
        if (own || mode == kCanvasWorldSpace)
            EmitCanvasBatches(*canvas, &camera, counter, true);
    }
    manager->EndOutOfLoopEmission();
}

void EmitCanvasesForOnscreenCameras()
{
    EmitCanvasesForCameras(0);
}

void EmitCanvasesForOffscreenCameras()
{
    // This pass emits camera-space canvases only; world-space ones are left to the on-screen pass
    // so that they are not emitted twice.
    EmitCanvasesForCameras(1);
}
}
