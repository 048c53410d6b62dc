#pragma once
// The particle-kernels stage's force-field band (y from -2.5 to 0): a sphere force field at
// (0, -1.25) of end range 2.4 whose gravity pulls every particle in range toward its centre, and
// three systems beside it that emit motionless particles (speed 0, no shape, no gravity):
// "Drawn" (red, upper left) takes force fields by layer mask over every layer, "Listed" (green,
// upper right) names the field in its list (its mask is 0, which list mode ignores), and "Unmoved"
// (blue, below the field) has a mask of 0. The first two stream toward and through the field's
// centre; the third stays a dot at its emitter.
#include <cstdint>

#include "Runtime/Math/ColorRGBA.h"

namespace orvan::sample
{
class SampleFileBuilder;

inline constexpr int64_t kForceFieldBandFieldLocalID = 3000;
inline constexpr int64_t kForceFieldBandDrawnLocalID = 3100;
inline constexpr int64_t kForceFieldBandListedLocalID = 3200;
inline constexpr int64_t kForceFieldBandUnmovedLocalID = 3300;
inline constexpr float kForceFieldBandCentreX = 0.0f;
inline constexpr float kForceFieldBandCentreY = -1.25f;
inline constexpr float kForceFieldBandEndRange = 2.4f;
inline constexpr float kForceFieldBandGravity = 0.3f;
inline constexpr float kForceFieldBandDrawnX = -1.6f;
inline constexpr float kForceFieldBandListedX = 1.6f;
inline constexpr float kForceFieldBandUpperY = -0.5f;
inline constexpr float kForceFieldBandUnmovedX = 0.0f;
inline constexpr float kForceFieldBandUnmovedY = -2.2f;
inline constexpr float kForceFieldBandParticleSize = 0.1f;
inline constexpr ColorRGBAf kForceFieldBandDrawnColor = ColorRGBAf(1.0f, 0.0f, 0.0f, 1.0f);
inline constexpr ColorRGBAf kForceFieldBandListedColor = ColorRGBAf(0.0f, 1.0f, 0.0f, 1.0f);
inline constexpr ColorRGBAf kForceFieldBandUnmovedColor = ColorRGBAf(0.0f, 0.0f, 1.0f, 1.0f);

void AddParticleForceFieldBand(SampleFileBuilder& file);
}
