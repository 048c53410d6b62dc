// Workers between runs of jobs: a worker that has just run jobs keeps looking for more for a moment,
// then sleeps; work that arrives while it looks, or after it sleeps, still reaches a worker.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "Runtime/Jobs/JobPools.h"
#include "Runtime/Jobs/JobQueue.h"
#include "Runtime/Jobs/JobScheduling.h"

namespace
{
struct IdleTestJobRecord
{
    std::atomic<int> runs{0};
    std::atomic<bool> ranOnTestThread{false};
    std::thread::id testThread;
};

void IdleTestRecordRun(void* userData)
{
    IdleTestJobRecord* record = static_cast<IdleTestJobRecord*>(userData);
    if (std::this_thread::get_id() == record->testThread)
        record->ranOnTestThread.store(true);
    record->runs.fetch_add(1);
}

template<class TCondition>
bool IdleTestWaitUntil(TCondition condition, std::chrono::milliseconds limit = std::chrono::milliseconds(5000))
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition())
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    return true;
}

// A queue of its own with real workers; the test thread never runs jobs, so every job that
// completes was taken by a worker.
class JobWorkerIdleTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(GetJobQueue(), nullptr);
        CreateJobPools();
        m_Queue = new JobQueue(2, 262144, -1, "Job", "Worker");
        m_Record.testThread = std::this_thread::get_id();
    }

    void TearDown() override
    {
        delete m_Queue;
        DestroyJobPools();
    }

    // Starts n single jobs, each its own group, at once or through the group queue.
    void StartJobs(int n, uint8_t startMode)
    {
        for (int i = 0; i < n; ++i)
        {
            JobGroup* group = m_Queue->CreateGroup(1, JobGroupHandle{});
            ASSERT_NE(group, nullptr);
            JobQueue::GetFirstJob(group)->Set(reinterpret_cast<void*>(&IdleTestRecordRun), &m_Record, group, 0);
            m_Queue->StartGroup(group, startMode);
        }
    }

    bool AllWorkersAsleep()
    {
        return IdleTestWaitUntil([&] { return m_Queue->GetAwakeWorkerCount() == 0; });
    }

    JobQueue* m_Queue = nullptr;
    IdleTestJobRecord m_Record;
};

struct IdleTestCase
{
    const char* name;
    int jobs;
    uint8_t startMode;
};

const IdleTestCase kIdleTestCases[] = {
    {"one job started at once", 1, 1},
    {"one lazily started group", 1, 0},
    {"a burst started at once", 200, 1},
    {"a burst of lazily started groups", 200, 0},
};

TEST_F(JobWorkerIdleTest, WorkersRunWorkThatArrivesWhileTheyLookAndAfterTheySleep)
{
    ASSERT_TRUE(AllWorkersAsleep());
    int expected = 0;
    for (const IdleTestCase& c : kIdleTestCases)
    {
        SCOPED_TRACE(c.name);
        // From sleep: the start must wake a worker.
        StartJobs(c.jobs, c.startMode);
        expected += c.jobs;
        ASSERT_TRUE(IdleTestWaitUntil([&] { return m_Record.runs.load() == expected; }));
        // At once after the last job: the workers are still looking, or have just gone to sleep.
        StartJobs(c.jobs, c.startMode);
        expected += c.jobs;
        ASSERT_TRUE(IdleTestWaitUntil([&] { return m_Record.runs.load() == expected; }));
        // Looking for more is bounded: with nothing left, every worker ends up asleep.
        EXPECT_TRUE(AllWorkersAsleep());
        EXPECT_EQ(m_Queue->GetPendingJobCount(), 0);
    }
    EXPECT_FALSE(m_Record.ranOnTestThread.load());
}

TEST_F(JobWorkerIdleTest, WorkersWokenWithoutWorkSleepAgain)
{
    ASSERT_TRUE(AllWorkersAsleep());
    // More signals than sleepers leave the count raised; each wake that finds nothing goes back to sleep.
    for (int round = 0; round < 20; ++round)
    {
        StartJobs(1, 1);
        ASSERT_TRUE(IdleTestWaitUntil([&] { return m_Record.runs.load() == round + 1; }));
    }
    EXPECT_TRUE(AllWorkersAsleep());
}

TEST_F(JobWorkerIdleTest, ShutdownWhileWorkersLookForMoreReturns)
{
    StartJobs(50, 1);
    ASSERT_TRUE(IdleTestWaitUntil([&] { return m_Record.runs.load() == 50; }));
    // No sleep here: the workers are still looking when they are told to stop.
    m_Queue->Shutdown(JobQueue::kQuitImmediately);
    EXPECT_TRUE(m_Queue->IsShutDown());
    EXPECT_EQ(m_Queue->GetAwakeWorkerCount(), 0);
}
}
