// Frames of 1,000 sprites with effect 138, whose every frame samples its six-key curve and moves the curve time,
// against 1,000 with effect 136, which pushes alpha and one setting (goal: at most 2).
#include <benchmark/benchmark.h>

#include <vector>

#include "Bench/Game/EffectBenchWorld.h"
#include "Bench/Game/GameBenchHost.h"
#include "Bench/Runtime/Core/RatioBenchmark.h"
#include "Game/Effects/SpriteEffects133To141.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Shaders/Material.h"

namespace {

using Game::Effects::SpriteEffect136;
using Game::Effects::SpriteEffect138;
using zorbel::Ref;
constexpr int kSixKeyBenchEffects = 1000;

void BM_EffectOneThirtyEightCurveVsEffectOneThirtySix(benchmark::State& state) {
    orvan::bench::EnsureGameBenchHost();
    orvan::bench::EffectBenchWorld world(
        {Game::Effects::ReleaseNames::kEffect138ShaderName, Game::Effects::ReleaseNames::kEffect136ShaderName});
    std::vector<Ref<SpriteEffect138>> curved = world.Sprites<SpriteEffect138>(kSixKeyBenchEffects);
    std::vector<Ref<SpriteEffect136>> plain = world.Sprites<SpriteEffect136>(kSixKeyBenchEffects);
    orvan::bench::RunAgainstBaseline(state, 1,
        [&] {
            for (Ref<SpriteEffect138>& effect : curved) effect->Update();
        },
        [&] {
            for (Ref<SpriteEffect136>& effect : plain) effect->Update();
        });
    if (zorbel::IsNull(curved.front()->curve) || curved.front()->curve->get_length() != 6) {
        state.SkipWithError("effect 138 did not build its six-key curve");
        return;
    }
    // At a key's time the curve gives the key's value.
    FastPropertyName id;
    InitFastPropertyName(id, Game::Effects::PushNames::kEffectPropertyA);
    curved.front()->curveTime = 0.4310643f;
    curved.front()->Update();
    const float written = static_cast<Material*>(GetCachedPtr(curved.front()->effectMaterial.Object()))->GetFloat(id);
    if (written < 1.1134f || written > 1.1135f) state.SkipWithError("effect 138 did not write its curve value");
}

BENCHMARK(BM_EffectOneThirtyEightCurveVsEffectOneThirtySix)->Unit(benchmark::kMicrosecond);

}  // namespace
