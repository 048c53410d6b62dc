#pragma once
// The particle-kernels stage's colour and sheet band (y in [0, 2.5]), all still particles but the
// first system's, with fixed seeds:
//   "SpeedTint" at (-2.6, 0.5): a burst of 40 particles at the start of every second along the
//     screen's x, start speeds 0.5 to 5, tinted red to blue over the speeds (0, 5) by its
//     colour-by-speed module; half a second in, its slow particles (near the emitter) are red and
//     its fast ones (furthest out) blue.
//   "SheetLifetime" at (-1.9, 1.6): one particle of a 6.1538 s life on a 4 x 4 sheet of numbered
//     tiles over its lifetime (the default ramp to 0.9999): frame floor(16 × 0.9999 × age / life).
//   "SheetFrameRate" at (-0.5, 1.6): the same sheet at 8 frames a second (half a cycle a second)
//     from start frame 1/32: frame floor(16 × frac(1/32 + age / 2)).
//   "SheetRow" at (0.9, 1.6): a 5 x 5 sheet of numbered tiles, single row 3 (frames 15 to 19) at
//     20 frames a second from start frame 0.1: frame 15 + floor(5 × frac(0.1 + 0.8 × age)).
// Tile k of a sheet is a flat colour (10k + 5, 255 − 10k, 60) inside a one-texel dark border; row 0
// of the tiles is the texture's top.
#include <cstdint>

namespace orvan::sample
{
class SampleFileBuilder;

inline constexpr int64_t kSpeedTintLocalID = 2000;
inline constexpr int64_t kSheetLifetimeLocalID = 2100;
inline constexpr int64_t kSheetFrameRateLocalID = 2200;
inline constexpr int64_t kSheetRowLocalID = 2300;
inline constexpr int64_t kNumberedSheet4TextureLocalID = 2900;
inline constexpr int64_t kNumberedSheet4MaterialLocalID = 2901;
inline constexpr int64_t kNumberedSheet5TextureLocalID = 2910;
inline constexpr int64_t kNumberedSheet5MaterialLocalID = 2911;

inline constexpr float kSpeedTintX = -2.6f;
inline constexpr float kSpeedTintY = 0.5f;
inline constexpr float kSpeedTintSlowest = 0.5f;
inline constexpr float kSpeedTintFastest = 5.0f;
inline constexpr int kSpeedTintCount = 40;
inline constexpr float kSheetBandY = 1.6f;
inline constexpr float kSheetLifetimeX = -1.9f;
inline constexpr float kSheetFrameRateX = -0.5f;
inline constexpr float kSheetRowX = 0.9f;
inline constexpr float kSheetParticleSize = 0.8f;
inline constexpr float kSheetLifetimeLife = 6.1538f;
inline constexpr float kSheetFrameRateFPS = 8.0f;
inline constexpr float kSheetFrameRateStart = 0.03125f;
inline constexpr int32_t kSheetRowIndex = 3;
inline constexpr float kSheetRowFPS = 20.0f;
inline constexpr float kSheetRowStart = 0.1f;
inline constexpr int kNumberedTileTexels = 16;

void AddParticleColourSheetBand(SampleFileBuilder& file);
}
