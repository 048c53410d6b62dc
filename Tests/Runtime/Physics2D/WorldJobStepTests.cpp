// The step in jobs: with consistency sorting a pile makes its contacts in the same order and reaches the same
// poses, bit for bit, with no, one or three workers; a scene's listener hears what the sequential step tells;
// islands go into batches by cost, each listing the ground it reaches; bullets stop at a thin wall alike; a steady
// step takes only step memory, and a world asleep none.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <thread>
#include <string>
#include <vector>

#include "Runtime/Jobs/JobScheduling.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Physics2D/World/DistanceJoint.h"
#include "Tests/Runtime/Physics2D/JobWorkers.h"
#include "Tests/Support/AllocationCounter.h"
#include "Tests/Runtime/Physics2D/WorldScene.h"

namespace
{
using orvan::physics2d::Body;
using orvan::physics2d::Contact;
using orvan::physics2d::kDynamicBody;
using orvan::physics2d::kStaticBody;
using orvan::physics2d::test::ShapeOptions;
using orvan::physics2d::test::Workers;
using orvan::physics2d::test::WorldScene;

PhysicsJobOptions2D JobStep(bool sorted)
{
    PhysicsJobOptions2D options;
    options.useMultithreading = true;
    options.useConsistencySorting = sorted;
    // Small ranges, so even this pile is cut into many jobs.
    options.m_NewContactsPerJob = 4;
    options.m_CollideContactsPerJob = 8;
    options.m_SyncDiscreteFixturesPerJob = 4;
    options.m_ClearBodyForcesPerJob = 4;
    options.m_UpdateTriggerContactsPerJob = 4;
    // Each column's batch solves in several ranges per step of its chain.
    options.m_IslandSolverBodiesPerJob = 3;
    options.m_IslandSolverContactsPerJob = 3;
    return options;
}

struct PileRun
{
    std::vector<float> poses;
    std::vector<int32_t> contactBodies;
};

// Sixty boxes dropped in six columns on a ground, sleep off, 200 steps; each box's pose and the contacts
// (as body numbers, in list order) at the end.
PileRun StepPile(const PhysicsJobOptions2D* jobs)
{
    WorldScene scene;
    scene.world.SetAllowSleeping(false);
    if (jobs != nullptr)
        scene.world.SetJobOptions(*jobs);
    Body* ground = scene.AddBox(kStaticBody, b2Vec2(0.0f, -0.5f), 10.0f, 0.5f);
    std::vector<Body*> boxes;
    for (int i = 0; i < 60; ++i)
        boxes.push_back(scene.AddBox(kDynamicBody, b2Vec2(float(i % 6) * 0.55f - 1.4f, 0.3f + float(i / 6) * 0.55f), 0.25f, 0.25f));
    scene.Step(200, 1.0f / 60.0f);
    PileRun run;
    for (Body* box : boxes)
    {
        run.poses.push_back(box->GetPosition().x);
        run.poses.push_back(box->GetPosition().y);
        run.poses.push_back(box->GetAngle());
    }
    const auto number = [&](const Body* body) {
        for (size_t i = 0; i < boxes.size(); ++i)
            if (boxes[i] == body)
                return int32_t(i);
        return body == ground ? -1 : -2;
    };
    for (Contact* contact = scene.world.GetContactList(); contact != nullptr; contact = contact->GetNext())
    {
        run.contactBodies.push_back(number(contact->GetFixtureA()->GetBody()));
        run.contactBodies.push_back(number(contact->GetFixtureB()->GetBody()));
    }
    return run;
}

// Five columns of five boxes on a ground (several batches once they rest) and twenty balls rising
// slowly far above them, each an island of its own.
void AddRestingColumnsAndRisingBalls(WorldScene& scene)
{
    scene.AddBox(kStaticBody, b2Vec2(0.0f, -0.5f), 20.0f, 0.5f);
    for (int column = 0; column < 5; ++column)
        for (int row = 0; row < 5; ++row)
            scene.AddBox(kDynamicBody, b2Vec2(float(column) * 3.0f, 0.5f + float(row) * 1.02f), 0.5f, 0.5f);
    for (int i = 0; i < 20; ++i)
    {
        Body* body = scene.AddCircle(kDynamicBody, b2Vec2(float(i) * 2.0f, 50.0f), 0.25f);
        body->SetGravityScale(0.0f);
        body->SetLinearVelocity(b2Vec2(0.0f, 0.5f));
    }
}

bool SameBits(const std::vector<float>& a, const std::vector<float>& b)
{
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

TEST(WorldJobStep, WithConsistencySortingAPileComesOutTheSameWithAnyNumberOfWorkers)
{
    const PhysicsJobOptions2D options = JobStep(true);
    PileRun alone;
    {
        Workers none(0);
        alone = StepPile(&options);
    }
    ASSERT_FALSE(alone.contactBodies.empty());
    for (int32_t count : {1, 3})
    {
        SCOPED_TRACE(count);
        Workers workers(count);
        ASSERT_EQ(GetJobQueueWorkerThreadCount(), count);
        const PileRun run = StepPile(&options);
        EXPECT_EQ(run.contactBodies, alone.contactBodies);
        EXPECT_TRUE(SameBits(run.poses, alone.poses));
    }
    // The pile settles as the sequential step's does: every box above the ground, none fallen through.
    const PileRun sequential = StepPile(nullptr);
    for (size_t i = 1; i < alone.poses.size(); i += 3)
        EXPECT_GT(alone.poses[i], 0.0f);
    EXPECT_EQ(sequential.contactBodies.size(), alone.contactBodies.size());
}

// A box falls through a sensor onto the ground: the job step, sorted or not, tells the listener what the
// sequential step tells, in the same order.
TEST(WorldJobStep, TheListenerHearsWhatTheSequentialStepTells)
{
    const auto run = [](const PhysicsJobOptions2D* jobs) {
        WorldScene scene;
        if (jobs != nullptr)
            scene.world.SetJobOptions(*jobs);
        scene.AddBox(kStaticBody, b2Vec2(0.0f, -0.5f), 5.0f, 0.5f);
        ShapeOptions sensor;
        sensor.sensor = true;
        scene.AddBox(kStaticBody, b2Vec2(0.0f, 2.0f), 1.0f, 0.2f, sensor);
        scene.AddBox(kDynamicBody, b2Vec2(0.0f, 4.0f), 0.25f, 0.25f);
        scene.AddBox(kDynamicBody, b2Vec2(0.3f, 5.0f), 0.25f, 0.25f);
        scene.Step(120);
        return scene.listener.Names();
    };
    const std::vector<std::string> sequential = run(nullptr);
    ASSERT_FALSE(sequential.empty());
    Workers workers(3);
    for (bool sorted : {false, true})
    {
        SCOPED_TRACE(sorted);
        const PhysicsJobOptions2D options = JobStep(sorted);
        EXPECT_EQ(run(&options), sequential);
    }
}

// Counts post-solve calls made off the thread that built the listener.
class ThreadCheckingListener : public orvan::physics2d::test::RecordingListener
{
public:
    void PostSolve(Contact* contact, const b2ContactImpulse* impulse) override
    {
        offThread += std::this_thread::get_id() != m_Thread ? 1 : 0;
        RecordingListener::PostSolve(contact, impulse);
    }
    int offThread = 0;

private:
    std::thread::id m_Thread = std::this_thread::get_id();
};

// Batches by cost (100 per batch; a body costs 1, a contact 10): lone boxes go a hundred to a batch, a column of
// eleven boxes (eleven contacts) fills one by itself, two columns of three share one and list their ground once,
// three fill one and a tall column after them still finds the ground for its own batch. Every contact captures
// its bodies' indices in its own batch; the columns stand; post-solve comes on the caller.
TEST(WorldJobStep, IslandsGoIntoBatchesByCostAndEachBatchListsTheGroundItReaches)
{
    struct Case
    {
        const char* name;
        int loneBoxes;
        std::vector<int> columnHeights;
        int jobBatches;
        int sequentialIslands;
        // Distinct captured indices over the contacts of all columns; 0: not checked.
        size_t allIndices;
    };
    const Case cases[] = {
        {"lone boxes", 250, {}, 3, 250, 0},
        {"two tall columns", 0, {11, 11}, 2, 2, 12},
        {"two short columns", 0, {3, 3}, 1, 2, 7},
        {"three short columns, then a tall one", 0, {3, 3, 3, 11}, 2, 4, 12},
    };
    Workers workers(3);
    for (const Case& each : cases)
    {
        for (const bool jobs : {true, false})
        {
            SCOPED_TRACE(std::string(each.name) + (jobs ? ", jobs" : ", in order"));
            WorldScene scene;
            ThreadCheckingListener listener;
            scene.world.SetContactListener(&listener);
            scene.world.SetAllowSleeping(false);
            if (jobs)
                scene.world.SetJobOptions(JobStep(true));
            for (int i = 0; i < each.loneBoxes; ++i)
                scene.AddBox(kDynamicBody, b2Vec2(float(i % 25) * 3.0f, float(i / 25) * 3.0f), 0.25f, 0.25f);
            std::vector<std::vector<Body*>> columns;
            if (!each.columnHeights.empty())
            {
                scene.AddBox(kStaticBody, b2Vec2(0.0f, -0.5f), 20.0f, 0.5f);
                for (const int height : each.columnHeights)
                {
                    const float x = -15.0f + 10.0f * float(columns.size());
                    columns.emplace_back();
                    for (int i = 0; i < height; ++i)
                        columns.back().push_back(scene.AddBox(kDynamicBody, b2Vec2(x, 0.25f + 0.5f * float(i)), 0.25f, 0.25f));
                }
                scene.Step(30);
            }
            else
                scene.Step(1);
            EXPECT_EQ(scene.world.GetDiscreteIslandBatchCount(), jobs ? each.jobBatches : each.sequentialIslands);
            EXPECT_EQ(listener.offThread, 0);
            if (!jobs || columns.empty())
                continue;
            std::set<int32_t> all;
            for (const std::vector<Body*>& column : columns)
            {
                std::set<int32_t> indices;
                for (Contact* contact = scene.world.GetContactList(); contact != nullptr; contact = contact->GetNext())
                {
                    const Body* a = contact->GetFixtureA()->GetBody();
                    const Body* b = contact->GetFixtureB()->GetBody();
                    const Body* box = a->GetType() == kDynamicBody ? a : b;
                    if (std::find(column.begin(), column.end(), box) == column.end() || !contact->IsTouching())
                        continue;
                    indices.insert({contact->GetIslandIndexA(), contact->GetIslandIndexB()});
                }
                ASSERT_EQ(indices.size(), column.size() + 1);
                EXPECT_GE(*indices.begin(), 0);
                all.insert(indices.begin(), indices.end());
                // Standing: the top box is where it was put, within the contacts' slop.
                EXPECT_NEAR(column.back()->GetPosition().y, 0.25f + 0.5f * float(column.size() - 1), 0.05f);
            }
            if (each.allIndices > 0)
            {
                EXPECT_EQ(all.size(), each.allIndices);
            }
            EXPECT_GT(listener.Count("PostSolve"), 0);
        }
    }
}

// A box resting on the ground and a box flying far off without gravity's pull land in one batch; each island
// rests on its own, so the resting box sleeps while the flying one stays awake, as in the sequential step.
TEST(WorldJobStep, AFastBodyInTheSameBatchDoesNotKeepARestingOneAwake)
{
    Workers workers(1);
    for (const bool jobs : {false, true})
    {
        SCOPED_TRACE(jobs);
        WorldScene scene;
        if (jobs)
            scene.world.SetJobOptions(JobStep(true));
        scene.AddBox(kStaticBody, b2Vec2(0.0f, -0.5f), 5.0f, 0.5f);
        Body* resting = scene.AddBox(kDynamicBody, b2Vec2(0.0f, 0.25f), 0.25f, 0.25f);
        Body* flying = scene.AddBox(kDynamicBody, b2Vec2(-20.0f, 50.0f), 0.25f, 0.25f);
        flying->SetGravityScale(0.0f);
        flying->SetLinearVelocity(b2Vec2(5.0f, 0.0f));
        scene.Step(2);
        EXPECT_EQ(scene.world.GetDiscreteIslandBatchCount(), jobs ? 1 : 2);
        scene.Step(58);
        EXPECT_FALSE(resting->IsAwake());
        EXPECT_TRUE(flying->IsAwake());
    }
}

// Bullets fired at a thin wall, their impacts searched in many small ranges: every bullet stops before the wall
// as in the sequential step, and with no, one or three workers the same impacts are solved in the same order,
// so the poses match bit for bit.
TEST(WorldJobStep, BulletsStopAtAThinWallAndTheirImpactsComeOutTheSameWithAnyNumberOfWorkers)
{
    struct BulletRun
    {
        std::vector<float> poses;
        int32_t impactIslands = 0;
    };
    const auto fire = [](const PhysicsJobOptions2D* jobs) {
        WorldScene scene(b2Vec2(0.0f, 0.0f));
        if (jobs != nullptr)
            scene.world.SetJobOptions(*jobs);
        scene.AddBox(kStaticBody, b2Vec2(0.0f, 0.0f), 0.05f, 10.0f);
        ShapeOptions bullet;
        bullet.bullet = true;
        std::vector<Body*> bullets;
        for (int i = 0; i < 30; ++i)
        {
            // Some start closer, so the impacts fall at different times of the step.
            bullets.push_back(scene.AddCircle(kDynamicBody, b2Vec2(-6.0f + 0.1f * float(i % 4), -9.0f + 0.6f * float(i)), 0.1f, bullet));
            bullets.back()->SetLinearVelocity(b2Vec2(200.0f, 0.0f));
        }
        BulletRun run;
        for (int step = 0; step < 4; ++step)
        {
            scene.Step(1, 1.0f / 60.0f);
            run.impactIslands += scene.world.GetContinuousIslandCount();
        }
        for (Body* body : bullets)
        {
            run.poses.push_back(body->GetPosition().x);
            run.poses.push_back(body->GetPosition().y);
        }
        return run;
    };
    PhysicsJobOptions2D options = JobStep(true);
    options.m_FindNearestContactsPerJob = 2;
    // Each impact island (the bullet and the wall) integrates and covers its sweeps in two jobs; the
    // continuous marks are cleared in several.
    options.m_IslandSolverBodiesPerJob = 1;
    options.m_SyncContinuousFixturesPerJob = 1;
    options.m_ClearFlagsPerJob = 4;
    BulletRun alone;
    {
        Workers none(0);
        alone = fire(&options);
    }
    const BulletRun sequential = fire(nullptr);
    for (const BulletRun* run : {static_cast<const BulletRun*>(&alone), &sequential})
    {
        EXPECT_EQ(run->impactIslands, 30);
        for (size_t i = 0; i < run->poses.size(); i += 2)
            EXPECT_LE(run->poses[i], -0.15f + 0.01f) << "bullet " << i / 2;
    }
    for (int32_t count : {1, 3})
    {
        SCOPED_TRACE(count);
        Workers workers(count);
        const BulletRun run = fire(&options);
        EXPECT_EQ(run.impactIslands, alone.impactIslands);
        EXPECT_TRUE(SameBits(run.poses, alone.poses));
    }
}
}

// A batch of joints alone, no contacts: its chain still corrects positions, and a bob hanging at rest falls
// asleep as it does in the sequential step.
TEST(WorldJobStep, AJointOnlyBatchIsPositionCorrectedAndFallsAsleep)
{
    using orvan::physics2d::DistanceJoint;
    using orvan::physics2d::DistanceJointDef;
    Workers workers(3);
    for (bool jobs : {false, true})
    {
        SCOPED_TRACE(jobs);
        WorldScene scene;
        if (jobs)
            scene.world.SetJobOptions(JobStep(false));
        Body* pivot = scene.AddCircle(kStaticBody, b2Vec2(0.0f, 5.0f), 0.1f);
        Body* swinging = scene.AddCircle(kDynamicBody, b2Vec2(2.0f, 5.0f), 0.25f);
        Body* hanging = scene.AddCircle(kDynamicBody, b2Vec2(10.0f, 3.0f), 0.25f);
        Body* hook = scene.AddCircle(kStaticBody, b2Vec2(10.0f, 5.0f), 0.1f);
        DistanceJointDef rod;
        rod.length = 2.0f;
        ASSERT_NE(scene.world.CreateJoint<DistanceJoint>(pivot, swinging, false, rod), nullptr);
        ASSERT_NE(scene.world.CreateJoint<DistanceJoint>(hook, hanging, false, rod), nullptr);
        for (int i = 0; i < 120; ++i)
        {
            scene.Step();
            ASSERT_NEAR(b2Distance(swinging->GetPosition(), pivot->GetPosition()), 2.0f, 0.01f) << i;
        }
        EXPECT_TRUE(swinging->IsAwake());
        EXPECT_FALSE(hanging->IsAwake());
        EXPECT_NEAR(hanging->GetPosition().y, 3.0f, 0.01f);
    }
}

// A steady job step (columns resting, free bodies flying, sleep off) takes its memory only from the step's job
// memory and the temporary memory behind the stack allocators, on every thread; the job system's own pools
// (under Thread) may still grow whenever more jobs than ever before are in flight at once.
TEST(WorldJobStep, ASteadyStepAllocatesOnlyStepMemory)
{
    Workers workers(3);
    WorldScene scene;
    scene.world.SetJobOptions(JobStep(false));
    scene.world.SetAllowSleeping(false);
    AddRestingColumnsAndRisingBalls(scene);
    scene.world.SetContactListener(nullptr);
    scene.Step(50);

    orvan::test::AllocationCounter counter(orvan::test::CountedThreads::AllThreads);
    scene.Step(20);
    EXPECT_GT(counter.Allocations(kMemTempJobAlloc), 0);
    EXPECT_EQ(counter.Allocations(),
        counter.Allocations(kMemTempJobAlloc) + counter.Allocations(kMemTempAlloc) + counter.Allocations(kMemThread));
    EXPECT_EQ(counter.Reallocations(), counter.Reallocations(kMemTempJobAlloc) + counter.Reallocations(kMemTempAlloc));
}

// A world asleep still collides its contacts, covers its bodies and clears their forces and marks in jobs;
// with nothing found and nothing to solve, none of those jobs takes any step memory.
TEST(WorldJobStep, AWorldAsleepStepsWithoutStepMemory)
{
    Workers workers(3);
    WorldScene scene;
    scene.world.SetJobOptions(JobStep(false));
    scene.AddBox(kStaticBody, b2Vec2(0.0f, -0.5f), 20.0f, 0.5f);
    std::vector<Body*> boxes;
    for (int column = 0; column < 5; ++column)
        for (int row = 0; row < 3; ++row)
            boxes.push_back(scene.AddBox(kDynamicBody, b2Vec2(float(column) * 3.0f, 0.5f + float(row) * 1.02f), 0.5f, 0.5f));
    scene.world.SetContactListener(nullptr);
    scene.Step(300);
    for (const Body* box : boxes)
        ASSERT_FALSE(box->IsAwake());
    ASSERT_GT(scene.world.GetContactCount(), 0);

    orvan::test::AllocationCounter counter(orvan::test::CountedThreads::AllThreads);
    scene.Step(20);
    EXPECT_EQ(counter.Allocations(kMemTempJobAlloc), 0);
    EXPECT_EQ(counter.Reallocations(kMemTempJobAlloc), 0);
}

// Step memory is taken in whole pieces, not grown list by list: resting columns in several batches beside
// bodies flying apart (the list of batches is sized for the step before the walk), and a crowd of boxes
// drifting together that leaves its fat boxes every few steps, each moved box finding its eight neighbours
// again (a job's pair search takes its list once for its whole range; only the two sorted merges of a step
// may grow theirs once each).
TEST(WorldJobStep, StepMemoryIsTakenInWholePiecesNotGrownListByList)
{
    struct Case
    {
        const char* name;
        bool crowd;
        int maxReallocations;
    };
    const Case cases[] = {
        {"columns in several batches", false, 0},
        {"a crowd drifting together", true, 2 * 20},
    };
    Workers workers(3);
    for (const Case& each : cases)
    {
        SCOPED_TRACE(each.name);
        WorldScene scene;
        scene.world.SetJobOptions(JobStep(true));
        scene.world.SetAllowSleeping(false);
        if (each.crowd)
        {
            scene.world.SetGravity(b2Vec2(0.0f, 0.0f));
            for (int column = 0; column < 6; ++column)
                for (int row = 0; row < 6; ++row)
                    scene.AddBox(kDynamicBody, b2Vec2(float(column) * 1.02f, float(row) * 1.02f), 0.5f, 0.5f)
                        ->SetLinearVelocity(b2Vec2(3.0f, 1.0f));
        }
        else
        {
            AddRestingColumnsAndRisingBalls(scene);
        }
        scene.world.SetContactListener(nullptr);
        scene.Step(10);

        orvan::test::AllocationCounter counter(orvan::test::CountedThreads::AllThreads);
        scene.Step(20);
        if (!each.crowd)
        {
            ASSERT_GT(scene.world.GetDiscreteIslandBatchCount(), 2);
        }
        EXPECT_GT(counter.Allocations(kMemTempJobAlloc), 0);
        EXPECT_LE(counter.Reallocations(kMemTempJobAlloc), each.maxReallocations);
    }
}
