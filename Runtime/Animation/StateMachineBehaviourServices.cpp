/*
 * Publishes one process-wide services pointer through an atomic, and lets a messenger remember its
 * Animator by instance ID, looked up again at each GetOwner call.
 */
#include "Runtime/Animation/StateMachineBehaviourMessenger.h"

#include <atomic>

#include "Runtime/Animation/Animator.h"
#include "Runtime/Objects/ObjectRegistry.h"

namespace smb_services_detail
{
std::atomic<const StateMachineBehaviourServices*> gStateMachineBehaviourServices{nullptr};
}

void SetStateMachineBehaviourServices(const StateMachineBehaviourServices* services)
{
    // Pairs with the acquire load in the getter: a thread that reads this pointer also sees what
    // was written to the services before they were set.
    smb_services_detail::gStateMachineBehaviourServices.store(services, std::memory_order_release);
}

const StateMachineBehaviourServices* GetStateMachineBehaviourServices()
{
    return smb_services_detail::gStateMachineBehaviourServices.load(std::memory_order_acquire);
}

void StateMachineBehaviourMessenger::SetOwner(const Animator* animator)
{
    ownerInstanceID = animator != nullptr ? animator->GetInstanceID() : 0;
}

Animator* StateMachineBehaviourMessenger::GetOwner() const
{
    return ownerInstanceID != 0 ? dynamic_object_cast<Animator>(InstanceIdToObject(ownerInstanceID)) : nullptr;
}
