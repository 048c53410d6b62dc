/*
 * Shares a phase's tasks among threads through one atomic counter, so each index is handed out
 * once.
 */
#include "Kits/GIKit/KitThreadGroup.h"

namespace Enlighten
{
void TaskWorker::BeginPhase(size_t taskCount, Task task, void* userData)
{
    m_Count = task != nullptr ? taskCount : 0;
    m_Task = task;
    m_UserData = userData;
    m_Next.store(0, std::memory_order_release);
}

bool TaskWorker::Step(int32_t threadIndex)
{
    // The counter runs on past the count, so late callers simply get false.
    const size_t index = m_Next.fetch_add(1, std::memory_order_acq_rel);
    if (index >= m_Count)
        return false;
    m_Task(m_UserData, index, threadIndex);
    return true;
}

bool ExecuteTaskStep(TaskWorker* worker, int32_t threadIndex)
{
    return worker != nullptr && worker->Step(threadIndex);
}
}
