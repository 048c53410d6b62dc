// The direction search over every enabled selectable, against a loop computing the same scores from centres already
// in world space. Nothing moves between searches, so the search works from the centres it keeps: its cost per
// candidate beyond the arithmetic is the tests each candidate must pass.
#include <benchmark/benchmark.h>

#include <limits>
#include <vector>

#include "Bench/Game/GameBenchHost.h"
#include "Bench/Runtime/Core/RatioBenchmark.h"
#include "Managed/Engine/CoreModule/GameObject.h"
#include "Managed/Engine/CoreModule/RectTransform.h"
#include "Managed/Engine/CoreModule/Transform.h"
#include "Managed/UI/UiSelectable.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Objects/DestroyObject.h"

namespace {

using zorbel::Ref;
namespace SelBench = Managed::OrvanEngine::UI;
using SelBenchVector3 = Managed::OrvanEngine::Vector3;

void BM_UiFindInDirectionVsScoreLoop(benchmark::State& state) {
    orvan::bench::EnsureGameBenchHost();
    const int count = static_cast<int>(state.range(0));
    std::vector<Ref<Managed::OrvanEngine::GameObject>> objects;
    std::vector<SelBenchVector3> centres;
    Ref<SelBench::UiSelectable> origin;
    for (int i = 0; i <= count; ++i) {
        Ref<Managed::OrvanEngine::GameObject> object =
            zorbel::New<Managed::OrvanEngine::GameObject>(Managed::System::String::FromUtf8("Selectable"));
        Ref<Managed::OrvanEngine::RectTransform> rect = object->AddComponent<Managed::OrvanEngine::RectTransform>();
        const SelBenchVector3 at{static_cast<float>(i % 37) * 30.0f, static_cast<float>(i / 37) * 40.0f - 300.0f, 0.0f};
        rect->set_localPosition(at);
        Ref<SelBench::UiSelectable> s = object->AddComponent<SelBench::UiSelectable>();
        if (i == 0) origin = s; else centres.push_back(at);
        objects.push_back(object);
    }
    const SelBenchVector3 dir{1.0f, 0.0f, 0.0f};
    const SelBenchVector3 edge = origin->get_transform()->TransformPoint(SelBenchVector3{0.0f, 0.0f, 0.0f});
    const void* found = nullptr;
    int baselineBest = -1;
    // Small searches take a few clock reads' time: each timed pass covers about 1,000 candidates, so the clock's
    // own cost does not swamp the baseline.
    const int callsPerPass = count < 1000 ? 1000 / count : 1;
    orvan::bench::RunAgainstBaseline(state, callsPerPass,
        [&] { found = origin->FindInDirection(dir).Get(); benchmark::DoNotOptimize(found); },
        [&] {
            float bestScore = -std::numeric_limits<float>::infinity();
            for (size_t i = 0; i < centres.size(); ++i) {
                const SelBenchVector3 v{centres[i].x - edge.x, centres[i].y - edge.y, centres[i].z - edge.z};
                const float dot = dir.x * v.x + dir.y * v.y + dir.z * v.z;
                if (dot <= 0.0f) continue;
                const float score = dot / (v.x * v.x + v.y * v.y + v.z * v.z);
                if (score > bestScore) { bestScore = score; baselineBest = static_cast<int>(i); }
            }
            benchmark::DoNotOptimize(baselineBest);
        });
    state.SetComplexityN(count);
    if (found == nullptr) state.SkipWithError("the search found nothing to the right");
    for (Ref<Managed::OrvanEngine::GameObject>& object : objects) DestroyObjectImmediately(GetCachedPtr(object.Object()));
}

BENCHMARK(BM_UiFindInDirectionVsScoreLoop)->Arg(10)->Arg(100)->Arg(1000)->Complexity(benchmark::oN)->Unit(benchmark::kMicrosecond);

}  // namespace
