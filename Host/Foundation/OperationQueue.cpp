/*
 * Runs queued operations on worker threads that are started on demand and kept until destruction.
 * One mutex guards the queue, the counters and the closing flag. Operations are taken in the order
 * added, so with a limit of 1 they also run one after another in that order.
 */
#include "Host/Foundation/OperationQueue.h"

#include <algorithm>

namespace host::foundation
{
OperationQueue::OperationQueue(std::string name, int maxConcurrent)
    : m_Name(std::move(name)), m_MaxConcurrent(std::max(maxConcurrent, 1))
{
}

OperationQueue::~OperationQueue()
{
    {
        std::lock_guard lock(m_Mutex);
        m_Closing = true;
    }
    m_Work.notify_all();
    for (auto& thread : m_Threads)
        thread.join();
}

void OperationQueue::AddOperation(std::function<void()> operation)
{
    {
        std::lock_guard lock(m_Mutex);
        m_Pending.push_back(std::move(operation));
        // Threads start on demand, up to the concurrency limit.
        if (int(m_Pending.size()) > m_IdleThreads && int(m_Threads.size()) < m_MaxConcurrent)
            m_Threads.emplace_back([this] { WorkerLoop(); });
    }
    m_Work.notify_one();
}

void OperationQueue::WaitUntilAllOperationsAreFinished()
{
    // Running operations count too, so an operation that calls this on its own queue would wait
    // for itself forever.
    std::unique_lock lock(m_Mutex);
    m_Idle.wait(lock, [this] { return m_Pending.empty() && m_Running == 0; });
}

void OperationQueue::WorkerLoop()
{
    std::unique_lock lock(m_Mutex);
    for (;;)
    {
        // AddOperation compares this count with the queue: one pending operation and one idle
        // worker start no new thread, two pending do if the limit allows.
        ++m_IdleThreads;
        m_Work.wait(lock, [this] { return m_Closing || !m_Pending.empty(); });
        --m_IdleThreads;
        // Tests the queue and not the closing flag, so operations still waiting at destruction are
        // run first.
        if (m_Pending.empty())
            return;    // closing with nothing left
        auto operation = std::move(m_Pending.front());
        m_Pending.pop_front();
        ++m_Running;
        // Unlocked while the operation runs, so it can add further operations and other workers
        // can proceed.
        lock.unlock();
        operation();
        lock.lock();
        --m_Running;
        if (m_Pending.empty() && m_Running == 0)
            m_Idle.notify_all();
    }
}
}
