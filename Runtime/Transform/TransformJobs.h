#pragma once
// What the transform code asks of the job system: the fence each hierarchy carries (the last job
// that reads or writes it) and a runner for the change gather's range jobs.
#include <cstddef>
#include <cstdint>

#include "Runtime/Jobs/JobGroupHandle.h"

using TransformJobFence = JobGroupHandle;

// Waits until the fenced job has finished (running jobs meanwhile), then clears the fence. Inline: every transform
// read asks, and the fence is almost always clear.
void SyncTransformJobFenceSlow(TransformJobFence& fence);
inline void SyncTransformJobFence(TransformJobFence& fence)
{
    if (!fence.IsNull()) [[unlikely]]
        SyncTransformJobFenceSlow(fence);
}

// One job of a batch: function(data) runs after every dependency has finished.
struct TransformRangeJob
{
    void (*function)(void* data);
    void* data;
    const TransformJobFence* dependencies;
    size_t dependencyCount;
};

// Schedules at most 16 jobs as one batch and returns when all of them have run.
void RunTransformRangeJobs(const TransformRangeJob* jobs, size_t count);
