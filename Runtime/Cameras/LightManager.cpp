/*
 * Keeps lights in a circular doubly linked list and refreshes those whose transforms moved. Adding
 * a light links it in front of the sentinel and subscribes its transform to a change system;
 * ProcessTransformChanges later collects the changed transforms and calls back the matching
 * lights. The list links entries without owning them. Change tracking needs the dispatch to exist
 * when the manager is constructed, since the system is registered only there.
 */
#include "Runtime/Cameras/LightManager.h"

#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformChangeDispatch.h"
#include "Runtime/Transform/TransformHierarchy.h"

namespace
{
LightManager* gLightManager = nullptr;
}

LightManagerEntry::~LightManagerEntry()
{
    if (IsRegistered() && m_Owner != nullptr)
    {
        // The transform may be gone with the light: only the link is undone here.
        LightManager* owner = m_Owner;
        // Unlink clears m_Owner, so the count is lowered through the copy taken before it.
        Unlink();
        --owner->m_Count;
    }
}

// Leaves m_Count alone: a caller that keeps the manager alive has to lower it. Calling this on an
// unlisted entry does nothing.
void LightManagerEntry::Unlink()
{
    if (m_Next == nullptr)
        return;
    m_Prev->m_Next = m_Next;
    m_Next->m_Prev = m_Prev;
    m_Prev = m_Next = nullptr;
    m_Owner = nullptr;
}

LightManager::LightManager()
{
    // An empty ring points at itself, so linking and unlinking need no null checks on the
    // neighbours.
    m_Head.m_Prev = m_Head.m_Next = &m_Head;
    if (TransformChangeDispatch* dispatch = GetTransformChangeDispatch())
        m_ChangeSystem = dispatch->RegisterSystem(kChangeSystemName, kChangeKinds);
}

LightManager::~LightManager()
{
    // The lights outlive this loop unregistered, so their own destructors will not reach back into
    // a destroyed manager.
    while (m_Head.m_Next != &m_Head)
        m_Head.m_Next->Unlink();
    m_Head.m_Owner = nullptr;
    m_Count = 0;
    // The sentinel's base destructor runs after this body; null links make it count as
    // unregistered there.
    m_Head.m_Prev = m_Head.m_Next = nullptr;
    if (TransformChangeDispatch* dispatch = GetTransformChangeDispatch())
        dispatch->UnregisterSystem(m_ChangeSystem);
}

void LightManager::SetInterest(const LightManagerEntry& light, bool on) const
{
    TransformChangeDispatch* dispatch = GetTransformChangeDispatch();
    Transform* transform = light.GetLightTransform();
    if (dispatch == nullptr || m_ChangeSystem < 0 || transform == nullptr)
        return;
    const TransformAccess access = transform->GetTransformAccess();
    if (access.hierarchy != nullptr)
        dispatch->SetSystemInterested(*access.hierarchy, access.index, m_ChangeSystem, on);
}

void LightManager::AddLight(LightManagerEntry& light)
{
    if (light.IsRegistered())
    {
        light.Unlink();
        --m_Count;
    }
    light.m_Owner = this;
    light.m_Prev = m_Head.m_Prev;
    light.m_Next = &m_Head;
    m_Head.m_Prev->m_Next = &light;
    m_Head.m_Prev = &light;
    ++m_Count;
    SetInterest(light, true);
}

void LightManager::RemoveLight(LightManagerEntry& light)
{
    if (light.IsRegistered())
    {
        light.Unlink();
        --m_Count;
    }
    SetInterest(light, false);
}

bool LightManager::IsTransformUpToDate(const LightManagerEntry& light) const
{
    if (!light.IsRegistered())
        return false;
    Transform* transform = light.GetLightTransform();
    if (transform == nullptr || m_ChangeSystem < 0)
        return true;
    const TransformAccess access = transform->GetTransformAccessUnsynced();
    if (access.hierarchy == nullptr)
        return true;
    // Each system owns one bit of the mask: with system 3 the test is against 8, and a set bit
    // means a change still to be processed.
    return (access.hierarchy->systemChanged[access.index] & (1ull << m_ChangeSystem)) == 0;
}

void LightManager::ProcessTransformChanges()
{
    TransformChangeDispatch* dispatch = GetTransformChangeDispatch();
    if (dispatch == nullptr || !dispatch->HasPendingChanges(m_ChangeSystem))
        return;
    dynamic_array<TransformAccess> changed(kMemTempAlloc);
    dispatch->GetChangedTransforms(m_ChangeSystem, changed);
    for (const TransformAccess& access : changed)
    {
        Transform* transform = access.hierarchy->transforms[access.index];
        if (transform == nullptr)
            continue;
        // Lights are few: the list is walked for the light on this transform.
        for (LightManagerEntry* light = First(); light != nullptr; light = Next(*light))
            if (light->GetLightTransform() == transform)
            {
                // The walk ends right after the callback, so it does not follow this entry's links
                // again.
                light->OnLightTransformChanged();
                break;
            }
    }
}

LightManagerEntry* LightManager::First() const
{
    return m_Head.m_Next != &m_Head ? m_Head.m_Next : nullptr;
}

LightManagerEntry* LightManager::Next(const LightManagerEntry& light) const
{
    // The sentinel becomes null here, which ends the walk; an unlisted entry also gives null.
    return light.m_Next != &m_Head ? light.m_Next : nullptr;
}

void CreateLightManager()
{
    if (gLightManager == nullptr)
        gLightManager = ORVAN_NEW(LightManager, kMemRenderer);
}

void DestroyLightManager()
{
    ORVAN_DELETE(gLightManager, kMemRenderer);
    gLightManager = nullptr;
}

LightManager* GetLightManager() { return gLightManager; }
