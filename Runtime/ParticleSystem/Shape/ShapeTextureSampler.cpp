/*
 * Reads the shape module's cached texture on the CPU and tints new particles with it, four at a
 * time. Init points the sampler at the module's own pixel array, so the sampler is usable only
 * while that array stays in place. Sampling does not test for an empty sampler; callers check
 * IsEmpty() first.
 */
#include "Runtime/ParticleSystem/Shape/ShapeTextureSampler.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "Runtime/ParticleSystem/Modules/ShapeModule.h"
#include "Runtime/ParticleSystem/ParticleBuffer.h"
#include "Runtime/ParticleSystem/Shape/ShapeEmissionMath.h"

namespace
{
// The age that makes the particle update remove a particle as expired (bits 0x42C80001).
const float kDiscardedAge = std::bit_cast<float>(0x42C80001u);

// a + floor((b - a) * w / 256) per byte.
uint32_t BlendTexels(uint32_t a, uint32_t b, int32_t w)
{
    uint32_t result = 0;
    for (int shift = 0; shift < 32; shift += 8)
    {
        const int32_t ca = static_cast<int32_t>((a >> shift) & 0xFFu);
        const int32_t cb = static_cast<int32_t>((b >> shift) & 0xFFu);
        // The shift rounds down, so direction matters: at w = 127, 100 to 200 gives 100 + 49 =
        // 149, but 200 to 100 gives 200 - 50 = 150.
        const int32_t blended = ca + ((cb - ca) * w >> 8);
        result |= static_cast<uint32_t>(blended & 0xFF) << shift;
    }
    return result;
}

// The texel index along one axis: within the copy (a NaN coordinate reads as 0).
int32_t TexelIndex(float f, int32_t size)
{
    // The negated test also catches NaN, whose conversion to an integer would be undefined.
    if (!(f >= 0.0f))
        return 0;
    return std::min(static_cast<int32_t>(f), size - 1);
}
}

void ShapeTextureSamplerInit(ShapeTextureSampler& sampler, const ShapeModule& module)
{
    // Clearing first means that an early return leaves texels null, whatever the sampler held
    // before.
    sampler = ShapeTextureSampler();
    const ShapeEmissionSource& source = module.source;
    // The copy and the sampler share one size; a copy of any other size is not read.
    const size_t expected = static_cast<size_t>(std::max(source.textureWidth, 0)) * static_cast<size_t>(std::max(source.textureHeight, 0));
    if (source.texture == 0 || expected == 0 || source.texturePixels.size() != expected)
        return;
    sampler.texels = source.texturePixels.data();
    sampler.width = source.textureWidth;
    sampler.height = source.textureHeight;
    sampler.clipChannel = module.m_TextureClipChannel;
    // 0.5 becomes 128. 1.0 becomes 256, above any byte, so every texel is clipped; 0 clips none.
    sampler.clipThreshold = static_cast<int32_t>(module.m_TextureClipThreshold * 256.0f);
    sampler.colorAffects = module.m_TextureColorAffectsParticles;
    sampler.alphaAffects = module.m_TextureAlphaAffectsParticles;
    sampler.bilinear = module.m_TextureBilinearFiltering;
}

uint32_t ShapeTextureFilterTexel(uint32_t texel, const ShapeTextureSampler& sampler)
{
    const int32_t tested = static_cast<int32_t>((texel >> (8 * sampler.clipChannel)) & 0xFFu);
    // Returning here keeps a clipped texel's alpha at 0; the alpha switch below would set it back
    // to 255.
    if (tested < sampler.clipThreshold)
        return texel & 0x00FFFFFFu;
    if (!sampler.colorAffects)
        texel |= 0x00FFFFFFu;
    if (!sampler.alphaAffects)
        texel |= 0xFF000000u;
    return texel;
}

void ShapeTextureSample4(const ShapeTextureSampler& sampler, const float u[4], const float v[4], uint32_t out[4])
{
    const float w = static_cast<float>(sampler.width), h = static_cast<float>(sampler.height);
    for (int j = 0; j < 4; ++j)
    {
        // Coordinates clamp rather than wrap: at width 4, u = 1 gives 3.9996 and so column 3. NaN
        // needs its own test because fmin would drop it and return 0.9999, the far edge.
        float fx = std::fmin(std::isnan(u[j]) ? 0.0f : u[j], 0.9999f) * w;
        float fy = std::fmin(std::isnan(v[j]) ? 0.0f : v[j], 0.9999f) * h;
        if (!sampler.bilinear)
        {
            const int32_t x0 = TexelIndex(fx, sampler.width), y0 = TexelIndex(fy, sampler.height);
            out[j] = ShapeTextureFilterTexel(sampler.texels[x0 + sampler.width * y0], sampler);
            continue;
        }
        // Texel centres lie at half coordinates. At width 4, u = 0.5 gives 2.0, then 1.5: columns
        // 1 and 2 blended with weight 127.
        fx = std::fmax(fx - 0.5f, 0.0f);
        fy = std::fmax(fy - 0.5f, 0.0f);
        const int32_t x0 = TexelIndex(fx, sampler.width), y0 = TexelIndex(fy, sampler.height);
        const int32_t x1 = std::min(x0 + 1, sampler.width - 1), y1 = std::min(y0 + 1, sampler.height - 1);
        const int32_t wx = static_cast<int32_t>((fx - shape_math::TruncFloor(fx)) * 255.0f);
        const int32_t wy = static_cast<int32_t>((fy - shape_math::TruncFloor(fy)) * 255.0f);
        const uint32_t* row0 = sampler.texels + sampler.width * y0;
        const uint32_t* row1 = sampler.texels + sampler.width * y1;
        const uint32_t top = BlendTexels(row0[x0], row0[x1], wx);
        const uint32_t bottom = BlendTexels(row1[x0], row1[x1], wx);
        // The clip test runs on the blended texel, not on the four source texels.
        out[j] = ShapeTextureFilterTexel(BlendTexels(top, bottom, wy), sampler);
    }
}

void ShapeTextureApply4(const ShapeTextureSampler& sampler, ParticleBuffer& particles, size_t blockStart, const float u[4], const float v[4])
{
    uint32_t texels[4];
    ShapeTextureSample4(sampler, u, v, texels);
    const size_t count = particles.GetParticleCount();
    for (size_t j = 0; j < 4; ++j)
    {
        const size_t p = blockStart + j;
        // Tints all four slots even past the particle count, so the colour array must reach the
        // end of the block.
        particles.color[p] = shape_math::MultiplyColorBytes(particles.color[p], texels[j]);
        // The alpha tested is the product's, so a particle whose own alpha was already 0 expires
        // too.
        if (sampler.clipThreshold > 0 && p < count && (particles.color[p] >> 24) == 0)
            particles.lifePercent[p] = kDiscardedAge;
    }
}
