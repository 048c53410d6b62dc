#include "Runtime/Animation/StateMachineBehaviourMessenger.h"

#include <atomic>

namespace smb_services_detail
{
std::atomic<const StateMachineBehaviourServices*> gStateMachineBehaviourServices{nullptr};
}

void SetStateMachineBehaviourServices(const StateMachineBehaviourServices* services)
{
    smb_services_detail::gStateMachineBehaviourServices.store(services, std::memory_order_release);
}

const StateMachineBehaviourServices* GetStateMachineBehaviourServices()
{
    return smb_services_detail::gStateMachineBehaviourServices.load(std::memory_order_acquire);
}
