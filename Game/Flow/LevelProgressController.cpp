#include "Game/Flow/LevelProgressController.h"

#include "Game/Framework/GameStrings.h"
#include "Game/Framework/GameText.h"
#include "Game/GameImage.h"

namespace Game {

void LevelProgressController::ctor() {
    textA = Lit(GameText::DefaultLiteral);
    textACopy = Lit(GameText::DefaultLiteral);
    textB = Lit(GameText::DefaultLiteral);
    cameraSize = -1;
    limit = 100;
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
    ZORBEL_FIELD(limit, zorbel::kPublic)
    ZORBEL_FIELD(attempts, zorbel::kPublic)
    ZORBEL_METHOD(get_levelName, zorbel::kPublic)
    ZORBEL_METHOD(get_levelNumber, zorbel::kPublic)
    ZORBEL_METHOD(get_attempts, zorbel::kPublic)
    ZORBEL_METHOD(IncrementAttempts, zorbel::kPublic)
ZORBEL_CLASS_END()

}  // namespace Game
