/*
 * Keeps one callback slot per node source and turns the filled slots into jobs for a camera's
 * culling results. Scheduling copies the slot into a separately allocated record, so a job already
 * scheduled keeps its callback and userData even if the slot is cleared afterwards. The visible
 * list itself is read only when the job runs, after results.cullingJob. Since the record holds
 * just a pointer to the results, they have to outlive the joined handle.
 */
#include "Runtime/Cameras/VisibleListProcessing.h"

#include "Runtime/Jobs/JobScheduling.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/MemoryManager.h"

namespace
{
struct SourceProcessor
{
    VisibleListProcessor processor = nullptr;
    void* userData = nullptr;
};
// Registered while modules start, read when cameras cull: main thread only.
SourceProcessor s_Processors[kRenderNodeSourceCount];

// One source's job; freed by the job.
struct SourceListJob
{
    const CullResults* results = nullptr;
    int32_t source = 0;
    SourceProcessor processor;
};

void ProcessSourceList(void* userData)
{
    SourceListJob* job = static_cast<SourceListJob*>(userData);
    // The list is complete only now, after the culling jobs.
    const IndexList& visible = job->results->visibleNodes[job->source];
    if (visible.size > 0)
        job->processor.processor(*job->results, job->source, visible, job->processor.userData);
    // Reached whether or not the callback ran, since nothing else holds the record once it is
    // scheduled.
    ORVAN_DELETE(job, kMemTempJobAlloc);
}
}

bool RegisterVisibleListProcessor(int32_t source, VisibleListProcessor processor, void* userData)
{
    if (source < 0 || source >= kRenderNodeSourceCount || processor == nullptr)
    {
        ErrorString("A visible-list processor was registered for an unknown node source");
        return false;
    }
    if (s_Processors[source].processor != nullptr)
    {
        ErrorString("A visible-list processor was registered for a node source that has one");
        return false;
    }
    s_Processors[source] = SourceProcessor{processor, userData};
    return true;
}

void UnregisterVisibleListProcessor(int32_t source, VisibleListProcessor processor, void* userData)
{
    if (source < 0 || source >= kRenderNodeSourceCount)
        return;
    // Function and userData must both match, so a caller whose differing registration was refused
    // cannot clear the slot of the current holder.
    if (s_Processors[source].processor == processor && s_Processors[source].userData == userData)
        s_Processors[source] = SourceProcessor{};
}

void ScheduleVisibleListProcessing(CullResults& results, JobGroupHandle& out)
{
    JobGroupHandle jobs[kRenderNodeSourceCount];
    int32_t count = 0;
    for (int32_t source = 0; source < kRenderNodeSourceCount; ++source)
    {
        // A source culled this pass has its list's storage; how much of it is visible the job sees.
        const SourceProcessor& processor = s_Processors[source];
        if (processor.processor == nullptr || results.visibleNodes[source].indices == nullptr || results.visibleNodeSources[source] == nullptr)
            continue;
        SourceListJob* job = ORVAN_NEW(SourceListJob, kMemTempJobAlloc);
        if (job == nullptr)
            continue;
        job->results = &results;
        job->source = source;
        job->processor = processor;
        // count advances only here, which keeps the handles packed: if only sources 1 and 4
        // qualify, they take jobs[0] and jobs[1], and two handles are combined.
        ScheduleJobDepends(jobs[count++], &ProcessSourceList, job, results.cullingJob);
    }
    if (count > 0)
        out = CombineJobDependencies(jobs, count);
}
