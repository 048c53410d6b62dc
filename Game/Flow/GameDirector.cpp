#include "Game/Flow/GameDirector.h"

#include "Game/Framework/GameSettings.h"
#include "Game/GameImage.h"

namespace Game {

Ref<GameObject> GameDirector::GetCurrentLevel() {
    Ref<GameSettings> settings = GameSettings::get_Instance();
    if (settings->editorMode || settings->setupChosen) return fixedLevel;
    if (currentLevel) return currentLevel;
    return nullptr;
}

Ref<LevelProgressController> GameDirector::GetProgress() {
    Ref<GameObject> level = GetCurrentLevel();
    if (!level) return nullptr;
    return level->GetComponent<LevelProgressController>();
}

Ref<LevelProgressController> GameDirector::CurrentProgress() {
    Ref<GameDirector> director = get_Instance();
    if (zorbel::IsNull(director)) return nullptr;
    return director->GetProgress();
}

ZORBEL_CLASS_BEGIN(GameDirector, "", "GameDirector", GameImage)
    ZORBEL_FIELD(fixedLevel, zorbel::kPublic)
    ZORBEL_FIELD(currentLevel, zorbel::kPrivate)
    ZORBEL_FIELD(levels, zorbel::kPublic)
    ZORBEL_METHOD(GetCurrentLevel, zorbel::kPublic)
    ZORBEL_METHOD(GetProgress, zorbel::kPublic)
    ZORBEL_METHOD(CurrentProgress, zorbel::kPublic)
ZORBEL_CLASS_END()

}  // namespace Game
