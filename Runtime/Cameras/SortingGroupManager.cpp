#include "Runtime/Cameras/SortingGroupManager.h"

#include "Runtime/Cameras/BaseRenderer.h"
#include "Runtime/Core/RuntimeInitialize.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Transform/Transform.h"

namespace
{
SortingGroupManager* gSortingGroupManager = nullptr;

uint32_t SortingKey(int16_t layerValue, int16_t order)
{
    return (uint32_t(int32_t(layerValue) + 0x8000) << 16) | uint32_t(int32_t(order) + 0x8000);
}

void InitializeSortingGroupManager(void*) { CreateSortingGroupManager(); }
void CleanupSortingGroupManager(void*) { DestroySortingGroupManager(); }
RuntimeInitRegistration s_SortingGroupRegistration(&InitializeSortingGroupManager, &CleanupSortingGroupManager, kRuntimeInitOrderDefault);
}

SortingGroupManager::SortingGroupManager()
{
    m_DirtyHead.m_DirtyPrev = m_DirtyHead.m_DirtyNext = &m_DirtyHead;
}

SortingGroupManager::~SortingGroupManager()
{
    while (!IsDirtyListEmpty())
    {
        SortingGroup* group = m_DirtyHead.m_DirtyNext;
        m_DirtyHead.m_DirtyNext = group->m_DirtyNext;
        group->m_DirtyPrev = group->m_DirtyNext = nullptr;
    }
}

void SortingGroupManager::MarkDirty(SortingGroup& group)
{
    group.dirty = true;
    if (group.GetRootGroupID() == kNoSortingGroupID)
        return;
    if (group.m_DirtyNext != nullptr)
    {
        group.m_DirtyPrev->m_DirtyNext = group.m_DirtyNext;
        group.m_DirtyNext->m_DirtyPrev = group.m_DirtyPrev;
    }
    group.m_DirtyPrev = m_DirtyHead.m_DirtyPrev;
    group.m_DirtyNext = &m_DirtyHead;
    m_DirtyHead.m_DirtyPrev->m_DirtyNext = &group;
    m_DirtyHead.m_DirtyPrev = &group;
}

void SortingGroupManager::UpdateSortingGroups()
{
    if (m_Groups.empty())
        return;
    for (SortingGroup* group = m_DirtyHead.m_DirtyNext; group != &m_DirtyHead;)
    {
        SortingGroup* next = group->m_DirtyNext;
        group->UpdateSortingGroup();
        group = next;
    }
    m_SortingData.resize_initialized(m_Groups.size());
    for (size_t i = 0; i < m_Groups.size(); ++i)
    {
        const SortingGroup* group = m_Groups[i];
        if (group == nullptr || group->GetParentGroupID() != kNoSortingGroupID)
            continue;
        Transform* transform = group->GetGroupTransform();
        const Vector3f position = transform != nullptr ? transform->GetPosition() : Vector3f(0, 0, 0);
        m_SortingData[i] = SortingGroupEntry{AABB(position, Vector3f(1, 1, 1)), SortingKey(group->GetSortingLayerValue(), group->GetSortingOrder())};
    }
}

void SortingGroupManager::CopySortingData(dynamic_array<SortingGroupEntry>& destination) const
{
    destination.assign(m_SortingData.begin(), m_SortingData.end());
}

void SortingGroupManager::ClearRendererSortingGroups(BaseRenderer& renderer) const
{
    for (int32_t range = 0; range < renderer.GetSortingRangeCount(); ++range)
        renderer.SetSortingGroupID(kNoSortingGroupID, range);
}

void SortingGroupManager::UpdateRendererSortingGroup(BaseRenderer& renderer, GameObject* gameObject)
{
    const uint32_t id = renderer.GetSortingGroupID(0);
    if (id == kNoSortingGroupID)
    {
        SortingGroup* group = m_Lookup != nullptr && gameObject != nullptr ? m_Lookup(*gameObject) : nullptr;
        if (group == nullptr)
            ClearRendererSortingGroups(renderer);
        else
            MarkDirty(*group);
        return;
    }
    if (id < m_Groups.size() && m_Groups[id] != nullptr)
        MarkDirty(*m_Groups[id]);
}

SortingGroupManager* GetSortingGroupManager() { return gSortingGroupManager; }

void CreateSortingGroupManager()
{
    if (gSortingGroupManager == nullptr)
        gSortingGroupManager = ORVAN_NEW(SortingGroupManager, kMemManager);
}

void DestroySortingGroupManager()
{
    ORVAN_DELETE(gSortingGroupManager, kMemManager);
    gSortingGroupManager = nullptr;
}
