#pragma once
// The analytics services' worker: one thread ("CloudJob") that runs scheduled jobs one at a time
// in the order they were scheduled, so that the containers, files and the dispatch state it works
// on need no locks. Jobs may be scheduled from any thread, also from a running job.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <pthread.h>

#include "Runtime/Jobs/JobGroupHandle.h"

namespace OrvanEngine::Analytics
{
class CloudJobQueue
{
public:
    static constexpr const char* kThreadName = "CloudJob";
    static constexpr const char* kThreadGroupName = "Worker";

    CloudJobQueue() = default;
    ~CloudJobQueue() { Shutdown(); }
    CloudJobQueue(const CloudJobQueue&) = delete;
    CloudJobQueue& operator=(const CloudJobQueue&) = delete;

    bool Start();
    // Runs what is already scheduled, then joins the worker. Jobs scheduled afterwards are dropped.
    void Shutdown();
    // False (and the job does not run) when the worker is not running.
    bool Schedule(JobFunction function, void* userData);
    bool IsWorkerThread() const;
    bool IsRunning() const;

private:
    struct Job
    {
        JobFunction function;
        void* userData;
    };
    static void* WorkerEntry(void* queue);
    void WorkerLoop();

    mutable std::mutex m_Mutex;
    std::condition_variable m_Wake;
    std::deque<Job> m_Jobs;
    pthread_t m_Thread{};
    bool m_Started = false;
    bool m_Quit = false;
};
}
