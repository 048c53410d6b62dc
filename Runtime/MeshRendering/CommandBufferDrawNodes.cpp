/*
 * Turns the draw records of a command buffer into render nodes at the end of a queue and reports,
 * for each record, the index of its node or -1 when it draws nothing. A record's renderer builds
 * its own node; without one, the record's mesh gets a node filled here. The functions are reached
 * through pointers in the execution services, so a caller creates a queue, builds nodes into it,
 * reads its node array with the reported indices and destroys the queue through the same table.
 */
#include "Runtime/MeshRendering/CommandBufferDrawNodes.h"

#include <new>

#include "Runtime/Cameras/RenderNode.h"
#include "Runtime/Cameras/RenderNodeQueue.h"
#include "Runtime/Cameras/Renderer.h"
#include "Runtime/Core/StringFormat.h"
#include "Runtime/Graphics/CommandBuffer/CommandExecutionServices.h"
#include "Runtime/Graphics/CommandBuffer/CommandStreamExecution.h"
#include "Runtime/Graphics/CommandBuffer/RenderingCommandBuffer.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Logging/LogMessageOnce.h"
#include "Runtime/MeshRendering/MeshRenderNodes.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Shaders/Material.h"

namespace
{
namespace cbnodes
{
// A slot that draws nothing and holds nothing.
void ClearDrawNode(RenderNode& node)
{
    node = RenderNode();
}

int32_t BuildRendererNode(RenderNodeQueue& queue, Renderer& renderer, uint32_t slot)
{
    RenderNodePrepareContext context;
    context.nodeIndex = slot;
    context.buffer = &queue.GetBuffer();
    context.queue = &queue;
    const uint32_t built = renderer.BuildRenderNode(queue.GetNodes(), context);
    if (built != kNoRenderNode)
        return int32_t(built);
    // A renderer that adds nothing may still have taken references before it gave up.
    ReleaseRenderNodeReferences(queue.GetNode(slot));
    // The references must be released first, because clearing the node overwrites the fields that
    // lead to them.
    ClearDrawNode(queue.GetNode(slot));
    return -1;
}

int32_t BuildMeshNode(RenderNodeQueue& queue, Mesh& mesh, uint32_t slot)
{
    // Pending vertex or index changes are uploaded now, before the node takes the mesh's draw
    // data.
    if ((mesh.GetUploadFlags() & (kMeshVerticesDirty | kMeshIndicesDirty)) != 0)
        mesh.CreateMesh();
    auto* data = static_cast<MeshRenderingData*>(AllocateFromNodeBuffer(queue.GetBuffer(), sizeof(MeshRenderingData)));
    if (data == nullptr)
        return -1;
    // The node buffer gives raw storage, so the object has to be constructed before
    // FillMeshRenderNode calls Init on it.
    new (data) MeshRenderingData();
    RenderNode& node = queue.GetNode(slot);
    node.worldMatrix.SetIdentity();
    FillMeshRenderNode(node, *data, mesh, nullptr);
    // The batch draw is for queues the batcher sorts; this node is drawn on its own.
    node.batchDraw = nullptr;
    return int32_t(slot);
}

void BuildDrawNodes(RenderNodeQueue& queue, const CommandDrawRecord* records, size_t count, Material* const* materials, size_t materialCount,
    int32_t* outIndices)
{
    // Record i owns slot first + i even when it draws nothing: with 10 nodes queued, record 2 gets
    // slot 12 whatever became of records 0 and 1.
    const size_t first = queue.GetNodeCount();
    if (!queue.EnsureNodeCount(first + count))
    {
        // Without room for the whole run nothing is built, but each output is still written so
        // that the caller reads no stale index.
        for (size_t i = 0; i < count; ++i)
            outIndices[i] = -1;
        return;
    }
    for (size_t i = 0; i < count; ++i)
    {
        const CommandDrawRecord& record = records[i];
        const auto slot = uint32_t(first + i);
        outIndices[i] = -1;
        // An index that is negative or past the list gives no material, and the record is then
        // skipped even if it names a renderer.
        Material* material =
            record.materialIndex >= 0 && size_t(record.materialIndex) < materialCount ? materials[size_t(record.materialIndex)] : nullptr;
        if (material == nullptr)
            continue;
        // A renderer takes precedence: the mesh ID is looked at only when the renderer ID is 0 or
        // does not resolve to a renderer.
        auto* renderer = record.rendererInstanceID != 0 ? dynamic_object_cast<Renderer>(InstanceIdToObject(record.rendererInstanceID)) : nullptr;
        if (renderer != nullptr)
        {
            outIndices[i] = BuildRendererNode(queue, *renderer, slot);
            continue;
        }
        auto* mesh = record.meshInstanceID != 0 ? dynamic_object_cast<Mesh>(InstanceIdToObject(record.meshInstanceID)) : nullptr;
        if (mesh == nullptr)
            continue;
        if ((record.flags & kDrawRecordInstanced) != 0 && !material->GetEnableInstancingVariants())
        {
            LogMessageOnce(FormatString(kMaterialWithoutInstancingFormat, material->GetName()), kError, material->GetInstanceID());
            continue;
        }
        outIndices[i] = BuildMeshNode(queue, *mesh, slot);
    }
}

RenderNodeQueue* CreateDrawNodeQueue()
{
    return ORVAN_NEW(RenderNodeQueue, kMemTempAlloc, kMemTempAlloc);
}

void DestroyDrawNodeQueue(RenderNodeQueue* queue)
{
    // The label has to be the one CreateDrawNodeQueue allocated with.
    ORVAN_DELETE(queue, kMemTempAlloc);
}

const RenderNode* DrawNodesOf(RenderNodeQueue& queue)
{
    return queue.GetNodes();
}
}
}

void InstallCommandBufferDrawNodes()
{
    CommandExecutionServices& services = GetCommandExecutionServices();
    services.buildDrawNodes = &cbnodes::BuildDrawNodes;
    services.createNodeQueue = &cbnodes::CreateDrawNodeQueue;
    services.destroyNodeQueue = &cbnodes::DestroyDrawNodeQueue;
    services.queueNodes = &cbnodes::DrawNodesOf;
}
