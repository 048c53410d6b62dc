#pragma once
// One frame's render nodes with the paged buffer their arrays come from. Clearing releases what
// every node holds: its cleanup callback first, then its property sheets, then its materials.
#include <cstdint>

#include "Runtime/Cameras/RenderNode.h"
#include "Runtime/Core/DynamicArray.h"

class RenderNodeQueue
{
public:
    explicit RenderNodeQueue(MemLabelId label = kMemTempJobAlloc);
    ~RenderNodeQueue();
    RenderNodeQueue(const RenderNodeQueue&) = delete;
    RenderNodeQueue& operator=(const RenderNodeQueue&) = delete;

    // Room for count more nodes without moving the array while they are built.
    bool Reserve(size_t count);
    // Builds the renderer's node at the end; false when the renderer adds none this frame.
    bool AddRenderer(BaseRenderer& renderer, float lodFade, const LightProbeContext* lightProbes = nullptr);
    void Clear();
    // Count default nodes at the end for a preparation pass to fill; null when they cannot be had.
    RenderNode* AppendNodes(size_t count);
    // Drops the nodes from count on that a pass reserved and did not fill (they hold nothing).
    void TruncateNodes(size_t count);

    size_t GetNodeCount() const { return m_Nodes.size(); }
    RenderNode* GetNodes() { return m_Nodes.data(); }
    const RenderNode* GetNodes() const { return m_Nodes.data(); }
    RenderNode& GetNode(size_t index) { return m_Nodes[index]; }
    PagedLinearBuffer& GetBuffer() { return m_Buffer; }
    int GetPageCount() const { return m_Pages.GetPageCount(); }

private:
    dynamic_array<RenderNode> m_Nodes;
    PageAllocator m_Pages;
    PagedLinearBuffer m_Buffer;
};
