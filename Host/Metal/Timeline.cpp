/*
 * Runs submitted work one item at a time on a thread that Submit starts on first use. One
 * condition variable serves both the worker and the threads waiting for idle, hence notify_all
 * throughout.
 */
#include "Host/Metal/Timeline.h"

#include <pthread.h>

namespace host::metal
{
GpuTimeline::~GpuTimeline()
{
    {
        std::lock_guard lock(m_Mutex);
        m_Stopping = true;
    }
    m_Changed.notify_all();
    if (m_Thread.joinable())
        m_Thread.join();
}

void GpuTimeline::Submit(std::function<void()> work)
{
    {
        std::lock_guard lock(m_Mutex);
        m_Work.push_back(std::move(work));
        if (!m_Thread.joinable())
            m_Thread = std::thread([this] { Run(); });
    }
    m_Changed.notify_all();
}

void GpuTimeline::WaitUntilIdle()
{
    std::unique_lock lock(m_Mutex);
    m_Changed.wait(lock, [this] { return m_Work.empty() && !m_Busy; });
}

void GpuTimeline::Run()
{
    pthread_setname_np(pthread_self(), "HostMetalGPU");
    std::unique_lock lock(m_Mutex);
    for (;;)
    {
        m_Changed.wait(lock, [this] { return m_Stopping || !m_Work.empty(); });
        // Stopping alone does not end the loop; queued work is finished first.
        if (m_Work.empty())
            return;
        std::function<void()> work = std::move(m_Work.front());
        m_Work.pop_front();
        m_Busy = true;
        // Unlocked while running, so work may itself call Submit.
        lock.unlock();
        work();
        // Destroys the captures while still busy and unlocked, so they are gone before
        // WaitUntilIdle returns.
        work = nullptr;
        lock.lock();
        m_Busy = false;
        m_Changed.notify_all();
    }
}
}
