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
// A run on that home in level 6: its one move spent on a wrong cell, then a tap on the right one while the last
// wave still runs: the board takes it no more, and the level is lost.
std::string GameSpentMovesScript();
struct GameSpentMovesSteps
{
    uint64_t play, marker, wrongCell, lateCell, frames;
};
inline constexpr GameSpentMovesSteps kGameSpentMovesSteps{20, 45, 80, 95, 150};
// A first run: the intro's OK, Play, the first marker and, before its level starts, the map's Settings (which takes
// no tap then); the level's HUD Map back to the map.
std::string GameMarkerThenSettingsScript();
struct GameMarkerThenSettingsSteps
{
    uint64_t settings, hudMap, frames;
};
inline constexpr GameMarkerThenSettingsSteps kGameMarkerThenSettingsSteps{kGameFirstMarkerFrame + 6, 100, 130};
// A first run that lifts drags over buttons: level 1's ball dragged onto the HUD's Map, a drag from an empty spot onto
// Pause, then a tap on Pause; a drag from the pause panel's text onto Resume, then a tap on Resume. Only the taps
// press their buttons.
std::string GameDragsOntoButtonsScript();
struct GameDragsOntoButtonsSteps
{
    uint64_t ballDrag, pauseDrag, pause, resumeDrag, resume, frames;
};
inline constexpr GameDragsOntoButtonsSteps kGameDragsOntoButtonsSteps{100, 140, 175, 190, 225, 250};
// A run on that home in level 6: a finger dragged across the board from cell 0 to cell 40, which fires nothing, then a
// tap on cell 10, whose wave wins it.
std::string GameBoardDragScript();
struct GameBoardDragSteps
{
    uint64_t play, marker, drag, cell, frames;
};
inline constexpr GameBoardDragSteps kGameBoardDragSteps{20, 45, 80, 125, 180};
// A first run whose finger drags down the intro's panel and lifts over its OK, which closes nothing; then a tap on OK
// closes it (and a tap at that place a moment later presses the title's Play under it).
std::string GameIntroDragScript();
struct GameIntroDragSteps
{
    uint64_t drag, tap, play, frames;
};
inline constexpr GameIntroDragSteps kGameIntroDragSteps{20, 60, 80, 110};
// A first run: the intro's OK, Play, a tap on the map's second marker (locked: heard, and nothing starts), then on the
// first (open: its level starts).
std::string GameLockedMarkerScript();
struct GameLockedMarkerSteps
{
    uint64_t locked, open, frames;
};
inline constexpr GameLockedMarkerSteps kGameLockedMarkerSteps{70, 90, 140};
// A first run that looks along the whole level map: the intro's OK, Play, then three drags of the map toward the last
// marker, two markers' spacing each; a frame of the map is worth taking before each drag and after the last.
std::string GameMapAlongScript();
struct GameMapAlongSteps
{
    uint64_t firstDrag, dragEvery, frames;
};
inline constexpr GameMapAlongSteps kGameMapAlongSteps{60, 40, 185};
// A run on a home with every level open: the map dragged two markers along, level 5's marker, its targets tapped 1,
// 1 again (a double tap), 2, 3 and 3 again once the lid is open: neither repeat is a tap out of order, and it is won.
std::string GameTapOrderAgainScript();
struct GameTapOrderAgainSteps
{
    uint64_t play, drag, marker, first, again, frames;
};
inline constexpr GameTapOrderAgainSteps kGameTapOrderAgainSteps{20, 40, 90, 120, 6, 230};
// A run on a home with every level open, in level 6: fingers on the board that pinch (which zooms nothing there)
// fire no wave and spend no move: two landing in one frame, two landing a frame apart whose second lifts alone over a
// cell, two landing in one frame with the first on the HUD's Pause (which pauses nothing); then a tap on cell 10 wins.
std::string GameBoardPinchScript();
struct GameBoardPinchSteps
{
    uint64_t play, marker, together, apart, onPause, cell, frames;
};
inline constexpr GameBoardPinchSteps kGameBoardPinchSteps{20, 45, 80, 100, 125, 145, 200};
// A run on that home that pauses where a paused level still showed a way to play on: the map dragged two markers
// along, level 5's marker, a pause with its three numbered targets tapped in order (they take none), Resume and the
// three taps again, which win it; the win's Map, the map dragged four markers along, level 4's marker, a pause with
// a pinch (no zoom) and Resume.
std::string GamePausedPlayScript();
struct GamePausedPlaySteps
{
    uint64_t play, firstDrag, fifthMarker, pauseFive, pausedTaps, resumeFive, taps, winMap, secondDrag, thirdDrag, fourthMarker,
        pauseFour, pinch, resumeFour, frames;
};
// Each drag takes 26 frames, each run of three taps 30.
inline constexpr GamePausedPlaySteps kGamePausedPlaySteps{20, 40, 90, 130, 145, 190, 205, 300, 320, 350, 390, 430, 445, 470, 500};
}
