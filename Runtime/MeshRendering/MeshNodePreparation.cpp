/*
 * Walks a run of visible mesh renderers and writes one render node for each that can be drawn. The
 * main-thread and job passes share one loop and differ in how they treat unready renderers: the
 * first uploads dirty meshes on the spot, the second hands the item back. Position and node index
 * live in the context, so the caller sees where the run stopped and how many nodes were filled.
 */
#include "Runtime/MeshRendering/MeshNodePreparation.h"

#include <new>

#include "Runtime/Cameras/RenderNodePreparation.h"
#include "Runtime/Cameras/RendererType.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/MeshRendering/MeshRenderNodes.h"
#include "Runtime/MeshRendering/MeshRenderer.h"

namespace
{
enum class PreparationThread
{
    MainThread,
    Job,
};

// A missing mesh counts as needing nothing, so the optional additional mesh can be passed without
// a test.
bool NeedsUpload(const Mesh* mesh)
{
    return mesh != nullptr && (mesh->GetUploadFlags() & (kMeshVerticesDirty | kMeshIndicesDirty)) != 0;
}

void PrepareMeshNodes(RenderNodePreparationContext& context, PreparationThread pass)
{
    PagedLinearBuffer detached;
    detached.Reset();
    PagedLinearBuffer& arena = context.arena != nullptr ? *context.arena : detached;
    for (; context.position < context.itemCount; ++context.position)
    {
        // With an index list, position counts through the list and the list names the item;
        // without one, position is the item's index.
        const uint32_t itemIndex = context.itemIndices != nullptr ? context.itemIndices[context.position] : context.position;
        const VisibleRendererItem& item = context.items[itemIndex];
        // The run of this type ends at the first renderer of another type.
        if (item.renderer == nullptr || item.renderer->GetRendererType() != kRendererMesh)
            break;
        auto& renderer = static_cast<MeshRenderer&>(*item.renderer);
        Mesh* mesh = renderer.GetCachedMesh();
        if ((item.flags & kVisibleItemSkip) != 0 || mesh == nullptr)
            continue;
        // A batched renderer's combined mesh already holds what it draws.
        const bool batched = renderer.GetRendererData().staticBatchInfo.subMeshCount != 0;
        Mesh* additional = batched ? nullptr : renderer.GetCachedAdditionalMesh();
        if (pass == PreparationThread::MainThread)
        {
            if (NeedsUpload(mesh))
                mesh->CreateMesh();
            if (NeedsUpload(additional))
                additional->CreateMesh();
        }
        else if (NeedsUpload(mesh) || NeedsUpload(additional) || !AreRenderNodeMaterialsReady(renderer))
        {
            // The item's own index is handed back, not its position in the list, so it can be
            // looked up in the items directly.
            if (context.handedBack != nullptr)
                context.handedBack->push_back(itemIndex);
            continue;
        }
        // Tested only once an item is known to need a node, so skipped items at the end of the run
        // do not raise the error. Position stays on the item that did not fit.
        if (context.nodeIndex >= context.nodeCapacity)
        {
            ErrorString("Render node queue is full; mesh renderers past its end are not drawn");
            break;
        }
        auto* data = static_cast<MeshRenderingData*>(AllocateFromNodeBuffer(arena, sizeof(MeshRenderingData)));
        if (data == nullptr)
            continue;
        RenderNode& node = context.nodes[context.nodeIndex];
        const LightProbeContext* probes = (context.cullingFlags & kPreparationUsesLightProbes) != 0 ? context.lightProbes : nullptr;
        // The general renderer fields are filled first; FillMeshRenderNode then adds the mesh, its
        // data and the draw callbacks.
        renderer.FillPreparedNode(node, arena, context.lodFade, item.lodMask, probes, pass == PreparationThread::Job);
        new (data) MeshRenderingData();
        FillMeshRenderNode(node, *data, *mesh, additional);
        node.typeFlags = batched ? 1u : 3u;
        // Moves on only after a node is complete, so nodes stay contiguous: of three items with
        // the middle one skipped, the first and third take neighbouring slots.
        ++context.nodeIndex;
    }
}
}

void PrepareMeshNodesMainThread(RenderNodePreparationContext& context)
{
    PrepareMeshNodes(context, PreparationThread::MainThread);
}

void PrepareMeshNodesJob(RenderNodePreparationContext& context)
{
    PrepareMeshNodes(context, PreparationThread::Job);
}

void RegisterMeshNodePreparation()
{
    // Both passes are registered under the renderer type the loop tests for, which is what makes
    // its cast to MeshRenderer valid.
    RegisterRenderNodePreparation(kRendererMesh, &PrepareMeshNodesMainThread, &PrepareMeshNodesJob, nullptr, 0);
}
