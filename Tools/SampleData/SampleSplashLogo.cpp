/*
 * Draws a cube logo by testing each texel against a hexagon and picking a face grey, and stores it
 * as a texture with a sprite over it. The splash settings then refer to that sprite by file path
 * and local ID, not by pointer, so the two halves share only those constants.
 */
#include "Tools/SampleData/SampleSplashLogo.h"

#include <cmath>
#include <cstring>

#include "Runtime/Graphics/Sprites/Sprite.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TexturePixelStore.h"
#include "Runtime/PlayerLoop/PlayerSettings.h"
#include "Tools/SampleData/SampleDataSession.h"
#include "Tools/SampleData/SampleFileBuilder.h"
#include "Tools/SampleData/SampleShaders.h"
#include "Tools/SampleData/SampleSpriteRenderData.h"

namespace orvan::sample
{
namespace
{
// The grey of each face; the top is lightest.
constexpr uint8_t kTopGrey = 236, kLeftGrey = 170, kRightGrey = 110;
}

std::vector<uint8_t> SplashLogoTexels()
{
    const int32_t size = kSplashLogoSize;
    // Starts as all zero, so texels skipped by the outline test stay fully clear.
    std::vector<uint8_t> texels(size_t(size) * size_t(size) * 4, 0);
    // The cube's outline is a hexagon round the centre; the three faces meet there.
    const float c = float(size) * 0.5f, r = float(size) * 0.5f - 2.0f;
    // Half the hexagon's width between its upright sides: r is 32 - 2 = 30, so half is about
    // 25.98.
    const float half = r * std::sqrt(3.0f) * 0.5f;
    for (int32_t y = 0; y < size; ++y)
        for (int32_t x = 0; x < size; ++x)
        {
            // Measured from the texel's middle: x = 0 gives -31.5, and no texel lies exactly on
            // the centre.
            const float dx = float(x) + 0.5f - c, dy = float(y) + 0.5f - c;
            // Inside the hexagon with corners at the top and bottom.
            if (std::fabs(dx) > half || std::fabs(dy) + std::fabs(dx) / std::sqrt(3.0f) > r)
                continue;
            uint8_t grey;
            // The top face is the wedge above two edges that rise from the centre at 30 degrees.
            // With dx = 10 the edge is at about 5.77, so dy = 8 is top and dy = 5 is the right
            // face.
            if (dy > 0.0f && std::fabs(dx) / std::sqrt(3.0f) < dy)
                grey = kTopGrey;
            else
                grey = dx < 0.0f ? kLeftGrey : kRightGrey;
            uint8_t* texel = &texels[(size_t(y) * size_t(size) + size_t(x)) * 4];
            texel[0] = texel[1] = texel[2] = grey;
            texel[3] = 255;
        }
    return texels;
}

bool AddSplashLogo(SampleFileBuilder& resources)
{
    Texture2D* texture = resources.Create<Texture2D>(kSplashLogoTextureLocalID);
    Sprite* sprite = resources.Create<Sprite>(kSplashLogoSpriteLocalID);
    if (texture == nullptr || sprite == nullptr)
        return false;
    texture->SetName("OrvanSplash-cube");
    GLTextureSettings& settings = texture->GetSettingsForWriting();
    settings.m_FilterMode = 1;
    settings.m_WrapU = settings.m_WrapV = settings.m_WrapW = 1;
    if (!texture->InitTexture(kSplashLogoSize, kSplashLogoSize, kTexFormatRGBA32, 0, 1))
        return false;
    const std::vector<uint8_t> texels = SplashLogoTexels();
    TexturePixelStore* store = texture->GetTexData();
    // The copy below needs 64 * 64 * 4 = 16384 bytes of room in the store.
    if (store == nullptr || store->pixels.size() < texels.size())
        return false;
    std::memcpy(store->pixels.data(), texels.data(), texels.size());
    sprite->SetName("OrvanSplash-cube");
    sprite->m_Rect = Rectf(0, 0, float(kSplashLogoSize), float(kSplashLogoSize));
    sprite->m_PixelsToUnits = 100.0f;
    sprite->m_Pivot = Vector2f(0.5f, 0.5f);
    // The pixels per unit have to match m_PixelsToUnits above; at 100 the quad is 0.64 units wide.
    FillSpriteRenderDataOverTexture(sprite->GetRenderData(), resources.InstanceIDOf(kSplashLogoTextureLocalID), kSplashLogoSize, kSplashLogoSize,
                                    100.0f);
    return true;
}

void ShowSplashWithEngineLogo(SampleDataSession& session, PlayerSettings& settings)
{
    settings.SetShowSplashScreen(true);
    SplashSettings& splash = settings.GetSplashSettingsForWriting();
    splash.backgroundColor = ColorRGBAf(kSplashStageBackground[0], kSplashStageBackground[1], kSplashStageBackground[2], kSplashStageBackground[3]);
    splash.showOrvanSplashLogo = true;
    splash.overlayOpacity = 0.0f;
    splash.animation = 1;
    splash.logoStyle = 1;
    SplashScreenLogo logo;
    // The ID stands for the logo sprite only if AddSplashLogo fills the file known by this path
    // name.
    logo.logo.instanceID = session.Manager().GetInstanceIDFromPathAndFileID(kDefaultResourcesPathName, kSplashLogoSpriteLocalID);
    logo.duration = 2.0f;
    // Cleared first, so exactly one logo is left whatever the settings held before.
    splash.logos.clear();
    splash.logos.push_back(logo);
}
}
