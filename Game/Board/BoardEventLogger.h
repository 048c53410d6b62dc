// A level's log of its board, for replays to compare: the cell selections and emptiness changes as the board
// announces them, every frame in which the number of cells with a visible spread effect changes (with the brightest
// effect's alpha, as its renderer shows it), and at one fixed
// frame the cells' positions and the pieces they hold. Each empty-cell selection also tells whether the cell's
// highlight shows and which animator its holder's children carry. Until a level's flow and piece menu drive the board in the
// level stage, it stands in for both when asked: it enables every cell at one frame and requests a piece of one kind
// whenever an empty cell is selected.
#pragma once
#include <cstdint>
#include <string>

#include "Managed/Engine/CoreModule/GameObject.h"

namespace Game {

class ColorFader;
class GridBoard;

class BoardEventLogger final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(BoardEventLogger, Managed::OrvanEngine::MonoBehaviour)
    // The frame whose board layout is logged; none when 0 or below.
    int32_t reportFrame;
    // The frame at which every cell is enabled; none when 0 or below.
    int32_t enableFrame;
    // The kind requested on each empty-cell selection; none when 0 or below.
    int32_t requestKind;
    int32_t litCells;
    // What the per-frame lit count found at each place of its walk over the cells' effects (in walk order): the
    // effect object and its fader, looked up again when another object stands at the place or the fader is gone.
    zorbel::Ref<Managed::System::Array<zorbel::Ref<Managed::OrvanEngine::GameObject>>> walkedEffects;
    zorbel::Ref<Managed::System::Array<zorbel::Ref<ColorFader>>> walkedFaders;

    static constexpr const char* Prefix = "Board: ";

    void Update();
    void OnEmptyCellSelected();
    void OnCellEmptiness(bool isEmpty);
    // The board's 81 cells: three corner positions and every piece with its kind and cell.
    void LogLayout();
    // Cells with at least one effect fading in past its start delay.
    int32_t CountLitCells();
    // The highest alpha any cell effect's sprite renderer shows now.
    float BrightestEffect();

private:
    void Write(const std::string& text);
    std::string SelectedCellText();
    void WriteHighlight();
    zorbel::Ref<GridBoard> Board();
    // The fader of effect, the walk's place-th: the first ColorFader on it, as a search would find it.
    zorbel::Ref<ColorFader> WalkedFader(int32_t place, zorbel::Ref<Managed::OrvanEngine::GameObject> effect);
};

}  // namespace Game
