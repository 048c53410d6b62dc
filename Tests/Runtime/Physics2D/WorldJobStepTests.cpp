// The step in jobs: with consistency sorting a pile makes its contacts in the same order and reaches the same
// poses, bit for bit, with no, one or three workers; a scene's listener hears what the sequential step tells.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Jobs/JobScheduling.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Tests/Runtime/Physics2D/WorldScene.h"

namespace
{
using orvan::physics2d::Body;
using orvan::physics2d::Contact;
using orvan::physics2d::kDynamicBody;
using orvan::physics2d::kStaticBody;
using orvan::physics2d::test::ShapeOptions;
using orvan::physics2d::test::WorldScene;

// The job queue for one case: none for 0 workers, so every phase runs as one job on the caller.
class Workers
{
public:
    explicit Workers(int32_t count)
        : m_Started(count > 0)
    {
        if (!m_Started)
            return;
        CreateJobQueue("Job", "Worker", count);
        InitializeJobSystem();
    }
    ~Workers()
    {
        if (!m_Started)
            return;
        ShutdownJobSystem();
        DestroyJobSystem();
    }

private:
    bool m_Started;
};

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
}
