#pragma once
// The level's board: in the scene, the board object under the game root with its grid, the mode controller that
// places pieces (and keeps them under the board's "Pieces" child), the game director a placement asks, and a board
// logger that enables the cells and asks for a piece on each empty-cell selection; in the level's shared assets, the
// cell prefab (a tap collider, the looks, the denied-feedback fader, eleven effects each with a sprite renderer and
// a fader, the idle hint with its two faders) and the piece prefab (a body, the kind icon with one sprite per kind,
// the tint, the player marker with its cooldown, the visuals, eleven elements in field order, four switch parts and
// the countdowns of its delay and run).
// Prefabs live in an assets file, so they are never live objects of the scene themselves. Every look of a cell is a
// rounded box in the look's colour; a piece shows its tint's box with its kind's disc on it.
#include <cstdint>

#include "Tools/SampleData/LevelData.h"

namespace orvan::sample
{
class LevelSprites;

// The level's shared assets file, which the player loads before the scene.
inline constexpr const char* kLevelPrefabFileName = "sharedassets0.assets";
inline constexpr int64_t kLevelBoardLocalID = 5000;
inline constexpr int64_t kLevelPiecesLocalID = 5010;
// The piece prefab's object in the prefabs file.
inline constexpr int64_t kLevelPiecePrefabLocalID = 1000;
// The world position of cell 0, the board's top-left cell; rows go down, columns right.
inline constexpr float kLevelBoardX = -3.56f;
inline constexpr float kLevelBoardY = -2.0f;
// The kind the logger requests for an empty selected cell, the frames at which it enables the cells and logs the
// layout.
inline constexpr int32_t kLevelBoardRequestKind = 1;
inline constexpr int32_t kLevelBoardEnableFrame = 5;
inline constexpr int32_t kLevelBoardReportFrame = 320;
// The input script's taps on the board: empty cell 29, empty cell 41, then cell 29 again.
inline constexpr uint64_t kLevelFirstCellTapFrame = 10;
inline constexpr uint64_t kLevelSecondCellTapFrame = 200;
inline constexpr uint64_t kLevelThirdCellTapFrame = 290;

// How long a cell's effect holds its shown colour. A fader's hold runs down while its start is delayed, so an effect
// a spread asks for later than its hold never shows: the level stage's 0.3 s lets a wave show its first six steps
// only; a hold of kCellEffectHoldForWholeSpreads shows every step of the longest spread (nine, 0.45 s) for 0.3 s.
inline constexpr float kLevelCellEffectHold = 0.3f;
inline constexpr float kCellEffectHoldForWholeSpreads = 0.75f;
// The board object under parent, its top-left cell at (x, y): the grid and the mode controller, no logger; the cell
// (its effects holding for effectHold seconds) and piece prefabs go to prefabs. One per scene: its objects take
// fixed IDs.
::GameObject* AddBoardObject(SampleFileBuilder& scene, LevelScripts& scripts, SampleFileBuilder& prefabs, LevelSprites& sprites,
    ::GameObject& parent, float x, float y, float effectHold);
// The prefabs go to prefabs, the board's objects to the scene.
::GameObject* AddLevelBoardObjects(SampleFileBuilder& scene, LevelScripts& scripts, SampleFileBuilder& prefabs, LevelSprites& sprites);
}
