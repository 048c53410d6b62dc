/*
 * Runs real threads through Thread and checks their names, priorities, quit requests, joins, sleep
 * times and temporary stacks. Small entry functions write what they see into a struct passed as
 * user data, and the test reads it after joining or polls its atomic counter. The priority tests
 * swap in a fake scheduling table, so their results do not depend on the machine's policy or
 * rights. Settings such as the name and the temp block size are made before Run.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>

#include "Runtime/Memory/AllocatorRegistry.h"
#include "Runtime/Memory/StackAllocator.h"
#include "Runtime/Memory/TLSAllocator.h"
#include "Runtime/Threads/Thread.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/WaitUntil.h"

using orvan::test::LogCapture;
using orvan::test::WaitUntil;

namespace
{
struct Observed
{
    char osName[32] = {};
    // Starts as true so that an entry that never ran fails the test.
    bool wasMain = true;
    std::atomic<int> loops{0};
    // Must be set before Run for the entries that use it, because they follow it without a null
    // check.
    Thread* thread = nullptr;
};

void* RecordName(void* userData)
{
    Observed* observed = static_cast<Observed*>(userData);
    pthread_getname_np(pthread_self(), observed->osName, sizeof(observed->osName));
    observed->wasMain = IsMainThread();
    return observed;
}

void* LoopUntilQuit(void* userData)
{
    Observed* observed = static_cast<Observed*>(userData);
    while (!observed->thread->IsQuitSignaled())
    {
        observed->loops.fetch_add(1);
        sched_yield();
    }
    return nullptr;
}

// Waits on the very thread it runs on, which a join can never satisfy.
void* JoinSelf(void* userData)
{
    static_cast<Observed*>(userData)->thread->WaitForExit();
    return nullptr;
}
}

TEST(Thread, RunsTheEntryWithAShortenedOSNameAndJoins)
{
    Thread thread;
    thread.SetName("Background Job.Worker 10");
    Observed observed;
    thread.Run(&RecordName, &observed);
    thread.WaitForExit();
    EXPECT_FALSE(thread.IsRunning());
    EXPECT_EQ(thread.GetResult(), &observed);
    // Linux allows 15 characters and a terminator for a thread name, so the 24-character name is
    // cut after the dot, while GetName keeps it whole.
    EXPECT_STREQ(observed.osName, "Background Job.");
    EXPECT_FALSE(observed.wasMain);
    EXPECT_EQ(std::string(thread.GetName().view()), "Background Job.Worker 10");
    EXPECT_EQ(thread.GetName().get_memory_label(), kMemThread);
}

TEST(Thread, DefaultsAndTheQualityOfServiceOfItsPriority)
{
    Thread thread;
    EXPECT_EQ(thread.GetPriority(), kNormalPriority);
    EXPECT_EQ(thread.GetTempBlockSize(), 65536u);
    EXPECT_TRUE(thread.GetName().empty());

    Observed observed;
    thread.SetPriority(kLowestPriority);
    thread.Run(&RecordName, &observed, 0, 3);
    thread.WaitForExit();
    EXPECT_EQ(thread.GetQualityOfService(), kQualityOfServiceBackground);
    EXPECT_EQ(thread.GetAffinityMask(), 3);

    // Same priority as before, but with a non-zero third argument no quality of service is set.
    thread.Run(&RecordName, &observed, 256 * 1024);
    thread.WaitForExit();
    EXPECT_EQ(thread.GetQualityOfService(), kQualityOfServiceNone);

    const ThreadQualityOfService expected[] = {kQualityOfServiceBackground, kQualityOfServiceUtility, kQualityOfServiceDefault,
        kQualityOfServiceDefault, kQualityOfServiceUserInitiated, kQualityOfServiceUserInteractive, kQualityOfServiceDefault};
    for (int priority = 0; priority < 7; ++priority)
        EXPECT_EQ(QualityOfServiceForPriority(priority), expected[priority]) << priority;
}

TEST(Thread, QuitRequestEndsAPollingLoop)
{
    Thread thread;
    Observed observed;
    observed.thread = &thread;
    thread.Run(&LoopUntilQuit, &observed);
    // Waiting for one loop proves that the entry is running before the quit request is made.
    WaitUntil([&] { return observed.loops.load() > 0; });
    EXPECT_TRUE(thread.IsRunning());
    // Passing true raises the quit signal before joining; without it the polling loop would not
    // end.
    thread.WaitForExit(true);
    EXPECT_TRUE(thread.IsQuitSignaled());
    EXPECT_FALSE(thread.IsRunning());
}

TEST(Thread, JoiningItselfLogsAndDoesNotHang)
{
    LogCapture log;
    Thread thread;
    thread.SetName("Selfish");
    Observed observed;
    observed.thread = &thread;
    thread.Run(&JoinSelf, &observed);
    WaitUntil([&] { return log.Count() >= 2; });
    auto messages = log.Messages();
    EXPECT_EQ(messages[0], "***Thread 'Selfish' tried to join itself!***");
    // EDEADLK is the error pthread_join gives when a thread joins itself.
    EXPECT_EQ(messages[1], "Error joining threads: " + std::to_string(EDEADLK));
    EXPECT_EQ(log.Entries()[0].type, LogType_Error);
    // The inner wait gave the handle up; the thread still ends on its own.
    WaitUntil([&] { return !thread.IsRunning(); });
}

TEST(Thread, SleepSplitsWholeSecondsAndMicroseconds)
{
    struct Case
    {
        double seconds;
        time_t wholeSeconds;
        long nanoseconds;
    };
    // Seconds round down and the rest is whole microseconds: 0.0000019 keeps 1 microsecond, or
    // 1000 ns, and -0.25 becomes -1 s plus 750000000 ns, so the nanosecond part is never negative.
    const Case cases[] = {{1.5, 1, 500000000}, {0.0000019, 0, 1000}, {-0.25, -1, 750000000}, {2.0, 2, 0}};
    for (const Case& c : cases)
    {
        timespec duration = Thread::SleepDuration(c.seconds);
        EXPECT_EQ(duration.tv_sec, c.wholeSeconds) << c.seconds;
        EXPECT_EQ(duration.tv_nsec, c.nanoseconds) << c.seconds;
    }
    Thread::Sleep(-3.0); // returns at once
    Thread::Sleep(0.0);
}

namespace
{
// A scheduling policy with priorities 10 to 50 where new threads start at 30; the fake may refuse
// to grant a level and grant the default instead.
struct FakeScheduling
{
    // Static because the scheduling table holds plain function pointers, which carry no object;
    // SetUp resets both values for each test.
    static inline int current = 30;
    static inline bool refuse = false;
    static int Get(pthread_t, int* policy, sched_param* param)
    {
        *policy = SCHED_OTHER;
        param->sched_priority = current;
        return 0;
    }
    static int Set(pthread_t, int, const sched_param* param)
    {
        // A refusal still returns 0, so only reading the priority back with Get reveals it.
        current = refuse ? 30 : param->sched_priority;
        return 0;
    }
    static int Min(int) { return 10; }
    static int Max(int) { return 50; }
};

const ThreadSchedulingApi kFakeScheduling = {&FakeScheduling::Get, &FakeScheduling::Set, &FakeScheduling::Min, &FakeScheduling::Max};

class ThreadPriorityFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        FakeScheduling::current = 30;
        FakeScheduling::refuse = false;
        SetThreadSchedulingApi(&kFakeScheduling);
        observed.thread = &thread;
    }
    void TearDown() override
    {
        // The join comes first, so the fake stays installed until the thread has ended.
        thread.WaitForExit(true);
        SetThreadSchedulingApi(nullptr);
    }

    Thread thread;
    Observed observed;
};
}

TEST_F(ThreadPriorityFixture, LevelsMapOntoThePolicyRange)
{
    thread.Run(&LoopUntilQuit, &observed);
    EXPECT_EQ(thread.GetDefaultSchedulingPriority(), 30);
    const struct
    {
        int32_t priority;
        // Level 1 expects 20, halfway between the policy's minimum of 10 and the default of 30,
        // while levels 4 and 5 both reach the maximum of 50.
        int expected;
    } cases[] = {{1, 20}, {4, 50}, {2, 30}, {0, 10}, {5, 50}, {3, 10}};
    for (const auto& c : cases)
    {
        thread.SetPriority(c.priority);
        EXPECT_EQ(FakeScheduling::current, c.expected) << c.priority;
        EXPECT_EQ(thread.GetPriority(), c.priority);
    }
}

TEST_F(ThreadPriorityFixture, StoredPriorityFollowsWhatWasGranted)
{
    FakeScheduling::refuse = true;
    thread.SetPriority(kHighestPriority);
    thread.Run(&LoopUntilQuit, &observed);
    // The highest level was asked for, but the fake granted 30, its default, and that reads back
    // as normal priority.
    EXPECT_EQ(thread.GetPriority(), kNormalPriority);
}

namespace
{
struct TempStackSeen
{
    bool hadStack = false;
    size_t blockSize = 0;
};

void* RecordTempStack(void* userData)
{
    TempStackSeen* seen = static_cast<TempStackSeen*>(userData);
    // Must run on the new thread, as GetThreadAllocator answers for its caller.
    StackAllocator* stack = GetAllocatorRegistry().GetThreadTempAllocator()->GetThreadAllocator();
    seen->hadStack = stack != nullptr;
    seen->blockSize = stack != nullptr ? stack->GetBlockSize() : 0;
    return nullptr;
}
}

TEST(Thread, HasItsOwnTempStackWhileItRuns)
{
    InitializeMainThreadAllocators();
    TLSAllocator<StackAllocator>* threadTemp = GetAllocatorRegistry().GetThreadTempAllocator();
    ASSERT_NE(threadTemp, nullptr);
    // Taken before the thread starts, so the last check shows that its stack was unregistered by
    // the time the join returned.
    int before = threadTemp->GetThreadAllocatorCount();

    Thread thread;
    thread.SetTempBlockSize(32768);
    TempStackSeen seen;
    thread.Run(&RecordTempStack, &seen);
    thread.WaitForExit();
    EXPECT_TRUE(seen.hadStack);
#if !defined(ORVAN_ALLOCATOR_PASSTHROUGH)
    // Passed-through stacks reserve no block of their own.
    EXPECT_EQ(seen.blockSize, 32768u);
#endif
    EXPECT_EQ(threadTemp->GetThreadAllocatorCount(), before);
}
