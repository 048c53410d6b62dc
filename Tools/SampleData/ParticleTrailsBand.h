#pragma once
// The particle-kernels stage's top band (y 2.5 to 5): trails, ribbons and custom data.
//   "Comet"  one particle a 3 s cycle, pushed along the screen's x at 2 units a second from x −2.5,
//            leaving a per-particle trail whose points live 0.5 of its 2.8 s life (1.4 s, 2.8 units
//            behind it), drawn with the band's green trail material.
//   "Ribbon" a stream rising at 1 unit a second from (−1.5, 2.7), 5 particles a second of size 0.1
//            (0.2 apart) living 1.1 s, joined in ribbon mode into one green strip.
//   "Tagged" one still particle at (1.5, 3.4) of size 0.8, white, whose first custom data stream is
//            the colour (1, 0.5, 0, 1): its renderer hands that stream to the sample custom data
//            shader, which draws it in that colour.
// Local IDs 1000 to 1999.
#include <cstdint>

#include "Runtime/Math/ColorRGBA.h"

class PreloadData;

namespace orvan::sample
{
class SampleFileBuilder;

inline constexpr int64_t kCometParticlesLocalID = 1000;
inline constexpr int64_t kRibbonParticlesLocalID = 1100;
inline constexpr int64_t kTaggedParticlesLocalID = 1200;
inline constexpr int64_t kTrailTextureLocalID = 1900;
inline constexpr int64_t kTrailMaterialLocalID = 1901;
// In the global assets file, beside the sample sprite shader.
inline constexpr int64_t kCustomDataShaderLocalID = 1902;
inline constexpr int64_t kCustomDataMaterialLocalID = 1903;

inline constexpr float kCometStartX = -2.5f, kCometY = 4.4f;
inline constexpr float kCometSpeed = 2.0f, kCometLifetime = 2.8f, kCometTrailLifetime = 0.5f, kCometSize = 0.25f;
inline constexpr float kRibbonX = -1.5f, kRibbonStartY = 2.7f;
inline constexpr float kRibbonSpeed = 1.0f, kRibbonLifetime = 1.1f, kRibbonRate = 5.0f, kRibbonSize = 0.1f;
inline constexpr float kTaggedX = 1.5f, kTaggedY = 3.4f, kTaggedSize = 0.8f;
inline constexpr ColorRGBAf kTrailMaterialColor = ColorRGBAf(0.0f, 1.0f, 0.0f, 1.0f);
inline constexpr ColorRGBAf kTaggedCustomColor = ColorRGBAf(1.0f, 0.5f, 0.0f, 1.0f);

// The custom data shader in the global assets, preloaded; false when it could not be made.
bool AddParticleTrailsAssets(SampleFileBuilder& assets, PreloadData& preload);
void AddParticleTrailsBand(SampleFileBuilder& file);
}
