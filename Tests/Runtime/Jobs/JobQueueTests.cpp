// The job queue's group mechanics on a queue without workers: only the test thread runs jobs,
// so every claim, start and completion happens in an order the test decides.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "Runtime/Jobs/JobPools.h"
#include "Runtime/Jobs/JobQueue.h"
#include "Runtime/Jobs/JobScheduling.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// Passed to the queue as raw user data, so a Job must stay at its address until it has run.
struct Job
{
    std::vector<std::string>* log;
    std::string name;
};

void RecordJob(void* userData)
{
    Job* job = static_cast<Job*>(userData);
    job->log->push_back(job->name);
}

class ManualJobQueueTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The fixture builds its own queue and needs the global one absent, or other threads could
        // take part.
        ASSERT_EQ(GetJobQueue(), nullptr);
        CreateJobPools();
        m_Queue = new JobQueue(0, 262144, -1, "Job", "Worker");
    }

    void TearDown() override
    {
        // The queue goes before the pools, the reverse of SetUp, because its groups and nodes come
        // from them.
        delete m_Queue;
        DestroyJobPools();
    }

    // A built group whose jobs append their names to the log.
    JobGroup* Build(std::vector<Job>& jobs, JobGroupHandle dependency = JobGroupHandle{})
    {
        JobGroup* group = m_Queue->CreateGroup(static_cast<uint32_t>(jobs.size()), dependency);
        JobNode* node = JobQueue::GetFirstJob(group);
        // CreateGroup has already linked one node per job; this only fills them in. Each node
        // keeps a pointer into the vector, so the caller must keep the vector alive and unchanged
        // until the jobs have run.
        for (size_t i = 0; i < jobs.size(); ++i, node = node->Next())
            node->Set(reinterpret_cast<void*>(&RecordJob), &jobs[i], group, static_cast<uint32_t>(i) | kJobOfMultiJobGroup);
        return group;
    }

    std::vector<Job> Jobs(std::initializer_list<const char*> names)
    {
        std::vector<Job> jobs;
        for (const char* name : names)
            jobs.push_back(Job{&m_Log, name});
        return jobs;
    }

    void RunAll()
    {
        while (m_Queue->ExecuteOneJob())
        {
        }
    }

    // A group's version moves up to the one in its handle: two below means built but not started,
    // one below means started, and equal means completed. This is therefore false again once the
    // group has finished.
    static bool IsStarted(JobGroupHandle handle)
    {
        return static_cast<uint32_t>(jobstate::LoadVersion(&handle.group->state)) == handle.version - 1;
    }

    JobQueue* m_Queue = nullptr;
    std::vector<std::string> m_Log;
};

TEST_F(ManualJobQueueTest, LazilyStartedGroupWaitsForAThreadToClaimIt)
{
    std::vector<Job> jobs = Jobs({"a"});
    // The second argument decides whether the group starts at once: 0 only queues it, 1 pushes its
    // jobs straight away.
    JobGroupHandle handle = m_Queue->StartGroup(Build(jobs), 0);

    EXPECT_FALSE(m_Queue->IsCompleted(handle));
    EXPECT_FALSE(IsStarted(handle));
    EXPECT_EQ(m_Queue->GetPendingJobCount(), 1);
    EXPECT_TRUE(m_Queue->ExecuteOneJob());
    EXPECT_EQ(m_Log, std::vector<std::string>{"a"});
    EXPECT_TRUE(m_Queue->IsCompleted(handle));
    EXPECT_EQ(m_Queue->GetPendingJobCount(), 0);
    EXPECT_FALSE(m_Queue->ExecuteOneJob());
}

TEST_F(ManualJobQueueTest, GroupWithoutJobsGivesTheNullHandle)
{
    std::vector<Job> none;
    JobGroupHandle handle = m_Queue->StartGroup(Build(none), 1);
    // There is nothing to wait for, so the null handle counts as completed.
    EXPECT_TRUE(handle.IsNull());
    EXPECT_TRUE(m_Queue->IsCompleted(handle));
}

// A large group takes its nodes from the pool a chain at a time, and makes what the pool lacks:
// every node once, in one chain that ends at the group's last node.
TEST_F(ManualJobQueueTest, ALargeGroupTakesPooledNodesFirstAndMakesTheRestInOneChain)
{
    JobNode* pooled[3] = {TakeJobNode(), TakeJobNode(), TakeJobNode()};
    for (JobNode* node : pooled)
        ReturnJobNode(node);

    constexpr uint32_t kJobs = 70;
    JobGroup* group = m_Queue->CreateGroup(kJobs, JobGroupHandle{});
    ASSERT_NE(group, nullptr);
    std::set<JobNode*> seen;
    uint32_t index = 0;
    JobNode* node = JobQueue::GetFirstJob(group);
    // The bound on index ends the loop even if the chain is too long or runs in a circle; the
    // count check after it then fails.
    for (; node != nullptr && index <= kJobs; node = node->Next(), ++index)
    {
        EXPECT_TRUE(seen.insert(node).second);
        EXPECT_EQ(node->Group(), group);
        EXPECT_EQ(node->indexAndFlags, index);
        if (index < 3)
        {
            // The pool hands nodes out last in, first out: returned as 0, 1, 2, they come back as
            // 2, 1, 0.
            EXPECT_EQ(node, pooled[2 - index]);
        }
        if (index + 1 == kJobs)
        {
            EXPECT_EQ(node, group->last);
        }
    }
    EXPECT_EQ(index, kJobs);

    std::vector<Job> jobs(kJobs, Job{&m_Log, "job"});
    node = JobQueue::GetFirstJob(group);
    for (uint32_t i = 0; i < kJobs; ++i, node = node->Next())
        node->Set(reinterpret_cast<void*>(&RecordJob), &jobs[i], group, i | kJobOfMultiJobGroup);
    JobGroupHandle handle = m_Queue->StartGroup(group, 1);
    RunAll();
    EXPECT_TRUE(m_Queue->IsCompleted(handle));
    EXPECT_EQ(m_Log.size(), kJobs);
}

TEST_F(ManualJobQueueTest, WaitingOnANeverStartedGroupRunsItsFirstJobHereAndPushesTheRest)
{
    std::vector<Job> jobs = Jobs({"first", "second", "third"});
    JobGroup* group = Build(jobs);
    JobGroupHandle handle = m_Queue->StartGroup(group, 0);

    // The waiting thread claims the group itself, and since there are no workers it must also run
    // the jobs it pushed before it can return.
    m_Queue->WaitForJobGroup(handle);

    ASSERT_EQ(m_Log.size(), 3u);
    EXPECT_EQ(m_Log[0], "first");
    EXPECT_TRUE(m_Queue->IsCompleted(handle));
    // The group's queue entry is still pending; consuming it hands the group back to the pool.
    EXPECT_TRUE(m_Queue->ExecuteOneJob());
    EXPECT_FALSE(m_Queue->ExecuteOneJob());
    std::vector<Job> next = Jobs({"next"});
    // Getting the same group back shows that it reached the pool.
    EXPECT_EQ(Build(next), group);
}

TEST_F(ManualJobQueueTest, StartingADependantStartsItsNeverStartedDependenciesTransitively)
{
    std::vector<Job> c = Jobs({"c"});
    std::vector<Job> a = Jobs({"a1", "a2"});
    std::vector<Job> b = Jobs({"b"});
    JobGroupHandle cHandle = m_Queue->StartGroup(Build(c), 0);
    JobGroupHandle aHandle = m_Queue->StartGroup(Build(a, cHandle), 0);
    EXPECT_FALSE(IsStarted(cHandle));
    EXPECT_FALSE(IsStarted(aHandle));

    // Starting b has to start a, and through it c, or b would wait for groups that nobody runs.
    JobGroupHandle bHandle = m_Queue->StartGroup(Build(b, aHandle), 1);

    EXPECT_TRUE(IsStarted(cHandle));
    EXPECT_TRUE(IsStarted(aHandle));
    EXPECT_TRUE(IsStarted(bHandle));
    RunAll();
    ASSERT_EQ(m_Log.size(), 4u);
    // Only the dependency order is checked: c first and b last. The order of a1 and a2 between
    // them is left open.
    EXPECT_EQ(m_Log.front(), "c");
    EXPECT_EQ(m_Log.back(), "b");
    EXPECT_TRUE(m_Queue->IsCompleted(bHandle));
    EXPECT_EQ(m_Queue->GetPendingJobCount(), 0);
}

TEST_F(ManualJobQueueTest, StaleHandleStaysCompletedAfterItsGroupIsReused)
{
    std::vector<Job> first = Jobs({"first"});
    JobGroup* group = Build(first);
    JobGroupHandle old = m_Queue->StartGroup(group, 1);
    RunAll();
    ASSERT_TRUE(m_Queue->IsCompleted(old));

    std::vector<Job> second = Jobs({"second"});
    JobGroup* reused = Build(second);
    // The handles now share one group and differ only in version, which is what keeps the old one
    // completed.
    ASSERT_EQ(reused, group);
    EXPECT_TRUE(m_Queue->IsCompleted(old));
    JobGroupHandle fresh = m_Queue->StartGroup(reused, 0);
    EXPECT_FALSE(m_Queue->IsCompleted(fresh));
    EXPECT_TRUE(m_Queue->IsCompleted(old));
    // Must return at once. Waiting on the stale handle may not claim or run the new occupant's
    // job, so the log still holds only "first".
    m_Queue->WaitForJobGroup(old);
    EXPECT_EQ(m_Log, std::vector<std::string>{"first"});
    RunAll();
    EXPECT_TRUE(m_Queue->IsCompleted(fresh));
}

TEST_F(ManualJobQueueTest, CombinedDependenciesStartNeverStartedGroupsAndCompleteAfterAll)
{
    std::vector<Job> a = Jobs({"a"});
    std::vector<Job> b = Jobs({"b"});
    JobGroupHandle handles[] = {m_Queue->StartGroup(Build(a), 0), m_Queue->StartGroup(Build(b), 0)};

    // Both groups were only queued; combining them must start them, as nothing else here would
    // before RunAll.
    JobGroupHandle combined = m_Queue->StartCombinedDependencies(handles, 2);

    EXPECT_TRUE(IsStarted(handles[0]));
    EXPECT_TRUE(IsStarted(handles[1]));
    EXPECT_FALSE(m_Queue->IsCompleted(combined));
    RunAll();
    EXPECT_EQ(m_Log.size(), 2u);
    EXPECT_TRUE(m_Queue->IsCompleted(combined));
}

// A job only reaches the job stack before its dependency completes when the dependency was
// tampered with; these cases put the dependency back into an earlier state by hand.
class ResolveDependencyTest : public ManualJobQueueTest
{
protected:
    // Starts a one-job group depending on the handle while the handle's group looks complete,
    // then gives the dependency back the state it had.
    JobGroupHandle StartPastDependency(std::vector<Job>& jobs, JobGroupHandle dependency)
    {
        JobGroupState saved = jobstate::Load(&dependency.group->state);
        // No head and the handle's own version is how a completed group looks, so StartGroup
        // pushes the new job without waiting. The saved state must be restored before any job
        // runs, or the dependency would be taken as finished.
        jobstate::Exchange(&dependency.group->state, JobGroupState{nullptr, dependency.version});
        JobGroupHandle handle = m_Queue->StartGroup(Build(jobs, dependency), 1);
        jobstate::Exchange(&dependency.group->state, saved);
        return handle;
    }
};

TEST_F(ResolveDependencyTest, NeverStartedDependencyIsReportedAndRunFirst)
{
    std::vector<Job> dependency = Jobs({"dependency"});
    std::vector<Job> dependant = Jobs({"dependant"});
    JobGroupHandle dependencyHandle = m_Queue->StartGroup(Build(dependency), 0);
    orvan::test::LogCapture log;

    StartPastDependency(dependant, dependencyHandle);
    RunAll();

    EXPECT_EQ(m_Log, (std::vector<std::string>{"dependency", "dependant"}));
    // The number in the message is how far the group's version lies behind its handle: -2 for one
    // that was never started, -1 for one still running.
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"JobQueue::ResolveDependency should no longer be used. (-2)"});
    EXPECT_EQ(log.CountOfType(LogType_Error), 1u);
}

TEST_F(ResolveDependencyTest, RunningDependencyIsReportedOncePerWaitWhileTheWaiterRunsOtherJobs)
{
    std::vector<Job> dependency = Jobs({"dependency"});
    JobGroupHandle dependencyHandle = m_Queue->StartGroup(Build(dependency), 1);
    std::vector<std::vector<Job>> others;
    for (int i = 0; i < 5; ++i)
    {
        // Growing the outer vector moves the inner ones without moving their elements, so the Job
        // pointers held by earlier groups stay valid.
        others.push_back(Jobs({"other"}));
        m_Queue->StartGroup(Build(others.back()), 1);
    }
    std::vector<Job> dependant = Jobs({"dependant"});
    orvan::test::LogCapture log;

    StartPastDependency(dependant, dependencyHandle);
    RunAll();

    // Five others, the dependency and the dependant make 7. The newest job is taken first, so the
    // dependant starts, waits, and runs the others and then the dependency, which was pushed
    // first, before its own work.
    ASSERT_EQ(m_Log.size(), 7u);
    EXPECT_EQ(m_Log[5], "dependency");
    EXPECT_EQ(m_Log[6], "dependant");
    // One message, although the waiter ran six jobs during that single wait.
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"JobQueue::ResolveDependency should no longer be used. (-1)"});
}
}
