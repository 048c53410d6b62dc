/*
 * Turns requests from engine code into groups on one global job queue and lets callers wait for
 * them. A schedule call first waits for the group its handle still holds, then creates a group
 * after the chosen dependency, fills its job nodes and starts it, which yields the new handle. If
 * no group can be made, the work runs on the caller before the call returns and the handle stays
 * null. The queue pointer is the shared state: it is published after construction and swapped to
 * null before deletion.
 */
#include "Runtime/Jobs/JobScheduling.h"

#include <algorithm>
#include <atomic>

#include "Runtime/Jobs/JobPools.h"
#include "Runtime/Jobs/JobQueue.h"
#include "Runtime/Jobs/ProcessorCount.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Threads/CurrentThread.h"

namespace
{
std::atomic<JobQueue*> g_JobQueue{nullptr};

constexpr int32_t kMaxJobWorkers = 128;
constexpr size_t kJobWorkerTempBlockSize = 262144;

// An explicit dependency wins even when the no-default flag is set; the flag matters only for a
// null dependency.
JobGroupHandle ChooseDependency(const JobQueue& queue, JobGroupHandle dependency, uint32_t flags)
{
    if (dependency.group != nullptr)
        return dependency;
    if ((flags & kJobScheduleNoDefaultDependency) != 0)
        return JobGroupHandle{};
    return queue.GetDefaultDependency();
}

uint8_t StartMode(uint32_t flags)
{
    // Only the start-now bit is passed on; the no-default flag has done its work once the group is
    // created.
    return static_cast<uint8_t>(flags & kJobScheduleStartNow);
}

// A built group of count jobs after the chosen dependency; null (after waiting for the
// dependency) when there is no queue or no memory, and the caller then does the work itself.
JobGroup* CreateGroupOrWait(JobQueue* queue, int32_t count, JobGroupHandle dependency, uint32_t flags)
{
    JobGroup* group = queue != nullptr ? queue->CreateGroup(static_cast<uint32_t>(count), ChooseDependency(*queue, dependency, flags)) : nullptr;
    if (group == nullptr)
        SyncJobGroup(dependency);
    return group;
}

// The work of a group that could not be queued, done on the calling thread.
void RunForEachHere(JobForEachFunction function, void* userData, int32_t count, JobFunction completion)
{
    for (int32_t i = 0; i < count; ++i)
        function(userData, static_cast<uint32_t>(i));
    if (completion != nullptr)
        completion(userData);
}
}

JobQueue* GetJobQueue()
{
    return g_JobQueue.load(std::memory_order_acquire);
}

int32_t GetJobQueueWorkerThreadCount()
{
    JobQueue* queue = GetJobQueue();
    return queue != nullptr ? queue->GetWorkerCount() : 0;
}

bool ExecuteOneJobQueueJob()
{
    JobQueue* queue = GetJobQueue();
    return queue != nullptr && queue->ExecuteOneJob();
}

int32_t ComputeJobWorkerCount(int32_t requested, int32_t processorCount)
{
    // With -1, 8 processors give 7 workers, and 1 processor gives 0, which the last step raises to
    // 1. A request of 500 becomes 128; 0 or -5 becomes 1.
    int32_t count = requested == -1 ? processorCount - 1 : requested;
    count = std::clamp(count, 0, kMaxJobWorkers);
    return std::max(count, 1);
}

void CreateJobQueue(const char* threadGroupName, const char* threadName, int32_t workerCount)
{
    CreateJobPools();
    if (IsMainThread())
        CreateMainThreadWakeSemaphore();
    int32_t workers = ComputeJobWorkerCount(workerCount, GetProcessorCount());
    JobQueue* queue = ORVAN_NEW(JobQueue, kMemJobScheduler, workers, kJobWorkerTempBlockSize, -1, threadGroupName, threadName);
    // Published last with release order, so a thread that loads the pointer sees a fully
    // constructed queue.
    g_JobQueue.store(queue, std::memory_order_release);
}

void ShutdownJobQueue(int32_t quitState)
{
    // The queue object stays published after this; GetJobQueue returns it until DestroyJobQueue.
    if (JobQueue* queue = GetJobQueue())
        queue->Shutdown(static_cast<JobQueue::QuitState>(quitState));
}

void DestroyJobQueue()
{
    ORVAN_DELETE(g_JobQueue.exchange(nullptr, std::memory_order_acq_rel), kMemJobScheduler);
    DestroyMainThreadWakeSemaphore();
}

void ScheduleJobDepends(JobGroupHandle& handle, JobFunction function, void* userData, JobGroupHandle dependency, uint32_t flags)
{
    // The dependency was passed by value, so it still names its group after this clears the
    // handle, even if the caller passed one handle for both.
    SyncJobGroup(handle);
    JobQueue* queue = GetJobQueue();
    JobGroup* group = CreateGroupOrWait(queue, 1, dependency, flags);
    if (group == nullptr)
    {
        function(userData);
        return;
    }
    JobQueue::GetFirstJob(group)->Set(reinterpret_cast<void*>(function), userData, group, 0);
    handle = queue->StartGroup(group, StartMode(flags));
}

void ScheduleJob(JobGroupHandle& handle, JobFunction function, void* userData, uint32_t flags)
{
    ScheduleJobDepends(handle, function, userData, JobGroupHandle{}, flags);
}

JobGroupHandle ScheduleJob(JobFunction function, void* userData, uint32_t flags)
{
    JobGroupHandle handle;
    ScheduleJobDepends(handle, function, userData, JobGroupHandle{}, flags);
    return handle;
}

void ScheduleMultipleJobs(JobGroupHandle& handle, const JobFunctionAndData* jobs, int32_t count, JobGroupHandle dependency,
    uint32_t flags)
{
    SyncJobGroup(handle);
    if (count <= 0)
        return;
    JobQueue* queue = GetJobQueue();
    JobGroup* group = CreateGroupOrWait(queue, count, dependency, flags);
    if (group == nullptr)
    {
        for (int32_t i = 0; i < count; ++i)
            jobs[i].function(jobs[i].userData);
        return;
    }
    // Function and user data pointers are copied into the nodes, so the array may go once this
    // returns, but what the user data points at must last until the jobs have run. Three jobs get
    // the indices 0, 1 and 2, each combined with the multi-job flag.
    JobNode* node = JobQueue::GetFirstJob(group);
    for (int32_t i = 0; i < count; ++i, node = node->Next())
        node->Set(reinterpret_cast<void*>(jobs[i].function), jobs[i].userData, group, static_cast<uint32_t>(i) | kJobOfMultiJobGroup);
    handle = queue->StartGroup(group, StartMode(flags));
}

void ScheduleMultipleJobs(JobGroupHandle& handle, const JobFunctionAndData* jobs, int32_t count, uint32_t flags)
{
    ScheduleMultipleJobs(handle, jobs, count, JobGroupHandle{}, flags);
}

void ScheduleJobForEachDepends(JobGroupHandle& handle, JobForEachFunction function, void* userData, int32_t count,
    JobGroupHandle dependency, JobFunction completion, uint32_t flags)
{
    SyncJobGroup(handle);
    if (count <= 0)
        return;
    JobQueue* queue = GetJobQueue();
    JobGroup* group = CreateGroupOrWait(queue, count, dependency, flags);
    if (group == nullptr)
    {
        RunForEachHere(function, userData, count, completion);
        return;
    }
    JobQueue::SetForEachJobs(group, function, userData, completion);
    handle = queue->StartGroup(group, StartMode(flags));
}

void ScheduleJobForEach(JobGroupHandle& handle, JobForEachFunction function, void* userData, int32_t count, JobFunction completion,
    uint32_t flags)
{
    ScheduleJobForEachDepends(handle, function, userData, count, JobGroupHandle{}, completion, flags);
}

JobGroupHandle CombineJobDependencies(const JobGroupHandle* handles, int32_t count)
{
    if (count <= 0)
        return JobGroupHandle{};
    // Handles {a, a, a} give back a without a new group; {a, b} go on to the queue.
    if (count == 1 || std::all_of(handles + 1, handles + count, [&](const JobGroupHandle& h) { return h == handles[0]; }))
        return handles[0];
    JobQueue* queue = GetJobQueue();
    if (queue == nullptr)
    {
        WaitForJobGroups(handles, count);
        return JobGroupHandle{};
    }
    return queue->StartCombinedDependencies(handles, count);
}

bool IsJobGroupCompleted(JobGroupHandle handle)
{
    JobQueue* queue = GetJobQueue();
    return queue != nullptr ? queue->IsCompleted(handle) : JobQueue::IsGroupVersionCompleted(handle);
}

void SyncJobGroup(JobGroupHandle& handle)
{
    if (handle.group == nullptr)
        return;
    // Without a queue there is nothing to wait for, because work scheduled then has already run on
    // its caller; the handle is just cleared.
    if (JobQueue* queue = GetJobQueue())
        queue->WaitForJobGroup(handle);
    handle.Clear();
}

void WaitForJobGroups(const JobGroupHandle* handles, int32_t count)
{
    JobQueue* queue = GetJobQueue();
    // This test also ends the mutual call: without a queue, CombineJobDependencies calls this
    // function and then returns the null handle.
    if (queue == nullptr || count <= 0)
        return;
    JobGroupHandle combined = CombineJobDependencies(handles, count);
    queue->WaitForJobGroup(combined);
}
