#include <gc/gc.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "Managed/Engine/CoreModule/OrvanSynchronizationContext.h"
#include "Zorbel/Corlib/Monitor.h"
#include "Runtime/Scripting/FatalExceptionFlag.h"
#include "Runtime/Scripting/ManagedInvokers.h"
#include "Runtime/Scripting/ScriptingThreadScope.h"
#include "Tests/Runtime/Mono/MonoTestEnvironment.h"

namespace
{
using Managed::OrvanEngine::OrvanSynchronizationContext;
using Managed::System::Threading::SendOrPostCallback;
using Managed::System::Threading::SynchronizationContext;
using zorbel::Ref;

class SynchronizationContextTest : public testing::Test
{
protected:
    static void ExecuteTasks()
    {
        ScriptingExceptionPtr exception = nullptr;
        Invoke_OrvanSynchronizationContext_ExecuteTasks(&exception);
        EXPECT_EQ(exception, nullptr);
    }
    static Ref<SendOrPostCallback> Record(std::vector<int>* log, int value)
    {
        return SendOrPostCallback::FromLambda([log, value](Ref<Managed::System::Object>) { log->push_back(value); });
    }
    Ref<SynchronizationContext> Current() { return SynchronizationContext::get_Current(); }

    ScopedMonoManager manager;
};

TEST_F(SynchronizationContextTest, OneContextIsInstalledOnTheMainThread)
{
    Ref<SynchronizationContext> context = Current();
    ASSERT_NE(context.Object(), nullptr);
    EXPECT_EQ(zorbel::ObjectClass(context.Object()), &OrvanSynchronizationContext::StaticClass());
    ScriptingExceptionPtr exception = nullptr;
    Invoke_OrvanSynchronizationContext_InitializeSynchronizationContext(&exception);
    EXPECT_EQ(Current().Object(), context.Object());
}

TEST_F(SynchronizationContextTest, PostsRunInOrderAtTheNextFrameAndPostsFromCallbacksWaitAFrame)
{
    std::vector<int> log;
    Ref<SynchronizationContext> context = Current();
    context->Post(Record(&log, 1), nullptr);
    context->CreateCopy()->Post(Record(&log, 2), nullptr);
    context->Post(SendOrPostCallback::FromLambda([&log, context](Ref<Managed::System::Object>) {
        log.push_back(3);
        context->Post(Record(&log, 4), nullptr);
    }), nullptr);
    EXPECT_TRUE(log.empty());
    ExecuteTasks();
    EXPECT_EQ(log, (std::vector<int>{1, 2, 3}));
    ExecuteTasks();
    EXPECT_EQ(log, (std::vector<int>{1, 2, 3, 4}));
}

TEST_F(SynchronizationContextTest, SendRunsAtOnceOnTheMainThreadAndWaitsForTheFrameElsewhere)
{
    std::vector<int> log;
    Ref<SynchronizationContext> context = Current();
    context->Send(Record(&log, 1), nullptr);
    EXPECT_EQ(log, std::vector<int>{1});

    std::atomic<bool> returned{false};
    uint32_t handle = zorbel::NewStrongHandle(context.Object());
    std::thread worker([&] {
        ScriptingThreadScope scope(zorbel::CurrentDomain());
        auto* shared = static_cast<SynchronizationContext*>(zorbel::HandleTarget(handle));
        shared->Send(Record(&log, 2), nullptr);
        returned = true;
    });
    while (true)
    {
        ExecuteTasks();
        if (returned)
            break;
        std::this_thread::yield();
    }
    worker.join();
    zorbel::FreeHandle(handle);
    EXPECT_EQ(log, (std::vector<int>{1, 2}));
}

TEST_F(SynchronizationContextTest, ExecuteTasksIgnoresContextsOfOtherClasses)
{
    Ref<SynchronizationContext> ours = Current();
    std::vector<int> log;
    ours->Post(Record(&log, 1), nullptr);
    SynchronizationContext::SetSynchronizationContext(zorbel::New<SynchronizationContext>());
    ExecuteTasks();
    EXPECT_TRUE(log.empty());
    SynchronizationContext::SetSynchronizationContext(ours);
    ExecuteTasks();
    EXPECT_EQ(log, std::vector<int>{1});
}

TEST_F(SynchronizationContextTest, AFailingSendHandsItsExceptionToTheSenderAndTheFrameGoesOn)
{
    std::vector<int> log;
    Ref<SynchronizationContext> context = Current();
    std::atomic<bool> returned{false};
    std::string raised;
    uint32_t handle = zorbel::NewStrongHandle(context.Object());
    std::thread worker([&] {
        ScriptingThreadScope scope(zorbel::CurrentDomain());
        auto* shared = static_cast<SynchronizationContext*>(zorbel::HandleTarget(handle));
        try
        {
            shared->Send(SendOrPostCallback::FromLambda([](Ref<Managed::System::Object>) {
                zorbel::RaiseNew("System", "InvalidOperationException", "sent failure");
            }), nullptr);
        }
        catch (const zorbel::ManagedException& e)
        {
            raised = zorbel::ObjectClass(e.Get())->name;
        }
        returned = true;
    });
    while (!returned)
    {
        context->Post(Record(&log, 1), nullptr);
        ExecuteTasks();
        std::this_thread::yield();
    }
    worker.join();
    zorbel::FreeHandle(handle);
    EXPECT_EQ(raised, "InvalidOperationException");
    EXPECT_FALSE(log.empty());
}

TEST_F(SynchronizationContextTest, AFailingPostEndsTheFrameAndTheRequestsAfterItRunInTheNext)
{
    std::vector<int> log;
    Ref<SynchronizationContext> context = Current();
    context->Post(Record(&log, 1), nullptr);
    context->Post(SendOrPostCallback::FromLambda([](Ref<Managed::System::Object>) {
        zorbel::RaiseNew("System", "InvalidOperationException", "posted failure");
    }), nullptr);
    context->Post(Record(&log, 3), nullptr);
    context->Post(Record(&log, 4), nullptr);
    {
        // The callback's exception reaches the frame loop, which goes on.
        FatalExceptionFlagOverride fatal{false};
        ScriptingExceptionPtr exception = nullptr;
        Invoke_OrvanSynchronizationContext_ExecuteTasks(&exception);
        EXPECT_NE(exception, nullptr);
    }
    EXPECT_EQ(log, std::vector<int>{1});
    // Posted meanwhile: it waits behind the ones the failure left.
    context->Post(Record(&log, 5), nullptr);
    ExecuteTasks();
    EXPECT_EQ(log, (std::vector<int>{1, 3, 4, 5}));
}

// Putting the requests a failure left back into the queue is a change of the queue like any other: it waits for a
// thread that holds the queue's lock.
TEST_F(SynchronizationContextTest, TheRequestsAFailureLeftGoBackUnderTheQueuesLock)
{
    std::vector<int> log;
    auto context = zorbel::New<OrvanSynchronizationContext>(
        Managed::System::Threading::Thread::get_CurrentThread()->get_ManagedThreadId());
    Ref<Managed::System::Object> queue = context->m_AsyncWorkQueue;
    uint32_t handle = zorbel::NewStrongHandle(queue.Object());
    std::atomic<int> holder{0};   // 1 while the other thread holds the queue's lock, 2 once it is about to leave it
    std::thread other;
    context->Post(SendOrPostCallback::FromLambda([&](Ref<Managed::System::Object>) {
        other = std::thread([&holder, handle] {
            ScriptingThreadScope scope(zorbel::CurrentDomain());
            Ref<Managed::System::Object> locked = Ref<Managed::System::Object>::FromObject(zorbel::HandleTarget(handle));
            Managed::System::Threading::Monitor::Enter(locked);
            holder = 1;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            holder = 2;
            Managed::System::Threading::Monitor::Exit(locked);
        });
        while (holder != 1) std::this_thread::yield();
        zorbel::RaiseNew("System", "InvalidOperationException", "posted failure");
    }), nullptr);
    context->Post(Record(&log, 2), nullptr);
    EXPECT_THROW(context->Exec(), zorbel::ManagedException);
    EXPECT_EQ(holder.load(), 2);   // the give-back waited for the other thread to leave the lock
    other.join();
    zorbel::FreeHandle(handle);
    context->Exec();
    EXPECT_EQ(log, std::vector<int>{2});
}

// A callback that waits for a thread which posts must not hold the queue's lock meanwhile.
TEST_F(SynchronizationContextTest, ACallbackMayWaitForAThreadThatPosts)
{
    std::vector<int> log;
    Ref<SynchronizationContext> context = Current();
    uint32_t handle = zorbel::NewStrongHandle(context.Object());
    context->Post(SendOrPostCallback::FromLambda([&log, handle](Ref<Managed::System::Object>) {
        std::thread poster([&log, handle] {
            ScriptingThreadScope scope(zorbel::CurrentDomain());
            static_cast<SynchronizationContext*>(zorbel::HandleTarget(handle))->Post(Record(&log, 2), nullptr);
        });
        poster.join();
        log.push_back(1);
    }), nullptr);
    ExecuteTasks();
    EXPECT_EQ(log, std::vector<int>{1});
    ExecuteTasks();
    EXPECT_EQ(log, (std::vector<int>{1, 2}));
    zorbel::FreeHandle(handle);
}

// A callback may run a frame's tasks itself: that nested run takes what was posted since, and what its own callbacks
// post waits for the frame after, without disturbing the requests the nested run still holds.
TEST_F(SynchronizationContextTest, ACallbackThatRunsTheTasksItselfRunsWhatWasPostedSinceOnce)
{
    std::vector<int> log;
    Ref<SynchronizationContext> context = Current();
    context->Post(Record(&log, 0), nullptr);
    ExecuteTasks();   // a frame with work leaves a ring for the next one
    context->Post(SendOrPostCallback::FromLambda([&log, context](Ref<Managed::System::Object>) {
        log.push_back(1);
        context->Post(SendOrPostCallback::FromLambda([&log, context](Ref<Managed::System::Object>) {
            log.push_back(2);
            context->Post(Record(&log, 4), nullptr);
            context->Post(Record(&log, 5), nullptr);
        }), nullptr);
        context->Post(Record(&log, 3), nullptr);
        ExecuteTasks();
    }), nullptr);
    context->Post(Record(&log, 6), nullptr);
    ExecuteTasks();
    EXPECT_EQ(log, (std::vector<int>{0, 1, 2, 3, 6}));
    ExecuteTasks();
    EXPECT_EQ(log, (std::vector<int>{0, 1, 2, 3, 6, 4, 5}));
    ExecuteTasks();
    EXPECT_EQ(log.size(), 7u);
}

// A frame with one posted request takes that request alone: what its callback posts, runs or raises must leave the
// queue as a frame of many would.
TEST_F(SynchronizationContextTest, AFrameOfOnePostedRequestLeavesTheQueueInOrder)
{
    std::vector<int> log;
    Ref<SynchronizationContext> context = Current();
    context->Post(SendOrPostCallback::FromLambda([&log, context](Ref<Managed::System::Object>) {
        log.push_back(1);
        context->Post(Record(&log, 2), nullptr);
        ExecuteTasks();   // runs 2 there, and not this request again
        context->Post(Record(&log, 3), nullptr);
    }), nullptr);
    ExecuteTasks();
    EXPECT_EQ(log, (std::vector<int>{1, 2}));
    ExecuteTasks();
    EXPECT_EQ(log, (std::vector<int>{1, 2, 3}));

    context->Post(SendOrPostCallback::FromLambda([&log](Ref<Managed::System::Object>) {
        log.push_back(4);
        zorbel::RaiseNew("System", "InvalidOperationException", "posted failure");
    }), nullptr);
    {
        FatalExceptionFlagOverride fatal{false};
        ScriptingExceptionPtr exception = nullptr;
        Invoke_OrvanSynchronizationContext_ExecuteTasks(&exception);
        EXPECT_NE(exception, nullptr);
    }
    // The failed request is gone; the next ones run once, in order.
    context->Post(Record(&log, 5), nullptr);
    ExecuteTasks();
    context->Post(Record(&log, 6), nullptr);
    context->Post(Record(&log, 7), nullptr);
    ExecuteTasks();
    ExecuteTasks();
    EXPECT_EQ(log, (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
}

// A post, a frame of one posted request and an empty frame each wait while another thread holds the queue's lock.
TEST_F(SynchronizationContextTest, PostsAndFramesWaitWhileAnotherThreadHoldsTheQueuesLock)
{
    std::vector<int> log;
    auto context = zorbel::New<OrvanSynchronizationContext>(
        Managed::System::Threading::Thread::get_CurrentThread()->get_ManagedThreadId());
    context->Post(Record(&log, 0), nullptr);   // leaves the queue's record beside the context
    context->Exec();
    uint32_t handle = zorbel::NewStrongHandle(context->m_AsyncWorkQueue.Object());
    struct Step
    {
        const char* name;
        bool post;   // else a frame
        std::vector<int> logAfter;
        int32_t queuedAfter;
    };
    const Step steps[] = {
        {"post", true, {0}, 1}, {"frame of one posted request", false, {0, 1}, 0}, {"empty frame", false, {0, 1}, 0}};
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.name);
        std::atomic<int> holder{0};   // 1 while the other thread holds the queue's lock, 2 once it is about to leave it
        std::thread other([&holder, handle] {
            ScriptingThreadScope scope(zorbel::CurrentDomain());
            Ref<Managed::System::Object> locked = Ref<Managed::System::Object>::FromObject(zorbel::HandleTarget(handle));
            Managed::System::Threading::Monitor::Enter(locked);
            holder = 1;
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            holder = 2;
            Managed::System::Threading::Monitor::Exit(locked);
        });
        while (holder != 1) std::this_thread::yield();
        if (step.post)
            context->Post(Record(&log, 1), nullptr);
        else
            context->Exec();
        EXPECT_EQ(holder.load(), 2);
        other.join();
        EXPECT_EQ(log, step.logAfter);
        EXPECT_EQ(context->m_AsyncWorkQueue->get_Count(), step.queuedAfter);
    }
    zorbel::FreeHandle(handle);
}

// The frames' thread posts and runs without swapping the queue's lock word while no other thread takes it; posts from
// another thread meanwhile must still all run, once each and in their order.
TEST_F(SynchronizationContextTest, PostsFromTheFramesThreadAndAnotherThreadAtOnceAllRunInTheirOrder)
{
    auto context = zorbel::New<OrvanSynchronizationContext>(
        Managed::System::Threading::Thread::get_CurrentThread()->get_ManagedThreadId());
    context->Post(SendOrPostCallback::FromLambda([](Ref<Managed::System::Object>) {}), nullptr);
    context->Exec();   // leaves the queue's record beside the context, biased to this thread where that is possible
    Managed::System::Threading::MonitorLockWords* words = context->m_QueueMonitor.words.load();
    ASSERT_NE(words, nullptr);
    const int32_t biasedTo = Managed::System::Threading::MonitorCache::t_blockId;
    EXPECT_EQ(words->biasedTo.load(), biasedTo);

    constexpr int kPosts = 4000;
    std::vector<int> mainLog, otherLog, expected;
    for (int i = 0; i < kPosts; ++i) expected.push_back(i);
    std::atomic<bool> start{false};
    OrvanSynchronizationContext* shared = context.Get();
    std::thread other([&] {
        ScriptingThreadScope scope(zorbel::CurrentDomain());
        while (!start) std::this_thread::yield();
        for (int i = 0; i < kPosts; ++i) shared->Post(Record(&otherLog, i), nullptr);
    });
    start = true;
    for (int i = 0; i < kPosts; ++i)
    {
        context->Post(Record(&mainLog, i), nullptr);
        if (i % 4 == 3) context->Exec();
    }
    other.join();
    do
        context->Exec();
    while (context->m_AsyncWorkQueue->get_Count() > 0);
    EXPECT_EQ(mainLog, expected);
    EXPECT_EQ(otherLog, expected);
    EXPECT_EQ(words->biasedTo.load(), biasedTo);   // a frame took it back
}

TEST_F(SynchronizationContextTest, TheQueueGrowsPastItsFirstTwentyRequestsInOrder)
{
    std::vector<int> log, expected;
    auto context = zorbel::New<OrvanSynchronizationContext>(
        Managed::System::Threading::Thread::get_CurrentThread()->get_ManagedThreadId());
    for (int round = 0; round < 2; ++round)
    {
        for (int i = 0; i < 45; ++i)
        {
            context->Post(Record(&log, round * 100 + i), nullptr);
            expected.push_back(round * 100 + i);
        }
        context->Exec();
        EXPECT_EQ(log, expected);
        EXPECT_EQ(context->m_AsyncWorkQueue->get_Count(), 0);
    }
    EXPECT_EQ(context->m_AsyncWorkQueue->m_Items->get_Length(), 80);
}

// Posting costs one value in the queue: twenty posts allocate nothing, the twenty-first grows the queue once.
TEST_F(SynchronizationContextTest, PostsAllocateNothingUntilTheQueuePassesItsFirstTwenty)
{
    int runs = 0;
    Ref<SendOrPostCallback> callback = SendOrPostCallback::FromLambda([&runs](Ref<Managed::System::Object>) { ++runs; });
    auto context = zorbel::New<OrvanSynchronizationContext>(
        Managed::System::Threading::Thread::get_CurrentThread()->get_ManagedThreadId());
    // The first post and run make the queue's monitor record and the frame's batch.
    context->Post(callback, nullptr);
    context->Exec();
    const size_t before = GC_get_total_bytes();
    for (int i = 0; i < 20; ++i)
        context->Post(callback, nullptr);
    EXPECT_EQ(GC_get_total_bytes(), before);
    context->Post(callback, nullptr);
    EXPECT_GT(GC_get_total_bytes(), before);
    context->Exec();
    EXPECT_EQ(runs, 22);
}
}
