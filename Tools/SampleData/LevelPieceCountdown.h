#pragma once
// A piece's two countdowns: the whole seconds until its run starts above it and the seconds its run has left below
// it, each two digit sprites under a sprite counter, and the watcher that feeds them from the piece every frame and
// hides each at zero.
#include <cstdint>

class GameObject;

namespace Game
{
class BoardPiece;
class TwoDigitSpriteCounter;
}

namespace orvan::sample
{
class SampleFileBuilder;
class LevelScripts;
class LevelSprites;

// The local IDs both countdowns take from their first: they come before the piece's script.
inline constexpr int64_t kLevelPieceCountdownIDs = 80;
// Where the countdowns sit on the piece, and their sorting order (over the kind icon).
inline constexpr float kLevelPieceDelayCountdownY = 0.3f;
inline constexpr float kLevelPieceTimeCountdownY = -0.3f;
inline constexpr int16_t kLevelPieceCountdownOrder = 5;
// The tens digit's centre is this far left of its countdown's, the units digit's this far right.
inline constexpr float kLevelPieceDigitHalfSpacing = 0.21f;

struct LevelPieceCountdowns
{
    Game::TwoDigitSpriteCounter* delay = nullptr;
    Game::TwoDigitSpriteCounter* time = nullptr;
};

// The two countdowns under piece from firstID on; null counters, logged, when they could not be made.
LevelPieceCountdowns AddLevelPieceCountdowns(SampleFileBuilder& file, LevelScripts& scripts, LevelSprites& sprites, GameObject& piece,
    int64_t firstID);
// The watcher at localID, after the piece's script (it refers to it), feeding the countdowns.
bool AddLevelPieceCountdownWatcher(LevelScripts& scripts, GameObject& piece, Game::BoardPiece& script,
    const LevelPieceCountdowns& countdowns, int64_t localID);
}
