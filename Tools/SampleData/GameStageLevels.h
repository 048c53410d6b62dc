#pragma once
// The game stage's levels: each a level object of the director (stored inactive, far from the others) with its
// progress controller, element rules, flow logger, "Board" and "Panel" children, a player piece (a pink ball) and a
// goal zone the piece must reach; each loses its ball below its floor.
//   1 "Spring Ledge": drag the ball through the finger's spring joint from the low floor onto the high ledge's goal.
//   2 "Tilt Path": tilt right to roll the ball off the upper path's right end onto the lower one, then left into the
//     corner goal (tilted left first, it rolls off the upper path's open left end).
//   3 "Field Lift": the level's Field button switches a force field under the ball, which throws it over the gap onto
//     the shelf's goal; switched on at the wrong time, or off too soon, the ball falls into the gap.
//   4 "Wide View": larger than the view it starts with (camera size 8): the goal's shelf is out of sight until a
//     two-finger pinch zooms out; then drag the ball up to it (dropped over the gap, it is lost).
//   5 "Tap Order": tap the numbered switches and the pulse target (3) in their order, 1, 2, 3, and the lid under the
//     ball opens over the goal; a tap out of order switches on a field that pushes the ball off the lid.
//   6-8 the board levels (kGameBoardLevels): light the ringed cells with the board's waves in a number of moves.
#include <vector>

class GameObject;
class ParticleSystem;
namespace Game
{
class GameBoardGoal;
}

namespace orvan::sample
{
struct GameStageBuild;

struct GameLevelSpec
{
    const char* name;
    const char* kind;     // the map marker's level kind
    const char* goal;     // the HUD's goal text
};
inline constexpr GameLevelSpec kGameLevels[] = {
    {"Spring Ledge", "Meadow", "Drag the ball up onto the green goal"},
    {"Tilt Path", "Stone", "Tilt right, then left: roll into the goal"},
    {"Field Lift", "Frost", "Tap Field to throw the ball onto the goal"},
    {"Wide View", "Meadow", "Pinch to zoom out, then drag the ball to the goal"},
    {"Tap Order", "Stone", "Tap 1, 2, 3 in order to open the lid"},
    {"Crossroads", "Frost", "Tap a cell: its wave runs four ways"},
    {"Row Right", "Meadow", "Tap a cell, then Right: a wave to the right"},
    {"Down and Up", "Stone", "Down: orange, Up: violet, a wave beside a piece: green"},
};
// The first board level's number; the levels from it on are board levels.
inline constexpr int kGameFirstBoardLevel = 6;
// A board level: its ringed cells (row × 9 + column; the first count of them), the wave mode each needs (0 up,
// 1 down, 2 left, 3 right, 4 all four ways, 5 a wave running past the piece on that cell, on a line beside it), the
// moves it gives, and the piece buttons it shows.
inline constexpr int kGameBesideMode = 5;
struct GameBoardLevelSpec
{
    int count;
    int targets[3];
    int modes[3];
    int moves;
    bool left, right, down, up;
};
inline constexpr GameBoardLevelSpec kGameBoardLevels[] = {
    {2, {16, 64, 0}, {4, 4, 0}, 1, false, false, false, false},
    {2, {42, 44, 0}, {3, 3, 0}, 2, false, true, false, false},
    // The down piece's own cell (20) is the green ring: a wave to the left along row 3 runs past it.
    {3, {65, 15, 20}, {1, 0, kGameBesideMode}, 6, true, false, true, true},
};
// The board's top-left cell in a board level, from the level's centre; cells are 0.89 apart, rows going down.
inline constexpr float kGameBoardX = -3.56f;
inline constexpr float kGameBoardY = 5.2f;
inline constexpr float kGameBoardSpacing = 0.89f;
// Level n (from 1) lies at (0, kGameLevelStepY × n); its ball is lost below its centre's y + kGameLevelFloor.
inline constexpr float kGameLevelStepY = -200.0f;
inline constexpr float kGameLevelFloor = -11.0f;
inline constexpr float kGameLevelViewSize = 12.0f;
// The ball's start and the goal's centre in each level, relative to the level (the input scripts aim at them).
struct GameLevelLayout
{
    float ballX, ballY;
    float goalX, goalY;
};
inline constexpr GameLevelLayout kGameLevelLayouts[] = {
    {-3.5f, -5.35f, 3.0f, 2.85f},
    {-4.3f, 3.65f, -4.2f, -1.6f},  // the upper path from x -5 to 0, the lower one to a stop at x 5
    {-3.5f, -5.35f, 3.0f, 0.85f},
    {-2.0f, -3.35f, 6.2f, 5.85f},
    {0.0f, 3.35f, 0.0f, -4.4f},
    {0.0f, 0.0f, 0.0f, 0.0f},    // the board levels have no ball and no goal zone
    {0.0f, 0.0f, 0.0f, 0.0f},
    {0.0f, 0.0f, 0.0f, 0.0f},
};
// Level 4's camera size at its start, and the camera's pinch zoom speed (size per point the fingers close).
inline constexpr float kGameWideStartSize = 8.0f;
inline constexpr float kGameWidePinchSpeed = 0.5f;
// The push of the levels' fields (level 3's lift and level 5's pusher). The levels' controls are in GameStageScreens.h.
inline constexpr float kGameFieldForce = 150.0f;
// Level 2's tilt push on its ball.
inline constexpr float kGameTiltSpeed = 3.0f;

struct GameLevelParts
{
    GameObject* level = nullptr;
    GameObject* piece = nullptr;
    GameObject* toggled = nullptr;   // the field a switch or a wrong tap turns on
    GameObject* gate = nullptr;      // what the right order of taps takes away
    ParticleSystem* burst = nullptr;
    float floorY = 0.0f;
    float viewSize = kGameLevelViewSize;
    bool zooms = false;    // the camera's pinch zoom acts while it is played
    Game::GameBoardGoal* boardGoal = nullptr;   // a board level's goal, which the scene links to the board
};

// Every level, in number order, under root; empty when one could not be made.
std::vector<GameLevelParts> AddGameLevels(GameStageBuild& build, GameObject& root);
}
