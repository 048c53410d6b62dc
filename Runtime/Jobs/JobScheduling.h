#pragma once
// What engine systems call to put work on the main job queue: single jobs, jobs after a
// dependency, arrays of jobs, parallel-for groups, and waits on one or many handles.
//
//     JobGroupHandle handle;
//     ScheduleJobForEach(handle, &UpdateChunk, &chunks, chunkCount, &MergeChunks);
//     ...                                   // other work on this thread
//     SyncJobGroup(handle);                 // runs queued jobs meanwhile; clears the handle
//
// Each call that takes a handle first waits for and clears the group the handle still holds.
// Without a queue (before start-up, after destruction) the work runs at once on the caller.
#include <cstdint>

#include "Runtime/Jobs/JobGroupHandle.h"

class JobQueue;

struct JobFunctionAndData
{
    JobFunction function;
    void* userData;
};

// Null before start-up and after destruction.
JobQueue* GetJobQueue();
int32_t GetJobQueueWorkerThreadCount();
// Runs one ready job or queued group on the calling thread; false when there is none or no queue.
bool ExecuteOneJobQueueJob();

// A requested count of -1 means processor count - 1; the result is clamped to 1..128.
int32_t ComputeJobWorkerCount(int32_t requested, int32_t processorCount);
// Creates the job pools and the main queue ("Job", "Worker", -1 at start-up).
void CreateJobQueue(const char* threadGroupName, const char* threadName, int32_t workerCount);
// Shuts the main queue down with the quit state when it still runs.
void ShutdownJobQueue(int32_t quitState);
// Destroys the main queue; the pools stay until DestroyJobPools.
void DestroyJobQueue();

void ScheduleJob(JobGroupHandle& handle, JobFunction function, void* userData, uint32_t flags = 0);
JobGroupHandle ScheduleJob(JobFunction function, void* userData, uint32_t flags = 0);
void ScheduleJobDepends(JobGroupHandle& handle, JobFunction function, void* userData, JobGroupHandle dependency, uint32_t flags = 0);
void ScheduleMultipleJobs(JobGroupHandle& handle, const JobFunctionAndData* jobs, int32_t count, JobGroupHandle dependency,
    uint32_t flags = 0);
void ScheduleMultipleJobs(JobGroupHandle& handle, const JobFunctionAndData* jobs, int32_t count, uint32_t flags = 0);
// count jobs called with (user data, 0 ... count - 1), then the completion function (when given)
// with the user data, once, on the thread that finished the last job.
void ScheduleJobForEach(JobGroupHandle& handle, JobForEachFunction function, void* userData, int32_t count,
    JobFunction completion = nullptr, uint32_t flags = 0);
void ScheduleJobForEachDepends(JobGroupHandle& handle, JobForEachFunction function, void* userData, int32_t count,
    JobGroupHandle dependency, JobFunction completion = nullptr, uint32_t flags = 0);

// One handle complete when all are: the null handle for none, the first when there is one or
// all are equal, else a new group of empty jobs each after one of the handles.
JobGroupHandle CombineJobDependencies(const JobGroupHandle* handles, int32_t count);

bool IsJobGroupCompleted(JobGroupHandle handle);
// Waits for the handle's group, running jobs meanwhile, and clears the handle.
void SyncJobGroup(JobGroupHandle& handle);
void WaitForJobGroups(const JobGroupHandle* handles, int32_t count);
