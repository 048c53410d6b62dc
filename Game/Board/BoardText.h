// The board's fixed texts: event names (receivers answer by the method of the same name), messages and the cell
// list's separators.
#pragma once

namespace Game::BoardText {

inline constexpr const char* BoardHasPiecesEvent = "OnBoardHasPieces";
inline constexpr const char* CellToggledEvent = "OnCellToggled";
inline constexpr const char* AnnounceEvent = "OnBoardAnnounce";
inline constexpr const char* NoSelectedCellMessage = "No cell of the board is selected.";
inline constexpr const char* NoEnabledCellMessage = "No cell of the board is enabled.";
inline constexpr const char* BadCellIndexPrefix = "Cell index out of range (0..80): '";
inline constexpr const char* BadCellIndexSuffix = "'";
inline constexpr const char* ListSeparator = ",";
// The follow-up of RemovePlayerPieces: the board reports what is left.
inline constexpr const char* PlayerPiecesRemovedMethod = "ReportIfNotAllEmpty";

inline constexpr const char* HighlightParameter = "Highlighted";
inline constexpr const char* CellEmptinessEvent = "OnCellEmptiness";
// Cells answer the selection of another cell with Deselect: the event is that method's name.
inline constexpr const char* CellSelectedEvent = "Deselect";
inline constexpr const char* EmptyCellSelectedEvent = "OnEmptyCellSelected";
inline constexpr const char* CellLongPressEvent = "OnCellLongPress";
inline constexpr const char* LockedCellNotice = "This cell is locked.";
inline constexpr const char* IdleCounterMethod = "IdleCounter";
inline constexpr const char* HideDeniedFeedbackMethod = "HideDeniedFeedback";

// The switch element's two switches and its events; the on and off events carry a switch name.
inline constexpr const char* FirstSwitchName = "SwitchJ";
inline constexpr const char* SecondSwitchName = "SwitchL";
inline constexpr const char* SwitchRevertedEvent = "OnSwitchReverted";
inline constexpr const char* SwitchOnEvent = "OnSwitchOn";
inline constexpr const char* SwitchOffEvent = "OnSwitchOff";

// The pieces' texts.
inline constexpr const char* PieceChosenEvent = "DropChoiceUnless";
inline constexpr const char* PieceKindEvent = "OnPieceKind";
inline constexpr const char* EditedKindEvent = "OnEditedKind";
inline constexpr const char* PieceDeletedEvent = "OnPieceDeleted";
inline constexpr const char* PieceDelayEvent = "OnPieceDelay";
inline constexpr const char* PieceDurationEvent = "OnPieceDuration";
inline constexpr const char* PlacementRejectedEvent = "OnPlacementRejected";
inline constexpr const char* ElementFailedPrefix = "Element '";
inline constexpr const char* ElementFailedSuffix = "' could not start; the piece is removed.";

}  // namespace Game::BoardText
