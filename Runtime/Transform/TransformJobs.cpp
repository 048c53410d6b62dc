#include "Runtime/Transform/TransformJobs.h"

// The serial form: no worker threads, so a fence can only name work that is already done and
// range jobs run one after the other on the calling thread.
void SyncTransformJobFence(TransformJobFence& fence)
{
    fence = TransformJobFence();
}

int GetTransformJobWorkerCount()
{
    return 0;
}

void RunTransformRangeJobs(const TransformRangeJob* jobs, size_t count)
{
    for (size_t i = 0; i < count; ++i)
    {
        for (size_t d = 0; d < jobs[i].dependencyCount; ++d)
        {
            TransformJobFence fence = jobs[i].dependencies[d];
            SyncTransformJobFence(fence);
        }
        jobs[i].function(jobs[i].data);
    }
}
