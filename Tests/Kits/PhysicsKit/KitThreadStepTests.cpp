// The kit's step on a thread of its host's: fetchResults waits for it, and what the step wrote is seen after.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "Kits/PhysicsKit/PhysicsKit.h"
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
}
