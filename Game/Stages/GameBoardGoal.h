// A board level of the game stage: the player lights its marked cells with the board's waves in a number of moves.
// A tap on a cell fires its wave (an empty cell's runs all four ways); a piece put on the tapped cell fires the wave
// its kind steers (1 right, 2 down, 3 left, 4 up). Each mark needs the wave of one mode to reach it (the mode's own
// effect on that cell fades in), or, for a mark of BesideMode, a piece on its cell that a wave touches as it runs past
// on a line beside it (the piece's effect restarts while the cell is off the wave's own line); each wave fired is a
// move. All marks lit wins; no move left with a mark unlit loses, once
// the last wave has run its course. The level's board is the scene's one board, moved to the level when it starts.
#pragma once
#include <cstdint>
#include <string>

#include "Managed/Engine/CoreModule/GameObject.h"
#include "Managed/Engine/CoreModule/SerializationTypes.h"
#include "Zorbel/Corlib/Array.h"

namespace Game {

using zorbel::Ref;
class GameStageFlow;
class GridBoard;
class GridCell;

class GameBoardGoal final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(GameBoardGoal, Managed::OrvanEngine::MonoBehaviour)
    // The stage's flow, which starts the level: it shows the count, sounds the cues and ends the level.
    Ref<GameStageFlow> flow;
    // The object with the board and its mode controller, and where its top-left cell goes in this level.
    Ref<Managed::OrvanEngine::GameObject> board;
    Managed::OrvanEngine::Vector3 boardOffset;
    // The cells the player may tap (a comma-separated list), the marked cells, the wave mode each needs, and each
    // one's mark (hidden once lit).
    Ref<Managed::System::String> enabledCells;
    Ref<Managed::System::Array<int32_t>> targets;
    Ref<Managed::System::Array<int32_t>> modes;
    Ref<Managed::System::Array<Ref<Managed::OrvanEngine::GameObject>>> marks;
    int32_t moveLimit;
    // What the HUD says the marks need, before the count.
    Ref<Managed::System::String> goalText;

    int32_t movesLeft;
    int32_t litCount;
    Ref<Managed::System::Array<bool>> lit;
    bool playing;
    bool dragging;
    // Seconds the last wave still runs once the moves are gone; then the level is lost.
    float endIn;
    float lastPulse;
    int32_t pulsingCell;
    // Per mark of BesideMode: its piece's effect last frame (fading in, hold left, delay run), and whether its last
    // restart came from a wave passing beside it.
    Ref<Managed::System::Array<bool>> wasFading;
    Ref<Managed::System::Array<float>> lastHold;
    Ref<Managed::System::Array<float>> lastDelay;
    Ref<Managed::System::Array<bool>> touchedBeside;

    // A mark's mode: lit by a wave running past its cell's piece on a neighbouring line.
    static constexpr int32_t BesideMode = 5;
    // Longer than the longest wave (ten steps) and its effect's fade.
    static constexpr float LastWaveSeconds = 1.2f;

    void ctor();
    // The flow starts the level: the board moves here and takes this level's cells, pieces gone, no mark lit.
    void Begin(Ref<GameStageFlow> by);
    // The hub's cell-selected event: a cell took a tap (or was tapped again by a placement), and fires its wave.
    void Deselect();
    // The piece buttons: a piece of kind on the tapped cell, which fires its wave.
    void PlacePiece(int32_t kind);
    // While the level is paused its cells take no taps (a tap would spend a move the stopped time cannot play).
    void HoldTaps(bool held);
    // Once the last move is spent the cells take no taps: a tap would still fire a wave, which could light a ring
    // while the last wave runs. Their colliders go, not the cells: the last tapped one still has its wave to fire.
    void TakeCellTaps(bool on);
    // While a finger drags (across the board, say) the cells take no tap either: its lift would fire a wave and
    // spend a move. The flow says so each frame.
    void HoldForDrag(bool on);
    void Update();

    std::string Status();
    Ref<GridBoard> Grid();
    // Whether mark t's cell shows the wave it needs this frame.
    bool Reached(int32_t t);
    // Whether the wave of the selected cell runs along the cell's own row or column (its kind steers it).
    bool OnWaveLine(int32_t index);
};

void RegisterGameBoardGoal(zorbel::ImageBuilder& b);

}  // namespace Game
