/*
 * Creates a material, a texture and a sprite in one file, links them by instance ID and puts them
 * on the preload list. Material and sprite hold only IDs, resolved from local IDs through the file
 * builder. The lookup at the end finds the same material from any file of the session.
 */
#include "Tools/SampleData/SampleSpriteAssets.h"

#include "Runtime/Graphics/Sprites/Sprite.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/PlayerLoop/PreloadData.h"
#include "Runtime/Shaders/Material.h"
#include "Tools/SampleData/SampleDataSession.h"
#include "Tools/SampleData/SampleFileBuilder.h"
#include "Tools/SampleData/SampleShaders.h"
#include "Tools/SampleData/SampleSpriteRenderData.h"
#include "Tools/SampleData/SampleTextures.h"

namespace orvan::sample
{
namespace
{
constexpr const char* kGlobalAssetsFileName = kSampleGlobalAssetsFileName;

void FillSpriteMaterial(Material& material, int32_t shader)
{
    material.SetName(kSpriteMaterialName);
    material.SetShaderInstanceID(shader);
    OrvanPropertySheet& saved = material.GetSavedProperties();
    FastPropertyName mainTex;
    InitFastPropertyName(mainTex, "_MainTex");
    FastPropertyName color;
    InitFastPropertyName(color, "_Color");
    // An empty entry still puts the property in the saved sheet.
    saved.m_TexEnvs[mainTex] = OrvanTexEnv{};
    saved.m_Colors[color] = ColorRGBAf(1, 1, 1, 1);
}

void FillSprite(Sprite& sprite, int32_t texture)
{
    sprite.SetName(kSpriteAssetName);
    sprite.m_Rect = Rectf(0, 0, 4, 4);
    // 4 texels at 4 per unit make one unit; FillSampleSpriteRenderData builds its quad with the
    // same numbers, so change both together.
    sprite.m_PixelsToUnits = 4.0f;
    sprite.m_Pivot = Vector2f(0.5f, 0.5f);
    FillSampleSpriteRenderData(sprite.GetRenderData(), texture);
}
}

bool AddSampleSpriteAssets(SampleFileBuilder& assets, PreloadData& preload)
{
    Material* material = assets.Create<Material>(kSpriteMaterialLocalID);
    Texture2D* texture = assets.Create<Texture2D>(kSpriteTextureLocalID);
    Sprite* sprite = assets.Create<Sprite>(kSpriteLocalID);
    std::vector<uint8_t> unusedResource;
    // The null tests come first, as the texture is dereferenced in the last one. A failure leaves
    // the preload list as it was.
    if (material == nullptr || texture == nullptr || sprite == nullptr ||
        !FillSampleTexture(*texture, kSampleTextureChecker, std::string(), unusedResource))
    {
        ErrorString("The sample sprite's assets could not be made");
        return false;
    }
    // The shader is named by its local ID in this same file, so that is where it has to be added.
    FillSpriteMaterial(*material, assets.InstanceIDOf(kSpriteShaderLocalID));
    FillSprite(*sprite, assets.InstanceIDOf(kSpriteTextureLocalID));
    for (int64_t localID : {kSpriteMaterialLocalID, kSpriteTextureLocalID, kSpriteLocalID})
        preload.GetAssets().push_back(assets.InstanceIDOf(localID));
    return true;
}

// The file passed in serves only to reach the session; the path looked up is fixed.
int32_t SampleSpriteMaterialInstanceID(SampleFileBuilder& anyFile)
{
    return anyFile.Session().Manager().GetInstanceIDFromPathAndFileID(kGlobalAssetsFileName, kSpriteMaterialLocalID);
}
}
