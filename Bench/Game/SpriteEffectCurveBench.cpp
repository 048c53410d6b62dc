// Frames of 1,000 sprites with effect 26, which samples its curve four times and steps four times, against 1,000
// with effect 29, which writes the same template block and two settings without a curve (goal: at most 2).
#include <benchmark/benchmark.h>

#include <optional>
#include <vector>

#include "Bench/Game/EffectBenchWorld.h"
#include "Bench/Game/GameBenchHost.h"
#include "Bench/Runtime/Core/RatioBenchmark.h"
#include "Game/Effects/SpriteEffects25To30.h"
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

using Game::Effects::SpriteEffect026;
using Game::Effects::SpriteEffect029;
using zorbel::Ref;
namespace Names = Game::Effects::Names;
// Per effect, so the scene holds 2,000 sprites, of which each side updates its own half.
constexpr int kCurveBenchEffects = 1000;

void BM_EffectTwentySixCurvesVsEffectTwentyNine(benchmark::State& state) {
    orvan::bench::EnsureGameBenchHost();
    orvan::bench::EffectBenchWorld world({Game::Effects::OverrideNames::kEffect026ShaderName, Game::Effects::OverrideNames::kEffect029ShaderName});
    std::vector<Ref<SpriteEffect026>> curves = world.Sprites<SpriteEffect026>(kCurveBenchEffects);
    std::vector<Ref<SpriteEffect029>> plain = world.Sprites<SpriteEffect029>(kCurveBenchEffects);
    // Sprites has already started the effects, so the curve must be there by now. Without it the
    // timed frames would not measure curve sampling, so the benchmark gives up before timing
    // anything.
    if (zorbel::IsNull(curves.front()->curve)) {
        state.SkipWithError("effect 26 built no curve");
        return;
    }
    // One call is one frame of a whole group; scene building and shader loading stay outside the
    // timing.
    orvan::bench::RunAgainstBaseline(state, 1,
        [&] {
            for (Ref<SpriteEffect026>& effect : curves) effect->Update();
        },
        [&] {
            for (Ref<SpriteEffect029>& effect : plain) effect->Update();
        });
    FastPropertyName id;
    InitFastPropertyName(id, Game::Effects::PushNames::kEffect099PropertyC);
    // The timed frames leave the timer at a value that depends on how many of them ran. Setting it
    // by hand, with a speed of 0 so that the update does not move it on, gives the curve a known
    // point to be sampled at.
    curves.front()->fourthTimer = 0.1004994f;
    curves.front()->speed = 0.0f;
    curves.front()->Update();
    // An exact comparison: for timer 0.1004994 the material must hold this very float. A change to
    // the curve's keys, to its evaluation or to the order of the float operations can trip it,
    // even when the result is off by only the last bit.
    if (static_cast<Material*>(GetCachedPtr(curves.front()->effectMaterial.Object()))->GetFloat(id) != 0.06637689f)
        state.SkipWithError("effect 26 did not write its fourth curve value");
}

BENCHMARK(BM_EffectTwentySixCurvesVsEffectTwentyNine)->Unit(benchmark::kMicrosecond);

}  // namespace
