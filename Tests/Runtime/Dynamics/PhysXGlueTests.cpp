// What the engine gives the kit: memory under "Physics", reports in the log, engine jobs for its
// tasks, and the completion task a step is waited for with.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/Dynamics/PhysXSDK.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Jobs/JobScheduling.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Tests/Support/AllocationCounter.h"
#include "Tests/Support/JobSystemScope.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/Objects/ObjectTestEnvironment.h"
#include "Tests/Support/Objects/StoredRecordTesting.h"

namespace
{
using Workers = orvan::test::JobWorkersScope;

TEST(PhysXGlueTest, TheAllocatorGivesAlignedBlocksUnderThePhysicsLabel)
{
    NovodexAllocator allocator;
    orvan::test::AllocationCounter counter;
    // Sizes 1 and 24 are no multiples of 16, so the alignment checked below can't come from the
    // size asked for. The second call also passes no file name.
    void* blocks[3] = {allocator.allocate(1, "a", __FILE__, __LINE__), allocator.allocate(24, "b", nullptr, 0),
        allocator.allocate(4000, "c", __FILE__, __LINE__)};
    for (void* block : blocks)
    {
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 16, 0u);
    }
    EXPECT_EQ(counter.Allocations(kMemPhysics), 3);
    for (void* block : blocks)
        allocator.deallocate(block);
    // Freeing null must be accepted and change nothing: the live count after it is still 0.
    allocator.deallocate(nullptr);
    EXPECT_EQ(counter.LiveBlocks(kMemPhysics), 0);
}

TEST(PhysXGlueTest, ReportsAreFilteredPrefixedAndCut)
{
    EnsureObjectSystemStarted();
    ErrorStream stream;
    orvan::test::LogCapture log;
    // Performance and debug warnings are dropped before they reach the log, so the three reports
    // that follow are entries 0 to 2.
    stream.reportError(physkit::ErrorCode::ePERF_WARNING, "slow", "kit.cpp", 1);
    stream.reportError(physkit::ErrorCode::eDEBUG_WARNING, "odd", "kit.cpp", 2);
    EXPECT_EQ(log.Count(), 0u);
    stream.reportError(physkit::ErrorCode::eDEBUG_INFO, "hello", "kit.cpp", 3);
    stream.reportError(physkit::ErrorCode::eINVALID_PARAMETER, "bad mass", "kit.cpp", 4);
    const std::string longText(20000, 'x');
    stream.reportError(physkit::ErrorCode::eINTERNAL_ERROR, longText.c_str(), "kit.cpp", 5);
    const std::vector<orvan::test::CapturedLogEntry> entries = log.Entries();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].message, "[Physics.PhysX] hello");
    EXPECT_EQ(entries[0].type, LogType_Log);
    // An info report is logged without its source file, whereas an error keeps file and line.
    EXPECT_EQ(entries[0].file, "");
    EXPECT_EQ(entries[1].message, "[Physics.PhysX] bad mass");
    EXPECT_EQ(entries[1].type, LogType_Error);
    EXPECT_EQ(entries[1].file, "kit.cpp");
    EXPECT_EQ(entries[1].line, 4);
    // The 10,240-byte buffer keeps 10,239 characters, the prefix among them.
    EXPECT_EQ(entries[2].message.size(), 10239u);
    // The prefix is 16 characters, so 10,223 of the 20,000 x remain; the last byte of the buffer
    // is left for the terminating zero.
    EXPECT_EQ(entries[2].message.substr(0, 16), "[Physics.PhysX] ");
}

// Each worker count runs an empty step and one with a falling body through the engine's jobs;
// with no worker the jobs run on this thread, with workers this thread helps while it waits.
TEST(PhysXGlueTest, AStepRunsAsEngineJobsAndItsCompletionTaskEndsTheWait)
{
    EnsureObjectSystemStarted();
    NovodexAllocator allocator;
    ErrorStream errors;
    // Allocator, error stream and dispatcher are made once, outside the loop, because each round's
    // foundation and scene refer to them until they are released.
    PhysxJobDispatcher dispatcher;
    for (int32_t workers : {0, 1, 3})
    {
        SCOPED_TRACE(workers);
        Workers queue(workers);
        // The same dispatcher follows the worker count of the round. It reports one more than the
        // workers, since the waiting thread runs jobs too: 0, 1 and 3 give 1, 2 and 4.
        EXPECT_EQ(dispatcher.getWorkerCount(), static_cast<uint32_t>(workers) + 1);
        physkit::Foundation* foundation = physkit::CreateFoundation(physkit::kFoundationVersion, allocator, errors);
        physkit::Physics* physics = physkit::CreateBasePhysics(physkit::kPhysicsVersion, *foundation, physkit::TolerancesScale());
        physkit::SceneDesc desc(physics->getTolerancesScale());
        desc.gravity = physkit::Vec3(0.0f, -10.0f, 0.0f);
        desc.cpuDispatcher = &dispatcher;
        physkit::Scene* scene = physics->createScene(desc);
        ASSERT_NE(scene, nullptr);
        CompletionTask completion;
        EXPECT_STREQ(completion.getName(), "Completion Task");
        for (bool withBody : {false, true})
        {
            physkit::RigidDynamic* body = withBody ? physics->createRigidDynamic(physkit::Transform(physkit::Identity)) : nullptr;
            if (body != nullptr)
                scene->addActor(*body);
            for (int step = 0; step < 10; ++step)
            {
                // The order matters: Prepare arms the task again, simulate takes it as its
                // completion task, the caller then drops its own reference, and only then can Wait
                // return. The one task object serves all twenty steps of a round.
                completion.Prepare(*scene, nullptr);
                EXPECT_FALSE(completion.IsDone());
                ASSERT_TRUE(scene->simulate(0.02f, &completion));
                // While the caller keeps this reference the task can't run, so a Wait placed
                // before this line would not end.
                completion.removeReference();
                completion.Wait();
                EXPECT_TRUE(completion.IsDone());
                // The results have to be fetched before the same scene may be simulated again.
                ASSERT_TRUE(scene->fetchResults(true));
            }
            if (body != nullptr)
            {
                // Ten steps of 0.02 s at -10 give -2.0. The first pass has no body, so the
                // velocity starts at 0 in the second.
                EXPECT_NEAR(body->getLinearVelocity().y, -2.0f, 1e-4f);
                body->release();
            }
        }
        // Released in the reverse order of creation, as the scene belongs to the physics object
        // and that to the foundation.
        scene->release();
        physics->release();
        foundation->release();
    }
}

void SlowJob(void* done)
{
    // The delay keeps a job running when a worker has it and the wait begins, so a wait that
    // returned early would find fewer than 2 done. The release order here pairs with the acquire
    // load in the test.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    static_cast<std::atomic<int>*>(done)->fetch_add(1, std::memory_order_release);
}

// Waiting for the pending jobs returns once every group has run, and gives their list's storage back.
TEST(PhysXGlueTest, WaitingForPendingPhysicsJobsWaitsForEachGroupAndEmptiesTheList)
{
    EnsureObjectSystemStarted();
    for (int32_t workers : {0, 1})
    {
        SCOPED_TRACE(workers);
        Workers queue(workers);
        orvan::test::CreatedObjects<PhysicsManager> objects;
        PhysicsManager& settings = *objects.Create();
        orvan::test::AllocationCounter counter;
        std::atomic<int> done{0};
        for (int i = 0; i < 2; ++i)
            settings.AddPendingPhysicsJob(ScheduleJob(&SlowJob, &done));
        // An empty handle is listed like any other, which makes the count 3, and the wait has to
        // get past it although it has no job.
        settings.AddPendingPhysicsJob(JobGroupHandle{});
        EXPECT_EQ(settings.GetPendingPhysicsJobCount(), 3u);
        settings.WaitForPendingPhysicsJobs();
        EXPECT_EQ(done.load(std::memory_order_acquire), 2);
        EXPECT_EQ(settings.GetPendingPhysicsJobCount(), 0u);
        // Checked while the settings object is still alive, so the list must have given back its
        // storage and not just set its size to 0.
        EXPECT_EQ(counter.LiveBlocks(kMemPhysics), 0);
    }
}
}
