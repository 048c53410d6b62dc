// Updating the cached probe-anchor positions of 10,000 anchors when 1 % of them moved, against
// the same update when all of them moved: the time follows the moved count.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "Runtime/Cameras/ReflectionProbeAnchorManager.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformHierarchy.h"
#include "Tests/Runtime/Transform/TransformTestObjects.h"

namespace
{
void BM_UpdateCachedAnchorsOnePercentMovedAgainstAllMoved(benchmark::State& state)
{
    orvan::test::EnsureTransformSystemStarted();
    ReflectionProbeAnchorManager& anchors = GetReflectionProbeAnchorManager();
    anchors.Create();
    constexpr int kCount = 10000;
    std::vector<Transform*> transforms;
    for (int i = 0; i < kCount; ++i)
    {
        transforms.push_back(orvan::test::MakeTransformObject("Anchor"));
        anchors.AddAnchor(transforms.back()->GetInstanceID());
    }
    // The step grows before each round of moves, so a moved anchor always gets a position it did
    // not have before.
    float step = 0.0f;
    auto move = [&](int every) {
        step += 1.0f;
        // A stride of 100 touches indices 0, 100 and so on up to 9,900, which is 100 of the 10,000
        // anchors; a stride of 1 touches them all.
        for (int i = 0; i < kCount; i += every)
            transforms[size_t(i)]->SetPosition(Vector3f(step, 0, 0));
    };
    // Only the updates are timed; the moves that precede them are not.
    using Clock = std::chrono::steady_clock;
    double fewSeconds = 0.0, allSeconds = 0.0;
    for (auto _ : state)
    {
        move(100);
        Clock::time_point start = Clock::now();
        anchors.UpdateCachedAnchors();
        fewSeconds += std::chrono::duration<double>(Clock::now() - start).count();
        // The update just above has already dealt with the few moves, so the second timing covers
        // this round alone.
        move(1);
        start = Clock::now();
        anchors.UpdateCachedAnchors();
        allSeconds += std::chrono::duration<double>(Clock::now() - start).count();
    }
    // Both sums span the same iterations, so their quotient needs no averaging: 5 ms against 500
    // ms gives 0.01. The floor keeps the divisor above zero.
    state.counters["ratio"] = fewSeconds / std::max(allSeconds, 1e-12);
    state.counters["one_percent_ns"] = fewSeconds * 1e9 / double(std::max<int64_t>(state.iterations(), 1));
    state.counters["all_ns"] = allSeconds * 1e9 / double(std::max<int64_t>(state.iterations(), 1));
    for (Transform* t : transforms)
    {
        // The anchor is removed by its transform's ID, so this has to come before the transform is
        // destroyed.
        anchors.RemoveAnchor(t->GetInstanceID());
        orvan::test::DestroyTransformTree(t);
    }
    anchors.Destroy();
}
BENCHMARK(BM_UpdateCachedAnchorsOnePercentMovedAgainstAllMoved);
}
