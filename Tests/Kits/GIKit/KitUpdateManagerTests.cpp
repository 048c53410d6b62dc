/*
 * Checks how an UpdateManager carries commands and updates from the calling thread to its update
 * thread, and how a TaskWorker shares out tasks. A recording thread group takes the place of a
 * real pool: it runs the phases on the update thread and notes their labels under a lock. The
 * tests hold updates back with the gate, use FlushCommands to wait for issued commands and
 * WaitForPendingUpdates to drain updates, and read the results after that. TearDown then checks
 * that the group was released and no Geo block is left.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Kits/GIKit/GeoMemory.h"
#include "Kits/GIKit/KitUpdateManager.h"

namespace
{
using namespace Enlighten;

// Runs each phase on the calling (update) thread and records what the kit asked of it.
class RecordingThreadGroup final : public IThreadGroup
{
public:
    // The group is a fixture member, so Release only leaves a mark and must not delete it.
    void Release() override { released = true; }
    void StartThreads() override { Record("start"); }
    void StopThreads() override { Record("stop"); }
    int32_t GetNumThreads() const override { return 2; }
    void RunOnAllThreads(TaskProcessor* processors, const char* label) override
    {
        // The processors run one after the other, each until no step is left, so the phase is
        // finished before its label is recorded.
        for (int32_t i = 0; i < 2; ++i)
        {
            EXPECT_EQ(processors[i].threadIndex, i);
            while (ExecuteTaskStep(processors[i].worker, processors[i].threadIndex))
            {
            }
        }
        Record(label);
    }

    // Called on the update thread while the test may be reading, hence the lock. It also fails the
    // test if the kit starts, stops or runs a phase on the thread that built the group.
    void Record(const std::string& what)
    {
        std::lock_guard<std::mutex> lock(mutex);
        calls.push_back(what);
        EXPECT_NE(std::this_thread::get_id(), mainThread) << what;
    }
    // Returns a copy, so the caller can walk through it after the lock is gone.
    std::vector<std::string> Calls()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return calls;
    }

    std::mutex mutex;
    std::vector<std::string> calls;
    std::thread::id mainThread = std::this_thread::get_id();
    bool released = false;
};

class KitUpdateManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        liveAtStart = Geo::GetLiveBlockCount();
        UpdateManagerProperties properties;
        properties.m_ThreadGroup = &group;
        void* block = Geo::GeoAlloc(sizeof(UpdateManager), alignof(UpdateManager), "UpdateManager");
        manager = new (block) UpdateManager(properties);
    }
    void TearDown() override
    {
        // Null when the test has already released the manager itself.
        if (manager != nullptr)
            manager->Release();
        UpdateManager::SetLockstep(false);
        EXPECT_TRUE(group.released);
        EXPECT_EQ(Geo::GetLiveBlockCount(), liveAtStart);
    }

    static UpdateManagerWorkerProperties Limit(int32_t pending)
    {
        UpdateManagerWorkerProperties properties;
        properties.maxPendingUpdates = pending;
        return properties;
    }

    RecordingThreadGroup group;
    UpdateManager* manager = nullptr;
    int64_t liveAtStart = 0;
    Geo::GeoGuid guid{{0, 0, 0, 0, 0, 0, 0, 0, 8}};
};

TEST_F(KitUpdateManagerTest, CommandsRunAtOnceUntilTheUpdateThreadStartsThenInIssueOrderOnIt)
{
    manager->SetWorkerProperties(Limit(2));
    EXPECT_FALSE(manager->IsUpdateThreadRunning());
    EXPECT_EQ(manager->GetWorkerProperties().maxPendingUpdates, 2);
    EXPECT_TRUE(group.Calls().empty());

    manager->RunUpdate();
    EXPECT_TRUE(manager->IsUpdateThreadRunning());
    std::vector<float> faces(8 * 8 * 24, 1.0f);
    // Clear before set must leave the environment in place, and the reverse order further down
    // must leave none, so the two together fail if commands are reordered.
    manager->ClearEnvironment(guid);
    manager->SetEnvironmentFaces(guid, 8, faces.data());
    manager->RequestFullUpdate(-1);
    manager->FlushCommands();
    int32_t resolution = 0;
    EXPECT_NE(manager->FindEnvironment(guid, &resolution), nullptr);
    EXPECT_EQ(resolution, 8);
    EXPECT_EQ(manager->GetFullUpdateRequest(), -1);

    manager->SetEnvironmentFaces(guid, 8, faces.data());
    manager->ClearEnvironment(guid);
    manager->FlushCommands();
    EXPECT_EQ(manager->FindEnvironment(guid, nullptr), nullptr);

    // Draining before the stop ensures that the one update has recorded both its phases, between
    // "start" and "stop".
    manager->WaitForPendingUpdates();
    manager->StopUpdateThread();
    const std::vector<std::string> calls = group.Calls();
    ASSERT_GE(calls.size(), 4u);
    EXPECT_EQ(calls.front(), "start");
    EXPECT_EQ(calls[1], "Enlighten Input Lighting");
    EXPECT_EQ(calls[2], "Enlighten Solvers");
    EXPECT_EQ(calls.back(), "stop");
    EXPECT_FALSE(manager->IsUpdateThreadRunning());
}

TEST_F(KitUpdateManagerTest, EnvironmentFacesAreCopiedWhenIssuedAndBadResolutionsAreRefused)
{
    manager->RunUpdate();
    // The closed gate holds updates only; commands still run, so the flush below returns.
    manager->SetUpdateGate(false);
    std::vector<float> faces(2 * 2 * 24, 0.5f);
    ASSERT_TRUE(manager->SetEnvironmentFaces(guid, 2, faces.data()));
    // Overwrites the caller's array straight after the call: 0.5 in the first and last stored
    // float (index 95) proves that the faces were copied when the command was issued.
    faces.assign(faces.size(), 9.0f);
    manager->FlushCommands();
    int32_t resolution = 0;
    const float* stored = manager->FindEnvironment(guid, &resolution);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(resolution, 2);
    EXPECT_EQ(stored[0], 0.5f);
    EXPECT_EQ(stored[2 * 2 * 24 - 1], 0.5f);

    // Refusals come back directly as false, with no flush needed.
    for (int32_t bad : {0, -1, 4097})
        EXPECT_FALSE(manager->SetEnvironmentFaces(guid, bad, faces.data())) << bad;
    EXPECT_FALSE(manager->SetEnvironmentFaces(guid, 2, nullptr));
    manager->SetUpdateGate(true);
}

TEST_F(KitUpdateManagerTest, PendingUpdatesAreLimitedByTheWorkerPropertiesAndHeldByTheGate)
{
    manager->SetUpdateGate(false);
    // By default one pending update fills the queue. The next RunUpdate finds it full and adds
    // nothing, otherwise the queue would still be full once the limit is 2.
    manager->RunUpdate();
    EXPECT_TRUE(manager->IsUpdateQueueFull());
    manager->RunUpdate();
    manager->SetWorkerProperties(Limit(2));
    // With the thread running, the new limit is itself a command and counts only after the flush.
    manager->FlushCommands();
    EXPECT_FALSE(manager->IsUpdateQueueFull());
    manager->RunUpdate();
    EXPECT_TRUE(manager->IsUpdateQueueFull());
    EXPECT_EQ(manager->GetCompletedUpdateCount(), 0);

    manager->SetUpdateGate(true);
    manager->WaitForPendingUpdates();
    // Three calls were made but two updates were queued, the first and the third.
    EXPECT_EQ(manager->GetCompletedUpdateCount(), 2);
    EXPECT_FALSE(manager->IsUpdateQueueFull());
}

TEST_F(KitUpdateManagerTest, LockstepRunUpdateReturnsAfterItsUpdateAndInputChangesAreConsumed)
{
    UpdateManager::SetLockstep(true);
    // The mark stays set until an update consumes it, so it is read once before the first
    // RunUpdate and once after the last.
    manager->NotifyInputsChanged();
    EXPECT_TRUE(manager->GetInputsChanged());
    for (int64_t i = 1; i <= 3; ++i)
    {
        manager->RunUpdate();
        EXPECT_EQ(manager->GetCompletedUpdateCount(), i);
        EXPECT_FALSE(manager->IsUpdateQueueFull());
    }
    EXPECT_FALSE(manager->GetInputsChanged());
}

TEST_F(KitUpdateManagerTest, ReleaseWithQueuedCommandsAndARunningThreadFreesEverything)
{
    manager->RunUpdate();
    // With the gate closed the second update cannot run, so Release has to end the thread and free
    // the copied faces without waiting for the gate to open.
    manager->SetUpdateGate(false);
    std::vector<float> faces(4 * 4 * 24, 1.0f);
    manager->SetEnvironmentFaces(guid, 4, faces.data());
    manager->RunUpdate();
    manager->Release();
    // Keeps TearDown from releasing the manager a second time.
    manager = nullptr;
}

TEST_F(KitUpdateManagerTest, ManyCommandsBetweenUpdatesKeepTheirOrderAndAStoppedThreadStartsAgain)
{
    manager->SetWorkerProperties(Limit(2));
    // Issues 200 requests with 28 RunUpdate calls among them. Some of those calls may meet a full
    // queue, yet no request may be lost or overtaken, so the last value read is 200.
    for (int32_t i = 1; i <= 200; ++i)
    {
        manager->RequestFullUpdate(i);
        if (i % 7 == 0)
            manager->RunUpdate();
    }
    manager->FlushCommands();
    EXPECT_EQ(manager->GetFullUpdateRequest(), 200);
    manager->WaitForPendingUpdates();
    manager->StopUpdateThread();
    manager->RequestFullUpdate(-1);
    EXPECT_EQ(manager->GetFullUpdateRequest(), -1) << "runs at once again without the thread";

    // Starts the thread a second time, which gives the two "start" and two "stop" entries counted
    // below.
    manager->RunUpdate();
    manager->WaitForPendingUpdates();
    manager->StopUpdateThread();
    const std::vector<std::string> calls = group.Calls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "start"), 2);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "stop"), 2);
}

TEST(KitTaskWorkerTest, EveryTaskOfAPhaseRunsOnceAcrossThreads)
{
    TaskWorker worker;
    std::atomic<int> counts[64] = {};
    // The counter array travels as the user pointer and each task raises the counter at its own
    // index, so a task run twice shows as 2 and a skipped one as 0.
    worker.BeginPhase(64, [](void* user, size_t index, int32_t) { static_cast<std::atomic<int>*>(user)[index].fetch_add(1); }, counts);
    std::thread other([&] { while (ExecuteTaskStep(&worker, 1)) {} });
    while (ExecuteTaskStep(&worker, 0))
    {
    }
    // This thread can run out of steps while the other is still inside its last task, so the
    // counts are read only after the join.
    other.join();
    for (auto& count : counts)
        EXPECT_EQ(count.load(), 1);
    // A null worker counts as having no work.
    EXPECT_FALSE(ExecuteTaskStep(nullptr, 0));
}
}
