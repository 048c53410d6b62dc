/*
 * Computes a round falloff into a byte per texel and copies it into an Alpha8 texture.
 * AddSoftSpotCookie creates the texture object in a file, while FillSoftSpotCookie can fill one
 * made elsewhere.
 */
#include "Tools/SampleData/SampleSpotCookie.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TexturePixelStore.h"
#include "Tools/SampleData/SampleFileBuilder.h"

namespace orvan::sample
{
std::vector<uint8_t> SoftSpotCookieTexels()
{
    const int32_t size = kSoftSpotCookieSize;
    // 32 / 2 - 1 = 15 texels, so the disc ends before the border.
    const float radius = float(size) * 0.5f - 1.0f;
    std::vector<uint8_t> texels(size_t(size) * size_t(size), 0);
    // The loops leave out the outermost rows and columns, which keep the zero they start with.
    for (int32_t y = 1; y < size - 1; ++y)
        for (int32_t x = 1; x < size - 1; ++x)
        {
            const float dx = float(x) + 0.5f - float(size) * 0.5f;
            const float dy = float(y) + 0.5f - float(size) * 0.5f;
            // The clamp matters towards the corners: at (1, 1) the distance is about 20.5, and 1 -
            // 20.5 / 15 would be negative.
            const float t = std::clamp(1.0f - std::sqrt(dx * dx + dy * dy) / radius, 0.0f, 1.0f);
            // Smooth at both ends: no ring at the rim, no point at the centre.
            const float value = t * t * (3.0f - 2.0f * t);
            // Adding 0.5 rounds to nearest. The four middle texels lie about 0.71 from the centre
            // and get 253, not 255.
            texels[size_t(y) * size_t(size) + size_t(x)] = uint8_t(value * 255.0f + 0.5f);
        }
    return texels;
}

bool FillSoftSpotCookie(Texture2D& texture)
{
    texture.SetName("Soft");
    GLTextureSettings& settings = texture.GetSettingsForWriting();
    settings.m_FilterMode = 1;
    settings.m_WrapU = settings.m_WrapV = settings.m_WrapW = 1;
    if (!texture.InitTexture(kSoftSpotCookieSize, kSoftSpotCookieSize, kTexFormatAlpha8, 0, 1))
        return false;
    const std::vector<uint8_t> texels = SoftSpotCookieTexels();
    TexturePixelStore* store = texture.GetTexData();
    if (store == nullptr || store->pixels.size() < texels.size())
        return false;
    std::memcpy(store->pixels.data(), texels.data(), texels.size());
    return true;
}

bool AddSoftSpotCookie(SampleFileBuilder& resources)
{
    Texture2D* texture = resources.Create<Texture2D>(kSoftSpotCookieLocalID);
    return texture != nullptr && FillSoftSpotCookie(*texture);
}
}
