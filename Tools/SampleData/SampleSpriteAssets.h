#pragma once
// The sample sprite's assets in the global assets file: the sprite material on "Sample/Sprite"
// ("_MainTex" without texture, "_Color" white), the 4 x 4 checker texture, and a sprite over the
// whole checker at 4 pixels per unit with its pivot in the middle, all three on the preload list so
// the player loads them at start. The graphics settings name the material as the default sprite
// material.
#include <cstdint>

class PreloadData;

namespace orvan::sample
{
class SampleFileBuilder;

inline constexpr int64_t kSpriteMaterialLocalID = 3;
inline constexpr int64_t kSpriteTextureLocalID = 4;
inline constexpr int64_t kSpriteLocalID = 5;
inline constexpr const char* kSpriteMaterialName = "Sample/SpriteMaterial";
inline constexpr const char* kSpriteAssetName = "Checker";

// False, logged, when an object cannot be made.
bool AddSampleSpriteAssets(SampleFileBuilder& assets, PreloadData& preload);
// The instance ID the global assets file's sprite material has in this session.
int32_t SampleSpriteMaterialInstanceID(SampleFileBuilder& anyFile);
// The global assets file's name.
inline constexpr const char* kSampleGlobalAssetsFileName = "globalgamemanagers.assets";
}
