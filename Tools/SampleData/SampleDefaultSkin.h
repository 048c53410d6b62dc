#pragma once
// The built-in default skin of every stage: "GameSkin/GameSkin.guiskin" (11000), a GUI skin script asset over the
// skin's script (12001), whose styles draw small generated "GameSkin/..." textures (11001 to 11026) and use the
// built-in default font. The skin is stored from its managed instance, so a scripting manager must be running.
#include <cstdint>

namespace orvan::sample
{
class SampleFileBuilder;

inline constexpr int64_t kDefaultSkinLocalID = 11000;
inline constexpr int64_t kDefaultSkinScriptLocalID = 12001;
inline constexpr int64_t kFirstDefaultSkinTextureLocalID = 11001;
inline constexpr int32_t kDefaultSkinTextureCount = 26;
// Every skin texture is a square with a border of one colour around an inside of another.
inline constexpr int32_t kDefaultSkinTextureSize = 12;
inline constexpr int32_t kDefaultSkinTextureBorder = 3;

// The colours of one skin texture, as bytes.
struct DefaultSkinTexture
{
    const char* name;
    uint8_t border[4];
    uint8_t inside[4];
};
// The textures at 11001 up, in local-ID order.
extern const DefaultSkinTexture kDefaultSkinTextures[kDefaultSkinTextureCount];
// The local ID of the skin texture with that name ("GameSkin/box.png"); 0 for none.
int64_t DefaultSkinTextureLocalID(const char* name);

// The skin, its script and its textures in resources, beside the default font they refer to.
bool AddDefaultSkin(SampleFileBuilder& resources);
}
