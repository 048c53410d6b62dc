#pragma once
// The job queue for one test case: none for 0 workers, so every job runs on the caller.
#include <cstdint>

#include "Runtime/Jobs/JobScheduling.h"
#include "Runtime/Jobs/JobSystem.h"

namespace orvan::physics2d::test
{
class Workers
{
public:
    explicit Workers(int32_t count)
        : m_Started(count > 0)
    {
        if (!m_Started)
            return;
        CreateJobQueue("Job", "Worker", count);
        InitializeJobSystem();
    }
    ~Workers()
    {
        if (!m_Started)
            return;
        ShutdownJobSystem();
        DestroyJobSystem();
    }
    Workers(const Workers&) = delete;
    Workers& operator=(const Workers&) = delete;

private:
    bool m_Started;
};
}
