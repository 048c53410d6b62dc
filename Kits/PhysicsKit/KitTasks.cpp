// Light tasks: reference counts, continuations and submission to the host's dispatcher.
#include "Kits/PhysicsKit/PhysicsKitTasks.h"

namespace physkit
{
void LightCpuTask::setContinuation(TaskManager& manager, BaseTask* continuation)
{
    m_TaskManager = &manager;
    m_Continuation = continuation;
    m_References.store(1, std::memory_order_release);
    if (continuation != nullptr)
        continuation->addReference();
}

void LightCpuTask::setContinuation(BaseTask* continuation)
{
    if (continuation == nullptr || continuation->getTaskManager() == nullptr)
        return;
    setContinuation(*continuation->getTaskManager(), continuation);
}

void LightCpuTask::addReference()
{
    m_References.fetch_add(1, std::memory_order_acq_rel);
}

void LightCpuTask::removeReference()
{
    if (m_References.fetch_sub(1, std::memory_order_acq_rel) == 1 && m_TaskManager != nullptr)
        m_TaskManager->submitTask(*this);
}

void LightCpuTask::release()
{
    // Taken first: the continuation may run, and this task be reused, as soon as it is told.
    BaseTask* continuation = m_Continuation;
    m_Continuation = nullptr;
    if (continuation != nullptr)
        continuation->removeReference();
}
}
