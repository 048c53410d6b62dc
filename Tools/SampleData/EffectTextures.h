#pragma once
// The texture resources the sprite effects load, generated for the effects stage: their paths and looks.
#include <cstdint>
#include <string>
#include <vector>

namespace orvan::sample
{
// The effects' texture resources: the path the effects load and the generated texture's look.
enum class EffectTexturePattern
{
    kNoise,
    kStripes,
    kGradient,
    kSpots,
    // Four by four squares of channel ramps, none of them black, so a product with the sprite shows every
    // channel; each of the four starts its ramps at its own step.
    kGrain,
    kRipples,
    kFlecks,
    kWeave,
};
struct EffectTextureResource
{
    const char* path;
    EffectTexturePattern pattern;
};
const std::vector<EffectTextureResource>& EffectTextureResources();
inline constexpr int kEffectTextureSide = 64;
// The texture's RGBA32 texels, row 0 first.
std::vector<uint8_t> EffectTextureTexels(EffectTexturePattern pattern);
// The container key of a resource path: the ResourceManager keeps lower-case paths.
std::string EffectResourceKey(const char* path);
}
