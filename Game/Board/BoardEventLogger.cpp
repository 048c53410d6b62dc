/*
 * Writes the board's selections, emptiness changes and lit-cell count to the debug log under one
 * common prefix, reading them from the GridBoard on its own object. The cell callbacks log at
 * once, while Update compares each frame's lit count with the last one and logs the difference.
 * CountLitCells walks the effects in a fixed order and WalkedFader caches a fader for each place
 * in that walk, so the two depend on each other's numbering. At configured frames Update also
 * enables all cells and logs the layout.
 */
#include "Game/Board/BoardEventLogger.h"

#include <algorithm>
#include <cstdio>

#include "Game/Board/BoardPiece.h"
#include "Game/Board/GridBoard.h"
#include "Game/Board/GridCell.h"
#include "Game/Framework/ColorFader.h"
#include "Game/GameImage.h"
#include "Managed/Engine/AnimationModule/Animator.h"
#include "Managed/Engine/CoreModule/Application.h"
#include "Managed/Engine/CoreModule/Debug.h"
#include "Managed/Engine/CoreModule/Renderers.h"
#include "Managed/Engine/CoreModule/Transform.h"

namespace Game {

using Managed::OrvanEngine::Vector3;

namespace {

std::string PositionText(Vector3 p) {
    char text[64];
    // Four fixed decimals, so 1.23456 is written as 1.2346. Text beyond the buffer is cut off by
    // snprintf rather than written past its end.
    std::snprintf(text, sizeof text, "(%.4f, %.4f, %.4f)", static_cast<double>(p.x), static_cast<double>(p.y),
        static_cast<double>(p.z));
    return text;
}

// A delayed fader counts as lit from the moment its delay is used up: with startDelay 0.5 it is
// dark at delayElapsed 0.4 and lit at 0.5. A missing fader is not lit.
bool IsLit(Ref<ColorFader> fader) {
    return fader && fader->fadingIn && (!fader->delayedStart || fader->startDelay <= fader->delayElapsed);
}

}  // namespace

void BoardEventLogger::Write(const std::string& text) {
    Managed::OrvanEngine::Debug::Log(Managed::System::String::FromUtf8(Prefix + text));
}

Ref<GridBoard> BoardEventLogger::Board() { return GetComponent<GridBoard>(); }

// Names the first selected cell in index order; further selected cells are not mentioned. Places
// without a cell object are skipped.
std::string BoardEventLogger::SelectedCellText() {
    Ref<GridBoard> board = Board();
    if (!board) return "no board";
    for (int32_t i = 0; i < GridBoard::CellCount; ++i) {
        Ref<GameObject> cell = board->cells[i];
        if (cell && cell->GetComponent<GridCell>()->selected) return "cell " + std::to_string(i);
    }
    return "no cell";
}

// Describes the first selected cell and stops. Without a board or a selection it writes nothing.
void BoardEventLogger::WriteHighlight() {
    Ref<GridBoard> board = Board();
    for (int32_t i = 0; board && i < GridBoard::CellCount; ++i) {
        Ref<GridCell> cell = board->GetCell(i);
        if (!cell || !cell->selected) continue;
        Ref<Managed::OrvanEngine::Animator> animator =
            cell->animatorHolder->GetComponentInChildren<Managed::OrvanEngine::Animator>();
        Write("cell " + std::to_string(i) + " highlight " + (cell->highlight->get_activeSelf() ? "shown" : "hidden") +
              ", animator " +
              (animator ? animator->get_gameObject()->get_name()->ToUtf8() +
                              (animator->get_hasBoundPlayables() ? " with" : " without") + " bound playables"
                        : std::string("none")));
        return;
    }
}

void BoardEventLogger::OnEmptyCellSelected() {
    Write(SelectedCellText() + " selected, empty");
    WriteHighlight();
    // The request comes last, because it can fill the very cell that the lines above log as empty.
    if (requestKind > 0) ModeController::get_Instance()->RequestPiece(requestKind);
}

void BoardEventLogger::OnCellEmptiness(bool isEmpty) {
    Write(SelectedCellText() + (isEmpty ? " empty" : " occupied"));
}

// Avoids a component search for each effect in each frame. place is the effect's position in the
// whole walk, not within its cell.
Ref<ColorFader> BoardEventLogger::WalkedFader(int32_t place, Ref<GameObject> effect) {
    using Managed::System::Array;
    if (!walkedEffects || place >= walkedEffects->Length()) {
        // Grows to twice the place asked for, and to 64 at least: place 0 allocates 64 entries,
        // place 64 then allocates 128. Doubling keeps the copying below rare.
        const int32_t length = std::max(2 * place, 64);
        Ref<Array<Ref<GameObject>>> effects = Array<Ref<GameObject>>::New(length);
        Ref<Array<Ref<ColorFader>>> faders = Array<Ref<ColorFader>>::New(length);
        for (int32_t i = 0; walkedEffects && i < walkedEffects->Length(); ++i) {
            (*effects)[i] = (*walkedEffects)[i];
            (*faders)[i] = (*walkedFaders)[i];
        }
        walkedEffects = effects;
        walkedFaders = faders;
    }
    // A fader stays the first on its object while it lives: components are only ever added after it.
    Ref<ColorFader> fader = (*walkedFaders)[place];
    // The entry is reused while the same object stands at this place and its fader lives. An
    // effect without a fader is searched again on each visit, since the cached null looks the same
    // as a lost one.
    if ((*walkedEffects)[place].Object() != effect.Object() || !fader) {
        fader = effect->GetComponent<ColorFader>();
        (*walkedEffects)[place] = effect;
        (*walkedFaders)[place] = fader;
    }
    return fader;
}

int32_t BoardEventLogger::CountLitCells() {
    Ref<GridBoard> board = Board();
    if (!board) return 0;
    int32_t lit = 0;
    // Runs on across cells: with 3 effects in the first cell and 2 in the second, the third cell's
    // effects start at place 5.
    int32_t place = 0;
    for (int32_t i = 0; i < GridBoard::CellCount; ++i) {
        Ref<GameObject> cell = board->cells[i];
        if (!cell) continue;
        Ref<CellEffectList> effects = cell->GetComponent<GridCell>()->allEffects;
        const int32_t count = effects->get_Count();
        for (int32_t e = 0; e < count; ++e) {
            Ref<GameObject> effect = effects->get_Item(e);
            // One lit effect is enough for the cell. A null effect is skipped but still uses up
            // its place.
            if (effect && IsLit(WalkedFader(place + e, effect))) {
                ++lit;
                break;
            }
        }
        // Each effect keeps its place from frame to frame, whichever effect ended the cell's walk.
        place += count;
    }
    return lit;
}

// Looks at the sprite alpha of all effects, lit or not, and gives 0 when there is no board or no
// renderer.
float BoardEventLogger::BrightestEffect() {
    Ref<GridBoard> board = Board();
    float brightest = 0.0f;
    for (int32_t i = 0; board && i < GridBoard::CellCount; ++i) {
        Ref<GameObject> cell = board->cells[i];
        if (!cell) continue;
        Ref<CellEffectList> effects = cell->GetComponent<GridCell>()->allEffects;
        for (int32_t e = 0; e < effects->get_Count(); ++e) {
            Ref<GameObject> effect = effects->get_Item(e);
            Ref<Managed::OrvanEngine::SpriteRenderer> renderer =
                effect ? effect->GetComponent<Managed::OrvanEngine::SpriteRenderer>() : nullptr;
            if (renderer) brightest = std::max(brightest, renderer->get_color().a);
        }
    }
    return brightest;
}

void BoardEventLogger::Update() {
    const int32_t frame = Managed::OrvanEngine::Time::get_frameCount();
    const int32_t lit = CountLitCells();
    // Logging on change keeps a steady board silent, and the costlier search for the brightest
    // effect runs on those frames alone.
    if (lit != litCells) {
        litCells = lit;
        char brightest[32];
        std::snprintf(brightest, sizeof brightest, "%.3f", static_cast<double>(BrightestEffect()));
        Write("frame " + std::to_string(frame) + ", " + std::to_string(lit) + " cells lit, brightest effect alpha " +
              brightest);
    }
    // The lit count was taken above, so what enabling does to it can show in the next frame at the
    // earliest. If both frame settings are equal, the layout is logged after the cells are
    // enabled.
    if (enableFrame > 0 && frame == enableFrame) {
        Board()->EnableAll();
        Write("frame " + std::to_string(frame) + ", every cell enabled");
    }
    if (reportFrame > 0 && frame == reportFrame) LogLayout();
}

void BoardEventLogger::LogLayout() {
    Ref<GridBoard> board = Board();
    int32_t built = 0;
    for (int32_t i = 0; i < GridBoard::CellCount; ++i)
        if (board->cells[i]) ++built;
    // The distance from cell 0 to cell 8 covers eight steps, so a difference of 8 units means a
    // spacing of 1.
    Write(std::to_string(built) + " cells; cell 0 at " + PositionText(board->GetCellPosition(0)) + ", cell 8 at " +
          PositionText(board->GetCellPosition(8)) + ", cell 80 at " + PositionText(board->GetCellPosition(80)));
    for (int32_t i = 0; i < GridBoard::CellCount; ++i) {
        Ref<GridCell> cell = board->GetCell(i);
        // Silent when the stored index agrees with the cell's place on the board, so a line here
        // means that they differ.
        if (cell->index != i) Write("cell " + std::to_string(i) + " has index " + std::to_string(cell->index));
        if (Ref<BoardPiece> piece = cell->piece) {
            Ref<Managed::OrvanEngine::Sprite> icon =
                piece->kindIcon->GetComponent<Managed::OrvanEngine::SpriteRenderer>()->get_sprite();
            // The cell number is the place in this loop, not the piece's own cellIndex.
            Write("cell " + std::to_string(i) + " holds a piece of kind " + std::to_string(piece->kind) + " at " +
                  PositionText(piece->get_transform()->get_position()) + ", icon " +
                  (icon ? icon->get_name()->ToUtf8() : std::string("none")));
        }
    }
}

// The two walk caches are not registered; WalkedFader builds them again whenever they are null.
ZORBEL_CLASS_BEGIN(BoardEventLogger, "", "BoardEventLogger", GameImage)
    ZORBEL_FIELD(reportFrame, zorbel::kPublic)
    ZORBEL_FIELD(enableFrame, zorbel::kPublic)
    ZORBEL_FIELD(requestKind, zorbel::kPublic)
    ZORBEL_FIELD(litCells, zorbel::kPrivate)
    ZORBEL_METHOD(Update, zorbel::kPrivate)
    ZORBEL_METHOD(OnEmptyCellSelected, zorbel::kPublic)
    ZORBEL_METHOD(OnCellEmptiness, zorbel::kPublic)
    ZORBEL_METHOD(LogLayout, zorbel::kPublic)
    ZORBEL_METHOD(CountLitCells, zorbel::kPublic)
    ZORBEL_METHOD(BrightestEffect, zorbel::kPublic)
ZORBEL_CLASS_END()

}  // namespace Game
