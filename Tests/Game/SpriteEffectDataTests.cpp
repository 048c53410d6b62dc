// Every built sprite effect against the sample data's own shaders and texture resources. The built effects are
// found by class name in the game image, so a new effect without a shader, a cell of the effects stage or a
// texture is caught here. One frame on a sprite and one on a UI graphic: each (property, kind) the frame writes
// into the effect's material is one the effect's generated shader declares with that kind, and each texture it
// writes is a resource that resolved to a Texture2D (a misspelt resource name is silent in play).
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Game/Effects/SpriteEffectTemplate.h"
#include "Game/GameImage.h"
#include "Managed/Engine/CoreModule/GameObject.h"
#include "Managed/Engine/CoreModule/Renderers.h"
#include "Runtime/2D/Renderer/SpriteRenderer.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Objects/GlobalManagers.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/PlayerLoop/ResourceManager.h"
#include "Runtime/Shaders/Kestrand/ShaderPassContext.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Tests/Game/EffectTestShaders.h"
#include "Tests/Game/GameTestFixture.h"
#include "Tests/Support/Graphics/SpriteTestAssets.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/Shaders/MaterialTestShaders.h"
#include "Tools/SampleData/EffectShaders.h"
#include "Tools/SampleData/EffectsData.h"
#include "Tools/SampleData/SampleShaders.h"
#include "Zorbel/Api.h"

namespace GameTests {
namespace {

using zorbel::Ref;
using orvan::sample::EffectPropertyKind;
using ManagedGameObject = Managed::OrvanEngine::GameObject;
using Managed::OrvanEngine::MonoBehaviour;

// The numbers the three families' classes may have.
constexpr int kHighestEffect = 150;
constexpr float kUnwrittenMark = -7.0f;


const char* KindName(EffectPropertyKind kind)
{
    switch (kind)
    {
    case EffectPropertyKind::kFloat: return "float";
    case EffectPropertyKind::kColour: return "colour";
    case EffectPropertyKind::kTexture: return "texture";
    }
    return "?";
}

// (name, kind), the kind as "float", "colour" or "texture".
using PropertyKey = std::pair<std::string, std::string>;

// The positions of the values the engine keeps beside each texture (scale and offset, texel size, HDR decoding).
std::set<int> TextureAuxiliaries(const ShaderPropertySheet& sheet)
{
    std::set<int> positions;
    for (int i = sheet.GetSectionStart(kShaderPropTexture); i < sheet.GetSectionEnd(kShaderPropTexture); ++i)
        for (int which = 0; which < TexturePropertyNames::kAuxiliaryCount; ++which)
            positions.insert(sheet.GetTextureAuxiliaryPosition(i, static_cast<TexturePropertyNames::Auxiliary>(which)));
    return positions;
}

class SpriteEffectData : public GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        CreateSharedPassContext();
        previousMapper = GetGlobalManager(kScriptMapperIndex);
        previousResources = GetGlobalManager(kResourceManagerIndex);
        mapper = CreateObject<ScriptMapper>();
        resources = CreateObject<ResourceManager>();
        SetGlobalManager(kScriptMapperIndex, mapper);
        SetGlobalManager(kResourceManagerIndex, resources);
        Shader* fallback = shaders.Load(orvan::sample::SpriteShaderBytes());
        mapper->AddShader(fallback->GetInstanceID(), Game::Effects::Names::kDefaultShader);
        for (const orvan::sample::EffectShaderRow& row : orvan::sample::EffectShaderRows())
        {
            Shader* shader = shaders.Load(orvan::sample::EffectShaderBytes(row));
            mapper->AddShader(shader->GetInstanceID(), core::string(orvan::sample::EffectShaderAssetName(row.effect).c_str()));
        }
        // The stage's texture resources under the keys the stage gives them.
        for (const orvan::sample::EffectTextureResource& resource : orvan::sample::EffectTextureResources())
        {
            Texture2D* texture = CreateObject<Texture2D>();
            ASSERT_TRUE(texture->InitTexture(orvan::sample::kEffectTextureSide, orvan::sample::kEffectTextureSide, kTexFormatRGBA32, 0, 1));
            textures.push_back(texture);
            resources->AddResource(core::string(orvan::sample::EffectResourceKey(resource.path).c_str()), texture->GetInstanceID());
        }
        mark = CreateObject<Texture2D>();
        ASSERT_TRUE(mark->InitTexture(4, 4, kTexFormatRGBA32, 0, 1));
        textures.push_back(mark);
    }
    void TearDown() override
    {
        sprites.reset();
        GameTest::TearDown();
        SetGlobalManager(kScriptMapperIndex, previousMapper);
        SetGlobalManager(kResourceManagerIndex, previousResources);
        DeleteObject(mapper);
        DeleteObject(resources);
        for (Texture2D* texture : textures)
            DeleteObject(texture);
        DestroySharedPassContext();
    }

    // The instance ID of one sprite over a small texture, made on first use.
    int32_t SpriteWithTexture()
    {
        if (!sprites)
        {
            sprites = std::make_unique<orvan::test::SpriteTestAssets>();
            spriteID = sprites->AddSprite(sprites->AddTexture(2, 2)).GetInstanceID();
        }
        return spriteID;
    }
    std::unique_ptr<orvan::test::SpriteTestAssets> sprites;
    int32_t spriteID = 0;

    // Every float and colour set to a value no effect writes, every texture to a texture no effect loads; the
    // names the sheet holds with their kinds.
    std::set<PropertyKey> Mark(::Material& material)
    {
        ShaderPropertySheet& sheet = material.GetWritableProperties();
        const std::set<int> auxiliaries = TextureAuxiliaries(sheet);
        std::set<PropertyKey> held;
        for (int i = sheet.GetSectionStart(kShaderPropFloat); i < sheet.GetSectionEnd(kShaderPropFloat); ++i)
        {
            held.insert({GetFastPropertyNameString(sheet.GetName(i)), KindName(EffectPropertyKind::kFloat)});
            material.SetFloat(sheet.GetName(i), kUnwrittenMark);
        }
        for (int i = sheet.GetSectionStart(kShaderPropVector); i < sheet.GetSectionEnd(kShaderPropVector); ++i)
        {
            if (auxiliaries.count(i))
                continue;
            held.insert({GetFastPropertyNameString(sheet.GetName(i)), KindName(EffectPropertyKind::kColour)});
            material.SetColor(sheet.GetName(i), ColorRGBAf(kUnwrittenMark, kUnwrittenMark, kUnwrittenMark, kUnwrittenMark));
        }
        for (int i = sheet.GetSectionStart(kShaderPropTexture); i < sheet.GetSectionEnd(kShaderPropTexture); ++i)
        {
            held.insert({GetFastPropertyNameString(sheet.GetName(i)), KindName(EffectPropertyKind::kTexture)});
            material.SetTexture(sheet.GetName(i), mark);
        }
        return held;
    }

    // What the frame wrote since Mark: changed values and names the sheet did not hold; textures with the
    // instance ID they now hold.
    std::vector<std::pair<PropertyKey, int32_t>> Written(::Material& material, const std::set<PropertyKey>& held)
    {
        ShaderPropertySheet& sheet = material.GetWritableProperties();
        const std::set<int> auxiliaries = TextureAuxiliaries(sheet);
        std::vector<std::pair<PropertyKey, int32_t>> written;
        for (int i = sheet.GetSectionStart(kShaderPropFloat); i < sheet.GetSectionEnd(kShaderPropFloat); ++i)
        {
            const PropertyKey key{GetFastPropertyNameString(sheet.GetName(i)), KindName(EffectPropertyKind::kFloat)};
            if (sheet.GetFloat(i) != kUnwrittenMark || !held.count(key))
                written.push_back({key, 0});
        }
        for (int i = sheet.GetSectionStart(kShaderPropVector); i < sheet.GetSectionEnd(kShaderPropVector); ++i)
        {
            if (auxiliaries.count(i))
                continue;
            const PropertyKey key{GetFastPropertyNameString(sheet.GetName(i)), KindName(EffectPropertyKind::kColour)};
            if (sheet.GetVector(i).x != kUnwrittenMark || !held.count(key))
                written.push_back({key, 0});
        }
        for (int i = sheet.GetSectionStart(kShaderPropTexture); i < sheet.GetSectionEnd(kShaderPropTexture); ++i)
        {
            const PropertyKey key{GetFastPropertyNameString(sheet.GetName(i)), KindName(EffectPropertyKind::kTexture)};
            const int32_t id = material.GetTextureInstanceID(sheet.GetName(i));
            if (id != mark->GetInstanceID() || !held.count(key))
                written.push_back({key, id});
        }
        return written;
    }

    static ::Material* Native(const Ref<Managed::OrvanEngine::Material>& material)
    {
        return zorbel::IsNull(material) ? nullptr : static_cast<::Material*>(GetCachedPtr(material.Object()));
    }

    GameTests::EffectShaders::EffectMaterialShaderScope shaders;
    ScriptMapper* mapper = nullptr;
    ResourceManager* resources = nullptr;
    GameManager* previousMapper = nullptr;
    GameManager* previousResources = nullptr;
    std::vector<Texture2D*> textures;
    Texture2D* mark = nullptr;
};

// The game image's sprite effect classes by number.
std::vector<std::pair<int, const zorbel::Class*>> BuiltEffects()
{
    std::vector<std::pair<int, const zorbel::Class*>> built;
    for (int n = 1; n <= kHighestEffect; ++n)
    {
        char name[32];
        std::snprintf(name, sizeof(name), "SpriteEffect%03d", n);
        if (const zorbel::Class* klass = zorbel::ClassFromName(&Game::GameImage(), "", name))
            built.push_back({n, klass});
    }
    return built;
}

const orvan::sample::EffectShaderRow* RowOf(int effect)
{
    for (const orvan::sample::EffectShaderRow& row : orvan::sample::EffectShaderRows())
        if (row.effect == effect)
            return &row;
    return nullptr;
}

// What the row's shader declares: the sprite texture, the row's properties and, for blending effects, the shadow
// toggle and the blend triple.
std::set<PropertyKey> Declared(const orvan::sample::EffectShaderRow& row)
{
    std::set<PropertyKey> declared = {{"_MainTex", KindName(EffectPropertyKind::kTexture)}};
    for (const orvan::sample::EffectShaderProperty& property : row.properties)
        declared.insert({property.name, KindName(property.kind)});
    if (row.blending)
        for (const char* name : {Game::Effects::Names::kShadow, Game::Effects::Names::kBlendOp, Game::Effects::Names::kBlendSrc,
                 Game::Effects::Names::kBlendDst})
            declared.insert({name, KindName(EffectPropertyKind::kFloat)});
    return declared;
}

TEST_F(SpriteEffectData, EveryBuiltEffectHasItsShaderAndCellAndWritesOnlyWhatItsShaderDeclaresOnBothPaths)
{
    const std::vector<std::pair<int, const zorbel::Class*>> built = BuiltEffects();
    ASSERT_FALSE(built.empty());
    std::set<int> cells, uiCells;
    for (const orvan::sample::EffectCell& cell : orvan::sample::EffectCells())
        (cell.path == orvan::sample::EffectCellPath::kSprite ? cells : uiCells).insert(cell.effect);
    std::set<int> builtNumbers;
    for (const auto& [effect, klass] : built)
        builtNumbers.insert(effect);
    // The stage shows exactly the built effects, each on a sprite.
    EXPECT_EQ(cells, builtNumbers);
    // And on a UI image each built effect whose UI path departs from its sprite path: the alpha of 50 and 126,
    // the conditional releases and the curves evaluated without their null test.
    for (int departing : {45, 50, 57, 58, 61, 121, 126, 134, 135, 138})
        if (builtNumbers.count(departing))
        {
            EXPECT_TRUE(uiCells.count(departing)) << "effect " << departing << " has no UI cell";
        }

    for (const auto& [effect, klass] : built)
    {
        SCOPED_TRACE("effect " + std::to_string(effect));
        const int shaderEffect = orvan::sample::EffectShaderRowEffect(effect);
        const orvan::sample::EffectShaderRow* row = RowOf(shaderEffect);
        ASSERT_NE(row, nullptr) << "no shader for the effect";
        const std::set<PropertyKey> declared = Declared(*row);
        for (const bool onSprite : {true, false})
        {
            SCOPED_TRACE(onSprite ? "on a sprite" : "on a UI graphic");
            Ref<ManagedGameObject> go = Make("Effected");
            Ref<Managed::OrvanEngine::UI::UiGraphic> graphic;
            if (onSprite)
            {
                // A sprite with a texture: the sampling effects reach through it every frame.
                Ref<Managed::OrvanEngine::SpriteRenderer> renderer = go->AddComponent<Managed::OrvanEngine::SpriteRenderer>();
                static_cast<SpriteRenderer*>(GetCachedPtr(renderer.Object()))->SetSprite(SpriteWithTexture());
            }
            else
                graphic = go->AddComponent<Managed::OrvanEngine::UI::UiImage>();
            ASSERT_FALSE(zorbel::IsNull(go->AddComponent(Managed::OrvanEngine::Component::TypeOf(*klass))));
            ::Material* material = Native(onSprite ? go->GetComponent<Managed::OrvanEngine::Renderer>()->get_sharedMaterial() : graphic->get_material());
            ASSERT_NE(material, nullptr);
            // The name the constructed instance stores found the generated shader.
            ASSERT_NE(material->GetShader(), nullptr);
            EXPECT_EQ(std::string(material->GetShader()->GetShaderName().c_str()), orvan::sample::EffectShaderAssetName(shaderEffect));
            const std::set<PropertyKey> held = Mark(*material);
            EXPECT_EQ(held, declared) << "the generated shader's properties are not the row's";
            {
                // 71's Start reaches for a renderer whatever the object has: on a UI graphic it raises once.
                orvan::test::LogCapture log;
                Frame();
                EXPECT_EQ(log.Count(), effect == 71 && !onSprite ? 1u : 0u) << log.ConsoleText();
            }
            ASSERT_EQ(Native(onSprite ? go->GetComponent<Managed::OrvanEngine::Renderer>()->get_sharedMaterial() : graphic->get_material()), material);
            const auto written = Written(*material, held);
            EXPECT_FALSE(written.empty());
            for (const auto& [key, texture] : written)
            {
                EXPECT_TRUE(declared.count(key)) << key.first << " written as a " << key.second << " the shader does not declare";
                if (key.second != KindName(EffectPropertyKind::kTexture))
                    continue;
                Object* loaded = InstanceIdToObject(texture);
                EXPECT_NE(loaded, nullptr) << key.first << " written without a texture: its resource did not resolve";
                if (loaded != nullptr)
                {
                    EXPECT_EQ(loaded->GetTypeDescriptor(), Texture2D::GetClassTypeStatic()) << key.first;
                }
            }
        }
    }
}

}  // namespace
}  // namespace GameTests
