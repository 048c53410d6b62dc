// Loading a scene of 10,000 GameObjects asynchronously: the main thread's processor time per frame
// while the loading thread works, against the frame's integration budget (4 ms at the loader's
// priority), and the one frame that activates the scene (it wakes every object at once). Unloading unused assets over 100,000 objects against
// one walk over the same object list.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <string>
#include <vector>

#include "Bench/Runtime/Core/RatioBenchmark.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/PlayerLoop/LoadSceneOperation.h"
#include "Runtime/PlayerLoop/PreloadData.h"
#include "Runtime/PlayerLoop/PreloadManager.h"
#include "Runtime/PlayerLoop/RuntimeSceneManager.h"
#include "Runtime/PlayerLoop/UnloadUnusedAssets.h"
#include "Tests/Runtime/PlayerLoop/SceneLoadingEnvironment.h"
#include "Tests/Support/MemoryStreamTransfers.h"
#include "Tests/Support/Objects/ObjectTestEnvironment.h"

namespace
{
constexpr int32_t kGameObjectClassID = 1;

std::vector<uint8_t> GameObjectLevel(int count)
{
    GameObject* source = CreateObject<GameObject>();
    source->SetName("Loaded");
    orvan::test::MemoryWriteTransfer writer;
    source->TransferWrite(writer);
    const std::vector<uint8_t> bytes = writer.Bytes();
    DeleteObject(source);
    return orvan::test::UniformObjectsFile(kGameObjectClassID, bytes, count);
}

// The calling thread's processor time: what a frame costs the main thread, whatever else the
// machine runs.
double ThreadMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
}

void BM_AsyncSceneLoadMainThreadFrameAgainstBudget(benchmark::State& state)
{
    EnsureObjectSystemStarted();
    orvan::test::SceneLoadingEnvironment environment({"Assets/Scenes/Level.scene"});
    environment.WriteDataFile("level0", GameObjectLevel(static_cast<int>(state.range(0))));
    const double budgetMs = PreloadManager::GetBudgetForPriority(PreloadManager::kThreadPriority);
    double longestLoadingFrameMs = 0.0;
    double activationFrameMs = 0.0;
    double frames = 0.0;
    double liveGameObjects = 0.0;
    for (auto _ : state)
    {
        PreloadManager& preload = GetPreloadManager();
        LoadSceneOperation* operation = GetRuntimeSceneManager().LoadSceneByNameOrIndex("", 0, 1, 0, false);
        for (;;)
        {
            const double start = ThreadMilliseconds();
            preload.UpdatePreloading();
            const double frameMs = ThreadMilliseconds() - start;
            frames += 1.0;
            if (operation->IsDone())
            {
                activationFrameMs = std::max(activationFrameMs, frameMs);
                break;
            }
            longestLoadingFrameMs = std::max(longestLoadingFrameMs, frameMs);
            // The rest of the frame.
            Thread::Sleep(0.001);
        }
        operation->Release();
        state.PauseTiming();
        liveGameObjects = 0;
        ForEachLiveObjectOfType(GameObject::GetClassTypeStatic(), [](Object*, void* n) { ++*static_cast<double*>(n); }, &liveGameObjects);
        DestroyAllSceneObjects();
        environment.RestartLoading();
        state.ResumeTiming();
    }
    state.counters["budget_ms"] = budgetMs;
    state.counters["longest_loading_frame_ms"] = longestLoadingFrameMs;
    state.counters["ratio"] = longestLoadingFrameMs / budgetMs;
    state.counters["activation_frame_ms"] = activationFrameMs;
    state.counters["loaded_game_objects"] = liveGameObjects;
    state.counters["frames_per_load"] = frames / static_cast<double>(state.iterations());
}
BENCHMARK(BM_AsyncSceneLoadMainThreadFrameAgainstBudget)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_UnloadUnusedAssetsAgainstOneObjectWalk(benchmark::State& state)
{
    EnsureObjectSystemStarted();
    const size_t count = static_cast<size_t>(state.range(0));
    std::vector<PreloadData*> objects;
    objects.reserve(count);
    for (size_t i = 0; i < count; ++i)
        objects.push_back(CreateObject<PreloadData>());
    size_t walked = 0;
    orvan::bench::RunAgainstBaseline(
        state, 1,
        // Every run-time object is a root here, so nothing is deleted and each run sees the same list.
        [&] { UnloadUnusedAssets(false, true); },
        [&] {
            walked = 0;
            ForEachLiveObjectOfType(
                Object::GetClassTypeStatic(), [](Object* object, void* count) { *static_cast<size_t*>(count) += object->GetInstanceID() != 0; },
                &walked);
            benchmark::DoNotOptimize(walked);
        });
    for (PreloadData* object : objects)
        DeleteObject(object);
}
BENCHMARK(BM_UnloadUnusedAssetsAgainstOneObjectWalk)->Arg(100000)->Unit(benchmark::kMillisecond);
}
