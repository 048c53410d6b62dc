#pragma once
// A seeded spawner high on the right of the view that pushes a small Piece-tagged body to the left every two
// seconds (one or two units up, by the seeded random), and the pit below it that destroys each one as it falls in.
// The bodies and the pit are on a physics layer of their own, so the spawned bodies never touch the level's.
#include <cstdint>

class GameObject;

namespace orvan::sample
{
class SampleFileBuilder;
class LevelScripts;
class LevelSprites;

inline constexpr int64_t kLevelSpawnerPitLocalID = 9720;
inline constexpr int kLevelSpawnedLayer = 9;
inline constexpr float kLevelSpawnerX = 4.2f;
inline constexpr float kLevelSpawnerY = 3.0f;
inline constexpr float kLevelPitX = 3.0f;
inline constexpr float kLevelPitY = 1.9f;
inline constexpr float kLevelSpawnInterval = 2.0f;

bool AddLevelSpawnerAndPit(SampleFileBuilder& file, LevelScripts& scripts, LevelSprites& sprites);
}
