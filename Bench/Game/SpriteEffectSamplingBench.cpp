// Frames of 1,000 sprites with effect 51, whose every frame ends with the sprite texture step (two lookups of the
// renderer, sprite and texture and two setters that find the value already set), against 1,000 with effect 48,
// which writes alpha, the shadow and blend block, a colour and one setting (goal: at most 2).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "Bench/Game/EffectBenchWorld.h"
#include "Bench/Game/GameBenchHost.h"
#include "Bench/Runtime/Core/RatioBenchmark.h"
#include "Game/Effects/SpriteEffects48To55.h"
#include "Runtime/2D/Renderer/SpriteRenderer.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Tests/Support/Graphics/SpriteTestAssets.h"

namespace {

using Game::Effects::SpriteEffect048;
using Game::Effects::SpriteEffect051;
using zorbel::Ref;
constexpr int kSamplingBenchEffects = 1000;

void BM_EffectFiftyOneSamplingVsEffectFortyEight(benchmark::State& state) {
    orvan::bench::EnsureGameBenchHost();
    orvan::test::SpriteTestAssets assets;
    // The sprites share one texture, as sprites of one sheet do.
    const int32_t texture = assets.AddTexture(2, 2);
    const int32_t sprite = assets.AddSprite(texture).GetInstanceID();
    {
        orvan::bench::EffectBenchWorld world(
            {Game::Effects::SamplingNames::kEffect051ShaderName, Game::Effects::SamplingNames::kEffect048ShaderName});
        std::vector<Ref<SpriteEffect051>> sampling = world.Sprites<SpriteEffect051>(kSamplingBenchEffects);
        std::vector<Ref<SpriteEffect048>> plain = world.Sprites<SpriteEffect048>(kSamplingBenchEffects);
        for (Ref<SpriteEffect051>& effect : sampling)
            static_cast<SpriteRenderer*>(GetCachedPtr(effect->GetComponent<Managed::OrvanEngine::SpriteRenderer>().Object()))->SetSprite(sprite);
        orvan::bench::RunAgainstBaseline(state, 1,
            [&] {
                for (Ref<SpriteEffect051>& effect : sampling) effect->Update();
            },
            [&] {
                for (Ref<SpriteEffect048>& effect : plain) effect->Update();
            });
        if (static_cast<Texture2D*>(FindLiveObject(texture))->GetSettings().m_FilterMode != 0)
            state.SkipWithError("effect 51 did not point-sample its sprite's texture");
    }
}

BENCHMARK(BM_EffectFiftyOneSamplingVsEffectFortyEight)->Unit(benchmark::kMicrosecond);

}  // namespace
