// Scheduling on the running job system: real workers, any interleaving.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/Jobs/JobQueue.h"
#include "Runtime/Jobs/JobScheduleBatch.h"
#include "Runtime/Jobs/JobScheduling.h"
#include "Runtime/Jobs/ProcessorCount.h"
#include "Runtime/Threads/CurrentThread.h"
#include "Runtime/Threads/Thread.h"
#include "Tests/Support/JobSystemScope.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// The job system is a member, so it starts before each test body and stops after it; locals of the
// body, such as job data, are gone by then, which is why the tests sync before they return.
class JobSchedulingTest : public testing::Test
{
protected:
    orvan::test::JobSystemScope m_Jobs;
};

// Shared by the jobs of one for-each call and its completion. The fields are atomic because jobs
// may run on several threads at once, and the vector gets its final size in the constructor
// because atomics cannot be moved.
struct ForEachData
{
    std::vector<std::atomic<int>> calls;
    std::atomic<int> finished{0};
    std::atomic<int> completions{0};
    // Stays -1 until the completion runs, so a completion that never ran cannot be confused with
    // one that saw no finished job.
    std::atomic<int> finishedAtCompletion{-1};
    std::atomic<bool> completionOnCallerOfLastJob{false};

    explicit ForEachData(size_t count) : calls(count) {}
};

// One copy per thread, -1 until that thread runs its first CountCall. This lets the completion
// tell whether its own thread has run an index.
thread_local int t_LastJobIndex = -1;

// Does not check the index, which must be below the count given to ForEachData. The finished
// counter is raised last, so a reader that sees it at 1000 also sees the 1000 counted calls.
void CountCall(void* userData, uint32_t index)
{
    ForEachData* data = static_cast<ForEachData*>(userData);
    data->calls[index].fetch_add(1);
    t_LastJobIndex = static_cast<int>(index);
    data->finished.fetch_add(1);
}

// Takes a snapshot of the finished counter: if the completion ran while an index was still
// outstanding, the snapshot would stay below the job count for good.
void CountCompletion(void* userData)
{
    ForEachData* data = static_cast<ForEachData*>(userData);
    data->finishedAtCompletion.store(data->finished.load());
    data->completionOnCallerOfLastJob.store(t_LastJobIndex >= 0);
    data->completions.fetch_add(1);
}

TEST_F(JobSchedulingTest, ForEachCallsEveryIndexOnceThenTheCompletionOnce)
{
    // Runs once with lazy start and once with immediate start, as the guarantees must hold for
    // both.
    for (uint32_t flags : {0u, static_cast<uint32_t>(kJobScheduleStartNow)})
    {
        ForEachData data(1000);
        JobGroupHandle handle;
        ScheduleJobForEach(handle, &CountCall, &data, 1000, &CountCompletion, flags);
        SyncJobGroup(handle);

        // Syncing leaves the handle null, and the counters below can be read without more waiting.
        EXPECT_TRUE(handle.IsNull());
        EXPECT_TRUE(std::all_of(data.calls.begin(), data.calls.end(), [](const std::atomic<int>& c) { return c.load() == 1; }));
        EXPECT_EQ(data.completions.load(), 1);
        EXPECT_EQ(data.finishedAtCompletion.load(), 1000);
        EXPECT_TRUE(data.completionOnCallerOfLastJob.load());
    }
}

// Records the turn in which each job ran. The order array needs no atomics: each slot is written
// by one job and read after the sync.
struct Sequence
{
    std::atomic<int> next{0};
    int order[3] = {-1, -1, -1};
};

struct Step
{
    Sequence* sequence;
    int slot;
};

// fetch_add returns the value before the addition, so the first job to run stores 0 in its slot,
// the second 1 and the third 2.
void TakeTurn(void* userData)
{
    Step* step = static_cast<Step*>(userData);
    step->sequence->order[step->slot] = step->sequence->next.fetch_add(1);
}

TEST_F(JobSchedulingTest, DependentJobsRunInDependencyOrder)
{
    // An ordering error may show up only under some interleavings, hence the repetition. Even
    // rounds start the jobs lazily, at once, lazily; odd rounds do the opposite.
    for (int round = 0; round < 50; ++round)
    {
        Sequence sequence;
        Step steps[3] = {{&sequence, 0}, {&sequence, 1}, {&sequence, 2}};
        JobGroupHandle first;
        JobGroupHandle second;
        JobGroupHandle third;
        // Lazily queued dependencies and immediate dependants, in both mixes.
        uint32_t flags = round % 2 == 0 ? 0u : static_cast<uint32_t>(kJobScheduleStartNow);
        ScheduleJob(first, &TakeTurn, &steps[0], flags);
        // The exclusive or flips the start bit, so this job always starts in the other mode from
        // its two neighbours.
        ScheduleJobDepends(second, &TakeTurn, &steps[1], first, flags ^ kJobScheduleStartNow);
        ScheduleJobDepends(third, &TakeTurn, &steps[2], second, flags);
        // Syncing the last job alone must be enough: it depends on the second, which depends on
        // the first.
        SyncJobGroup(third);

        EXPECT_EQ(sequence.order[0], 0);
        EXPECT_EQ(sequence.order[1], 1);
        EXPECT_EQ(sequence.order[2], 2);
        SyncJobGroup(first);
        SyncJobGroup(second);
    }
}

// Lets a test hold a job in place for as long as it needs. The done counter rises only after a job
// has got past the gate or had no gate to wait for.
struct Gate
{
    std::atomic<bool> open{false};
    std::atomic<int> done{0};
};

// Occupies its thread until the gate opens, so something that does not depend on this job has to
// open it, or the wait never ends.
void WaitAtGate(void* userData)
{
    Gate* gate = static_cast<Gate*>(userData);
    while (!gate->open.load())
        std::this_thread::yield();
    gate->done.fetch_add(1);
}

void OpenGate(void* userData)
{
    static_cast<Gate*>(userData)->open.store(true);
}

void CountDone(void* userData)
{
    static_cast<Gate*>(userData)->done.fetch_add(1);
}

// The jobs count order violations here instead of asserting, and the test thread checks the counts
// once everything has finished.
struct GatedChain
{
    Gate gate;
    std::atomic<int> middleRuns{0};
    std::atomic<int> middleBeforeGate{0};
    std::atomic<int> lastRuns{0};
    std::atomic<int> lastBeforeMiddle{0};
};

constexpr int kGatedMiddleJobs = 16;

// The gated job raises done as its last step, so a middle job that still reads 0 has started
// before its dependency ended.
void RunMiddle(void* userData, uint32_t)
{
    GatedChain* chain = static_cast<GatedChain*>(userData);
    if (chain->gate.done.load() == 0)
        chain->middleBeforeGate.fetch_add(1);
    chain->middleRuns.fetch_add(1);
}

// Each middle job raises middleRuns at its end, so a count below 16 here means that at least one
// of them was still outstanding.
void RunLast(void* userData, uint32_t)
{
    GatedChain* chain = static_cast<GatedChain*>(userData);
    if (chain->middleRuns.load() != kGatedMiddleJobs)
        chain->lastBeforeMiddle.fetch_add(1);
    chain->lastRuns.fetch_add(1);
}

TEST_F(JobSchedulingTest, LazilyStartedGroupsSyncedWhileTheirDependencyRunsWaitForIt)
{
    GatedChain chain;
    // Started at once so that it can already be running, and held at the gate, when the two lazy
    // groups are synced.
    JobGroupHandle gated = ScheduleJob(&WaitAtGate, &chain.gate, kJobScheduleStartNow);
    JobGroupHandle middle;
    ScheduleJobForEachDepends(middle, &RunMiddle, &chain, kGatedMiddleJobs, gated);
    JobGroupHandle last;
    {
        JobScheduleBatch batch;
        batch.ScheduleJobForEach(last, &RunLast, &chain, 8, nullptr, middle);
    }
    std::thread opener([&] {
        // Long enough for the sync below to claim both lazily started groups while the gate holds.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        chain.gate.open.store(true);
    });
    // Capturing begins before the sync, so a late dependency reported during the wait would make
    // the message list non-empty.
    orvan::test::LogCapture log;

    SyncJobGroup(last);

    // A joinable std::thread must be joined before it is destroyed, or the program terminates; the
    // thread also refers to the local chain.
    opener.join();
    // Neither of these two handles has been synced yet; their completion follows from the sync of
    // the last group.
    EXPECT_TRUE(IsJobGroupCompleted(middle));
    EXPECT_TRUE(IsJobGroupCompleted(gated));
    EXPECT_EQ(chain.middleRuns.load(), kGatedMiddleJobs);
    EXPECT_EQ(chain.middleBeforeGate.load(), 0);
    EXPECT_EQ(chain.lastRuns.load(), 8);
    EXPECT_EQ(chain.lastBeforeMiddle.load(), 0);
    // The dependencies were honoured by scheduling, not by the fallback that reports late ones.
    EXPECT_EQ(log.Messages(), std::vector<std::string>{});
    SyncJobGroup(middle);
    SyncJobGroup(gated);
}

TEST_F(JobSchedulingTest, SchedulingIntoAHandleThatStillHoldsAGroupWaitsForItFirst)
{
    Gate gate;
    JobGroupHandle handle;
    ScheduleJob(handle, &WaitAtGate, &gate, kJobScheduleStartNow);
    // This thread has to exist before the next call, which blocks on the gated job; opening the
    // gate after that call would deadlock.
    std::thread opener([&] { gate.open.store(true); });
    ScheduleJob(handle, &CountDone, &gate);
    // At least 1 shows that the call waited for the first job. It may already be 2 if the new job
    // has run as well.
    EXPECT_GE(gate.done.load(), 1);
    SyncJobGroup(handle);
    EXPECT_EQ(gate.done.load(), 2);
    opener.join();
}

TEST_F(JobSchedulingTest, MultipleJobsRunEachPairOnceAfterTheDependency)
{
    Gate gate;
    JobGroupHandle opened = ScheduleJob(&OpenGate, &gate);
    // Two pairs are identical on purpose: each entry must run, so the counter reaches 3, not 2.
    // The gate is opened only by the dependency.
    JobFunctionAndData jobs[] = {{&WaitAtGate, &gate}, {&CountDone, &gate}, {&WaitAtGate, &gate}};
    JobGroupHandle handle;
    ScheduleMultipleJobs(handle, jobs, 3, opened);
    SyncJobGroup(handle);
    EXPECT_EQ(gate.done.load(), 3);
    EXPECT_TRUE(gate.open.load());

    // With no jobs to schedule there is no group, so the handle stays null and needs no sync.
    JobGroupHandle empty;
    ScheduleMultipleJobs(empty, jobs, 0);
    EXPECT_TRUE(empty.IsNull());
}

TEST_F(JobSchedulingTest, CombiningHandles)
{
    Gate gate;
    gate.open.store(true);
    JobGroupHandle a = ScheduleJob(&CountDone, &gate);
    JobGroupHandle b = ScheduleJob(&CountDone, &gate);

    // Equal handles collapse into the one they share, just as a single handle does, so no extra
    // group is needed to wait on them.
    JobGroupHandle threeEqual[] = {a, a, a};
    EXPECT_EQ(CombineJobDependencies(threeEqual, 3), a);
    JobGroupHandle one[] = {b};
    EXPECT_EQ(CombineJobDependencies(one, 1), b);
    EXPECT_TRUE(CombineJobDependencies(nullptr, 0).IsNull());

    // Two different handles need a group that depends on both. The repeated handle must not run
    // its job twice, so the counter ends at 2.
    JobGroupHandle twoEqual[] = {a, b, a};
    JobGroupHandle combined = CombineJobDependencies(twoEqual, 3);
    // A new group (possibly a recycled one, at a later version).
    EXPECT_FALSE(combined.IsNull());
    EXPECT_FALSE(combined == a);
    EXPECT_FALSE(combined == b);
    SyncJobGroup(combined);
    EXPECT_TRUE(IsJobGroupCompleted(a));
    EXPECT_TRUE(IsJobGroupCompleted(b));
    EXPECT_EQ(gate.done.load(), 2);
}

TEST_F(JobSchedulingTest, WaitingForManyHandlesWaitsForAll)
{
    // The gate is open from the start, so the jobs never block; the alternating flags mix both
    // start modes in one wait.
    Gate gate;
    gate.open.store(true);
    std::vector<JobGroupHandle> handles;
    for (int i = 0; i < 20; ++i)
        handles.push_back(ScheduleJob(&WaitAtGate, &gate, i % 2 == 0 ? uint32_t{kJobScheduleStartNow} : 0u));
    WaitForJobGroups(handles.data(), static_cast<int32_t>(handles.size()));
    EXPECT_EQ(gate.done.load(), 20);
    for (const JobGroupHandle& handle : handles)
        EXPECT_TRUE(IsJobGroupCompleted(handle));
}

TEST_F(JobSchedulingTest, MainQueueHasNamedWorkersForAllButOneProcessor)
{
    JobQueue* queue = GetJobQueue();
    ASSERT_NE(queue, nullptr);
    int32_t expected = ComputeJobWorkerCount(-1, GetProcessorCount());
    // Stops the test on a mismatch, since the loop below uses the expected count to index the
    // workers.
    ASSERT_EQ(GetJobQueueWorkerThreadCount(), expected);
    for (int32_t i = 0; i < expected; ++i)
    {
        Thread* worker = queue->GetWorker(i);
        EXPECT_EQ(std::string(worker->GetName().c_str()), "Job.Worker " + std::to_string(i));
        EXPECT_EQ(worker->GetTempBlockSize(), 262144u);
        EXPECT_EQ(worker->GetAffinityMask(), -1);
    }
}

TEST(JobWorkerCountTest, ProcessorCountLessOneClampedToOneTo128)
{
    struct Case
    {
        int32_t requested;
        int32_t processors;
        int32_t workers;
    };
    // A request of -1 means one less than the processor count: 1 gives 0, raised to 1, and 300
    // gives 299, cut to 128. Other requests ignore the processors but are clamped too, so 0
    // becomes 1 and 500 becomes 128.
    const Case cases[] = {{-1, 1, 1}, {-1, 2, 1}, {-1, 8, 7}, {-1, 129, 128}, {-1, 300, 128}, {0, 8, 1}, {3, 8, 3}, {500, 8, 128}};
    for (const Case& c : cases)
        EXPECT_EQ(ComputeJobWorkerCount(c.requested, c.processors), c.workers) << c.requested << " on " << c.processors;
}

TEST(JobWorkerCountTest, ProcessorCountFollowsTheAffinityMask)
{
    cpu_set_t set;
    CPU_ZERO(&set);
    // Process id 0 asks for the mask of the calling thread, which may allow fewer processors than
    // the machine has.
    ASSERT_EQ(sched_getaffinity(0, sizeof(set), &set), 0);
    EXPECT_EQ(GetProcessorCount(), CPU_COUNT(&set));
}

// Uses plain TEST because the fixture would already have created the queue whose absence is
// checked first.
TEST(JobSystemLifecycleTest, NoQueueBeforeStartUpAndAfterDestruction)
{
    EXPECT_EQ(GetJobQueue(), nullptr);
    {
        orvan::test::JobSystemScope jobs;
        EXPECT_NE(GetJobQueue(), nullptr);
    }
    EXPECT_EQ(GetJobQueue(), nullptr);
    EXPECT_EQ(GetJobQueueWorkerThreadCount(), 0);
    EXPECT_FALSE(ExecuteOneJobQueueJob());

    // Without a queue the work runs on the caller at once.
    ForEachData data(3);
    JobGroupHandle handle;
    ScheduleJobForEach(handle, &CountCall, &data, 3, &CountCompletion);
    // No sync is needed before the checks: the handle is null and both the jobs and the completion
    // ran inside the call.
    EXPECT_TRUE(handle.IsNull());
    EXPECT_EQ(data.finished.load(), 3);
    EXPECT_EQ(data.completions.load(), 1);
}

struct StressData
{
    std::atomic<int64_t> sum{0};
};

void AddIndex(void* userData, uint32_t index)
{
    static_cast<StressData*>(userData)->sum.fetch_add(index);
}

void AddOne(void* userData)
{
    static_cast<StressData*>(userData)->sum.fetch_add(1);
}

TEST_F(JobSchedulingTest, ManyThreadsScheduleAndWaitAtOnce)
{
    constexpr int kThreads = 4;
    constexpr int kRounds = 200;
    StressData data;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
    {
        // The thread number is captured by value because the loop changes it while earlier threads
        // are running. It also shifts the parity, so threads in the same round use different start
        // modes.
        threads.emplace_back([&data, t] {
            for (int round = 0; round < kRounds; ++round)
            {
                JobGroupHandle forEach;
                uint32_t flags = (round + t) % 2 == 0 ? 0u : static_cast<uint32_t>(kJobScheduleStartNow);
                ScheduleJobForEach(forEach, &AddIndex, &data, 10, nullptr, flags);
                JobGroupHandle after;
                ScheduleJobDepends(after, &AddOne, &data, forEach, flags ^ kJobScheduleStartNow);
                SyncJobGroup(after);
                EXPECT_TRUE(IsJobGroupCompleted(forEach));
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    // Each round adds 0 + 1 + ... + 9 = 45 from the for-each and 1 from the dependent job, so 4 *
    // 200 * 46 = 36800. A lost or repeated job changes the sum.
    EXPECT_EQ(data.sum.load(), int64_t{kThreads} * kRounds * (45 + 1));
}

TEST_F(JobSchedulingTest, MainThreadSleepsWhileItWaitsAndIsWokenByTheCompletion)
{
    ASSERT_TRUE(IsMainThread());
    Gate gate;
    JobGroupHandle handle;
    ScheduleJob(handle, &WaitAtGate, &gate, kJobScheduleStartNow);
    std::thread opener([&] {
        // Give the main thread time to find no job to run and go to sleep.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        gate.open.store(true);
    });
    // Returns only if finishing the job wakes the main thread; a lost wake-up would show as a
    // hang, not as a failed check.
    SyncJobGroup(handle);
    EXPECT_EQ(gate.done.load(), 1);
    opener.join();
}
}
