#pragma once
// The render-node preparation of line and trail renderers, for the culling core's per-type
// passes: the same node as BuildRenderNode, built without the slot, on the main thread (which may
// load materials) or in a job (which hands renderers whose materials are not ready back).
#include <new>

#include "Runtime/Cameras/CullResults.h"
#include "Runtime/Cameras/RenderNode.h"
#include "Runtime/Cameras/RenderNodePreparation.h"
#include "Runtime/Graphics/Lines/LineGeometryPass.h"
#include "Runtime/Logging/LogAssert.h"

void RegisterLineNodePreparation();
void RegisterTrailNodePreparation();

// TRenderer offers StripRecord(), FillNodeSheets(node, arena), SetupNodeLightProbes(node,
// probes) and SetStripNodeCallbacks(node, record).
template<class TRenderer>
void PrepareStripNodes(RenderNodePreparationContext& context, RendererType type, bool mainThread)
{
    PagedLinearBuffer detached;
    detached.Reset();
    PagedLinearBuffer& arena = context.arena != nullptr ? *context.arena : detached;
    for (; context.position < context.itemCount; ++context.position)
    {
        const uint32_t itemIndex = context.itemIndices != nullptr ? context.itemIndices[context.position] : context.position;
        const VisibleRendererItem& item = context.items[itemIndex];
        // The run of this type ends at the first renderer of another type.
        if (item.renderer == nullptr || item.renderer->GetRendererType() != type)
            break;
        auto& renderer = static_cast<TRenderer&>(*item.renderer);
        if ((item.flags & kVisibleItemSkip) != 0 || renderer.StripRecord().vertexCount == 0)
            continue;
        if (!mainThread && !AreRenderNodeMaterialsReady(renderer))
        {
            if (context.handedBack != nullptr)
                context.handedBack->push_back(itemIndex);
            continue;
        }
        if (context.nodeIndex >= context.nodeCapacity)
        {
            ErrorString("Render node queue is full; line and trail renderers past its end are not drawn");
            break;
        }
        auto* record = static_cast<LineGeometryRecord*>(AllocateFromNodeBuffer(arena, sizeof(LineGeometryRecord)));
        if (record == nullptr)
            continue;
        RenderNode& node = context.nodes[context.nodeIndex];
        InitRenderNodeFromRenderer(renderer, node, context.lodFade);
        renderer.FillNodeSheets(node, arena);
        node.lodMask = item.lodMask;
        node.instanceID = renderer.GetInstanceID();
        if ((context.cullingFlags & kPreparationUsesLightProbes) != 0)
            renderer.SetupNodeLightProbes(node, context.lightProbes);
        if (mainThread)
            SetRenderNodeMaterials(renderer, arena, node);
        else
            SetRenderNodeMaterialsThreaded(renderer, arena, node);
        new (record) LineGeometryRecord(renderer.StripRecord());
        renderer.SetStripNodeCallbacks(node, record);
        ++context.nodeIndex;
    }
}
