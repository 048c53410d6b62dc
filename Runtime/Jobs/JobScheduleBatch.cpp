/*
 * Builds job groups for one caller, links their pool nodes into a chain and hands the whole chain
 * to the main queue in one call. Both schedule methods create a group, fill its jobs and pass it
 * to Add, which appends it and may kick at the limit. A kick empties the chain, so the batch can
 * be filled again. The members have no lock, so calls on one batch must not overlap.
 */
#include "Runtime/Jobs/JobScheduleBatch.h"

#include <algorithm>
#include <atomic>

#include "Runtime/Jobs/JobQueue.h"
#include "Runtime/Jobs/JobScheduling.h"
#include "Runtime/Memory/MemoryManager.h"

namespace
{
std::atomic<JobScheduleBatch*> g_BatchDispatcher{nullptr};
}

JobScheduleBatch::JobScheduleBatch(uint32_t flags, int32_t autoKickLimit)
    : m_AutoKickLimit(autoKickLimit)
{
    JobQueue* queue = GetJobQueue();
    // The default dependency is taken once, here; groups added later use this copy when they name
    // no dependency of their own.
    if (queue != nullptr && (flags & kJobScheduleNoDefaultDependency) == 0)
        m_DefaultDependency = queue->GetDefaultDependency();
    if (m_AutoKickLimit == kKickAtWorkerCount)
        m_AutoKickLimit = std::max(GetJobQueueWorkerThreadCount(), 1);
}

JobScheduleBatch::~JobScheduleBatch()
{
    KickJobs();
}

void JobScheduleBatch::ScheduleJobDepends(JobGroupHandle& handle, JobFunction function, void* userData, JobGroupHandle dependency)
{
    SyncJobGroup(handle);
    JobQueue* queue = GetJobQueue();
    JobGroup* group = queue != nullptr ? queue->CreateGroup(1, dependency.group != nullptr ? dependency : m_DefaultDependency) : nullptr;
    if (group == nullptr)
    {
        SyncJobGroup(dependency);
        function(userData);
        return;
    }
    JobQueue::GetFirstJob(group)->Set(reinterpret_cast<void*>(function), userData, group, 0);
    Add(group, 1, handle);
}

void JobScheduleBatch::ScheduleJobForEach(JobGroupHandle& handle, JobForEachFunction function, void* userData, int32_t count,
    JobFunction completion, JobGroupHandle dependency)
{
    SyncJobGroup(handle);
    // The handle was cleared above, so an empty range leaves a null handle and the completion
    // function does not run.
    if (count <= 0)
        return;
    JobQueue* queue = GetJobQueue();
    JobGroup* group = queue != nullptr
        ? queue->CreateGroup(static_cast<uint32_t>(count), dependency.group != nullptr ? dependency : m_DefaultDependency)
        : nullptr;
    if (group == nullptr)
    {
        SyncJobGroup(dependency);
        for (int32_t i = 0; i < count; ++i)
            function(userData, static_cast<uint32_t>(i));
        if (completion != nullptr)
            completion(userData);
        return;
    }
    JobQueue::SetForEachJobs(group, function, userData, completion);
    Add(group, static_cast<uint32_t>(count), handle);
}

void JobScheduleBatch::Add(JobGroup* group, uint32_t jobCount, JobGroupHandle& handle)
{
    // The reference keeps the group from being released before the kick's enqueue is consumed.
    group->remaining.fetch_or(kGroupQueueReference, std::memory_order_acq_rel);
    LockFreeNode* poolNode = group->poolNode;
    // The new tail is ended with null before it is linked, so the chain stays terminated: adding A
    // then B leaves A pointing to B and B to null.
    lockfree::StoreNext(poolNode, nullptr);
    if (m_LastPoolNode != nullptr)
        lockfree::StoreNext(m_LastPoolNode, poolNode);
    else
        m_FirstPoolNode = poolNode;
    m_LastPoolNode = poolNode;
    // The group has not started yet, so the handle's version is worked out ahead: a group now at
    // version 4 gives a handle with 6.
    handle = JobGroupHandle{group, static_cast<uint32_t>(jobstate::LoadVersion(&group->state) + 2)};
    // Jobs are counted, not groups: with a limit of 4, a group of 3 waits and one more single job
    // triggers the kick.
    m_PendingJobs += static_cast<int32_t>(jobCount);
    if (m_AutoKickLimit != kNeverKick && m_PendingJobs >= m_AutoKickLimit)
        KickJobs();
}

void JobScheduleBatch::KickJobs()
{
    if (m_FirstPoolNode == nullptr || m_PendingJobs == 0)
        return;
    if (JobQueue* queue = GetJobQueue())
        queue->StartGroupChain(m_FirstPoolNode, m_LastPoolNode);
    m_FirstPoolNode = nullptr;
    m_LastPoolNode = nullptr;
    m_PendingJobs = 0;
}

void JobScheduleBatch::CombineDependencies(JobGroupHandle& combined, const JobGroupHandle* handles, int32_t count)
{
    // Handles {a, a} need no new group and leave the batch alone; {a, b} kick it first.
    bool needsGroup = count > 1 && !std::all_of(handles + 1, handles + count, [&](const JobGroupHandle& h) { return h == handles[0]; });
    if (needsGroup)
        KickJobs();
    combined = CombineJobDependencies(handles, count);
}

JobScheduleBatch* GetJobBatchDispatcher()
{
    return g_BatchDispatcher.load(std::memory_order_acquire);
}

void CreateJobBatchDispatcher()
{
    if (GetJobBatchDispatcher() == nullptr)
        g_BatchDispatcher.store(ORVAN_NEW(JobScheduleBatch, kMemJobScheduler, 0u, JobScheduleBatch::kNeverKick), std::memory_order_release);
}

void DestroyJobBatchDispatcher()
{
    ORVAN_DELETE(g_BatchDispatcher.exchange(nullptr, std::memory_order_acq_rel), kMemJobScheduler);
}
