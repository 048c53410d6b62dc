// Frames of 1,000 sprite effects looking up renderer and material anew for every write (the writer remembers each
// property's id): effect 9's five writes against the same 5,000 writes into the same native materials by resolved
// property, and effect 79 of the second family against effect 9 of the first (one engine under both: the ratio
// stays near 1).
#include <benchmark/benchmark.h>

#include <initializer_list>
#include <optional>
#include <vector>

#include "Bench/Game/GameBenchHost.h"
#include "Bench/Runtime/Core/RatioBenchmark.h"
#include "Game/Effects/SpriteEffects1To12.h"
#include "Game/Effects/SpriteEffects72To80.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GlobalManagers.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Shaders/Kestrand/ShaderPassContext.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Tests/Game/EffectTestShaders.h"

namespace {

using Game::Effects::SpriteEffect009;
using Game::Effects::SpriteEffect079;
using zorbel::Ref;
namespace Names = Game::Effects::Names;
constexpr int kBenchEffects = 1000;

// The test shaders under the default name and the effects' names, and sprites with effects on them; all gone at
// the end of the scope.
class EffectBenchWorld {
public:
    // The pass context exists before any shader loads, and the mapper is installed globally before
    // the sprites are made. Each name serves twice: it picks the test shader's bytes and is the
    // name the shader is registered under, so an effect whose name is not in the list has no entry
    // in this mapper.
    explicit EffectBenchWorld(std::initializer_list<const char*> shaderNames) {
        CreateSharedPassContext();
        m_Mapper = CreateObject<ScriptMapper>();
        m_Previous = GetGlobalManager(kScriptMapperIndex);
        SetGlobalManager(kScriptMapperIndex, m_Mapper);
        m_Shaders.emplace();
        for (const char* name : shaderNames) {
            Shader* shader = m_Shaders->Load(GameTests::EffectShaders::EffectShaderBytes(name));
            m_Mapper->AddShader(shader->GetInstanceID(), core::string(name));
        }
    }
    // Takes the scene down from the users to what they use: sprites first, while their shaders and
    // the mapper still exist, then the mapper, the shaders and last the pass context.
    ~EffectBenchWorld() {
        for (auto& object : m_Objects) DestroyObjectImmediately(GetCachedPtr(object.Object()));
        m_Objects.clear();
        // Before the delete, so the global slot never points at a deleted mapper.
        SetGlobalManager(kScriptMapperIndex, m_Previous);
        DeleteObject(m_Mapper);
        m_Shaders.reset();
        DestroySharedPassContext();
    }
    // Puts a renderer and then the effect on each of count new objects. Start is not called here;
    // callers read effectMaterial straight from the result, so the add itself has to set it up.
    // The objects belong to the world, and the returned references should not be used after it.
    template<class E>
    std::vector<Ref<E>> Sprites(int count) {
        std::vector<Ref<E>> effects;
        for (int i = 0; i < count; ++i) {
            m_Objects.push_back(zorbel::New<Managed::OrvanEngine::GameObject>(Managed::System::String::FromUtf8("Fx")));
            m_Objects.back()->AddComponent<Managed::OrvanEngine::SpriteRenderer>();
            effects.push_back(m_Objects.back()->AddComponent<E>());
        }
        return effects;
    }

private:
    // Optional, so that the constructor can open the shader scope after the pass context and the
    // destructor can close it before the context goes.
    std::optional<GameTests::EffectShaders::EffectMaterialShaderScope> m_Shaders;
    ScriptMapper* m_Mapper = nullptr;
    // The mapper that was installed before this world, put back by the destructor.
    GameManager* m_Previous = nullptr;
    std::vector<Ref<Managed::OrvanEngine::GameObject>> m_Objects;
};

// The cast is unchecked: the reference must wrap a live native Material.
Material* NativeOf(const Ref<Managed::OrvanEngine::Material>& material) {
    return static_cast<Material*>(GetCachedPtr(material.Object()));
}

void BM_EffectNineFrameVsItsWritesByResolvedName(benchmark::State& state) {
    orvan::bench::EnsureGameBenchHost();
    EffectBenchWorld world({Names::kDefaultShader, "Effects/Sprite009"});
    std::vector<Ref<SpriteEffect009>> effects = world.Sprites<SpriteEffect009>(kBenchEffects);
    std::vector<Material*> materials;
    // Gathered once before the timing, so the baseline pays for the writes and not for reaching
    // the material.
    for (const Ref<SpriteEffect009>& effect : effects) materials.push_back(NativeOf(effect->effectMaterial));
    FastPropertyName ids[5];
    const Names::PropertyName names[5] = {Names::Fade(), Names::Fx09Value1(), Names::Fx09Value2(),
        Names::Fx09Value3(), Names::Fx09Value4()};
    // Names are resolved outside the timed part, too. ids keeps the order of names, so ids[1]
    // stands for Fx09Value1 in the check below.
    for (int p = 0; p < 5; ++p) InitFastPropertyName(ids[p], names[p]->ToUtf8().c_str());
    float value = 0.0f;
    orvan::bench::RunAgainstBaseline(state, 1,
        [&] {
            for (Ref<SpriteEffect009>& effect : effects) effect->Update();
        },
        [&] {
            // A new number on every call, so no call repeats the values already in the materials.
            // One call makes 1,000 times 5 writes.
            value += 1.0f;
            for (Material* material : materials)
                for (const FastPropertyName& id : ids) material->SetFloat(id, value);
        });
    // The baseline has written its running number into the same materials, so the effect writes
    // once more before the property is read back.
    effects.front()->Update();
    if (materials.front()->GetFloat(ids[1]) != 1.0f) state.SkipWithError("the effect did not write its property");
}

BENCHMARK(BM_EffectNineFrameVsItsWritesByResolvedName)->Unit(benchmark::kMicrosecond);

// Both write the alpha property and four complements; 79 without the first family's shadow block.
void BM_EffectSeventyNineFrameVsEffectNine(benchmark::State& state) {
    orvan::bench::EnsureGameBenchHost();
    // One world holds both effects' shaders, so both groups of sprites run under the same mapper
    // and pass context.
    EffectBenchWorld world({Names::kDefaultShader, "Effects/Sprite009", "Effects/Sprite079"});
    std::vector<Ref<SpriteEffect079>> second = world.Sprites<SpriteEffect079>(kBenchEffects);
    std::vector<Ref<SpriteEffect009>> first = world.Sprites<SpriteEffect009>(kBenchEffects);
    orvan::bench::RunAgainstBaseline(state, 1,
        [&] {
            for (Ref<SpriteEffect079>& effect : second) effect->Update();
        },
        [&] {
            for (Ref<SpriteEffect009>& effect : first) effect->Update();
        });
    FastPropertyName id;
    // The name belongs to effect 9's set, but effect 79 writes its value under it as well.
    InitFastPropertyName(id, Names::kFx09Value1);
    // The effect writes the complement: 1 - 0.25 = 0.75. Both numbers are exact in a float, so the
    // check can compare with !=. The Update between them is what carries the setting to the
    // material.
    second.front()->parameter29 = 0.25f;
    second.front()->Update();
    if (NativeOf(second.front()->effectMaterial)->GetFloat(id) != 0.75f) state.SkipWithError("effect 79 did not write its property");
}

BENCHMARK(BM_EffectSeventyNineFrameVsEffectNine)->Unit(benchmark::kMicrosecond);

}  // namespace
