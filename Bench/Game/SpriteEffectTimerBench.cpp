// Frames of 1,000 sprites with effect 47, both value timers running and two scaled settings, against 1,000 with
// effect 41, which writes alpha, the shadow and blend block and one setting (goal: at most 1.5). Each draws with
// its own shader, as on the effects stage, so each material holds only the properties its effect writes.
#include <benchmark/benchmark.h>

#include <optional>
#include <vector>

#include "Bench/Game/EffectBenchWorld.h"
#include "Bench/Game/GameBenchHost.h"
#include "Bench/Runtime/Core/RatioBenchmark.h"
#include "Game/Effects/SpriteEffects39To47.h"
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

using Game::Effects::SpriteEffect041;
using Game::Effects::SpriteEffect047;
using zorbel::Ref;
constexpr int kTimerBenchEffects = 1000;

void BM_EffectFortySevenTimersVsEffectFortyOne(benchmark::State& state) {
    orvan::bench::EnsureGameBenchHost();
    orvan::bench::EffectBenchWorld world({}, {47, 41});
    std::vector<Ref<SpriteEffect047>> timers = world.Sprites<SpriteEffect047>(kTimerBenchEffects);
    std::vector<Ref<SpriteEffect041>> plain = world.Sprites<SpriteEffect041>(kTimerBenchEffects);
    for (Ref<SpriteEffect047>& effect : timers) {
        effect->animateParameter10 = effect->animateParameter11 = true;
        effect->parameter10Rate = effect->parameter11Rate = 50.0f;
    }
    orvan::bench::RunAgainstBaseline(state, 1,
        [&] {
            for (Ref<SpriteEffect047>& effect : timers) effect->Update();
        },
        [&] {
            for (Ref<SpriteEffect041>& effect : plain) effect->Update();
        });
    FastPropertyName id;
    InitFastPropertyName(id, Game::Effects::OverrideNames::kParameter23Property);
    if (static_cast<Material*>(GetCachedPtr(timers.front()->effectMaterial.Object()))->GetFloat(id) != 1.0f)
        state.SkipWithError("effect 47 did not write its settings");
}

BENCHMARK(BM_EffectFortySevenTimersVsEffectFortyOne)->Unit(benchmark::kMicrosecond);

}  // namespace
