#pragma once
// The sprite effects' benchmark scene: the test shaders under the default name and the effects' own names, and
// sprites carrying the effects; all gone at the end of the scope.
#include <initializer_list>
#include <optional>
#include <vector>

#include "Game/Effects/SpriteEffectNames.h"
#include "Managed/Engine/CoreModule/GameObject.h"
#include "Managed/Engine/CoreModule/Renderers.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GlobalManagers.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Shaders/Kestrand/ShaderPassContext.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Tests/Game/EffectTestShaders.h"
#include "Tests/Support/Shaders/MaterialTestShaders.h"
#include "Tools/SampleData/EffectShaders.h"
#include "Zorbel/Api.h"

namespace orvan::bench {

class EffectBenchWorld {
public:
    // The effects named by shader draw with the test shader declaring every effect property; those named by number
    // (ownEffects) with their own shader, which declares only what the effect writes.
    explicit EffectBenchWorld(std::initializer_list<const char*> effectShaders, std::initializer_list<int> ownEffects = {}) {
        CreateSharedPassContext();
        m_Mapper = CreateObject<ScriptMapper>();
        m_Previous = GetGlobalManager(kScriptMapperIndex);
        SetGlobalManager(kScriptMapperIndex, m_Mapper);
        m_Shaders.emplace();
        AddShader(Game::Effects::Names::kDefaultShader);
        for (const char* name : effectShaders) AddShader(name);
        for (int effect : ownEffects) AddOwnShader(effect);
    }
    ~EffectBenchWorld() {
        for (auto& object : m_Objects) DestroyObjectImmediately(GetCachedPtr(object.Object()));
        m_Objects.clear();
        // Managed parts of the effects (curves among them) free their native halves in their finalisers.
        zorbel::Collect();
        zorbel::RunPendingFinalizers();
        SetGlobalManager(kScriptMapperIndex, m_Previous);
        DeleteObject(m_Mapper);
        m_Shaders.reset();
        DestroySharedPassContext();
    }
    EffectBenchWorld(const EffectBenchWorld&) = delete;
    EffectBenchWorld& operator=(const EffectBenchWorld&) = delete;

    // Enabled by the add and started, as the first frame would.
    template<class E>
    std::vector<zorbel::Ref<E>> Sprites(int count) {
        std::vector<zorbel::Ref<E>> effects;
        for (int i = 0; i < count; ++i) {
            m_Objects.push_back(zorbel::New<Managed::OrvanEngine::GameObject>(Managed::System::String::FromUtf8("Fx")));
            m_Objects.back()->AddComponent<Managed::OrvanEngine::SpriteRenderer>();
            effects.push_back(m_Objects.back()->AddComponent<E>());
            effects.back()->Start();
        }
        return effects;
    }

private:
    void AddOwnShader(int effect) {
        const int rowEffect = orvan::sample::EffectShaderRowEffect(effect);
        for (const orvan::sample::EffectShaderRow& row : orvan::sample::EffectShaderRows()) {
            if (row.effect != rowEffect) continue;
            Shader* shader = m_Shaders->Load(orvan::sample::EffectShaderBytes(row));
            m_Mapper->AddShader(shader->GetInstanceID(), core::string(orvan::sample::EffectShaderAssetName(effect).c_str()));
        }
    }
    void AddShader(const char* name) {
        Shader* shader = m_Shaders->Load(GameTests::EffectShaders::EffectShaderBytes(name));
        m_Mapper->AddShader(shader->GetInstanceID(), core::string(name));
    }

    std::optional<GameTests::EffectShaders::EffectMaterialShaderScope> m_Shaders;
    ScriptMapper* m_Mapper = nullptr;
    GameManager* m_Previous = nullptr;
    std::vector<zorbel::Ref<Managed::OrvanEngine::GameObject>> m_Objects;
};

}  // namespace orvan::bench
