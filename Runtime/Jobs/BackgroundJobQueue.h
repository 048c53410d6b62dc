#pragma once
// Long-running work on 16 low-priority workers, and callbacks that the main thread runs once a
// frame (queued from any thread, typically by background jobs handing their results back).
#include <cstddef>
#include <cstdint>

#include "Runtime/Jobs/JobGroupHandle.h"
#include "Runtime/Memory/MemLabel.h"

class JobQueue;
class LockFreeQueue;
class LockFreeStack;

class BackgroundJobQueue
{
public:
    static constexpr int32_t kWorkerCount = 16;
    static constexpr size_t kWorkerTempBlockSize = 32768;

    BackgroundJobQueue();
    // Shuts down (finishing queued work) when not yet done; queued main-thread callbacks are
    // freed without running.
    ~BackgroundJobQueue();
    BackgroundJobQueue(const BackgroundJobQueue&) = delete;
    BackgroundJobQueue& operator=(const BackgroundJobQueue&) = delete;

    // A one-job group on the background queue, after the dependency when it is not null.
    JobGroupHandle ScheduleJob(JobFunction function, void* userData, JobGroupHandle dependency = JobGroupHandle{}, uint32_t flags = 0);
    // Any thread; the callback runs in the next ExecuteMainThreadJobs.
    void ScheduleMainThreadJob(JobFunction function, void* userData);
    // Main thread, once a frame: runs the queued callbacks in order until the queue is empty.
    void ExecuteMainThreadJobs();

    // Workers finish all queued work, then stop.
    void Shutdown();
    JobQueue& GetQueue() { return *m_Queue; }

private:
    JobQueue* m_Queue;
    LockFreeQueue* m_MainThreadJobs;
    LockFreeStack* m_FreeNodes;
    MemLabelId m_NodeLabel;
};

// Null outside the job system's life.
BackgroundJobQueue* GetBackgroundJobQueue();
void CreateBackgroundJobQueue();
void DestroyBackgroundJobQueue();
