/*
 * Starts, stops and destroys the job queues and the batch dispatcher. Destruction reverses the
 * order of creation, so the dispatcher's final kick still finds a main queue.
 */
#include "Runtime/Jobs/JobSystem.h"

#include "Runtime/Jobs/BackgroundJobQueue.h"
#include "Runtime/Jobs/JobPools.h"
#include "Runtime/Jobs/JobQueue.h"
#include "Runtime/Jobs/JobScheduleBatch.h"
#include "Runtime/Jobs/JobScheduling.h"

void InitializeJobSystem()
{
    if (GetJobQueue() == nullptr)
        CreateJobQueue("Job", "Worker", -1);
    CreateBackgroundJobQueue();
    CreateJobBatchDispatcher();
}

void ShutdownJobSystem()
{
    // Kicked before the shutdown below, so collected groups reach the queue first.
    if (JobScheduleBatch* batch = GetJobBatchDispatcher())
        batch->KickJobs();
    ShutdownJobQueue(JobQueue::kQuitImmediately);
    if (BackgroundJobQueue* background = GetBackgroundJobQueue())
        background->Shutdown();
}

void DestroyJobSystem()
{
    DestroyJobBatchDispatcher();
    DestroyBackgroundJobQueue();
    DestroyJobQueue();
    DestroyJobPools();
}
