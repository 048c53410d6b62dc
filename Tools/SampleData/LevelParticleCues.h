#pragma once
// The level's particles and cues of its events:
// - each tap on the pulse target spawns "TapEffect" (two bursts, orange round the target and white sparks, both
//   behind the sprites) through a spawner on the target; the effect destroys itself once both have died out;
// - the goal, once reached, starts its yellow burst rising from its top edge and plays the sound controller's object
//   cue (clip 3 at full scale);
// - the pause zone's sparkle draws, small and still, in its own pale blue just right of the zone;
// - the menu button's click also calls its press cue, which plays the controller's clip 6 at half scale.
#include <cstdint>

class GameObject;
class ParticleSystem;

namespace orvan::sample
{
class SampleFileBuilder;
class LevelScripts;

// Straight 8-bit colours the particles draw in (the particle texture is opaque white).
inline constexpr uint8_t kLevelTapEffectColour[3] = {255, 140, 0};
inline constexpr uint8_t kLevelTapSparksColour[3] = {255, 255, 255};
inline constexpr uint8_t kLevelGoalBurstColour[3] = {255, 230, 0};
inline constexpr uint8_t kLevelSparkleColour[3] = {150, 200, 255};
inline constexpr float kLevelTapEffectSize = 0.35f;
inline constexpr float kLevelGoalBurstSize = 0.3f;
inline constexpr float kLevelSparkleSize = 0.25f;
// The sparkle's place beside the pause zone (its parent), and its ring's radius.
inline constexpr float kLevelSparkleX = 1.6f;
inline constexpr float kLevelSparkleRadius = 0.3f;
// Sound controller clips: the goal's object cue and the menu button's press cue, with their scales.
inline constexpr int kLevelGoalCueClip = 3;
inline constexpr float kLevelGoalCueScale = 1.0f;
inline constexpr int kLevelPressCueClip = 6;
inline constexpr float kLevelPressCueScale = 0.5f;

// In the scene (the effects' own range), and in the prefabs, the tap effect and its script assets.
inline constexpr int64_t kLevelTapSpawnerLocalID = 13200;
inline constexpr int64_t kLevelGoalBurstLocalID = 13300;
inline constexpr int64_t kLevelSparkleRendererLocalID = 13400;
inline constexpr int64_t kLevelPressCueLocalID = 13500;
inline constexpr int64_t kLevelPrefabParticleScriptsLocalID = 13050;
inline constexpr int64_t kLevelTapEffectPrefabLocalID = 13100;

void AddLevelParticleCues(SampleFileBuilder& scene, LevelScripts& scripts, SampleFileBuilder& prefabs);
// A seeded, non-looping burst of `count` at its start on host (its renderer at localID + 1), drawn behind the sprites.
ParticleSystem* AddLevelCueBurst(SampleFileBuilder& file, GameObject& host, int64_t localID, int32_t seed, int count, float lifetime,
    float speed, float size, const uint8_t (&colour)[3]);
}
