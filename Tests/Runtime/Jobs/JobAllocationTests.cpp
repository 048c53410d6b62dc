// Once the pools are warm, scheduling, running and waiting allocate nothing on any thread.
#include <gtest/gtest.h>

#include <sched.h>

#include <atomic>

#include "Runtime/Jobs/BackgroundJobQueue.h"
#include "Runtime/Jobs/JobScheduleBatch.h"
#include "Runtime/Jobs/JobScheduling.h"
#include "Tests/Support/AllocationCounter.h"
#include "Tests/Support/JobSystemScope.h"

namespace
{
std::atomic<int> g_Calls{0};

void Touch(void*)
{
    g_Calls.fetch_add(1, std::memory_order_relaxed);
}

void TouchIndex(void*, uint32_t)
{
    g_Calls.fetch_add(1, std::memory_order_relaxed);
}

void WaitForGate(void* open)
{
    while (!static_cast<std::atomic<bool>*>(open)->load())
        sched_yield();
}

void RunRound(int round)
{
    uint32_t flags = round % 2 == 0 ? 0u : static_cast<uint32_t>(kJobScheduleStartNow);
    JobGroupHandle single;
    ScheduleJob(single, &Touch, nullptr, flags);
    JobGroupHandle forEach;
    ScheduleJobForEachDepends(forEach, &TouchIndex, nullptr, 100, single, &Touch, flags ^ kJobScheduleStartNow);
    JobGroupHandle batched;
    {
        JobScheduleBatch batch;
        batch.ScheduleJobForEach(batched, &TouchIndex, nullptr, 8, nullptr, forEach);
    }
    SyncJobGroup(batched);
    SyncJobGroup(forEach);
    SyncJobGroup(single);
    GetBackgroundJobQueue()->ScheduleMainThreadJob(&Touch, nullptr);
    GetBackgroundJobQueue()->ExecuteMainThreadJobs();
    // A lazily started group that a waiter ran itself stays out until its queue entry is consumed.
    // Workers consume entries only after waking, so a fast scheduling loop can run ahead of them
    // by any number of groups; the loop consumes them itself to keep that backlog bounded.
    while (ExecuteOneJobQueueJob())
    {
    }
}

TEST(JobAllocationTest, SteadyStateSchedulingAllocatesNothing)
{
    orvan::test::JobSystemScope jobs;
    // Fill the pools well beyond what one round keeps out at a time: every warm-up group waits
    // behind a gate, so all of them and their jobs are out at once.
    std::atomic<bool> open{false};
    JobGroupHandle gate = ScheduleJob(&WaitForGate, &open, kJobScheduleStartNow);
    JobGroupHandle warm[64];
    for (JobGroupHandle& handle : warm)
        ScheduleJobForEachDepends(handle, &TouchIndex, nullptr, 128, gate);
    open.store(true);
    for (JobGroupHandle& handle : warm)
        SyncJobGroup(handle);
    SyncJobGroup(gate);
    for (int round = 0; round < 100; ++round)
        RunRound(round);

    orvan::test::AllocationCounter counter(orvan::test::CountedThreads::AllThreads);
    for (int round = 0; round < 1000; ++round)
        RunRound(round);
    EXPECT_EQ(counter.Allocations(), 0);
    EXPECT_EQ(counter.Frees(), 0);
}
}
