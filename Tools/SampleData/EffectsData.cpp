#include "Tools/SampleData/EffectsData.h"

#include <cmath>
#include <cstring>
#include <optional>

#include "Game/Effects/SpriteEffectNames.h"
#include "Game/Effects/SpriteEffects39To47.h"
#include "Game/Effects/SpriteEffects90To96.h"
#include "Game/Effects/SpriteEffect049.h"
#include "Game/Effects/SpriteEffect124.h"
#include "Game/Effects/SpriteEffect125.h"
#include "Managed/UI/UiGraphics.h"
#include "Managed/UI/UiImageGraphic.h"
#include "Runtime/2D/Renderer/SpriteRenderer.h"
#include "Runtime/Graphics/Sprites/Sprite.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TexturePixelStore.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GlobalManagers.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Objects/TagManager.h"
#include "Runtime/PlayerLoop/PreloadData.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/PlayerLoop/ResourceManager.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Transform/RectTransform.h"
#include "Runtime/Transform/Transform.h"
#include "Tools/SampleData/CameraSpriteData.h"
#include "Tools/SampleData/EffectShaders.h"
#include "Tools/SampleData/LevelData.h"
#include "Tools/SampleData/LevelScriptRefs.h"
#include "Tools/SampleData/SampleCanvasObjects.h"
#include "Tools/SampleData/SampleDataSession.h"
#include "Tools/SampleData/SampleFileBuilder.h"
#include "Tools/SampleData/SampleShaders.h"
#include "Tools/SampleData/SampleSpriteAssets.h"
#include "Tools/SampleData/SampleSpriteRenderData.h"
#include "Tools/SampleData/SampleTextures.h"
#include "Tools/SampleData/SpriteGridLayout.h"

namespace orvan::sample
{
namespace
{
constexpr const char* kEffectsAssetsFileName = "globalgamemanagers.assets";
// In level0, after the camera-sprite scene's own objects: the script assets (one per effect class), then each
// cell's game object, transform and renderer, then the effect components, which come after every object they
// may name.
constexpr int64_t kFirstEffectScriptAssetLocalID = 50;
constexpr int64_t kFirstEffectCellLocalID = 1000;
constexpr int64_t kEffectCellLocalIDStep = 4;
constexpr int64_t kFirstEffectComponentLocalID = 5000;
// The UI cells' canvas, and each UI cell's object, rect transform and canvas renderer.
constexpr int64_t kEffectCanvasLocalID = 2900;
constexpr int64_t kFirstEffectUiCellLocalID = 3000;

// The texture's object name: the last part of its path.
std::string TextureNameOf(const char* path)
{
    const char* slash = std::strrchr(path, '/');
    return slash != nullptr ? slash + 1 : path;
}

bool AddTextureResources(SampleFileBuilder& assets, PreloadData& preload)
{
    for (size_t i = 0; i < EffectTextureResources().size(); ++i)
    {
        const int64_t localID = kFirstEffectTextureLocalID + static_cast<int64_t>(i);
        Texture2D* texture = assets.Create<Texture2D>(localID);
        if (texture == nullptr || !texture->InitTexture(kEffectTextureSide, kEffectTextureSide, kTexFormatRGBA32, 0, 1))
            return false;
        texture->SetName(TextureNameOf(EffectTextureResources()[i].path).c_str());
        texture->GetSettingsForWriting().m_FilterMode = 0;
        TexturePixelStore* store = texture->GetTexData();
        const std::vector<uint8_t> texels = EffectTextureTexels(EffectTextureResources()[i].pattern);
        if (store == nullptr || store->pixels.size() < texels.size())
            return false;
        std::memcpy(store->pixels.data(), texels.data(), texels.size());
        preload.GetAssets().push_back(assets.InstanceIDOf(localID));
    }
    return true;
}

// The fixed cells' sprite: four by four texels of the one flat colour, over the same rectangle as the checker.
bool AddFlatSprite(SampleFileBuilder& assets, PreloadData& preload)
{
    Texture2D* texture = assets.Create<Texture2D>(kEffectFlatTextureLocalID);
    Sprite* sprite = assets.Create<Sprite>(kEffectFlatSpriteLocalID);
    if (texture == nullptr || sprite == nullptr || !texture->InitTexture(4, 4, kTexFormatRGBA32, 0, 1))
        return false;
    texture->SetName("Flat");
    texture->GetSettingsForWriting().m_FilterMode = 0;
    TexturePixelStore* store = texture->GetTexData();
    if (store == nullptr || store->pixels.size() < 64)
        return false;
    for (size_t texel = 0; texel < 16; ++texel)
        for (size_t channel = 0; channel < 4; ++channel)
            store->pixels[texel * 4 + channel] = static_cast<uint8_t>(std::lround(kEffectFlatSpriteColour[channel] * 255.0f));
    sprite->SetName("Flat");
    sprite->m_Rect = Rectf(0, 0, 4, 4);
    sprite->m_PixelsToUnits = 4.0f;
    sprite->m_Pivot = Vector2f(0.5f, 0.5f);
    FillSampleSpriteRenderData(sprite->GetRenderData(), assets.InstanceIDOf(kEffectFlatTextureLocalID));
    preload.GetAssets().push_back(assets.InstanceIDOf(kEffectFlatTextureLocalID));
    preload.GetAssets().push_back(assets.InstanceIDOf(kEffectFlatSpriteLocalID));
    return true;
}

// The effect shaders and "Sprites/Default" in the ScriptMapper, and the texture resources under their paths.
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
    for (size_t i = 0; i < EffectTextureResources().size(); ++i)
        resources->AddResource(core::string(EffectResourceKey(EffectTextureResources()[i].path).c_str()),
            ids.GetInstanceIDFromPathAndFileID(kEffectsAssetsFileName, kFirstEffectTextureLocalID + static_cast<int64_t>(i)));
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
    return AddEffectDefaultShader(assets, preload) && AddFlatSprite(assets, preload) && AddTextureResources(assets, preload) &&
        AddEffectShaders(assets, preload, kFirstEffectShaderLocalID);
}

// The forced material of one cell, a material of the scene with the effect's own shader (which the effect gives it
// again at the take-over) and stored values of its own; the effect's field holds it. Effect 92's keeps full alpha
// and halves its texel by property B. Effect 41's halves the sprite by its primary parameter, which it never
// writes once it took the material over.
bool GiveForcedMaterial(SampleFileBuilder& scene, Managed::System::Object& effect)
{
    auto* e92 = dynamic_cast<Game::Effects::SpriteEffect092*>(&effect);
    auto* e41 = dynamic_cast<Game::Effects::SpriteEffect041*>(&effect);
    const int number = e92 != nullptr ? 92 : 41;
    Material* material = (e92 != nullptr || e41 != nullptr)
        ? scene.Create<Material>(e92 != nullptr ? kEffectForcedMaterialLocalID : kEffectOverrideMaterialLocalID)
        : nullptr;
    if (material == nullptr)
    {
        ErrorString("The effects stage's forced material could not be made for its cell (effects 41 and 92 take one).");
        return false;
    }
    material->SetName(e92 != nullptr ? "ForcedEffect092" : "OverrideEffect041");
    for (size_t i = 0; i < EffectShaderRows().size(); ++i)
        if (EffectShaderRows()[i].effect == number)
            material->SetShaderInstanceID(scene.Session().Manager().GetInstanceIDFromPathAndFileID(
                kEffectsAssetsFileName, kFirstEffectShaderLocalID + static_cast<int64_t>(i)));
    OrvanPropertySheet& saved = material->GetSavedProperties();
    std::vector<std::pair<const char*, float>> values;
    if (e92 != nullptr)
        values = {{Game::Effects::Names::kFade, 1.0f}, {Game::Effects::PushNames::kEffectPropertyB, 0.5f},
            {Game::Effects::PushNames::kEffectPropertyQ, 1.0f}};
    else
        values = {{Game::Effects::Names::kFade, 0.0f}, {Game::Effects::Names::kFloatA, 0.5f}};
    for (const auto& [name, value] : values)
    {
        FastPropertyName id;
        InitFastPropertyName(id, name);
        saved.m_Floats[id] = value;
    }
    FastPropertyName mainTex;
    InitFastPropertyName(mainTex, "_MainTex");
    saved.m_TexEnvs[mainTex] = OrvanTexEnv{};
    auto wrapped = zorbel::As<Managed::OrvanEngine::Material>(
        zorbel::Ref<Managed::System::Object>(static_cast<Managed::System::Object*>(WrapperForObject(material))));
    if (e92 != nullptr)
        e92->forcedMaterial = wrapped;
    else
        e41->overrideMaterial = wrapped;
    return true;
}

// A texture of the scene from straight RGBA texels, filtered as asked.
Texture2D* AddSceneTexture(SampleFileBuilder& scene, int64_t localID, const char* name, int side, const std::vector<uint8_t>& texels,
    int32_t filterMode)
{
    Texture2D* texture = scene.Create<Texture2D>(localID);
    if (texture == nullptr || !texture->InitTexture(side, side, kTexFormatRGBA32, 0, 1))
        return nullptr;
    texture->SetName(name);
    texture->GetSettingsForWriting().m_FilterMode = filterMode;
    TexturePixelStore* store = texture->GetTexData();
    if (store == nullptr || store->pixels.size() < texels.size())
        return nullptr;
    std::memcpy(store->pixels.data(), texels.data(), texels.size());
    return texture;
}

// An own-texel cell's sprite: the whole of a 2 x 2 bilinear texture of the cell texels, as wide as the flat sprite.
// Its effect turns the texture to point sampling in its first frame.
bool GiveOwnTexels(SampleFileBuilder& scene, SpriteRenderer& renderer, int64_t& nextLocalID)
{
    std::vector<uint8_t> texels;
    for (const EffectColour& texel : EffectCellTexels())
        for (float channel : texel)
            texels.push_back(static_cast<uint8_t>(std::lround(channel * 255.0f)));
    const int64_t textureID = nextLocalID++;
    const int64_t spriteID = nextLocalID++;
    if (AddSceneTexture(scene, textureID, "OwnTexels", 2, texels, 1) == nullptr)
        return false;
    Sprite* sprite = scene.Create<Sprite>(spriteID);
    if (sprite == nullptr)
        return false;
    sprite->SetName("OwnTexels");
    sprite->m_Rect = Rectf(0, 0, 2, 2);
    sprite->m_PixelsToUnits = 2.0f;
    sprite->m_Pivot = Vector2f(0.5f, 0.5f);
    FillSampleSpriteRenderData(sprite->GetRenderData(), scene.InstanceIDOf(textureID));
    renderer.SetSprite(scene.InstanceIDOf(spriteID));
    return true;
}

// The texture field of 49, 124 and 125 holds the scene's assigned texture.
bool GiveAssignedTexture(SampleFileBuilder& scene, Managed::System::Object& effect)
{
    auto* native = dynamic_cast<Texture2D*>(InstanceIdToObject(scene.InstanceIDOf(kEffectAssignedTextureLocalID)));
    if (native == nullptr)
        native = AddSceneTexture(scene, kEffectAssignedTextureLocalID, "Assigned", kEffectTextureSide,
            EffectTextureTexels(EffectTexturePattern::kWeave), 0);
    if (native == nullptr)
        return false;
    auto wrapped = zorbel::As<Managed::OrvanEngine::Texture>(
        zorbel::Ref<Managed::System::Object>(static_cast<Managed::System::Object*>(WrapperForObject(native))));
    if (auto* e49 = dynamic_cast<Game::Effects::SpriteEffect049*>(&effect))
        e49->effectTexture = wrapped;
    else if (auto* e124 = dynamic_cast<Game::Effects::SpriteEffect124*>(&effect))
        e124->texture = wrapped;
    else if (auto* e125 = dynamic_cast<Game::Effects::SpriteEffect125*>(&effect))
        e125->texture = wrapped;
    else
        return false;
    return true;
}

// A sprite over the whole of a 4 x 4 texture of level0, at 4 pixels per unit with its pivot in the middle.
bool AddSceneSprite(SampleFileBuilder& scene, int64_t spriteID, int64_t textureID, const char* name)
{
    Sprite* sprite = scene.Create<Sprite>(spriteID);
    if (sprite == nullptr)
        return false;
    sprite->SetName(name);
    sprite->m_Rect = Rectf(0, 0, 4, 4);
    sprite->m_PixelsToUnits = 4.0f;
    sprite->m_Pivot = Vector2f(0.5f, 0.5f);
    FillSampleSpriteRenderData(sprite->GetRenderData(), scene.InstanceIDOf(textureID));
    return true;
}

// The UI images' sprites: the scene's copies of the flat sprite and the checker (the global assets file's objects
// are gone once it is written, and an image stores its sprite by reference).
bool AddUiCellSprites(SampleFileBuilder& scene)
{
    std::vector<uint8_t> flat;
    for (size_t texel = 0; texel < 16; ++texel)
        for (float channel : kEffectFlatSpriteColour)
            flat.push_back(static_cast<uint8_t>(std::lround(channel * 255.0f)));
    if (AddSceneTexture(scene, kEffectUiFlatTextureLocalID, "Flat", 4, flat, 0) == nullptr ||
        !AddSceneSprite(scene, kEffectUiFlatSpriteLocalID, kEffectUiFlatTextureLocalID, "Flat"))
        return false;
    Texture2D* checker = scene.Create<Texture2D>(kEffectUiCheckerTextureLocalID);
    std::vector<uint8_t> unusedResource;
    return checker != nullptr && FillSampleTexture(*checker, kSampleTextureChecker, std::string(), unusedResource) &&
        AddSceneSprite(scene, kEffectUiCheckerSpriteLocalID, kEffectUiCheckerTextureLocalID, kSpriteAssetName);
}

// A UI cell: an image over the cell's rectangle of the screen-space canvas (one canvas unit a screen pixel, from
// the screen's centre), untinted, showing what a sprite cell shows: the flat sprite in a fixed cell, the checker in
// an animated one.
GameObject* AddUiCellImage(SampleFileBuilder& scene, LevelScripts& scripts, GameObject& canvas, size_t index, int64_t& componentID)
{
    const int64_t localID = kFirstEffectUiCellLocalID + static_cast<int64_t>(index) * kEffectCellLocalIDStep;
    const EffectCell& cell = EffectCells()[index];
    const std::string name = "EffectImage" + std::to_string(cell.effect);
    GameObject* gameObject = MakeRendererObject(scene, localID, name.c_str(), canvas);
    auto* rect = gameObject != nullptr ? dynamic_cast<UI::RectTransform*>(gameObject->GetTransformPtr()) : nullptr;
    if (rect == nullptr)
        return nullptr;
    const EffectCellPlace place = EffectCellPlacement(index, EffectCells().size());
    const float pixelsPerUnit = static_cast<float>(kStageViewHeight) / 2.0f;
    rect->SetSizeDelta(Vector2f(place.side * pixelsPerUnit, place.side * pixelsPerUnit));
    rect->SetAnchoredPosition(Vector2f(place.x * pixelsPerUnit, place.y * pixelsPerUnit));
    using Managed::OrvanEngine::UI::UiImage;
    auto* image = dynamic_cast<UiImage*>(static_cast<Managed::System::Object*>(scripts.Add(*gameObject, componentID++, UiImage::StaticClass())));
    if (image == nullptr)
        return nullptr;
    const int64_t sprite = cell.exact != nullptr ? kEffectUiFlatSpriteLocalID : kEffectUiCheckerSpriteLocalID;
    image->sprite = LevelWrapperAs<Managed::OrvanEngine::Sprite>(InstanceIdToObject(scene.InstanceIDOf(sprite)));
    if (zorbel::IsNull(image->sprite))
    {
        ErrorString("The effects stage's UI cell found no sprite to show.");
        return nullptr;
    }
    image->tint = Managed::OrvanEngine::Color{1.0f, 1.0f, 1.0f, 1.0f};
    return gameObject;
}

bool AddEffectCells(SampleFileBuilder& scene, bool plain)
{
    LevelScripts scripts(scene, kFirstEffectScriptAssetLocalID);
    int64_t componentID = kFirstEffectComponentLocalID;
    int64_t ownTexelsID = kFirstEffectOwnTexelsLocalID;
    GameObject* canvas = MakeUiObject(scene, kEffectCanvasLocalID, "EffectsCanvas", nullptr);
    UI::Canvas::StoredSettings overlay;
    overlay.renderMode = UI::kCanvasScreenSpaceOverlay;
    if (canvas == nullptr || AddSampleCanvas(scene, *canvas, kEffectCanvasLocalID, overlay) == nullptr || !AddUiCellSprites(scene))
        return false;
    for (size_t i = 0; i < EffectCells().size(); ++i)
    {
        const EffectCell& cell = EffectCells()[i];
        if (cell.path == EffectCellPath::kUi)
        {
            GameObject* image = AddUiCellImage(scene, scripts, *canvas, i, componentID);
            if (image == nullptr)
                return false;
            if (plain)
                continue;
            ScriptingObjectRef effect = scripts.Add(*image, componentID++, cell.klass());
            if (effect == nullptr)
                return false;
            if (cell.setUp != nullptr)
                cell.setUp(*static_cast<Managed::System::Object*>(effect));
            continue;
        }
        const int64_t localID = kFirstEffectCellLocalID + static_cast<int64_t>(i) * kEffectCellLocalIDStep;
        const std::string name = "Effect" + std::to_string(cell.effect);
        GameObject* gameObject = MakeLevelObject(scene, localID, name.c_str(), kUntagged, nullptr);
        SpriteRenderer* renderer = scene.Create<SpriteRenderer>(localID + 2);
        if (gameObject == nullptr || renderer == nullptr)
            return false;
        const EffectCellPlace place = EffectCellPlacement(i, EffectCells().size());
        Transform* transform = gameObject->GetTransformPtr<Transform>();
        // In front of the camera-sprite scene's checker at the origin.
        transform->SetLocalPosition(Vector3f(place.x, place.y, -1.0f));
        transform->SetLocalScale(Vector3f(place.side, place.side, 1.0f));
        FillSampleSpriteRenderer(scene, *gameObject, *renderer);
        if (cell.sprite == EffectCellSprite::kOwnTexels)
        {
            if (!GiveOwnTexels(scene, *renderer, ownTexelsID))
                return false;
        }
        else if (cell.exact != nullptr)
            renderer->SetSprite(scene.Session().Manager().GetInstanceIDFromPathAndFileID(kEffectsAssetsFileName, kEffectFlatSpriteLocalID));
        if (plain)
            continue;
        ScriptingObjectRef effect = scripts.Add(*gameObject, componentID++, cell.klass());
        if (effect == nullptr)
            return false;
        if (cell.setUp != nullptr)
            cell.setUp(*static_cast<Managed::System::Object*>(effect));
        if (cell.forcedMaterial && !GiveForcedMaterial(scene, *static_cast<Managed::System::Object*>(effect)))
            return false;
        if (cell.sprite == EffectCellSprite::kAssignedTexture && !GiveAssignedTexture(scene, *static_cast<Managed::System::Object*>(effect)))
        {
            ErrorString("The effects stage's assigned texture could not be given to its cell (effects 49, 124 and 125 take one).");
            return false;
        }
    }
    return !scene.Failed();
}
}

DataFiles MakeEffectsData(SampleDataSession& session, bool plain)
{
    // Made once the global managers' file is written, whose own stored scripting manager would take its place, and
    // kept until the scene is written: script components are stored with the fields their instances hold.
    std::optional<LevelScripting> scripting;
    return MakeCameraSpriteData(
        session,
        [&scripting, plain](SampleFileBuilder& scene) {
            scripting.emplace();
            if (!scripting->Ready())
            {
                ErrorString("The effects need the managed runtime, which did not start.");
                return false;
            }
            // The grid covers the view: the scene's checker at the origin stays out of it.
            if (auto* checker = dynamic_cast<GameObject*>(InstanceIdToObject(scene.InstanceIDOf(kSpriteGameObjectLocalID))))
                checker->SetIsActiveInternal(false);
            return AddEffectCells(scene, plain);
        },
        true,
        [](BootDataVariation& variation) {
            // The sprites need no sample texture besides the checker.
            variation.sampleTextures = false;
            variation.fillManagers = &FillEffectManagers;
            variation.addAssets = &AddEffectAssets;
        });
}
}
