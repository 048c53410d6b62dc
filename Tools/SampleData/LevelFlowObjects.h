#pragma once
// The level stage's level flow: under the game root the director (its one built-in level and the editor level),
// the level map's session manager with its marker prefab, the loader with the intro overlay, the level file screen,
// a delayed mover with its carrier and the object it attaches; the built-in level
// "First" (progress controller, element rules, "Board" and "Panel" children, a goal trigger, a slow zone, a pause
// trigger and the player's piece above them); a row of tap buttons that send the intro's close, the four speeds,
// the restart, the level shown and the resume through the game's hub, and below them the next level's button; and the level list and setups in Data/Raw/, written with the
// engine's own JSON transfer. The built-in level's piece, zones, goal and floor and every button draw sprites of their
// own (each button its colour and mark).
#include <cstdint>
#include <string>

#include "Tools/SampleData/BootData.h"
#include "Tools/SampleData/LevelData.h"

namespace Game
{
class LevelProgressController;
}

namespace orvan::sample
{
class LevelSprites;

inline constexpr int64_t kLevelFlowLocalID = 2000;
// The game object of the level file screen; its transform follows it, then the screen.
inline constexpr int64_t kLevelFilesID = kLevelFlowLocalID + 180;
// The built-in level's place: in the zoomed view, left of the pulse target, between the bodies resting on the ground
// and the button row, where its piece meets none of the other bodies; the camera stays at the origin, so the level
// is in view while it is played.
// The intro's panel, which the intro shows on a first run.
inline constexpr int64_t kLevelIntroPanelLocalID = kLevelFlowLocalID + 80;
inline constexpr float kLevelPlayX = -0.9f;
inline constexpr float kLevelPlayY = 3.4f;
// Where the piece starts, and the goal's centre, relative to the level.
inline constexpr float kLevelPieceStartY = 2.5f;
inline constexpr float kLevelGoalY = -2.0f;
// The built-in level's start object in world space: on the ground under the falling box's start.
inline constexpr float kLevelStartPointX = -3.0f;
inline constexpr float kLevelStartPointY = -0.5f;
// The place of the level that setups read from their files play on and of the delayed mover: far right of the view.
inline constexpr float kLevelFlowX = 30.0f;
// The frame at which the flow logger writes the level map.
inline constexpr int32_t kLevelMapFrame = 5;
// Seconds into the play when it goes to the background (past every timed event of the play); it comes back a
// tenth of a second later.
inline constexpr double kLevelBackgroundTime = 10.2;
// The tap buttons' row high in the view, above the pulse target and clear of the board below the
// ground, in world units; their frames are in the input script.
inline constexpr float kLevelButtonY = 7.3f;
inline constexpr float kLevelButtonFirstX = -4.0f;
inline constexpr float kLevelButtonStep = 1.15f;
// The next level's button, under the row's first.
inline constexpr float kLevelNextButtonY = 6.15f;
// The level list's names: the built-in level first, then two levels read from their setup files.
inline constexpr const char* kLevelListNames[] = {"First", "Second", "Third"};
// Their goals, which the HUD shows under their names.
inline constexpr const char* kLevelGoalTexts[] = {"Roll to the goal", "Slide into the goal", "Reach the goal below"};

// The director's message the next level's button sends: the level that follows on the map.
inline constexpr const char* kNextLevelMessage = "BeginLevel";

// The flow objects of the level scene, made while the scene's scripting runs; gives the progress controller of the
// level that setups read from their files play on.
Game::LevelProgressController* AddLevelFlowObjects(SampleFileBuilder& file, LevelScripts& scripts, GameObject& root, LevelSprites& sprites);
// The board's mode controller places and parses that level's cells.
void LinkLevelFlowToBoard(Game::LevelProgressController* editorProgress, GameObject* board);
// An input script's tap on the next level's button at that frame, seen through the camera zoomed in to size 8 (the
// spread's) or at the size given.
std::string NextLevelTapLines(uint64_t frame, double cameraSize = 8.0);
// An input script's tap on the 6x speed button at that frame, seen through the camera zoomed in to size 8.
std::string LevelSpeedSixTapLines(uint64_t frame, int finger);
// Adds "Raw/<level list>" and one "Raw/<prefix><name><suffix>" setup per listed level without a built-in one.
void AddLevelRawFiles(DataFiles& files);
// The input script's taps on the buttons: the intro's close, speeds 2, 4, 6, 1, the restart, and the resume.
std::string LevelFlowInputLines();
// The touch id of the intro's close button in those lines; each button taps with an id of its own.
inline constexpr int kLevelIntroCloseFinger = 10;
// The built-in level's pause zone.
inline constexpr int64_t kLevelPauseZoneLocalID = kLevelFlowLocalID + 260;
// The built-in level's goal zone.
inline constexpr int64_t kLevelGoalLocalID = kLevelFlowLocalID + 240;
// The marker prefab's skin part, and the row's buttons (left to right, one local ID step apart).
inline constexpr int64_t kLevelMarkerSkinLocalID = kLevelFlowLocalID + 140;
inline constexpr int64_t kLevelFlowFirstButtonLocalID = kLevelFlowLocalID + 310;
inline constexpr int64_t kLevelFlowButtonIDStep = 10;
// The frame its tap on the intro's close begins.
inline constexpr uint64_t kLevelIntroCloseFrame = 106;
}
