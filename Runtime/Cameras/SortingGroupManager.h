#pragma once
// The registry of sorting groups: which group a renderer belongs to, the groups whose members
// changed, and once per frame one sorting record per top-level group for the culling pass. This
// player has no sorting-group component, so no group registers: renderers end with no group and
// the per-frame records stay empty. Main thread only.
#include <cstdint>

#include "Runtime/Cameras/SceneRenderData.h"
#include "Runtime/Core/DynamicArray.h"

class BaseRenderer;
class GameObject;
class Transform;

// What the manager reads of a group; a build with a sorting-group component supplies it.
class SortingGroup
{
public:
    virtual ~SortingGroup() = default;
    virtual bool IsActiveAndEnabled() const = 0;
    virtual uint32_t GetGroupID() const = 0;
    // The root group's ID tells whether the group is registered under a root.
    virtual uint32_t GetRootGroupID() const = 0;
    // kNoSortingGroupID at the top level.
    virtual uint32_t GetParentGroupID() const = 0;
    virtual int16_t GetSortingLayerValue() const = 0;
    virtual int16_t GetSortingOrder() const = 0;
    virtual Transform* GetGroupTransform() const = 0;
    virtual void UpdateSortingGroup() = 0;

    bool dirty = false;

private:
    friend class SortingGroupManager;
    SortingGroup* m_DirtyPrev = nullptr;
    SortingGroup* m_DirtyNext = nullptr;
};

class SortingGroupManager
{
public:
    SortingGroupManager();
    ~SortingGroupManager();
    SortingGroupManager(const SortingGroupManager&) = delete;
    SortingGroupManager& operator=(const SortingGroupManager&) = delete;

    // Nothing to do without groups.
    void UpdateSortingGroups();
    void CopySortingData(dynamic_array<SortingGroupEntry>& destination) const;
    void UpdateRendererSortingGroup(BaseRenderer& renderer, GameObject* gameObject);
    void ClearRendererSortingGroups(BaseRenderer& renderer) const;

    size_t GetGroupCount() const { return m_Groups.size(); }
    bool IsDirtyListEmpty() const { return m_DirtyHead.m_DirtyNext == &m_DirtyHead; }

    // The nearest active, registered group component on the game object or its ancestors; the
    // lookup is null in this player (no group type).
    using GroupLookup = SortingGroup* (*)(GameObject& gameObject);
    void SetGroupLookup(GroupLookup lookup) { m_Lookup = lookup; }

private:
    struct DirtyHead final : SortingGroup
    {
        bool IsActiveAndEnabled() const override { return false; }
        uint32_t GetGroupID() const override { return 0xFFFFFu; }
        uint32_t GetRootGroupID() const override { return 0xFFFFFu; }
        uint32_t GetParentGroupID() const override { return 0xFFFFFu; }
        int16_t GetSortingLayerValue() const override { return 0; }
        int16_t GetSortingOrder() const override { return 0; }
        Transform* GetGroupTransform() const override { return nullptr; }
        void UpdateSortingGroup() override {}
    };
    void MarkDirty(SortingGroup& group);

    dynamic_array<SortingGroup*> m_Groups{kMemDynamicArray};
    dynamic_array<SortingGroupEntry> m_SortingData{kMemDynamicArray};
    DirtyHead m_DirtyHead;
    GroupLookup m_Lookup = nullptr;
};

// Null before start-up and after shutdown.
SortingGroupManager* GetSortingGroupManager();
void CreateSortingGroupManager();
void DestroySortingGroupManager();
