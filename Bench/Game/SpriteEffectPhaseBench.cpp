// Frames of 1,000 sprites with effect 115, which takes a sine of the game time, draws a random step and advances
// two phases, against 1,000 with effect 96, which pushes alpha and one setting (goal: at most 2). Each draws with
// its own shader, as on the effects stage, so each material holds only the properties its effect writes.
#include <benchmark/benchmark.h>

#include <optional>
#include <vector>

#include "Bench/Game/EffectBenchWorld.h"
#include "Bench/Game/GameBenchHost.h"
#include "Bench/Runtime/Core/RatioBenchmark.h"
#include "Game/Effects/SpriteEffects109To116.h"
#include "Game/Effects/SpriteEffects90To96.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GlobalManagers.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Shaders/Kestrand/ShaderPassContext.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Tests/Game/EffectTestShaders.h"
#include "Zorbel/Api.h"

namespace {

using Game::Effects::SpriteEffect096;
using Game::Effects::SpriteEffect115;
using zorbel::Ref;
constexpr int kPhaseBenchEffects = 1000;

void BM_EffectOneFifteenPhasesVsEffectNinetySix(benchmark::State& state) {
    orvan::bench::EnsureGameBenchHost();
    orvan::bench::EffectBenchWorld world({}, {115, 96});
    std::vector<Ref<SpriteEffect115>> phases = world.Sprites<SpriteEffect115>(kPhaseBenchEffects);
    std::vector<Ref<SpriteEffect096>> plain = world.Sprites<SpriteEffect096>(kPhaseBenchEffects);
    // The sine, one random draw and both phases every update.
    for (Ref<SpriteEffect115>& effect : phases) effect->animatePhaseO = effect->animatePhaseP = effect->randomStep = true;
    orvan::bench::RunAgainstBaseline(state, 1,
        [&] {
            for (Ref<SpriteEffect115>& effect : phases) effect->Update();
        },
        [&] {
            for (Ref<SpriteEffect096>& effect : plain) effect->Update();
        });
    FastPropertyName id;
    InitFastPropertyName(id, Game::Effects::PushNames::kEffectPropertyG);
    if (static_cast<Material*>(GetCachedPtr(phases.front()->effectMaterial.Object()))->GetFloat(id) != 56.0f)
        state.SkipWithError("effect 115 did not push its settings");
}

BENCHMARK(BM_EffectOneFifteenPhasesVsEffectNinetySix)->Unit(benchmark::kMicrosecond);

}  // namespace
