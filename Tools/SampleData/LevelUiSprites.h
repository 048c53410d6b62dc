#pragma once
// The menus' own sprites, drawn texel by texel at the canvas's 100 texels a unit, so a texel covers one canvas pixel:
// a white rounded box with a grey border line (the backgrounds, sliced by its borders), the same box grey inside (the
// pressed look a control swaps in) and a white check mark (the toggles' checks). The images' tints give them their colours.
#include <cstdint>
#include <vector>

namespace orvan::sample
{
class LevelSprites;

inline constexpr int kLevelUiBoxTexels = 16;
// The inside of the box a pressed control swaps in: grey, so a tint shows darker.
inline constexpr uint8_t kLevelUiPressedBoxInside = 150;
// The box's slicing border on every side, in texels: the line and the rounded corners stay inside it.
inline constexpr float kLevelUiBoxBorder = 4.0f;
inline constexpr int kLevelUiCheckTexels = 32;
inline constexpr float kLevelUiSpritePixelsPerUnit = 100.0f;
// The border line's grey.
inline constexpr uint8_t kLevelUiBoxLine = 160;

// RGBA8 texels, the bottom row first.
std::vector<uint8_t> DrawLevelUiBox(uint8_t inside = 255);
std::vector<uint8_t> DrawLevelUiCheck();

// The instance IDs of the two sprites in the level's shared assets (made on first use); 0, logged, on failure.
int32_t LevelUiBoxSprite(LevelSprites& sprites);
int32_t LevelUiCheckSprite(LevelSprites& sprites);
int32_t LevelUiPressedBoxSprite(LevelSprites& sprites);
}
