#pragma once
// What the transform code asks of the job system: the fence each hierarchy carries (the last job
// that reads or writes it) and a runner for the change gather's range jobs.
#include <cstddef>
#include <cstdint>

struct TransformJobFence
{
    void* group = nullptr;
    uint32_t version = 0;

    bool IsNull() const { return group == nullptr; }
};

inline bool operator==(const TransformJobFence& a, const TransformJobFence& b)
{
    return a.group == b.group && a.version == b.version;
}

// Waits until the fenced job has finished, then clears the fence. A null fence returns at once.
void SyncTransformJobFence(TransformJobFence& fence);

// Worker threads available to the gather; 0 means everything runs on the calling thread.
int GetTransformJobWorkerCount();

// One job of a batch: function(data) runs after every dependency has finished.
struct TransformRangeJob
{
    void (*function)(void* data);
    void* data;
    const TransformJobFence* dependencies;
    size_t dependencyCount;
};

// Schedules the jobs as one batch and returns when all of them have run.
void RunTransformRangeJobs(const TransformRangeJob* jobs, size_t count);
