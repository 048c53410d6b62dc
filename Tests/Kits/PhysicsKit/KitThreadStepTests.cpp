// The kit's step on a thread of its host's: fetchResults waits for it, and what the step wrote is seen after;
// queries from several threads at once, between steps.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "Kits/PhysicsKit/PhysicsKit.h"
#include "Kits/PhysicsKit/PhysicsKitJoints.h"
#include "Tests/Kits/PhysicsKit/KitTestHosts.h"

namespace
{
using KitThreadStepTest = physkit::test::KitTest;

// A dispatcher on another thread: fetchResults blocks until the step has run there.
class ThreadDispatcher final : public physkit::CpuDispatcher
{
public:
    ~ThreadDispatcher() override
    {
        for (std::thread& thread : threads)
            thread.join();
    }
    void submitTask(physkit::BaseTask& task) override
    {
        threads.emplace_back([&task] {
            task.run();
            task.release();
        });
    }
    uint32_t getWorkerCount() const override { return 2; }
    std::vector<std::thread> threads;
};

TEST_F(KitThreadStepTest, FetchResultsWaitsForAStepOnAnotherThread)
{
    ThreadDispatcher threads;
    physkit::SceneDesc desc(physics->getTolerancesScale());
    desc.gravity = physkit::Vec3(0.0f, -9.81f, 0.0f);
    desc.cpuDispatcher = &threads;
    physkit::Scene* scene = physics->createScene(desc);
    physkit::RigidDynamic* ball = physics->createRigidDynamic(physkit::Transform(physkit::Identity));
    scene->addActor(*ball);
    for (int step = 0; step < 20; ++step)
    {
        ASSERT_TRUE(scene->simulate(0.02f));
        ASSERT_TRUE(scene->fetchResults(true));
    }
    // 20 steps of gravity, semi-implicit: v after n steps is n g dt, y the sum of those times dt.
    EXPECT_NEAR(ball->getLinearVelocity().y, -9.81f * 20 * 0.02f, 1e-3f);
    ball->release();
    scene->release();
}

// A joint's step runs on the worker; its break reaches the callback on the fetching thread.
class BreakCounter final : public physkit::SimulationEventCallback
{
public:
    void onConstraintBreak(physkit::ConstraintInfo*, uint32_t count) override { breaks += static_cast<int>(count); }
    int breaks = 0;
};

TEST_F(KitThreadStepTest, AJointStepsOnAnotherThreadAndItsBreakIsReportedAtTheFetch)
{
    ThreadDispatcher threads;
    BreakCounter counter;
    physkit::SceneDesc desc(physics->getTolerancesScale());
    desc.gravity = physkit::Vec3(0.0f, -9.81f, 0.0f);
    desc.cpuDispatcher = &threads;
    desc.simulationEventCallback = &counter;
    physkit::Scene* scene = physics->createScene(desc);
    physkit::RigidDynamic* ball = physics->createRigidDynamic(physkit::Transform(physkit::Identity));
    scene->addActor(*ball);
    physkit::DistanceJoint* joint =
        physkit::DistanceJointCreate(*physics, ball, physkit::Transform(physkit::Identity), nullptr, physkit::Transform(physkit::Identity));
    joint->setStiffness(10.0f);
    joint->setDistanceJointFlags(0xE);
    joint->setBreakForce(5.0f, 1.0f);
    joint->setConstraintFlag(physkit::ConstraintFlag::eREPORTING, true);
    for (int step = 0; step < 60; ++step)
    {
        ASSERT_TRUE(scene->simulate(0.02f));
        ASSERT_TRUE(scene->fetchResults(true));
    }
    EXPECT_EQ(counter.breaks, 1);
    joint->release();
    ball->release();
    scene->release();
}

TEST_F(KitThreadStepTest, SeveralThreadsQueryTheSceneAtOnceAndSeeTheSameHits)
{
    physkit::test::InlineDispatcher dispatcher;
    physkit::SceneDesc desc(physics->getTolerancesScale());
    desc.cpuDispatcher = &dispatcher;
    physkit::Scene* scene = physics->createScene(desc);
    physkit::Material* material = nullptr;
    physics->getMaterials(&material, 1, 0);
    std::vector<physkit::RigidStatic*> spheres;
    for (int i = 0; i < 50; ++i)
    {
        spheres.push_back(physics->createRigidStatic(physkit::Transform(physkit::Vec3(2.0f * float(i) + 2.0f, 0.0f, 0.0f), physkit::Quat())));
        spheres.back()->createShape(physkit::SphereGeometry(0.5f), *material);
        scene->addActor(*spheres.back());
    }
    // The nearest sphere blocks each ray; each overlap around a sphere's centre finds that sphere.
    std::vector<int> wrong(4, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 2000; ++i)
            {
                const int target = (i + t) % 50;
                physkit::HitBuffer<physkit::RaycastHit, 0> hit;
                const physkit::Vec3 start(2.0f * float(target) + 1.0f, 0.0f, 0.0f);
                if (!scene->raycast(start, physkit::Vec3(1, 0, 0), 10.0f, hit) || hit.block.actor != spheres[size_t(target)])
                    ++wrong[size_t(t)];
                physkit::HitBuffer<physkit::OverlapHit, 0> overlap;
                const physkit::Transform at(physkit::Vec3(2.0f * float(target) + 2.0f, 0.0f, 0.0f), physkit::Quat());
                if (!scene->overlap(physkit::SphereGeometry(0.1f), at, overlap) || overlap.block.actor != spheres[size_t(target)])
                    ++wrong[size_t(t)];
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(wrong, std::vector<int>(4, 0));
    for (physkit::RigidStatic* sphere : spheres)
        sphere->release();
    scene->release();
}
}
