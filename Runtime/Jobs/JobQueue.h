#pragma once
// A pool of worker threads running job groups. Ready jobs sit on a lock-free stack, lazily
// started groups on a lock-free queue; a group's state is one 16-byte word changed only by
// compare-and-swap. Any thread may build, start, wait for and run groups; a waiting thread runs
// queued jobs meanwhile, and only the main thread sleeps while it waits.
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "Runtime/Jobs/JobGroup.h"
#include "Runtime/Jobs/JobGroupHandle.h"
#include "Runtime/Threads/LightweightSemaphore.h"

class LockFreeQueue;
class LockFreeStack;
class Thread;

class JobQueue
{
public:
    enum QuitState : int32_t
    {
        kRunning = 0,
        kQuitImmediately = 1,     // workers stop once their current job is done
        kQuitWhenIdle = 2,        // workers stop once no work is left
    };

    // The boot option that bounds how often an idle worker yields before it sleeps.
    static constexpr const char* kSpinLimitOption = "max-num-loops-no-job-before-going-idle";
    static constexpr int kDefaultSpinLimit = 10;
    // How long a worker that has just run jobs, or a waiting thread before it yields or sleeps,
    // keeps looking for work. Chained jobs arrive microseconds apart; sleeping between them costs
    // the thread that releases them a system call to wake the sleeper, and the sleeper its wake-up
    // latency. A worker that woke without finding work does not look again before sleeping.
    static constexpr int64_t kIdlePollNanoseconds = 20000;

    // Starts the workers. An affinity of -1 leaves them unpinned; otherwise worker i gets the mask
    // 1 << ((i + affinity) mod 32). Needs the job pools.
    JobQueue(int32_t workerCount, size_t tempBlockSize, int32_t affinity, const char* groupName, const char* threadName);
    // Shuts down (stopping at once) when not yet done, then frees the containers.
    ~JobQueue();
    JobQueue(const JobQueue&) = delete;
    JobQueue& operator=(const JobQueue&) = delete;

    // A built group of count jobs (functions not yet set) that will run after the dependency;
    // null when memory is exhausted. The jobs are reached through GetFirstJob and JobNode::Next.
    JobGroup* CreateGroup(uint32_t jobCount, JobGroupHandle dependency);
    static JobNode* GetFirstJob(JobGroup* group) { return jobstate::Load(&group->state).head; }
    // Makes a built group of count jobs a parallel-for: job i calls (user data, i); the completion,
    // when given, runs with the user data once all jobs are done.
    static void SetForEachJobs(JobGroup* group, JobForEachFunction function, void* userData, JobFunction completion);
    // Starts a built group: at once (mode 1) or lazily through the group queue (mode 0). A group
    // without jobs gives the null handle.
    JobGroupHandle StartGroup(JobGroup* group, uint8_t startMode);
    // A started group of n empty jobs, job i running after handle i.
    JobGroupHandle StartCombinedDependencies(const JobGroupHandle* handles, int32_t count);
    // Starts a chain of built groups linked through their pool nodes (each holding its
    // group-queue reference): one enqueue for all, one wake-up.
    void StartGroupChain(LockFreeNode* firstPoolNode, LockFreeNode* lastPoolNode);

    // Returns once the group of the handle is complete, running jobs meanwhile.
    void WaitForJobGroup(JobGroupHandle handle);
    // A null handle, a stale one and the default dependency are complete.
    bool IsCompleted(JobGroupHandle handle) const;
    static bool IsGroupVersionCompleted(JobGroupHandle handle);

    // Runs one ready job, or claims one queued group, on the calling thread; false when idle.
    bool ExecuteOneJob();

    // Stops the workers and joins them; a second call does nothing.
    void Shutdown(QuitState quitState);
    bool IsShutDown() const { return m_ShutDown; }

    JobGroupHandle GetDefaultDependency() const { return m_DefaultDependency; }
    bool IsRealDependency(JobGroupHandle handle) const
    {
        return handle.group != nullptr && handle.group != m_DefaultDependency.group;
    }
    int32_t GetWorkerCount() const { return m_WorkerCount; }
    // The worker threads, while the queue runs.
    Thread* GetWorker(int32_t index) const;
    int32_t GetPendingJobCount() const { return m_PendingJobs.load(std::memory_order_acquire); }
    int32_t GetAwakeWorkerCount() const { return m_AwakeWorkers.load(std::memory_order_acquire); }
    const char* GetThreadGroupName() const { return m_ThreadGroupName; }
    const char* GetThreadName() const { return m_ThreadName; }

private:
    static void* WorkerEntry(void* queue);
    void WorkerLoop();

    int32_t RunJob(JobNode* node, uint64_t completionVersion, uint32_t decrement);
    int32_t ClaimAndRun(JobGroup* group, JobNode* head, uint64_t version, uint32_t decrement, bool runHere);
    void AttachChain(JobNode* first, JobNode* last, JobGroupHandle dependency);
    static bool PushOntoWaitingList(JobGroup* group, JobNode* first, JobNode* last, uint64_t version);
    void ProcessWaitingList(JobNode* head);
    void PushJobs(JobNode* first, JobNode* last);
    void ResolveDependency(JobGroupHandle dependency);
    bool RunOneJobFromStack(JobGroup* waitedGroup, bool* completedWaitedGroup);
    void ClearGroupQueueReference(JobGroup* group);
    void WakeWorkers(uint32_t jobCount);
    // Looks for ready jobs or queued groups for the given time; true as soon as some appear or
    // stop() holds.
    template<class TStop>
    bool PollForWork(int64_t nanoseconds, TStop stop) const;

    // Read on every job by every thread: kept apart from the counters below, which every start,
    // job and wake-up writes, so that those writes do not evict them from the other cores.
    LockFreeStack* m_JobStack = nullptr;
    LockFreeQueue* m_GroupQueue = nullptr;
    JobGroupHandle m_DefaultDependency;
    int32_t m_WorkerCount;
    Thread* m_Workers = nullptr;
    bool m_ShutDown = false;
    std::atomic<int32_t> m_QuitState{kRunning};
    const char* m_ThreadGroupName;
    const char* m_ThreadName;
    alignas(64) LightweightSemaphore m_WakeSemaphore;
    alignas(64) std::atomic<int32_t> m_PendingJobs{0};
    alignas(64) std::atomic<int32_t> m_AwakeWorkers{0};
};

// The error texts of a job that runs before its dependency is complete.
constexpr const char* kResolveDependencyNotStartedError = "JobQueue::ResolveDependency should no longer be used. (-2)";
constexpr const char* kResolveDependencyRunningError = "JobQueue::ResolveDependency should no longer be used. (-1)";

// The semaphore the main thread sleeps on while it waits: made with the main queue (or on the
// main thread's first wait), so no wait allocates; freed with the main queue.
void CreateMainThreadWakeSemaphore();
void DestroyMainThreadWakeSemaphore();
