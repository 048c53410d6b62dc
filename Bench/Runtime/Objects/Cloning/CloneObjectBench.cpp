// Cloning a hierarchy copies the transform storage slot-wise in one step and streams the other
// components through one block writer; measured against building the same hierarchy by hand.
#include <benchmark/benchmark.h>

#include <vector>

#include "Bench/Runtime/Core/RatioBenchmark.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Cloning/CloneObject.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Transform/Transform.h"
#include "Tests/Support/Objects/GameObjectTestEnvironment.h"

namespace
{
constexpr int kNodeCount = 100;

// kNodeCount GameObjects (a tree of up to three children per node), each with a Transform, a
// TestComponent and a TestBehaviour.
GameObject* BuildHierarchy()
{
    std::vector<GameObject*> nodes;
    nodes.reserve(kNodeCount);
    for (int i = 0; i < kNodeCount; ++i)
    {
        GameObject* node = CreateGameObjectWithComponents("Node", "Transform", "TestComponent", "TestBehaviour", nullptr);
        if (i > 0)
            node->GetTransformPtr()->SetParent(nodes[static_cast<size_t>((i - 1) / 3)]->GetTransformPtr(), false);
        nodes.push_back(node);
    }
    return nodes.front();
}

void BM_CloneObjectOfHundredNodes(benchmark::State& state)
{
    EnsureGameObjectSystemStarted();
    InstallTransformHierarchyWalk();
    GameObject* source = BuildHierarchy();
    orvan::bench::RunAgainstBaseline(
        state, 1,
        [&] {
            Object* clone = CloneObject(*source);
            benchmark::DoNotOptimize(clone);
            DestroyObjectImmediately(clone);
            TestJournal().clear();
        },
        [&] {
            GameObject* built = BuildHierarchy();
            benchmark::DoNotOptimize(built);
            DestroyObjectImmediately(built);
            TestJournal().clear();
        });
    DestroyObjectImmediately(source);
}
BENCHMARK(BM_CloneObjectOfHundredNodes);
}
