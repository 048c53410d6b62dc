#pragma once
// Starts the job system as engine initialisation does and stops and destroys it at the end of
// the scope, as engine clean-up and player shutdown do. Tests that use it link OrvanJobs.
//
//   orvan::test::JobSystemScope jobs;
//   JobGroupHandle handle;
//   ScheduleJobForEach(handle, &Work, &data, 100);
//   SyncJobGroup(handle);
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
}
