#pragma once
// The sample textures besides the sprite's checker, in the global assets file and on its preload
// list: the streamed checker (its texels in the resource file beside the assets file), the ETC2,
// ASTC 4x4 and Crunch ETC blocks.
#include <cstdint>
#include <vector>

class PreloadData;

namespace orvan::sample
{
class SampleFileBuilder;

inline constexpr int64_t kFirstSampleTextureLocalID = 20;
// The resource file, in the data folder; the streamed texture names it relative to it.
inline constexpr const char* kSampleTextureResourceFileName = "globalgamemanagers.assets.resS";

// False, logged, when a texture cannot be made. `resource` receives the resource file's bytes.
bool AddSampleTextureAssets(SampleFileBuilder& assets, PreloadData& preload, std::vector<uint8_t>& resource);
}
