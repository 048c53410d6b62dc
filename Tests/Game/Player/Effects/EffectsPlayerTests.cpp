// The effects stage run by the real player loop, with the player's own bindings: the stage's effect sprites draw
// through their own shaders found by name, effect 16 animates, effect 19 holds its resource texture, the
// sprite-texture effects point-sample their own textures, 49 and 124 draw through their renderers' copies, and a
// disabled effect gives its sprite the "Sprites/Default" material. Every effect of the three families (1 to 150),
// added at run time to a sprite of its own, writes exactly the properties its shader
// declares: none the shader lacks, and every one it declares; every texture resource it loads resolves. Every
// texture resource loads as a generated 2D texture. On a UI graphic an effect writes into the graphic's
// material and no render state; a sprite's Renderer.material is a copy named " (Instance)".
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "Game/Effects/SpriteEffects13To24.h"
#include "Game/Effects/SpriteEffects1To12.h"
#include "Game/Effects/SpriteEffects101To104.h"
#include "Game/Effects/SpriteEffects72To80.h"
#include "Game/Effects/SpriteEffects105To108.h"
#include "Game/Effects/SpriteEffects109To116.h"
#include "Game/Effects/SpriteEffects142To150.h"
#include "Game/Effects/SpriteEffects81To89.h"
#include "Game/Effects/SpriteEffects90To96.h"
#include "Game/Effects/SpriteEffects25To30.h"
#include "Game/Effects/SpriteEffects31To38.h"
#include "Game/Effects/SpriteEffects39To47.h"
#include "Game/Effects/SpriteEffects64To71.h"
#include "Game/Effects/SpriteEffects97To100.h"
#include "Game/Effects/SpriteEffect049.h"
#include "Game/Effects/SpriteEffect125.h"
#include "Game/Effects/SpriteEffects126To132.h"
#include "Game/Effects/SpriteEffects48To55.h"
#include "Game/Effects/SpriteEffect124.h"
#include "Game/Effects/SpriteEffects117To123.h"
#include "Game/Effects/SpriteEffects133To141.h"
#include "Game/Effects/SpriteEffects56To63.h"
#include "Managed/Engine/CoreModule/Scenes.h"
#include "Managed/Engine/UIModule/UIModule.h"
#include "Runtime/2D/Renderer/SpriteRendererBindings.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Mono/Bindings/MaterialBindings.h"
#include "Runtime/Mono/Bindings/RendererBindings.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/PlayerLoop/PlayerLoop.h"
#include "Runtime/Player/Startup/PlayerLifecycle.h"
#include "Runtime/PlayerLoop/TimeManager.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/MeshRendering/MeshBindings.h"
#include "Runtime/UI/UIModule.h"
#include "Runtime/UIBindings/UIBindings.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/PlayerStart/HeadlessPlayerStart.h"
#include "Tests/Support/TempFolder.h"
#include "Tools/SampleData/EffectShaders.h"
#include "Tools/SampleData/EffectsData.h"
#include "Tools/SampleData/ScriptingAssemblies.h"

namespace
{
using zorbel::Ref;
using namespace Game::Effects;
using ManagedGameObject = Managed::OrvanEngine::GameObject;
using ManagedMaterial = Managed::OrvanEngine::Material;
using Managed::OrvanEngine::MonoBehaviour;

constexpr double kEffectsFrameTime = 1.0 / 30.0;
double gEffectsClock = 0.0;
double EffectsFrameClock()
{
    return gEffectsClock;
}
void EffectsFrames(int count)
{
    for (int i = 0; i < count; ++i)
    {
        gEffectsClock += kEffectsFrameTime;
        PlayerLoop();
    }
}

Ref<ManagedGameObject> StageObject(const std::string& name)
{
    dynamic_array<Object*> objects(kMemTempAlloc);
    CollectLiveObjectsOfType(GameObject::GetClassTypeStatic(), objects, false);
    for (Object* object : objects)
        if (name == static_cast<GameObject*>(object)->GetName())
            return zorbel::As<ManagedGameObject>(Ref<Managed::System::Object>(static_cast<Managed::System::Object*>(WrapperForObject(object))));
    return nullptr;
}

::Material* NativeMaterial(const Ref<ManagedMaterial>& material)
{
    return zorbel::IsNull(material) ? nullptr : static_cast<::Material*>(GetCachedPtr(material.Object()));
}

::Material* SpriteMaterial(const Ref<ManagedGameObject>& go)
{
    return NativeMaterial(go->GetComponent<Managed::OrvanEngine::Renderer>()->get_sharedMaterial());
}

std::string ShaderOf(const ::Material* material)
{
    return material != nullptr && material->GetShader() != nullptr ? material->GetShader()->GetShaderName().c_str() : "none";
}

FastPropertyName EffectPropertyId(const char* name)
{
    FastPropertyName id;
    InitFastPropertyName(id, name);
    return id;
}

template<class E>
Ref<MonoBehaviour> AddEffect(const Ref<ManagedGameObject>& go)
{
    return go->AddComponent<E>();
}
struct EffectMaker
{
    int effect;
    Ref<MonoBehaviour> (*add)(const Ref<ManagedGameObject>&);
    // The effect whose shader it draws with, when not its own.
    int shaderOf = 0;
};
const EffectMaker kEffectMakers[] = {{1, &AddEffect<SpriteEffect001>}, {2, &AddEffect<SpriteEffect002>}, {3, &AddEffect<SpriteEffect003>},
    {4, &AddEffect<SpriteEffect004>}, {5, &AddEffect<SpriteEffect005>}, {6, &AddEffect<SpriteEffect006>}, {7, &AddEffect<SpriteEffect007>},
    {8, &AddEffect<SpriteEffect008>}, {9, &AddEffect<SpriteEffect009>}, {10, &AddEffect<SpriteEffect010>}, {11, &AddEffect<SpriteEffect011>},
    {12, &AddEffect<SpriteEffect012>}, {13, &AddEffect<SpriteEffect013>}, {14, &AddEffect<SpriteEffect014>}, {15, &AddEffect<SpriteEffect015>},
    {16, &AddEffect<SpriteEffect016>}, {17, &AddEffect<SpriteEffect017>}, {18, &AddEffect<SpriteEffect018>}, {19, &AddEffect<SpriteEffect019>},
    {20, &AddEffect<SpriteEffect020>}, {21, &AddEffect<SpriteEffect021>}, {22, &AddEffect<SpriteEffect022>}, {23, &AddEffect<SpriteEffect023>},
    {24, &AddEffect<SpriteEffect024>}, {72, &AddEffect<SpriteEffect072>}, {73, &AddEffect<SpriteEffect073>},
    {74, &AddEffect<SpriteEffect074>}, {75, &AddEffect<SpriteEffect075>}, {76, &AddEffect<SpriteEffect076>}, {77, &AddEffect<SpriteEffect077>},
    {78, &AddEffect<SpriteEffect078>}, {79, &AddEffect<SpriteEffect079>}, {80, &AddEffect<SpriteEffect080>},
    {101, &AddEffect<SpriteEffect101>}, {102, &AddEffect<SpriteEffect102>}, {103, &AddEffect<SpriteEffect103>},
    {104, &AddEffect<SpriteEffect104>}, {25, &AddEffect<SpriteEffect025>}, {26, &AddEffect<SpriteEffect026>},
    {27, &AddEffect<SpriteEffect027>}, {28, &AddEffect<SpriteEffect028>}, {29, &AddEffect<SpriteEffect029>}, {30, &AddEffect<SpriteEffect030>},
    {31, &AddEffect<SpriteEffect031>}, {32, &AddEffect<SpriteEffect032>}, {33, &AddEffect<SpriteEffect033>}, {34, &AddEffect<SpriteEffect034>},
    {35, &AddEffect<SpriteEffect035>}, {36, &AddEffect<SpriteEffect036>, 35}, {37, &AddEffect<SpriteEffect037>},
    {38, &AddEffect<SpriteEffect038>}, {97, &AddEffect<SpriteEffect097>}, {98, &AddEffect<SpriteEffect098>}, {99, &AddEffect<SpriteEffect099>},
    {100, &AddEffect<SpriteEffect100>}, {105, &AddEffect<SpriteEffect105>}, {106, &AddEffect<SpriteEffect106>},
    {107, &AddEffect<SpriteEffect107>}, {108, &AddEffect<SpriteEffect108>},
    {81, &AddEffect<SpriteEffect081>}, {82, &AddEffect<SpriteEffect082>}, {83, &AddEffect<SpriteEffect083>},
    {84, &AddEffect<SpriteEffect084>}, {85, &AddEffect<SpriteEffect085>}, {86, &AddEffect<SpriteEffect086>},
    {87, &AddEffect<SpriteEffect087>}, {88, &AddEffect<SpriteEffect088>}, {89, &AddEffect<SpriteEffect089>},
    {90, &AddEffect<SpriteEffect090>}, {91, &AddEffect<SpriteEffect091>}, {92, &AddEffect<SpriteEffect092>},
    {93, &AddEffect<SpriteEffect093>}, {94, &AddEffect<SpriteEffect094>}, {95, &AddEffect<SpriteEffect095>},
    {96, &AddEffect<SpriteEffect096>}, {109, &AddEffect<SpriteEffect109>, 108}, {110, &AddEffect<SpriteEffect110>},
    {111, &AddEffect<SpriteEffect111>}, {112, &AddEffect<SpriteEffect112>}, {113, &AddEffect<SpriteEffect113>},
    {114, &AddEffect<SpriteEffect114>}, {115, &AddEffect<SpriteEffect115>}, {116, &AddEffect<SpriteEffect116>},
    {142, &AddEffect<SpriteEffect142>}, {143, &AddEffect<SpriteEffect143>}, {144, &AddEffect<SpriteEffect144>},
    {145, &AddEffect<SpriteEffect145>}, {146, &AddEffect<SpriteEffect146>}, {147, &AddEffect<SpriteEffect147>},
    {148, &AddEffect<SpriteEffect148>}, {149, &AddEffect<SpriteEffect149>}, {150, &AddEffect<SpriteEffect150>},
    {39, &AddEffect<SpriteEffect039>}, {40, &AddEffect<SpriteEffect040>}, {41, &AddEffect<SpriteEffect041>},
    {42, &AddEffect<SpriteEffect042>}, {43, &AddEffect<SpriteEffect043>}, {44, &AddEffect<SpriteEffect044>},
    {45, &AddEffect<SpriteEffect045>}, {46, &AddEffect<SpriteEffect046>}, {47, &AddEffect<SpriteEffect047>},
    {64, &AddEffect<SpriteEffect064>}, {65, &AddEffect<SpriteEffect065>}, {66, &AddEffect<SpriteEffect066>},
    {67, &AddEffect<SpriteEffect067>}, {68, &AddEffect<SpriteEffect068>}, {69, &AddEffect<SpriteEffect069>},
    {70, &AddEffect<SpriteEffect070>}, {71, &AddEffect<SpriteEffect071>},
    {48, &AddEffect<SpriteEffect048>}, {49, &AddEffect<SpriteEffect049>}, {50, &AddEffect<SpriteEffect050>},
    {51, &AddEffect<SpriteEffect051>}, {52, &AddEffect<SpriteEffect052>}, {53, &AddEffect<SpriteEffect053>},
    {54, &AddEffect<SpriteEffect054>}, {55, &AddEffect<SpriteEffect055>}, {125, &AddEffect<SpriteEffect125>},
    {126, &AddEffect<SpriteEffect126>}, {127, &AddEffect<SpriteEffect127>}, {128, &AddEffect<SpriteEffect128>},
    {129, &AddEffect<SpriteEffect129>}, {130, &AddEffect<SpriteEffect130>}, {131, &AddEffect<SpriteEffect131>},
    {132, &AddEffect<SpriteEffect132>},
    {56, &AddEffect<SpriteEffect056>}, {57, &AddEffect<SpriteEffect057>}, {58, &AddEffect<SpriteEffect058>},
    {59, &AddEffect<SpriteEffect059>}, {60, &AddEffect<SpriteEffect060>}, {61, &AddEffect<SpriteEffect061>},
    {62, &AddEffect<SpriteEffect062>}, {63, &AddEffect<SpriteEffect063>}, {117, &AddEffect<SpriteEffect117>},
    {118, &AddEffect<SpriteEffect118>}, {119, &AddEffect<SpriteEffect119>}, {120, &AddEffect<SpriteEffect120>},
    {121, &AddEffect<SpriteEffect121>}, {122, &AddEffect<SpriteEffect122>}, {123, &AddEffect<SpriteEffect123>},
    {124, &AddEffect<SpriteEffect124>}, {133, &AddEffect<SpriteEffect133>}, {134, &AddEffect<SpriteEffect134>},
    {135, &AddEffect<SpriteEffect135>}, {136, &AddEffect<SpriteEffect136>}, {137, &AddEffect<SpriteEffect137>},
    {138, &AddEffect<SpriteEffect138>}, {139, &AddEffect<SpriteEffect139>}, {140, &AddEffect<SpriteEffect140>},
    {141, &AddEffect<SpriteEffect141>}};

// Properties a shader declares for the other effect drawing with it: effect 35 writes no seed, 108 no random
// value.
bool LeftToTheSharer(int effect, const char* property)
{
    return (effect == 35 || effect == 108) && std::string(property) == OverrideNames::kRandomSeedProperty;
}

constexpr float kUnwritten = -7.0f;

// The names in the material's sheet, and each float and colour set to a value no effect writes by default.
std::set<int> MarkUnwritten(::Material& material)
{
    ShaderPropertySheet& sheet = material.GetWritableProperties();
    std::set<int> names;
    for (int i = 0; i < sheet.GetPropertyCount(); ++i)
        names.insert(sheet.GetName(i).index);
    for (int i = sheet.GetSectionStart(kShaderPropFloat); i < sheet.GetSectionEnd(kShaderPropFloat); ++i)
        material.SetFloat(sheet.GetName(i), kUnwritten);
    for (int i = sheet.GetSectionStart(kShaderPropVector); i < sheet.GetSectionEnd(kShaderPropVector); ++i)
        material.SetColor(sheet.GetName(i), ColorRGBAf(kUnwritten, kUnwritten, kUnwritten, kUnwritten));
    return names;
}

class EffectsPlayer : public testing::Test
{
protected:
    void SetUp() override
    {
        app = orvan::test::WriteSampleApp(folder, "effects");
        ASSERT_FALSE(app.empty());
        SetTimeManagerRawClock(&EffectsFrameClock);
        // The stage's UI cells: the canvas module and the canvas renderer calls their graphics make.
        UI::RegisterUIModule();
        PlayerInitializeRuntime();
        orvan::sample::RegisterBuildImages();
        orvan::test::OfferCameraCallsAndScreen();
        // The renderer and material calls the effects make, registered as the player registers them.
        RegisterSpriteRendererBindings();
        RegisterRendererBindings();
        RegisterMaterialBindings();
        RegisterUIBindings();
        RegisterMeshBindings();
        ASSERT_TRUE(orvan::test::StartHeadlessPlayerEngine(app, log));
        ASSERT_EQ(PlayerLoadFirstScene(false), nullptr);
        started = true;
    }
    void TearDown() override
    {
        if (started)
        {
            EXPECT_TRUE(PlayerCleanup(true));
            PlayerCleanupRuntime();
        }
        SetTimeManagerRawClock(nullptr);
        for (const orvan::test::CapturedLogEntry& entry : log.Entries())
            EXPECT_TRUE(entry.type != LogType_Error && entry.type != LogType_Assert && entry.type != LogType_Exception) << entry.message;
    }

    orvan::test::TempFolder folder;
    std::string app;
    orvan::test::LogCapture log;
    bool started = false;
};
}

// One test: the player's shutdown takes the engine down, so a second start in this process would fail.
TEST_F(EffectsPlayer, TheEffectsUseTheirShadersAnimateLoadTheirTextureRestoreTheDefaultAndWriteWhatTheirShadersDeclare)
{
    EffectsFrames(10);
    // Every sprite cell's stored effect names its shader (an empty stored name would fail the enable).
    for (const orvan::sample::EffectCell& cell : orvan::sample::EffectCells())
    {
        if (cell.path != orvan::sample::EffectCellPath::kSprite)
            continue;
        SCOPED_TRACE(cell.effect);
        Ref<ManagedGameObject> go = StageObject("Effect" + std::to_string(cell.effect));
        ASSERT_FALSE(zorbel::IsNull(go));
        EXPECT_EQ(ShaderOf(SpriteMaterial(go)), orvan::sample::EffectShaderAssetName(orvan::sample::EffectShaderRowEffect(cell.effect)));
    }

    // The UI cells are canvas images of the flat sprite (fixed cells) or the checker (animated ones), which draw
    // with their effects' own materials.
    int uiCells = 0;
    for (const orvan::sample::EffectCell& cell : orvan::sample::EffectCells())
    {
        if (cell.path != orvan::sample::EffectCellPath::kUi)
            continue;
        SCOPED_TRACE(cell.effect);
        ++uiCells;
        Ref<ManagedGameObject> go = StageObject("EffectImage" + std::to_string(cell.effect));
        ASSERT_FALSE(zorbel::IsNull(go));
        Ref<Managed::OrvanEngine::UI::UiImage> graphic = go->GetComponent<Managed::OrvanEngine::UI::UiImage>();
        ASSERT_FALSE(zorbel::IsNull(graphic));
        EXPECT_EQ(ShaderOf(NativeMaterial(graphic->get_material())), orvan::sample::EffectShaderAssetName(cell.effect));
        ASSERT_FALSE(zorbel::IsNull(graphic->ActiveSprite()));
        EXPECT_EQ(graphic->ActiveSprite()->get_name()->ToUtf8(), cell.exact != nullptr ? "Flat" : "Checker");
    }
    EXPECT_GT(uiCells, 0);

    Ref<SpriteEffect016> waves = StageObject("Effect16")->GetComponent<SpriteEffect016>();
    ASSERT_FALSE(zorbel::IsNull(waves));
    // Effect 16 grows value5 by 5 a second from 0.16 and has not reached the wrap above 6.28 yet.
    EXPECT_GT(waves->value5, 0.16f + 8.0f * 5.0f * float(kEffectsFrameTime));
    EXPECT_LT(waves->value5, 6.28f);

    // Effect 19's stripes came from the build's Resources, set to repeat, into its material's texture property.
    Ref<SpriteEffect019> stripes = StageObject("Effect19")->GetComponent<SpriteEffect019>();
    ASSERT_FALSE(zorbel::IsNull(stripes));
    ASSERT_TRUE(Present(stripes->effectTexture));
    auto* texture = static_cast<::Texture2D*>(GetCachedPtr(stripes->effectTexture.Object()));
    EXPECT_EQ(std::string(texture->GetName()), "Stripes");
    EXPECT_EQ(texture->GetSettings().m_WrapU, 0);
    EXPECT_EQ(SpriteMaterial(StageObject("Effect19"))->GetTexture(EffectPropertyId(Names::kEffectTexture)), texture);

    // Every texture resource of the stage loads from the build's Resources as exactly a generated 64 x 64 RGBA32
    // 2D texture, under its path in any case.
    for (const orvan::sample::EffectTextureResource& resource : orvan::sample::EffectTextureResources())
    {
        SCOPED_TRACE(resource.path);
        std::string upper = resource.path;
        for (char& c : upper)
            c = char(std::toupper(static_cast<unsigned char>(c)));
        for (const std::string& path : {std::string(resource.path), upper})
        {
            Ref<Managed::OrvanEngine::Object> loaded = Managed::OrvanEngine::Resources::Load(Managed::System::String::FromUtf8(path.c_str()));
            ASSERT_TRUE(Present(loaded)) << path;
            EXPECT_EQ(zorbel::ObjectClass(loaded.Object()), &Managed::OrvanEngine::Texture2D::StaticClass());
            auto* native = dynamic_cast<::Texture2D*>(static_cast<Object*>(GetCachedPtr(loaded.Object())));
            ASSERT_NE(native, nullptr);
            EXPECT_EQ(native->GetDataWidth(), orvan::sample::kEffectTextureSide);
            EXPECT_EQ(native->GetDataHeight(), orvan::sample::kEffectTextureSide);
            EXPECT_EQ(native->GetTextureFormat(), kTexFormatRGBA32);
        }
    }

    // Disabling the component (the object stays active) puts the default material on the sprite.
    Ref<ManagedGameObject> tintedObject = StageObject("Effect10");
    Ref<SpriteEffect010> tint = tintedObject->GetComponent<SpriteEffect010>();
    tint->set_enabled(false);
    ::Material* restored = SpriteMaterial(tintedObject);
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ(restored, NativeMaterial(tint->defaultMaterial));
    EXPECT_EQ(ShaderOf(restored), "Sample/Sprite");
    EffectsFrames(2);
    EXPECT_EQ(SpriteMaterial(tintedObject), restored);

    // The sprite-texture effects gave their sprites' own textures point sampling and a bias of -10 through the
    // player's sprite and texture natives.
    for (int effect : {50, 51, 52, 53, 126, 127, 128, 129})
    {
        SCOPED_TRACE(effect);
        Ref<Managed::OrvanEngine::Texture2D> sampled =
            StageObject("Effect" + std::to_string(effect))->GetComponent<Managed::OrvanEngine::SpriteRenderer>()->get_sprite()->get_texture();
        ASSERT_TRUE(Present(sampled));
        auto* native = static_cast<::Texture2D*>(GetCachedPtr(sampled.Object()));
        EXPECT_EQ(native->GetSettings().m_FilterMode, 0);
        EXPECT_EQ(native->GetSettings().m_MipBias, -10.0f);
    }
    // 49's running first value draws through the renderer's own copy of its material, which holds the assigned
    // texture (repeating) the enable set on the material it was copied from.
    Ref<ManagedGameObject> scrolling = StageObject("Effect49");
    Ref<SpriteEffect049> e49 = scrolling->GetComponent<SpriteEffect049>();
    ASSERT_TRUE(Present(e49->effectTexture));
    EXPECT_EQ(std::string(SpriteMaterial(scrolling)->GetName()), std::string(NativeMaterial(e49->effectMaterial)->GetName()) + " (Instance)");
    auto* assigned = static_cast<::Texture2D*>(GetCachedPtr(e49->effectTexture.Object()));
    EXPECT_EQ(SpriteMaterial(scrolling)->GetTexture(EffectPropertyId(Names::kEffectTexture)), assigned);
    EXPECT_EQ(assigned->GetSettings().m_WrapU, 0);
    // 124, its twin, the same through the player's renderer natives.
    Ref<ManagedGameObject> scrolling124 = StageObject("Effect124");
    Ref<SpriteEffect124> e124 = scrolling124->GetComponent<SpriteEffect124>();
    ASSERT_TRUE(Present(e124->texture));
    EXPECT_EQ(std::string(SpriteMaterial(scrolling124)->GetName()), std::string(NativeMaterial(e124->effectMaterial)->GetName()) + " (Instance)");
    EXPECT_EQ(SpriteMaterial(scrolling124)->GetTexture(EffectPropertyId(Names::kEffectTexture)),
        static_cast<::Texture2D*>(GetCachedPtr(e124->texture.Object())));

    // Every effect added at run time: the sheet its own shader gave its material neither grows nor keeps an
    // unwritten float or colour after one update.
    struct Added
    {
        int effect;
        Ref<ManagedGameObject> go;
        std::set<int> names;
        int shaderEffect;
    };
    std::vector<Added> added;
    for (const EffectMaker& maker : kEffectMakers)
    {
        Ref<ManagedGameObject> go = zorbel::New<ManagedGameObject>(Managed::System::String::FromUtf8(("Added" + std::to_string(maker.effect)).c_str()));
        Ref<Managed::OrvanEngine::SpriteRenderer> renderer = go->AddComponent<Managed::OrvanEngine::SpriteRenderer>();
        // The sprite-texture effects need a sprite with a texture: the stage's own-texel one.
        if ((maker.effect >= 50 && maker.effect <= 53) || (maker.effect >= 126 && maker.effect <= 129))
            renderer->set_sprite(StageObject("Effect50")->GetComponent<Managed::OrvanEngine::SpriteRenderer>()->get_sprite());
        // Enabled by the add: its own material is on the sprite before its first update.
        ASSERT_FALSE(zorbel::IsNull(maker.add(go)));
        ::Material* material = SpriteMaterial(go);
        ASSERT_NE(material, nullptr) << maker.effect;
        const int shaderEffect = maker.shaderOf != 0 ? maker.shaderOf : maker.effect;
        ASSERT_EQ(ShaderOf(material), orvan::sample::EffectShaderAssetName(shaderEffect));
        added.push_back({maker.effect, go, MarkUnwritten(*material), shaderEffect});
    }
    EffectsFrames(1);
    const std::vector<orvan::sample::EffectShaderRow>& rows = orvan::sample::EffectShaderRows();
    for (const Added& each : added)
    {
        SCOPED_TRACE(each.effect);
        ::Material* material = SpriteMaterial(each.go);
        ASSERT_NE(material, nullptr);
        ShaderPropertySheet& sheet = material->GetWritableProperties();
        std::set<int> after;
        for (int i = 0; i < sheet.GetPropertyCount(); ++i)
            after.insert(sheet.GetName(i).index);
        EXPECT_EQ(after, each.names) << "a write the shader does not declare";
        for (const orvan::sample::EffectShaderRow& row : rows)
        {
            if (row.effect != each.shaderEffect)
                continue;
            for (const orvan::sample::EffectShaderProperty& property : row.properties)
            {
                if (LeftToTheSharer(each.effect, property.name))
                    continue;
                if (property.kind == orvan::sample::EffectPropertyKind::kFloat)
                {
                    EXPECT_NE(material->GetFloat(EffectPropertyId(property.name)), kUnwritten) << property.name;
                }
                else if (property.kind == orvan::sample::EffectPropertyKind::kColour)
                {
                    EXPECT_NE(material->GetColor(EffectPropertyId(property.name)).r, kUnwritten) << property.name;
                }
            }
            if (!row.blending)
                continue;
            for (const char* name : {Names::kShadow, Names::kBlendOp, Names::kBlendSrc, Names::kBlendDst})
                EXPECT_NE(material->GetFloat(EffectPropertyId(name)), kUnwritten) << name;
        }
    }

    // Every texture resource the effects load resolves in the build to its 2D texture, set to repeat, in the
    // material's texture property.
    for (const Added& each : added)
    {
        Ref<Managed::OrvanEngine::Texture2D> loaded;
        const char* path = nullptr;
        switch (each.effect)
        {
        case 33: loaded = each.go->GetComponent<SpriteEffect033>()->effectTexture; path = OverrideNames::kEffect033Texture; break;
        case 37: loaded = each.go->GetComponent<SpriteEffect037>()->effectTexture; path = OverrideNames::kEffect037Texture; break;
        case 38: loaded = each.go->GetComponent<SpriteEffect038>()->effectTexture; path = OverrideNames::kEffect038Texture; break;
        case 106: loaded = each.go->GetComponent<SpriteEffect106>()->texture; path = PushNames::kEffectTexturePathA; break;
        case 90: loaded = each.go->GetComponent<SpriteEffect090>()->texture; path = PushNames::kEffectTexturePathA; break;
        case 91: loaded = each.go->GetComponent<SpriteEffect091>()->texture; path = PushNames::kEffectTexturePathA; break;
        case 92: loaded = each.go->GetComponent<SpriteEffect092>()->texture; path = PushNames::kEffectTexturePathB; break;
        case 93: loaded = each.go->GetComponent<SpriteEffect093>()->texture; path = PushNames::kEffectTexturePathB; break;
        case 94: loaded = each.go->GetComponent<SpriteEffect094>()->texture; path = PushNames::kEffect094TexturePath; break;
        case 110: loaded = each.go->GetComponent<SpriteEffect110>()->texture; path = PushNames::kEffect110TexturePath; break;
        case 111: loaded = each.go->GetComponent<SpriteEffect111>()->texture; path = PushNames::kEffect111TexturePath; break;
        case 113: loaded = each.go->GetComponent<SpriteEffect113>()->texture; path = PushNames::kEffectTexturePathC; break;
        case 148: loaded = each.go->GetComponent<SpriteEffect148>()->texture; path = PushNames::kEffect148TexturePath; break;
        case 40: loaded = each.go->GetComponent<SpriteEffect040>()->effectTexture; path = OverrideNames::kSharedEffectTexture; break;
        case 64: loaded = each.go->GetComponent<SpriteEffect064>()->effectTexture; path = OverrideNames::kEffect064Texture; break;
        case 71: loaded = each.go->GetComponent<SpriteEffect071>()->effectTexture; path = OverrideNames::kSharedEffectTexture; break;
        case 54: loaded = each.go->GetComponent<SpriteEffect054>()->effectTexture; path = SamplingNames::kEffect054Texture; break;
        case 130: loaded = each.go->GetComponent<SpriteEffect130>()->texture; path = SamplingNames::kEffect130TexturePath; break;
        case 61: loaded = each.go->GetComponent<SpriteEffect061>()->effectTexture; path = ReleaseNames::kEffect061Texture; break;
        case 62: loaded = each.go->GetComponent<SpriteEffect062>()->effectTexture; path = ReleaseNames::kEffect062Texture; break;
        case 63: loaded = each.go->GetComponent<SpriteEffect063>()->effectTexture; path = OverrideNames::kSharedEffectTexture; break;
        case 118: loaded = each.go->GetComponent<SpriteEffect118>()->texture; path = ReleaseNames::kEffect118TexturePath; break;
        case 119: loaded = each.go->GetComponent<SpriteEffect119>()->texture; path = ReleaseNames::kEffect119TexturePath; break;
        case 138: loaded = each.go->GetComponent<SpriteEffect138>()->texture; path = ReleaseNames::kEffect138TexturePath; break;
        case 139: loaded = each.go->GetComponent<SpriteEffect139>()->texture; path = ReleaseNames::kEffect139TexturePath; break;
        case 140: loaded = each.go->GetComponent<SpriteEffect140>()->texture; path = PushNames::kEffectTexturePathC; break;
        case 141: loaded = each.go->GetComponent<SpriteEffect141>()->texture; path = ReleaseNames::kEffect141TexturePath; break;
        default: continue;
        }
        SCOPED_TRACE(path);
        ASSERT_TRUE(Present(loaded));
        auto* texture = static_cast<::Texture2D*>(GetCachedPtr(loaded.Object()));
        // One row of the stage's texture resources, its texture named by the path's last part.
        bool listed = false;
        for (const orvan::sample::EffectTextureResource& resource : orvan::sample::EffectTextureResources())
            listed = listed || std::string(resource.path) == path;
        EXPECT_TRUE(listed);
        EXPECT_EQ(std::string(texture->GetName()), std::string(std::strrchr(path, '/') + 1));
        EXPECT_EQ(texture->GetSettings().m_WrapU, 0);
        EXPECT_EQ(SpriteMaterial(each.go)->GetTexture(EffectPropertyId(Names::kEffectTexture)), texture);
    }

    // On a UI image: the writes go into the image's own material, and no queue, shadow or blend state.
    Ref<ManagedGameObject> imageObject = zorbel::New<ManagedGameObject>(Managed::System::String::FromUtf8("Image102"));
    // The image draws through its canvas renderer, as on the stage's canvas.
    imageObject->AddComponent<Managed::OrvanEngine::CanvasRenderer>();
    Ref<Managed::OrvanEngine::UI::UiGraphic> graphic = imageObject->AddComponent<Managed::OrvanEngine::UI::UiImage>();
    Ref<SpriteEffect102> onImage = imageObject->AddComponent<SpriteEffect102>();
    onImage->propertyB = 0.25f;
    EffectsFrames(1);
    ::Material* imageMaterial = NativeMaterial(graphic->get_material());
    ASSERT_NE(imageMaterial, nullptr);
    EXPECT_EQ(imageMaterial, NativeMaterial(onImage->effectMaterial));
    EXPECT_EQ(imageMaterial->GetFloat(EffectPropertyId(PushNames::kEffectPropertyB)), 0.25f);
    EXPECT_EQ(imageMaterial->GetFloat(EffectPropertyId(PushNames::kEffectPropertyA)), 1.0f);
    EXPECT_EQ(imageMaterial->GetCustomRenderQueue(), -1);
    onImage->set_enabled(false);
    EXPECT_EQ(NativeMaterial(graphic->get_material()), NativeMaterial(onImage->defaultMaterial));

    // The renderer's material getter gives the sprite a copy of its own, named after the shared material.
    Ref<ManagedGameObject> channels = StageObject("Effect79");
    const std::string sharedName = SpriteMaterial(channels)->GetName();
    ::Material* copy = NativeMaterial(channels->GetComponent<Managed::OrvanEngine::Renderer>()->get_material());
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, NativeMaterial(channels->GetComponent<SpriteEffect079>()->effectMaterial));
    EXPECT_EQ(std::string(copy->GetName()), sharedName + " (Instance)");
}
