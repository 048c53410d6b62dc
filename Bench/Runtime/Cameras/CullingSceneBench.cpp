// Removing nodes at random handles of a 100,000-node culling scene (the last node moves into the
// hole in all three arrays), against swap-and-pop on std::vectors of the same records.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "Bench/Runtime/Core/RatioBenchmark.h"
#include "Runtime/Cameras/CullingScene.h"

namespace
{
constexpr int kSceneSize = 100000;
constexpr int kRemovals = 1000;

void BM_RemoveRendererAgainstSwapAndPop(benchmark::State& state)
{
    CullingScene scene;
    std::vector<SceneNode> nodes;
    std::vector<AABB> bounds;
    std::vector<uint8_t> visibility;
    for (int i = 0; i < kSceneSize; ++i)
    {
        scene.AddNode(nullptr, 0);
        nodes.push_back(SceneNode());
        bounds.push_back(AABB());
        visibility.push_back(0);
    }
    // Handles valid for each removal in turn: the scene shrinks by one per removal.
    std::mt19937 random(7);
    std::vector<int32_t> handles;
    for (int i = 0; i < kRemovals; ++i)
        handles.push_back(static_cast<int32_t>(random() % static_cast<uint32_t>(kSceneSize - i)));
    orvan::bench::RunAgainstBaseline(
        state, 1,
        [&] {
            for (int32_t handle : handles)
                benchmark::DoNotOptimize(scene.RemoveRenderer(handle));
            for (int i = 0; i < kRemovals; ++i)
                scene.AddNode(nullptr, 0);
        },
        [&] {
            for (int32_t handle : handles)
            {
                const size_t hole = static_cast<size_t>(handle);
                nodes[hole] = nodes.back();
                bounds[hole] = bounds.back();
                visibility[hole] = visibility.back();
                nodes.pop_back();
                bounds.pop_back();
                visibility.pop_back();
                benchmark::DoNotOptimize(nodes.data());
            }
            for (int i = 0; i < kRemovals; ++i)
            {
                nodes.push_back(SceneNode());
                bounds.push_back(AABB());
                visibility.push_back(0);
            }
        });
}
BENCHMARK(BM_RemoveRendererAgainstSwapAndPop);
}
