// What the module's step costs around the kit: Simulate on a scene without bodies against the one
// statistics query it comes down to, the interpolation of 10,000 interpolated bodies (the pre-update's
// draw plus the step's pose capture) against copying their records, with the floors of both ratios, and the
// heap use of drawing a few interpolated bodies.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "Bench/Runtime/Core/RatioBenchmark.h"
#include "Bench/Runtime/Core/ThreadAllocationCounter.h"
#include "Bench/Runtime/Dynamics/Module/StartedPhysicsModule.h"
#include "Runtime/Dynamics/PhysXSDK.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/PhysicsScene.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformChangeDispatch.h"

namespace
{

void BM_EmptySimulateAgainstStatistics(benchmark::State& state)
{
    StartedPhysicsModule module;
    physkit::Scene& scene = *StartedPhysicsModule::DefaultScene().scene;
    physkit::SimulationStatistics stats;
    orvan::bench::RunAgainstBaseline(
        state, 64, [&] { Simulate(GetDefaultPhysicsSceneHandle(), 0.02f); },
        [&] {
            scene.getSimulationStatistics(stats);
            benchmark::DoNotOptimize(stats);
        });
}
BENCHMARK(BM_EmptySimulateAgainstStatistics);

// The least an empty step must do before its statistics query (find the scene by its handle, check the step and
// the stepping flag, fetch the settings, check that physics runs and that no transform changed), against the
// query alone: the floor of the ratio above with this kit, whose query only copies counters.
void BM_EmptySimulateFloorAgainstStatistics(benchmark::State& state)
{
    StartedPhysicsModule module;
    physkit::Scene& scene = *StartedPhysicsModule::DefaultScene().scene;
    physkit::SimulationStatistics stats;
    const int32_t handle = GetDefaultPhysicsSceneHandle();
    float step = 0.02f;
    benchmark::DoNotOptimize(step);
    orvan::bench::RunAgainstBaseline(
        state, 64,
        [&] {
            PhysicsScene* found = GetPhysicsScene(handle);
            benchmark::DoNotOptimize(found);
            if (found == nullptr || !(step > 0.0f) || found->stepping)
                return;
            benchmark::DoNotOptimize(GetPhysicsManagerPtr());
            if (GetPxPhysics() == nullptr)
                return;
            const TransformChangeDispatch* dispatch = GetTransformChangeDispatch();
            benchmark::DoNotOptimize(dispatch != nullptr ? dispatch->GetPendingSystems() : 0);
            found->scene->getSimulationStatistics(stats);
            benchmark::DoNotOptimize(stats);
        },
        [&] {
            scene.getSimulationStatistics(stats);
            benchmark::DoNotOptimize(stats);
        });
}
BENCHMARK(BM_EmptySimulateFloorAgainstStatistics);

constexpr int kBodies = 10000;

// Interpolated bodies moving along x, one step simulated so each has a pose to draw from.
std::vector<GameObject*> MakeInterpolatedBodies(int count)
{
    std::vector<GameObject*> objects;
    for (int i = 0; i < count; ++i)
    {
        GameObject* gameObject = &MakeBenchObject(Vector3f(static_cast<float>(i % 100), 0.0f, static_cast<float>(i / 100)));
        Rigidbody* body = CreateObject<Rigidbody>();
        body->Reset();
        body->SetInterpolation(1);
        gameObject->AppendComponent(*body);
        gameObject->Activate();
        body->SetUseGravity(false);
        body->SetVelocity(Vector3f(1.0f, 0.0f, 0.0f));
        objects.push_back(gameObject);
    }
    Simulate(StartedPhysicsModule::DefaultScene().handle, 0.02f);
    return objects;
}

void ReleaseBodies(const std::vector<GameObject*>& objects)
{
    for (GameObject* gameObject : objects)
    {
        Orvan::Component& body = gameObject->GetComponentAt(1);
        body.CleanupBeforeDestroy();
    }
}

void BM_InterpolateBodiesAgainstMemcpy(benchmark::State& state)
{
    StartedPhysicsModule module;
    const std::vector<GameObject*> objects = MakeInterpolatedBodies(kBodies);
    PhysicsScene& scene = StartedPhysicsModule::DefaultScene();
    std::vector<RigidbodyInterpolation> copy(kBodies);
    std::vector<RigidbodyInterpolation> records;
    for (RigidbodyInterpolation* record = scene.interpolationHead; record != nullptr; record = record->next)
        records.push_back(*record);
    state.counters["records"] = static_cast<double>(records.size());
    // The least any interpolation does: read each body's pose and write it to its transform.
    std::vector<Rigidbody*> bodies;
    for (const RigidbodyInterpolation& record : records)
        bodies.push_back(record.body);
    orvan::bench::RunAgainstBaseline(
        state, 1,
        [&] {
            if (state.range(0) == 0)
            {
                InterpolateBodies(scene);
                CaptureInterpolationPoses(scene);
                return;
            }
            for (Rigidbody* body : bodies)
            {
                Quaternionf rotation;
                Vector3f position;
                body->GetPose(rotation, position);
                body->GetGameObject().GetTransformPtr<Transform>()->SetPositionAndRotation(position, rotation);
            }
        },
        [&] {
            std::memcpy(copy.data(), records.data(), records.size() * sizeof(RigidbodyInterpolation));
            benchmark::DoNotOptimize(copy.data());
        });
    ReleaseBodies(objects);
}
// Argument 0: the interpolation and the capture; 1: only the pose reads and transform writes they cannot skip.
BENCHMARK(BM_InterpolateBodiesAgainstMemcpy)->Arg(0)->Arg(1)->Iterations(50);
}

namespace
{
// A scene with fewer interpolated bodies than the sort's stack array holds (124 records of 16 bytes) draws them
// without the heap: the allocations of the main thread over every timed interpolation, after one to warm up.
void BM_InterpolateFewBodiesAllocatesNothing(benchmark::State& state)
{
    StartedPhysicsModule module;
    const std::vector<GameObject*> objects = MakeInterpolatedBodies(static_cast<int>(state.range(0)));
    PhysicsScene& scene = StartedPhysicsModule::DefaultScene();
    InterpolateBodies(scene);
    orvan::bench::ThreadAllocationCounter counter;
    SetAllocationObserver(&counter);
    for (auto _ : state)
        InterpolateBodies(scene);
    SetAllocationObserver(nullptr);
    state.counters["allocations"] = static_cast<double>(counter.count.load());
    if (state.range(0) < 125 && counter.count.load() != 0)
        state.SkipWithError("interpolating fewer than 125 bodies allocated");
    ReleaseBodies(objects);
}
// 124 bodies must not allocate; 126 shows the counter sees the sort array once it leaves the stack.
BENCHMARK(BM_InterpolateFewBodiesAllocatesNothing)->Arg(124)->Arg(126);
}
