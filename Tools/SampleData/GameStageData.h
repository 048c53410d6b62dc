#pragma once
// Stage `game`: the game as a person plays it. The title (the game's name, Play, Settings) that the level loader
// builds, the intro overlay on a first run, the level map's markers from the level list, and the levels of
// GameStageLevels.h, run by the game's own director and goal, with the stage's flow script (Game/Stages/GameStageFlow)
// for the screens between them: the HUD (level, goal, progress, Pause, Map), the win (Next, Map), the loss (Retry, Map),
// the pause and the settings (Sound, Music, Speed). Its input script plays from the title through every level's win.
#include <cstdint>
#include <string>

#include "Tools/SampleData/BootData.h"
#include "Tools/SampleData/GameStageSteps.h"

namespace orvan::sample
{
class SampleDataSession;

inline constexpr const char* kGameStageName = "game";
inline constexpr const char* kGameTitleText = "Orvan";
// The second input script, beside the first: it loses the first level, retries and wins it.
inline constexpr const char* kGameRetryScriptName = "input-retry.jsonl";
// Level 4's pinch: each finger moves this many points toward the other on each of this many frames.
inline constexpr double kGamePinchStep = 0.5;
inline constexpr int kGamePinchFrames = 6;
// The second script's, after the ball's drop in level 1.
struct GameRetrySteps
{
    uint64_t retry, drag, frames;
};
inline constexpr GameRetrySteps kGameRetrySteps{190, 210, 300};

DataFiles MakeGameData(SampleDataSession& session);
// The input scripts: the whole game from the title to the last win; a loss of the first level and its retry.
std::string GameInputScript();
std::string GameRetryInputScript();
// The settings' scripts: a first run (the intro's OK, the title's Settings, Music on, Speed to 2x, Done) and a next
// one on the same home (no intro: the title's Settings, Sound off, Done, Play, the first marker).
std::string GameSettingsFirstScript();
std::string GameSettingsNextScript();
inline constexpr uint64_t kGameSettingsFrames = 160;
// A run on the home the whole game's script left (every level open, no intro): in level 6 a pause with a tap on the
// board, Resume, then the level lost for a wasted move, retried and won.
std::string GameBoardRetryScript();
struct GameBoardRetrySteps
{
    uint64_t play, marker, pause, wrongCell, retry, rightCell, frames;
};
inline constexpr GameBoardRetrySteps kGameBoardRetrySteps{20, 45, 70, 110, 170, 200, 250};
// A run on that home in level 8: Down on the green ring's cell, a tap on the cell below it, whose four-way wave runs
// through the piece (which lights no ring), then Left there: its wave passes right beside the piece, and lights it.
std::string GameBesideScript();
struct GameBesideSteps
{
    uint64_t play, marker, ringCell, downPiece, belowCell, leftPiece, frames;
};
inline constexpr GameBesideSteps kGameBesideSteps{20, 45, 75, 95, 115, 135, 190};
}
