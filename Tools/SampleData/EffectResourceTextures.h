#pragma once
// The textures effects 33, 37, 38 and 106 load from the build's Resources: small opaque patterns of 4 by 4 texels,
// point-filtered, in the global assets and listed in the resource manager under their lower-case paths.
#include <cstdint>
#include <vector>

class PreloadData;

namespace orvan::sample
{
class SampleFileBuilder;

struct EffectResourceTexture
{
    const char* path;
    const char* name;
    int64_t localID;
};
const std::vector<EffectResourceTexture>& EffectResourceTextures();
// The texture's RGBA32 texels, row by row from the bottom.
std::vector<uint8_t> EffectResourceTexels(const EffectResourceTexture& texture);

bool AddEffectResourceTextures(SampleFileBuilder& assets, PreloadData& preload);
// Lists each texture, in the assets file of that name, with the resource manager of the global managers.
void ListEffectResourceTextures(SampleFileBuilder& managers, const char* assetsFile);
}
