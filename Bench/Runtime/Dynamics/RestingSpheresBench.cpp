// What sleeping saves: one step of 1,000 spheres, each resting on a static sphere of its own, all asleep,
// against the same spheres kept awake (a sleep threshold of 0). The step runs on the calling thread.
#include <benchmark/benchmark.h>

#include <vector>

#include "Bench/Runtime/Core/RatioBenchmark.h"
#include "Kits/PhysicsKit/PhysicsKit.h"
#include "Kits/PhysicsKit/PhysicsKitExtensions.h"
#include "Runtime/Dynamics/PhysXSDK.h"

namespace
{
// Steps two identical scenes that differ only in the sleep threshold of their balls, and compares
// the cost of a step. Tasks the kit submits are run at once inside the submitting call, so no
// worker thread adds noise. Each scene settles in its constructor, before any timing. The scenes
// must go before the physics object and the foundation that they were made from.
class InlineDispatcher final : public physkit::CpuDispatcher
{
public:
    void submitTask(physkit::BaseTask& task) override
    {
        // The task is released only after its work has finished.
        task.run();
        task.release();
    }
    uint32_t getWorkerCount() const override { return 1; }
};

// 32 columns hold 1000 spheres in 32 rows, the last with 8.
constexpr int kSide = 32;
constexpr int kSpheres = 1000;

// Owns its scene and 2000 actors, a ground sphere and a ball for each place in the grid.
struct RestingScene
{
    physkit::Scene* scene = nullptr;
    std::vector<physkit::RigidActor*> actors;

    RestingScene(physkit::Physics& physics, physkit::CpuDispatcher& dispatcher, float sleepThreshold)
    {
        physkit::SceneDesc desc(physics.getTolerancesScale());
        desc.gravity = physkit::Vec3(0.0f, -9.81f, 0.0f);
        desc.cpuDispatcher = &dispatcher;
        scene = physics.createScene(desc);
        physkit::Material* material = nullptr;
        // Borrows the material at index 0 instead of creating one; the shapes below dereference
        // it, so the physics object must already hold one.
        physics.getMaterials(&material, 1, 0);
        for (int i = 0; i < kSpheres; ++i)
        {
            // Index 33 is column 1, row 1, which gives x = z = 1.1 * (1 - 16) = -16.5. The spacing
            // of 1.1 exceeds the diameter of 1, so neighbours do not touch, while ball and ground
            // meet exactly at y = 0.
            const physkit::Vec3 at(1.1f * static_cast<float>(i % kSide - kSide / 2), 0.5f, 1.1f * static_cast<float>(i / kSide - kSide / 2));
            // Straight below, so the ball rests without rolling off.
            physkit::RigidStatic* ground = physics.createRigidStatic(physkit::Transform(physkit::Vec3(at.x, -0.5f, at.z), physkit::Quat()));
            ground->createShape(physkit::SphereGeometry(0.5f), *material);
            scene->addActor(*ground);
            actors.push_back(ground);
            physkit::RigidDynamic* ball = physics.createRigidDynamic(physkit::Transform(at, physkit::Quat()));
            ball->createShape(physkit::SphereGeometry(0.5f), *material);
            // Needs the shape attached first, because the inertia is computed from it.
            physkit::RigidBodyExt::setMassAndUpdateInertia(*ball, 1.0f);
            ball->setSleepThreshold(sleepThreshold);
            scene->addActor(*ball);
            actors.push_back(ball);
        }
        // 150 steps of 0.02 are 3 simulated seconds, time for the balls to settle and fall asleep.
        for (int i = 0; i < 150; ++i)
            Step();
    }
    ~RestingScene()
    {
        for (physkit::RigidActor* actor : actors)
            actor->release();
        scene->release();
    }
    void Step()
    {
        scene->simulate(0.02f);
        // Blocks until the step is done, so the next simulate never overlaps it.
        scene->fetchResults(true);
    }
};

void BM_RestingSpheresAsleepAgainstAwake(benchmark::State& state)
{
    NovodexAllocator allocator;
    ErrorStream errors;
    InlineDispatcher dispatcher;
    physkit::Foundation* foundation = physkit::CreateFoundation(physkit::kFoundationVersion, allocator, errors);
    physkit::Physics* physics = physkit::CreateBasePhysics(physkit::kPhysicsVersion, *foundation, physkit::TolerancesScale());
    {
        // The inner scope destroys both scenes before the releases below.
        RestingScene asleep(*physics, dispatcher, 0.005f);
        RestingScene awake(*physics, dispatcher, 0.0f);
        physkit::SimulationStatistics stats;
        asleep.scene->getSimulationStatistics(stats);
        // Read before timing; 0 means that every ball fell asleep.
        state.counters["awake_in_sleeping_scene"] = static_cast<double>(stats.nbActiveDynamicBodies);
        orvan::bench::RunAgainstBaseline(state, 1, [&] { asleep.Step(); }, [&] { awake.Step(); });
    }
    physics->release();
    foundation->release();
}
BENCHMARK(BM_RestingSpheresAsleepAgainstAwake)->UseRealTime();
}
