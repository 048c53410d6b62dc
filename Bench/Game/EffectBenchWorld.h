#pragma once
// The sprite effects' benchmark scene: the test shaders under the default name and the effects' own names, and
// sprites carrying the effects; all gone at the end of the scope.
#include <initializer_list>
#include <optional>
#include <vector>

#include "Game/Effects/SpriteEffectNames.h"
#include "Managed/Engine/CoreModule/GameObject.h"
#include "Managed/Engine/CoreModule/Renderers.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GlobalManagers.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Shaders/Kestrand/ShaderPassContext.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Tests/Game/EffectTestShaders.h"
#include "Tests/Support/Shaders/MaterialTestShaders.h"
#include "Zorbel/Api.h"

namespace orvan::bench {

class EffectBenchWorld {
public:
    explicit EffectBenchWorld(std::initializer_list<const char*> effectShaders) {
        CreateSharedPassContext();
        m_Mapper = CreateObject<ScriptMapper>();
        m_Previous = GetGlobalManager(kScriptMapperIndex);
        SetGlobalManager(kScriptMapperIndex, m_Mapper);
        m_Shaders.emplace();
        AddShader(Game::Effects::Names::kDefaultShader);
        for (const char* name : effectShaders) AddShader(name);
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
    void AddShader(const char* name) {
        Shader* shader = m_Shaders->Load(GameTests::EffectShaders::EffectShaderBytes(name));
        m_Mapper->AddShader(shader->GetInstanceID(), core::string(name));
    }

    std::optional<orvan::test::MaterialShaderScope> m_Shaders;
    ScriptMapper* m_Mapper = nullptr;
    GameManager* m_Previous = nullptr;
    std::vector<zorbel::Ref<Managed::OrvanEngine::GameObject>> m_Objects;
};

}  // namespace orvan::bench
