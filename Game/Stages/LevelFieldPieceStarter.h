// The level's field piece: at one frame the starter asks the mode controller for a piece of the field kind on one
// cell, gives it its duration and starts its run, as a level's start does for every piece, and keeps it on its cell. It then logs the frames
// at which the piece's field starts and stops sounding, with its particle systems' emission rate and live particles,
// so a run's frames and wave output can be read against them. At the same frame it disables one more cell and logs
// the frame at which that cell shows its denied feedback, as a tap on it does.
#pragma once
#include <cstdint>

#include "Game/Board/BoardPiece.h"
#include "Game/Board/ForceFieldElements.h"
#include "Game/Board/GridCell.h"

namespace Game {

using zorbel::Ref;

class FieldPieceStarter final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(FieldPieceStarter, Managed::OrvanEngine::MonoBehaviour)
    int32_t placeFrame;
    int32_t cellIndex;
    int32_t pieceKind;
    float runDuration;
    int32_t deniedCellIndex;
    Ref<BoardPiece> piece;
    Ref<GridCell> deniedCell;
    bool sounding;
    bool denied;

    void Update();

private:
    void WatchDeniedCell();
    void Report(Ref<ForceField> field, const char* what);
};

void RegisterLevelFieldPieceStarter(zorbel::ImageBuilder& b);

}  // namespace Game
