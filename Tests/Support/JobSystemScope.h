#pragma once
// Starts the job system as engine initialisation does and stops and destroys it at the end of
// the scope, as engine clean-up and player shutdown do. Tests that use it link OrvanJobs.
//
//   orvan::test::JobSystemScope jobs;
//   JobGroupHandle handle;
//   ScheduleJobForEach(handle, &Work, &data, 100);
//   SyncJobGroup(handle);
#include <cstdint>

#include "Runtime/Jobs/JobScheduling.h"
#include "Runtime/Jobs/JobSystem.h"

namespace orvan::test
{
class JobSystemScope
{
public:
    JobSystemScope() { InitializeJobSystem(); }
    ~JobSystemScope()
    {
        ShutdownJobSystem();
        DestroyJobSystem();
    }
    JobSystemScope(const JobSystemScope&) = delete;
    JobSystemScope& operator=(const JobSystemScope&) = delete;
};

// The job queue with a given number of workers for one case: none for 0 workers, so every job runs
// on the thread that schedules it.
class JobWorkersScope
{
public:
    explicit JobWorkersScope(int32_t count)
        : m_Started(count > 0)
    {
        if (!m_Started)
            return;
        CreateJobQueue("Job", "Worker", count);
        InitializeJobSystem();
    }
    ~JobWorkersScope()
    {
        if (!m_Started)
            return;
        ShutdownJobSystem();
        DestroyJobSystem();
    }
    JobWorkersScope(const JobWorkersScope&) = delete;
    JobWorkersScope& operator=(const JobWorkersScope&) = delete;

private:
    bool m_Started;
};
}
