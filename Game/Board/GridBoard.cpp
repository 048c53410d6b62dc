/*
 * Builds the grid of cell objects and works on them through their GridCell components, reading and
 * changing the flags the cells hold. Queries and bulk changes go through one visitor loop,
 * ForEachCell, which runs in index order and can stop early. Spread turns a cell index into timed
 * Trigger and Touch requests, and the cells decide for themselves how to answer. BuildGrid must
 * have filled the cells array before a lookup, a query or a pattern is used. Pattern texts pass
 * through ParseCellList, which checks them before a cell is changed.
 */
#include "Game/Board/GridBoard.h"

#include <cerrno>
#include <cstdlib>
#include <string>

#include "Game/Board/BoardText.h"
#include "Game/Board/GridCell.h"
#include "Game/Flow/GameDirector.h"
#include "Game/Framework/EventBroadcaster.h"
#include "Game/Framework/GameStrings.h"
#include "Game/GameImage.h"
#include "Managed/Engine/CoreModule/Transform.h"
#include "Zorbel/Exception.h"

namespace Game {

using Managed::OrvanEngine::RaiseOrvanException;
using Managed::OrvanEngine::Transform;
using Managed::OrvanEngine::Vector3;
using Managed::System::String;
using CellArray = Managed::System::Array<Ref<GameObject>>;
using IndexArray = Managed::System::Array<int32_t>;

namespace {

// 8 is the last row or column, so 9 becomes 8 and -1 becomes 0.
int32_t Clamp8(int32_t v) { return v < 0 ? 0 : (v > 8 ? 8 : v); }

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// The runtime's decimal integer parse: optional surrounding white space and sign, digits only.
int32_t ParseInt32(const std::string& text) {
    size_t begin = 0, end = text.size();
    while (begin < end && IsSpace(text[begin])) ++begin;
    while (end > begin && IsSpace(text[end - 1])) --end;
    // begin stays on the sign and digits moves past it, so the check covers digits alone while the
    // conversion below still sees the sign.
    size_t digits = begin;
    if (digits < end && (text[digits] == '+' || text[digits] == '-')) ++digits;
    // Also catches text of white space only and a lone sign.
    if (digits == end) zorbel::RaiseNew("System", "FormatException", "Input string was not in a correct format.");
    for (size_t i = digits; i < end; ++i)
        if (text[i] < '0' || text[i] > '9')
            zorbel::RaiseNew("System", "FormatException", "Input string was not in a correct format.");
    // strtoll sets errno on overflow but does not clear it on success, so an old ERANGE would
    // otherwise look like a failure here.
    errno = 0;
    const long long value = std::strtoll(text.substr(begin, end - begin).c_str(), nullptr, 10);
    // ERANGE covers values beyond long long; the two comparisons cover those that fit there but
    // not in 32 bits, such as 2147483648.
    if (errno == ERANGE || value < INT32_MIN || value > INT32_MAX)
        zorbel::RaiseNew("System", "OverflowException", "Value was either too large or too small for an Int32.");
    return static_cast<int32_t>(value);
}

}  // namespace

// The 81 slots exist from construction but hold no cell until BuildGrid runs.
void GridBoard::ctor() {
    cells = CellArray::New(CellCount);
    MonoBehaviour::ctor();
}

// Numbers the cells row by row. The array has 81 slots, and RowOf, ColumnOf and IndexOf assume
// rows of 9, so a grid of another width would not match those helpers.
void GridBoard::BuildGrid(int32_t rows, int32_t columns) {
    int32_t base = 0;
    for (int32_t r = 0; r < rows; ++r) {
        for (int32_t c = 0; c < columns; ++c) {
            Ref<GameObject> clone = Object::Instantiate<GameObject>(cellPrefab);
            clone->get_transform()->set_parent(get_transform());
            const Vector3 board = get_transform()->get_position();
            const Vector3 own = clone->get_transform()->get_position();
            // The prefab's own position acts as an offset from the board's. Columns go right and
            // rows go down: cell 10, in row 1 and column 1, lies 0.89 right of cell 0 and 0.89
            // below it.
            const Managed::OrvanEngine::Vector2 at{static_cast<float>(c) * Spacing + (board.x + own.x),
                (board.y + own.y) - static_cast<float>(r) * Spacing};
            clone->get_transform()->set_position(Vector3{at.x, at.y, 0.0f});
            // Replaces the -1 set by the cell's constructor. Spread, the record and the
            // index-filtered cell methods rely on it matching the array slot.
            clone->GetComponent<GridCell>()->index = base + c;
            cells[base + c] = clone;
        }
        if (columns > 0) base += columns;
    }
}

// The index must be 0..80; it is not checked here. Callers with computed coordinates clamp them
// first.
Ref<GridCell> GridBoard::GetCell(int32_t index) { return cells[index]->GetComponent<GridCell>(); }

Vector3 GridBoard::GetCellPosition(int32_t index) { return cells[index]->get_transform()->get_position(); }

void GridBoard::SelectCell(int32_t index) { GetCell(index)->Select(); }

// The origin decides the shape: an empty cell sends the wave in four directions, and an occupied
// one sends a lane in the direction given by its piece's kind, touching the cells on both sides.
// For index 40, row 4 and column 4, reach is 5, so the steps run from d = 0 to 5 and the last is
// delayed by 0.25 seconds.
void GridBoard::Spread(int32_t index) {
    const int32_t row = RowOf(index);
    const int32_t column = ColumnOf(index);
    // 9 - column and 9 - row, not 8 - ...: a spread runs one step past the far edge, clamped onto it.
    const int32_t reach = std::max(std::max(Size - column, column), std::max(Size - row, row));
    // Counts requests, not visible effects: cells may ignore a request. From index 40 an empty
    // origin issues 6 * 4 = 24 and a directed one 6 * 3 = 18.
    spreadRequests = 0;
    for (int32_t d = 0; d <= reach; ++d) {
        // A direction that meets its edge before reach is used up stays on the edge cell, which is
        // then asked again with growing delays.
        const int32_t right = Clamp8(column + d);
        const int32_t left = Clamp8(column - d);
        const int32_t up = Clamp8(row - d);
        const int32_t down = Clamp8(row + d);
        Ref<GridCell> origin = GetCell(row * Size + column);
        if (origin->empty) {
            // The last argument is the effect mode, a key of the maps filled in GridCell::Start: 0
            // up, 1 down, 2 left, 3 right, 4 all directions. At d = 0 the four calls address the
            // origin itself.
            TriggerAt(left, row, d, 4);
            TriggerAt(column, up, d, 4);
            TriggerAt(right, row, d, 4);
            TriggerAt(column, down, d, 4);
            continue;
        }
        // A non-empty origin must hold a piece, as its kind is read without a check. Kinds outside
        // 1..4 send nothing.
        switch (origin->piece->kind) {
            case 1:
                TriggerAt(right, row, d, 3);
                TouchAt(right, row - 1, d);
                TouchAt(right, row + 1, d);
                break;
            case 2:
                TriggerAt(column, down, d, 1);
                TouchAt(column - 1, down, d);
                TouchAt(column + 1, down, d);
                break;
            case 3:
                TriggerAt(left, row, d, 2);
                TouchAt(left, row - 1, d);
                TouchAt(left, row + 1, d);
                break;
            case 4:
                TriggerAt(column, up, d, 0);
                TouchAt(column - 1, up, d);
                TouchAt(column + 1, up, d);
                break;
            default: break;
        }
    }
}

// Does not clamp, unlike TouchAt: column and row must already be within 0..8.
void GridBoard::TriggerAt(int32_t column, int32_t row, int32_t distance, int32_t mode) {
    ++spreadRequests;
    GetCell(IndexOf(column, row))->Trigger(mode, DelayFor(distance));
}

// Clamps because callers pass neighbours such as row - 1. On row 0 that gives -1, which falls back
// onto row 0, the lane itself.
void GridBoard::TouchAt(int32_t column, int32_t row, int32_t distance) {
    ++spreadRequests;
    GetCell(IndexOf(Clamp8(column), Clamp8(row)))->Touch(DelayFor(distance));
}

// The vertical flag describes where the neighbours lie, not the direction of travel: true takes
// the cells above and below.
void GridBoard::TouchPair(bool vertical, int32_t column, int32_t row, int32_t distance) {
    if (vertical) {
        TouchAt(column, row - 1, distance);
        TouchAt(column, row + 1, distance);
    } else {
        TouchAt(column - 1, row, distance);
        TouchAt(column + 1, row, distance);
    }
}

// Visits the cells from 0 to 80 until the visitor returns true. Visitors that must see the whole
// board therefore return false.
template<class F>
void GridBoard::ForEachCell(F&& f) {
    for (int32_t i = 0; i < CellCount; ++i)
        if (f(GetCell(i))) return;
}

// Returns the selected cell with the lowest index and raises when there is none, so the result
// need not be checked for null.
Ref<GridCell> GridBoard::GetSelectedCell() {
    Ref<GridCell> found;
    ForEachCell([&](Ref<GridCell> cell) { return cell->selected ? (found = cell, true) : false; });
    if (!found) RaiseOrvanException(BoardText::NoSelectedCellMessage);
    return found;
}

bool GridBoard::AnySelectedEmpty() {
    bool any = false;
    // Assigning on every visit is enough: the first true ends the loop, so a later cell cannot
    // overwrite it.
    ForEachCell([&](Ref<GridCell> cell) { return any = cell->selected && cell->empty; });
    return any;
}

// Looks at the flag alone and does not skip disabled cells, whose flag GridCell::Disable sets to
// false.
bool GridBoard::AllEmpty() {
    bool all = true;
    ForEachCell([&](Ref<GridCell> cell) { return !(all = cell->empty); });
    return all;
}

bool GridBoard::AnyPlayerPiece() {
    bool any = false;
    ForEachCell([&](Ref<GridCell> cell) {
        // The order of the tests matters: a disabled cell may have empty false without holding a
        // piece, so disabled is tested before the piece is read.
        return any = !cell->disabled && !cell->empty && cell->piece->kind == BoardPiece::PlayerKind;
    });
    return any;
}

bool GridBoard::AnyOtherPiece() {
    bool any = false;
    ForEachCell([&](Ref<GridCell> cell) {
        return any = !cell->disabled && !cell->empty && cell->piece->kind != BoardPiece::PlayerKind;
    });
    return any;
}

bool GridBoard::AnyEnabledOccupied() {
    bool any = false;
    ForEachCell([&](Ref<GridCell> cell) { return any = !cell->disabled && !cell->empty; });
    return any;
}

int32_t GridBoard::CountEnabled() {
    int32_t count = 0;
    ForEachCell([&](Ref<GridCell> cell) {
        if (!cell->disabled) ++count;
        return false;
    });
    return count;
}

// The player's cell wins wherever it lies. With cells 3 and 10 enabled and the player's piece on
// 10, the result is 10; without that piece it is 3.
Ref<GridCell> GridBoard::FindPlayerCellOrFirstEnabled() {
    Ref<GridCell> player;
    Ref<GridCell> firstEnabled;
    ForEachCell([&](Ref<GridCell> cell) {
        if (cell->disabled) return false;
        if (!firstEnabled) firstEnabled = cell;
        if (!cell->empty && cell->piece->kind == BoardPiece::PlayerKind) player = cell;
        return static_cast<bool>(player);
    });
    if (player) return player;
    if (!firstEnabled) RaiseOrvanException(BoardText::NoEnabledCellMessage);
    return firstEnabled;
}

// Leaves a trailing comma, as in "3,10,", which ParseCellList accepts because it skips empty
// entries. Occupied cells are listed too, as long as they are not locked.
Ref<String> GridBoard::ListFreeCells() {
    std::string text;
    ForEachCell([&](Ref<GridCell> cell) {
        if (!cell->disabled && !cell->IsLocked()) text += std::to_string(cell->index) + BoardText::ListSeparator;
        return false;
    });
    return String::FromUtf8(text);
}

// Changes the look only; the selected flags stay as they are.
void GridBoard::ClearHighlights() {
    ForEachCell([](Ref<GridCell> cell) { return cell->Unhighlight(), false; });
}

// RemovePlayerPieces schedules this method by its name, so a rename must also change
// PlayerPiecesRemovedMethod.
void GridBoard::ReportIfNotAllEmpty() {
    if (!AllEmpty()) EventBroadcaster::Send(Lit(BoardText::BoardHasPiecesEvent));
}

void GridBoard::MarkSelectedOccupied() {
    ForEachCell([](Ref<GridCell> cell) {
        if (cell->selected) cell->MarkOccupied();
        return false;
    });
}

void GridBoard::RemoveSelectedPieces() {
    ForEachCell([](Ref<GridCell> cell) {
        if (cell->selected) cell->RemovePiece();
        return false;
    });
}

void GridBoard::DisableAll() {
    ForEachCell([](Ref<GridCell> cell) { return cell->Disable(), false; });
}

void GridBoard::EnableAll() {
    ForEachCell([](Ref<GridCell> cell) { return cell->Enable(), false; });
}

// Sets the flags directly: no emptiness event is sent and the cells keep their piece references.
void GridBoard::MarkAllEmpty() {
    ForEachCell([](Ref<GridCell> cell) { return cell->empty = true, false; });
}

// The report is scheduled whether or not a piece was found: by each removal, or by the last line
// when there was none.
void GridBoard::RemovePlayerPieces() {
    bool removed = false;
    ForEachCell([&](Ref<GridCell> cell) {
        if (cell->disabled || cell->empty) return false;
        if (cell->piece->kind == BoardPiece::PlayerKind) {
            // Must come before RemovePiece, which drops the cell's reference to the piece.
            cell->piece->DestroyIfPlayer();
            cell->RemovePiece();
            Invoke(Lit(BoardText::PlayerPiecesRemovedMethod), 0.3f);
            removed = true;
        }
        return false;
    });
    if (!removed) Invoke(Lit(BoardText::PlayerPiecesRemovedMethod), 0.3f);
}

// Enables the whole board, then disables the listed cells. Enabling also unselects cells and marks
// them empty, so earlier flags of that kind are lost.
void GridBoard::ApplyDisabledPattern(Ref<String> text) {
    // Parsed before the board is touched, so a bad entry raises while the cells are still
    // unchanged.
    Ref<IndexArray> list = ParseCellList(text);
    EnableAll();
    for (int32_t index : *list) GetCell(index)->Disable();
    GridCell::SendEmptinessEvent(false);
}

// The counterpart of ApplyDisabledPattern: the listed cells end up enabled and the rest disabled.
// An empty text disables the whole board.
void GridBoard::ApplyEnabledPattern(Ref<String> text) {
    Ref<IndexArray> list = ParseCellList(text);
    DisableAll();
    for (int32_t index : *list) GetCell(index)->Enable();
    GridCell::SendEmptinessEvent(false);
}

// One tap does one of four things: opens a disabled cell, closes an empty one, takes a cell off
// the record, or records an occupied one. Recording makes IsLocked true, so the next tap on that
// cell takes it off the record again.
void GridBoard::ToggleCell(int32_t index) {
    Ref<GridCell> cell = GetCell(index);
    if (cell->disabled) {
        cell->Enable();
        cell->Select();
    } else {
        const int32_t enabled = CountEnabled();
        const bool locked = cell->IsLocked();
        // Requiring two enabled cells leaves at least one after Disable, so the search below finds
        // a cell to select instead of raising.
        if (cell->empty && !locked && enabled >= 2) {
            cell->Disable();
            // Searched after Disable, so the cell just closed cannot be chosen.
            FindPlayerCellOrFirstEnabled()->Select();
        } else if (cell->empty || locked) {
            // Reached by locked cells and by an empty cell that is the last one enabled, which
            // stays enabled.
            cell->Unrecord();
            GameDirector::CurrentProgress()->RemoveCell(index);
        } else {
            cell->Record();
            cell->Select();
            GameDirector::CurrentProgress()->AddCell(index);
        }
    }
    EventBroadcaster::Send(Lit(BoardText::CellToggledEvent));
}

// Selecting the selected cell again sets its pulse timer to 0, which brings its next spread
// forward. Raises when no cell is selected, after the event has gone out.
void GridBoard::AnnounceAndSelect() {
    EventBroadcaster::Send(Lit(BoardText::AnnounceEvent), int32_t{5});
    GetSelectedCell()->Select();
}

// Keeps the order and any duplicates: "3,,10,3" gives 3, 10, 3. An entry of spaces is not empty
// and raises a format error, while " 4 " reads as 4.
Ref<IndexArray> GridBoard::ParseCellList(Ref<String> text) {
    const std::string all = text->ToUtf8();
    Ref<IndexArray> result = IndexArray::New(0);
    size_t start = 0;
    // The bound includes the text's length, so an empty text or a trailing comma gives one last
    // empty entry, which is skipped. After the last entry start is size + 1 and the loop ends.
    while (start <= all.size()) {
        size_t comma = all.find(',', start);
        if (comma == std::string::npos) comma = all.size();
        const std::string piece = all.substr(start, comma - start);
        start = comma + 1;
        if (piece.empty()) continue;
        const int32_t value = ParseInt32(piece);
        if (value < 0 || value >= CellCount)
            RaiseOrvanException((std::string(BoardText::BadCellIndexPrefix) + piece + BoardText::BadCellIndexSuffix).c_str());
        // Managed arrays have a fixed length, so each value copies the list into one a slot
        // longer; the lists are short.
        Ref<IndexArray> grown = IndexArray::New(result->Length() + 1);
        for (int32_t i = 0; i < result->Length(); ++i) grown[i] = result[i];
        grown[result->Length()] = value;
        result = grown;
    }
    return result;
}

ZORBEL_CLASS_BEGIN(GridBoard, "", "GridBoard", GameImage)
    ZORBEL_FIELD(cellPrefab, zorbel::kPublic)
    ZORBEL_FIELD(cells, zorbel::kPrivate)
    ZORBEL_FIELD(spreadRequests, zorbel::kPrivate)
    ZORBEL_STATIC_FIELD(StepDelay, zorbel::kPublic)
    ZORBEL_METHOD(Start, zorbel::kPrivate)
    ZORBEL_METHOD(BuildBoard, zorbel::kPublic)
    ZORBEL_METHOD(BuildGrid, zorbel::kPublic)
    ZORBEL_METHOD(GetCell, zorbel::kPublic)
    ZORBEL_METHOD(GetCellPosition, zorbel::kPublic)
    ZORBEL_METHOD(SelectCell, zorbel::kPublic)
    ZORBEL_METHOD(Spread, zorbel::kPublic)
    ZORBEL_METHOD(TriggerAt, zorbel::kPublic)
    ZORBEL_METHOD(TouchAt, zorbel::kPublic)
    ZORBEL_METHOD(TouchPair, zorbel::kPublic)
    ZORBEL_METHOD(GetSelectedCell, zorbel::kPublic)
    ZORBEL_METHOD(AnySelectedEmpty, zorbel::kPublic)
    ZORBEL_METHOD(AllEmpty, zorbel::kPublic)
    ZORBEL_METHOD(AnyPlayerPiece, zorbel::kPublic)
    ZORBEL_METHOD(AnyOtherPiece, zorbel::kPublic)
    ZORBEL_METHOD(AnyEnabledOccupied, zorbel::kPublic)
    ZORBEL_METHOD(CountEnabled, zorbel::kPublic)
    ZORBEL_METHOD(FindPlayerCellOrFirstEnabled, zorbel::kPublic)
    ZORBEL_METHOD(ListFreeCells, zorbel::kPublic)
    ZORBEL_METHOD(ClearHighlights, zorbel::kPublic)
    ZORBEL_METHOD(ReportIfNotAllEmpty, zorbel::kPublic)
    ZORBEL_METHOD(MarkSelectedOccupied, zorbel::kPublic)
    ZORBEL_METHOD(RemoveSelectedPieces, zorbel::kPublic)
    ZORBEL_METHOD(OnRemoveSelectedPieces, zorbel::kPublic)
    ZORBEL_METHOD(DisableAll, zorbel::kPublic)
    ZORBEL_METHOD(EnableAll, zorbel::kPublic)
    ZORBEL_METHOD(OnEnableAll, zorbel::kPublic)
    ZORBEL_METHOD(MarkAllEmpty, zorbel::kPublic)
    ZORBEL_METHOD(RemovePlayerPieces, zorbel::kPublic)
    ZORBEL_METHOD(ApplyDisabledPattern, zorbel::kPublic)
    ZORBEL_METHOD(ApplyEnabledPattern, zorbel::kPublic)
    ZORBEL_METHOD(ToggleCell, zorbel::kPublic)
    ZORBEL_METHOD(AnnounceAndSelect, zorbel::kPublic)
    ZORBEL_METHOD(ParseCellList, zorbel::kPublic)
ZORBEL_CLASS_END()

}  // namespace Game
