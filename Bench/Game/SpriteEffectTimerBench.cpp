// Frames of 1,000 sprites with effect 47, both value timers running and two scaled settings, against 1,000 with
// effect 41, which writes alpha, the shadow and blend block and one setting (goal: at most 1.5).
#include <benchmark/benchmark.h>

#include <optional>
#include <vector>

#include "Bench/Game/GameBenchHost.h"
#include "Bench/Runtime/Core/RatioBenchmark.h"
#include "Game/Effects/SpriteEffects39To47.h"
#include "Runtime/Mono/ScriptingWrappers.h"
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

// The test shaders under the default name and the two effects' names, and sprites carrying the effects; all gone
// at the end of the scope.
class TimerBenchWorld {
public:
    TimerBenchWorld() {
        CreateSharedPassContext();
        m_Mapper = CreateObject<ScriptMapper>();
        m_Previous = GetGlobalManager(kScriptMapperIndex);
        SetGlobalManager(kScriptMapperIndex, m_Mapper);
        m_Shaders.emplace();
        for (const char* name : {Game::Effects::Names::kDefaultShader, Game::Effects::OverrideNames::kEffect047ShaderName,
                 Game::Effects::OverrideNames::kEffect041ShaderName}) {
            Shader* shader = m_Shaders->Load(GameTests::EffectShaders::EffectShaderBytes(name));
            m_Mapper->AddShader(shader->GetInstanceID(), core::string(name));
        }
    }
    ~TimerBenchWorld() {
        for (auto& object : m_Objects) DestroyObjectImmediately(GetCachedPtr(object.Object()));
        m_Objects.clear();
        zorbel::Collect();
        zorbel::RunPendingFinalizers();
        SetGlobalManager(kScriptMapperIndex, m_Previous);
        DeleteObject(m_Mapper);
        m_Shaders.reset();
        DestroySharedPassContext();
    }
    // Enabled by the add and started, as the first frame would.
    template<class E>
    std::vector<Ref<E>> Sprites(int count) {
        std::vector<Ref<E>> effects;
        for (int i = 0; i < count; ++i) {
            m_Objects.push_back(zorbel::New<Managed::OrvanEngine::GameObject>(Managed::System::String::FromUtf8("Fx")));
            m_Objects.back()->AddComponent<Managed::OrvanEngine::SpriteRenderer>();
            effects.push_back(m_Objects.back()->AddComponent<E>());
            effects.back()->Start();
        }
        return effects;
    }

private:
    std::optional<orvan::test::MaterialShaderScope> m_Shaders;
    ScriptMapper* m_Mapper = nullptr;
    GameManager* m_Previous = nullptr;
    std::vector<Ref<Managed::OrvanEngine::GameObject>> m_Objects;
};

void BM_EffectFortySevenTimersVsEffectFortyOne(benchmark::State& state) {
    orvan::bench::EnsureGameBenchHost();
    TimerBenchWorld world;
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
