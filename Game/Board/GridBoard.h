// The 9 x 9 board: builds its cells from a prefab, addresses them by row * 9 + column, answers queries over their
// flags, applies cell patterns and editing taps, and runs the spread: a wave of cell effects from one cell along
// its row, its column or all four directions, one step every StepDelay seconds.
#pragma once
#include <cstdint>

#include "Managed/Engine/CoreModule/GameObject.h"
#include "Managed/Engine/CoreModule/SerializationTypes.h"
#include "Zorbel/Corlib/Array.h"

namespace Game {

using zorbel::Ref;
class GridCell;

class GridBoard final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(GridBoard, Managed::OrvanEngine::MonoBehaviour)
    static constexpr int32_t Size = 9;
    static constexpr int32_t CellCount = 81;
    static constexpr float Spacing = 0.89f;
    static inline float StepDelay = 0.05f;

    Ref<Managed::OrvanEngine::GameObject> cellPrefab;
    Ref<Managed::System::Array<Ref<Managed::OrvanEngine::GameObject>>> cells;
    // The cell requests (triggers and touches) the last spread issued.
    int32_t spreadRequests;

    void ctor();
    void Start() { BuildBoard(); }
    void BuildBoard() { BuildGrid(Size, Size); }
    void BuildGrid(int32_t rows, int32_t columns);

    static int32_t RowOf(int32_t index) { return index / Size; }
    static int32_t ColumnOf(int32_t index) { return index % Size; }
    static int32_t IndexOf(int32_t column, int32_t row) { return row * Size + column; }
    static float DelayFor(int32_t distance) { return StepDelay * static_cast<float>(distance); }

    Ref<GridCell> GetCell(int32_t index);
    Managed::OrvanEngine::Vector3 GetCellPosition(int32_t index);
    void SelectCell(int32_t index);

    void Spread(int32_t index);
    void TriggerAt(int32_t column, int32_t row, int32_t distance, int32_t mode);
    void TouchAt(int32_t column, int32_t row, int32_t distance);
    void TouchPair(bool vertical, int32_t column, int32_t row, int32_t distance);

    Ref<GridCell> GetSelectedCell();
    bool AnySelectedEmpty();
    bool AllEmpty();
    bool AnyPlayerPiece();
    bool AnyOtherPiece();
    bool AnyEnabledOccupied();
    int32_t CountEnabled();
    Ref<GridCell> FindPlayerCellOrFirstEnabled();
    Ref<Managed::System::String> ListFreeCells();

    void ClearHighlights();
    void ReportIfNotAllEmpty();
    void MarkSelectedOccupied();
    void RemoveSelectedPieces();
    void OnRemoveSelectedPieces() { RemoveSelectedPieces(); }
    void DisableAll();
    void EnableAll();
    void OnEnableAll() { EnableAll(); }
    void MarkAllEmpty();
    void RemovePlayerPieces();
    void ApplyDisabledPattern(Ref<Managed::System::String> text);
    void ApplyEnabledPattern(Ref<Managed::System::String> text);
    void ToggleCell(int32_t index);
    void AnnounceAndSelect();

    // Comma-separated cell indices; empty pieces are skipped, a value outside 0..80 raises.
    static Ref<Managed::System::Array<int32_t>> ParseCellList(Ref<Managed::System::String> text);

private:
    template<class F>
    void ForEachCell(F&& f);
};

}  // namespace Game
