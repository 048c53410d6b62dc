/*
 * Gives a level's progress record its starting values and registers its fields and methods by name
 * with the runtime. The constructor's values stand until setup data or the editor calls replace
 * them, and the level start then sends out whatever is there.
 */
#include "Game/Flow/LevelProgressController.h"

#include "Game/Framework/GameStrings.h"
#include "Game/Framework/GameText.h"
#include "Game/GameImage.h"

namespace Game {

void LevelProgressController::ctor() {
    textA = Lit(GameText::DefaultLiteral);
    // The level start broadcasts this copy, while its missing-first-cell warning prints textA, so
    // both are set together here and in ApplyBoard.
    textACopy = Lit(GameText::DefaultLiteral);
    textB = Lit(GameText::DefaultLiteral);
    // SendCamera passes the size on without testing it, so -1 reaches the listeners if nothing has
    // replaced it.
    cameraSize = -1;
    // The same -10 that ApplySetup passes when it turns a setup's position into a Vector3.
    cameraPosition = {0.0f, 0.0f, -10.0f};
    // Minus one means that no first cell is set. Zero could not serve, because Begin would send it
    // as a real cell index.
    firstCell = -1;
    limit = 100;
    category = LevelCategory::Basics;
    // The field values are in place before the base constructor runs, the order that C# gives to
    // field initialisers.
    MonoBehaviour::ctor();
}

ZORBEL_CLASS_BEGIN(LevelProgressController, "", "LevelProgressController", GameImage)
    ZORBEL_FIELD(boardOwner, zorbel::kPublic)
    ZORBEL_FIELD(levelName, zorbel::kPublic)
    ZORBEL_FIELD(levelNumber, zorbel::kPublic)
    ZORBEL_FIELD(textA, zorbel::kPublic)
    ZORBEL_FIELD(textACopy, zorbel::kPublic)
    ZORBEL_FIELD(textB, zorbel::kPublic)
    ZORBEL_FIELD(cameraSize, zorbel::kPublic)
    ZORBEL_FIELD(cameraPosition, zorbel::kPublic)
    ZORBEL_FIELD(cellListText, zorbel::kPublic)
    ZORBEL_FIELD(allCells, zorbel::kPublic)
    ZORBEL_FIELD(cells, zorbel::kPublic)
    ZORBEL_FIELD(hint, zorbel::kPublic)
    ZORBEL_FIELD(hintShown, zorbel::kPublic)
    ZORBEL_FIELD(firstCell, zorbel::kPublic)
    ZORBEL_FIELD(limit, zorbel::kPublic)
    ZORBEL_FIELD(category, zorbel::kPublic)
    ZORBEL_FIELD(categoryFlag, zorbel::kPublic)
    ZORBEL_FIELD(startTime, zorbel::kPublic)
    ZORBEL_FIELD(attempts, zorbel::kPublic)
    ZORBEL_METHOD(get_levelName, zorbel::kPublic)
    ZORBEL_METHOD(get_levelNumber, zorbel::kPublic)
    ZORBEL_METHOD(get_attempts, zorbel::kPublic)
    ZORBEL_METHOD(get_textA, zorbel::kPublic)
    ZORBEL_METHOD(get_cameraSize, zorbel::kPublic)
    ZORBEL_METHOD(get_limit, zorbel::kPublic)
    ZORBEL_METHOD(get_startTime, zorbel::kPublic)
    ZORBEL_METHOD(IncrementAttempts, zorbel::kPublic)
    ZORBEL_METHOD(Begin, zorbel::kPublic)
    ZORBEL_METHOD(ApplySetup, zorbel::kPublic)
    ZORBEL_METHOD(ApplyBoard, zorbel::kPublic)
    ZORBEL_METHOD(BoardKind, zorbel::kPublic)
    ZORBEL_METHOD(SendCamera, zorbel::kPublic)
    ZORBEL_METHOD(SetCamera, zorbel::kPublic)
    ZORBEL_METHOD(AddCell, zorbel::kPublic)
    ZORBEL_METHOD(RemoveCell, zorbel::kPublic)
    ZORBEL_METHOD(UpdateCell, zorbel::kPublic)
    ZORBEL_METHOD(UpdateCellFromInt, zorbel::kPublic)
    ZORBEL_METHOD(RemoveCellFromInt, zorbel::kPublic)
    ZORBEL_METHOD(UpdateCellFromDelay, zorbel::kPublic)
    ZORBEL_METHOD(UpdateCellFromDuration, zorbel::kPublic)
    ZORBEL_METHOD(ClearCells, zorbel::kPublic)
    ZORBEL_METHOD(MakeCellRecord, zorbel::kPublic)
    ZORBEL_METHOD(RefreshCellList, zorbel::kPublic)
    ZORBEL_METHOD(ShowHintOnce, zorbel::kPublic)
    ZORBEL_METHOD(ReportCategory, zorbel::kPublic)
    ZORBEL_METHOD(ShowPanelChild, zorbel::kPublic)
    ZORBEL_METHOD(SendLevelBegin, zorbel::kPublic)
    ZORBEL_METHOD(ResetTapHelpers, zorbel::kPublic)
ZORBEL_CLASS_END()

}  // namespace Game
