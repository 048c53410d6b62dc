// The sprite mask's shared device state, its render nodes (two per visible mask from the
// main-thread pass, the front one alone from the single-renderer entry), their draw and release,
// its transform job and the class's start-up.
#include <new>

#include "Runtime/2D/Mask/SpriteMask.h"
#include "Runtime/2D/Renderer/SpriteRenderNodes.h"
#include "Runtime/Cameras/RenderNodePreparation.h"
#include "Runtime/Cameras/RendererType.h"
#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/GfxDevice/BatchRenderNode.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/GfxDeviceLifecycle.h"
#include "Runtime/GfxDevice/MeshBuffers.h"
#include "Runtime/GfxDevice/SharedMeshData.h"
#include "Runtime/Graphics/GraphicsUtilities.h"
#include "Runtime/Graphics/RendererUpdateManager.h"
#include "Runtime/Graphics/Sprites/SpriteRenderData.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/MaterialCreation.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformHierarchy.h"
#include "Runtime/Transform/TransformSpatial.h"

namespace sprite_mask_nodes_detail
{
// Held as an instance id, not a pointer, so CreateSpriteMaskMaterial can notice that the material
// has been destroyed. 0 means none.
int32_t s_MaskMaterial = 0;
const DeviceStencilState* s_IncrementState = nullptr;
const DeviceStencilState* s_DecrementState = nullptr;

// Node word C marks the back node, whose draw increments the stencil.
constexpr uint32_t kMaskBackNodeWord = 1;

// Registered with two callbacks, so it can run more than once for the same device. Both calls
// inside return early or skip what already exists. The material does not wait for a device; the
// stencil states do.
void CreateMaskStateOnDevice()
{
    if (IsGfxDeviceCreated())
        CreateSpriteMaskDeviceState(GetGfxDeviceInstance());
    CreateSpriteMaskMaterial();
}


// The mask's geometry record: a sprite node record holding one buffer and one mesh reference,
// drawn with no interaction of its own.
SpriteRenderNodeData* NewMaskRecord(PagedLinearBuffer& buffer, SpriteRenderData& data)
{
    // This takes a reference that either passes to the record or is given back on the early exits
    // below.
    SharedMeshData* mesh = data.AddMeshReference();
    // A mesh without submeshes, vertices or indices gets no record, and the caller then builds no
    // node for it.
    if (mesh->m_SubMeshes.empty() || mesh->vertexData.GetVertexCount() == 0 || mesh->GetIndexCount() == 0)
    {
        mesh->Release();
        return nullptr;
    }
    auto* record = static_cast<SpriteRenderNodeData*>(AllocateFromNodeBuffer(buffer, sizeof(SpriteRenderNodeData)));
    if (record == nullptr)
    {
        mesh->Release();
        return nullptr;
    }
    // The buffer hands out raw memory, so the record is constructed in place. It is not deleted
    // later; just its mesh and buffer references are released.
    new (record) SpriteRenderNodeData();
    record->mesh = mesh;
    record->buffers = data.GetBuffers();
    // The record holds its own reference, so the buffers stay alive until the node is cleaned up
    // even if the sprite drops them meanwhile. The buffers may be null.
    if (record->buffers != nullptr)
        record->buffers->AddRef();
    for (float& channel : record->color)
        channel = 1.0f;
    record->maskInteraction = 0;
    record->customVertexBuffer = nullptr;
    return record;
}

// For a node taken back during preparation. Nodes that stay in the queue are released through
// their cleanup callback, ReleaseMaskNode, instead.
void ReleaseMaskRecord(RenderNode& node)
{
    auto* record = static_cast<SpriteRenderNodeData*>(node.customData);
    GfxDevice* device = GetGfxDeviceInstancePointer();
    if (record == nullptr || device == nullptr)
        return;
    if (record->mesh != nullptr)
        device->ReleaseSharedMeshData(record->mesh);
    if (record->buffers != nullptr)
        record->buffers->Release(*device);
    // Cleared so that a second release of the same node finds no record and returns at once.
    record->mesh = nullptr;
    record->buffers = nullptr;
    node.customData = nullptr;
}

enum class MaskPass
{
    MainThread,
    Job,
};

// Handles a run of consecutive mask items starting at context.position. It stops at the first item
// of another renderer type and leaves the position there, so the caller can go on from that item.
// Both passes share this walk, which keeps their choice of items the same.
void RunMaskPreparation(RenderNodePreparationContext& context, MaskPass pass)
{
    PagedLinearBuffer detached;
    detached.Reset();
    PagedLinearBuffer& arena = context.arena != nullptr ? *context.arena : detached;
    for (; context.position < context.itemCount; ++context.position)
    {
        // With an index list the position counts through the list; without one it is the item
        // index itself.
        const uint32_t itemIndex = context.itemIndices != nullptr ? context.itemIndices[context.position] : context.position;
        const VisibleRendererItem& item = context.items[itemIndex];
        if (item.renderer == nullptr || item.renderer->GetRendererType() != kRendererSpriteMask)
            break;
        auto& mask = static_cast<SpriteMask&>(*item.renderer);
        // Skipped items still move the position on but take no node slot.
        if ((item.flags & kVisibleItemSkip) != 0 || mask.GetCachedSprite() == nullptr)
            continue;
        if (pass == MaskPass::Job)
        {
            // The job pass builds no nodes. It records the item index, not the position, so the
            // entry stays meaningful outside this index list.
            if (context.handedBack != nullptr)
                context.handedBack->push_back(itemIndex);
            continue;
        }
        // Both nodes or none: a queue without room for the pair draws neither.
        if (context.nodeIndex + 2 > context.nodeCapacity)
        {
            // With a capacity of 8 a pair still fits at nodeIndex 6 (6 + 2 = 8) but not at 7. The
            // position stays on the item that did not fit.
            ErrorString("Render node queue is full; sprite masks past its end are not drawn");
            break;
        }
        // Must come before FillRenderNode, which reads the mesh and buffers from the sprite's
        // render data.
        mask.GetCachedSprite()->UpdateRenderData(true);
        const uint32_t first = context.nodeIndex;
        // The back node is built first, so a pair that breaks off halfway always has the back node
        // at index first. The undo step below relies on that.
        for (int32_t range : {SpriteMask::kBackRange, SpriteMask::kFrontRange})
        {
            RenderNode& node = context.nodes[context.nodeIndex];
            InitRenderNodeFromRenderer(mask, node, 0.0f);
            mask.FillNodeSheets(node, arena);
            node.lodMask = item.lodMask;
            node.instanceID = mask.GetInstanceID();
            ClearRenderNodeProbes(node);
            SetRenderNodeMaterials(mask, arena, node);
            // On failure no mask record is attached, so the general node references are all there
            // is to release. nodeIndex has not moved yet, and the slot is used again.
            if (!mask.FillRenderNode(node, arena, range))
            {
                ReleaseRenderNodeReferences(node);
                break;
            }
            ++context.nodeIndex;
        }
        // A back node without its front would leave the stencil raised for the rest of the queue.
        if (context.nodeIndex == first + 1)
        {
            // The index is first + 1 only when the back node succeeded and the front one failed.
            // If the back node itself failed, the index is still first and nothing needs undoing.
            ReleaseMaskRecord(context.nodes[first]);
            ReleaseRenderNodeReferences(context.nodes[first]);
            context.nodeIndex = first;
        }
    }
}

void ReleaseMaskNode(RenderNodeQueue& queue, uint32_t nodeIndex)
{
    // A mask node carries the same record type as a sprite node, so the sprite release fits it.
    ReleaseSpriteNode(queue, nodeIndex);
}

RendererUpdateRecord* CreateMaskJobData(void* argument, bool)
{
    return CreateRendererUpdateRecord(argument, kMemRenderer);
}
RendererUpdateRecord* CreateMaskJobDataForOne(void* argument, RendererUpdateTarget&, bool)
{
    return CreateRendererUpdateRecord(argument, kMemRenderer);
}
void FinishMaskJob(RendererUpdateRecord* data, bool)
{
    // The memory label has to match the one used in the two create functions.
    FreeRendererUpdateRecord(data, kMemRenderer);
}
void RunMaskTransformJob(RendererUpdateRecord* data, uint32_t, const TransformAccess* transforms, const uint64_t*, uint32_t count)
{
    UpdateSpriteMaskTransforms(transforms, count, data != nullptr ? data->frame : 0);
}
const RendererUpdateCallbacks kMaskUpdateCallbacks{&CreateMaskJobData, &CreateMaskJobDataForOne, &FinishMaskJob, &RunMaskTransformJob};
}

int32_t GetSpriteMaskMaterialID()
{
    return sprite_mask_nodes_detail::s_MaskMaterial;
}

const DeviceStencilState* GetSpriteMaskIncrementState()
{
    return sprite_mask_nodes_detail::s_IncrementState;
}

const DeviceStencilState* GetSpriteMaskDecrementState()
{
    return sprite_mask_nodes_detail::s_DecrementState;
}

// Both faces get the same operations, so a sprite mirrored by a negative scale counts the same.
// Pixels that fail the depth test keep their value. Two overlapping masks raise a pixel from 0 to
// 1 to 2 with their back nodes and lower it to 1 and 0 with their front nodes. The operations
// saturate: 255 stays 255 on increment and 0 stays 0 on decrement.
GfxStencilState MakeSpriteMaskStencilDescription(bool increment)
{
    GfxStencilState state;
    state.stencilEnable = 1;
    state.readMask = 0xFF;
    state.writeMask = 0xFF;
    state.stencilFuncFront = kFuncAlways;
    state.stencilFuncBack = kFuncAlways;
    state.stencilFailOpFront = state.stencilZFailOpFront = kStencilOpKeep;
    state.stencilFailOpBack = state.stencilZFailOpBack = kStencilOpKeep;
    state.stencilPassOpFront = state.stencilPassOpBack = increment ? kStencilOpIncrSat : kStencilOpDecrSat;
    state.padding = 0;
    return state;
}

void ForgetSpriteMaskDeviceState()
{
    // The pointers are just dropped, not released. Being null, they make
    // CreateSpriteMaskDeviceState build new states on the next device.
    sprite_mask_nodes_detail::s_IncrementState = nullptr;
    sprite_mask_nodes_detail::s_DecrementState = nullptr;
}

void CreateSpriteMaskDeviceState(GfxDevice& device)
{
    using namespace sprite_mask_nodes_detail;
    // Made once per device: the graphics start and the device's own start both ask.
    if (s_IncrementState == nullptr)
        s_IncrementState = device.MakeStencilStateObject(MakeSpriteMaskStencilDescription(true));
    if (s_DecrementState == nullptr)
        s_DecrementState = device.MakeStencilStateObject(MakeSpriteMaskStencilDescription(false));
}

void CreateSpriteMaskMaterial()
{
    using namespace sprite_mask_nodes_detail;
    // A nonzero id is not enough, since the object behind it may have been destroyed; in that case
    // a new material is made.
    if (s_MaskMaterial != 0 && InstanceIdToObject(s_MaskMaterial) != nullptr)
        return;
    const ScriptMapper* mapper = GetScriptMapperPtr();
    Shader* shader = mapper != nullptr ? mapper->FindShader(core::string("Sprites/Mask")) : nullptr;
    if (shader == nullptr)
        shader = GetErrorShader();
    Material* material = shader != nullptr ? CreateMaterialForShader(shader, kBuiltinMaterialHideFlags) : nullptr;
    // If no material could be made the id stays 0, and the next call tries again.
    s_MaskMaterial = material != nullptr ? material->GetInstanceID() : 0;
}

// Expects a node that already holds the general renderer data, and adds the mask's part or
// overrides it. On true the node owns a record and has the cleanup that releases it; on false
// nothing of the mask's has been stored in it.
bool SpriteMask::FillRenderNode(RenderNode& node, PagedLinearBuffer& buffer, int32_t range) const
{
    if (m_CachedSprite == nullptr)
        return false;
    SpriteRenderNodeData* record = sprite_mask_nodes_detail::NewMaskRecord(buffer, m_CachedSprite->GetRenderData());
    if (record == nullptr)
        return false;
    node.customData = record;
    node.typeWordA = m_CachedSprite->GetSpriteID();
    // DrawSpriteMaskNode reads this word to choose between increment and decrement.
    node.typeWordC = range == kBackRange ? sprite_mask_nodes_detail::kMaskBackNodeWord : 0;
    // With any other sort point value the node keeps the bounds it got from the renderer.
    if (m_SpriteSortPoint == 1)
        SetNodeBoundsFromSprite(*m_CachedSprite, node, false, false);
    const uint64_t sorting = GetSortingData(range);
    // Both nodes of a pair start from the same renderer data. These two fields separate them:
    // without a custom range and outside groups, the back key is 0 and the front key 0xFFFFFFFF.
    node.sortingKey = static_cast<uint32_t>(sorting);
    node.sortingGroupWord = static_cast<uint32_t>(sorting >> 32);
    node.prepareDraw = &DrawSpriteMaskNode;
    node.batchDraw = nullptr;
    node.cleanup = &sprite_mask_nodes_detail::ReleaseMaskNode;
    node.typeFlags = 0;
    return true;
}

uint32_t SpriteMask::BuildRenderNode(RenderNode* nodes, const RenderNodePrepareContext& context)
{
    // Tested before the base call, so that no general node is built for a mask that has nothing to
    // draw or nowhere to put its record.
    if (m_CachedSprite == nullptr || context.buffer == nullptr)
        return kNoRenderNode;
    const uint32_t index = Renderer::BuildRenderNode(nodes, context);
    if (index == kNoRenderNode)
        return kNoRenderNode;
    if (!FillRenderNode(nodes[index], *context.buffer, kFrontRange))
        return kNoRenderNode;
    return index;
}

void PrepareSpriteMaskNodesMainThread(RenderNodePreparationContext& context)
{
    sprite_mask_nodes_detail::RunMaskPreparation(context, sprite_mask_nodes_detail::MaskPass::MainThread);
}

void HandBackSpriteMaskNodes(RenderNodePreparationContext& context)
{
    sprite_mask_nodes_detail::RunMaskPreparation(context, sprite_mask_nodes_detail::MaskPass::Job);
}

void DrawSpriteMaskNode(const RenderNode* nodes, uint32_t nodeIndex, int32_t passId, int32_t subMesh)
{
    if (nodes == nullptr || passId == -1)
        return;
    GfxDevice* device = GetGfxDeviceInstancePointer();
    if (device == nullptr)
        return;
    const RenderNode& node = nodes[nodeIndex];
    // The sprite's own uploaded buffers, drawn as they are: a mask has no colour or flip of its own.
    MeshDrawBuffers buffers;
    DrawRangeRecord range;
    if (!GetSpriteInstancedDraw(*device, node, uint32_t(passId), uint32_t(subMesh), buffers, range))
        return;
    // Brings in the node's property values, among them the texture and cutoff set by
    // UpdatePropertySheet, so it has to precede the draw.
    ApplySpriteNodeSheet(*device, node, subMesh);
    const bool back = node.typeWordC == sprite_mask_nodes_detail::kMaskBackNodeWord;
    const DeviceStencilState* state = back ? GetSpriteMaskIncrementState() : GetSpriteMaskDecrementState();
    if (state == nullptr)
        return;
    // The reference value 0 has no effect: the compare function always passes, and increment and
    // decrement do not use it.
    device->ApplyStencilState(state, 0);
    device->DrawGeometryWithBufferStride(buffers.indexBuffer, buffers.vertexStreams, buffers.strides, buffers.streamCount, &range, 1, buffers.declaration);
}

// Works on transforms, not masks, so it finds the mask through the game object. An entry with no
// hierarchy, transform, game object or mask is skipped and the rest still run.
void UpdateSpriteMaskTransforms(const TransformAccess* transforms, uint32_t count, int32_t frame)
{
    for (uint32_t i = 0; i < count; ++i)
    {
        TransformHierarchy* hierarchy = transforms[i].hierarchy;
        const uint32_t index = transforms[i].index;
        Transform* transform = hierarchy != nullptr ? hierarchy->transforms[index] : nullptr;
        GameObject* gameObject = transform != nullptr ? transform->GetGameObjectPtr() : nullptr;
        SpriteMask* mask = gameObject != nullptr ? gameObject->QueryComponent<SpriteMask>() : nullptr;
        if (mask == nullptr)
            continue;
        mask->UpdateTransformInfo(GetLocalToWorldMatrix(*hierarchy, index), GetWorldTransformType(*hierarchy, index), frame);
    }
}

void SpriteMask::InitializeClass()
{
    using namespace sprite_mask_nodes_detail;
    // The Contains tests keep a repeated class start-up from registering the same callback twice.
    CallbackArray<>& graphicsInitialized = GetGlobalCallbacks().engineGraphicsInitialized;
    if (!graphicsInitialized.Contains(&CreateMaskStateOnDevice))
        graphicsInitialized.Register(&CreateMaskStateOnDevice);
    GfxDeviceLifecycleCallbacks& lifecycle = GetGfxDeviceLifecycleCallbacks();
    if (!lifecycle.afterInitialization.Contains(&CreateMaskStateOnDevice))
        lifecycle.afterInitialization.Register(&CreateMaskStateOnDevice);
    if (!lifecycle.beforeCleanup.Contains(&ForgetSpriteMaskDeviceState))
        lifecycle.beforeCleanup.Register(&ForgetSpriteMaskDeviceState);
    // The two-nodes flag matches the back and front pair that RunMaskPreparation writes for an
    // item. The main-thread pass builds the nodes; the second function hands its items back.
    RegisterRenderNodePreparation(kRendererSpriteMask, &PrepareSpriteMaskNodesMainThread, &HandBackSpriteMaskNodes, nullptr,
        kRenderNodePreparationTwoNodesPerItem);
    RegisterRendererUpdateType(kRendererSpriteMask, 0, kMaskUpdateCallbacks);
}

void SpriteMask::CleanupClass()
{
    using namespace sprite_mask_nodes_detail;
    GetGfxDeviceLifecycleCallbacks().afterInitialization.Unregister(&CreateMaskStateOnDevice);
    GetGfxDeviceLifecycleCallbacks().beforeCleanup.Unregister(&ForgetSpriteMaskDeviceState);
    UnregisterRenderNodePreparation(kRendererSpriteMask);
    // Forgets the id, so a later CreateSpriteMaskMaterial starts afresh.
    s_MaskMaterial = 0;
}
