#pragma once
// The level's sprite effects: the board's pieces (their tint, on the piece prefab) draw through effect 84, which
// takes them half way to cyan, and the goal's outline through effect 23, which greys it. Their two shaders and the
// effects' default sprite shader live in the global assets under the ScriptMapper's names.
#include <cstdint>

class PreloadData;

namespace orvan::sample
{
class SampleFileBuilder;
class LevelScripts;

inline constexpr int kLevelPieceEffect = 84;
inline constexpr int kLevelGoalEffect = 23;
// In the global assets, past the sample shaders and assets.
inline constexpr int64_t kLevelEffectShaderLocalID = 100;
inline constexpr int64_t kLevelEffectDefaultShaderLocalID = 110;
// In the scene: the goal's effect. In the prefabs: the effect scripts' assets, then the piece's effect.
inline constexpr int64_t kLevelGoalEffectLocalID = 13000;
inline constexpr int64_t kLevelPrefabEffectScriptsLocalID = 13000;
inline constexpr int64_t kLevelPieceEffectLocalID = 13010;

bool AddLevelEffectShaders(SampleFileBuilder& assets, PreloadData& preload);
void MapLevelEffectShaders(SampleFileBuilder& managers);
void AddLevelSpriteEffects(SampleFileBuilder& scene, LevelScripts& scripts, SampleFileBuilder& prefabs);
}
