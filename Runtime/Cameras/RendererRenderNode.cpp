// The renderer's common part of its render node, and its property sheets.
#include "Runtime/Cameras/LightProbeProxyVolumeSelection.h"
#include "Runtime/Cameras/RenderNode.h"
#include "Runtime/Cameras/Renderer.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

namespace
{
// A list of 249 sheets still uses the stack array; 250 or more go to temporary heap memory.
constexpr int32_t kStackSheetListLimit = 250;
}

// Fills the slot context.nodeIndex of the caller's array and returns that same index.
uint32_t Renderer::BuildRenderNode(RenderNode* nodes, const RenderNodePrepareContext& context)
{
    RenderNode& node = nodes[context.nodeIndex];
    const uint8_t lodMask = GetLODMask();
    InitRenderNodeFromRenderer(*this, node, context.lodFade);
    PagedLinearBuffer detached;
    detached.Reset();
    PagedLinearBuffer& buffer = context.buffer != nullptr ? *context.buffer : detached;
    SetNodePerMaterialSheets(node, buffer);
    node.lodMask = lodMask;
    node.instanceID = GetInstanceID();
    const int32_t proxyVolumeIndex = FindLightProbeProxyVolumeIndex(GetLightProbeProxyVolumeFrameState(), *this);
    SetupRenderNodeLightProbes(m_ProbeAnchor, m_CachedTetrahedronIndex, proxyVolumeIndex, context.lightProbes, node);
    SetRenderNodeMaterials(*this, buffer, node);
    // The draw callbacks and type fields are cleared so that a renderer type which sets none of
    // them does not inherit what the slot held before.
    node.customData = nullptr;
    node.prepareDraw = nullptr;
    node.alternateDraw = nullptr;
    node.batchDraw = nullptr;
    node.cleanup = nullptr;
    node.typeWordA = 0;
    node.typeWordB = 0;
    node.typeFlags = 0;
    node.typeWordC = 0;
    return context.nodeIndex;
}

void Renderer::SetNodePerMaterialSheets(RenderNode& node, PagedLinearBuffer& buffer) const
{
    // Without per-material sheets the shared sheet goes in as a list of one, even when it is null.
    if (m_PerMaterialSheets.empty())
    {
        ShaderPropertySheet* shared = m_CustomProperties;
        SetRenderNodePropertySheets(&shared, 1, buffer, node);
        return;
    }
    const int32_t count = static_cast<int32_t>(m_PerMaterialSheets.size());
    ShaderPropertySheet* onStack[kStackSheetListLimit];
    dynamic_array<ShaderPropertySheet*> onHeap(kMemTempAlloc);
    ShaderPropertySheet** list = onStack;
    if (count >= kStackSheetListLimit)
    {
        // When the list cannot be allocated the node is given no sheets here.
        if (!onHeap.resize_uninitialized(static_cast<size_t>(count)))
            return;
        list = onHeap.data();
    }
    // An empty slot falls back to the shared sheet: slots A, null, B with shared sheet C give A,
    // C, B.
    for (int32_t i = 0; i < count; ++i)
        list[i] = m_PerMaterialSheets[static_cast<size_t>(i)] != nullptr ? m_PerMaterialSheets[static_cast<size_t>(i)] : m_CustomProperties;
    SetRenderNodePropertySheets(list, count, buffer, node);
}

// Copy on write: the result is a sheet no one else holds, so the caller may change it. Null when
// the allocation fails.
ShaderPropertySheet* Renderer::GetOrCreatePropertyBlock()
{
    if (m_CustomProperties == nullptr)
    {
        m_CustomProperties = ORVAN_NEW(ShaderPropertySheet, kMemShader, kMemShader);
    }
    else if (m_CustomProperties->GetRefCount() > 1)
    {
        // Nodes of queued frames hold the shared one; they keep what they saw.
        ShaderPropertySheet* copy = ORVAN_NEW(ShaderPropertySheet, kMemShader, kMemShader, *m_CustomProperties);
        // The shared sheet is released only once the copy exists, so a failure leaves the
        // renderer's properties as they were.
        if (copy == nullptr)
            return nullptr;
        m_CustomProperties->Release();
        m_CustomProperties = copy;
    }
    return m_CustomProperties;
}

void Renderer::ClearCustomProperties()
{
    if (m_CustomProperties != nullptr)
        m_CustomProperties->Release();
    m_CustomProperties = nullptr;
}

void Renderer::SetMaterialPropertySheet(int32_t index, ShaderPropertySheet* sheet)
{
    // The slot list is sized on first use and again whenever the material count has changed. index
    // must be below that count.
    if (m_PerMaterialSheets.size() != m_Materials.size() && !m_PerMaterialSheets.resize_initialized(m_Materials.size()))
        return;
    ShaderPropertySheet*& slot = m_PerMaterialSheets[static_cast<size_t>(index)];
    // Retained before the old sheet is released: setting the same sheet again with one reference
    // would otherwise drop it to zero first.
    if (sheet != nullptr)
        sheet->Retain();
    if (slot != nullptr)
        slot->Release();
    slot = sheet;
}
