/*
 * Waits for a hierarchy's fence and runs range jobs as one batch, returning once the scheduled
 * jobs have finished.
 */
#include "Runtime/Transform/TransformJobs.h"

#include "Runtime/Jobs/BlockRanges.h"
#include "Runtime/Jobs/JobScheduleBatch.h"
#include "Runtime/Jobs/JobScheduling.h"

void SyncTransformJobFenceSlow(TransformJobFence& fence)
{
    SyncJobGroup(fence);
}

void RunTransformRangeJobs(const TransformRangeJob* jobs, size_t count)
{
    JobGroupHandle handles[kMaxBatchJobCount];
    size_t scheduled = count < kMaxBatchJobCount ? count : kMaxBatchJobCount;
    {
        JobScheduleBatch batch(kJobScheduleNoDefaultDependency);
        for (size_t i = 0; i < scheduled; ++i)
        {
            // ScheduleJobDepends takes one dependency, so the job's list is first merged into a
            // single handle.
            JobGroupHandle dependency;
            batch.CombineDependencies(dependency, jobs[i].dependencies, static_cast<int32_t>(jobs[i].dependencyCount));
            batch.ScheduleJobDepends(handles[i], jobs[i].function, jobs[i].data, dependency);
        }
        batch.KickJobs();
    }
    WaitForJobGroups(handles, static_cast<int32_t>(scheduled));
}
