#pragma once
// Per renderer type, the functions that turn visible renderers into render nodes: one for the
// main thread and one for job workers, which hands back to the main thread what it cannot
// prepare without loading or uploading.
#include <cstdint>

#include "Runtime/Cameras/CullResults.h"
#include "Runtime/Cameras/RenderNode.h"
#include "Runtime/Cameras/RenderNodeQueue.h"
#include "Runtime/Core/DynamicArray.h"

// Bit of VisibleRendererItem::flags: the item is not rendered.
inline constexpr uint8_t kVisibleItemSkip = 0x20;
// Bit of RenderNodePreparationContext::cullingFlags: light probes are used.
inline constexpr uint32_t kPreparationUsesLightProbes = 1u << 1;

struct RenderNodePreparationContext
{
    // Nodes are written at nodeIndex onwards, never at nodeCapacity or beyond.
    RenderNode* nodes = nullptr;
    uint32_t nodeCapacity = 0;
    uint32_t nodeIndex = 0;
    // The culled items and the run of their indices still to do, from position to itemCount.
    const VisibleRendererItem* items = nullptr;
    const uint32_t* itemIndices = nullptr;
    uint32_t itemCount = 0;
    uint32_t position = 0;
    // The per-type records and the node arrays come from this buffer of the preparing thread.
    PagedLinearBuffer* arena = nullptr;
    float lodFade = 0.0f;
    uint32_t cullingFlags = 0;
    const LightProbeContext* lightProbes = nullptr;
    // Item indices handed back to the main-thread pass.
    dynamic_array<uint32_t>* handedBack = nullptr;
};

inline constexpr uint32_t kRenderNodePreparationTypeCount = kRenderNodeTypeTableSize;
// Preparation flag: every item of the type makes two nodes. The queue is sized with two slots per
// such item, so a build never grows the node storage under the nodes being written.
inline constexpr uint32_t kRenderNodePreparationTwoNodesPerItem = 1u;

// Kept in the render-node queue's per-type table, so the queue's build uses them. Types at or
// beyond the table are refused (false).
bool RegisterRenderNodePreparation(uint32_t rendererType, RenderNodePreparationFunction mainThread, RenderNodePreparationFunction job,
    void (*extra)(), uint32_t flags);
void UnregisterRenderNodePreparation(uint32_t rendererType);
// The registered functions of a type; an empty entry when none are.
const RenderNodePreparationEntry& GetRenderNodePreparation(uint32_t rendererType);
