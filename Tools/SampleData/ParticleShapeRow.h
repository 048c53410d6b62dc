#pragma once
// The particles stage's shaped emission (z -3: over the other rows, under the mesh row nearer still):
// speed-0, 5 s bursts of small squares that stay where the shape module put them. "Ring" (cyan)
// spreads 4 particles evenly over the rim of a radius-2 circle, at exactly (+-2, 0) and (0, +-2)
// from its emitter; "Corners" (purple) puts 4 particles on the vertices of a readable 1 x 1 quad
// mesh, one after another; "Crate" (amber, automatic seed) fills a 2 x 1 box with 200; "Tinted"
// (white start colour) fills a 1.6 x 1.6 rectangle with 100, each taking its texel's colour from a
// 2 x 2 texture whose fourth (upper-right) texel has alpha 0, which the clip test discards.
#include <cstdint>

#include "Runtime/Math/ColorRGBA.h"

namespace orvan::sample
{
class SampleFileBuilder;

inline constexpr int64_t kRingParticlesLocalID = 5000;
inline constexpr int64_t kCrateParticlesLocalID = 5100;
inline constexpr int64_t kCornersParticlesLocalID = 5200;
inline constexpr int64_t kCornersMeshLocalID = 5210;
inline constexpr int64_t kTintedParticlesLocalID = 5300;
inline constexpr int64_t kTintTextureLocalID = 5310;
inline constexpr float kShapeRowDepth = -3.0f;
inline constexpr float kShapeParticleSize = 0.2f;
inline constexpr float kShapeParticlesLifetime = 5.0f;
inline constexpr int32_t kShapeParticlesSeed = 23;
inline constexpr float kRingCentre[2] = {0.0f, -0.5f};
inline constexpr float kRingRadius = 2.0f;
inline constexpr ColorRGBAf kRingColor = ColorRGBAf(0.0f, 1.0f, 1.0f, 1.0f);
inline constexpr float kCornersCentre[2] = {0.0f, -0.5f};
inline constexpr float kCornersQuadSize = 1.0f;
inline constexpr ColorRGBAf kCornersColor = ColorRGBAf(0.5f, 0.0f, 1.0f, 1.0f);
inline constexpr float kCrateCentre[2] = {-1.5f, -2.0f};
inline constexpr float kCrateSize[2] = {2.0f, 1.0f};
inline constexpr int kCrateCount = 200;
inline constexpr float kCrateParticleSize = 0.1f;
inline constexpr ColorRGBAf kCrateColor = ColorRGBAf(1.0f, 0.75f, 0.0f, 1.0f);
inline constexpr float kTintedCentre[2] = {1.4f, 2.0f};
inline constexpr float kTintedSize = 1.6f;
inline constexpr int kTintedCount = 100;
inline constexpr float kTintedParticleSize = 0.1f;
// Row 0 (bottom) then row 1; the fourth texel is clipped by its alpha.
inline constexpr uint8_t kTintTexels[16] = {200, 0, 100, 255, 0, 200, 100, 255, 100, 0, 200, 255, 255, 255, 255, 0};

void AddParticleShapeRow(SampleFileBuilder& file);
}
