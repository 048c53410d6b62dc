// Actions queued for the main thread: run once, in order, on the next drain; queued from inside an action they
// wait for the next frame; a throwing action is logged and the rest of its batch still runs; and queues from many
// threads lose nothing.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "Game/Framework/MainThreadDispatcher.h"
#include "Tests/Game/GameTestFixture.h"
#include "Tests/Support/LogCapture.h"
#include "Zorbel/Api.h"

namespace GameTests {
namespace {

using Game::MainThreadDispatcher;
using Managed::System::Action;
using Strings = std::vector<std::string>;

// Actions write here when they run, not when they are queued, so its contents show both what ran
// and in which order. It has no lock, so the many-thread test counts with atomics instead.
std::vector<std::string> gRan;

// The action keeps the bare pointer and copies the text only when it runs, so the text must
// outlive the queue; the literals passed here do.
zorbel::Ref<Action<>> Note(const char* text)
{
    return Action<>::FromLambda([text] { gRan.push_back(text); });
}

class MainThreadDispatcherTest : public GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        // The queue is reached through static calls and outlasts one test, so leftovers are run
        // off first. Clearing the record has to come second, because those leftovers may write to
        // it.
        MainThreadDispatcher::Drain();
        gRan.clear();
    }
};

TEST_F(MainThreadDispatcherTest, ActionsRunOnceInOrderAndThoseQueuedMeanwhileWaitAFrame)
{
    MainThreadDispatcher::Drain();
    EXPECT_TRUE(gRan.empty());
    MainThreadDispatcher::Enqueue(Note("a"));
    MainThreadDispatcher::Enqueue(Action<>::FromLambda([] {
        gRan.push_back("b");
        MainThreadDispatcher::Enqueue(Note("queued by b"));
    }));
    MainThreadDispatcher::Enqueue(Note("c"));
    EXPECT_TRUE(gRan.empty()) << "nothing runs before the drain";
    // The batch is fixed as a, b, c before b queues its own action, so that one needs the drain
    // after this.
    MainThreadDispatcher::Drain();
    EXPECT_EQ(gRan, (Strings{"a", "b", "c"}));
    MainThreadDispatcher::Drain();
    EXPECT_EQ(gRan, (Strings{"a", "b", "c", "queued by b"}));
    // A third drain adds nothing: the count stays at 4, so actions leave the queue once run.
    MainThreadDispatcher::Drain();
    EXPECT_EQ(gRan.size(), 4u);
}

TEST_F(MainThreadDispatcherTest, AThrowingActionIsLoggedAndTheRestOfItsBatchStillRuns)
{
    orvan::test::LogCapture log;
    MainThreadDispatcher::Enqueue(Note("before"));
    MainThreadDispatcher::Enqueue(Action<>::FromLambda(
        [] { zorbel::RaiseNew("System", "InvalidOperationException", "dispatched failure"); }));
    MainThreadDispatcher::Enqueue(Note("after"));
    // The exception must stay inside the drain; "nothing" means that none reached the caller.
    EXPECT_EQ(Raised([] { MainThreadDispatcher::Drain(); }), "nothing");
    EXPECT_EQ(gRan, (Strings{"before", "after"}));
    const std::vector<std::string> lines = log.FirstLines();
    // An ASSERT, because the next check reads the first line and must not run on an empty list.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("InvalidOperationException: dispatched failure"), std::string::npos) << lines[0];
}

TEST_F(MainThreadDispatcherTest, ActionsQueuedFromManyThreadsAllRunOnTheMainThread)
{
    constexpr int kThreads = 4;
    constexpr int kEach = 200;
    static std::atomic<int> ranOffMain{0};
    static std::atomic<int> ran{0};
    // The counters are static and keep their values if the test is repeated in one process, so
    // they are set back before any thread starts.
    ranOffMain = 0;
    ran = 0;
    static std::atomic<int> finished{0};
    finished = 0;
    const std::thread::id main = std::this_thread::get_id();
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([main] {
            // Each producer attaches to the domain before it builds its first managed action.
            zorbel::AttachThread(zorbel::CurrentDomain());
            for (int i = 0; i < kEach; ++i)
                MainThreadDispatcher::Enqueue(Action<>::FromLambda([main] {
                    ++ran;
                    if (std::this_thread::get_id() != main)
                        ++ranOffMain;
                }));
            // Raised only after the thread's last Enqueue, so once the main thread sees 4, all 800
            // actions have been queued.
            ++finished;
        });
    // Drains meet the producers half way: nothing is lost or run twice.
    while (finished < kThreads)
    {
        MainThreadDispatcher::Drain();
        std::this_thread::yield();
    }
    for (std::thread& thread : threads)
        thread.join();
    // Actions may have arrived between the loop's last drain and its exit test; this drain takes
    // them, which the total of 4 * 200 = 800 relies on.
    MainThreadDispatcher::Drain();
    EXPECT_EQ(ran, kThreads * kEach);
    EXPECT_EQ(ranOffMain, 0);
}

}  // namespace
}  // namespace GameTests
