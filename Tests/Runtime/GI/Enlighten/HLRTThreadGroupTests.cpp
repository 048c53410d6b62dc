/*
 * Exercises the worker thread group through its life: create, start, run phases, stop, start
 * again, release. For each phase a test first loads the shared TaskWorker with BeginPhase and then
 * hands the processor records to RunOnAllThreads. Results are gathered in atomics, because items
 * run on several threads, and thread start-up is checked through the captured log.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <regex>
#include <string>
#include <thread>

#include "Kits/GIKit/KitThreadGroup.h"
#include "Runtime/GI/Enlighten/HLRTThreadGroup.h"
#include "Runtime/Threads/Thread.h"
#include "Tests/Support/LogCapture.h"

namespace
{
using Enlighten::TaskProcessor;
using Enlighten::TaskWorker;

struct Processors
{
    // Gives each thread a record with its own index, all pointing at the one worker, so the
    // threads draw on the same phase. The count may be at most 8, the size of the array. The
    // records point into this object, so a copy would still refer to the original's worker.
    explicit Processors(int32_t count)
    {
        for (int32_t i = 0; i < count; ++i)
        {
            records[i].worker = &worker;
            records[i].threadIndex = i;
        }
    }
    TaskWorker worker;
    TaskProcessor records[8];
};

// Counts matches that don't overlap; a default-constructed regex iterator marks the end.
size_t CountMatches(const std::string& text, const std::regex& pattern)
{
    return size_t(std::distance(std::sregex_iterator(text.begin(), text.end(), pattern), std::sregex_iterator()));
}

TEST(HLRTThreadGroupTest, StartedWorkersAnnounceThemselvesAndRunEveryPhaseTheUpdateThreadHandsThem)
{
    const std::regex threadLine("  Thread -> id: [0-9a-f]+ -> priority: -?[0-9]+ \n");
    for (int32_t count : {1, 3})
    {
        orvan::test::LogCapture log;
        HLRTThreadGroup* group = CreateHLRTThreadGroup(count);
        ASSERT_NE(group, nullptr);
        EXPECT_EQ(group->GetNumThreads(), count);
        // Creating the group fixes its thread count but starts nothing; threads are live only
        // after StartThreads.
        EXPECT_EQ(group->GetLiveThreadCount(), 0);
        group->StartThreads();
        EXPECT_EQ(group->GetLiveThreadCount(), count);

        Processors processors(count);
        std::atomic<int> ran[64] = {};
        for (int phase = 0; phase < 2; ++phase)
        {
            // The phase has to be set up again for each run. Its callback captures nothing and
            // gets the array through the user pointer, adding one at its own index.
            processors.worker.BeginPhase(64, [](void* user, size_t index, int32_t) { static_cast<std::atomic<int>*>(user)[index].fetch_add(1); }, ran);
            group->RunOnAllThreads(processors.records, phase == 0 ? "Enlighten Input Lighting" : "Enlighten Solvers");
        }
        // Each of the 64 items ran once in each of two phases, so exactly 2 shows that none was
        // skipped or run twice, also when 3 threads share 64 items unevenly.
        for (auto& value : ran)
            EXPECT_EQ(value.load(), 2) << count;
        group->Release();

        const std::string text = log.ConsoleText();
        EXPECT_NE(text.find("Setting up " + std::to_string(count) + " worker threads for Enlighten.\n"), std::string::npos) << text;
        EXPECT_EQ(CountMatches(text, threadLine), size_t(count)) << text;
    }
}

TEST(HLRTThreadGroupTest, RunOnAllThreadsReturnsOnlyAfterTheSlowestWorker)
{
    orvan::test::LogCapture log;
    HLRTThreadGroup* group = CreateHLRTThreadGroup(2);
    group->StartThreads();
    Processors processors(2);
    std::atomic<int> finished{0};
    // The item with index 1 sleeps for 30 ms before counting itself. A RunOnAllThreads that
    // returned early would most likely leave finished at 1 instead of 2.
    processors.worker.BeginPhase(
        2,
        [](void* user, size_t index, int32_t) {
            if (index == 1)
                std::this_thread::sleep_for(std::chrono::milliseconds(30));
            static_cast<std::atomic<int>*>(user)->fetch_add(1);
        },
        &finished);
    group->RunOnAllThreads(processors.records, "Enlighten Solvers");
    EXPECT_EQ(finished.load(), 2);
    group->Release();
    EXPECT_FALSE(log.ConsoleText().empty());
}

TEST(HLRTThreadGroupTest, StartingTwiceReplacesTheThreadsAndStoppingAParkedOrNeverStartedGroupReturns)
{
    orvan::test::LogCapture log;
    HLRTThreadGroup* never = CreateHLRTThreadGroup(2);
    never->StopThreads();
    EXPECT_EQ(never->GetLiveThreadCount(), 0);
    never->Release();

    HLRTThreadGroup* group = CreateHLRTThreadGroup(2);
    group->StartThreads();
    group->StartThreads();
    EXPECT_EQ(group->GetLiveThreadCount(), 2);
    // One set-up line for each start of this group; the group that was never started adds none.
    EXPECT_EQ(CountMatches(log.ConsoleText(), std::regex("Setting up 2 worker threads")), 2u);
    group->StopThreads();
    EXPECT_EQ(group->GetLiveThreadCount(), 0);
    // A stopped group can start again and still does its work.
    group->StartThreads();
    Processors processors(2);
    std::atomic<int> ran{0};
    processors.worker.BeginPhase(5, [](void* user, size_t, int32_t) { static_cast<std::atomic<int>*>(user)->fetch_add(1); }, &ran);
    group->RunOnAllThreads(processors.records, "Enlighten Input Lighting");
    EXPECT_EQ(ran.load(), 5);
    group->Release();
    // Three starts of two workers make six announcements, so the restart after StopThreads created
    // new threads.
    EXPECT_EQ(CountMatches(log.ConsoleText(), std::regex("  Thread -> id: ")), 6u);
}
}
