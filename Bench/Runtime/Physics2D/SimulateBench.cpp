// The fixed step on a scene with nothing in it should cost no more than a call: Simulate on an
// empty scene against an empty function call in the same run.
#include <benchmark/benchmark.h>

#include "Bench/Runtime/Core/RatioBenchmark.h"
#include "Runtime/Core/RuntimeInitialize.h"
#include "Runtime/Physics2D/Physics2DModule.h"
#include "Runtime/Physics2D/PhysicsManager2D.h"

namespace
{
PhysicsManager2D& Manager()
{
    static bool started = [] {
        RunRuntimeInitCallbacks();
        Physics2DModuleInitialize();
        return true;
    }();
    (void)started;
    return *GetPhysicsManager2D();
}

__attribute__((noinline)) bool EmptyCall(PhysicsScene2D* scene, float step)
{
    benchmark::DoNotOptimize(scene);
    benchmark::DoNotOptimize(step);
    return true;
}

void BM_SimulateEmptyScene(benchmark::State& state)
{
    PhysicsManager2D& manager = Manager();
    static PhysicsScene2D* const scene = manager.GetPhysicsScene(manager.CreatePhysicsScene());
    orvan::bench::RunAgainstBaseline(
        state, 100,
        [&] { benchmark::DoNotOptimize(manager.Simulate(scene, 0.02f)); },
        [&] { benchmark::DoNotOptimize(EmptyCall(scene, 0.02f)); });
}
BENCHMARK(BM_SimulateEmptyScene);
}
