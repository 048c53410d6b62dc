// Frames of 1,000 sprites with effect 26, which samples its curve four times and steps four times, against 1,000
// with effect 29, which writes the same template block and two settings without a curve (goal: at most 2).
#include <benchmark/benchmark.h>

#include <optional>
#include <vector>

#include "Bench/Game/GameBenchHost.h"
#include "Bench/Runtime/Core/RatioBenchmark.h"
#include "Game/Effects/SpriteEffects25To30.h"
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

using Game::Effects::SpriteEffect026;
using Game::Effects::SpriteEffect029;
using zorbel::Ref;
namespace Names = Game::Effects::Names;
constexpr int kCurveBenchEffects = 1000;

// The test shaders under the default name and the two effects' names, and sprites carrying the effects; all gone
// at the end of the scope.
class CurveBenchWorld {
public:
    CurveBenchWorld() {
        CreateSharedPassContext();
        m_Mapper = CreateObject<ScriptMapper>();
        m_Previous = GetGlobalManager(kScriptMapperIndex);
        SetGlobalManager(kScriptMapperIndex, m_Mapper);
        m_Shaders.emplace();
        for (const char* name : {Names::kDefaultShader, Game::Effects::OverrideNames::kEffect026ShaderName,
                 Game::Effects::OverrideNames::kEffect029ShaderName}) {
            Shader* shader = m_Shaders->Load(GameTests::EffectShaders::EffectShaderBytes(name));
            m_Mapper->AddShader(shader->GetInstanceID(), core::string(name));
        }
    }
    ~CurveBenchWorld() {
        for (auto& object : m_Objects) DestroyObjectImmediately(GetCachedPtr(object.Object()));
        m_Objects.clear();
        // The effects' managed curves free their native curves in their finalisers.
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

void BM_EffectTwentySixCurvesVsEffectTwentyNine(benchmark::State& state) {
    orvan::bench::EnsureGameBenchHost();
    CurveBenchWorld world;
    std::vector<Ref<SpriteEffect026>> curves = world.Sprites<SpriteEffect026>(kCurveBenchEffects);
    std::vector<Ref<SpriteEffect029>> plain = world.Sprites<SpriteEffect029>(kCurveBenchEffects);
    if (zorbel::IsNull(curves.front()->curve)) {
        state.SkipWithError("effect 26 built no curve");
        return;
    }
    orvan::bench::RunAgainstBaseline(state, 1,
        [&] {
            for (Ref<SpriteEffect026>& effect : curves) effect->Update();
        },
        [&] {
            for (Ref<SpriteEffect029>& effect : plain) effect->Update();
        });
    FastPropertyName id;
    InitFastPropertyName(id, Game::Effects::PushNames::kEffect099PropertyC);
    curves.front()->fourthTimer = 0.1004994f;
    curves.front()->speed = 0.0f;
    curves.front()->Update();
    if (static_cast<Material*>(GetCachedPtr(curves.front()->effectMaterial.Object()))->GetFloat(id) != 0.06637689f)
        state.SkipWithError("effect 26 did not write its fourth curve value");
}

BENCHMARK(BM_EffectTwentySixCurvesVsEffectTwentyNine)->Unit(benchmark::kMicrosecond);

}  // namespace
