/*
 * Turns a run of visible sprite renderers into render nodes, on the main thread or in a job,
 * through one shared loop. The context carries the cursor, the node count and the outputs, so a
 * call starts at context.position and leaves it on the item that stopped the run. Each finished
 * node holds a mesh reference in a record taken from the arena, and its cleanup callback gives
 * that reference back. The job pass writes down the items it could not take, if the context has a
 * list for them.
 */
#include "Runtime/2D/Renderer/SpriteNodePreparation.h"

#include <new>

#include "Runtime/2D/Renderer/SpriteRenderNodes.h"
#include "Runtime/2D/Renderer/SpriteRenderer.h"
#include "Runtime/GfxDevice/MeshBuffers.h"
#include "Runtime/GfxDevice/SharedMeshData.h"
#include "Runtime/Graphics/Sprites/SlicedSpriteMesh.h"
#include "Runtime/Graphics/Sprites/SpriteRenderData.h"
#include "Runtime/Graphics/Sprites/Sprite.h"
#include "Runtime/Logging/LogAssert.h"

namespace
{
enum class PreparationThread
{
    MainThread,
    Job,
};

// Takes a mesh reference; null (with nothing held) when the mesh cannot make a node.
SharedMeshData* TakeDrawableMesh(SpriteRenderData& data, int32_t instanceID)
{
    // The reference is taken before the checks, so both failing paths must release it. A caller
    // that gets a mesh owes one release.
    SharedMeshData* mesh = data.AddMeshReference();
    if (mesh->m_SubMeshes.size() != 1 || mesh->GetIndexCount() == 0)
    {
        mesh->Release();
        WarningStringObject("Incomplete mesh data in Sprite. Please reimport or recreate the Sprite.", instanceID);
        return nullptr;
    }
    if (mesh->vertexData.GetVertexCount() == 0)
    {
        mesh->Release();
        return nullptr;
    }
    return mesh;
}

void PrepareSpriteNodes(RenderNodePreparationContext& context, PreparationThread pass)
{
    PagedLinearBuffer detached;
    detached.Reset();
    PagedLinearBuffer& arena = context.arena != nullptr ? *context.arena : detached;
    for (; context.position < context.itemCount; ++context.position)
    {
        // With an index list the cursor walks the list, not the items: indices {4, 7} and position
        // 1 give item 7.
        const uint32_t itemIndex = context.itemIndices != nullptr ? context.itemIndices[context.position] : context.position;
        const VisibleRendererItem& item = context.items[itemIndex];
        // The run of this type ends at the first renderer of another type.
        if (item.renderer == nullptr || item.renderer->GetRendererType() != kRendererSprite)
            break;
        auto& renderer = static_cast<SpriteRenderer&>(*item.renderer);
        if ((item.flags & kVisibleItemSkip) != 0 || renderer.GetCachedSprite() == nullptr)
            continue;
        if (pass == PreparationThread::MainThread)
        {
            if (!renderer.PrepareForDraw(false))
                continue;
        }
        else if (!renderer.PrepareForDraw(true) || !AreRenderNodeMaterialsReady(renderer))
        {
            // The item index is stored rather than the cursor, so the entry stays meaningful
            // without this context's index list.
            if (context.handedBack != nullptr)
                context.handedBack->push_back(itemIndex);
            continue;
        }
        SpriteRenderData* data = renderer.SelectRenderData();
        if (data == nullptr)
            continue;
        // Tested before a mesh reference is taken, so leaving here has nothing to release. The
        // break skips the increment, so the cursor stays on the item that found no room.
        if (context.nodeIndex >= context.nodeCapacity)
        {
            ErrorString("Render node queue is full; sprite renderers past its end are not drawn");
            break;
        }
        SharedMeshData* mesh = TakeDrawableMesh(*data, renderer.GetInstanceID());
        if (mesh == nullptr)
            continue;
        auto* record = static_cast<SpriteRenderNodeData*>(AllocateFromNodeBuffer(arena, sizeof(SpriteRenderNodeData)));
        if (record == nullptr)
        {
            // No node will own the mesh, so the reference goes back here. The node index has not
            // moved, and the next renderer uses the same slot.
            mesh->Release();
            continue;
        }

        RenderNode& node = context.nodes[context.nodeIndex];
        InitRenderNodeFromRenderer(renderer, node, context.lodFade);
        renderer.FillNodeSheets(node, arena);
        node.lodMask = item.lodMask;
        node.instanceID = renderer.GetInstanceID();
        // The new box is transformed by the node's world matrix, so this has to follow the node's
        // initialisation. Simple sprites take the box from the sprite, other draw modes from the
        // renderer's local box and the pivot.
        if (renderer.GetSpriteSortPoint() == 1)
        {
            const bool flipX = renderer.GetFlipX();
            const bool flipY = renderer.GetFlipY();
            if (renderer.GetDrawMode() == kSpriteDrawModeSimple)
                SetNodeBoundsFromSprite(*renderer.GetCachedSprite(), node, flipX, flipY);
            else
                SetNodeBoundsAroundPivot(node, renderer.GetTransformInfo().localAABB, renderer.GetCachedSprite()->m_Pivot, flipX, flipY);
        }
        if ((context.cullingFlags & kPreparationUsesLightProbes) != 0)
            renderer.SetupNodeLightProbes(node, context.lightProbes);
        if (pass == PreparationThread::MainThread)
            SetRenderNodeMaterials(renderer, arena, node);
        else
            SetRenderNodeMaterialsThreaded(renderer, arena, node);
        node.typeWordA = uint32_t(renderer.GetCachedSprite()->GetSpriteID());

        // The arena hands out raw bytes, so the record is constructed before its fields are set.
        // From the next line on the record carries the mesh reference, which ReleaseSpriteNode
        // returns.
        new (record) SpriteRenderNodeData();
        record->mesh = mesh;
        renderer.FillNodeRecord(*record, *data);
        node.customData = record;
        node.prepareDraw = &DrawSpriteDynamic;
        node.batchDraw = &DrawSpriteBatch;
        node.cleanup = &ReleaseSpriteNode;
        node.typeFlags = kSpriteNodeTypeFlags;
        // The slot counts as used from here on; an earlier exit leaves it to be overwritten.
        ++context.nodeIndex;
    }
}
}

void PrepareSpriteNodesMainThread(RenderNodePreparationContext& context)
{
    PrepareSpriteNodes(context, PreparationThread::MainThread);
}

void PrepareSpriteNodesJob(RenderNodePreparationContext& context)
{
    PrepareSpriteNodes(context, PreparationThread::Job);
}

void RegisterSpriteNodePreparation()
{
    RegisterRenderNodePreparation(kRendererSprite, &PrepareSpriteNodesMainThread, &PrepareSpriteNodesJob, nullptr, 0);
}
