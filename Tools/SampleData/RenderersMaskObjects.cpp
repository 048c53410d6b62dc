/*
 * Builds the renderers stage's sprite mask, masked sprites and atlas-packed sprites across three
 * sample files: the global managers, the global assets and the scene. The assets step makes the
 * shader, material, textures, sprites and first atlas, and lists them for preloading; the scene
 * step places the renderers that use them; the managers step enters the shader in the
 * ScriptMapper. Scene objects refer to assets by instance ID, worked out from the assets file's
 * name and a fixed local ID, so both sides depend on the same constants. The atlas and its sprite
 * likewise meet through one shared key function.
 */
#include "Tools/SampleData/RenderersMaskObjects.h"

#include <cstring>

#include "Game/Stages/AtlasRequestListener.h"
#include "Runtime/2D/Mask/SpriteMask.h"
#include "Runtime/2D/Renderer/SpriteRenderer.h"
#include "Runtime/2D/SpriteAtlas/SpriteAtlas.h"
#include "Runtime/Graphics/Sprites/Sprite.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TexturePixelStore.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GlobalManagers.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Objects/TagManager.h"
#include "Runtime/PlayerLoop/PreloadData.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Transform/Transform.h"
#include "Tools/SampleData/CameraSpriteData.h"
#include "Tools/SampleData/LevelData.h"
#include "Tools/SampleData/SampleDataSession.h"
#include "Tools/SampleData/SampleFileBuilder.h"
#include "Tools/SampleData/SampleRendererFields.h"
#include "Tools/SampleData/SampleShaders.h"
#include "Tools/SampleData/SampleSpriteRenderData.h"

namespace orvan::sample
{
namespace
{
// Has to name the file AddRenderersMaskAssets fills, because the scene and managers steps find the
// assets by this name and a local ID.
constexpr const char* kMaskAssetsFileName = "globalgamemanagers.assets";
// In globalgamemanagers.assets, after the mask shader.
constexpr int64_t kMaskMaterialLocalID = 301;
constexpr int64_t kCircleTextureLocalID = 302;
constexpr int64_t kCircleSpriteLocalID = 303;
constexpr int64_t kWhiteTextureLocalID = 304;
constexpr int64_t kWhiteSpriteLocalID = 305;
constexpr int64_t kPackedSourceTextureLocalID = 306;
constexpr int64_t kAtlasTextureLocalID = 307;
// 308 is left out because the header gives it to kRenderersAtlasLocalID, which lives in the same
// file.
constexpr int64_t kPackedSpriteLocalIDs[2] = {309, 310};
// In level0: the mask, the two masked sprites and the two packed sprites, four IDs each.
constexpr int64_t kMaskObjectLocalID = 500;
// The object takes the ID itself and its renderer the ID plus 2, so the first masked sprite uses
// 504 and 506. Starting points closer together could collide.
constexpr int64_t kMaskedSpriteLocalIDs[2] = {504, 508};
constexpr int64_t kPackedRendererLocalIDs[2] = {512, 516};
// The listener's script asset, below every component, and its object.
constexpr int64_t kListenerScriptAssetLocalID = 50;
constexpr int64_t kListenerObjectLocalID = 520;
// This ID belongs to the scene file, so it is a different atlas from kRenderersAtlasLocalID in the
// global assets.
constexpr int64_t kSceneAtlasLocalID = 40;
constexpr int kCircleSide = 32;
constexpr const char* kReferenceAtlasTag = "RenderersReferenceAtlas";
// Index 0 is the sprite bound by reference and index 1 the one bound by tag. The local IDs,
// centres, keys and page halves use the same order.
constexpr const char* kPackedSpriteNames[2] = {"PackedByReference", "PackedByTag"};

// Gives the instance ID of an asset in the global assets file whichever file's builder is passed,
// since the lookup uses the fixed file name and the builder lends just its session.
int32_t MaskAssetID(SampleFileBuilder& file, int64_t localID)
{
    return file.Session().Manager().GetInstanceIDFromPathAndFileID(kMaskAssetsFileName, localID);
}

// Texels filled by texel(x, y, out) and point-sampled, so the frame shows them exactly.
template <class Fill>
Texture2D* AddTexture(SampleFileBuilder& assets, int64_t localID, const char* name, int wide, int high, Fill fill)
{
    Texture2D* texture = assets.Create<Texture2D>(localID);
    if (texture == nullptr || !texture->InitTexture(wide, high, kTexFormatRGBA32, 0, 1))
        return nullptr;
    texture->SetName(name);
    texture->GetSettingsForWriting().m_FilterMode = 0;
    TexturePixelStore* store = texture->GetTexData();
    // The fill below writes four bytes a texel with no further bounds check, so the store must
    // hold them all: the 8 x 4 page needs 128 bytes.
    if (store == nullptr || store->pixels.size() < size_t(wide * high * 4))
        return nullptr;
    // Rows are stored one after another from y = 0. On the 8 x 4 page, texel (5, 2) starts at byte
    // (2 * 8 + 5) * 4 = 84.
    for (int y = 0; y < high; ++y)
        for (int x = 0; x < wide; ++x)
            fill(x, y, &store->pixels[size_t(y * wide + x) * 4]);
    return texture;
}

// A sprite over a whole square texture, one unit wide, its pivot in the middle.
Sprite* AddUnitSprite(SampleFileBuilder& assets, int64_t localID, const char* name, int64_t textureLocalID, int side)
{
    Sprite* sprite = assets.Create<Sprite>(localID);
    if (sprite == nullptr)
        return nullptr;
    sprite->SetName(name);
    sprite->m_Rect = Rectf(0, 0, float(side), float(side));
    // As many pixels to a unit as the texture has on a side makes the sprite one unit wide at any
    // resolution (32 / 32 or 4 / 4). An object's scale is then its size in the scene.
    sprite->m_PixelsToUnits = float(side);
    sprite->m_Pivot = Vector2f(0.5f, 0.5f);
    FillSpriteRenderDataOverTexture(sprite->GetRenderData(), assets.InstanceIDOf(textureLocalID), side, side, float(side));
    return sprite;
}

void CopyColour(const uint8_t colour[4], uint8_t* out)
{
    std::memcpy(out, colour, 4);
}

bool AddMaskShaderAndMaterial(SampleFileBuilder& assets)
{
    if (assets.Create<Shader>(kSpriteMaskShaderLocalID) == nullptr)
        return false;
    // Nothing is set on the Shader object created above; its contents in the file are supplied
    // here as ready-made bytes under the same local ID.
    assets.SetWrittenData(kSpriteMaskShaderLocalID, SpriteMaskShaderBytes());
    Material* material = assets.Create<Material>(kMaskMaterialLocalID);
    if (material == nullptr)
        return false;
    material->SetName("Sample/SpriteMaskMaterial");
    material->SetShaderInstanceID(assets.InstanceIDOf(kSpriteMaskShaderLocalID));
    OrvanPropertySheet& saved = material->GetSavedProperties();
    FastPropertyName mainTex;
    InitFastPropertyName(mainTex, "_MainTex");
    FastPropertyName cutoff;
    InitFastPropertyName(cutoff, "_Cutoff");
    saved.m_TexEnvs[mainTex] = OrvanTexEnv{};
    // The circle's alpha is either 0 or 1, so a threshold between the two separates its inside
    // from its outside without shifting the edge.
    saved.m_Floats[cutoff] = 0.2f;
    return true;
}

bool AddMaskTexturesAndSprites(SampleFileBuilder& assets)
{
    // The radius in texels, 16 for a side of 32, so the circle touches the texture's edges and the
    // mask's scale equals the circle's diameter.
    const float r = kCircleSide / 2.0f;
    const uint8_t white[4] = {255, 255, 255, 255};
    const bool textures =
        AddTexture(assets, kCircleTextureLocalID, "Circle", kCircleSide, kCircleSide,
            [r](int x, int y, uint8_t* out) {
                // Distance is measured from the texel's centre. Texel (0, 15) gives (-15.5, -0.5),
                // whose squares sum to 240.5, within 256, so it is opaque; corner (0, 0) gives
                // 480.5 and is transparent.
                const float dx = float(x) + 0.5f - r, dy = float(y) + 0.5f - r;
                const uint8_t alpha = dx * dx + dy * dy <= r * r ? 255 : 0;
                const uint8_t texel[4] = {255, 255, 255, alpha};
                CopyColour(texel, out);
            }) != nullptr &&
        AddTexture(assets, kWhiteTextureLocalID, "White", 4, 4, [&](int, int, uint8_t* out) { CopyColour(white, out); }) != nullptr &&
        AddTexture(assets, kPackedSourceTextureLocalID, "PackedSource", 4, 4, [](int, int, uint8_t* out) { CopyColour(kPackedSourceColour, out); }) != nullptr &&
        AddTexture(assets, kAtlasTextureLocalID, "RenderersAtlasPage", 8, 4, [](int x, int, uint8_t* out) { CopyColour(kAtlasHalfColours[x < 4 ? 0 : 1], out); }) != nullptr;
    // The chain above stops at the first texture that fails, and no sprite is made unless the four
    // textures exist.
    return textures && AddUnitSprite(assets, kCircleSpriteLocalID, "Circle", kCircleTextureLocalID, kCircleSide) != nullptr &&
        AddUnitSprite(assets, kWhiteSpriteLocalID, "White", kWhiteTextureLocalID, 4) != nullptr;
}

// The atlas files its render data under this key and the sprite carries the same key, which is how
// the two are matched. Both must take it from here; index 1 gives 0x5A7E0001 and 21300001.
SpriteRenderDataKey PackedSpriteKey(int index)
{
    SpriteRenderDataKey key;
    key.guid[0] = 0x5A7E0000u + uint32_t(index);
    key.id = 21300000 + index;
    return key;
}

// Sprite `index`'s place on the 8 x 4 page: its half, the unit quad's corners on the half's corners.
SpriteAtlasRenderData PackedSpritePlace(SampleFileBuilder& file, int index)
{
    SpriteAtlasRenderData packed;
    packed.texture = MaskAssetID(file, kAtlasTextureLocalID);
    // Index 0 covers x from 0 to 4 and index 1 from 4 to 8, the same split at x = 4 that the
    // page's fill uses for its two colours.
    packed.textureRect = Rectf(float(4 * index), 0, 4, 4);
    packed.atlasRectOffset = Vector2f(float(4 * index), 0);
    // Scale and offset for x, then for y, taking a quad centred on the origin to page texels. For
    // index 1, x = -0.5 gives -0.5 * 4 + 6 = 4 and x = 0.5 gives 8; y runs from 0 to 4.
    packed.uvTransform = Vector4f(4.0f, float(4 * index + 2), 4.0f, 2.0f);
    return packed;
}

// Makes an atlas holding the one packed sprite `index`, in whichever file the builder writes. The
// sprite and page texture are referred to in the global assets even when the atlas itself is in
// the scene.
SpriteAtlas* AddPackingAtlas(SampleFileBuilder& file, int64_t localID, const char* tag, int index)
{
    SpriteAtlas* atlas = file.Create<SpriteAtlas>(localID);
    if (atlas == nullptr)
        return nullptr;
    atlas->SetName(tag);
    atlas->SetTag(tag);
    atlas->AddRenderData(PackedSpriteKey(index), PackedSpritePlace(file, index));
    // The sprite and its name are added together so that both lists keep the same order.
    atlas->m_PackedSprites.push_back(MaskAssetID(file, kPackedSpriteLocalIDs[index]));
    atlas->m_PackedSpriteNamesToIndex.push_back(core::string(kPackedSpriteNames[index]));
    return atlas;
}

// The two packed sprites show their own grey texture until an atlas binds them: the first names the
// global assets' atlas, the second carries only the tag of the scene's atlas.
bool AddPackedSpritesAndAtlas(SampleFileBuilder& assets)
{
    if (AddPackingAtlas(assets, kRenderersAtlasLocalID, kReferenceAtlasTag, 0) == nullptr)
        return false;
    for (int i = 0; i < 2; ++i)
    {
        Sprite* sprite = AddUnitSprite(assets, kPackedSpriteLocalIDs[i], kPackedSpriteNames[i], kPackedSourceTextureLocalID, 4);
        if (sprite == nullptr)
            return false;
        // Set on both sprites however they find their atlas, since the key picks the render data
        // once an atlas is bound.
        sprite->SetRenderDataKey(PackedSpriteKey(i));
        if (i == 0)
            sprite->SetAtlas(assets.InstanceIDOf(kRenderersAtlasLocalID));
        else
            sprite->m_AtlasTags.push_back(core::string(kRenderersAtlasTag));
    }
    return true;
}

// `side` becomes the x and y scale, so with the one-unit sprites made here it is the object's
// width and height in the scene.
GameObject* AddPlacedObject(SampleFileBuilder& scene, int64_t localID, const char* name, float x, float y, float side)
{
    GameObject* gameObject = MakeLevelObject(scene, localID, name, kUntagged, nullptr);
    if (gameObject == nullptr)
        return nullptr;
    // In front of the checker at the origin.
    Transform* transform = gameObject->GetTransformPtr<Transform>();
    transform->SetLocalPosition(Vector3f(x, y, -1.0f));
    transform->SetLocalScale(Vector3f(side, side, 1.0f));
    return gameObject;
}

SpriteRenderer* AddSpriteObject(SampleFileBuilder& scene, int64_t localID, const char* name, float x, float y, float side, int64_t spriteLocalID)
{
    GameObject* gameObject = AddPlacedObject(scene, localID, name, x, y, side);
    SpriteRenderer* renderer = scene.Create<SpriteRenderer>(localID + 2);
    if (gameObject == nullptr || renderer == nullptr)
        return nullptr;
    FillSampleSpriteRenderer(scene, *gameObject, *renderer);
    // Set after the general fill, so the sprite given here is the one the renderer keeps.
    renderer->SetSprite(MaskAssetID(scene, spriteLocalID));
    return renderer;
}
}

namespace
{
// The script that answers the tag sprite's request with the atlas.
bool AddAtlasListener(SampleFileBuilder& scene)
{
    GameObject* gameObject = MakeLevelObject(scene, kListenerObjectLocalID, "AtlasListener", kUntagged, nullptr);
    if (gameObject == nullptr)
        return false;
    // The script asset takes the low ID 50, while the component goes two above its object, at 522,
    // as the renderers do.
    LevelScripts scripts(scene, kListenerScriptAssetLocalID);
    ScriptingObjectRef instance = scripts.Add(*gameObject, kListenerObjectLocalID + 2, Game::AtlasRequestListener::StaticClass());
    auto* listener = dynamic_cast<Game::AtlasRequestListener*>(static_cast<Managed::System::Object*>(instance));
    // Index 1 is the sprite that carries only the tag, so this atlas must hold that sprite's key
    // and bear the same tag.
    Object* atlas = AddPackingAtlas(scene, kSceneAtlasLocalID, kRenderersAtlasTag, 1);
    if (listener == nullptr || atlas == nullptr)
    {
        ErrorString("The renderers stage's atlas listener could not be made.");
        return false;
    }
    listener->atlas = zorbel::As<Managed::OrvanEngine::U2D::SpriteAtlas>(
        zorbel::Ref<Managed::System::Object>(static_cast<Managed::System::Object*>(WrapperForObject(atlas))));
    listener->atlasTag = Managed::System::String::FromUtf8(kRenderersAtlasTag);
    // The cast of the atlas's wrapper may yield null, and a listener without an atlas would have
    // nothing to hand over, so that counts as failure.
    return !zorbel::IsNull(listener->atlas);
}
}

// The ScriptMapper must already exist when this runs. If it isn't found, the error is logged and
// no shader is added; the caller gets no result to test.
void FillRenderersMaskManagers(SampleFileBuilder& managers)
{
    auto* mapper = dynamic_cast<ScriptMapper*>(InstanceIdToObject(managers.InstanceIDOf(kScriptMapperIndex + 1)));
    if (mapper == nullptr)
    {
        ErrorString("The renderers stage needs the ScriptMapper of the global managers.");
        return;
    }
    mapper->AddShader(MaskAssetID(managers, kSpriteMaskShaderLocalID), core::string(kSpriteMaskShaderName));
}

bool AddRenderersMaskAssets(SampleFileBuilder& assets, PreloadData& preload)
{
    // The preload list is extended only after every asset has been made, so a failure adds no
    // entries to it.
    if (!AddMaskShaderAndMaterial(assets) || !AddMaskTexturesAndSprites(assets) || !AddPackedSpritesAndAtlas(assets))
    {
        ErrorString("The renderers stage's mask and atlas assets could not be made");
        return false;
    }
    // The atlas before the sprites that name it, so it is there when they load.
    for (int64_t localID : {kSpriteMaskShaderLocalID, kMaskMaterialLocalID, kCircleTextureLocalID, kCircleSpriteLocalID, kWhiteTextureLocalID,
             kWhiteSpriteLocalID, kPackedSourceTextureLocalID, kAtlasTextureLocalID, kRenderersAtlasLocalID, kPackedSpriteLocalIDs[0],
             kPackedSpriteLocalIDs[1]})
        preload.GetAssets().push_back(assets.InstanceIDOf(localID));
    return true;
}

bool AddRenderersMaskObjects(SampleFileBuilder& scene)
{
    // The scale is the diameter, 2 * 0.2 = 0.4, because the circle fills a sprite one unit wide.
    GameObject* maskObject = AddPlacedObject(scene, kMaskObjectLocalID, "CircleMask", kMaskCentre[0], kMaskCentre[1], 2.0f * kMaskRadius);
    SpriteMask* mask = scene.Create<SpriteMask>(kMaskObjectLocalID + 2);
    if (maskObject == nullptr || mask == nullptr)
        return false;
    // Reset comes before the material and sprite are set, so it cannot undo them.
    mask->Reset();
    FillSampleSpriteRendererFields(*mask, MaskAssetID(scene, kMaskMaterialLocalID));
    mask->SetSprite(MaskAssetID(scene, kCircleSpriteLocalID));
    maskObject->AppendComponentNoAwake(*mask);

    const char* const maskedNames[2] = {"InsideSprite", "OutsideSprite"};
    for (int i = 0; i < 2; ++i)
    {
        // With centre -0.15 and size 0.3, the first square spans x from -0.3 to 0 and the circle
        // from -0.2 to 0.2, so the mask's edge cuts through the square. The second square mirrors
        // it on the right.
        SpriteRenderer* renderer = AddSpriteObject(scene, kMaskedSpriteLocalIDs[i], maskedNames[i], kMaskedSpriteCentresX[i], kMaskCentre[1],
            kMaskedSpriteSize, kWhiteSpriteLocalID);
        if (renderer == nullptr)
            return false;
        const uint8_t* c = kMaskedSpriteColours[i];
        renderer->SetColor(ColorRGBAf(c[0] / 255.0f, c[1] / 255.0f, c[2] / 255.0f, c[3] / 255.0f));
        // 1: visible inside masks, 2: visible outside them.
        renderer->SetMaskInteraction(i + 1);
    }
    for (int i = 0; i < 2; ++i)
        if (AddSpriteObject(scene, kPackedRendererLocalIDs[i], kPackedSpriteNames[i], kPackedSpriteCentres[i][0], kPackedSpriteCentres[i][1], kPackedSpriteSize,
                kPackedSpriteLocalIDs[i]) == nullptr)
            return false;
    // The listener serves the second packed sprite, and its failure fails the whole scene step.
    return AddAtlasListener(scene);
}
}
