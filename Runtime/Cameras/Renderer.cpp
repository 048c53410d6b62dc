#include "Runtime/Cameras/Renderer.h"

#include <algorithm>

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/TagManager.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

ORVAN_IMPLEMENT_ABSTRACT_CLASS(Renderer, nullptr, nullptr, nullptr)

namespace
{
constexpr const char* kInvalidSortingLayerMessage =
    "Invalid layer id. Please use the unique id of the layer (which is not the same as its index in the list).";
}

Renderer::Renderer(MemLabelId label, ObjectCreationMode mode, RendererType type)
    : Orvan::Component(label, mode)
    , BaseRenderer(type)
    , m_Materials(label)
    , m_PerMaterialSheets(label)
{
    m_RendererData.flags |= (1u << kRendererMotionVectorsShift) | (1u << kRendererReflectionProbeUsageShift) | (1u << kRendererLightProbeUsageShift);
}

Renderer::~Renderer()
{
    if (m_CustomProperties != nullptr)
        m_CustomProperties->Release();
    m_CustomProperties = nullptr;
    ReleasePerMaterialSheets(0);
}

void Renderer::ReleasePerMaterialSheets(size_t from)
{
    for (size_t i = from; i < m_PerMaterialSheets.size(); ++i)
    {
        if (m_PerMaterialSheets[i] != nullptr)
            m_PerMaterialSheets[i]->Release();
        m_PerMaterialSheets[i] = nullptr;
    }
}

void Renderer::CheckConsistency()
{
    Orvan::Component::CheckConsistency();
    StaticBatchInfo& info = m_RendererData.staticBatchInfo;
    info.subMeshCount = static_cast<uint16_t>(std::min<size_t>(info.subMeshCount, m_Materials.size()));
}

void Renderer::ResetWithContext()
{
    SetMaterialCount(1);
}

void Renderer::SetEnabled(bool value)
{
    m_Enabled = value ? 1 : 0;
}

void Renderer::SetVisibleInScene(uint8_t visible)
{
    m_VisibleInScene = visible;
}

int32_t Renderer::GetLayer() const
{
    const GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr ? static_cast<int32_t>(gameObject->GetLayer()) : 0;
}

void Renderer::SetMaterialCount(int32_t count)
{
    const size_t n = static_cast<size_t>(std::max(count, 0));
    if (n == m_Materials.size())
        return;
    m_Materials.resize_initialized(n);
    if (!m_PerMaterialSheets.empty() && m_PerMaterialSheets.size() != n)
    {
        ReleasePerMaterialSheets(n);
        m_PerMaterialSheets.resize_initialized(n);
    }
    StaticBatchInfo& info = m_RendererData.staticBatchInfo;
    info.subMeshCount = static_cast<uint16_t>(std::min<size_t>(info.subMeshCount, n));
}

void Renderer::UpdateSortingKey()
{
    m_RendererData.sortingKey = ComputeSortingKey(m_SortingLayer, m_SortingOrder);
}

void Renderer::SetSortingLayerID(int32_t uniqueID)
{
    const TagManager* tags = GetTagManager();
    if (tags == nullptr || !tags->IsValidSortingLayerID(static_cast<uint32_t>(uniqueID)))
    {
        ErrorStringObject(kInvalidSortingLayerMessage, GetInstanceID());
        return;
    }
    m_SortingLayer = static_cast<int16_t>(tags->GetSortingLayerValueFromUniqueID(static_cast<uint32_t>(uniqueID)));
    UpdateSortingKey();
}

int32_t Renderer::GetSortingLayerID() const
{
    const TagManager* tags = GetTagManager();
    return tags != nullptr ? static_cast<int32_t>(tags->GetSortingLayerUniqueIDFromValue(m_SortingLayer)) : 0;
}

void Renderer::SetSortingLayerName(const char* name)
{
    const TagManager* tags = GetTagManager();
    SetSortingLayerID(tags != nullptr ? static_cast<int32_t>(tags->GetSortingLayerUniqueIDFromName(name)) : 0);
}

void Renderer::SetSortingOrder(int16_t order)
{
    if (order == m_SortingOrder)
        return;
    m_SortingOrder = order;
    UpdateSortingKey();
}

void Renderer::SetStaticBatchInfo(uint16_t firstSubMesh, uint16_t subMeshCount)
{
    m_RendererData.staticBatchInfo.firstSubMesh = firstSubMesh;
    m_RendererData.staticBatchInfo.subMeshCount = subMeshCount;
}

void Renderer::SetShadowCastingMode(uint32_t mode)
{
    m_RendererData.flags = (m_RendererData.flags & ~kRendererShadowCastingMask) | ((mode & 3u) << kRendererShadowCastingShift);
}

void Renderer::SetReceiveShadows(bool receive)
{
    m_RendererData.flags = receive ? (m_RendererData.flags | kRendererReceiveShadowsBit) : (m_RendererData.flags & ~kRendererReceiveShadowsBit);
}
