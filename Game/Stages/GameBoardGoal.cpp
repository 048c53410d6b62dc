/*
 * Runs one board level: Begin clears the shared board and resets the counters, then Update polls
 * the marked cells each frame until all are lit or the moves have run out. Moves are not taken
 * where a tap or a placement happens but in Deselect, which the board's cell event reaches.
 * Deselect also starts the countdown after the last move, so Update can still find a mark lit by
 * that wave before it calls the level lost. Results, counts and sounds go to the flow passed to
 * Begin, and without one the level plays on silently.
 */
#include "Game/Stages/GameBoardGoal.h"

#include "Game/Board/BoardPiece.h"
#include "Game/Board/GridBoard.h"
#include "Game/Board/GridCell.h"
#include "Game/Framework/ColorFader.h"
#include "Game/GameImage.h"
#include "Game/Stages/GameStageFlow.h"
#include "Managed/Engine/CoreModule/Application.h"
#include "Managed/Engine/CoreModule/Transform.h"
#include "Managed/Engine/Physics2DModule/Physics2D.h"

namespace Game {

using Managed::OrvanEngine::Time;
using Managed::OrvanEngine::Vector3;

namespace {

// The effect a wave of this mode shows on the cell as it stands now (an occupied cell has one for every mode).
Ref<ColorFader> EffectFor(Ref<GridCell> cell, int32_t mode) {
    // Stays null when the cell's table has no entry for the mode. The caller then gets a null
    // fader, which Showing reads as not reached.
    Ref<Managed::OrvanEngine::GameObject> effect;
    if (cell->disabled)
        cell->disabledEffectByMode->TryGetValue(mode, effect);
    else if (cell->empty)
        cell->emptyEffectByMode->TryGetValue(mode, effect);
    else
        effect = cell->occupiedEffect;
    return effect ? effect->GetComponent<ColorFader>() : Ref<ColorFader>();
}

// Fading in and past its start delay: the wave has reached the cell.
bool Showing(Ref<ColorFader> fader) {
    // With a delayed start of 0.3 seconds, a fader 0.1 seconds into its delay is not showing yet;
    // at 0.3 it is.
    return fader && fader->fadingIn && !(fader->delayedStart && fader->startDelay > fader->delayElapsed);
}

}  // namespace

void GameBoardGoal::ctor() {
    // Starting values; -1 in pulsingCell means no cell is followed yet, and a negative endIn means
    // no countdown is running.
    moveLimit = 1;
    pulsingCell = -1;
    endIn = -1.0f;
    MonoBehaviour::ctor();
}

Ref<GridBoard> GameBoardGoal::Grid() { return board ? board->GetComponent<GridBoard>() : Ref<GridBoard>(); }

// Resets everything a former attempt or another level left on the shared board, so it serves a
// first start and a retry alike.
void GameBoardGoal::Begin(Ref<GameStageFlow> by) {
    flow = by;
    Ref<GridBoard> grid = Grid();
    if (!grid || !targets) return;
    grid->get_transform()->set_position(get_transform()->get_position() + boardOffset);
    for (int32_t i = 0; i < GridBoard::CellCount; ++i) {
        Ref<GridCell> cell = grid->GetCell(i);
        if (cell->piece) {
            // The piece's object goes first, while the cell still refers to it; RemovePiece then
            // clears the cell's side.
            Destroy(cell->piece->get_gameObject());
            cell->RemovePiece();
        }
        cell->StopEffects();
    }
    // A level left or retried from the pause panel gets no resume, so its cells may still be
    // disabled from the pause.
    HoldTaps(false);
    // Cleared along with the colliders going on, so a drag still under way is seen as a change by
    // the next HoldForDrag and takes them off again.
    dragging = false;
    TakeCellTaps(true);
    grid->ClearHighlights();
    grid->ApplyEnabledPattern(enabledCells);
    const int32_t count = targets->Length();
    // Fresh arrays with one slot per target, so no mark starts lit and no fade history carries
    // over.
    lit = Managed::System::Array<bool>::New(count);
    wasFading = Managed::System::Array<bool>::New(count);
    lastHold = Managed::System::Array<float>::New(count);
    lastDelay = Managed::System::Array<float>::New(count);
    touchedBeside = Managed::System::Array<bool>::New(count);
    for (int32_t i = 0; marks && i < marks->Length(); ++i)
        if ((*marks)[i]) (*marks)[i]->SetActive(true);
    movesLeft = moveLimit;
    litCount = 0;
    endIn = -1.0f;
    pulsingCell = -1;
    lastPulse = 0.0f;
    // Set once the arrays and counters are ready, since Update and Deselect do nothing until then.
    playing = true;
    if (flow) flow->ShowGoal(Status());
}

// Charges one move for a fired wave. With one move left, the count drops to 0, the countdown
// starts at LastWaveSeconds and the colliders go off.
void GameBoardGoal::Deselect() {
    if (!playing || movesLeft <= 0) return;
    --movesLeft;
    if (movesLeft == 0) {
        endIn = LastWaveSeconds;
        TakeCellTaps(false);
    }
    if (flow) {
        flow->ShowGoal(Status());
        flow->Say(("a wave fired, " + std::to_string(movesLeft) + (movesLeft == 1 ? " move left" : " moves left")).c_str());
    }
}

// Refuses with a log line when no move or no tapped empty cell is left. No move is charged here:
// tapping the cell again below fires the wave, and Deselect counts it.
void GameBoardGoal::PlacePiece(int32_t kind) {
    Ref<GridBoard> grid = Grid();
    if (!playing || !grid || !flow) return;
    if (movesLeft <= 0) {
        flow->Say("no move left for a piece");
        return;
    }
    if (!grid->AnySelectedEmpty()) {
        flow->Say("no tapped empty cell for a piece");
        return;
    }
    Ref<BoardPiece> piece = board->GetComponent<ModeController>()->PlacePiece(kind);
    flow->Cue(flow->pieceCue, "piece");
    flow->Say(("a piece of kind " + std::to_string(kind) + " on cell " + std::to_string(piece->cellIndex)).c_str());
    // Tapped again, the cell fires the wave its new piece steers.
    grid->GetSelectedCell()->Select();
}

void GameBoardGoal::HoldTaps(bool held) {
    Ref<GridBoard> grid = Grid();
    if (!grid) return;
    // This switches the cell scripts, while TakeCellTaps switches their colliders. The two are
    // independent, so ending a pause does not give taps back to a level whose moves are spent.
    for (int32_t i = 0; i < GridBoard::CellCount; ++i) grid->GetCell(i)->set_enabled(!held);
}

void GameBoardGoal::TakeCellTaps(bool on) {
    Ref<GridBoard> grid = Grid();
    if (!grid) return;
    for (int32_t i = 0; i < GridBoard::CellCount; ++i)
        if (Ref<Managed::OrvanEngine::Collider2D> shape = grid->GetCell(i)->GetComponent<Managed::OrvanEngine::Collider2D>())
            shape->set_enabled(on);
}

void GameBoardGoal::HoldForDrag(bool on) {
    // The flow calls this each frame, so only a change of state walks the cells.
    if (on == dragging) return;
    dragging = on;
    // The end of a drag gives the colliders back only while moves remain; after the last move they
    // stay off.
    TakeCellTaps(!on && playing && movesLeft > 0);
}

void GameBoardGoal::Update() {
    Ref<GridBoard> grid = Grid();
    if (!playing || !grid || !targets) return;
    // The selected cell's pulse timer goes back up when it starts a wave.
    for (int32_t i = 0; i < GridBoard::CellCount; ++i) {
        Ref<GridCell> cell = grid->GetCell(i);
        if (!cell->selected) continue;
        // Another cell was selected: the comparison starts again from 0, so the old cell's timer
        // cannot hide the new one's first rise.
        if (i != pulsingCell) {
            pulsingCell = i;
            lastPulse = 0.0f;
        }
        // A timer going from 0.1 back up to 0.8 means a new wave and sounds the cue; going from
        // 0.8 to 0.7 is the normal run down.
        if (cell->pulseTimer > lastPulse && flow) flow->Cue(flow->spreadCue, "spread");
        lastPulse = cell->pulseTimer;
        break;
    }
    for (int32_t t = 0; t < targets->Length(); ++t) {
        // A lit mark stays lit, even after its effect fades out, and is not counted twice.
        if ((*lit)[t]) continue;
        if (!Reached(t)) continue;
        (*lit)[t] = true;
        ++litCount;
        if (marks && t < marks->Length() && (*marks)[t]) (*marks)[t]->SetActive(false);
        if (flow) {
            flow->ShowGoal(Status());
            flow->Say(("cell " + std::to_string((*targets)[t]) + " lit, " + std::to_string(litCount) + " of " +
                       std::to_string(targets->Length()))
                          .c_str());
        }
    }
    // Tested before the countdown, so a mark lit in the very frame the time runs out still wins.
    if (litCount == targets->Length()) {
        playing = false;
        if (flow) flow->OnGoalReached();
        return;
    }
    // Negative means moves remain. Otherwise the 1.2 seconds run down in game time, so a pause
    // with the time scale at 0 holds them.
    if (endIn < 0.0f) return;
    endIn -= Time::get_deltaTime();
    if (endIn > 0.0f) return;
    playing = false;
    if (flow) flow->LoseBecause("No move left, and a ring is still unlit.");
}

// An ordinary mark only needs its mode's effect showing. A BesideMode mark keeps a history from
// frame to frame, so it has to be polled every frame for a restart to be noticed.
bool GameBoardGoal::Reached(int32_t t) {
    Ref<GridCell> cell = Grid()->GetCell((*targets)[t]);
    if ((*modes)[t] != BesideMode) return Showing(EffectFor(cell, (*modes)[t]));
    // Without a piece the history is dropped, so the first fade of a piece placed later counts as
    // a restart.
    if (cell->disabled || cell->empty || !cell->occupiedEffect) {
        (*wasFading)[t] = false;
        (*touchedBeside)[t] = false;
        return false;
    }
    Ref<ColorFader> fader = cell->occupiedEffect->GetComponent<ColorFader>();
    if (!fader) return false;
    // A restart starts the fade again from a full hold and no delay run; a wave asks for it as it passes.
    const bool restarted = fader->fadingIn && (!(*wasFading)[t] || fader->holdLeft > (*lastHold)[t] ||
                                                  fader->delayElapsed < (*lastDelay)[t]);
    // Judged only at the restart and then kept: a hold that jumps from 0.1 to 0.5 is a new wave,
    // and the frames after it keep the answer while the delay runs.
    if (restarted) (*touchedBeside)[t] = !OnWaveLine(cell->index);
    (*wasFading)[t] = fader->fadingIn;
    (*lastHold)[t] = fader->holdLeft;
    (*lastDelay)[t] = fader->delayElapsed;
    return (*touchedBeside)[t] && Showing(fader);
}

// For a selected cell in row 2, column 3 with a piece of kind 1, a cell elsewhere in row 2 is on
// the line and one in column 3 is not. With no piece, both are.
bool GameBoardGoal::OnWaveLine(int32_t index) {
    Ref<GridBoard> grid = Grid();
    for (int32_t i = 0; i < GridBoard::CellCount; ++i) {
        Ref<GridCell> origin = grid->GetCell(i);
        if (!origin->selected) continue;
        const bool row = GridBoard::RowOf(i) == GridBoard::RowOf(index);
        const bool column = GridBoard::ColumnOf(i) == GridBoard::ColumnOf(index);
        const int32_t kind = origin->empty || !origin->piece ? 0 : origin->piece->kind;
        if (kind == 1 || kind == 3) return row;
        if (kind == 2 || kind == 4) return column;
        return row || column;
    }
    // No wave to tell by: the restart is not counted as one passing beside.
    return true;
}

// Builds the two-line HUD text, for example the goal text and below it "1 of 3 lit, 2 moves left".
std::string GameBoardGoal::Status() {
    const std::string text = goalText ? goalText->ToUtf8() : std::string();
    const int32_t count = targets ? targets->Length() : 0;
    return text + "\n" + std::to_string(litCount) + " of " + std::to_string(count) + " lit, " + std::to_string(movesLeft) +
           (movesLeft == 1 ? " move left" : " moves left");
}

ZORBEL_CLASS_BEGIN(GameBoardGoal, "", "GameBoardGoal", GameImage)
    ZORBEL_FIELD(flow, zorbel::kPrivate)
    ZORBEL_FIELD(board, zorbel::kPublic)
    ZORBEL_FIELD(boardOffset, zorbel::kPublic)
    ZORBEL_FIELD(enabledCells, zorbel::kPublic)
    ZORBEL_FIELD(targets, zorbel::kPublic)
    ZORBEL_FIELD(modes, zorbel::kPublic)
    ZORBEL_FIELD(marks, zorbel::kPublic)
    ZORBEL_FIELD(moveLimit, zorbel::kPublic)
    ZORBEL_FIELD(goalText, zorbel::kPublic)
    ZORBEL_FIELD(movesLeft, zorbel::kPrivate)
    ZORBEL_FIELD(litCount, zorbel::kPrivate)
    ZORBEL_FIELD(lit, zorbel::kPrivate)
    ZORBEL_FIELD(playing, zorbel::kPrivate)
    ZORBEL_FIELD(dragging, zorbel::kPrivate)
    ZORBEL_FIELD(endIn, zorbel::kPrivate)
    ZORBEL_FIELD(lastPulse, zorbel::kPrivate)
    ZORBEL_FIELD(pulsingCell, zorbel::kPrivate)
    ZORBEL_FIELD(wasFading, zorbel::kPrivate)
    ZORBEL_FIELD(lastHold, zorbel::kPrivate)
    ZORBEL_FIELD(lastDelay, zorbel::kPrivate)
    ZORBEL_FIELD(touchedBeside, zorbel::kPrivate)
    ZORBEL_METHOD(Deselect, zorbel::kPublic)
    ZORBEL_METHOD(Update, zorbel::kPrivate)
ZORBEL_CLASS_END()

void RegisterGameBoardGoal(zorbel::ImageBuilder& b) { b.Add<GameBoardGoal>(); }

}  // namespace Game
