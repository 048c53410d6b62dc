// The progress controller's level start, setup import and editor recording.
#include <algorithm>

#include "Game/Flow/FlowText.h"
#include "Game/Flow/GameDirector.h"
#include "Game/Flow/LevelBoardAccess.h"
#include "Game/Flow/LevelProgressController.h"
#include "Game/Flow/SessionController.h"
#include "Game/Flow/SessionManager.h"
#include "Game/Framework/EnumNames.h"
#include "Game/Mechanics/Hazard.h"
#include "Game/Framework/EventBroadcaster.h"
#include "Game/Framework/GameSettings.h"
#include "Game/Framework/GameShells.h"
#include "Game/Framework/MenuPanels.h"
#include "Game/Framework/GameStrings.h"
#include "Game/Framework/HudLabels.h"
#include "Managed/Engine/CoreModule/Application.h"
#include "Managed/Engine/CoreModule/Debug.h"
#include "Managed/Engine/CoreModule/Transform.h"

namespace Game {

namespace {


// Gates SetCamera, AddCell and UpdateCell. RemoveCell does not ask, so it changes the list outside
// editor mode too.
bool RecordingInEditor() { return GameSettings::get_Instance()->editorMode; }

// The board of the board owner's mode controller; a missing owner or board raises the null-reference error.
Ref<ILevelBoard> BoardOf(Ref<GameObject> owner) {
    Ref<ILevelBoard> board = FindImplementer<ILevelBoard>(owner);
    if (zorbel::IsNull(board)) zorbel::RaiseNullReference();
    return board;
}

}  // namespace

void LevelProgressController::Begin() {
    // Clearing comes before placing: ClearPieces destroys the active pieces under the session
    // template no matter who placed them, so after the loop below it could take the new ones as
    // well.
    SessionController::ClearPieces();
    // Lets ShowHintOnce show the hint again, once for this start.
    hintShown = false;
    ShowPanelChild();
    SendLevelBegin();
    SendCamera();
    // allCells wins over the list. With allCells off and an empty list, neither event is sent.
    if (allCells)
        EventBroadcaster::Send(Lit(FlowText::AllCellsEvent));
    else if (!String::IsNullOrEmpty(cellListText))
        EventBroadcaster::Send(Lit(FlowText::CellListEvent), Ref<Managed::System::Object>(cellListText));
    if (firstCell != -1) {
        EventBroadcaster::Send(Lit(FlowText::FirstCellEvent), firstCell);
    } else {
        EventBroadcaster::Send(Lit(FlowText::CellSelectedEvent));
        Ref<String> warning = Lit(FlowText::NoFirstCellPrefix);
        // Joined left to right onto the prefix: object name, middle text, textA, suffix.
        for (Ref<String> part : {get_gameObject()->get_name(), Lit(FlowText::NoFirstCellMiddle), textA,
                 Lit(FlowText::NoFirstCellSuffix)})
            warning = String::Concat(warning, part);
        Managed::OrvanEngine::Debug::LogWarning(Ref<Managed::System::Object>(warning));
    }
    ResetTapHelpers();
    // The board is looked up only when there are records, so a level without recorded pieces
    // starts even if it has no board.
    if (!zorbel::IsNull(cells) && cells->get_Length() > 0) {
        Ref<ILevelBoard> board = BoardOf(boardOwner);
        for (int32_t i = 0; i < cells->get_Length(); ++i) {
            const CellRecord record = cells[i];
            // Cell, kind and times are handed over as floats, which hold whole numbers exactly up
            // to 16,777,216.
            Ref<IBoardPiece> piece = board->PlaceAt(static_cast<float>(record.cellIndex), static_cast<float>(record.kind));
            piece->ApplyTimes(static_cast<float>(record.cellIndex), static_cast<float>(record.startDelay),
                static_cast<float>(record.duration));
        }
    }
    BroadcastMessage(Lit(FlowText::TextAMessage), Ref<Managed::System::Object>(textACopy),
        Managed::OrvanEngine::SendMessageOptions::RequireReceiver);
    BroadcastMessage(Lit(FlowText::TextBMessage), Ref<Managed::System::Object>(textB),
        Managed::OrvanEngine::SendMessageOptions::RequireReceiver);
    startTime = Managed::OrvanEngine::Time::get_time();
    attempts = 0;
}

// The setup must not be null. A missing board raises partway through, when the camera, name and
// cell text have already been replaced and the other fields have not.
void LevelProgressController::ApplySetup(Ref<LevelSetup> setup) {
    cameraSize = setup->cameraSize;
    cameraPosition = setup->cameraPosition.ToVector3(-10.0f);
    levelName = setup->levelName;
    cellListText = setup->cellListText;
    Ref<Managed::System::Array<int32_t>> parsed = BoardOf(boardOwner)->ParseCellList(cellListText);
    // The first listed cell becomes the first cell: a list parsed to 7, 9, 12 gives 7. An empty or
    // null result keeps the earlier value.
    if (!zorbel::IsNull(parsed) && parsed->get_Length() > 0) firstCell = parsed[0];
    cells = setup->cells;
    category = EnumNames<LevelCategory>::Parse(setup->category);
    categoryFlag = setup->categoryFlag;
    ApplyBoard(setup->board);
    hint = setup->hint;
    Ref<SessionManager> map = SessionManager::get_Instance();
    // Without a session manager or a current level the number becomes -1 instead of raising.
    Ref<ILevelMarker> current = map ? map->CurrentLevel() : Ref<ILevelMarker>();
    levelNumber = zorbel::IsNull(current) ? -1 : current->MarkerNumber();
}

void LevelProgressController::ApplyBoard(BoardRecord board) {
    Ref<GameObject> child = GameDirector::get_Instance()->BoardChild();
    // The record supplies x and y only and depth is always 0, so (3, 4) puts the board child at
    // (3, 4, 0).
    child->get_transform()->set_position({board.position.x, board.position.y, 0.0f});
    textA = board.textA;
    textACopy = board.textA;
    textB = board.textB;
    // The kind arrives as a name and is handed on as a number, Frost as 3 for example. It is
    // parsed even when there is no mover to use it.
    const int32_t kind = static_cast<int32_t>(EnumNames<LevelKind>::Parse(board.kind));
    // A level without a delayed mover has no skinned hazard to make again; its setup still applies.
    if (Ref<DelayedMover> mover = get_gameObject()->GetComponentInChildren<DelayedMover>(false))
        mover->RespawnWithKind(kind);
}

int32_t LevelProgressController::BoardKind() {
    // The false argument leaves inactive children out, so a mover that is switched off counts as
    // missing here and in ApplyBoard.
    Ref<DelayedMover> mover = get_gameObject()->GetComponentInChildren<DelayedMover>(false);
    if (!mover) zorbel::RaiseNullReference();
    return mover->kind;
}

void LevelProgressController::SendCamera() {
    EventBroadcaster::Send(Lit(FlowText::CameraSizeEvent), cameraSize);
    EventBroadcaster::Send(Lit(FlowText::CameraPositionEvent), cameraPosition);
}

void LevelProgressController::SetCamera(float size, float x, float y, float z) {
    if (!RecordingInEditor()) return;
    // Clamping first keeps the cast within int range: 99.5 becomes 110, 500.9 becomes 500 and 3000
    // becomes 2000.
    cameraSize = static_cast<int32_t>(std::clamp(size, 110.0f, 2000.0f));
    cameraPosition = {x, y, z};
    SendCamera();
}

void LevelProgressController::AddCell(int32_t index) {
    if (!RecordingInEditor()) return;
    // The record is read from the piece on the board, so the piece has to be placed before its
    // cell is added. Existing records are not searched: adding cell 5 twice leaves two records of
    // it, and RemoveCell and UpdateCell act on the first.
    const CellRecord record = MakeCellRecord(index);
    const int32_t count = zorbel::IsNull(cells) ? 0 : cells->get_Length();
    // Arrays have a fixed length, so adding means copying into a longer one. With three records
    // the new array has four places and the new record goes to index 3.
    Ref<Array<CellRecord>> grown = Array<CellRecord>::New(count + 1);
    for (int32_t i = 0; i < count; ++i) grown[i] = cells[i];
    grown[count] = record;
    cells = grown;
}

void LevelProgressController::RemoveCell(int32_t index) {
    if (zorbel::IsNull(cells)) return;
    const int32_t count = cells->get_Length();
    int32_t found = -1;
    for (int32_t i = 0; i < count && found < 0; ++i)
        if (cells[i].cellIndex == index) found = i;
    if (found < 0) return;
    Ref<Array<CellRecord>> shorter = Array<CellRecord>::New(count - 1);
    // The last record fills the gap, so order is not kept: removing cell 7 from 4, 7, 9, 12 gives
    // 4, 12, 9. If the match is itself the last record, the loop ends before reaching it and it
    // simply drops off.
    for (int32_t i = 0; i < count - 1; ++i) shorter[i] = i == found ? cells[count - 1] : cells[i];
    cells = shorter;
}

void LevelProgressController::UpdateCell(int32_t index) {
    if (!RecordingInEditor() || zorbel::IsNull(cells)) return;
    for (int32_t i = 0; i < cells->get_Length(); ++i) {
        if (cells[i].cellIndex != index) continue;
        // Writes into the current array, so anyone else holding that array sees the change,
        // whereas AddCell and RemoveCell put a new array in its place. A cell without a record is
        // left alone and none is added.
        cells[i] = MakeCellRecord(index);
        return;
    }
}

CellRecord LevelProgressController::MakeCellRecord(int32_t index) {
    // Kind and times come from the live piece, so a record is a snapshot that goes stale when the
    // piece changes, until UpdateCell takes it again.
    Ref<IBoardPiece> piece = BoardOf(boardOwner)->PieceOn(index);
    return CellRecord::Of(index, piece->PieceKind(), piece->PieceStartDelay(), piece->PieceDuration());
}

// Overwrites the text that Begin sends as the cell list. It is not limited to editor mode.
void LevelProgressController::RefreshCellList() { cellListText = BoardOf(boardOwner)->ListFreeCells(); }

void LevelProgressController::ShowHintOnce() {
    // Begin clears this flag, so repeated calls within one start of the level show the hint only
    // once.
    if (hintShown) return;
    TimedMessageLabel::Show(hint);
    hintShown = true;
}

void LevelProgressController::ReportCategory() {
    Ref<String> name = EnumNames<LevelCategory>::NameOf(category);
    // The category is selected by name either way; the flag decides only between showing and
    // hiding.
    if (categoryFlag)
        ProgressManager::get_Instance()->SelectAndShow(name);
    else
        ProgressManager::get_Instance()->SelectAndHide(name);
}

void LevelProgressController::ShowPanelChild() {
    Ref<GameObject> panel = GameDirector::get_Instance()->PanelChild();
    // The panel child may be absent, but the activator's panel is shown in both cases.
    if (panel) panel->SetActive(true);
    PanelActivatorSingleton::get_Instance()->ShowPanel();
}

void LevelProgressController::SendLevelBegin() { EventBroadcaster::Send(Lit(FlowText::LevelBeginEvent)); }

void LevelProgressController::ResetTapHelpers() {
    TapBehaviourBase::SwitchPairReversed(Lit(FlowText::PairNameA), Lit(FlowText::PairNameB));
    TapBehaviourBase::SendSwitchOff(Lit(FlowText::SwitchOffName));
}

}  // namespace Game
