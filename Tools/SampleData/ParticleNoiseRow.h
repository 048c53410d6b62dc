#pragma once
// The particles stage's noise row: two prewarmed looping streams of small particles (shape off,
// emitted along the screen's x, fixed seeds) behind the other systems (z 5), bent by their noise
// modules. "Turbulent" (cyan, 800 a second for 1.5 s: 1,200 particles, start speeds 1 to 2) moves
// through three-dimensional two-octave noise of strength 1 at frequency 0.5, so its particles fan
// out over curved paths; "Ripple" (violet, 300 a second for 1 s, speed 1.5) through the
// one-dimensional noise, whose y push depends only on how far along the stream a particle is, so
// the stream waves. Without noise each would be a straight line one particle high.
#include <cstdint>

#include "Runtime/Math/ColorRGBA.h"

namespace orvan::sample
{
class SampleFileBuilder;

inline constexpr int64_t kTurbulentParticlesLocalID = 3600;
inline constexpr int64_t kRippleParticlesLocalID = 3700;
inline constexpr float kNoiseRowStartX = -2.7f;
inline constexpr float kNoiseRowDepth = 5.0f;
inline constexpr float kTurbulentParticlesY = -1.1f;
inline constexpr float kRippleParticlesY = 0.9f;
inline constexpr float kNoiseParticlesSize = 0.06f;
inline constexpr float kTurbulentParticlesRate = 800.0f;
inline constexpr float kTurbulentParticlesLifetime = 1.5f;
inline constexpr float kRippleParticlesRate = 300.0f;
inline constexpr float kRippleParticlesLifetime = 1.0f;
inline constexpr ColorRGBAf kTurbulentParticlesColor = ColorRGBAf(0.0f, 1.0f, 1.0f, 1.0f);
inline constexpr ColorRGBAf kRippleParticlesColor = ColorRGBAf(0.5f, 0.25f, 1.0f, 1.0f);

void AddParticleNoiseRow(SampleFileBuilder& file);
}
