#include "Tools/SampleData/EffectsData.h"

#include <cstring>
#include <optional>
#include <string>

#include "Game/Effects/SpriteEffects13To24.h"
#include "Game/Effects/SpriteEffects1To12.h"
#include "Game/Effects/SpriteEffects101To104.h"
#include "Game/Effects/SpriteEffects72To80.h"
#include "Game/Effects/SpriteEffects25To30.h"
#include "Game/Effects/SpriteEffects31To38.h"
#include "Game/Effects/SpriteEffects105To108.h"
#include "Runtime/2D/Renderer/SpriteRenderer.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TexturePixelStore.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GlobalManagers.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Objects/TagManager.h"
#include "Runtime/Player/PreloadData.h"
#include "Runtime/Player/ResourceManager.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Transform/Transform.h"
#include "Tools/SampleData/CameraSpriteData.h"
#include "Tools/SampleData/EffectResourceTextures.h"
#include "Tools/SampleData/EffectShaders.h"
#include "Tools/SampleData/LevelData.h"
#include "Tools/SampleData/SampleDataSession.h"
#include "Tools/SampleData/SampleFileBuilder.h"
#include "Tools/SampleData/SampleShaders.h"

namespace orvan::sample
{
namespace
{
constexpr const char* kEffectsAssetsFileName = "globalgamemanagers.assets";
// In level0, after the camera-sprite scene's own objects: the script assets, then each sprite's game object,
// transform and renderer, then the effect components, which come after every object they may name.
constexpr int64_t kFirstEffectScriptAssetLocalID = 50;
constexpr int64_t kFirstEffectSpriteLocalID = 100;
constexpr int64_t kFirstEffectComponentLocalID = 300;

// Effect 19's texture: four stripes of two colours across, opaque, repeated by the effect.
bool AddStripesTexture(SampleFileBuilder& assets, PreloadData& preload)
{
    Texture2D* texture = assets.Create<Texture2D>(kEffectStripesTextureLocalID);
    if (texture == nullptr || !texture->InitTexture(4, 4, kTexFormatRGBA32, 0, 1))
        return false;
    texture->SetName("Stripes");
    GLTextureSettings& settings = texture->GetSettingsForWriting();
    settings.m_FilterMode = 0;
    TexturePixelStore* store = texture->GetTexData();
    if (store == nullptr || store->pixels.size() < 64)
        return false;
    for (size_t texel = 0; texel < 16; ++texel)
    {
        const bool light = texel % 2 == 0;
        const uint8_t colour[4] = {uint8_t(light ? 255 : 96), uint8_t(light ? 240 : 64), uint8_t(light ? 160 : 32), 255};
        std::memcpy(store->pixels.data() + texel * 4, colour, 4);
    }
    preload.GetAssets().push_back(assets.InstanceIDOf(kEffectStripesTextureLocalID));
    return true;
}

// The effect shaders and "Sprites/Default" in the ScriptMapper, and the stripes under their resource path.
void FillEffectManagers(SampleFileBuilder& managers)
{
    TestPathPersistentManager& ids = managers.Session().Manager();
    auto* mapper = dynamic_cast<ScriptMapper*>(InstanceIdToObject(managers.InstanceIDOf(kScriptMapperIndex + 1)));
    auto* resources = dynamic_cast<ResourceManager*>(InstanceIdToObject(managers.InstanceIDOf(kResourceManagerIndex + 1)));
    if (mapper == nullptr || resources == nullptr)
    {
        ErrorString("The effects stage needs the ScriptMapper and the resource manager of the global managers.");
        return;
    }
    mapper->AddShader(ids.GetInstanceIDFromPathAndFileID(kEffectsAssetsFileName, kEffectDefaultShaderLocalID), Game::Effects::Names::kDefaultShader);
    MapEffectShaders(managers, *mapper, kEffectsAssetsFileName, kFirstEffectShaderLocalID);
    // The container keeps lower-case paths.
    std::string path = Game::Effects::Names::kStripesTexture;
    for (char& c : path)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    resources->AddResource(core::string(path.c_str()), ids.GetInstanceIDFromPathAndFileID(kEffectsAssetsFileName, kEffectStripesTextureLocalID));
    ListEffectResourceTextures(managers, kEffectsAssetsFileName);
}

// The mapper keeps one name per shader object: the default name gets its own object holding the sample sprite
// shader.
bool AddEffectDefaultShader(SampleFileBuilder& assets, PreloadData& preload)
{
    if (assets.Create<Shader>(kEffectDefaultShaderLocalID) == nullptr)
        return false;
    assets.SetWrittenData(kEffectDefaultShaderLocalID, SpriteShaderBytes());
    preload.GetAssets().push_back(assets.InstanceIDOf(kEffectDefaultShaderLocalID));
    return true;
}

bool AddEffectAssets(SampleFileBuilder& assets, PreloadData& preload)
{
    return AddEffectDefaultShader(assets, preload) && AddStripesTexture(assets, preload) &&
        AddEffectResourceTextures(assets, preload) && AddEffectShaders(assets, preload, kFirstEffectShaderLocalID);
}

const zorbel::Class* EffectClass(int effect)
{
    using namespace Game::Effects;
    switch (effect)
    {
    case 2: return &SpriteEffect002::StaticClass();
    case 9: return &SpriteEffect009::StaticClass();
    case 10: return &SpriteEffect010::StaticClass();
    case 16: return &SpriteEffect016::StaticClass();
    case 18: return &SpriteEffect018::StaticClass();
    case 19: return &SpriteEffect019::StaticClass();
    case 78: return &SpriteEffect078::StaticClass();
    case 79: return &SpriteEffect079::StaticClass();
    case 80: return &SpriteEffect080::StaticClass();
    case 104: return &SpriteEffect104::StaticClass();
    case 25: return &SpriteEffect025::StaticClass();
    case 26: return &SpriteEffect026::StaticClass();
    case 30: return &SpriteEffect030::StaticClass();
    case 32: return &SpriteEffect032::StaticClass();
    case 33: return &SpriteEffect033::StaticClass();
    case 36: return &SpriteEffect036::StaticClass();
    case 106: return &SpriteEffect106::StaticClass();
    default: return nullptr;
    }
}

bool AddEffectSprites(SampleFileBuilder& scene)
{
    LevelScripts scripts(scene, kFirstEffectScriptAssetLocalID);
    int64_t componentID = kFirstEffectComponentLocalID;
    int64_t localID = kFirstEffectSpriteLocalID;
    for (const EffectSpriteSlot& slot : kEffectSpriteSlots)
    {
        const zorbel::Class* klass = EffectClass(slot.effect);
        const std::string name = "Effect" + std::to_string(slot.effect);
        GameObject* gameObject = MakeLevelObject(scene, localID, name.c_str(), kUntagged, nullptr);
        SpriteRenderer* renderer = scene.Create<SpriteRenderer>(localID + 2);
        if (klass == nullptr || gameObject == nullptr || renderer == nullptr)
            return false;
        Transform* transform = gameObject->GetTransformPtr<Transform>();
        transform->SetLocalPosition(Vector3f(slot.x, slot.y, slot.z));
        transform->SetLocalScale(Vector3f(kEffectSpriteScale, kEffectSpriteScale, 1.0f));
        FillSampleSpriteRenderer(scene, *gameObject, *renderer);
        ScriptingObjectRef effect = scripts.Add(*gameObject, componentID++, *klass);
        if (effect == nullptr)
            return false;
        if (auto* waves = dynamic_cast<Game::Effects::SpriteEffect016*>(static_cast<Managed::System::Object*>(effect)))
            waves->animateValue5 = true;
        if (auto* tinted = dynamic_cast<Game::Effects::SpriteEffect032*>(static_cast<Managed::System::Object*>(effect)))
            tinted->tintColor = {0.0f, 1.0f, 1.0f, 1.0f};
        localID += 10;
    }
    return !scene.Failed();
}
}

DataFiles MakeEffectsData(SampleDataSession& session)
{
    // Made once the global managers' file is written, whose own stored scripting manager would take its place, and
    // kept until the scene is written: script components are stored with the fields their instances hold.
    std::optional<LevelScripting> scripting;
    return MakeCameraSpriteData(
        session,
        [&scripting](SampleFileBuilder& scene) {
            scripting.emplace();
            if (!scripting->Ready())
            {
                ErrorString("The effects need the managed runtime, which did not start.");
                return false;
            }
            return AddEffectSprites(scene);
        },
        false,
        [](BootDataVariation& variation) {
            // The sprites need no sample texture besides the checker.
            variation.sampleTextures = false;
            variation.fillManagers = &FillEffectManagers;
            variation.addAssets = &AddEffectAssets;
        });
}
}
