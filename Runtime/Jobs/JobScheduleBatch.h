#pragma once
// Collects groups on the calling thread and starts them together: one enqueue and one wake-up
// for the whole chain. Until kicked, a collected group is built but not started; waiting for it,
// or starting work that depends on it, starts it early.
//
//     JobScheduleBatch batch;                    // never kicks by itself
//     batch.ScheduleJobForEach(a, &Gather, &data, 8, nullptr, JobGroupHandle{});
//     batch.ScheduleJobDepends(b, &Merge, &data, a);
//     batch.KickJobs();                          // also done by the destructor
#include <cstdint>

#include "Runtime/Jobs/JobGroupHandle.h"

struct LockFreeNode;

class JobScheduleBatch
{
public:
    static constexpr int32_t kNeverKick = -1;
    // At construction: kick whenever as many jobs as there are workers (at least 1) are collected.
    static constexpr int32_t kKickAtWorkerCount = -2;

    // Flag kJobScheduleNoDefaultDependency: groups without a dependency depend on nothing.
    explicit JobScheduleBatch(uint32_t flags = 0, int32_t autoKickLimit = kNeverKick);
    ~JobScheduleBatch();
    JobScheduleBatch(const JobScheduleBatch&) = delete;
    JobScheduleBatch& operator=(const JobScheduleBatch&) = delete;

    void ScheduleJobDepends(JobGroupHandle& handle, JobFunction function, void* userData, JobGroupHandle dependency);
    void ScheduleJobForEach(JobGroupHandle& handle, JobForEachFunction function, void* userData, int32_t count,
        JobFunction completion, JobGroupHandle dependency);
    // Like CombineJobDependencies, but kicks the batch first when a new group is needed.
    void CombineDependencies(JobGroupHandle& combined, const JobGroupHandle* handles, int32_t count);
    void KickJobs();

    int32_t GetAutoKickLimit() const { return m_AutoKickLimit; }
    int32_t GetPendingJobCount() const { return m_PendingJobs; }

private:
    void Add(struct JobGroup* group, uint32_t jobCount, JobGroupHandle& handle);

    LockFreeNode* m_FirstPoolNode = nullptr;
    LockFreeNode* m_LastPoolNode = nullptr;
    JobGroupHandle m_DefaultDependency;
    int32_t m_AutoKickLimit;
    int32_t m_PendingJobs = 0;
};

// The batch several engine systems collect into; kicked by them when they need the work, and
// once more before the queues stop. Null outside the job system's life.
JobScheduleBatch* GetJobBatchDispatcher();
void CreateJobBatchDispatcher();
void DestroyJobBatchDispatcher();
