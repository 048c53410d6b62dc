// The dithering noise of the post-processing stack: 64 small noise textures in the stack's resources file, each
// a resource under the path the dithering effect loads it by.
#pragma once
#include <cstdint>

class PreloadData;

namespace orvan::sample
{
class SampleFileBuilder;

inline constexpr int64_t kFirstPostNoiseTextureLocalID = 300;
inline constexpr int kPostNoiseTextureCount = 64;
inline constexpr int kPostNoiseTextureSize = 32;

bool AddPostProcessingNoise(SampleFileBuilder& assets, PreloadData& preload);
void MapPostProcessingNoise(SampleFileBuilder& managers);
}
