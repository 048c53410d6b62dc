// Costs the object model promises: a component query is one range test per entry, tag searches
// walk only the tagged list, a behaviour update pass touches each behaviour a constant number of
// times, and a delayed-call pass stops at the first call that is not yet due.
#include <benchmark/benchmark.h>

#include <vector>

#include "Bench/Runtime/Core/RatioBenchmark.h"
#include "Runtime/Objects/BehaviourManager.h"
#include "Runtime/Objects/DelayedCallManager.h"
#include "Runtime/Objects/GameObjectQueries.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Tests/Support/Objects/GameObjectTestEnvironment.h"
#include "Tests/Support/Objects/MiniPlayer.h"

namespace
{
// Query for the type of the last of ten components, against a scan of ten plain integers.
void BM_QueryComponentByTypeOfTen(benchmark::State& state)
{
    EnsureGameObjectSystemStarted();
    GameObject* go = MakeTestGameObject("Q");
    for (int i = 0; i < 8; ++i)
        AddTestComponent(*go, "c");
    AddTestComponent(*go, "last", OtherTestComponent::GetClassTypeStatic());
    const TypeDescriptor* wanted = OtherTestComponent::GetClassTypeStatic();
    volatile int plain[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    orvan::bench::RunAgainstBaseline(
        state, 1000, [&] { benchmark::DoNotOptimize(go->QueryComponentByType(wanted)); },
        [&] {
            int found = -1;
            for (int i = 0; i < 10; ++i)
                if (plain[i] == 10)
                    found = i;
            benchmark::DoNotOptimize(found);
        });
    DeleteTestHierarchy(go);
}
BENCHMARK(BM_QueryComponentByTypeOfTen);

// Ten tagged GameObjects among state.range(0) untagged ones; the baseline scans ten pointers.
void BM_FindGameObjectWithTag(benchmark::State& state)
{
    EnsureGameObjectSystemStarted();
    std::vector<GameObject*> objects;
    for (int64_t i = 0; i < state.range(0); ++i)
        objects.push_back(MakeTestGameObject("untagged"));
    std::vector<GameObject*> tagged;
    for (int i = 0; i < 10; ++i)
    {
        GameObject* go = MakeTestGameObject("tagged");
        go->SetTag(static_cast<uint16_t>(i == 9 ? 7 : 6));
        go->UpdateActiveListNode();
        tagged.push_back(go);
    }
    orvan::bench::RunAgainstBaseline(
        state, 100, [&] { benchmark::DoNotOptimize(FindGameObjectWithTag(7)); },
        [&] {
            GameObject* found = nullptr;
            for (GameObject* go : tagged)
                if (go->GetTag() == 7)
                    found = go;
            benchmark::DoNotOptimize(found);
        });
    for (GameObject* go : objects)
        DeleteTestHierarchy(go);
    for (GameObject* go : tagged)
        DeleteTestHierarchy(go);
}
BENCHMARK(BM_FindGameObjectWithTag)->Arg(0)->Arg(10000);

// One update pass over 10^4 behaviours against a loop of direct virtual calls on them.
void BM_BehaviourManagerUpdate(benchmark::State& state)
{
    EnsureGameObjectSystemStarted();
    GameObject* go = MakeTestGameObject("B");
    std::vector<TestBehaviour*> behaviours;
    for (int i = 0; i < 10000; ++i)
    {
        TestBehaviour* behaviour = AddTestBehaviour(*go, "b", i % 4);
        behaviour->journal = false;
        behaviours.push_back(behaviour);
    }
    orvan::bench::RunAgainstBaseline(
        state, 1, [&] { GetBehaviourManager().Update(); },
        [&] {
            for (Behaviour* behaviour : behaviours)
                behaviour->Update();
        });
    DeleteTestHierarchy(go);
}
BENCHMARK(BM_BehaviourManagerUpdate);

int DueCall(Object*, void*)
{
    return 0;
}

// A pass with one due call among state.range(0) future ones, against the same pass over an
// otherwise empty queue.
void BM_DelayedCallManagerUpdate(benchmark::State& state)
{
    MiniPlayer player;
    TestComponent* target = CreateObject<TestComponent>();
    const int32_t id = target->GetInstanceID();
    DelayedCallManager& future = player.DelayedCalls();
    for (int64_t i = 0; i < state.range(0); ++i)
        future.CallDelayed(&DueCall, id, nullptr, nullptr, kRunDynamicFrameRate, 1000.0f + static_cast<float>(i), 0.0f);
    DelayedCallManager* empty = CreateObject<DelayedCallManager>();
    orvan::bench::RunAgainstBaseline(
        state, 100,
        [&] {
            future.CallDelayed(&DueCall, id, nullptr, nullptr, kRunDynamicFrameRate, -1.0f, 0.0f);
            future.Update(kRunDynamicFrameRate);
        },
        [&] {
            empty->CallDelayed(&DueCall, id, nullptr, nullptr, kRunDynamicFrameRate, -1.0f, 0.0f);
            empty->Update(kRunDynamicFrameRate);
        });
    DeleteObject(empty);
    future.ClearAll();
    DeleteObject(target);
}
BENCHMARK(BM_DelayedCallManagerUpdate)->Arg(10000);
}
