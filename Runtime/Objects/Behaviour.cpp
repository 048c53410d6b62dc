/*
 * Keeps a behaviour's membership in the update lists in step with its enabled flag and active
 * state. Awakening and enabling go through UpdateEnabledState, while Deactivate leaves the lists
 * directly.
 */
#include "Runtime/Objects/Behaviour.h"

#include "Runtime/Objects/BehaviourManager.h"
#include "Runtime/Objects/GameObject.h"

namespace
{
void InitializeBehaviourClass()
{
    CreateBehaviourManagers();
}

void CleanupBehaviourClass()
{
    DestroyBehaviourManagers();
}
}

ORVAN_IMPLEMENT_ABSTRACT_CLASS(Behaviour, &InitializeBehaviourClass, nullptr, &CleanupBehaviourClass)

void Behaviour::UpdateEnabledState(bool active)
{
    // The membership flag makes repeated calls harmless: the enter and leave hooks run only on a
    // real change, so they stay paired.
    const bool should = active && m_Enabled != 0;
    if (should && !m_IsInUpdateLists)
    {
        AdvanceComponentStateEpoch();
        m_IsInUpdateLists = true;
        EnterUpdateLists();
    }
    else if (!should && m_IsInUpdateLists)
    {
        AdvanceComponentStateEpoch();
        m_IsInUpdateLists = false;
        LeaveUpdateLists();
    }
}

void Behaviour::SetEnabled(bool value)
{
    if (value == (m_Enabled != 0))
        return;
    m_Enabled = value ? 1 : 0;
    // On an inactive behaviour this changes only the stored flag.
    UpdateEnabledState(IsActive());
}

void Behaviour::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Orvan::Component::AwakeAfterLoad(mode);
    UpdateEnabledState(IsActive());
}

void Behaviour::Deactivate(DeactivateReason)
{
    if (m_IsInUpdateLists)
    {
        AdvanceComponentStateEpoch();
        m_IsInUpdateLists = false;
        LeaveUpdateLists();
    }
}
