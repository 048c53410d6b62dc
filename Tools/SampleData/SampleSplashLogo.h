#pragma once
// The built-in engine logo "OrvanSplash-cube.png": a 64 x 64 RGBA image of a cube seen from a
// corner (a light top, a mid-grey left face, a dark right face, clear around it) as a texture
// (10403) and a sprite over the whole of it (10404), the logo the engine splash shows.
#include <cstdint>
#include <vector>

class PlayerSettings;

namespace orvan::sample
{
class SampleDataSession;
class SampleFileBuilder;

inline constexpr int64_t kSplashLogoTextureLocalID = 10403;
inline constexpr int64_t kSplashLogoSpriteLocalID = 10404;
inline constexpr int32_t kSplashLogoSize = 64;

// Four bytes a texel, row 0 (the bottom) first.
std::vector<uint8_t> SplashLogoTexels();
bool AddSplashLogo(SampleFileBuilder& resources);

// The splash stage's settings: the splash on over a dark blue, one logo (the engine logo, shown in its
// turn for 2 s, so without the band below it), light logos, the fixed zoom animation.
inline constexpr float kSplashStageBackground[4] = {0.1f, 0.12f, 0.2f, 1.0f};
void ShowSplashWithEngineLogo(SampleDataSession& session, PlayerSettings& settings);
}
