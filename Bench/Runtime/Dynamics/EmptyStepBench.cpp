// What every fixed step pays for running through the engine's jobs: an empty scene's simulate and
// fetchResults, waited for with the completion task, against scheduling and syncing one empty
// engine job. With 1 and 2 workers.
#include <benchmark/benchmark.h>

#include "Bench/Runtime/Core/RatioBenchmark.h"
#include "Runtime/Dynamics/PhysXSDK.h"
#include "Runtime/Jobs/JobScheduling.h"
#include "Runtime/Jobs/JobSystem.h"

namespace
{
void EmptyJob(void*)
{
}

void BM_EmptyStepAgainstOneEmptyJob(benchmark::State& state)
{
    CreateJobQueue("Job", "Worker", static_cast<int32_t>(state.range(0)));
    InitializeJobSystem();
    {
        NovodexAllocator allocator;
        ErrorStream errors;
        PhysxJobDispatcher dispatcher;
        physkit::Foundation* foundation = physkit::CreateFoundation(physkit::kFoundationVersion, allocator, errors);
        physkit::Physics* physics = physkit::CreateBasePhysics(physkit::kPhysicsVersion, *foundation, physkit::TolerancesScale());
        physkit::SceneDesc desc(physics->getTolerancesScale());
        desc.cpuDispatcher = &dispatcher;
        physkit::Scene* scene = physics->createScene(desc);
        CompletionTask completion;
        orvan::bench::RunAgainstBaseline(
            state, 16,
            [&] {
                completion.Prepare(*scene, nullptr);
                scene->simulate(0.02f, &completion);
                completion.removeReference();
                completion.Wait();
                scene->fetchResults(true);
            },
            [&] {
                JobGroupHandle handle;
                ScheduleJob(handle, &EmptyJob, nullptr, kJobScheduleStartNow);
                SyncJobGroup(handle);
            });
        scene->release();
        physics->release();
        foundation->release();
    }
    ShutdownJobSystem();
    DestroyJobSystem();
}
BENCHMARK(BM_EmptyStepAgainstOneEmptyJob)->Arg(1)->Arg(2)->UseRealTime();
}
