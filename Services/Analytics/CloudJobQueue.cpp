/*
 * Runs jobs on one pthread that sleeps on a condition variable until the deque holds work or the
 * quit flag is set. All shared state is under m_Mutex, which is let go while a job runs. Shutdown
 * sets the flag, lets the worker empty the deque and joins it, after which Start can make a new
 * worker.
 */
#include "Services/Analytics/CloudJobQueue.h"

#include <algorithm>
#include <climits>

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Core/SanitizerBuild.h"

namespace OrvanEngine::Analytics
{
namespace
{
#if defined(ORVAN_ADDRESS_SANITIZER) || defined(ORVAN_THREAD_SANITIZER)
// Sanitizer builds grow every frame several times over.
constexpr size_t kStackSize = 512 * 1024;
#else
constexpr size_t kStackSize = 32 * 1024;
#endif
}

bool CloudJobQueue::Start()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (m_Started)
        return true;
    m_Quit = false;
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    // pthread_attr_setstacksize refuses a size below PTHREAD_STACK_MIN.
    pthread_attr_setstacksize(&attributes, std::max<size_t>(kStackSize, PTHREAD_STACK_MIN));
    const int error = pthread_create(&m_Thread, &attributes, &CloudJobQueue::WorkerEntry, this);
    pthread_attr_destroy(&attributes);
    if (error != 0)
    {
        ErrorString("Could not start the analytics worker thread.");
        return false;
    }
    pthread_setname_np(m_Thread, kThreadName);
    m_Started = true;
    return true;
}

void CloudJobQueue::Shutdown()
{
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        if (!m_Started)
            return;
        m_Quit = true;
    }
    m_Wake.notify_all();
    // Joined without the lock, because the worker needs it to take the remaining jobs. A job must
    // not call Shutdown, as the worker cannot join itself.
    pthread_join(m_Thread, nullptr);
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Started = false;
    m_Jobs.clear();
}

bool CloudJobQueue::Schedule(JobFunction function, void* userData)
{
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        if (!m_Started || m_Quit)
            return false;
        m_Jobs.push_back(Job{function, userData});
    }
    m_Wake.notify_one();
    return true;
}

bool CloudJobQueue::IsWorkerThread() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Started && pthread_equal(m_Thread, pthread_self()) != 0;
}

bool CloudJobQueue::IsRunning() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Started && !m_Quit;
}

void* CloudJobQueue::WorkerEntry(void* queue)
{
    static_cast<CloudJobQueue*>(queue)->WorkerLoop();
    return nullptr;
}

void CloudJobQueue::WorkerLoop()
{
    std::unique_lock<std::mutex> lock(m_Mutex);
    for (;;)
    {
        m_Wake.wait(lock, [this] { return m_Quit || !m_Jobs.empty(); });
        // Quit alone does not end the loop: with two jobs left, both still run before the worker
        // returns.
        if (m_Jobs.empty())
            return;
        const Job job = m_Jobs.front();
        m_Jobs.pop_front();
        // A running job may call Schedule, which takes this same non-recursive mutex.
        lock.unlock();
        job.function(job.userData);
        lock.lock();
    }
}
}
