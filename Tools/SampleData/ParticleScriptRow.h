#pragma once
// The particles stage's script row, out of view above the others (y 40), local IDs 7000-7999: bursts of twelve
// motionless particles on a ring of radius 1 (world space, fixed seeds), moved only by the game's particle scripts:
// "Attracted" gathers at an attractor at its centre (fade radius 0.5, dead radius 0.2), "Swirled" turns about a vortex whose axis points at the camera,
// "Noised" drifts by a noise field, "Turbulence" by threaded turbulence (the noise row has a "Turbulent"), "Cohesive" clusters toward its grid's cell
// centres, "Linked" joins near particles with cloned line renderers and "Lit" carries a light per particle. Beside
// them "Leader" heads for a point at once and "Trailer" follows it after a second. The fields and helpers work with
// nothing visible.
#include <cstdint>

namespace orvan::sample
{
class SampleFileBuilder;
class LevelScripts;

inline constexpr int64_t kParticleScriptRowLocalID = 7000;
inline constexpr float kParticleScriptRowY = 40.0f;
inline constexpr float kParticleScriptRowSpacing = 4.0f;
inline constexpr int kParticleScriptRowCount = 12;
inline constexpr float kParticleScriptRowRadius = 1.0f;
// The systems in row order, from x = -12 in steps of the spacing.
inline constexpr const char* kParticleScriptRowNames[] = {"Attracted", "Swirled", "Noised", "Turbulence", "Cohesive", "Linked", "Lit"};
// Where the leader heads, and the trailer's delay.
inline constexpr float kParticleScriptLeaderGoal[2] = {20.0f, 44.0f};
inline constexpr float kParticleScriptTrailerDelay = 1.0f;

constexpr float ParticleScriptRowX(int slot) { return -12.0f + kParticleScriptRowSpacing * static_cast<float>(slot); }
void AddParticleScriptRow(SampleFileBuilder& file, LevelScripts& scripts);
}
