#pragma once
// The renderers stage's mask and atlas objects. In front of the checker, "CircleMask" is a sprite
// mask of a circle kMaskRadius wide around kMaskCentre; "InsideSprite" (yellow, visible inside
// masks) and "OutsideSprite" (cyan, visible outside masks) are kMaskedSpriteSize squares either
// side of the circle's centre, each half over the circle. Below them, "PackedByReference" and
// "PackedByTag" draw two sprites whose own texture is flat grey but which atlases pack onto one
// page, the first on its left half (green), the second on its right half (orange): the first names
// an atlas of the global assets, the second only the tag kRenderersAtlasTag of an atlas in the scene,
// which a script ("AtlasListener") hands over when the sprite asks for it.
#include <cstdint>

#include "Tools/SampleData/BootData.h"

class PreloadData;

namespace orvan::sample
{
class SampleFileBuilder;

inline constexpr float kMaskCentre[2] = {0.0f, 0.2f};
inline constexpr float kMaskRadius = 0.2f;
inline constexpr float kMaskedSpriteSize = 0.3f;
inline constexpr float kMaskedSpriteCentresX[2] = {-0.15f, 0.15f};
// Opaque yellow and cyan.
inline constexpr uint8_t kMaskedSpriteColours[2][4] = {{255, 255, 0, 255}, {0, 255, 255, 255}};

inline constexpr float kPackedSpriteCentres[2][2] = {{-0.25f, -0.3f}, {0.25f, -0.3f}};
inline constexpr float kPackedSpriteSize = 0.2f;
// The packed sprites' own texture, and the atlas's two halves.
inline constexpr uint8_t kPackedSourceColour[4] = {128, 128, 128, 255};
inline constexpr uint8_t kAtlasHalfColours[2][4] = {{0, 200, 0, 255}, {255, 128, 0, 255}};
inline constexpr const char* kRenderersAtlasTag = "RenderersAtlas";

// In globalgamemanagers.assets: the mask shader, and the atlas the first packed sprite names.
inline constexpr int64_t kSpriteMaskShaderLocalID = 300;
inline constexpr int64_t kRenderersAtlasLocalID = 308;

// The mask shader in the ScriptMapper.
void FillRenderersMaskManagers(SampleFileBuilder& managers);
// The mask shader, the circle, the flat sprites, the atlas and its texture; false, logged, on failure.
bool AddRenderersMaskAssets(SampleFileBuilder& assets, PreloadData& preload);
// The mask, the masked sprites and the packed sprites' renderers in level0.
bool AddRenderersMaskObjects(SampleFileBuilder& scene);
}
