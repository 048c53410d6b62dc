// A frame of 1,000 sprite effects writing five properties each, looking up renderer, material and property anew for
// every write, against the 5,000 writes alone into the same native materials by resolved property.
#include <benchmark/benchmark.h>

#include <vector>

#include "Bench/Game/GameBenchHost.h"
#include "Bench/Runtime/Core/RatioBenchmark.h"
#include "Game/Effects/SpriteEffects1To12.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GlobalManagers.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Shaders/Kestrand/ShaderPassContext.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Tests/Game/EffectTestShaders.h"

namespace {

using Game::Effects::SpriteEffect009;
using zorbel::Ref;
namespace Names = Game::Effects::Names;

void BM_EffectNineFrameVsItsWritesByResolvedName(benchmark::State& state) {
    orvan::bench::EnsureGameBenchHost();
    CreateSharedPassContext();
    {
        orvan::test::MaterialShaderScope shaders;
        ScriptMapper* mapper = CreateObject<ScriptMapper>();
        GameManager* previous = GetGlobalManager(kScriptMapperIndex);
        SetGlobalManager(kScriptMapperIndex, mapper);
        for (const char* name : {Names::kDefaultShader, "Effects/Sprite009"}) {
            Shader* shader = shaders.Load(GameTests::EffectShaders::EffectShaderBytes(name));
            mapper->AddShader(shader->GetInstanceID(), core::string(name));
        }
        constexpr int kEffects = 1000;
        std::vector<Ref<Managed::OrvanEngine::GameObject>> objects;
        std::vector<Ref<SpriteEffect009>> effects;
        std::vector<Material*> materials;
        for (int i = 0; i < kEffects; ++i) {
            objects.push_back(zorbel::New<Managed::OrvanEngine::GameObject>(Managed::System::String::FromUtf8("Fx")));
            objects.back()->AddComponent<Managed::OrvanEngine::SpriteRenderer>();
            effects.push_back(objects.back()->AddComponent<SpriteEffect009>());
            materials.push_back(static_cast<Material*>(GetCachedPtr(effects.back()->effectMaterial.Object())));
        }
        FastPropertyName ids[5];
        const Names::PropertyName names[5] = {Names::Fade(), Names::Fx09Value1(), Names::Fx09Value2(),
            Names::Fx09Value3(), Names::Fx09Value4()};
        for (int p = 0; p < 5; ++p) InitFastPropertyName(ids[p], names[p]->ToUtf8().c_str());
        float value = 0.0f;
        orvan::bench::RunAgainstBaseline(state, 1,
            [&] {
                for (Ref<SpriteEffect009>& effect : effects) effect->Update();
            },
            [&] {
                value += 1.0f;
                for (Material* material : materials)
                    for (const FastPropertyName& id : ids) material->SetFloat(id, value);
            });
        effects.front()->Update();
        if (materials.front()->GetFloat(ids[1]) != 1.0f) state.SkipWithError("the effect did not write its property");
        for (auto& object : objects) DestroyObjectImmediately(GetCachedPtr(object.Object()));
        SetGlobalManager(kScriptMapperIndex, previous);
        DeleteObject(mapper);
    }
    DestroySharedPassContext();
}

BENCHMARK(BM_EffectNineFrameVsItsWritesByResolvedName)->Unit(benchmark::kMicrosecond);

}  // namespace
