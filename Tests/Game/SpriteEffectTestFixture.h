// The sprite effects over the real engine: materials made from test shaders the script mapper knows (every effect
// property declared, floats at -7 so an unwritten one shows), installed on real sprite renderers or a UI graphic;
// values are read back from the native material.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "Game/Effects/SpriteEffectTemplate.h"
#include "Managed/Engine/CoreModule/GameObject.h"
#include "Managed/Engine/CoreModule/Renderers.h"
#include "Runtime/2D/Renderer/SpriteRenderer.h"
#include "Runtime/GfxDevice/RenderNodeRecord.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Objects/GlobalManagers.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Shaders/Kestrand/ShaderPassContext.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Tests/Game/EffectTestShaders.h"
#include "Tests/Game/GameTestFixture.h"
#include "Tests/Support/Shaders/MaterialTestShaders.h"

namespace GameTests {

using zorbel::Ref;
namespace Names = Game::Effects::Names;
using ManagedMaterial = Managed::OrvanEngine::Material;
using ManagedSpriteRenderer = Managed::OrvanEngine::SpriteRenderer;

// Swaps a private script mapper into the global manager slot for the length of a test, so that
// shader lookups by name find the test shaders. SetUp fills that mapper through AddShader.
// OnSprite and OnGraphic then build an object with its renderer or graphic first and the effect
// second, and the static readers go from the managed effect to the native renderer and material to
// see what was written. TearDown puts the earlier mapper back before it deletes its own.
class SpriteEffectTest : public GameTest
{
protected:
    void SetUp() override
    {
        // The base set-up runs first, and the mapper must be in its slot before a test adds an
        // effect, because adding enables the effect and that already needs its shader.
        GameTest::SetUp();
        CreateSharedPassContext();
        previousMapper = GetGlobalManager(kScriptMapperIndex);
        mapper = CreateObject<ScriptMapper>();
        SetGlobalManager(kScriptMapperIndex, mapper);
        AddShader(Names::kDefaultShader);
        // Taken together the ranges register effects 1 to 150 except 109; their order has no
        // effect on which names are known.
        for (const auto& [first, last] : {std::pair{1, 24}, std::pair{72, 80}, std::pair{101, 104}, std::pair{25, 38},
                 std::pair{97, 100}, std::pair{105, 108}, std::pair{81, 96}, std::pair{110, 116}, std::pair{142, 150},
                 std::pair{39, 47}, std::pair{64, 71}, std::pair{48, 55}, std::pair{125, 132},
                 std::pair{56, 63}, std::pair{117, 124}, std::pair{133, 141}})
            for (int n = first; n <= last; ++n)
                AddShader(Game::Effects::EffectShaderName(n)->ToUtf8());
    }
    void TearDown() override
    {
        // Objects of the test go while the test mapper is still installed. The slot gets its old
        // manager back before the delete, so it never points at a deleted mapper.
        GameTest::TearDown();
        SetGlobalManager(kScriptMapperIndex, previousMapper);
        DeleteObject(mapper);
        DestroySharedPassContext();
    }
    void AddShader(const std::string& name)
    {
        // The mapper is given the instance ID and the name, while the loaded shader belongs to the
        // scope member, which lives until the fixture itself is destroyed.
        Shader* shader = shaders.Load(EffectShaders::EffectShaderBytes(name));
        mapper->AddShader(shader->GetInstanceID(), core::string(name.c_str()));
    }

    // An effect on a new object with a sprite renderer (or a UI graphic), enabled by the add.
    template<class E>
    Ref<E> OnSprite(Ref<Managed::OrvanEngine::GameObject>* object = nullptr)
    {
        Ref<Managed::OrvanEngine::GameObject> go = Make("Effected");
        // The renderer has to be there before the effect: the add enables the effect at once, and
        // its material goes onto the renderer then, not at the first frame.
        go->AddComponent<ManagedSpriteRenderer>();
        if (object) *object = go;
        return go->AddComponent<E>();
    }
    template<class E>
    Ref<E> OnGraphic(Ref<Managed::OrvanEngine::UI::UiGraphic>* graphic)
    {
        Ref<Managed::OrvanEngine::GameObject> go = Make("EffectedImage");
        *graphic = go->AddComponent<Managed::OrvanEngine::UI::UiImage>();
        return go->AddComponent<E>();
    }

    // The material must be alive, as the cached pointer is dereferenced unchecked.
    static ::Material& Native(const Ref<ManagedMaterial>& material) { return *static_cast<::Material*>(GetCachedPtr(material.Object())); }
    // Needs a renderer on the effect's object; tests on a UI graphic ask the graphic for its
    // material instead.
    static Ref<ManagedMaterial> Shared(const Ref<Managed::OrvanEngine::MonoBehaviour>& effect)
    {
        return effect->GetComponent<Managed::OrvanEngine::Renderer>()->get_sharedMaterial();
    }
    static SpriteRenderer& Renderer(const Ref<Managed::OrvanEngine::MonoBehaviour>& effect)
    {
        return *static_cast<SpriteRenderer*>(GetCachedPtr(effect->GetComponent<ManagedSpriteRenderer>().Object()));
    }
    static bool Receives(const SpriteRenderer& r) { return (r.GetRendererData().flags & kRendererReceiveShadowsBit) != 0; }
    // Takes the getter and not the name, so tables can hold plain function pointers and the ID is
    // resolved at the time of reading.
    static FastPropertyName Id(Names::PropertyName (*name)())
    {
        FastPropertyName id;
        InitFastPropertyName(id, name()->ToUtf8().c_str());
        return id;
    }
    static float FloatOf(const Ref<ManagedMaterial>& m, Names::PropertyName (*name)()) { return Native(m).GetFloat(Id(name)); }
    static ColorRGBAf ColourOf(const Ref<ManagedMaterial>& m, Names::PropertyName (*name)()) { return Native(m).GetColor(Id(name)); }
    // Counts materials from any source, so just the difference between two calls means something.
    static size_t LiveMaterials()
    {
        std::vector<Object*> live;
        CollectLiveObjectsOfType(::Material::GetClassTypeStatic(), live, true);
        return live.size();
    }

    GameTests::EffectShaders::EffectMaterialShaderScope shaders;
    ScriptMapper* mapper = nullptr;
    GameManager* previousMapper = nullptr;
};

}  // namespace GameTests
