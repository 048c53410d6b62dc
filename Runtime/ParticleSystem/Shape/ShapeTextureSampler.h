#pragma once
// The colour texture of the shape module as emission reads it: the cached pixel copy, the clip
// test on one channel, and the tint or discard of new particles by the sampled texel.
#include <cstddef>
#include <cstdint>

class ParticleBuffer;
class ShapeModule;

struct ShapeTextureSampler
{
    const uint32_t* texels = nullptr; // null: empty, nothing samples
    int32_t width = 0;
    int32_t height = 0;
    int32_t clipChannel = 3;
    int32_t clipThreshold = 0; // threshold x 256, truncated
    bool colorAffects = true;
    bool alphaAffects = true;
    bool bilinear = false;

    bool IsEmpty() const { return texels == nullptr; }
};

// Filled from the module's cache and settings when its pixel copy holds width x height texels.
void ShapeTextureSamplerInit(ShapeTextureSampler& sampler, const ShapeModule& module);
// The clip test, then the colour and alpha affect switches.
uint32_t ShapeTextureFilterTexel(uint32_t texel, const ShapeTextureSampler& sampler);
// Four filtered texels at (u[j], v[j]); NaN coordinates read as 0.
void ShapeTextureSample4(const ShapeTextureSampler& sampler, const float u[4], const float v[4], uint32_t out[4]);
// The four particles from blockStart tinted by their texels; with a clip threshold, those whose
// alpha became 0 (below the particle count) expire.
void ShapeTextureApply4(const ShapeTextureSampler& sampler, ParticleBuffer& particles, size_t blockStart, const float u[4], const float v[4]);
