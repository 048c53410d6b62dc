/*
 * Drives the preload manager from the test thread with operations that write their steps into a
 * shared journal, so that the order of loading-thread work and main-thread work can be compared.
 * An operation is created, queued, performed on the loading thread and integrated by a main-thread
 * step, and the test then releases its own reference. Tests that need the thread to be busy raise
 * an operation's hold flag, and something must lower it before a full wait can end. The last tests
 * go around the manager and exercise object integration and the block queue directly.
 */
#include <gtest/gtest.h>

#include <pthread.h>
#include <sched.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/PlayerLoop/LoadSceneOperation.h"
#include "Runtime/PlayerLoop/PreloadData.h"
#include "Runtime/PlayerLoop/PreloadManager.h"
#include "Runtime/Serialize/PathNamePersistentManager.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/Objects/ObjectTestEnvironment.h"

namespace
{
using orvan::test::LogCapture;

// Records the order of the steps of every operation; Perform can be held until released.
struct Journal
{
    // Perform adds entries on the loading thread while the test thread adds or reads others, so
    // both methods take this lock.
    std::mutex mutex;
    std::vector<std::string> events;

    void Add(const std::string& event)
    {
        std::lock_guard<std::mutex> lock(mutex);
        events.push_back(event);
    }
    // Returns a copy made under the lock, so the caller can compare it while the loading thread
    // goes on adding.
    std::vector<std::string> Events()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return events;
    }
};

class RecordingOperation : public PreloadManagerOperation
{
public:
    RecordingOperation(Journal& journal, std::string name, int32_t priority = 0, bool exclusive = false)
        : PreloadManagerOperation(kMemDefault), m_Journal(journal), m_Name(std::move(name)), m_Exclusive(exclusive)
    {
        SetPriority(priority);
    }
    // The operation is reference counted: after the manager has let go of it, one reference is
    // left for the test, which must end with Release.
    static RecordingOperation* Create(Journal& journal, const std::string& name, int32_t priority = 0, bool exclusive = false)
    {
        return ORVAN_NEW(RecordingOperation, kMemDefault, journal, name, priority, exclusive);
    }

    // Runs on the loading thread. The entry is written only after hold is lowered, so a held
    // operation has been started but has no "perform" line in the journal yet.
    void Perform() override
    {
        while (hold.load())
            Thread::Sleep(0.001);
        m_Journal.Add("perform " + m_Name);
    }
    void IntegrateMainThread() override { m_Journal.Add("integrate " + m_Name); }
    bool MustCompleteNextFrame() const override { return mustCompleteNextFrame; }
    // False for an exclusive operation, which keeps the loading thread from performing the next
    // one until this one has been integrated.
    bool CanPerformWhileIntegrating() const override { return !m_Exclusive; }

    // Atomic because the test thread, or a helper thread, changes it while Perform polls it.
    std::atomic<bool> hold{false};
    // Not atomic, so set it before AddToQueue hands the operation to the manager.
    bool mustCompleteNextFrame = false;

private:
    Journal& m_Journal;
    std::string m_Name;
    bool m_Exclusive;
};

class PreloadManagerTest : public testing::Test
{
protected:
    void SetUp() override { EnsureObjectSystemStarted(); }
    void TearDown() override
    {
        // The manager and the lock-step switch are both global, so they are reset here or they
        // would carry over into the next test. This runs before the fixture's members are
        // destroyed, so operations can still reach the journal.
        DeletePreloadManager();
        PreloadManager::SetLockstep(false);
    }

    // Operations keep a reference to this, so it has to outlive the manager that runs them.
    Journal journal;
};

// "b" has priority 5 and overtakes the two operations with priority 0. "a" stays ahead of "c"
// because it was queued earlier.
TEST_F(PreloadManagerTest, HigherPriorityRunsFirstAndTiesKeepQueueOrder)
{
    PreloadManager& preload = GetPreloadManager();
    RecordingOperation* first = RecordingOperation::Create(journal, "a", 0);
    RecordingOperation* second = RecordingOperation::Create(journal, "b", 5);
    RecordingOperation* third = RecordingOperation::Create(journal, "c", 0);
    for (RecordingOperation* operation : {first, second, third})
        preload.AddToQueue(operation);
    EXPECT_TRUE(preload.HasPendingOperations());
    preload.WaitForAllAsyncOperationsToComplete();
    const std::vector<std::string> events = journal.Events();
    // Integrate entries may fall between the perform entries depending on timing, so only the
    // perform entries are compared.
    std::vector<std::string> performed;
    for (const std::string& event : events)
        if (event.rfind("perform", 0) == 0)
            performed.push_back(event);
    EXPECT_EQ(performed, (std::vector<std::string>{"perform b", "perform a", "perform c"}));
    EXPECT_FALSE(preload.HasPendingOperations());
    for (RecordingOperation* operation : {first, second, third})
    {
        EXPECT_TRUE(operation->IsDone());
        // The manager has dropped its reference, and the one left belongs to the test.
        EXPECT_EQ(operation->GetReferenceCount(), 1);
        operation->Release();
    }
}

TEST_F(PreloadManagerTest, TheLoadingThreadKeepsItsAffinityMaskWithoutBeingPinned)
{
    PreloadManager& preload = GetPreloadManager();
    RecordingOperation* operation = RecordingOperation::Create(journal, "a");
    // Keeps the loading thread occupied, and so alive, while its name and affinity are read.
    operation->hold = true;
    preload.AddToQueue(operation);
    preload.UpdatePreloadingSingleStep(0, 4);   // starts the thread
    Thread& thread = preload.GetThread();
    EXPECT_STREQ(thread.GetName().c_str(), "OrvanPreload");
    // This is the mask the Thread object reports. The check below shows that the system's own
    // affinity for the thread was not narrowed to match it.
    EXPECT_EQ(thread.GetAffinityMask(), 1);
    // Pinning the loader to the first core would put it beside the main thread: it may run on any
    // core the process may use.
    cpu_set_t process;
    cpu_set_t loader;
    CPU_ZERO(&process);
    CPU_ZERO(&loader);
    // An ID of 0 means the calling thread, so the test thread's own set stands for the process.
    ASSERT_EQ(sched_getaffinity(0, sizeof(process), &process), 0);
    ASSERT_EQ(pthread_getaffinity_np(thread.GetThreadID(), sizeof(loader), &loader), 0);
    EXPECT_TRUE(CPU_EQUAL(&process, &loader));
    // Must come before the wait, which cannot end while Perform is still polling.
    operation->hold = false;
    preload.WaitForAllAsyncOperationsToComplete();
    operation->Release();
}

// Unlike the priority test, this one can compare the whole journal: "next" cannot be performed
// before "integrate unload", which leaves just one possible order.
TEST_F(PreloadManagerTest, AnExclusiveOperationHoldsTheThreadUntilItsMainThreadStep)
{
    PreloadManager& preload = GetPreloadManager();
    RecordingOperation* exclusive = RecordingOperation::Create(journal, "unload", 0, true);
    RecordingOperation* next = RecordingOperation::Create(journal, "next");
    preload.AddToQueue(exclusive);
    preload.AddToQueue(next);
    preload.WaitForAllAsyncOperationsToComplete();
    EXPECT_EQ(journal.Events(), (std::vector<std::string>{"perform unload", "integrate unload", "perform next", "integrate next"}));
    exclusive->Release();
    next->Release();
}

TEST_F(PreloadManagerTest, AnOperationThatMustCompleteTurnsTheFrameIntoAFullWait)
{
    PreloadManager& preload = GetPreloadManager();
    RecordingOperation* operation = RecordingOperation::Create(journal, "a");
    operation->mustCompleteNextFrame = true;
    preload.AddToQueue(operation);
    // A single frame step is enough here, even though the loading thread may not have run at all
    // when it begins.
    preload.UpdatePreloading();
    EXPECT_TRUE(operation->IsDone());
    operation->Release();
}

// In lock-step a frame's step waits for the loading thread: what was queued completes on that frame however slowly
// the thread performs it, and an operation that holds the thread lets it perform the next one within the frame.
TEST_F(PreloadManagerTest, InLockstepOneFrameCompletesWhatIsQueuedHoweverSlowlyTheThreadGoes)
{
    // Set before the manager is fetched, so it holds from the first step on. TearDown switches it
    // off again.
    PreloadManager::SetLockstep(true);
    PreloadManager& preload = GetPreloadManager();
    RecordingOperation* slow = RecordingOperation::Create(journal, "slow");
    RecordingOperation* exclusive = RecordingOperation::Create(journal, "unload", 0, true);
    RecordingOperation* next = RecordingOperation::Create(journal, "next");
    slow->hold = true;
    for (RecordingOperation* operation : {slow, exclusive, next})
        preload.AddToQueue(operation);
    // The hold has to be lowered from another thread, because UpdatePreloading blocks this one
    // until "slow" has been performed.
    std::thread release([&] {
        Thread::Sleep(0.05);
        slow->hold = false;
    });
    preload.UpdatePreloading();
    release.join();
    for (RecordingOperation* operation : {slow, exclusive, next})
        EXPECT_TRUE(operation->IsDone());
    EXPECT_FALSE(preload.HasPendingOperations());
    // "slow" is not exclusive, so the thread goes on to perform "unload" before the frame
    // integrates anything. "unload" then holds the thread, which is why "perform next" comes only
    // after "integrate unload".
    EXPECT_EQ(journal.Events(),
        (std::vector<std::string>{"perform slow", "perform unload", "integrate slow", "integrate unload", "perform next", "integrate next"}));
    for (RecordingOperation* operation : {slow, exclusive, next})
        operation->Release();
}

TEST_F(PreloadManagerTest, StoppingFinishesStartedOperationsAndOnlyCleansUpTheOthers)
{
    PreloadManager& preload = GetPreloadManager();
    RecordingOperation* started = RecordingOperation::Create(journal, "started");
    RecordingOperation* waiting = RecordingOperation::Create(journal, "waiting");
    started->hold = true;
    int callbacks = 0;
    // The callback and the cleanup raise the same counter, so the 1 expected below also rules out
    // that both ran.
    waiting->SetCompletionCallback([](Object*, void* count) {
        ++*static_cast<int*>(count);
        return 1;
    }, 0, &callbacks,
        [](void* count) { ++*static_cast<int*>(count); });
    preload.AddToQueue(started);
    preload.AddToQueue(waiting);
    preload.UpdatePreloadingSingleStep(0, 4);   // starts the thread, which takes "started" and waits
    // The count drops from 2 to 1 once the thread has taken "started". Without this wait, Stop
    // could arrive first and treat both operations as not started.
    while (preload.GetQueuedCount() != 1)
        Thread::Sleep(0.001);
    // Stop waits for the started operation to finish, so the hold must be lowered from a second
    // thread.
    std::thread release([&] {
        Thread::Sleep(0.02);
        started->hold = false;
    });
    preload.Stop();
    release.join();
    EXPECT_EQ(journal.Events(), (std::vector<std::string>{"perform started", "integrate started"}));
    EXPECT_TRUE(started->IsDone());
    EXPECT_FALSE(waiting->IsDone());
    EXPECT_EQ(callbacks, 1);   // the cleanup ran (the callback never will)
    // Stop gives up the manager's reference even to an operation that was never performed.
    EXPECT_EQ(waiting->GetReferenceCount(), 1);
    started->Release();
    waiting->Release();
}

TEST_F(PreloadManagerTest, CompletionCallbacksRunOnceAndASecondWaiterIsRefused)
{
    // Stands in for a behaviour: the completion is bound to an instance ID and not to a pointer,
    // so an ordinary object serves.
    PreloadData* behaviour = CreateObject<PreloadData>();
    struct Counts
    {
        int callbacks = 0;
        int cleanups = 0;
        Object* seen = nullptr;
    } counts;
    // Captures nothing, so it converts to a plain function pointer; its state travels through the
    // user pointer.
    auto callback = [](Object* object, void* user) {
        auto& c = *static_cast<Counts*>(user);
        ++c.callbacks;
        c.seen = object;
        return 1;
    };
    auto cleanup = [](void* user) { ++static_cast<Counts*>(user)->cleanups; };

    RecordingOperation* operation = RecordingOperation::Create(journal, "a");
    EXPECT_TRUE(operation->SetCompletionCallback(callback, behaviour->GetInstanceID(), &counts, cleanup));
    LogCapture log;
    EXPECT_FALSE(operation->SetCompletionCallback(callback, behaviour->GetInstanceID(), &counts, cleanup));
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"This asynchronous operation is already being yielded from another coroutine. An "
                                                       "asynchronous operation can only be yielded once."});
    // Called directly, without queueing the operation. The first call uses up the callback and the
    // cleanup, so the second finds nothing to run.
    operation->InvokeCompletion();
    operation->InvokeCompletion();
    EXPECT_EQ(counts.callbacks, 1);
    EXPECT_EQ(counts.cleanups, 1);
    EXPECT_EQ(counts.seen, behaviour);

    // A behaviour destroyed meanwhile loses its callback; the cleanup still runs.
    RecordingOperation* orphan = RecordingOperation::Create(journal, "b");
    orphan->SetCompletionCallback(callback, behaviour->GetInstanceID(), &counts, cleanup);
    // Destroyed between registering and completing, so the ID no longer leads to an object.
    // Callbacks stay at 1 while cleanups go from 1 to 2.
    DeleteObject(behaviour);
    orphan->InvokeCompletion();
    EXPECT_EQ(counts.callbacks, 1);
    EXPECT_EQ(counts.cleanups, 2);
    operation->Release();
    orphan->Release();
}

// A load whose objects wait for main-thread integration.
class QueuedObjectsLoad : public LoadOperation
{
public:
    QueuedObjectsLoad() : LoadOperation(kMemDefault) {}
    // Both steps are empty because the test calls IntegrateLoadedObjects itself.
    void Perform() override {}
    void IntegrateMainThread() override {}
};

TEST_F(PreloadManagerTest, IntegrationNeverWaitsForTheLoadingThread)
{
    // The persistent manager is global and may already exist, so the test destroys it only if it
    // created it.
    const bool ownsManager = GetPersistentManager() == nullptr;
    if (ownsManager)
        CreatePersistentManager();
    QueuedObjectsLoad load;
    // Neither ID is waiting for integration, so the lock alone decides whether the first call
    // below succeeds.
    load.AddLoadedObject(12345);
    load.AddLoadedObject(12347);

    // Another thread holds the integration lock: the step gives up at once and keeps the queue.
    std::atomic<bool> locked{false};
    std::atomic<bool> unlock{false};
    std::thread loader([&] {
        while (!GetPersistentManager()->TryLockActivationQueue())
            Thread::Sleep(0.001);
        locked = true;
        while (!unlock)
            Thread::Sleep(0.001);
        GetPersistentManager()->IntegrateOneObject(0);   // integrates nothing and unlocks
    });
    // Going on before the lock is really held would let the step below take it and return true.
    while (!locked)
        Thread::Sleep(0.001);
    EXPECT_FALSE(load.IntegrateLoadedObjects(1000));
    unlock = true;
    // After the join the lock is surely free again, so the second call can go through the kept
    // IDs.
    loader.join();
    // IDs that are not waiting for integration are passed over.
    EXPECT_TRUE(load.IntegrateLoadedObjects(1000));
    if (ownsManager)
        DestroyPersistentManager();
}

TEST(IntegrationQueueTest, BlocksDoubleAndKeepOrder)
{
    BlockQueue<int32_t> queue;
    // 3082 values fill a block of 1024 and one of 2048, and put the last 10 into a third, so both
    // pushing and popping cross two block borders.
    const int32_t count = 1024 + 2048 + 10;
    for (int32_t i = 0; i < count; ++i)
        ASSERT_TRUE(queue.Push(i));
    int32_t value = -1;
    for (int32_t i = 0; i < count; ++i)
    {
        // Peek copies the front value and leaves it in place; only Pop moves on to the next one.
        ASSERT_TRUE(queue.Peek(value));
        ASSERT_EQ(value, i);
        queue.Pop();
    }
    EXPECT_TRUE(queue.Empty());
    EXPECT_EQ(queue.GetConsumedCount(), static_cast<size_t>(count));

    // One producer thread, one consumer thread.
    BlockQueue<int32_t> shared;
    constexpr int32_t kItems = 20000;
    // The two threads share the queue without a lock, which works for exactly one pushing thread
    // and one popping thread.
    std::thread producer([&] {
        for (int32_t i = 0; i < kItems; ++i)
            shared.Push(i);
    });
    int32_t expected = 0;
    while (expected < kItems)
    {
        // Peek fails while the queue is empty, so the consumer simply tries again until the
        // producer catches up.
        if (shared.Peek(value))
        {
            // Comparing with a running count catches a lost, repeated or reordered value at the
            // first wrong item.
            ASSERT_EQ(value, expected);
            shared.Pop();
            ++expected;
        }
    }
    producer.join();
    EXPECT_TRUE(shared.Empty());
}
}
